// Keys on the region overlay as the window system delivers them: to the overlay's
// window while the overlay holds the keyboard grab, never straight to a widget. What
// is typed into an open text or callout editor is text; Return commits it, Esc and
// Ctrl+Z in an empty editor end only the edit, and the capture stays open.
#include "annotate/tools/tool.h"
#include "../overlaytesting.h"
#include "platform/fake/fakeplatform.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QWindow>

using namespace vorpix;
using namespace vorpix::test;

namespace {

using Access = CaptureOverlayTestAccess;

const QRect kSelection(100, 100, 400, 300);

// A point of the selection in window coordinates.
QPoint at(int x, int y)
{
    return kSelection.topLeft() + QPoint(x, y);
}

// The pixels of the image inside the rectangle that are not white.
int inkIn(const QImage &image, const QRect &r)
{
    int ink = 0;
    const QRect area = r.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    }
    return ink;
}

// Plain letters, one key each, through the window.
void typeThrough(QWindow *window, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

QString activeToolId(CaptureOverlay &o)
{
    Access a{o};
    const int i = a.activeTool();
    return i >= 0 && i < a.tools().size() ? a.tools().at(i)->id() : QString();
}

} // namespace

class TestOverlayKeys : public QObject {
    Q_OBJECT
private:
    QPointer<CaptureOverlay> m_overlay;

    // A white screen under an overlay that is shown, holds the keyboard and has the
    // selection kSelection. It deletes itself when it closes.
    CaptureOverlay *openOverlay()
    {
        m_overlay = new CaptureOverlay({solidSnapshot(QRect(0, 0, 800, 600), Qt::white)});
        Access{*m_overlay}.selection() = kSelection;
        m_overlay->show();
        if (!QTest::qWaitForWindowExposed(m_overlay, test::scaledMs(5000)))
            return nullptr;
        m_overlay->activateForInput();
        return m_overlay;
    }

private Q_SLOTS:
    void init() { platform::fake::windows().clear(); }
    void cleanup() { delete m_overlay; }

    // A tool key, a click in the selection, "hello" and Return, all through the
    // window: the object holds the text, the composed image shows it, and a second
    // Return confirms the capture with it.
    void typingIntoAnEditor_data()
    {
        QTest::addColumn<Qt::Key>("toolKey");
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QPoint>("click");
        QTest::newRow("text") << Qt::Key_T << "text" << QPoint(40, 40);
        QTest::newRow("callout") << Qt::Key_G << "callout" << QPoint(60, 200);
    }
    void typingIntoAnEditor()
    {
        QFETCH(Qt::Key, toolKey);
        QFETCH(QString, tool);
        QFETCH(QPoint, click);
        CaptureOverlay *o = openOverlay();
        QVERIFY(o);
        Access a{*o};
        QWindow *window = o->windowHandle();
        QSignalSpy confirmed(o, &CaptureOverlay::confirmed);
        QSignalSpy cancelled(o, &CaptureOverlay::cancelled);

        QTest::keyClick(window, toolKey);
        QCOMPARE(activeToolId(*o), tool);
        QVERIFY(inkIn(o->composeSelection().toImage(), QRect(QPoint(0, 0), kSelection.size())) == 0);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(click.x(), click.y()));
        QVERIFY(a.textEditor());

        // "h" would pick the highlighter, "l" the line tool, "o" the ellipse.
        typeThrough(window, QStringLiteral("hello"));
        QCOMPARE(a.textEditor()->text(), QStringLiteral("hello"));
        QCOMPARE(activeToolId(*o), tool);

        QTest::keyClick(window, Qt::Key_Return);
        QVERIFY(!a.textEditor());
        QVERIFY(confirmed.isEmpty());
        QVERIFY(o->isVisible());
        if (tool == QLatin1String("text")) {
            QCOMPARE(a.texts().size(), 1);
            QCOMPARE(a.texts().first().text, QStringLiteral("hello"));
        } else {
            QCOMPARE(a.callouts().size(), 1);
            QCOMPARE(a.callouts().first().text, QStringLiteral("hello"));
        }
        QCOMPARE(a.commands().size(), 1);

        // The next Return is the overlay's again: it confirms the annotated capture.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(confirmed.size(), 1);
        QVERIFY(cancelled.isEmpty());
        const QImage shot = confirmed.first().first().value<QPixmap>().toImage();
        QCOMPARE(shot.size(), kSelection.size());
        // The words lie to the right of the click; the far corner stays blank.
        QVERIFY(inkIn(shot, QRect(click - QPoint(20, 30), QSize(200, 60))) > 40);
        QCOMPARE(inkIn(shot, QRect(300, 10, 90, 60)), 0);
    }

    // The keys that end an edit end only the edit: the capture stays open and the
    // next key goes to the overlay again.
    void endingAnEditLeavesTheCaptureOpen_data()
    {
        QTest::addColumn<Qt::Key>("toolKey");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<Qt::Key>("endKey");
        QTest::addColumn<Qt::KeyboardModifiers>("endMods");
        QTest::newRow("Esc in a text") << Qt::Key_T << "abc" << Qt::Key_Escape << Qt::KeyboardModifiers();
        QTest::newRow("Esc in a new callout") << Qt::Key_G << "abc" << Qt::Key_Escape << Qt::KeyboardModifiers();
        QTest::newRow("Ctrl+Z in an empty text")
            << Qt::Key_T << "" << Qt::Key_Z << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Ctrl+Z in an empty callout")
            << Qt::Key_G << "" << Qt::Key_Z << Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    void endingAnEditLeavesTheCaptureOpen()
    {
        QFETCH(Qt::Key, toolKey);
        QFETCH(QString, typed);
        QFETCH(Qt::Key, endKey);
        QFETCH(Qt::KeyboardModifiers, endMods);
        CaptureOverlay *o = openOverlay();
        QVERIFY(o);
        Access a{*o};
        QWindow *window = o->windowHandle();
        QSignalSpy cancelled(o, &CaptureOverlay::cancelled);
        QSignalSpy confirmed(o, &CaptureOverlay::confirmed);

        QTest::keyClick(window, toolKey);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at(60, 200));
        QVERIFY(a.textEditor());
        typeThrough(window, typed);
        QCOMPARE(a.textEditor()->text(), typed);
        QTest::keyClick(window, endKey, endMods);

        QVERIFY(!a.textEditor());
        QVERIFY(a.texts().isEmpty());
        QVERIFY(a.callouts().isEmpty());
        QCOMPARE(a.commands().size(), 0);
        QVERIFY(cancelled.isEmpty());
        QVERIFY(confirmed.isEmpty());
        QVERIFY(o->isVisible());
        QCOMPARE(a.selection(), kSelection);

        // The overlay has the keys back: R picks the rect tool, Esc ends the capture.
        QTest::keyClick(window, Qt::Key_R);
        QCOMPARE(activeToolId(*o), QStringLiteral("rect"));
        QTest::keyClick(window, Qt::Key_Escape);
        QCOMPARE(cancelled.size(), 1);
    }
};

QTEST_MAIN(TestOverlayKeys)
#include "tst_overlaykeys.moc"

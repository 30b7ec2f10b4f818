// The editor window on a real X server with two monitors of different scale (1 and
// 2): moved from one to the other it lays itself out and fits its image again for the
// screen it is on.

#include "annotate/editorwindow.h"
#include "../widgets/widgettest.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstdlib>

using namespace vorpix;

namespace {

// The image fills the canvas as far as it can without growing past 100 %, and the
// browse bar sits centred 8 pixels above the window's bottom edge.
QString layoutFault(EditorWindow &w, QSize image)
{
    const QRect a = w.canvasRect();
    const double fit = std::min({1.0, double(a.width()) / image.width(), double(a.height()) / image.height()});
    if (std::abs(w.zoom() - fit) > 1e-9)
        return QStringLiteral("zoom %1, the fit for a %2×%3 canvas is %4").arg(w.zoom()).arg(a.width()).arg(a.height()).arg(fit);
    auto *bar = w.findChild<QWidget *>(QStringLiteral("BrowseBar"));
    if (!bar)
        return QStringLiteral("no browse bar");
    const QRect b = bar->geometry();
    if (std::abs(b.left() + b.width() / 2 - w.width() / 2) > 1 || b.bottom() + 1 != w.height() - 8)
        return QStringLiteral("browse bar at %1,%2 %3×%4 in a %5×%6 window")
            .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).arg(w.width()).arg(w.height());
    return {};
}

} // namespace

class TestEditorScreens : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void followsAMoveToAScreenOfAnotherScale()
    {
        QScreen *single = nullptr;
        QScreen *doubled = nullptr;
        for (QScreen *s : QGuiApplication::screens()) {
            if (qFuzzyCompare(s->devicePixelRatio(), 1.0))
                single = s;
            else if (qFuzzyCompare(s->devicePixelRatio(), 2.0))
                doubled = s;
        }
        QVERIFY2(single && doubled, "the session did not give two monitors of scale 1 and 2");

        const QSize image(1600, 1000);
        QPixmap pixmap(image);
        pixmap.fill(Qt::darkCyan);
        EditorWindow w(pixmap, QString());
        w.setGeometry(QRect(single->geometry().topLeft() + QPoint(40, 40), QSize(900, 600)));
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w, test::scaledMs(5000)));
        QCOMPARE(w.windowHandle()->screen(), single);
        QCOMPARE(layoutFault(w, image), QString());

        w.move(doubled->geometry().topLeft() + QPoint(20, 20));
        QTRY_COMPARE_WITH_TIMEOUT(w.windowHandle()->screen(), doubled, test::scaledMs(10000));
        QTRY_COMPARE(w.devicePixelRatioF(), 2.0);
        QTRY_COMPARE(layoutFault(w, image), QString());
        QVERIFY(w.isFitMode());

        // The screen change alone is enough: where the system keeps the window's size
        // across the change (it resizes by the scale itself), no resize event comes,
        // and the window still lays itself out and fits again.
        w.findChild<QWidget *>(QStringLiteral("BrowseBar"))->move(0, 0);
        emit w.windowHandle()->screenChanged(doubled);
        QCOMPARE(layoutFault(w, image), QString());
    }
};

int main(int argc, char **argv)
{
    // The second monitor of the session shows everything at twice the size.
    qputenv("QT_SCREEN_SCALE_FACTORS", "VX-0=1;VX-1=2");
    vorpix::test::ScopedDataHome home;
    vorpix::Application app(argc, argv);
    app.initialize();
    TestEditorScreens tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_editorscreens.moc"

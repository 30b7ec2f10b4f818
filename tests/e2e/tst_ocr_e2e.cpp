// Text recognition in the real program, driven from outside: another program shows
// known text, F6 and a drag select it, the overlay's OCR action (Shift+C) reads it
// with the local engine, and another program finds the text on the clipboard. A pin
// of the same region offers the same text: a drag across it copies it.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

const QString kText = QStringLiteral("HELLO 123");
// The probe's window (white, the text in its middle) and the region dragged over it.
const QPoint kFrom(310, 300);
const QPoint kTo(690, 400);

// The clipboard's text as the probe reads it, asked until it is `expected` or a few
// seconds have passed.
QString probeClipboardText(test::ProbeProcess &probe, const QString &expected)
{
    QString seen;
    for (int attempt = 0; attempt < 60 && seen != expected; ++attempt) {
        probe.clearLines();
        probe.send("clipboard");
        if (!probe.waitForLine(QStringLiteral("clipboard text")))
            return QString();
        const QString line = probe.linesStartingWith(QStringLiteral("clipboard text")).value(0);
        seen = QString::fromUtf8(QByteArray::fromHex(line.mid(15).toLatin1()));
        if (seen != expected)
            QTest::qWait(50);
    }
    return seen;
}

// The end of the program's output, for a failure message.
QByteArray lastOutput(const Program &vorpix)
{
    return vorpix.out.right(4000);
}

// Dark pixels of the screen in an area, as another client reads them: the probe's
// text is on the screen once there are some.
int darkPixelsOnScreen(const QRect &area)
{
    std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
    const QImage image = c ? platform::xcb::getImage(c->get(), c->root(), area) : QImage();
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            n += qGray(image.pixel(x, y)) < 80 ? 1 : 0;
    }
    return n;
}

// `key` opens the overlay; the drag follows once the overlay is on the screen and holds
// the keyboard (asked of the X server: the log line stays in the output once seen).
bool openOverlayAndDrag(Program &vorpix, const QString &key = QStringLiteral("F6"))
{
    return xdotool({QStringLiteral("key"), key}) && vorpix.waitForOverlays(1, QSize(1920, 1080))
        && test::dragWithXdotool(kFrom, kTo);
}

// Another program showing the text on white, and the real program started with a
// config.ini of `config`; after a failure the program's output follows the message
// (which holds only its start).
struct Scene {
    test::ProbeProcess probe{{QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                              QStringLiteral("--colour"), QStringLiteral("#ffffff"), QStringLiteral("--text"), kText}};
    Program vorpix;

    ~Scene()
    {
        if (QTest::currentTestFailed())
            qInfo().noquote() << "program output:\n" + QString::fromUtf8(lastOutput(vorpix));
    }
    bool start(const QByteArray &config)
    {
        // The text must be on the screen, not only painted into a window being mapped.
        return probe.waitReady()
            && QTest::qWaitFor([] { return darkPixelsOnScreen(QRect(kFrom, kTo)) > 200; }, 10000)
            && test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), config) && vorpix.start();
    }
};

} // namespace

class TestOcrE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void overlayOcrAndPinTextReachTheClipboard()
    {
        Scene scene;
        test::ProbeProcess &probe = scene.probe;
        Program &vorpix = scene.vorpix;
        // A press anywhere in a pin starts a text selection (not a move of the pin).
        QVERIFY2(scene.start("[pin]\ndragBlankMoves=false\n"), lastOutput(vorpix).constData());

        // The overlay's OCR action.
        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+c")}));
        QVERIFY2(vorpix.waitFor("Capture OCR · done", 60000), lastOutput(vorpix).constData());
        QVERIFY2(probeClipboardText(probe, kText) == kText, lastOutput(vorpix).constData());
        // The recognised text itself never reaches the log.
        QVERIFY(!vorpix.out.contains(kText.toUtf8()));

        // A pin of the same region: hovering it reads its text, a drag across copies it.
        probe.send("clipboard set nothing");
        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(vorpix.waitFor("Pin created at (", 10000), lastOutput(vorpix).constData());
        const QPoint inPin = (kFrom + kTo) / 2 + QPoint(0, 30);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(inPin.x()), QString::number(inPin.y())}));
        QVERIFY2(vorpix.waitFor("Pin · text layer · boxes = 1", 60000), lastOutput(vorpix).constData());
        QCOMPARE(probeClipboardText(probe, QStringLiteral("nothing")), QStringLiteral("nothing"));
        QVERIFY(test::dragWithXdotool(kFrom + QPoint(3, 30), kTo - QPoint(3, 30)));
        QVERIFY2(probeClipboardText(probe, kText) == kText, lastOutput(vorpix).constData());
    }

    // Recognised text lands on the record of the shot it was read from, not on the
    // shot before it: a plain capture first, then one read with the overlay's OCR
    // action, and the history as another reader sees it.
    void recognisedTextIsStoredOnItsOwnShot()
    {
        Scene scene;
        Program &vorpix = scene.vorpix;
        QVERIFY2(scene.start(QByteArray()), lastOutput(vorpix).constData());
        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");

        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QTRY_COMPARE_WITH_TIMEOUT(test::historyRows(db), 1, 10000);

        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+c")}));
        QVERIFY2(vorpix.waitFor("Capture OCR · done", 60000), lastOutput(vorpix).constData());
        QList<QPair<qint64, QString>> rows;
        QTRY_VERIFY_WITH_TIMEOUT(
            (rows.clear(), test::readHistory(db, QStringLiteral("SELECT id, COALESCE(ocr_text, '') FROM shots ORDER BY id"),
                                             [&](const QSqlQuery &q) {
                                                 rows.append({q.value(0).toLongLong(), q.value(1).toString()});
                                             }),
             rows.size() == 2 && !rows.last().second.isEmpty()),
            10000);
        QCOMPARE(rows.first().second, QString());
        QVERIFY2(rows.last().second.contains(QStringLiteral("HELLO")), qPrintable(rows.last().second));
    }

    // The OCR hotkey (set to Ctrl+F9 here; it has no default) opens the overlay for
    // reading: a drag and Return put the text on the clipboard.
    void ocrHotkeyReadsTheRegion()
    {
        Scene scene;
        test::ProbeProcess &probe = scene.probe;
        Program &vorpix = scene.vorpix;
        QVERIFY2(scene.start("[hotkey]\nocr=Ctrl+F9\n"), lastOutput(vorpix).constData());
        QVERIFY2(vorpix.out.contains("Hotkey registered · id = 1015 · seq = Ctrl+F9"), lastOutput(vorpix).constData());
        probe.send("clipboard set nothing");
        QCOMPARE(probeClipboardText(probe, QStringLiteral("nothing")), QStringLiteral("nothing"));

        QVERIFY2(openOverlayAndDrag(vorpix, QStringLiteral("ctrl+F9")), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Capture OCR · done", 60000), lastOutput(vorpix).constData());
        QVERIFY2(probeClipboardText(probe, kText) == kText, lastOutput(vorpix).constData());
    }
};

QTEST_GUILESS_MAIN(TestOcrE2E)
#include "tst_ocr_e2e.moc"

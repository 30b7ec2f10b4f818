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
            && QTest::qWaitFor([] { return darkPixelsOnScreen(QRect(kFrom, kTo)) > 200; }, test::scaledMs(10000))
            && test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), config) && vorpix.start();
    }
};

// An xterm, another program's terminal, showing `lines` in a monospaced font, dark on
// white; its text area's top-left pixel once it shows them.
class Terminal {
public:
    explicit Terminal(const QStringList &lines)
    {
        const QStringList args{QStringLiteral("-fa"), QStringLiteral("DejaVu Sans Mono"), QStringLiteral("-fs"),
                               QStringLiteral("11"), QStringLiteral("-b"), QStringLiteral("2"), QStringLiteral("-fg"),
                               QStringLiteral("black"), QStringLiteral("-bg"), QStringLiteral("white"),
                               QStringLiteral("-geometry"), QStringLiteral("60x6+300+200"), QStringLiteral("-e"),
                               QStringLiteral("sh"), QStringLiteral("-c"),
                               QStringLiteral("printf '%s\\n' \"$@\"; exec sleep 1000000"), QStringLiteral("sh")};
        m_process.start(QStringLiteral("xterm"), args + lines);
    }
    ~Terminal()
    {
        m_process.kill();
        m_process.waitForFinished(test::scaledMs(5000));
    }
    // Waits until the lines show; false when they do not.
    bool waitReady()
    {
        return QTest::qWaitFor(
            [&] {
                const QString id = test::visibleWindows(m_process.processId()).value(0);
                m_origin = id.isEmpty() ? QPoint() : test::windowOrigin(id);
                // 60 × 6 cells inside a border of 2 pixels.
                const QSize size = id.isEmpty() ? QSize() : test::windowGeometry(id).size();
                m_cell = QSize((size.width() - 4) / 60, (size.height() - 4) / 6);
                return !m_origin.isNull() && !m_cell.isEmpty()
                    && darkPixelsOnScreen(QRect(m_origin, QSize(200, 60))) > 100;
            },
            test::scaledMs(20000));
    }
    // The middle of a character cell (both counted from 0) on the screen.
    QPoint cellCentre(int column, int line) const
    {
        return m_origin + QPoint(2 + column * m_cell.width() + m_cell.width() / 2, 2 + line * m_cell.height() + m_cell.height() / 2);
    }
    QPoint origin() const { return m_origin; }
    QSize cell() const { return m_cell; }

private:
    QProcess m_process;
    QPoint m_origin;
    QSize m_cell;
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
        QVERIFY2(vorpix.waitFor("Capture OCR · done", test::scaledMs(60000)), lastOutput(vorpix).constData());
        QVERIFY2(probeClipboardText(probe, kText) == kText, lastOutput(vorpix).constData());
        // The recognised text itself never reaches the log.
        QVERIFY(!vorpix.out.contains(kText.toUtf8()));

        // A pin of the same region: hovering it reads its text, a drag across copies it.
        probe.send("clipboard set nothing");
        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F7")}));
        QVERIFY2(vorpix.waitFor("Pin created at (", test::scaledMs(10000)), lastOutput(vorpix).constData());
        const QPoint inPin = (kFrom + kTo) / 2 + QPoint(0, 30);
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(inPin.x()), QString::number(inPin.y())}));
        QVERIFY2(vorpix.waitFor("Pin · text layer · boxes = 1", test::scaledMs(60000)), lastOutput(vorpix).constData());
        // What the layer read is kept on the pinned capture's own row, so History shows
        // it and its search finds it.
        QString stored;
        QTRY_VERIFY2_WITH_TIMEOUT(
            (stored.clear(),
             test::readHistory(scene.vorpix.dataDir() + QStringLiteral("/history.db"),
                               QStringLiteral("SELECT COALESCE(ocr_text, '') FROM shots ORDER BY id DESC LIMIT 1"),
                               [&](const QSqlQuery &q) { stored = q.value(0).toString(); }),
             stored.contains(QStringLiteral("HELLO"))),
            qPrintable(stored), test::scaledMs(10000));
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
        QTRY_COMPARE_WITH_TIMEOUT(test::historyRows(db), 1, test::scaledMs(10000));

        QVERIFY2(openOverlayAndDrag(vorpix), lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("shift+c")}));
        QVERIFY2(vorpix.waitFor("Capture OCR · done", test::scaledMs(60000)), lastOutput(vorpix).constData());
        QList<QPair<qint64, QString>> rows;
        QTRY_VERIFY_WITH_TIMEOUT(
            (rows.clear(), test::readHistory(db, QStringLiteral("SELECT id, COALESCE(ocr_text, '') FROM shots ORDER BY id"),
                                             [&](const QSqlQuery &q) {
                                                 rows.append({q.value(0).toLongLong(), q.value(1).toString()});
                                             }),
             rows.size() == 2 && !rows.last().second.isEmpty()),
            test::scaledMs(10000));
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
        QVERIFY2(vorpix.waitFor("Capture OCR · done", test::scaledMs(60000)), lastOutput(vorpix).constData());
        QVERIFY2(probeClipboardText(probe, kText) == kText, lastOutput(vorpix).constData());
    }

    // A quick OCR (the OCR hotkey, a drag, Return) over terminal text with a part
    // selected, which the terminal shows turned over (light on black) from the middle
    // of one line to the middle of the next: the clipboard gets every line whole and
    // in its order, the selected words as well as the others.
    void quickOcrReadsSelectedTerminalText()
    {
        const QStringList lines{QStringLiteral("total 48"), QStringLiteral("drwxr-xr-x 2 root root 4096 Mar 3 10:12 build"),
                                QStringLiteral("-rw-r--r-- 1 root root 1234 Mar 3 10:12 CMakeLists.txt")};
        Terminal terminal(lines);
        QVERIFY(terminal.waitReady());
        // The terminal's own selection: from the 28th character of the second line to
        // the 16th of the third.
        QVERIFY(test::dragWithXdotool(terminal.cellCentre(27, 1), terminal.cellCentre(15, 2)));
        const QPoint text = terminal.origin();
        const QPoint end = terminal.cellCentre(59, 3);

        Program vorpix;
        QVERIFY2(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[hotkey]\nocr=Ctrl+F9\n") && vorpix.start(),
                 lastOutput(vorpix).constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F9")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), lastOutput(vorpix).constData());
        QVERIFY(test::dragWithXdotool(text, end));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Capture OCR · done", test::scaledMs(60000)), lastOutput(vorpix).constData());
        QProcess clip;
        clip.start(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        QVERIFY(clip.waitForFinished(test::scaledMs(10000)));
        QCOMPARE(QString::fromUtf8(clip.readAllStandardOutput()), lines.join(u'\n'));
    }
};

QTEST_GUILESS_MAIN(TestOcrE2E)
#include "tst_ocr_e2e.moc"

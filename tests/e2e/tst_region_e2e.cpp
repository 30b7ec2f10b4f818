// Region captures on the real program, driven from outside on a desktop of two
// monitors. A second start asks the running instance for a region capture, the
// pointer drags a selection over another program's window and Return confirms it
// although that program holds the input focus: the region ends up on the clipboard,
// in a file of the screenshot folder and in the history, and the toast shows. With
// mouse gestures on, Alt and a middle-button drag select the region in one stroke.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QImage>
#include <QTest>

using namespace vorpix;

using test::historyRows;
using test::Program;
using test::xdotool;

class TestRegionE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dragAndReturnCapturesTheRegion()
    {
        // Another program on the left monitor, in one colour.
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#c04020")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);

        Program vorpix;
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QString history = vorpix.dataDir() + QStringLiteral("/history.db");
        QCOMPARE(historyRows(history), 0);

        // A second start hands its command to the running instance: a region capture.
        QCOMPARE(vorpix.run({}), 0);
        QVERIFY2(vorpix.waitFor("Region capture · spawning 2 overlay(s)", 10000), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(2, QSize(1920, 1080)));

        // Drag over the probe's window, then give the focus back to the probe: the
        // overlay holds the keyboard, so Return still reaches it.
        test::captureTheProbeRegion(vorpix, probe, probeWindow, QColor(0xc0, 0x40, 0x20));
    }

    // On a full disk the capture's file and history copy fail: the failure toast shows,
    // no empty file is left and no history row points at a missing copy.
    void fullDiskShowsTheFailure()
    {
        Program vorpix;
        test::SmallTmpfs shots(vorpix.screenshots(), 64);
        if (!shots.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        test::SmallTmpfs thumbs(vorpix.dataDir() + QStringLiteral("/thumbnails"), 64);
        QVERIFY(thumbs.isMounted() && shots.fill() && thumbs.fill());
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QCOMPARE(vorpix.run({}), 0);
        QVERIFY2(vorpix.waitFor("Region capture · spawning 2 overlay(s)", 10000), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(2, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QVERIFY2(vorpix.waitFor("Auto-save FAILED", 10000), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 保存失败", 5000), vorpix.out.constData());
        QVERIFY(vorpix.out.contains("History copy not written"));
        const auto files = QDir::Files | QDir::Hidden;
        QCOMPARE(QDir(shots.path()).entryList(files), QStringList {QStringLiteral(".filler")});
        QCOMPARE(QDir(thumbs.path()).entryList(files), QStringList {QStringLiteral(".filler")});
        QCOMPARE(historyRows(vorpix.dataDir() + QStringLiteral("/history.db")), 0);
    }

    // Alt and a middle-button drag select the region and the release confirms it
    // ("松开鼠标即确认"), whatever the speed: a slow drag (the overlay follows before the
    // button goes up) and a quick one (the button is up before the overlay is there).
    void altMiddleDragSelectsInOneStroke_data()
    {
        QTest::addColumn<bool>("slow");
        QTest::newRow("slow") << true;
        QTest::newRow("quick") << false;
    }
    void altMiddleDragSelectsInOneStroke()
    {
        QFETCH(bool, slow);
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("2300,300,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2080c0")});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[globalMouse]\nenabled=true\nonboardingShown=true\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        // On the right monitor: the overlay there takes the drag over from the press.
        QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2350"), QStringLiteral("350")}));
        QVERIFY(xdotool({QStringLiteral("keydown"), QStringLiteral("alt")}));
        if (slow) {
            QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("2")}));
            QVERIFY2(vorpix.waitFor("beginDragFromExternalPress", 10000), vorpix.out.constData());
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2450"), QStringLiteral("400")}));
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2549"), QStringLiteral("429")}));
            QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("2")}));
        } else {
            QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("2"), QStringLiteral("mousemove"),
                             QStringLiteral("2549"), QStringLiteral("429"), QStringLiteral("mouseup"), QStringLiteral("2")}));
        }
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
        // No Return: the release alone keeps the capture.
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", 10000), vorpix.out.constData());
        const QImage saved = vorpix.waitForScreenshot();
        QCOMPARE(saved.size(), QSize(200, 80));
        QCOMPARE(saved.pixelColor(100, 40), QColor(0x20, 0x80, 0xc0));
        // The overlay is gone: nothing holds the keyboard any more.
        QTRY_VERIFY(!test::keyboardHeldElsewhere());
    }
};

QTEST_GUILESS_MAIN(TestRegionE2E)
#include "tst_region_e2e.moc"

// Region captures on the real program, driven from outside on a desktop of two
// monitors. A second start asks the running instance for a region capture, the
// pointer drags a selection over another program's window and Return confirms it
// although that program holds the input focus: the region ends up on the clipboard,
// in a file of the screenshot folder and in the history, and the toast shows. A
// capture saved from the overlay's save dialog is kept in the history too, and every
// row says the file the user has (read with SQLite and the MCP SDK client). With
// mouse gestures on, Alt and a middle-button drag select the region in one stroke.
#include "desktopsupport.h"
#include "e2eprogram.h"
#include "mcpe2e.h"
#include "testsupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSqlQuery>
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
        QVERIFY2(vorpix.waitFor("Region capture · spawning 2 overlay(s)", test::scaledMs(10000)), vorpix.out.constData());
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
        QVERIFY2(vorpix.waitFor("Region capture · spawning 2 overlay(s)", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(vorpix.waitForOverlays(2, QSize(1920, 1080)));
        QVERIFY(test::dragWithXdotool(QPoint(350, 250), QPoint(550, 350)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));

        QVERIFY2(vorpix.waitFor("Auto-save FAILED", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 保存失败", test::scaledMs(5000)), vorpix.out.constData());
        QVERIFY(vorpix.out.contains("History copy not written"));
        const auto files = QDir::Files | QDir::Hidden;
        QCOMPARE(QDir(shots.path()).entryList(files), QStringList {QStringLiteral(".filler")});
        QCOMPARE(QDir(thumbs.path()).entryList(files), QStringList {QStringLiteral(".filler")});
        QCOMPARE(historyRows(vorpix.dataDir() + QStringLiteral("/history.db")), 0);
    }

    // With JPG as the save format, a region confirmed with Return and one saved from the
    // overlay with Ctrl+S under the name its dialog suggests: each has its history row,
    // and the row names that .jpg file with its format, its size on disk and the digest
    // of the pixels it holds (SHA-256 of their 32-bit ARGB rows); the SDK client's
    // list_recent_shots gives the same size.
    void keptCapturesAreListedAsTheirFiles()
    {
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("300,200,400,300"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#ffffff"), QStringLiteral("--text"),
                                  QStringLiteral("HELLO 123")});
        const quint64 probeWindow = probe.waitReady();
        QVERIFY(probeWindow);
        Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[capture]\ndefaultFormat=jpg\n"), vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        const auto openOverlay = [&] {
            return xdotool({QStringLiteral("windowfocus"), QString::number(probeWindow)})
                && xdotool({QStringLiteral("key"), QStringLiteral("F6")}) && vorpix.waitForOverlays(2, QSize(1920, 1080))
                && test::dragWithXdotool(QPoint(350, 250), QPoint(650, 400));
        };

        QVERIFY2(openOverlay(), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor([&] { return historyRows(db) == 1; }, test::scaledMs(20000)), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([] { return !test::keyboardHeldElsewhere(); }, test::scaledMs(20000)));

        // Ctrl+S: the save dialog, once it shows, takes its suggested name with Return.
        QVERIFY2(openOverlay(), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
        QByteArray dialog;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                         QStringLiteral("^保存截图$")},
                                        &dialog)
                             && !dialog.trimmed().isEmpty();
                     },
                     test::scaledMs(20000)),
                 vorpix.out.constData());
        const QString dialogId = QString::fromLatin1(dialog.split('\n').value(0).trimmed());
        QVERIFY(xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), dialogId}));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("--window"), dialogId, QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Saved asynchronously to", test::scaledMs(20000)), vorpix.out.constData());
        QVERIFY2(QTest::qWaitFor([&] { return historyRows(db) == 2; }, test::scaledMs(20000)), vorpix.out.constData());

        struct Row {
            QString path, format, sha256;
            qint64 size = 0;
        };
        QList<Row> rows;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT path, format, size_bytes, sha256 FROM shots ORDER BY id"),
                                  [&](const QSqlQuery &q) {
                                      rows.append({q.value(0).toString(), q.value(1).toString(), q.value(3).toString(),
                                                   q.value(2).toLongLong()});
                                  }));
        QCOMPARE(rows.size(), 2);
        QVERIFY(rows[0].path != rows[1].path);
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("list_recent_shots")));
        const QString listed = test::textOf(mcp.call(QStringLiteral("list_recent_shots")));
        for (const Row &row : std::as_const(rows)) {
            const QFileInfo file(row.path);
            QVERIFY2(file.absolutePath() == vorpix.screenshots() && file.suffix() == QLatin1String("jpg"), qPrintable(row.path));
            QCOMPARE(row.format, QStringLiteral("jpg"));
            QCOMPARE(row.size, file.size());
            const QImage held = QImage(row.path).convertToFormat(QImage::Format_ARGB32);
            QCOMPARE(held.size(), QSize(301, 151));
            const QByteArray digest = QCryptographicHash::hash(
                QByteArrayView(reinterpret_cast<const char *>(held.constBits()), held.sizeInBytes()), QCryptographicHash::Sha256);
            QCOMPARE(row.sha256, QString::fromLatin1(digest.toHex()));
            const QString line = QStringLiteral(" · %1 bytes · %2\n").arg(row.size).arg(file.fileName());
            QVERIFY2(listed.contains(line), qPrintable(line + listed));
        }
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
            QVERIFY2(vorpix.waitFor("beginDragFromExternalPress", test::scaledMs(10000)), vorpix.out.constData());
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2450"), QStringLiteral("400")}));
            QVERIFY(xdotool({QStringLiteral("mousemove"), QStringLiteral("2549"), QStringLiteral("429")}));
            QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("2")}));
        } else {
            QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("2"), QStringLiteral("mousemove"),
                             QStringLiteral("2549"), QStringLiteral("429"), QStringLiteral("mouseup"), QStringLiteral("2")}));
        }
        QVERIFY(xdotool({QStringLiteral("keyup"), QStringLiteral("alt")}));
        // No Return: the release alone keeps the capture.
        QVERIFY2(vorpix.waitFor("Post-capture · clipboard", test::scaledMs(10000)), vorpix.out.constData());
        const QImage saved = vorpix.waitForScreenshot();
        QCOMPARE(saved.size(), QSize(200, 80));
        QCOMPARE(saved.pixelColor(100, 40), QColor(0x20, 0x80, 0xc0));
        // The overlay is gone: nothing holds the keyboard any more.
        QTRY_VERIFY(!test::keyboardHeldElsewhere());
    }
};

QTEST_GUILESS_MAIN(TestRegionE2E)
#include "tst_region_e2e.moc"

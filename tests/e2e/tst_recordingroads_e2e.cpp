// Screen recordings started from each place a user starts one besides the hotkey (the
// tray menu's row, the region overlay's record button, the hub's record page and start
// page buttons), what the program does with the finished file (the "folder" and "open"
// after-actions), and the built-in player opened from the history page and by path.
// Everything is seen from outside: ffprobe reads the files, a file manager on the
// session bus and a default handler on PATH record what they were asked, another X
// client reads the player's pixels.
#include "e2edesktop.h"
#include "e2eprogram.h"
#include "mediatesting.h"
#include "recording/mediainterfaces.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTest>

using namespace vorpix;

using test::Program;
using test::xdotool;

namespace {

const QColor kGreen(0x30, 0xa0, 0x50);
const QColor kBlue(0x20, 0x60, 0xc0);

// The recording's green on its tile in the history list, also under the tint of a
// selected tile.
bool greenTile(QColor c)
{
    return c.green() >= 120 && c.green() - c.red() >= 60 && c.green() - c.blue() >= 20;
}

// The program's recordings of `pattern` that hold something.
QStringList recordings(const Program &vorpix, const QString &pattern = QStringLiteral("Vorpix_*.mp4"))
{
    QStringList out;
    const QDir dir(vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings")));
    for (const QFileInfo &f : dir.entryInfoList({pattern}, QDir::Files, QDir::Name)) {
        if (f.size() > 0)
            out << f.absoluteFilePath();
    }
    return out;
}

// Lets the recording run a moment, then stops it with the recording bar's stop
// button (the one area of its dark red) and waits for the finished file.
void stopFromTheBar(Program &vorpix)
{
    QTest::qWait(1500); // the length of the recording itself
    const QPoint stop = test::findColour(QColor(0xB7, 0x1C, 0x1C), 200);
    QVERIFY2(!stop.isNull(), "no stop button on the screen");
    QVERIFY(test::clickAt(stop));
    QVERIFY2(vorpix.waitFor("Recording finished", test::scaledMs(60000)), vorpix.out.constData());
}

// The one new recording, as ffprobe reads it: H.264 of `size`, its middle frame
// showing `colour` (unless invalid).
QString checkedRecording(const Program &vorpix, const QStringList &before, QSize size, QColor colour = {})
{
    QStringList fresh;
    if (!QTest::qWaitFor(
            [&] {
                fresh = recordings(vorpix);
                for (const QString &old : before)
                    fresh.removeAll(old);
                return fresh.size() == 1;
            },
            test::scaledMs(10000))) {
        qWarning() << "recordings:" << recordings(vorpix);
        return {};
    }
    const QJsonObject video = test::probedStream(test::ffprobe(fresh.first()), QStringLiteral("video"));
    if (video.value(QStringLiteral("codec_name")).toString() != QLatin1String("h264")
        || QSize(video.value(QStringLiteral("width")).toInt(), video.value(QStringLiteral("height")).toInt()) != size) {
        qWarning() << "not the recording asked for:" << video;
        return {};
    }
    if (colour.isValid()) {
        const QImage frame = test::frameAt(fresh.first(), 0.5);
        if (frame.isNull() || !test::nearColour(frame.pixelColor(frame.width() / 2, frame.height() / 2), colour)) {
            qWarning() << "the recording does not show" << colour.name();
            return {};
        }
    }
    return fresh.first();
}

bool configure(Program &vorpix, const QByteArray &recording)
{
    return test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"), "[recording]\naudio=none\nopenTrim=false\n" + recording);
}

} // namespace

class TestRecordingRoadsE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The tray's "录屏…" row, a region over the probe, the bar's stop; the after-action
    // "folder" shows the file in the file manager; the history page plays it.
    void trayRowThenFolderThenPlayedFromHistory()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::FileManagerStandIn fileManager;
        QVERIFY(fileManager.registered());
        auto probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                        QStringLiteral("--colour"), kGreen.name()});
        QVERIFY(probe->waitReady());
        Program vorpix;
        QVERIFY(configure(vorpix, "format=mp4\nafterAction=folder\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        // The rows the keyboard reaches: control center, region, full screen, repeat
        // region, delayed capture, then recording.
        QVERIFY(test::openTrayMenu(vorpix.process.processId()));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"),
                         QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(940, 560)));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        stopFromTheBar(vorpix);
        if (QTest::currentTestFailed())
            return;
        const QString file = checkedRecording(vorpix, {}, QSize(640, 360), kGreen);
        QVERIFY2(!file.isEmpty(), vorpix.out.constData());
        QVERIFY2(fileManager.waitForShown(file), qPrintable(fileManager.shown().join(u' ')));
        QVERIFY(QTest::qWaitFor([&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; },
                                test::scaledMs(10000)));

        // The history page lists it (its thumbnail is the probe's green, the probe gone
        // meanwhile); its menu's first row plays it in the built-in player.
        probe.reset();
        const quint64 hub = test::showHubPage(vorpix, QStringLiteral("history"));
        QVERIFY2(hub, vorpix.out.constData());
        const QRect frame = test::windowGeometry(QString::number(hub));
        const QRect listArea(frame.left(), frame.top(), frame.width() - 340, frame.height());
        QRect tile;
        QVERIFY(QTest::qWaitFor([&] { return (tile = test::boxWhere(listArea, greenTile)).width() >= 40; }, test::scaledMs(10000)));
        const QStringList before = test::shownWindows(vorpix.process.processId());
        QVERIFY(xdotool({QStringLiteral("mousemove"), QString::number(tile.center().x()), QString::number(tile.center().y())}));
        QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("3")}));
        QVERIFY(test::waitForMenu(vorpix.process.processId(), before));
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Down"), QStringLiteral("Return")}));
        QVERIFY2(vorpix.waitFor("VideoPlayer opened", test::scaledMs(10000)), vorpix.out.constData());
        const quint64 player = test::waitForWindowTitled(QFileInfo(file).fileName());
        QVERIFY(player);
        const QRect shown = test::windowGeometry(QString::number(player));
        QVERIFY2(QTest::qWaitFor([&] { return test::pixelsNear(kGreen, shown) >= 20000; }, test::scaledMs(10000)),
                 qPrintable(QStringLiteral("%1 green pixels in the player").arg(test::pixelsNear(kGreen, shown))));
    }

    // The overlay's MP4 button records the selection as MP4 although the settings say
    // GIF; the after-action "open" hands the file to the desktop's default handler.
    void overlayButtonThenOpen()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), kBlue.name()});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY(configure(vorpix, "format=gif\nafterAction=open\n"));
        const QString opened = vorpix.home.filePath(QStringLiteral("opened.log"));
        QVERIFY(test::recordDefaultHandler(vorpix, opened));
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("F6")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(940, 560)));
        quint64 overlay = 0;
        for (const QString &id : test::shownWindows(vorpix.process.processId())) {
            if (test::windowGeometry(id).size() == QSize(1920, 1080))
                overlay = id.toULongLong();
        }
        QVERIFY(overlay);
        QVERIFY(test::pressControl(overlay, QStringLiteral("录制视频 MP4"), true));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        stopFromTheBar(vorpix);
        if (QTest::currentTestFailed())
            return;
        const QString file = checkedRecording(vorpix, {}, QSize(640, 360), kBlue);
        QVERIFY2(!file.isEmpty(), vorpix.out.constData());
        QVERIFY(recordings(vorpix, QStringLiteral("*.gif")).isEmpty());
        QVERIFY2(QTest::qWaitFor([&] { return test::openedFiles(opened) == QStringList{file}; }, test::scaledMs(15000)),
                 qPrintable(test::openedFiles(opened).join(u' ')));
    }

    // The record page's start button starts a recording of the screen (the scope
    // stored) and, reading "停止录制" meanwhile, stops it; the start page's button
    // starts the next one, which the record page stops again.
    void hubButtonsStartAndStop()
    {
        VORPIX_REQUIRE_FFPROBE();
        Program vorpix;
        QVERIFY(configure(vorpix, "format=mp4\nafterAction=none\nscope=screen\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const quint64 hub = test::showHubPage(vorpix, QStringLiteral("record"));
        QVERIFY2(hub, vorpix.out.constData());

        // The button is one control whose name says what it does next; it is read again
        // rather than searched for among all the program's controls, which a machine
        // busy with the recording answers slowly.
        const test::A11yNode button = test::waitForControl(hub, QStringLiteral("开始录制"), false, true);
        QVERIFY(!button.isNull());
        const auto buttonReads = [&](const QString &name) {
            return QTest::qWaitFor([&] { return test::a11y().refresh(button).name == name; }, test::scaledMs(30000));
        };
        QVERIFY(test::a11y().press(button));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QTest::qWait(1500); // the length of the recording itself
        QVERIFY(buttonReads(QStringLiteral("停止录制")));
        QVERIFY(test::a11y().press(button));
        QVERIFY2(vorpix.waitFor("Recording finished", test::scaledMs(60000)), vorpix.out.constData());
        const QString first = checkedRecording(vorpix, {}, QSize(1920, 1080));
        QVERIFY2(!first.isEmpty(), vorpix.out.constData());

        // The start page's button names the hotkey after its text.
        QCOMPARE(test::showHubPage(vorpix, QStringLiteral("start")), hub);
        vorpix.out.clear();
        QVERIFY(test::pressControl(hub, QStringLiteral("开始录制 "), true));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QTest::qWait(1500); // the length of the recording itself
        QCOMPARE(test::showHubPage(vorpix, QStringLiteral("record")), hub);
        QVERIFY(buttonReads(QStringLiteral("停止录制")));
        QVERIFY(test::a11y().press(button));
        QVERIFY2(vorpix.waitFor("Recording finished", test::scaledMs(60000)), vorpix.out.constData());
        QVERIFY2(!checkedRecording(vorpix, {first}, QSize(1920, 1080)).isEmpty(), vorpix.out.constData());
    }

    // A GIF recording plays in the program's own player, with its real length: the
    // record page's Play opens it at 00:00 of the length ffprobe reads, and the
    // player's Play runs it through its frames to its end.
    void gifRecordingPlaysWithItsLength()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), kBlue.name()});
        QVERIFY(probe.waitReady());
        Program vorpix;
        QVERIFY(configure(vorpix, "format=gif\nscope=screen\nafterAction=none\nfps=10\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        // The recording's own length: twelve pictures of a quarter of a second each. A
        // machine under load records fewer of them; the player must show what the file
        // holds, so a few frames over a second are enough (the fault showed one frame
        // and no length).
        for (int i = 0; i < 12; ++i) {
            probe.send(QStringLiteral("colour %1").arg(QColor::fromHsv(i * 36, 200, 200).name()).toUtf8());
            QTest::qWait(250);
        }
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QStringList gifs;
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return (gifs = recordings(vorpix, QStringLiteral("Vorpix_*.gif"))).size() == 1
                             && test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1;
                     },
                     test::scaledMs(60000)),
                 vorpix.out.constData());
        const QJsonObject probed = test::ffprobe(gifs.first());
        const int frames = test::probedFrames(test::probedStream(probed, QStringLiteral("video")));
        const int seconds = int(test::probedDuration(probed));
        QVERIFY2(frames >= 3 && seconds >= 1, qPrintable(QStringLiteral("%1 frames, %2 s").arg(frames).arg(seconds)));
        const QString length = QStringLiteral("00:%1").arg(seconds, 2, 10, QLatin1Char('0'));

        const quint64 hub = test::showHubPage(vorpix, QStringLiteral("record"));
        QVERIFY2(hub, vorpix.out.constData());
        QVERIFY(test::pressControl(hub, QStringLiteral("播放 ") + QFileInfo(gifs.first()).fileName()));
        QVERIFY2(vorpix.waitFor("VideoPlayer opened", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.out.contains(QByteArray(QByteArray::number(frames) + QByteArray(" frames"))), vorpix.out.constData());
        const quint64 player = test::waitForWindowTitled(QFileInfo(gifs.first()).fileName());
        QVERIFY(player);
        const qint64 pid = vorpix.process.processId();
        QVERIFY(!test::a11y().waitFor(pid, QStringLiteral("00:00 / ") + length, QStringLiteral("label")).isNull());
        QVERIFY(test::pressControl(player, QStringLiteral("播放")));
        QVERIFY2(!test::a11y().waitFor(pid, length + QStringLiteral(" / ") + length, QStringLiteral("label"),
                                       test::scaledMs(20000))
                      .isNull(),
                 qPrintable(test::shownIn(player)));
        const test::A11yNode slider = test::waitForControl(player, QStringLiteral("播放进度"));
        QVERIFY(!slider.isNull());
        QCOMPARE(slider.value.toInt(), frames - 1);
    }

    // A still recording (one picture lasting 7.44 s, as a recording of a screen where
    // nothing moved is) plays for its whole length: the player's own time runs on while
    // its one frame shows, Play stays Pause until the end, and ends at the clip's end.
    void aStillRecordingPlaysForItsLength()
    {
        Program vorpix;
        const QString clip = vorpix.home.filePath(QStringLiteral("still.mp4"));
        {
            std::unique_ptr<VideoSink> sink = makeMp4Sink(clip, 320, 240, 10, 0);
            QVERIFY(sink->open(nullptr));
            QImage frame(320, 240, QImage::Format_RGB32);
            frame.fill(kBlue);
            sink->writeFrame(frame, 7440);
            QVERIFY(sink->close(nullptr));
        }
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(vorpix.run({QStringLiteral("--edit"), clip}), 0);
        QVERIFY2(vorpix.waitFor("VideoPlayer opened", 10000), vorpix.out.constData());
        const quint64 player = test::waitForWindowTitled(QStringLiteral("still.mp4"));
        QVERIFY(player);
        const qint64 pid = vorpix.process.processId();
        QVERIFY(!test::a11y().waitFor(pid, QStringLiteral("00:00 / 00:07"), QStringLiteral("label")).isNull());
        QVERIFY(test::pressControl(player, QStringLiteral("播放")));
        // Three seconds into the clip it still plays its one frame.
        QVERIFY2(!test::a11y().waitFor(pid, QStringLiteral("00:03 / 00:07"), QStringLiteral("label"), test::scaledMs(15000)).isNull(),
                 qPrintable(test::shownIn(player)));
        QVERIFY2(!test::a11y().find(pid, QStringLiteral("暂停"), QStringLiteral("push button")).isEmpty(),
                 qPrintable(test::shownIn(player)));
        // And it ends at the clip's end.
        QVERIFY2(!test::a11y().waitFor(pid, QStringLiteral("00:07 / 00:07"), QStringLiteral("label"), test::scaledMs(15000)).isNull(),
                 qPrintable(test::shownIn(player)));
        QVERIFY(!test::a11y().waitFor(pid, QStringLiteral("播放"), QStringLiteral("push button")).isNull());
    }

    // "vorpix --edit clip.mp4" while the program runs plays the clip (made by ffmpeg,
    // not by the program) in the built-in player.
    void playerOpensAVideoByPath()
    {
        const QColor colour(0xc0, 0x50, 0x30);
        Program vorpix;
        const QString clip = vorpix.home.filePath(QStringLiteral("clip.mp4"));
        QProcess ffmpeg;
        ffmpeg.start(QStringLiteral("ffmpeg"),
                     {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                      QStringLiteral("-i"), QStringLiteral("color=c=0xc05030:s=480x320:r=10:d=2"),
                      QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"),
                      QStringLiteral("yuv420p"), clip});
        QVERIFY(ffmpeg.waitForFinished(test::scaledMs(60000)));
        QCOMPARE(ffmpeg.exitCode(), 0);
        QVERIFY2(vorpix.start(), vorpix.out.constData());

        QCOMPARE(vorpix.run({QStringLiteral("--edit"), clip}), 0);
        QVERIFY2(vorpix.waitFor("VideoPlayer opened", test::scaledMs(10000)), vorpix.out.constData());
        const quint64 player = test::waitForWindowTitled(QStringLiteral("clip.mp4"));
        QVERIFY(player);
        const QRect shown = test::windowGeometry(QString::number(player));
        QVERIFY2(QTest::qWaitFor([&] { return test::pixelsNear(colour, shown) >= 480 * 320 / 2; }, test::scaledMs(10000)),
                 qPrintable(QStringLiteral("%1 pixels of the clip in the player").arg(test::pixelsNear(colour, shown))));
    }
};

QTEST_MAIN(TestRecordingRoadsE2E)
#include "tst_recordingroads_e2e.moc"

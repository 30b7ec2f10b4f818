// Screen recording driven from outside, as a person would: the recording hotkey, a
// region dragged on the overlay, a few seconds of recording, the bar's stop button,
// the trim dialog's Save; then the file as ffprobe reads it, the history row, the
// record page's list and the player opened from it.
#include "e2eprogram.h"
#include "mediatesting.h"

#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QTime>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <csignal>

using namespace vorpix;

namespace {

// The bounding box of the pixels near `colour` inside `area`.
QRect boxOfColour(const QImage &screen, QColor colour, QRect area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (test::nearColour(screen.pixelColor(x, y), colour))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString onlyVisibleWindow(const QString &name)
{
    QByteArray out;
    // After a time-out the answer is empty, which the callers check.
    (void)QTest::qWaitFor(
        [&] {
            return test::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  name},
                                 &out)
                && !out.trimmed().isEmpty();
        },
        test::scaledMs(15000));
    return QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts).value(0);
}

QStringList recordings(const test::Program &vorpix, const QString &pattern)
{
    const QDir dir(vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings")));
    QStringList out;
    for (const QFileInfo &f : dir.entryInfoList({pattern}, QDir::Files)) {
        if (f.size() > 0)
            out << f.absoluteFilePath();
    }
    return out;
}

// The one recording of `pattern` in the recordings folder, once it is there (within
// 10 s); empty when none or more than one is.
QString theRecording(const test::Program &vorpix, const QString &pattern)
{
    QStringList files;
    (void)QTest::qWaitFor([&] { return (files = recordings(vorpix, pattern)).size() == 1; }, test::scaledMs(10000));
    return files.size() == 1 ? files.first() : QString();
}

// The time the program wrote on its first log line holding `marker` ("[hh:mm:ss.zzz pid]
// …"); invalid when there is none.
QTime loggedAt(const QByteArray &out, const QByteArray &marker)
{
    for (const QByteArray &line : out.split('\n')) {
        if (line.contains(marker) && line.startsWith('['))
            return QTime::fromString(QString::fromLatin1(line.mid(1, 12)), QStringLiteral("hh:mm:ss.zzz"));
    }
    return {};
}

// Hotkey, drag a 641 × 361 region over the probe's green window, Return, record for
// `seconds`, stop from the bar, Save in the trim dialog. `recorded` gets the seconds
// from the program's start line to its stop line, by the times the program wrote on
// them: on a busy machine finding and clicking the stop button can take seconds more
// than asked for, and this test may see a line a while after it was written.
void recordThroughTheUi(test::Program &vorpix, int seconds, const QByteArray &doneMarker, double *recorded)
{
    QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
    QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
    QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(940, 560)));
    QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
    QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
    QTest::qWait(seconds * 1000); // the length of the recording itself

    // The bar's stop button is the one area of its dark red.
    const QPoint stop = test::findColour(QColor(0xB7, 0x1C, 0x1C), 200);
    QVERIFY2(!stop.isNull(), "no stop button on the screen");
    QVERIFY(test::clickAt(stop));
    QVERIFY2(vorpix.waitFor("Recording stopping", test::scaledMs(10000)), vorpix.out.constData());
    const QTime started = loggedAt(vorpix.out, "Recording started");
    const QTime stopping = loggedAt(vorpix.out, "Recording stopping");
    QVERIFY2(started.isValid() && stopping.isValid(), vorpix.out.constData());
    const int ms = started.msecsTo(stopping);
    *recorded = (ms < 0 ? ms + 24 * 3600 * 1000 : ms) / 1000.0; // past midnight
    QVERIFY2(*recorded >= seconds, qPrintable(QStringLiteral("%1 s between the lines").arg(*recorded)));

    // The trim dialog: Save is the last button of its bottom row.
    const QString dialog = onlyVisibleWindow(QStringLiteral("剪辑录制片段"));
    QVERIFY2(!dialog.isEmpty(), vorpix.out.constData());
    const QRect frame = test::windowGeometry(dialog);
    QVERIFY(test::clickAt(QPoint(frame.right() - 18 - 24, frame.bottom() - 18 - 14)));
    QVERIFY2(vorpix.waitFor(doneMarker, test::scaledMs(60000)), vorpix.out.constData());
}

// Starts a GIF recording of the screen from the hotkey, its frames written under `tmp`
// (the program's TMPDIR).
void startGifWithFramesIn(test::Program &vorpix, const QString &tmp)
{
    vorpix.env.insert(QStringLiteral("TMPDIR"), tmp);
    vorpix.process.setProcessEnvironment(vorpix.env);
    QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                            "[recording]\nformat=gif\nscope=screen\nopenTrim=false\nafterAction=none\n"));
    QVERIFY2(vorpix.start(), vorpix.out.constData());
    QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
    QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
}

// The recording's one frame folder under `tmp` once it holds `frames` PNG frames;
// empty when it does not come to that.
QString frameFolderWith(const QString &tmp, int frames, int ms = test::scaledMs(10000))
{
    QString folder;
    (void)QTest::qWaitFor(
        [&] {
            const QStringList found = QDir(tmp).entryList({QStringLiteral("vorpix-rec-*")}, QDir::Dirs);
            folder = found.size() == 1 ? found.first() : QString();
            return !folder.isEmpty()
                && QDir(tmp + u'/' + folder).entryList({QStringLiteral("*.png")}, QDir::Files).size() >= frames;
        },
        ms);
    return folder;
}

} // namespace

class TestRecordingE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The disk of the recordings fills up while an MP4 records: slowly enough for the
    // once-a-second look to stop it, or all at once (another program takes the last
    // byte). Either way the user is told at once, the recording stops, and what was
    // recorded is a playable file holding the frames the program reports.
    void fullDiskStopsAndKeepsWhatWasRecorded_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("nearly full") << false;
        QTest::newRow("full at once") << true;
    }

    void fullDiskStopsAndKeepsWhatWasRecorded()
    {
        VORPIX_REQUIRE_FFPROBE();
        QFETCH(bool, atOnce);
        test::Program vorpix;
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        test::SmallTmpfs disk(folder, 48 * 1024);
        if (!disk.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=none\nscope=screen\nopenTrim=false\nafterAction=none\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("RecordingEncoder · sink = mp4", test::scaledMs(10000)), vorpix.out.constData());
        if (atOnce)
            QVERIFY(disk.fill());
        else // another program fills the disk up to 24 MiB from its end
            QVERIFY(test::writeFile(folder + QStringLiteral("/filler.bin"), QByteArray(24 * 1024 * 1024, 'f')));
        // The program looks at the free space each time a second's worth of frames is
        // recorded, and a busy machine records them slowly: the notice comes after so
        // many frames, not after so many seconds.
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 磁盘已满", test::scaledMs(60000)), vorpix.out.right(3000).constData());
        QVERIFY2(vorpix.waitFor("Recording finished", test::scaledMs(30000)), vorpix.out.right(3000).constData());
        const QString file = theRecording(vorpix, QStringLiteral("Vorpix_*.mp4"));
        QVERIFY(!file.isEmpty());
        const QJsonObject video = test::probedStream(test::ffprobe(file), QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        const QRegularExpressionMatch reported =
            QRegularExpression(QStringLiteral("awaiting trim\\(mp4\\) · frames = (\\d+)")).match(QString::fromUtf8(vorpix.out));
        QVERIFY2(reported.hasMatch(), vorpix.out.right(3000).constData());
        QVERIFY(reported.captured(1).toInt() >= 1);
        QCOMPARE(test::probedFrames(video), reported.captured(1).toInt());
    }

    // The disk of a GIF's frames fills up all at once: the frame that no longer fits
    // ends the recording at once, and the frames before it become the GIF, as long as
    // the history says.
    void fullFramesDiskEndsTheGifAtItsLastFrame()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        const QString tmp = vorpix.home.filePath(QStringLiteral("tmp"));
        test::SmallTmpfs disk(tmp, 16 * 1024);
        if (!disk.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        startGifWithFramesIn(vorpix, tmp);
        if (QTest::currentTestFailed())
            return;
        // Frames are there before the disk fills, and far fewer than the second after
        // which the recording first looks at the free space.
        const QString frameFolder = frameFolderWith(tmp, 2);
        QVERIFY(!frameFolder.isEmpty());
        QVERIFY(disk.fill());
        QVERIFY2(vorpix.waitFor("PngDumpSink · the disk is full", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 磁盘已满", test::scaledMs(10000)), vorpix.out.constData());
        // The write that failed stops the recording, unless its once-a-second look at the
        // free space (on a loaded machine it can come first) stopped it just before.
        const QByteArray told = QByteArray("Recording · the disk of ") + (tmp + u'/' + frameFolder).toUtf8();
        QByteArrayList diskLines;
        for (const QByteArray &line : vorpix.out.split('\n')) {
            if (line.contains("disk"))
                diskLines << line;
        }
        QVERIFY2(vorpix.out.contains(QByteArray(told + " is full · stopping")) || vorpix.out.contains(QByteArray(told + " is nearly full ·")),
                 diskLines.join('\n').constData());
        QVERIFY2(vorpix.waitFor("GIF done", test::scaledMs(60000)), vorpix.out.right(3000).constData());
        const QString file = theRecording(vorpix, QStringLiteral("Vorpix_*.gif"));
        QVERIFY(!file.isEmpty());
        const double seconds = test::probedDuration(test::ffprobe(file));
        int durationMs = -1;
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
        QVERIFY(test::readHistory(vorpix.dataDir() + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT duration_ms FROM shots"),
                                  [&](const QSqlQuery &q) { durationMs = q.value(0).toInt(); }));
        QVERIFY2(durationMs >= 100 && std::abs(seconds * 1000 - durationMs) <= 150,
                 qPrintable(QStringLiteral("%1 s in the file, %2 ms in the history").arg(seconds).arg(durationMs)));
    }

    // The disk of the recordings is full when gifski writes the GIF: no truncated GIF
    // stays among the recordings, the user is told why, and the frames are kept.
    void fullRecordingsDiskLeavesNoTruncatedGif()
    {
        test::Program vorpix;
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        test::SmallTmpfs disk(folder, 1024);
        if (!disk.isMounted())
            QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
        const QString tmp = vorpix.home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        startGifWithFramesIn(vorpix, tmp);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(disk.fill());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 录屏失败", test::scaledMs(60000)), vorpix.out.right(3000).constData());
        const QByteArray told = QByteArray("Exporting GIF · the disk of ") + folder.toUtf8() + QByteArray(" is full");
        QVERIFY2(vorpix.out.contains(told), vorpix.out.right(3000).constData());
        QCOMPARE(QDir(folder).entryList({QStringLiteral("Vorpix_*")}, QDir::Files), QStringList());
        QVERIFY(!frameFolderWith(tmp, 1).isEmpty());
    }

    // kill -9 in the middle of a GIF recording leaves its frames and the empty working
    // file that claims its name (hidden: nothing shows among the recordings yet); the
    // next start makes the frames into the GIF under that name, with every frame that
    // was whole, lists it in the history and tells the user.
    void killedGifRecordingBecomesItsGifAtTheNextStart()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        const QString tmp = vorpix.home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        startGifWithFramesIn(vorpix, tmp);
        if (QTest::currentTestFailed())
            return;
        // Six frames begun, so five at least are whole whichever is being written at the kill.
        const QString frameFolder = frameFolderWith(tmp, 6);
        QVERIFY(!frameFolder.isEmpty());
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList());
        const QStringList placeholders =
            QDir(folder).entryList({QStringLiteral(".Vorpix_*.gif")}, QDir::Files | QDir::Hidden);
        QCOMPARE(placeholders.size(), 1);
        QCOMPARE(QFileInfo(folder + u'/' + placeholders.first()).size(), 0);

        vorpix.process.kill();
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));
        // The frames that are whole (the one being written may not be).
        int whole = 0;
        for (const QString &name : QDir(tmp + u'/' + frameFolder).entryList({QStringLiteral("frame_*.png")}, QDir::Files))
            whole += QImage(tmp + u'/' + frameFolder + u'/' + name).isNull() ? 0 : 1;
        QVERIFY(whole >= 5);

        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · a recording cut short plays under its name", test::scaledMs(60000)),
                 vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 录屏", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(!QFileInfo::exists(tmp + u'/' + frameFolder));
        const QString gif = folder + u'/' + placeholders.first().mid(1);
        QCOMPARE(recordings(vorpix, QStringLiteral("Vorpix_*.gif")), QStringList{gif});
        QVERIFY(!QFileInfo::exists(folder + u'/' + placeholders.first()));
        const QJsonObject probed = test::ffprobe(gif);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), whole);
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
        QString row;
        QVERIFY(test::readHistory(vorpix.dataDir() + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT path, format, category FROM shots"), [&](const QSqlQuery &q) {
                                      row = QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString()}
                                                .join(u' ');
                                  }));
        QCOMPARE(row, gif + QStringLiteral(" gif recording"));
    }

    // kill -9 six seconds (on a plain build) into an MP4 recording: the file it was writing plays, as
    // ffprobe reads it, up to about the kill; the next start puts it under its name,
    // lists it in the history with what the file holds, and tells the user.
    void killedMp4RecordingPlaysAfterTheNextStart()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=none\nscope=screen\nfps=10\nopenTrim=false\nafterAction=none\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QElapsedTimer clock;
        clock.start();
        // The length of the recording itself: longer on a slower build or a busy machine,
        // whose encoder falls further behind the frames it is given.
        QTest::qWait(test::scaledMs(6000));
        QVERIFY(::kill(pid_t(vorpix.process.processId()), SIGKILL) == 0);
        const double killedAt = clock.elapsed() / 1000.0;
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));

        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        const QStringList working = QDir(folder).entryList({QStringLiteral(".Vorpix_*.mp4")}, QDir::Files | QDir::Hidden);
        QCOMPARE(working.size(), 1);
        const QJsonObject left = test::ffprobe(folder + u'/' + working.first());
        const double seconds = test::probedDuration(left);
        qInfo("%.2f s play of %.2f s recorded", seconds, killedAt);
        // Fragments of a second each, and the frames still queued for the encoder (ten a
        // second of the whole screen, which a busy machine still encodes as they come):
        // all but the last seconds, never more than was recorded.
        const double behind = test::scaledMs(3000) / 1000.0;
        QVERIFY2(seconds >= std::max(3.0, killedAt - behind) && seconds <= killedAt + 0.5,
                 qPrintable(QStringLiteral("%1 s play of %2 s recorded").arg(seconds).arg(killedAt)));
        const int frames = test::probedFrames(test::probedStream(left, QStringLiteral("video")));
        QVERIFY(frames > 0);

        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · a recording cut short plays under its name", test::scaledMs(30000)),
                 vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Toast · Vorpix · 录屏", test::scaledMs(10000)), vorpix.out.constData());
        const QString shown = folder + u'/' + working.first().mid(1);
        QCOMPARE(recordings(vorpix, QStringLiteral("Vorpix_*.mp4")), QStringList{shown});
        QVERIFY(!QFileInfo::exists(folder + u'/' + working.first()));
        const QJsonObject probed = test::ffprobe(shown);
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), frames);
        QCOMPARE(test::frameAt(shown, seconds / 2).size(), QSize(1920, 1080));
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
        QString row;
        QVERIFY(test::readHistory(vorpix.dataDir() + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT path, width, height, format, size_bytes, duration_ms FROM shots"),
                                  [&](const QSqlQuery &q) {
                                      row = QStringLiteral("%1 %2x%3 %4 %5")
                                                .arg(q.value(0).toString())
                                                .arg(q.value(1).toInt())
                                                .arg(q.value(2).toInt())
                                                .arg(q.value(3).toString())
                                                .arg(q.value(4).toLongLong());
                                      const int ms = q.value(5).toInt();
                                      if (std::abs(ms - seconds * 1000) > 100)
                                          row += QStringLiteral(" lasting %1 ms").arg(ms);
                                  }));
        QCOMPARE(row, QStringLiteral("%1 1920x1080 mp4 %2").arg(shown).arg(QFileInfo(shown).size()));
    }

    // Every road that ends the program while an MP4 records — the tray's quit row,
    // "vorpix --quit", SIGTERM (as at the end of a session) and the display going away
    // — finishes the recording first: the file shows under its own name holding every
    // frame the program took, untrimmed, as ffprobe reads it, and the history lists it;
    // the next start has nothing left to recover.
    void quitFinishesTheRecording_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("tray") << QStringLiteral("tray");
        QTest::newRow("--quit") << QStringLiteral("--quit");
        QTest::newRow("SIGTERM") << QStringLiteral("SIGTERM");
        QTest::newRow("display ends") << QStringLiteral("display");
    }
    void quitFinishesTheRecording()
    {
        QFETCH(QString, road);
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        const QProcessEnvironment ownEnv = vorpix.env;
        // The display goes away: the program runs on an X server of the test's own.
        std::unique_ptr<test::OwnDisplay> display;
        if (road == QLatin1String("display")) {
            display = std::make_unique<test::OwnDisplay>();
            QVERIFY(display->ok());
            vorpix.env = display->environment(vorpix.env);
            vorpix.process.setProcessEnvironment(vorpix.env);
        }
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=none\nscope=screen\nfps=10\nopenTrim=true\nafterAction=folder\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        const QStringList hotkey{QStringLiteral("key"), QStringLiteral("ctrl+alt+r")};
        QVERIFY(display ? display->xdotool(hotkey) : test::xdotool(hotkey));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QTest::qWait(3000); // the length of the recording itself

        if (road == QLatin1String("tray")) {
            QVERIFY(test::openTrayMenu(vorpix.process.processId()));
            QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Up"), QStringLiteral("Return")}));
        } else if (road == QLatin1String("--quit")) {
            QCOMPARE(vorpix.run({QStringLiteral("--quit")}), 0);
        } else if (road == QLatin1String("SIGTERM")) {
            QVERIFY(::kill(pid_t(vorpix.process.processId()), SIGTERM) == 0);
        } else {
            display->end();
        }
        QVERIFY2(vorpix.process.waitForFinished(test::scaledMs(60000)), vorpix.out.right(3000).constData());
        vorpix.out += vorpix.process.readAll();

        // Under its own name, whole: nothing left in a working file, every frame taken
        // in the file.
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        QCOMPARE(QDir(folder).entryList({QStringLiteral(".Vorpix_*")}, QDir::Files | QDir::Hidden), QStringList());
        const QStringList files = recordings(vorpix, QStringLiteral("Vorpix_*.mp4"));
        QCOMPARE(files.size(), 1);
        QVERIFY2(vorpix.out.contains("Recording · the program ends · the recording is finished now"),
                 vorpix.out.right(3000).constData());
        const QRegularExpressionMatch held =
            QRegularExpression(QStringLiteral("awaiting trim\\(mp4\\) · frames = (\\d+)")).match(QString::fromUtf8(vorpix.out));
        // What the program said of the recording, for a failure.
        const auto recordingLines = [&vorpix] {
            QStringList lines = QString::fromUtf8(vorpix.out).split(u'\n');
            lines.removeIf([](const QString &l) { return !l.contains(QLatin1String("Recording")) && !l.contains(QLatin1String("frame")); });
            return lines.join(u'\n').right(900).toUtf8();
        };
        QVERIFY2(held.hasMatch(), recordingLines().constData());
        // More than its first frame (how many a loaded machine takes in 3 s varies).
        const int taken = held.captured(1).toInt();
        QVERIFY2(taken >= 2, recordingLines().constData());
        const QJsonObject probed = test::ffprobe(files.first());
        QCOMPARE(test::probedFrames(test::probedStream(probed, QStringLiteral("video"))), taken);
        QString row;
        QVERIFY(test::readHistory(vorpix.dataDir() + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT path, format FROM shots"), [&](const QSqlQuery &q) {
                                      row += q.value(0).toString() + u' ' + q.value(1).toString();
                                  }));
        QCOMPARE(row, files.first() + QStringLiteral(" mp4"));

        // The next start finds nothing cut short.
        vorpix.env = ownEnv;
        vorpix.process.setProcessEnvironment(vorpix.env);
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QCOMPARE(test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")), 1);
        QVERIFY2(!vorpix.out.contains("a recording cut short"), vorpix.out.constData());
        QCOMPARE(recordings(vorpix, QStringLiteral("Vorpix_*.mp4")), files);
    }

    // A start removes no file it cannot prove its own: a recording with a visible name
    // that no player reads and the history does not know, an empty one, and hidden
    // names like the program's working files that no run of this data folder marked
    // (another instance's, writing to the same folders), all long untouched, stay.
    void aStartRemovesNoFileItCannotProveItsOwn()
    {
        test::Program vorpix;
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        const QString exports = vorpix.home.filePath(QStringLiteral("Videos"));
        QVERIFY(QDir().mkpath(folder) && QDir().mkpath(exports));
        const QList<std::pair<QString, QByteArray>> files{
            {folder + QStringLiteral("/Vorpix_20260101_101014.mp4"), "no moov atom"},
            {folder + QStringLiteral("/Vorpix_20260101_101010.gif"), ""},
            {folder + QStringLiteral("/.Vorpix_20260101_101011.gif"), ""},
            {folder + QStringLiteral("/.Vorpix_20260101_101012_trimmed.mp4"), "half written"},
            {exports + QStringLiteral("/.Vorpix_20260101_101013.mp4.tmp-Ab12Cd"), "half written"},
        };
        QStringList paths;
        for (const auto &[path, content] : files) {
            QVERIFY(test::writeFile(path, content));
            paths << path;
        }
        QProcess touch; // files a run left a while ago
        touch.start(QStringLiteral("touch"), QStringList{QStringLiteral("-d"), QStringLiteral("2 hours ago")} + paths);
        QVERIFY(touch.waitForFinished(test::scaledMs(30000)) && touch.exitCode() == 0);

        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · removed what ended runs left", test::scaledMs(30000)), vorpix.out.constData());
        for (const auto &[path, content] : files)
            QVERIFY2(QFileInfo::exists(path) && test::readFile(path) == content, qPrintable(path));
    }

    // A GIF recording killed with many frames takes the next start a while to make into
    // its GIF. An MP4 recording the user starts meanwhile is new work of this run: the
    // recovery does not touch it; it records to its end, shows under its name, plays as
    // long as it was recorded, and its history row names that file with its size.
    void aRecordingStartedDuringTheRecoveryIsLeftAlone()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        const QString tmp = vorpix.home.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(tmp));
        startGifWithFramesIn(vorpix, tmp);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!frameFolderWith(tmp, 60, test::scaledMs(60000)).isEmpty());
        vorpix.process.kill();
        QVERIFY(vorpix.process.waitForFinished(test::scaledMs(10000)));

        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=none\nscope=screen\nfps=10\nopenTrim=false\nafterAction=none\n"));
        vorpix.out.clear();
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("Start · removed what ended runs left", test::scaledMs(180000)), vorpix.out.constData());
        // The recovery ended while the new recording ran.
        QVERIFY2(!vorpix.out.contains("Recording stopping"), vorpix.out.right(3000).constData());
        QVERIFY2(loggedAt(vorpix.out, "Recording started") <= loggedAt(vorpix.out, "Start · removed what ended runs left"),
                 vorpix.out.right(3000).constData());
        QTRY_VERIFY_WITH_TIMEOUT(!test::findColour(QColor(0xB7, 0x1C, 0x1C), 200).isNull(), test::scaledMs(10000));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording stopping", test::scaledMs(10000)), vorpix.out.constData());
        const QTime started = loggedAt(vorpix.out, "Recording started");
        const QTime stopping = loggedAt(vorpix.out, "Recording stopping");
        QVERIFY(started.isValid() && stopping.isValid());
        const double recorded = started.msecsTo(stopping) / 1000.0;

        const QString db = vorpix.dataDir() + QStringLiteral("/history.db");
        QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == 2; }, test::scaledMs(30000)),
                 vorpix.out.right(3000).constData());
        QString path;
        qint64 bytes = -1;
        QVERIFY(test::readHistory(db, QStringLiteral("SELECT path, size_bytes FROM shots WHERE format = 'mp4'"),
                                  [&](const QSqlQuery &q) {
                                      path = q.value(0).toString();
                                      bytes = q.value(1).toLongLong();
                                  }));
        const QString folder = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        QCOMPARE(recordings(vorpix, QStringLiteral("Vorpix_*.mp4")), QStringList{path});
        QVERIFY(bytes > 0);
        QCOMPARE(QFileInfo(path).size(), bytes);
        const double seconds = test::probedDuration(test::ffprobe(path));
        // All of it but what a machine busy with the recovery drops of the whole screen.
        QVERIFY2(seconds >= recorded * 0.9, qPrintable(QStringLiteral("%1 s play of %2 s recorded").arg(seconds).arg(recorded)));
        QCOMPARE(QDir(folder).entryList({QStringLiteral(".Vorpix_*")}, QDir::Files | QDir::Hidden), QStringList());
        QVERIFY2(!vorpix.out.contains("Toast · Vorpix · 录屏失败"), vorpix.out.right(3000).constData());
        // And the killed recording is its GIF.
        QCOMPARE(recordings(vorpix, QStringLiteral("Vorpix_*.gif")).size(), 1);
    }

    // The recording hotkey stops the recording it started, as the hub and the record
    // page promise ("录制中按同一组键停止"): no refusal toast, the file is stored.
    void hotkeyStopsTheRecording()
    {
        test::Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=gif\nscope=screen\nopenTrim=false\nafterAction=none\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording started", test::scaledMs(10000)), vorpix.out.constData());
        // The bar is up before the second press: its stop button is on the screen.
        QTRY_VERIFY_WITH_TIMEOUT(!test::findColour(QColor(0xB7, 0x1C, 0x1C), 200).isNull(), test::scaledMs(10000));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitFor("Recording stopping", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY2(vorpix.waitFor("GIF done", test::scaledMs(60000)), vorpix.out.constData());
        // The refusal's toast is titled "Vorpix" alone.
        QVERIFY2(!vorpix.out.contains("Toast · Vorpix\n"), vorpix.out.constData());
        QVERIFY(QTest::qWaitFor([&] { return recordings(vorpix, QStringLiteral("Vorpix_*.gif")).size() == 1; }, test::scaledMs(10000)));
    }

    void mp4FromTheHotkeyToThePlayer()
    {
        VORPIX_REQUIRE_FFPROBE();
        auto probe = std::make_unique<test::ProbeProcess>(
            QStringList{QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                        QStringLiteral("--colour"), QStringLiteral("#30a050")});
        QVERIFY(probe->waitReady());
        test::Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=mp4\naudio=both\nopenTrim=true\nafterAction=none\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        double recorded = 0;
        recordThroughTheUi(vorpix, 3, "Recording finished", &recorded);
        if (QTest::currentTestFailed())
            return;

        const QString file = theRecording(vorpix, QStringLiteral("Vorpix_*.mp4"));
        QVERIFY(!file.isEmpty());
        const QJsonObject probed = test::ffprobe(file);
        const QJsonObject video = test::probedStream(probed, QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("h264"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
        const double seconds = test::probedDuration(probed);
        // The file is as long as the recording ran: at least the 3 s asked for, at most
        // what passed between the start and stop lines, with a frame's slack either way.
        qInfo("%.2f s in the file, %.2f s recorded", seconds, recorded);
        QVERIFY2(seconds > 2.4 && seconds < recorded + 1.0,
                 qPrintable(QStringLiteral("%1 s in the file, %2 s recorded").arg(seconds).arg(recorded)));
        QCOMPARE(test::probedStream(probed, QStringLiteral("audio")).value(QStringLiteral("codec_name")).toString(),
                 QStringLiteral("aac"));
        // What was recorded: the probe's green in the middle of the clip.
        const QImage middle = test::frameAt(file, 1.5);
        QCOMPARE(middle.size(), QSize(640, 360));
        QVERIFY2(test::nearColour(middle.pixelColor(320, 180), QColor(0x30, 0xa0, 0x50)), qPrintable(middle.pixelColor(320, 180).name()));
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
        // The row tells the recording's own size, bytes and format.
        QString row;
        QVERIFY(test::readHistory(vorpix.dataDir() + QStringLiteral("/history.db"),
                                  QStringLiteral("SELECT width, height, format, size_bytes, path FROM shots"),
                                  [&](const QSqlQuery &q) {
                                      row = QStringLiteral("%1x%2 %3 %4 %5")
                                                .arg(q.value(0).toInt())
                                                .arg(q.value(1).toInt())
                                                .arg(q.value(2).toString())
                                                .arg(q.value(3).toLongLong())
                                                .arg(q.value(4).toString());
                                  }));
        QCOMPARE(row, QStringLiteral("640x360 mp4 %1 %2").arg(QFileInfo(file).size()).arg(file));

        // The record page lists it: its thumbnail (the probe's green, the probe gone
        // meanwhile) is in the hub; the play button sits under it.
        probe.reset();
        QCOMPARE(vorpix.run({QStringLiteral("--hub"), QStringLiteral("record")}), 0);
        const QString hub = onlyVisibleWindow(QStringLiteral("^控制中心$"));
        QVERIFY(!hub.isEmpty());
        QVERIFY2(vorpix.waitFor("Control center · page record", test::kHubOpenMs), vorpix.out.constData());
        QRect thumb;
        QVERIFY(QTest::qWaitFor(
            [&] {
                thumb = boxOfColour(test::screenImage(), QColor(0x30, 0xa0, 0x50), test::windowGeometry(hub));
                return thumb.width() >= 40 && thumb.width() <= 80 && thumb.height() >= 20 && thumb.height() <= 44;
            },
            test::scaledMs(10000)));
        QVERIFY(test::clickAt(QPoint(thumb.left() + 20, thumb.top() + 40 + 8 + 13)));
        QVERIFY2(vorpix.waitFor("VideoPlayer opened", test::scaledMs(10000)), vorpix.out.constData());
        QVERIFY(vorpix.out.contains(file.toUtf8()));
        QVERIFY(!onlyVisibleWindow(QStringLiteral("^") + QFileInfo(file).fileName() + QStringLiteral("$")).isEmpty());
    }

    void gifThroughGifski()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), QStringLiteral("#2060c0")});
        QVERIFY(probe.waitReady());
        test::Program vorpix;
        QVERIFY(test::writeFile(vorpix.dataDir() + QStringLiteral("/config.ini"),
                                "[recording]\nformat=gif\nopenTrim=true\nafterAction=none\nshowCursor=false\n"));
        QVERIFY2(vorpix.start(), vorpix.out.constData());
        double recorded = 0;
        recordThroughTheUi(vorpix, 2, "GIF done", &recorded);
        if (QTest::currentTestFailed())
            return;
        const QString file = theRecording(vorpix, QStringLiteral("Vorpix_*.gif"));
        QVERIFY(!file.isEmpty());
        const QJsonObject probed = test::ffprobe(file);
        const QJsonObject video = test::probedStream(probed, QStringLiteral("video"));
        QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), QStringLiteral("gif"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
        // gifski joins identical frames; the time they last is what was recorded.
        const double seconds = test::probedDuration(probed);
        QVERIFY2(seconds > 1.4 && seconds < recorded + 1.0,
                 qPrintable(QStringLiteral("%1 s in the file, %2 s recorded").arg(seconds).arg(recorded)));
        // What was recorded: the probe's blue, from the first frame on; nothing of the
        // region overlay (its handles, its frame) is left in it.
        const QImage first(file);
        int foreign = 0;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                foreign += test::nearColour(first.pixelColor(x, y), QColor(0x20, 0x60, 0xc0)) ? 0 : 1;
        QVERIFY2(foreign == 0, qPrintable(QStringLiteral("%1 pixels of the first frame are not the probe's").arg(foreign)));
        QVERIFY(QTest::qWaitFor(
            [&] { return test::historyRows(vorpix.dataDir() + QStringLiteral("/history.db")) == 1; }, test::scaledMs(10000)));
    }
};

QTEST_GUILESS_MAIN(TestRecordingE2E)
#include "tst_recording_e2e.moc"

// Screen recording by an AI client, end to end: the official SDK client starts the
// sidecar vorpix-mcp, which forwards to the running program on the private display.
// The recordings it makes are read back with ffprobe and ffmpeg and found through the
// recording history tools; a recording the user started from the program stays theirs,
// and the AI client's recordings never push the user's captures out of the history.
#include "mcpe2e.h"
#include "mediatesting.h"

#include <QRegularExpression>

using namespace vorpix;
using test::textOf;

namespace {

const QColor kGreen(0x30, 0xa0, 0x50);

bool isError(const QJsonObject &result)
{
    return result.value(QStringLiteral("isError")).toBool();
}

// The JSON object in get_recording's reply.
QJsonObject metadataOf(const QString &reply)
{
    const qsizetype from = reply.indexOf(u'{');
    const qsizetype to = reply.lastIndexOf(u'}');
    return from < 0 || to < from ? QJsonObject() : QJsonDocument::fromJson(reply.mid(from, to - from + 1).toUtf8()).object();
}

// The program's lines about recording so far (the bridge's own lines left out), for a
// failure message.
QByteArray recordingLog(test::Program &vorpix)
{
    vorpix.waitFor(QByteArrayLiteral("\x01"), 0);
    QByteArray lines;
    for (const QByteArray &line : vorpix.out.split('\n'))
        if (!line.contains("McpBridge")
            && (line.contains("Recording") || line.contains("录屏") || line.contains("] W [") || line.contains("] E [")))
            lines += line + '\n';
    return lines.right(6000);
}

// Waits until the running recording has at least `frames` frames, as recording_status
// tells the client.
bool recordsFrames(test::McpDriver &mcp, int frames)
{
    return QTest::qWaitFor(
        [&] {
            const QRegularExpressionMatch running =
                QRegularExpression(QStringLiteral("^Yes — recording is RUNNING: \\S+ elapsed, (\\d+) frame\\(s\\)"))
                    .match(textOf(mcp.call(QStringLiteral("recording_status"))));
            return running.hasMatch() && running.captured(1).toInt() >= frames;
        },
        test::scaledMs(10000));
}

// recording_stop's reply: the file (1) and the history id (2).
QRegularExpressionMatch savedRecording(const QString &reply)
{
    return QRegularExpression(QStringLiteral("^Recording saved: ([^\\n]+)\\n.*history id=(\\d+)"),
                              QRegularExpression::DotMatchesEverythingOption)
        .match(reply);
}

} // namespace

class TestMcpRecordingE2E : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recordingsThroughTheSidecar()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::ProbeProcess probe({QStringLiteral("--rect"), QStringLiteral("200,150,800,500"), QStringLiteral("--solid"),
                                  QStringLiteral("--colour"), kGreen.name()});
        QVERIFY(probe.waitReady());
        // The user allows AI recordings; their own format is GIF, without sound, no trim step.
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAllowRecording=true\n"
                                           "[recording]\nformat=gif\naudio=none\nopenTrim=false\nafterAction=none\n"),
                 vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        const QStringList tools = mcp.tools();
        for (const char *name : {"recording_start", "recording_stop", "recording_status", "list_recordings", "get_recording"})
            QVERIFY2(tools.contains(QLatin1String(name)), qPrintable(tools.join(u' ')));
        QVERIFY(textOf(mcp.call(QStringLiteral("recording_status"))).startsWith(QStringLiteral("Not recording right now.")));

        // MP4 when asked for, else the user's own format; the reply names what the file is.
        struct Round {
            QString format; // asked for; empty: not given
            QString named;
            QString codec;
            int minFrames; // gifski joins identical frames: a still region is one long frame
        };
        const QList<Round> rounds{{QStringLiteral("mp4"), QStringLiteral("mp4"), QStringLiteral("h264"), 10},
                                  {QString(), QStringLiteral("gif"), QStringLiteral("gif"), 1}};
        for (const Round &round : rounds) {
            QJsonObject args{{"x", 300}, {"y", 200}, {"w", 640}, {"h", 360}, {"max_seconds", 60}};
            if (!round.format.isEmpty())
                args.insert(QStringLiteral("format"), round.format);
            const QString started = textOf(mcp.call(QStringLiteral("recording_start"), args));
            QVERIFY2(started.startsWith(QStringLiteral("Recording started — region 300,200 640x360 (logical px), format %1, "
                                                       "NO AUDIO")
                                            .arg(round.named)),
                     qPrintable(started));
            QVERIFY(textOf(mcp.call(QStringLiteral("recording_status")))
                        .contains(QStringLiteral("started by you (this MCP session)")));
            const QJsonObject again = mcp.call(QStringLiteral("recording_start"), args);
            QVERIFY(isError(again));
            QVERIFY2(textOf(again).startsWith(QStringLiteral("Cannot start: a recording is RUNNING")), qPrintable(textOf(again)));
            QTest::qWait(2000); // the length of the recording itself

            const QString saved = textOf(mcp.call(QStringLiteral("recording_stop")));
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^Recording saved: (.+)\\n  duration ([0-9.]+)s · (\\d+) bytes\\n"
                                                  "  history id=(\\d+) — use get_recording\\{id:\\4\\} for its metadata$"))
                    .match(saved);
            QVERIFY2(m.hasMatch(), qPrintable(saved));
            const QString path = m.captured(1);
            const qint64 bytes = m.captured(3).toLongLong();
            const qint64 id = m.captured(4).toLongLong();
            QVERIFY2(path.endsWith(u'.' + round.named), qPrintable(path));
            QCOMPARE(QFileInfo(path).size(), bytes);

            // The file as ffprobe and ffmpeg read it: the region, about two seconds of it,
            // the probe's green; an AI client's recording has no sound.
            const QJsonObject probed = test::ffprobe(path);
            const QJsonObject video = test::probedStream(probed, QStringLiteral("video"));
            QCOMPARE(video.value(QStringLiteral("codec_name")).toString(), round.codec);
            QCOMPARE(video.value(QStringLiteral("width")).toInt(), 640);
            QCOMPARE(video.value(QStringLiteral("height")).toInt(), 360);
            QVERIFY2(test::probedFrames(video) >= round.minFrames, qPrintable(QJsonDocument(video).toJson()));
            const double seconds = test::probedDuration(probed);
            QVERIFY2(seconds > 1.4 && seconds < 4.5, qPrintable(QString::number(seconds)));
            QVERIFY(test::probedStream(probed, QStringLiteral("audio")).isEmpty());
            // The middle frame, or the only one.
            const QImage middle = test::frameAt(path, test::probedFrames(video) > 1 ? seconds / 2 : 0);
            QCOMPARE(middle.size(), QSize(640, 360));
            QVERIFY2(test::nearColour(middle.pixelColor(320, 180), kGreen), qPrintable(middle.pixelColor(320, 180).name()));

            // The history tools find it.
            const QString got = textOf(mcp.call(QStringLiteral("get_recording"), {{"id", id}}));
            QVERIFY2(got.startsWith(QStringLiteral("Recording id=%1 · %2 · ").arg(id).arg(QFileInfo(path).fileName())),
                     qPrintable(got));
            const QJsonObject meta = metadataOf(got);
            QCOMPARE(meta.value(QStringLiteral("path")).toString(), path);
            QCOMPARE(meta.value(QStringLiteral("fileExists")).toBool(), true);
            QCOMPARE(meta.value(QStringLiteral("sizeBytes")).toInteger(), bytes);
            QCOMPARE(meta.value(QStringLiteral("width")).toInt(), 640);
            QCOMPARE(meta.value(QStringLiteral("height")).toInt(), 360);
            QVERIFY(meta.value(QStringLiteral("durationMs")).toInt() > 1000);
            QVERIFY(meta.value(QStringLiteral("fps")).toInt() > 0);
            const QString listed = textOf(mcp.call(QStringLiteral("list_recordings")));
            QVERIFY2(listed.contains(QStringLiteral("  id=%1 · ").arg(id))
                         && listed.contains(QStringLiteral(" · %1 · 640×360 · %2 bytes · ")
                                                .arg(QFileInfo(path).fileName())
                                                .arg(bytes)),
                     qPrintable(listed));

            const QJsonObject idle = mcp.call(QStringLiteral("recording_stop"));
            QVERIFY(isError(idle));
            QVERIFY2(textOf(idle).startsWith(QStringLiteral("Not recording.")), qPrintable(textOf(idle)));
        }
        QVERIFY(textOf(mcp.call(QStringLiteral("list_recordings")))
                    .startsWith(QStringLiteral("2 recording(s), newest first:\n  id=")));

        // The user records from the program (the hotkey, a region, Return): the AI client
        // cannot start over it, and can stop it.
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+r")}));
        QVERIFY2(vorpix.waitForOverlays(1, QSize(1920, 1080)), vorpix.out.constData());
        QVERIFY(test::dragWithXdotool(QPoint(300, 200), QPoint(940, 560)));
        QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("Return")}));
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return textOf(mcp.call(QStringLiteral("recording_status")))
                             .contains(QStringLiteral("started by the user (from the Vorpix UI / hotkey)"));
                     },
                     test::scaledMs(10000)),
                 recordingLog(vorpix).constData());
        const QJsonObject over = mcp.call(QStringLiteral("recording_start"), {{"format", "mp4"}});
        QVERIFY(isError(over));
        QVERIFY2(textOf(over).startsWith(QStringLiteral("Cannot start: a recording is RUNNING")), qPrintable(textOf(over)));
        // It goes on: a few frames are recorded before the client stops it, which it may:
        // recording_stop ends any running recording.
        QVERIFY(recordsFrames(mcp, 5));
        const QString stopped = textOf(mcp.call(QStringLiteral("recording_stop")));
        QVERIFY2(stopped.startsWith(QStringLiteral("Recording saved: ")), qPrintable(stopped + recordingLog(vorpix)));
        QVERIFY(textOf(mcp.call(QStringLiteral("list_recordings"))).startsWith(QStringLiteral("3 recording(s), newest first:")));
        QVERIFY(textOf(mcp.call(QStringLiteral("recording_status"))).startsWith(QStringLiteral("Not recording right now.")));

        // Exactly one audit row for every call, of the tool called.
        const QHash<QString, int> rows = test::auditCountsOnce(db, mcp.calls);
        QCOMPARE(rows, mcp.callsOf);
    }

    // The history's capacity counts the AI's entries apart from the user's: with room
    // for twenty, twenty captures of the user's own (the full-screen hotkey) and then
    // two MP4 recordings through the SDK client leave all twenty captures in the
    // history, and the two recordings are marked as the AI client's, as sqlite3 reads
    // the database.
    void aiRecordingsLeaveTheUsersCapturesAlone()
    {
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAllowRecording=true\n[history]\ncapacity=20\n"
                                           "[recording]\nformat=gif\naudio=none\nopenTrim=false\nafterAction=none\n"),
                 vorpix.out.constData());
        const QString db = test::mcpDataDir(vorpix) + QStringLiteral("/history.db");
        for (int i = 1; i <= 20; ++i) {
            QVERIFY(test::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+F6")}));
            QVERIFY2(QTest::qWaitFor([&] { return test::historyRows(db) == i; }, test::scaledMs(20000)),
                     qPrintable(QStringLiteral("%1 rows after capture %2").arg(test::historyRows(db)).arg(i)));
        }
        const auto sqlite = [&db](const QString &sql) {
            QProcess run;
            run.start(QStringLiteral("sqlite3"), {QStringLiteral("-readonly"), db, sql});
            return run.waitForFinished(test::scaledMs(30000)) && run.exitCode() == 0 ? QString::fromUtf8(run.readAllStandardOutput()).trimmed()
                                                                     : QStringLiteral("(sqlite3 failed)");
        };
        const QString captures = sqlite(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM shots ORDER BY id)"));
        QCOMPARE(captures.split(u',').size(), 20);

        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("recording_start")));
        QStringList recorded;
        for (int round = 0; round < 2; ++round) {
            const QString started = textOf(mcp.call(QStringLiteral("recording_start"),
                                                    {{"format", "mp4"}, {"x", 0}, {"y", 0}, {"w", 200}, {"h", 200}}));
            QVERIFY2(started.startsWith(QStringLiteral("Recording started")), qPrintable(started));
            QVERIFY(recordsFrames(mcp, 3));
            const QString saved = textOf(mcp.call(QStringLiteral("recording_stop")));
            const QRegularExpressionMatch m = savedRecording(saved);
            QVERIFY2(m.hasMatch(), qPrintable(saved + QString::fromUtf8(recordingLog(vorpix))));
            QVERIFY(QFileInfo(m.captured(1)).size() > 0);
            recorded << m.captured(2);
        }
        // The user's twenty are all there, as they were; the two recordings are the AI's.
        QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM shots WHERE by_ai = 0 ORDER BY id)")),
                 captures);
        QCOMPARE(sqlite(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM shots WHERE by_ai = 1 AND "
                                       "category = 'recording' ORDER BY id)")),
                 recorded.join(u','));
    }

    // recording_start that cannot record says why, each reason its own and none of the
    // others': the recordings' folder cannot be made, or nothing can be written in it,
    // or its disk is full, or the area is too narrow for MP4. Nothing records then, and
    // the next start with room to record does.
    void startThatCannotRecordSaysWhy_data()
    {
        QTest::addColumn<QString>("folder"); // what stands where the recordings' folder goes
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder cannot be made") << "a file" << 640 << "The recordings folder \"%1\" cannot be created";
        QTest::newRow("folder is read-only") << "a read-only disk" << 640
                                             << "The recording file could not be created: The disk holding \"~/Pictures/Vorpix/Recordings\" is read-only";
        QTest::newRow("disk is full") << "a full disk" << 640 << "The disk of \"%1\" is full; the recording could not start";
        QTest::newRow("area too narrow") << "a folder" << 100 << "The selected area is too small (100×100)";
    }
    void startThatCannotRecordSaysWhy()
    {
        QFETCH(QString, folder);
        QFETCH(int, width);
        QFETCH(QString, reason);
        test::Program vorpix;
        const QString recordings = vorpix.home.filePath(QStringLiteral("Pictures/Vorpix/Recordings"));
        std::unique_ptr<test::SmallTmpfs> disk;
        if (folder == QLatin1String("a file")) {
            QVERIFY(QDir().mkpath(QFileInfo(recordings).absolutePath()));
            QVERIFY(test::writeFile(recordings, "not a folder"));
        } else if (folder != QLatin1String("a folder")) {
            disk = std::make_unique<test::SmallTmpfs>(recordings, 64, folder == QLatin1String("a read-only disk"));
            if (!disk->isMounted())
                QSKIP("cannot mount a small tmpfs: that needs root with the right to mount (CI runs as root)");
            if (folder == QLatin1String("a full disk"))
                QVERIFY(disk->fill());
        }
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAllowRecording=true\n"
                                           "[recording]\nformat=mp4\naudio=none\nopenTrim=false\nafterAction=none\n"),
                 vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("recording_start")));

        const QJsonObject refused = mcp.call(QStringLiteral("recording_start"),
                                             {{"x", 300}, {"y", 200}, {"w", width}, {"h", 100}, {"format", "mp4"}});
        const QString said = textOf(refused);
        QVERIFY2(isError(refused), qPrintable(said));
        QVERIFY2(said.startsWith(QStringLiteral("Recording did not start: ") + reason.arg(recordings)),
                 qPrintable(said + u'\n' + QString::fromUtf8(recordingLog(vorpix))));
        QVERIFY2(!said.contains(QStringLiteral("Most likely")), qPrintable(said));
        QVERIFY(textOf(mcp.call(QStringLiteral("recording_status"))).startsWith(QStringLiteral("Not recording right now.")));
    }

    // Regions past the screens: one far too large records what the screen shows (the
    // 1920 × 1080 desktop here), one that covers no screen, or whose corner lies past
    // the range of a number, is refused at the start with a reason; the program keeps
    // answering all along.
    void regionsPastTheScreens()
    {
        VORPIX_REQUIRE_FFPROBE();
        test::Program vorpix;
        QVERIFY2(test::startForMcp(vorpix, "[ai]\nmcpAllowRecording=true\n"
                                           "[recording]\nformat=gif\naudio=none\nopenTrim=false\nafterAction=none\n"),
                 vorpix.out.constData());
        test::McpDriver mcp(vorpix.home.path(), vorpix.env);
        QVERIFY(mcp.tools().contains(QStringLiteral("recording_start")));

        for (const QJsonObject &args : {QJsonObject{{"x", 5000}, {"y", 5000}, {"w", 100}, {"h", 100}},
                                        QJsonObject{{"x", -3000}, {"y", 0}, {"w", 2000}, {"h", 500}},
                                        QJsonObject{{"x", 2147483000}, {"y", 0}, {"w", 30000}, {"h", 30000}}}) {
            const QJsonObject refused = mcp.call(QStringLiteral("recording_start"), args);
            QVERIFY2(isError(refused) && textOf(refused).contains(QStringLiteral("covers no screen")),
                     qPrintable(textOf(refused)));
        }
        QVERIFY(textOf(mcp.call(QStringLiteral("recording_status"))).startsWith(QStringLiteral("Not recording right now.")));

        const QString started = textOf(mcp.call(QStringLiteral("recording_start"),
                                                {{"x", 0}, {"y", 0}, {"w", 30000}, {"h", 30000}, {"format", "gif"}}));
        QVERIFY2(started.startsWith(QStringLiteral("Recording started — region 0,0 1920x1080 (logical px), the part of the "
                                                   "asked 0,0 30000x30000 that is on the screens, format gif")),
                 qPrintable(started));
        QVERIFY(recordsFrames(mcp, 5));
        const QString saved = textOf(mcp.call(QStringLiteral("recording_stop")));
        const QRegularExpressionMatch m = savedRecording(saved);
        QVERIFY2(m.hasMatch(), qPrintable(saved + QString::fromUtf8(recordingLog(vorpix))));
        // The screen's picture at the screen's size (the GIF encoder left to itself would
        // shrink it to a fifth), and the history says what the file holds.
        const QJsonObject video = test::probedStream(test::ffprobe(m.captured(1)), QStringLiteral("video"));
        const QSize size(video.value(QStringLiteral("width")).toInt(), video.value(QStringLiteral("height")).toInt());
        QCOMPARE(size, QSize(1920, 1080));
        const QJsonObject meta = metadataOf(textOf(mcp.call(QStringLiteral("get_recording"), {{"id", m.captured(2).toLongLong()}})));
        QCOMPARE(QSize(meta.value(QStringLiteral("width")).toInt(), meta.value(QStringLiteral("height")).toInt()), size);
    }
};

QTEST_GUILESS_MAIN(TestMcpRecordingE2E)
#include "tst_mcprecording_e2e.moc"

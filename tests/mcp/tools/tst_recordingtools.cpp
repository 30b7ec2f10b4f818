// The recording tools over a stand-in recorder lent through the dispatcher's hooks:
// what they pass to it, what they answer, who may stop a recording, and the
// recordings of the history with their files as they are on disk.

#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/callbounds.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "mcp/tools/toolfamilies.h"
#include "recording/recordingsupport.h"
#include "testsupport.h"
#include "toolresults.h"

#include <QCursor>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace vorpix;
using test::imageOf;
using test::textOf;

namespace {

// The recorder as the tools see it.
struct StandIn {
    // The first five fields are what the status hook reports, the started fields and stopTimeout
    // keep what the tools passed in, and the rest script how stop answers or count the calls.
    bool running = false;
    bool byAi = false;
    bool paused = false;
    int elapsedMs = 0;
    int frames = 0;
    QRect startedRect;
    bool startedMp4 = false;
    int startedSeconds = 0;
    int stopTimeout = 0;
    // When false, with stopError empty, the stop hook returns failure without a message, which
    // recording_stop answers as a file still being encoded.
    bool stopFinishes = true;
    QString stopError;
    // 0 stands for a recording without a history entry; the answer then leaves out its "history
    // id" line.
    qint64 historyId = 0;
    int starts = 0;
    int stops = 0;
};

} // namespace

// Drives the recording tools through the real dispatcher, with m_rec in place of the recorder. The
// hooks, the config and the history outlive a single case: init() resets m_rec and the switch but
// not the hooks, so a case that depends on them sets or clears them itself. History rows are not
// cleared either, and recordingsOfTheHistory() counts on finding none when it starts.
class TestRecordingTools : public QObject {
    Q_OBJECT

    test::ScopedDataHome m_home;
    QTemporaryDir m_files;
    StandIn m_rec;

    // Goes through dispatch() rather than to the tool's own function, so refusals for bad
    // arguments or a closed switch come back the same way as a tool's answer.
    QJsonObject call(const QString &tool, const QJsonObject &args = {})
    {
        return McpToolDispatcher::instance().dispatch(QStringLiteral("external_mcp"), tool, args);
    }

    void installHooks()
    {
        // The lambdas capture this and read m_rec at the time of the call, so a case can change
        // the recorder's state after installing them.
        McpToolDispatcher::RecordingHooks h;
        // Idle reports zeros and false whatever the fields hold, so a case has to set running
        // before its elapsed time, frames or flags show.
        h.status = [this](int *elapsed, int *frames, bool *paused, bool *byAi) {
            *elapsed = m_rec.running ? m_rec.elapsedMs : 0;
            *frames = m_rec.running ? m_rec.frames : 0;
            *paused = m_rec.running && m_rec.paused;
            *byAi = m_rec.running && m_rec.byAi;
            return m_rec.running;
        };
        // Starting succeeds every time and marks the recording as the AI's. The counter lets a
        // case prove that a refused call never got this far.
        h.start = [this](const QRect &rect, bool mp4, int seconds, QString *) {
            ++m_rec.starts;
            m_rec.startedRect = rect;
            m_rec.startedMp4 = mp4;
            m_rec.startedSeconds = seconds;
            m_rec.running = true;
            m_rec.byAi = true;
            return true;
        };
        // Both failing paths leave running set, as the recording has not ended for the caller;
        // just the finished path clears it and fills in the results.
        h.stop = [this](int timeout, QString *path, qint64 *bytes, int *durationMs, qint64 *historyId, QString *error) {
            ++m_rec.stops;
            m_rec.stopTimeout = timeout;
            if (!m_rec.stopError.isEmpty()) {
                *error = m_rec.stopError;
                return false;
            }
            // False with an empty error is the signal for "not finished in time", as opposed to
            // false with a message.
            if (!m_rec.stopFinishes) {
                *error = QString();
                return false;
            }
            // The fixed path, size and duration reappear in the texts of stopping_data(): 61500 ms
            // is printed there as "1m 1.5s".
            m_rec.running = false;
            *path = QStringLiteral("/videos/Vorpix_20260301_090000.mp4");
            *bytes = 123456;
            *durationMs = 61500;
            *historyId = m_rec.historyId;
            return true;
        };
        McpToolDispatcher::setRecordingHooks(h);
    }

    // Takes the same way as a real settings change: the value is written to config.ini in the
    // test's data folder, sync() puts it on disk, and the dispatcher is then told to read its
    // config again.
    void allowRecording(bool on)
    {
        QSettings s(m_home.dataDir() + QStringLiteral("/config.ini"), QSettings::IniFormat);
        s.setValue(QStringLiteral("ai/mcpAllowRecording"), on);
        s.sync();
        McpToolDispatcher::resyncConfigForTesting();
    }

    // Adds a history row of type "recording" and returns its id, or -1 if the file cannot be
    // written. Without withFile the row points to a path where nothing exists, which is how a
    // deleted recording looks.
    qint64 addRecording(const QString &name, int durationMs, int fps, bool withFile)
    {
        const QString path = m_files.filePath(name);
        // The file holds filler, not video; its 777 bytes are what the list and the metadata must
        // report. QFile closes at the end of this block, so they are on disk before the row is
        // added.
        if (withFile) {
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(QByteArray(777, 'x')) != 777)
                return -1;
        }
        // The thumbnail's size is the 64×36 that the list shows for the recording.
        QPixmap thumb(64, 36);
        thumb.fill(Qt::darkBlue);
        const qint64 id = StorageService::instance().insertShot(thumb, path, QStringLiteral("rec"), QStringLiteral("recording"));
        // Duration and frame rate are stored separately from the row; 0 for both means they are
        // unknown.
        StorageService::instance().setMediaInfo(id, durationMs, fps);
        return id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(StorageService::instance().initialize());
        McpToolDispatcher::instance().registerBuiltinTools();
    }

    void init()
    {
        m_rec = StandIn();
        allowRecording(true);
        // Each case starts its recordings afresh, not past the bound on an AI's.
        callbounds::resetForTesting();
    }

    // Without the recorder (the headless server) each says so, naming itself.
    void withoutTheGui_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::newRow("start") << "recording_start";
        QTest::newRow("stop") << "recording_stop";
        QTest::newRow("status") << "recording_status";
    }
    void withoutTheGui()
    {
        QFETCH(QString, tool);
        // Hooks set by an earlier case would still be in place, so they are emptied here.
        McpToolDispatcher::setRecordingHooks({});
        const QJsonObject r = call(tool);
        QCOMPARE(r.value(QStringLiteral("isError")), QJsonValue(true));
        QVERIFY(textOf(r).startsWith(tool + QStringLiteral(" requires the Vorpix GUI to be running — ")));
    }

    void catalogue()
    {
        QStringList names;
        for (const QJsonValue &t : McpToolDispatcher::instance().toolsList())
            names << t.toObject().value(QStringLiteral("name")).toString();
        const qsizetype at = names.indexOf(QStringLiteral("recording_start"));
        // indexOf gives -1 for a missing name, and 0 would put the recording tools at the head of
        // the list; they have to come after others.
        QVERIFY(at > 0);
        // The five tools stand together in this order, and the next check makes them the end of
        // the whole catalogue.
        QCOMPARE(names.mid(at, 5), (QStringList{"recording_start", "recording_stop", "recording_status",
                                                "list_recordings", "get_recording"}));
        QCOMPARE(names.last(), QStringLiteral("get_recording"));
    }

    void scopeAndFormat_data()
    {
        // A row with an error text is checked for that text alone, so its remaining columns are
        // fillers. The mp4 column is the format asked for, which may differ from the one recorded.
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("mp4");
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("scope");
        // Expected sizes are taken from the actual screen, so the rows hold on whatever platform
        // plugin the test runs with.
        const QRect first = QGuiApplication::screens().first()->geometry();
        const QString size = QStringLiteral(" (%1x%2)").arg(first.width()).arg(first.height());
        // Left out, x and y count as 0, the format as GIF and the cap as 120 seconds.
        QTest::newRow("region at 0,0") << QJsonObject{{"w", 400}, {"h", 300}} << QString() << QRect(0, 0, 400, 300)
                                       << false << 120 << "region 0,0 400x300 (logical px)";
        QTest::newRow("w 0") << QJsonObject{{"w", 0}, {"h", 300}} << "Invalid region size (w/h must be > 0)." << QRect()
                             << false << 0 << QString();
        // Without w and h a position does not make a region: x and y are passed over and the whole
        // screen is recorded.
        QTest::newRow("x and y only: the cursor's screen")
            << QJsonObject{{"x", 10}, {"y", 10}} << QString() << first << false << 120
            << "the screen under the cursor" + size;
        // The format is trimmed and compared without regard to case, so " MP4 " passes where
        // "webm" is refused.
        QTest::newRow("screen 0, MP4 in capitals") << QJsonObject{{"screen", 0}, {"format", " MP4 "}} << QString()
                                                   << first << true << 120 << "screen 0" + size;
        // With one screen the sole valid index is 0, so 1 is the first one past the end.
        QTest::newRow("screen beyond") << QJsonObject{{"screen", 1}} << QString(
            "screen=1 is out of range — there is 1 screen(s) (0..0). Call get_screen_info to see them.")
                                       << QRect() << false << 0 << QString();
        QTest::newRow("screen -1") << QJsonObject{{"screen", -1}} << QString(
            "screen=-1 is out of range — there is 1 screen(s) (0..0). Call get_screen_info to see them.")
                                   << QRect() << false << 0 << QString();
        QTest::newRow("webm") << QJsonObject{{"format", "webm"}}
                              << "Refused: invalid arguments for recording_start — 'format' must be one of 'gif', 'mp4', "
                                 "not the string \"webm\". Nothing was done. recording_start takes: format (string), h "
                                 "(integer), max_seconds (integer), screen (integer), w (integer), x (integer), y "
                                 "(integer). Call it again with those names."
                              << QRect() << false << 0 << QString();
        QTest::newRow("format not a string")
            << QJsonObject{{"format", 4}, {"w", 10}, {"h", 10}}
            << "Refused: invalid arguments for recording_start — 'format' must be a string, not a number. Nothing was "
               "done. recording_start takes: format (string), h (integer), max_seconds (integer), screen (integer), "
               "w (integer), x (integer), y (integer). Call it again with those names."
            << QRect() << false << 0 << QString();
        // The cap is clamped to 5..600 instead of refused: 1 becomes 5, and in the next row 10000
        // becomes 600.
        QTest::newRow("cap at least 5") << QJsonObject{{"w", 10}, {"h", 10}, {"max_seconds", 1}} << QString()
                                        << QRect(0, 0, 10, 10) << false << 5 << "region 0,0 10x10 (logical px)";
        QTest::newRow("cap at most 600") << QJsonObject{{"w", 10}, {"h", 10}, {"max_seconds", 10000}} << QString()
                                         << QRect(0, 0, 10, 10) << false << 600 << "region 0,0 10x10 (logical px)";
    }
    void scopeAndFormat()
    {
        QFETCH(QJsonObject, args);
        QFETCH(QString, error);
        QFETCH(QRect, rect);
        QFETCH(bool, mp4);
        QFETCH(int, seconds);
        QFETCH(QString, scope);
        // The rows assume a single screen: the out-of-range texts say "1 screen(s) (0..0)", and
        // the screen under the cursor has to be the first one.
        QCOMPARE(QGuiApplication::screens().size(), 1);
        installHooks();
        const QJsonObject r = call(QStringLiteral("recording_start"), args);
        // A refusal must come before the recorder is touched, hence the check that nothing was
        // started.
        if (!error.isEmpty()) {
            QCOMPARE(textOf(r), error);
            QCOMPARE(m_rec.starts, 0);
            return;
        }
        QVERIFY2(!r.contains(QStringLiteral("isError")), qPrintable(textOf(r)));
        QCOMPARE(m_rec.startedRect, rect);
        QCOMPARE(m_rec.startedSeconds, seconds);
        // Where this machine cannot write MP4 the recorder is asked for the GIF it
        // would fall back to, and the answer says so.
        const bool mp4Here = mp4 && mp4RecordingSupported();
        QCOMPARE(m_rec.startedMp4, mp4Here);
        QVERIFY2(textOf(r).startsWith(QStringLiteral("Recording started — %1, format %2, NO AUDIO")
                                          .arg(scope, mp4Here ? QStringLiteral("mp4") : QStringLiteral("gif"))),
                 qPrintable(textOf(r)));
        QVERIFY(textOf(r).contains(QStringLiteral("after %1s if you don't call recording_stop").arg(seconds)));
        // The note appears exactly when MP4 was asked for and cannot be written, so a plain GIF
        // request must not carry it.
        QCOMPARE(textOf(r).contains(QStringLiteral("NOTE — MP4 recording is not available")), mp4 && !mp4Here);
    }

    // Where MP4 cannot be written the recorder is asked for a GIF, and the answer names
    // the format actually recorded.
    void mp4FallsBackToGifWhereItCannotBeWritten()
    {
        installHooks();
        setMp4RecordingSupportedForTesting(false);
        const QJsonObject r = call(QStringLiteral("recording_start"), QJsonObject{{"format", "mp4"}});
        // Cleared before the first check, because a failing QVERIFY or QCOMPARE returns from the
        // function at once and would leave the override on for later cases.
        setMp4RecordingSupportedForTesting(std::nullopt);
        QVERIFY2(!r.contains(QStringLiteral("isError")), qPrintable(textOf(r)));
        QCOMPARE(m_rec.starts, 1);
        QCOMPARE(m_rec.startedMp4, false);
        QVERIFY2(textOf(r).contains(QStringLiteral(", format gif, NO AUDIO")), qPrintable(textOf(r)));
        QVERIFY(textOf(r).endsWith(
            QStringLiteral("NOTE — MP4 recording is not available on this machine, so this records a GIF.")));
    }

    void gatedBySwitches()
    {
        // With the hooks in place a missing recorder cannot be the reason for the refusal; the
        // switch is. init() turns it on again for the next case.
        installHooks();
        allowRecording(false);
        QVERIFY(textOf(call(QStringLiteral("recording_start"))).startsWith(QStringLiteral("Screen RECORDING via AI is disabled")));
        QCOMPARE(m_rec.starts, 0);
    }

    void statusAndRunning()
    {
        installHooks();
        QVERIFY(textOf(call(QStringLiteral("recording_status"))).startsWith(QStringLiteral("Not recording right now.")));
        // 61500 ms is one minute and 1500 ms, so the answer has to read "1m 1.5s".
        m_rec.running = true;
        m_rec.byAi = true;
        m_rec.paused = true;
        m_rec.elapsedMs = 61500;
        m_rec.frames = 615;
        QCOMPARE(textOf(call(QStringLiteral("recording_status"))),
                 QStringLiteral("Yes — recording is RUNNING: 1m 1.5s elapsed, 615 frame(s), currently PAUSED, started "
                                "by you (this MCP session). Call recording_stop to finish it."));
        m_rec.byAi = false;
        m_rec.paused = false;
        // The width of -1 would be refused by itself; getting the "RUNNING" answer instead shows
        // that a running recording is looked at before the region.
        const QJsonObject refused = call(QStringLiteral("recording_start"), {{"w", -1}, {"h", 5}});
        QCOMPARE(textOf(refused),
                 QStringLiteral("Cannot start: a recording is RUNNING: 1m 1.5s elapsed, 615 frame(s), started by the user "
                                "(from the Vorpix UI / hotkey). Starting over would throw away a real video file that is "
                                "already on disk. Call recording_stop first (or recording_status to check)."));
    }

    // A recording the user started is the user's to end.
    // recording_stop stops whatever recording runs, also one the user started.
    void stopAlsoWhatTheUserStarted()
    {
        installHooks();
        // Nothing runs yet, so the tool answers by itself without calling the stop hook.
        QVERIFY(textOf(call(QStringLiteral("recording_stop"))).startsWith(QStringLiteral("Not recording.")));
        m_rec.running = true;
        m_rec.byAi = false;
        const QJsonObject stopped = call(QStringLiteral("recording_stop"));
        QVERIFY2(!stopped.value(QStringLiteral("isError")).toBool(), qPrintable(textOf(stopped)));
        // One stop, not two: the idle call above never reached the recorder.
        QCOMPARE(m_rec.stops, 1);
    }

    void stopping_data()
    {
        // The timeout column is the value the recorder receives, after defaults and clamping, not
        // the one in the arguments.
        QTest::addColumn<QJsonObject>("args");
        QTest::addColumn<bool>("finishes");
        QTest::addColumn<qint64>("historyId");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<QString>("text");
        // No timeout_ms gives 60000.
        QTest::newRow("saved with its id") << QJsonObject{} << true << qint64(17) << 60000
                                           << "Recording saved: /videos/Vorpix_20260301_090000.mp4\n  duration 1m 1.5s · "
                                              "123456 bytes\n  history id=17 — use get_recording{id:17} for its metadata";
        // 999999 is cut to the upper limit of 300000, and the history id of 0 drops the last line
        // of the answer.
        QTest::newRow("saved, no id") << QJsonObject{{"timeout_ms", 999999}} << true << qint64(0) << 300000
                                      << "Recording saved: /videos/Vorpix_20260301_090000.mp4\n  duration 1m 1.5s · 123456 "
                                         "bytes";
        // 100 is raised to 5000, and the answer names the raised value, the one really waited for.
        QTest::newRow("still encoding") << QJsonObject{{"timeout_ms", 100}} << false << qint64(0) << 5000
                                        << "Stop was issued, but the file was not finished within 5000 ms — encoding is "
                                           "still running. The recording is NOT lost: call list_recordings in a few "
                                           "seconds to pick it up.";
    }
    void stopping()
    {
        QFETCH(QJsonObject, args);
        QFETCH(bool, finishes);
        QFETCH(qint64, historyId);
        QFETCH(int, timeout);
        QFETCH(QString, text);
        installHooks();
        // Without a running recording the tool would answer "Not recording." and the timeout would
        // never be passed on.
        m_rec.running = true;
        m_rec.byAi = true;
        m_rec.stopFinishes = finishes;
        m_rec.historyId = historyId;
        const QJsonObject r = call(QStringLiteral("recording_stop"), args);
        QCOMPARE(textOf(r), text);
        // An unfinished file counts as an error result even though its text says the recording is
        // not lost.
        QCOMPARE(r.contains(QStringLiteral("isError")), !finishes);
        QCOMPARE(m_rec.stopTimeout, timeout);
    }

    void humanDurations_data()
    {
        QTest::addColumn<int>("ms");
        QTest::addColumn<QString>("text");
        // 0 and negative values are both shown as unknown, in line with a stored duration of 0.
        QTest::newRow("0") << 0 << "(unknown)";
        QTest::newRow("negative") << -5 << "(unknown)";
        QTest::newRow("0.4s") << 400 << "0.4s";
        QTest::newRow("1.5s") << 1500 << "1.5s";
        // Whole minutes are split off and the rest keeps one decimal: 61500 is 1 minute and 1.5
        // seconds. 600000 still shows its "0.0s".
        QTest::newRow("1m 1.5s") << 61500 << "1m 1.5s";
        QTest::newRow("10m 0.0s") << 600000 << "10m 0.0s";
    }
    void humanDurations()
    {
        QFETCH(int, ms);
        QFETCH(QString, text);
        QCOMPARE(mcptools::humanMs(ms), text);
    }

    void recordingsOfTheHistory()
    {
        McpToolDispatcher::setRecordingHooks({}); // reading works without the recorder
        // Has to come before the rows below are added, as the text for an empty history shows up
        // just then.
        QCOMPARE(textOf(call(QStringLiteral("list_recordings"))),
                 QStringLiteral("No recordings in history yet. Make one with recording_start / recording_stop, or the "
                                "user can record from the Vorpix UI."));
        QPixmap shotPixels(10, 10);
        shotPixels.fill(Qt::red);
        // A screenshot among the recordings: the list must pass over it and count 2 of the 3 rows,
        // and get_recording must refuse its id.
        const qint64 shot = StorageService::instance().insertShot(shotPixels, m_files.filePath(QStringLiteral("s.png")),
                                                                  QStringLiteral("x"), QStringLiteral("screenshot"));
        const qint64 known = addRecording(QStringLiteral("known.mp4"), 61500, 30, true);
        const qint64 gone = addRecording(QStringLiteral("gone.gif"), 0, 0, false);

        // The count is given as the string "5" and is taken as a number.
        const QString list = textOf(call(QStringLiteral("list_recordings"), {{"count", "5"}}));
        QVERIFY2(list.startsWith(QStringLiteral("2 recording(s), newest first:\n")), qPrintable(list));
        // The \S+ lets the field between id and name hold anything without spaces, so the check
        // does not depend on when the test runs.
        QVERIFY(list.contains(QRegularExpression(QStringLiteral("  id=%1 · \\S+ · known\\.mp4 · 64×36 · 777 bytes · 1m 1\\.5s\n").arg(known))));
        // A missing file takes the place of the size, and with a duration of 0 nothing follows it.
        QVERIFY(list.contains(QRegularExpression(QStringLiteral("  id=%1 · \\S+ · gone\\.gif · 64×36 · FILE MISSING\n").arg(gone))));
        QVERIFY(list.endsWith(QStringLiteral("\nUse get_recording{id} for the file path and full metadata.")));
        // A count of 0 is raised to 1, so one of the two recordings is listed.
        QCOMPARE(listedIn(call(QStringLiteral("list_recordings"), {{"count", 0}})), 1);

        const QString one = textOf(call(QStringLiteral("get_recording"), {{"id", known}}));
        QVERIFY2(one.startsWith(QStringLiteral("Recording id=%1 · known.mp4 · 1m 1.5s\n{").arg(known)), qPrintable(one));
        // The answer is a heading line followed by JSON. The heading contains no brace, so the
        // first one is where the JSON begins.
        const QJsonObject meta = QJsonDocument::fromJson(one.mid(one.indexOf(u'{')).toUtf8()).object();
        QCOMPARE(meta.value(QStringLiteral("fileExists")).toBool(), true);
        QCOMPARE(meta.value(QStringLiteral("sizeBytes")).toInt(), 777);
        QCOMPARE(meta.value(QStringLiteral("fps")).toInt(), 30);
        // The note about unknown values belongs to entries with a duration or frame rate of 0;
        // this one has 61500 and 30.
        QVERIFY(!one.contains(QStringLiteral("UNKNOWN")));

        const QString missing = textOf(call(QStringLiteral("get_recording"), {{"id", gone}}));
        QVERIFY(missing.startsWith(QStringLiteral("Recording id=%1 · gone.gif · (unknown)\n").arg(gone)));
        QVERIFY(missing.contains(QStringLiteral("\n(durationMs/fps = 0 means UNKNOWN")));
        QVERIFY(missing.endsWith(QStringLiteral("only the history entry is left, so sizeBytes is 0.")));

        QCOMPARE(textOf(call(QStringLiteral("get_recording"), {{"id", shot}})),
                 QStringLiteral("id=%1 is a \"screenshot\" entry, not a recording. Use get_shot{id:%1} for images, or "
                                "list_recordings to find a real recording.")
                     .arg(shot));
        // An id written as its digits is that id.
        QVERIFY(textOf(call(QStringLiteral("get_recording"), {{"id", QString::number(known)}}))
                    .startsWith(QStringLiteral("Recording id=%1 · known.mp4").arg(known)));
    }

private:
    // Counts entries by their line start. The heading line comes first, so the first entry has a
    // newline before it too. It stands outside the slots section, as Qt Test would run a private
    // slot as a case.
    static int listedIn(const QJsonObject &result)
    {
        return int(textOf(result).count(QStringLiteral("\n  id=")));
    }
};

// Creates the application object before the cases run; the screens and pixmaps used above need
// one.
QTEST_MAIN(TestRecordingTools)
#include "tst_recordingtools.moc"

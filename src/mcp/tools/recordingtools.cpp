// The recording tools: start, stop and watch a screen recording through the hooks
// the recording flow lends the dispatcher, and read finished recordings from the
// history.

#include "mcp/tools/toolfamilies.h"

#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/clienttext.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"
#include "recording/recordingsupport.h"
#include "recording/recordregion.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScreen>

#include <algorithm>
#include <climits>

namespace vorpix::mcptools {

// Named, not anonymous: the families share unity batches.
namespace recordingfamily {

using Hooks = McpToolDispatcher::RecordingHooks;

// Returned by reference, so a handler sees the hooks as they stand at the moment of its call. A
// hook may be empty, and a handler tests the ones it needs before it calls them.
Hooks &hooks() { return McpToolDispatcher::recordingHooks(); }

// The common answer when a hook is empty. The tool's name goes into the text so that the client
// can tell which call was turned down. The two history tools need only the store and the disk, so
// they never return it.
QJsonObject noGuiError(const QString &toolName)
{
    return mcpError(QStringLiteral("%1 requires the Vorpix GUI to be running — screen recording needs the app's "
                                   "recording pipeline (on-screen indicator, history, encoder). Ask the user to open "
                                   "Vorpix (it lives in the tray), then retry.")
                        .arg(toolName));
}

struct LiveRecording {
    bool running = false;
    bool startedByAi = false;
    // Empty while nothing runs. It has no capital and no full stop because the callers set it
    // inside a sentence: "Yes — %1." in the status reply, "Cannot start: a %1." in the start
    // refusal.
    QString line; // "recording is RUNNING: …"
};

// An empty status hook and a hook that returns false both give running == false, so callers test
// hooks().status themselves to tell "no GUI" from "not recording". The result is a snapshot: the
// recording may end before the caller's next hook call.
LiveRecording liveRecording()
{
    LiveRecording live;
    if (!hooks().status)
        return live;
    int elapsed = 0, frames = 0;
    bool paused = false, byAi = false;
    if (!hooks().status(&elapsed, &frames, &paused, &byAi))
        return live;
    live.running = true;
    live.startedByAi = byAi;
    // Each arg fills the lowest marker left, so the order of the calls matters. 95000 ms and 12
    // frames while paused give "1m 35.0s elapsed, 12 frame(s), currently PAUSED"; when not paused,
    // the empty string makes %3 vanish.
    live.line = QStringLiteral("recording is RUNNING: %1 elapsed, %2 frame(s)%3, started by %4")
                    .arg(humanMs(elapsed))
                    .arg(frames)
                    .arg(paused ? QStringLiteral(", currently PAUSED") : QString())
                    .arg(byAi ? QStringLiteral("you (this MCP session)")
                              : QStringLiteral("the user (from the Vorpix UI / hotkey)"));
    return live;
}

QJsonObject toolRecordingStatus(const QJsonObject &)
{
    // Tested before liveRecording(), which reports an empty hook as idle: without this check a
    // client without the GUI would be told to call recording_start.
    if (!hooks().status)
        return noGuiError(QStringLiteral("recording_status"));
    const LiveRecording live = liveRecording();
    if (!live.running)
        return mcpOkText(QStringLiteral("Not recording right now. Start one with recording_start, or call "
                                        "list_recordings to see earlier recordings."));
    return mcpOkText(QStringLiteral("Yes — %1. Call recording_stop to finish it.").arg(live.line));
}

// Settles the running check, the rectangle, the format and the time cap in that order and returns
// at the first one that fails, so the start hook is not reached with arguments that were refused.
// The status hook is required as well, because without it a second start could not be recognised.
QJsonObject toolRecordingStart(const QJsonObject &args)
{
    if (!hooks().start || !hooks().status)
        return noGuiError(QStringLiteral("recording_start"));
    const LiveRecording live = liveRecording();
    // Refused whoever started the running recording; the quoted line tells the client whether it
    // is its own or the user's.
    if (live.running)
        return mcpError(QStringLiteral("Cannot start: a %1. Starting over would throw away a real video file that is "
                                       "already on disk. Call recording_stop first (or recording_status to check).")
                            .arg(live.line));
    QRect rect;
    QString scope;
    // Region mode needs both w and h. With only one of them the call takes the screen branch,
    // where x, y and the lone size are ignored; with both, "screen" is not looked at.
    if (args.contains(QStringLiteral("w")) && args.contains(QStringLiteral("h"))) {
        const int w = argInt(args, "w", 0), h = argInt(args, "h", 0);
        // Must come before the edges are worked out: a length of 0 would put the right edge at x -
        // 1, one pixel left of the start.
        if (w <= 0 || h <= 0)
            return mcpError(QStringLiteral("Invalid region size (w/h must be > 0)."));
        const int y = argInt(args, "y", 0), x = argInt(args, "x", 0);
        // What the user could have selected: the part of the region on the screens.
        // (QRect keeps its right edge as x + w - 1: a far-off corner saturates instead
        // of wrapping round.)
        const auto edge = [](int from, int length) { return int(std::clamp<qint64>(qint64(from) + length - 1, INT_MIN, INT_MAX)); };
        // With x=100 and w=50 the edge is 149, and QRect counts 149 - 100 + 1 = 50 pixels again.
        // With x=2147483600 and w=100 the 64-bit sum is 2147483699, which is held at 2147483647.
        const QRect asked(QPoint(x, y), QPoint(edge(x, w), edge(y, h)));
        rect = recordregion::clipToScreens(asked, recordregion::screenRects());
        if (rect.isEmpty())
            return mcpError(QStringLiteral("The region %1,%2 %3x%4 (logical px) covers no screen, so there is nothing "
                                           "to record. Call get_screen_info for the screens' rectangles.")
                                .arg(x)
                                .arg(y)
                                .arg(w)
                                .arg(h));
        // Built from the clipped rectangle, since that is what gets recorded. On a single
        // 1920x1080 screen, a request for 1800,0 300x200 leaves 1800,0 120x200, and the reply then
        // names both so the client can see what was cut.
        scope = QStringLiteral("region %1,%2 %3x%4 (logical px)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        if (rect != asked)
            scope += QStringLiteral(", the part of the asked %1,%2 %3x%4 that is on the screens").arg(x).arg(y).arg(w).arg(h);
    } else {
        // Presence decides, not the value: screen=0 is an explicit choice of the first screen and
        // is reported as such, while a missing key means the screen under the cursor.
        const bool named = args.contains(QStringLiteral("screen"));
        const ChosenScreen chosen = chooseScreen(named, argInt(args, "screen", 0));
        const int n = chosen.count;
        if (n == 0)
            return mcpError(QStringLiteral("No screens available."));
        // Only a named index gets here, because the lookup by cursor falls back to the primary or
        // first screen whenever there is one. With two screens, screen=5 is answered with "there
        // are 2 screen(s) (0..1)".
        if (!chosen.screen)
            return mcpError(QStringLiteral("screen=%1 is out of range — there %2 %3 screen(s) (0..%4). Call "
                                           "get_screen_info to see them.")
                                .arg(chosen.index)
                                .arg(n == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                                .arg(n)
                                .arg(n - 1));
        scope = named ? QStringLiteral("screen %1").arg(chosen.index) : QStringLiteral("the screen under the cursor");
        // QScreen geometry is in logical pixels, the same unit as a region, so the start hook gets
        // one kind of rectangle from both branches.
        rect = chosen.screen->geometry();
        scope += QStringLiteral(" (%1x%2)").arg(rect.width()).arg(rect.height());
    }
    // The user's setting is the starting point; it stays in force unless the call names a format.
    bool mp4 = ConfigManager::instance().recordingFormatIsMp4();
    // toString() gives an empty string for any value that is not a JSON string, so a number or
    // null counts as omitted. Spaces and case don't matter (" MP4 " is mp4), but an unknown name
    // is refused instead of quietly replaced by the setting.
    const QString format = args.value(QStringLiteral("format")).toString().trimmed();
    if (!format.isEmpty()) {
        if (format.compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0)
            mp4 = true;
        else if (format.compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0)
            mp4 = false;
        else
            return mcpError(QStringLiteral("format must be \"gif\" or \"mp4\" (got \"%1\").").arg(format));
    }
    // The recorder falls back to GIF where MP4 cannot be written; the reply names
    // the format that is actually recorded.
    QString note;
    // Runs after both the setting and the argument have been applied, so it covers an MP4 from
    // either source. A recording that was to be a GIF anyway gets no note.
    if (mp4 && !mp4RecordingSupported()) {
        mp4 = false;
        note = QStringLiteral("\n\nNOTE — MP4 recording is not available on this machine, so this records a GIF.");
    }
    // Out-of-range values are pulled to the nearest bound instead of refused: 1 becomes 5 and 1000
    // becomes 600. The same numbers stand in the tool's schema and description below, so change
    // them together.
    const int maxSeconds = args.contains(QStringLiteral("max_seconds"))
                               ? std::clamp(argInt(args, "max_seconds", 120), 5, 600)
                               : 120;
    QString error;
    // The hook may fail without a reason, and the generic text then keeps the client from getting
    // an empty error.
    if (!hooks().start(rect, mp4, maxSeconds, &error))
        return mcpError(error.isEmpty() ? QStringLiteral("Failed to start recording.") : clientText(error));
    return mcpOkText(
        QStringLiteral("Recording started — %1, format %2, NO AUDIO (AI-initiated recordings never capture the "
                       "microphone or system sound; ask the user to record from the Vorpix UI if they need audio). It "
                       "stops automatically after %3s if you don't call recording_stop, and the file is still saved "
                       "in that case. The user sees a recording indicator the whole time. Now do whatever should be "
                       "captured, then call recording_stop.")
            .arg(scope, mp4 ? QStringLiteral("mp4") : QStringLiteral("gif"))
            .arg(maxSeconds)
        + note);
}

// Passes the stop request on together with a time limit for finishing the file, so the reply can
// carry the path, size and duration. A missing status hook also refuses the call, since "nothing
// is running" could not be told apart from "no recorder".
QJsonObject toolRecordingStop(const QJsonObject &args)
{
    if (!hooks().stop || !hooks().status)
        return noGuiError(QStringLiteral("recording_stop"));
    const LiveRecording live = liveRecording();
    // Being idle doesn't show why the recording ended, so the text lists the possible reasons and
    // points to the history, where a finished file can still be found.
    if (!live.running)
        return mcpError(QStringLiteral("Not recording. Either it was never started, it already hit its time limit, or "
                                       "the user stopped it from the Vorpix UI. Call list_recordings to find the file "
                                       "if a recording did happen."));
    // Any running recording stops, also one the user started (the recording switch
    // never gates stopping); who started it only changes how it is described.
    const int timeout = args.contains(QStringLiteral("timeout_ms"))
                            ? std::clamp(argInt(args, "timeout_ms", 60000), 5000, 300000)
                            : 60000;
    QString path, error;
    qint64 bytes = 0, historyId = 0;
    int durationMs = 0;
    // False has two meanings here. With an error text the stop failed and the text is passed on;
    // with an empty one the time ran out, and the client is told to look in the history later
    // instead of believing the recording is lost.
    if (!hooks().stop(timeout, &path, &bytes, &durationMs, &historyId, &error)) {
        if (!error.isEmpty())
            return mcpError(clientText(error));
        return mcpError(QStringLiteral("Stop was issued, but the file was not finished within %1 ms — encoding is still "
                                       "running. The recording is NOT lost: call list_recordings in a few seconds to "
                                       "pick it up.")
                            .arg(timeout));
    }
    QString text = QStringLiteral("Recording saved: %1\n  duration %2 · %3 bytes").arg(path, humanMs(durationMs)).arg(bytes);
    // The id starts at 0 and stays there if the hook reports no history entry. The hint is then
    // left out, as get_recording could not find such an id. One arg call fills both %1 markers.
    if (historyId > 0)
        text += QStringLiteral("\n  history id=%1 — use get_recording{id:%1} for its metadata").arg(historyId);
    return mcpOkText(text);
}

struct FileFacts {
    bool exists = false;
    // Zero for a missing file as well as for an empty one; `exists` tells the two apart.
    qint64 sizeBytes = 0;
    QString fileName;
};

// Looks at the disk on every call, so a file moved or deleted since it was recorded shows up as
// missing. A folder at that path counts as missing too. The name is cut from the path text alone,
// so it is known even when the file is gone.
FileFacts fileFactsOf(const QString &path)
{
    const QFileInfo info(path);
    FileFacts facts;
    facts.exists = info.exists() && info.isFile();
    facts.sizeBytes = facts.exists ? info.size() : 0;
    facts.fileName = info.fileName();
    return facts;
}

QJsonObject toolListRecordings(const QJsonObject &args)
{
    HistoryFilter filter;
    filter.type = 3;
    // A count of 0 gives 1 and 500 gives 100, so one call never asks the store for more than 100
    // entries.
    filter.limit = args.contains(QStringLiteral("count")) ? std::clamp(argInt(args, "count", 10), 1, 100) : 10;
    const QList<ShotRecord> records = StorageService::instance().listShots(filter);
    if (records.isEmpty())
        return mcpOkText(QStringLiteral("No recordings in history yet. Make one with recording_start / recording_stop, "
                                        "or the user can record from the Vorpix UI."));
    QString text = QStringLiteral("%1 recording(s), newest first:\n").arg(records.size());
    // Keeps the order in which the store returned the records; the "newest first" heading relies
    // on that. Each record costs one look at the disk.
    for (const ShotRecord &r : records) {
        const FileFacts facts = fileFactsOf(r.path);
        text += QStringLiteral("  id=%1 · %2 · %3 · %4×%5 · %6%7\n")
                    .arg(r.id)
                    .arg(r.createdAt.toString(Qt::ISODate), quotedName(facts.fileName))
                    .arg(r.width)
                    .arg(r.height)
                    .arg(facts.exists ? QStringLiteral("%1 bytes").arg(facts.sizeBytes) : QStringLiteral("FILE MISSING"),
                         r.durationMs > 0 ? QStringLiteral(" · ") + humanMs(r.durationMs) : QString());
    }
    text += QStringLiteral("\nUse get_recording{id} for the file path and full metadata.");
    return mcpOkText(text);
}

QJsonObject toolGetRecording(const QJsonObject &args)
{
    // A missing or non-numeric id becomes 0, and a record whose id is not positive is treated as
    // "not found" below.
    const qint64 id = args.value(QStringLiteral("id")).toInteger(0);
    const ShotRecord r = StorageService::instance().findShot(id);
    if (r.id <= 0)
        return mcpError(QStringLiteral("No history entry with id=%1. Call list_recordings to see what exists.").arg(id));
    // An id can also belong to another kind of history entry, so finding one is not enough.
    // Without this check an image would be described as a video with unknown duration.
    if (r.category != QLatin1String("recording"))
        return mcpError(QStringLiteral("id=%1 is a \"%2\" entry, not a recording. Use get_shot{id:%1} for images, or "
                                       "list_recordings to find a real recording.")
                            .arg(id)
                            .arg(r.category));
    const FileFacts facts = fileFactsOf(r.path);
    // QJsonObject keeps its keys sorted, so the printed text starts with createdAt whatever the
    // order here. Width, height, duration and fps come from the history entry; fileExists and
    // sizeBytes come from the disk.
    const QJsonObject meta{{QStringLiteral("id"), r.id},
                           {QStringLiteral("path"), r.path},
                           {QStringLiteral("filename"), facts.fileName},
                           {QStringLiteral("fileExists"), facts.exists},
                           {QStringLiteral("width"), r.width},
                           {QStringLiteral("height"), r.height},
                           {QStringLiteral("sizeBytes"), facts.sizeBytes},
                           {QStringLiteral("durationMs"), r.durationMs},
                           {QStringLiteral("fps"), r.fps},
                           {QStringLiteral("createdAt"), r.createdAt.toString(Qt::ISODate)}};
    // One missing value is enough for the note: a record with a duration but fps 0 gets it too, so
    // that the client doesn't read 0 as a measurement.
    const QString unknownNote =
        r.durationMs <= 0 || r.fps <= 0
            ? QStringLiteral("\n(durationMs/fps = 0 means UNKNOWN — recordings made before Vorpix started storing them "
                             "have no such value; it cannot be recomputed afterwards.)")
            : QString();
    const QString goneNote = facts.exists ? QString()
                                          : QStringLiteral("\nThe video FILE IS GONE from disk (moved or deleted outside "
                                                           "Vorpix) - only the history entry is left, so sizeBytes is 0.");
    // The id goes in first, and the remaining five strings are filled in a single pass, so a
    // percent sign followed by a digit in a file name or path is not taken for a marker.
    return mcpOkText(QStringLiteral("Recording id=%1 · %2 · %3\n%4%5%6")
                         .arg(r.id)
                         .arg(facts.fileName, humanMs(r.durationMs),
                              QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Indented)), unknownNote,
                              goneNote));
}

} // namespace recordingfamily

using namespace recordingfamily;

// Zero and negative values mean that no duration is known. 1500 gives "1.5s"; from 60000 on the
// minutes are split off by whole division, so 61500 gives 1 minute and a rest of 1500 ms, "1m
// 1.5s".
QString humanMs(int ms)
{
    if (ms <= 0)
        return QStringLiteral("(unknown)");
    if (ms < 60000)
        return QStringLiteral("%1s").arg(ms / 1000.0, 0, 'f', 1);
    return QStringLiteral("%1m %2s").arg(ms / 60000).arg((ms % 60000) / 1000.0, 0, 'f', 1);
}

// Ties each name, description and schema to its handler. The descriptions are what a client reads
// before it calls, so limits and fallbacks stated there must follow the handlers. Starting and
// stopping have kind 1, the three tools that only read have kind 0.
void registerRecordingTools(McpToolDispatcher &dispatcher)
{
    const QJsonObject integer{{QStringLiteral("type"), QStringLiteral("integer")}};
    ToolSpec start = toolSpec(
        QStringLiteral("recording_start"), 1,
        QStringLiteral("Start RECORDING the screen to a video file (gif or mp4). Unlike screenshot_* (one frame) it "
                       "captures continuously until you call recording_stop, so it is behind its own permission "
                       "switch that is OFF by default — the first call will most likely be refused with a message "
                       "naming that switch; relay it to the user instead of retrying. AI-initiated recordings NEVER "
                       "capture audio (no microphone, no system sound); if the user needs sound they must record from "
                       "the Vorpix UI themselves. Scope: pass x/y/w/h for a region (virtual-desktop logical "
                       "coordinates, same as screenshot_region), or screen=N for one whole screen (index as listed by "
                       "get_screen_info), or nothing for the screen under the cursor. To record a window, call "
                       "activate_window first and pass the rectangle it reports — recording captures whatever is on "
                       "screen, so the window has to be in front. The user sees an on-screen recording indicator the "
                       "whole time. It auto-stops after max_seconds even if you never call recording_stop, and the "
                       "file is still saved."),
        objectSchema(
            {{QStringLiteral("x"), integer},
             {QStringLiteral("y"), integer},
             {QStringLiteral("w"), integer},
             {QStringLiteral("h"), integer},
             {QStringLiteral("screen"),
              objType({{"type", QStringLiteral("integer")},
                       {"minimum", 0},
                       {"description", QStringLiteral("Record this whole screen, 0-based index into the 'screens' array "
                                                      "returned by get_screen_info. Ignored when x/y/w/h are given.")}})},
             {QStringLiteral("format"),
              objType({{"type", QStringLiteral("string")},
                       {"enum", QJsonArray{QStringLiteral("gif"), QStringLiteral("mp4")}},
                       {"description", QStringLiteral("Output format. Omit to follow the user's own setting.")}})},
             {QStringLiteral("max_seconds"),
              objType({{"type", QStringLiteral("integer")},
                       {"default", 120},
                       {"minimum", 5},
                       {"maximum", 600},
                       {"description", QStringLiteral("Safety cap: the recording stops by itself after this many seconds "
                                                      "(the file is still saved). Applies only to AI-initiated "
                                                      "recordings.")}})}}),
        toolRecordingStart);
    // The only tool of the family with flags set, which is why it is built in a variable first.
    // They must be set before registerTool, as the spec is moved away there.
    start.screen = true;
    start.recording = true;
    dispatcher.registerTool(std::move(start));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("recording_stop"), 1,
        QStringLiteral("Stop the running screen recording and wait for the file to be written. Returns the path, "
                       "duration and size, plus its history id for get_recording. Fails plainly if nothing is being "
                       "recorded (e.g. the user already stopped it, or it hit its time limit) — in that case use "
                       "list_recordings to find the file. On timeout the recording is NOT lost: encoding is simply "
                       "still running."),
        objectSchema({{QStringLiteral("timeout_ms"),
                       objType({{"type", QStringLiteral("integer")},
                                {"default", 60000},
                                {"minimum", 5000},
                                {"maximum", 300000},
                                {"description", QStringLiteral("How long to wait for encoding to finish. Long GIFs take "
                                                               "longer.")}})}}),
        toolRecordingStop));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("recording_status"), 0,
        QStringLiteral("Check whether a screen recording is running right now, how long it has been going, and whether "
                       "YOU started it or the user did. Cheap; call it before recording_start if you are unsure."),
        schemaNoProps(), toolRecordingStatus));

    dispatcher.registerTool(toolSpec(
        QStringLiteral("list_recordings"), 0,
        QStringLiteral("List screen recordings in Vorpix's history, newest first — the video counterpart of "
                       "list_recent_shots. Shows id, time, filename, resolution, size and duration. A duration of 0 "
                       "means UNKNOWN, not zero."),
        objectSchema({{QStringLiteral("count"), objType({{"type", QStringLiteral("integer")},
                                                         {"default", 10},
                                                         {"minimum", 1},
                                                         {"maximum", 100}})}}),
        toolListRecordings));

    // "id" is the family's only required argument; the other tools have a default for whatever is
    // left out.
    dispatcher.registerTool(toolSpec(
        QStringLiteral("get_recording"), 0,
        QStringLiteral("Get one recording's metadata: file path, duration, resolution, fps and size. filename and "
                       "sizeBytes describe the VIDEO FILE on disk (read live), not the history thumbnail; "
                       "fileExists:false means only the history entry survives. This returns METADATA, not video "
                       "content — there is no frame extraction yet, so to see what happened take screenshots around "
                       "the action instead. Ids come from list_recordings or from recording_stop."),
        objectSchema({{QStringLiteral("id"), integer}}, {QStringLiteral("id")}), toolGetRecording));
}

} // namespace vorpix::mcptools

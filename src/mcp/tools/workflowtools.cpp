// The workflow tools: an AI client records its own state-changing calls as a named
// workflow, lists the stored workflows and replays one, waiting for the end.

#include "mcp/tools/toolfamilies.h"

#include "mcp/clienttext.h"
#include "mcp/mcptools.h"
#include "workflow/workflowplayer.h"
#include "workflow/workflowrecorder.h"
#include "workflow/workflowstore.h"

#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include <algorithm>

namespace vorpix::mcptools {

// Named, not anonymous: the families share unity batches.
namespace workflowfamily {

WorkflowRecorder &recorder() { return WorkflowRecorder::instance(); }
WorkflowStore &store() { return WorkflowStore::instance(); }
WorkflowPlayer &player() { return WorkflowPlayer::instance(); }

// A recording the user started on the workflow page belongs to the user: an AI client
// neither restarts nor ends it (its calls are recorded into it all the same).
bool userIsRecording()
{
    return recorder().isRecording() && recorder().initiator() == WorkflowRecorder::User;
}

QJsonObject toolWorkflowRecordStart(const QJsonObject &args)
{
    const QString name = args.value(QStringLiteral("name")).toString().trimmed();
    if (userIsRecording())
        return mcpRefused(
            QStringLiteral("Refused: the user is recording a workflow on Vorpix's workflow page right now (%1 step(s) "
                           "so far). It is theirs to stop — do not start another one. Your state-changing tool calls "
                           "are being recorded into it as steps, so just carry on with the task.")
                .arg(recorder().stepCount()));
    if (recorder().isRecording()) {
        const int n = recorder().stepCount();
        recorder().start(name, WorkflowRecorder::Ai);
        return mcpOkText(
            QStringLiteral("Already recording (%1 step(s) so far). Restarting — the previous take is discarded.").arg(n));
    }
    recorder().start(name, WorkflowRecorder::Ai);
    return mcpOkText(QStringLiteral("Recording started%1. Now just do the task with the normal tools (click / type / "
                                    "activate_window …). Only actions that actually change something get recorded — "
                                    "pure queries like get_screen_info are skipped, and so are failed calls. Call "
                                    "workflow_record_stop when done.")
                         .arg(name.isEmpty() ? QString() : QStringLiteral(" as \"%1\"").arg(name)));
}

QJsonObject toolWorkflowRecordStop(const QJsonObject &args)
{
    if (!recorder().isRecording())
        return mcpError(QStringLiteral("Not recording. Call workflow_record_start first."));
    if (userIsRecording())
        return mcpRefused(QStringLiteral("Refused: the user is recording a workflow on Vorpix's workflow page (%1 "
                                         "step(s) so far). Only the user can save or discard it — with the stop "
                                         "button of the recording badge or of the workflow page.")
                              .arg(recorder().stepCount()));
    const bool discard = argBool(args, "discard", false);
    const int n = recorder().stepCount();
    if (discard) {
        recorder().cancel();
        return mcpOkText(QStringLiteral("Recording discarded (%1 step(s) thrown away).").arg(n));
    }
    const QString description = args.value(QStringLiteral("description")).toString();
    const QString name = args.value(QStringLiteral("name")).toString();
    const qint64 id = recorder().stopAndSave(name, description);
    if (id > 0) {
        const std::optional<WorkflowRecord> saved = store().find(id);
        const QString stored = saved ? saved->name : QString();
        return mcpOkText(QStringLiteral("Saved workflow \"%1\" (id=%2) with %3 step(s). Replay it any time with "
                                        "workflow_run{name:\"%1\"}.")
                             .arg(stored, QString::number(id), QString::number(n)));
    }
    if (n != 0)
        return mcpError(QStringLiteral("Could not save the recording (%1 step(s)) — most likely the name is already "
                                       "taken. Retry with a different name. The recording is still running and keeps "
                                       "its steps: call workflow_record_stop again with another name, or with "
                                       "discard:true to throw it away.")
                            .arg(n));
    return mcpError(QStringLiteral("Nothing was recorded, so nothing was saved. Only state-changing actions get "
                                   "recorded; pure queries and failed calls are skipped."));
}

QJsonObject toolWorkflowList(const QJsonObject &args)
{
    const int limit = std::clamp(argInt(args, "limit", 50), 1, 200);
    const QList<WorkflowRecord> records = store().list(limit);
    if (records.isEmpty())
        return mcpOkText(QStringLiteral("No saved workflows yet. Record one: call workflow_record_start, do the task with "
                                        "the normal tools, then workflow_record_stop{name:\"...\"}."));
    QString text = QStringLiteral("%1 workflow(s):\n").arg(records.size());
    QJsonArray array;
    for (const WorkflowRecord &r : records) {
        QStringList first;
        QJsonArray tools;
        for (const WorkflowStep &step : r.steps) {
            if (first.size() < 4)
                first << quotedName(step.tool);
            tools.append(step.tool);
        }
        if (r.steps.size() > 4)
            first << QStringLiteral("…");
        text += QStringLiteral("  id=%1 · \"%2\" · %3 step(s) · run %4 time(s)%5\n      %6\n")
                    .arg(QString::number(r.id), quotedName(r.name), QString::number(r.steps.size()),
                         QString::number(r.runCount),
                         r.description.isEmpty() ? QString() : QStringLiteral(" · ") + quotedName(r.description),
                         first.join(QStringLiteral(" → ")));
        array.append(QJsonObject{{QStringLiteral("id"), r.id},
                                 {QStringLiteral("name"), r.name},
                                 {QStringLiteral("description"), r.description},
                                 {QStringLiteral("stepCount"), int(r.steps.size())},
                                 {QStringLiteral("runCount"), r.runCount},
                                 {QStringLiteral("steps"), tools}});
    }
    text += QStringLiteral("\nRun one with workflow_run{name:\"...\"}.\nJSON: ")
            + QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    return mcpOkText(text);
}

QJsonObject toolWorkflowRun(const QJsonObject &args)
{
    const qint64 id = args.value(QStringLiteral("id")).toInteger(0);
    const QString name = args.value(QStringLiteral("name")).toString().trimmed();
    std::optional<WorkflowRecord> record;
    if (id > 0) {
        record = store().find(id);
        if (!record)
            return mcpError(QStringLiteral("No workflow with id=%1. Call workflow_list to see what exists.").arg(id));
    } else if (!name.isEmpty()) {
        record = store().findByName(name);
        if (!record)
            return mcpError(
                QStringLiteral("No workflow named \"%1\". Call workflow_list to see what exists.").arg(name));
    } else {
        return mcpError(QStringLiteral("Provide either 'name' (preferred) or 'id'."));
    }
    if (player().isRunning())
        return mcpError(QStringLiteral("Another workflow (\"%1\") is already replaying. Wait for it to finish — two "
                                       "flows would fight over the mouse.")
                            .arg(player().currentName()));
    const int timeout = args.contains(QStringLiteral("timeout_ms"))
                            ? std::clamp(argInt(args, "timeout_ms", 60000), 1000, 600000)
                            : 60000;

    // The replay runs inside this loop of our own (not a responsive sleep, which
    // would make the dispatcher refuse every replayed step as busy).
    bool done = false;
    bool ok = false;
    QString summary;
    QEventLoop loop;
    const QMetaObject::Connection connection =
        QObject::connect(&player(), &WorkflowPlayer::finished, &loop, [&](bool good, const QString &text) {
            done = true;
            ok = good;
            summary = text;
            loop.quit();
        });
    if (!player().start(record->id)) {
        QObject::disconnect(connection);
        return mcpError(QStringLiteral("Failed to start workflow \"%1\".").arg(record->name));
    }
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    {
        // The kill switch ends this wait with the replay.
        const StoppableLoop stoppable(&loop);
        loop.exec();
    }
    QObject::disconnect(connection);
    if (!done)
        return mcpError(QStringLiteral("Workflow \"%1\" is still running after %2 ms (step %3/%4). It was NOT stopped — "
                                       "take a screenshot to see where it is, or call workflow_run again later to "
                                       "check. Pass a larger timeout_ms for long flows.")
                            .arg(record->name, QString::number(timeout), QString::number(player().currentIndex() + 1),
                                 QString::number(player().currentStepCount())));
    if (ok)
        return mcpOkText(QStringLiteral("Workflow \"%1\" finished: %2").arg(record->name, clientText(summary)));
    return mcpError(QStringLiteral("Workflow \"%1\" stopped: %2").arg(record->name, clientText(summary)));
}

} // namespace workflowfamily

void registerWorkflowTools(McpToolDispatcher &dispatcher)
{
    using namespace workflowfamily;
    dispatcher.registerTool(toolSpec(
        QStringLiteral("workflow_list"), 0,
        QStringLiteral("List saved WORKFLOWS — reusable sequences of desktop actions you recorded earlier. Each entry "
                       "shows its name, step count, how many times it ran, and the first few tools it uses, so you can "
                       "tell which one does what. Use this before workflow_run to find the right flow by name."),
        objectSchema({{QStringLiteral("limit"),
                       objType({{"type", QStringLiteral("integer")}, {"default", 50}, {"minimum", 1}, {"maximum", 200}})}}),
        &toolWorkflowList));
    dispatcher.registerTool(toolSpec(
        QStringLiteral("workflow_run"), 2,
        QStringLiteral("Replay a saved WORKFLOW — re-runs the recorded sequence of actions. This DRIVES THE REAL MOUSE AND "
                       "KEYBOARD, so it needs the same authorization as any other automation, and every single step is "
                       "re-checked against the same guards (armed window, user-present yield, occlusion guard). Element "
                       "ids from recording time are stale by now — the player re-locates elements by their remembered "
                       "names automatically. Blocks until the flow finishes or timeout_ms elapses; on timeout the flow "
                       "keeps running (it is NOT cancelled)."),
        objectSchema(
            {{QStringLiteral("name"),
              objType({{"type", QStringLiteral("string")},
                       {"description", QStringLiteral("Workflow name (preferred — from workflow_list)")}})},
             {QStringLiteral("id"), objType({{"type", QStringLiteral("integer")}})},
             {QStringLiteral("timeout_ms"),
              objType({{"type", QStringLiteral("integer")},
                       {"default", 60000},
                       {"minimum", 1000},
                       {"maximum", 600000},
                       {"description",
                        QStringLiteral("How long to wait for completion. The flow is not cancelled on timeout.")}})}}),
        &toolWorkflowRun));
    dispatcher.registerTool(toolSpec(
        QStringLiteral("workflow_record_start"), 1,
        QStringLiteral("Start RECORDING a workflow. After this, just do the task normally with the usual tools — every "
                       "action that actually changes something gets recorded as a step. Pure queries (get_screen_info, "
                       "count_shots…) and failed calls are skipped, so the saved flow stays clean and replayable. "
                       "Element-based steps also remember the element's NAME, so replay can find it again after the "
                       "temporary id has expired. Finish with workflow_record_stop."),
        objectSchema({{QStringLiteral("name"),
                       objType({{"type", QStringLiteral("string")},
                                {"description", QStringLiteral("Optional name; can also be given at stop time")}})}}),
        &toolWorkflowRecordStart));
    dispatcher.registerTool(toolSpec(
        QStringLiteral("workflow_record_stop"), 1,
        QStringLiteral("Stop recording and SAVE the workflow (or discard it). Names must be unique — that name is how you "
                       "replay it later. Saving fails if nothing was recorded, or if the name is taken."),
        objectSchema({{QStringLiteral("name"), objType({{"type", QStringLiteral("string")}})},
                      {QStringLiteral("description"), objType({{"type", QStringLiteral("string")}})},
                      {QStringLiteral("discard"),
                       objType({{"type", QStringLiteral("boolean")},
                                {"default", false},
                                {"description",
                                 QStringLiteral("Set true to throw the recording away instead of saving it")}})}}),
        &toolWorkflowRecordStop));
}

} // namespace vorpix::mcptools

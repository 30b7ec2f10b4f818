#include "mcp/mcptooldispatcher.h"

#include "ai/aishot.h"
#include "app/application.h"
#include "base/logger.h"
#include "base/outsidetext.h"
#include "capture/input/automation.h"
#include "capture/input/automationarmer.h"
#include "desktop/userpresenceservice.h"
#include "mcp/actiondescription.h"
#include "mcp/argumentcheck.h"
#include "mcp/automationnotice.h"
#include "mcp/callbounds.h"
#include "mcp/clientbounds.h"
#include "mcp/lastshot.h"
#include "mcp/mcpelements.h"
#include "mcp/mcplock.h"
#include "mcp/mcptools.h"
#include "mcp/tools/toolfamilies.h"
#include "platform/session.h"
#include "workflow/workflowrecorder.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QMetaMethod>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <chrono>
#include <exception>
#include <thread>

namespace vorpix {

using namespace mcptools;

namespace {

// The settings file, re-read when more than 200 ms passed since the last sync.
QSettings &configSettings()
{
    static QSettings settings(Application::dataPath() + QStringLiteral("/config.ini"), QSettings::IniFormat);
    return settings;
}
std::atomic<qint64> g_lastConfigSyncMs{0};

QVariant configValue(const char *key)
{
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    QSettings &s = configSettings();
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // A file grown past the settings' bound is not read again: what was read stays.
    if (now - g_lastConfigSyncMs.load() > 200 && outsidetext::fitsBound(s.fileName(), outsidetext::kMaxSettingsBytes)) {
        s.sync();
        g_lastConfigSyncMs = now;
    }
    return s.value(QLatin1String(key));
}

// One record of the call running on the GUI thread, watched from a thread of its own
// so that a tool stuck in a synchronous call to another program shows in the log.
struct DispatchWatchdog {
    QMutex mutex;
    QString tool;
    std::chrono::steady_clock::time_point startedAt;
    bool active = false;
    bool warned = false;
    bool threadStarted = false;
};
DispatchWatchdog &watchdog()
{
    static auto *w = new DispatchWatchdog; // never freed: the detached thread reads it until exit
    return *w;
}
std::atomic<int> g_watchdogBeatMs{2000};
std::atomic<int> g_watchdogWarnMs{15000};

void watchdogLoop()
{
    DispatchWatchdog &w = watchdog();
    for (;;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(g_watchdogBeatMs.load()));
        QMutexLocker lock(&w.mutex);
        if (!w.active || w.warned)
            continue;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                                 std::chrono::steady_clock::now() - w.startedAt)
                                 .count();
        if (elapsed >= g_watchdogWarnMs.load()) {
            w.warned = true;
            qCWarning(vpService).noquote()
                << QStringLiteral("MCP · tool %1 has run for %2 ms and has not returned; it probably waits on the "
                                  "target program (accessibility or a screenshot); until then no other MCP call is "
                                  "answered")
                       .arg(w.tool)
                       .arg(elapsed);
        }
    }
}

void enterWatchdog(const QString &tool)
{
    DispatchWatchdog &w = watchdog();
    QMutexLocker lock(&w.mutex);
    w.tool = tool;
    w.startedAt = std::chrono::steady_clock::now();
    w.active = true;
    w.warned = false;
    if (!w.threadStarted) {
        w.threadStarted = true;
        std::thread(watchdogLoop).detach();
    }
}

void leaveWatchdog()
{
    DispatchWatchdog &w = watchdog();
    QMutexLocker lock(&w.mutex);
    if (w.active && w.warned)
        qCWarning(vpService).noquote()
            << QStringLiteral("MCP · tool %1 returned at last, after %2 ms")
                   .arg(w.tool)
                   .arg(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now()
                                                                             - w.startedAt)
                            .count());
    w.active = false;
}

QJsonObject mcpAnnotations(const ToolSpec &t)
{
    switch (t.kind) {
    case 0:
        return {{QStringLiteral("readOnlyHint"), true}, {QStringLiteral("openWorldHint"), false}};
    case 1:
        return {{QStringLiteral("readOnlyHint"), false},
                {QStringLiteral("destructiveHint"), t.destructive},
                {QStringLiteral("openWorldHint"), false}};
    case 2:
        return {{QStringLiteral("readOnlyHint"), false}, {QStringLiteral("destructiveHint"), true}};
    default:
        return {};
    }
}

QJsonObject strictParameters(const ToolSpec &t)
{
    QJsonObject p = t.inputSchema;
    if (t.imageOutput) {
        QJsonObject props = p.value(QStringLiteral("properties")).toObject();
        props.remove(QStringLiteral("max_edge"));
        props.remove(QStringLiteral("image_format"));
        p.insert(QStringLiteral("properties"), props);
    }
    if (p.value(QStringLiteral("type")).toString() == QLatin1String("object")) {
        p.insert(QStringLiteral("additionalProperties"), false);
        // QJsonObject lists its keys sorted, which is the order the strict form wants.
        p.insert(QStringLiteral("required"),
                 QJsonArray::fromStringList(p.value(QStringLiteral("properties")).toObject().keys()));
    }
    return p;
}

bool isBackgroundTool(const QString &tool)
{
    return tool.startsWith(QLatin1String("background_"));
}

// What is in front names itself in `why` (its class or program, title and process).
QString secureFocusRefusal(const QString &why)
{
    return QStringLiteral(
               "Automation rejected: a sensitive window has the focus — %1. Retrying alone will NOT clear this; the "
               "window has to go away first. If it is a screen locker or a login greeter, only the user can unlock "
               "it; if it is a password prompt (a polkit authentication agent, pinentry, ssh-askpass or a keyring "
               "prompt), only the user can answer or cancel it. Poll get_presence_state to see when input is free "
               "again instead of blind-retrying. NOTE: background mode (background_*) does NOT help here — it can "
               "only drive apps that IT launched via background_launch, not whatever is on the user's desktop. "
               "Read-only tools (screenshot_window / list_ui_elements) still work meanwhile.")
        .arg(why);
}

// The dispatch depth at which the innermost open user-action scope was opened; -1
// when none is open. Only calls made at that depth are the user's: a call that runs
// inside one of them (another caller's, let in by a nested wait) is not.
thread_local int t_userActionAtDepth = -1;
// Whether the innermost call being dispatched is the user's own.
thread_local bool t_currentCallIsUsers = false;

} // namespace

McpToolDispatcher::UserActionScope::UserActionScope()
    : m_saved(t_userActionAtDepth)
{
    t_userActionAtDepth = McpToolDispatcher::instance().depth();
}

McpToolDispatcher::UserActionScope::~UserActionScope()
{
    t_userActionAtDepth = m_saved;
}

bool McpToolDispatcher::UserActionScope::active()
{
    return t_userActionAtDepth >= 0 && t_userActionAtDepth == McpToolDispatcher::instance().depth();
}

bool McpToolDispatcher::currentCallIsUsers()
{
    return t_currentCallIsUsers;
}

McpToolDispatcher::Refusal McpToolDispatcher::automationGrantRefusal(const QString &caller)
{
    // A one-off grant the user gave this caller alone (the AI chat's consent) stands in
    // for the stored switch and the timed grant, for this caller only.
    if (AutomationArmer::instance().isArmedFor(caller))
        return {};
    if (!readConfigBool("ai/mcpAllowAutomation", true))
        return {QStringLiteral("automation disabled by user"),
                QStringLiteral("Mouse/keyboard automation via AI is disabled by the user. Ask them to turn on "
                               "%1 on Vorpix's %2 page (%3 section). "
                               "Read-only tools (screenshots, list_ui_elements) still work.")
                    .arg(mcptools::mcpPageLabel("允许 AI 控制鼠标键盘"), mcptools::mcpPageName(),
                         mcptools::mcpPageLabel("鼠键自动化"))};
    // Off on a new installation: the AI drives nothing until the user grants it.
    if (!readConfigBool("ai/mcpAutomationAlwaysAllow", false)
        && readConfigLongLong("ai/mcpAutomationArmedUntil", 0) <= QDateTime::currentSecsSinceEpoch())
        return {QStringLiteral("not armed"),
                QStringLiteral("Automation is not armed. Ask the user to open Vorpix's %1 page, %2 "
                               "section, and click %3 (a time-limited grant) or turn on %4 — "
                               "then retry; retrying before that is refused the same way.%5")
                    .arg(mcptools::mcpPageName(), mcptools::mcpPageLabel("鼠键自动化"),
                         mcptools::mcpPageLabel("立即授权"), mcptools::mcpPageLabel("始终允许（不限时）"),
                         mcptools::automationKillSwitchText().isEmpty()
                             ? QString()
                             : QStringLiteral(" The user can press %1 anytime to abort.")
                                   .arg(mcptools::automationKillSwitchText()))};
    return {};
}

void setDispatchWatchdogTimingForTesting(int beatMs, int warnMs)
{
    g_watchdogBeatMs = beatMs;
    g_watchdogWarnMs = warnMs;
}

ToolSpec destructive(ToolSpec spec)
{
    spec.destructive = true;
    return spec;
}

ToolSpec humanPreview(ToolSpec spec)
{
    spec.humanPreview = true;
    return spec;
}

ToolSpec readsScreen(ToolSpec spec)
{
    spec.readsScreen = true;
    return spec;
}

ToolSpec withImageOutput(ToolSpec spec)
{
    spec.imageOutput = true;
    QJsonObject props = spec.inputSchema.value(QStringLiteral("properties")).toObject();
    props.insert(QStringLiteral("max_edge"),
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("integer")},
                             {QStringLiteral("minimum"), 256},
                             {QStringLiteral("maximum"), 8192},
                             {QStringLiteral("description"),
                              QStringLiteral("Optional. Downscale the returned image so its longer edge is at most "
                                             "this many pixels (e.g. 1568). Saves tokens on large/4K screens. If the "
                                             "image is downscaled, the result says by how much — divide coordinates "
                                             "you read off the image by that factor before clicking. The copy saved "
                                             "to history is always full size.")}});
    props.insert(QStringLiteral("image_format"),
                 QJsonObject{{QStringLiteral("type"), QStringLiteral("string")},
                             {QStringLiteral("enum"), QJsonArray{QStringLiteral("png"), QStringLiteral("jpeg")}},
                             {QStringLiteral("description"),
                              QStringLiteral("Optional. 'png' (default, lossless) or 'jpeg' (much smaller for "
                                             "photos/video frames; slightly blurs small text).")}});
    spec.inputSchema.insert(QStringLiteral("properties"), props);
    return spec;
}

McpToolDispatcher::ActionOverlayHooks &McpToolDispatcher::actionOverlayHooks()
{
    static ActionOverlayHooks h;
    return h;
}

void McpToolDispatcher::setActionOverlayHooks(ActionOverlayHooks hooks)
{
    actionOverlayHooks() = std::move(hooks);
}

McpToolDispatcher::OcrHook &McpToolDispatcher::ocrHook()
{
    static OcrHook h;
    return h;
}

void McpToolDispatcher::setOcrHook(OcrHook hook)
{
    ocrHook() = std::move(hook);
}

McpToolDispatcher::BackgroundHooks &McpToolDispatcher::backgroundHooks()
{
    static BackgroundHooks h;
    return h;
}

void McpToolDispatcher::setBackgroundHooks(BackgroundHooks hooks)
{
    backgroundHooks() = std::move(hooks);
}

McpToolDispatcher::RecordingHooks &McpToolDispatcher::recordingHooks()
{
    static RecordingHooks h;
    return h;
}

void McpToolDispatcher::setRecordingHooks(RecordingHooks hooks)
{
    recordingHooks() = std::move(hooks);
}

bool McpToolDispatcher::readConfigBool(const char *key, bool def)
{
    const QVariant v = configValue(key);
    return v.isValid() ? v.toBool() : def;
}

int McpToolDispatcher::readConfigInt(const char *key, int def)
{
    bool ok = false;
    const int n = configValue(key).toInt(&ok);
    return ok ? n : def;
}

qint64 McpToolDispatcher::readConfigLongLong(const char *key, qint64 def)
{
    bool ok = false;
    const qint64 n = configValue(key).toLongLong(&ok);
    return ok ? n : def;
}

void McpToolDispatcher::resyncConfigForTesting()
{
    g_lastConfigSyncMs = 0;
}

const ToolSpec *McpToolDispatcher::find(const QString &name) const
{
    for (const ToolSpec &t : m_tools)
        if (t.name == name)
            return &t;
    return nullptr;
}

void McpToolDispatcher::registerTool(ToolSpec spec)
{
    mcptools::noteReadOnlyTool(spec.name, spec.kind == 0);
    for (ToolSpec &t : m_tools) {
        if (t.name == spec.name) {
            t = std::move(spec);
            return;
        }
    }
    m_tools.push_back(std::move(spec));
}

bool McpToolDispatcher::hasTool(const QString &name) const
{
    return find(name) != nullptr;
}

bool McpToolDispatcher::isHumanPreview(const QString &name) const
{
    const ToolSpec *t = find(name);
    return t && t->humanPreview;
}

bool McpToolDispatcher::pinShotConnected() const
{
    return isSignalConnected(QMetaMethod::fromSignal(&McpToolDispatcher::pinShotRequested));
}

void McpToolDispatcher::registerBuiltinTools()
{
    if (m_builtinsRegistered)
        return;
    m_builtinsRegistered = true;
    // The tool families (history, background, capture, windows, misc, elements,
    // workflows, recording) register here, in that order, as they are built.
    registerHistoryTools(*this);
    registerBackgroundTools(*this);
    registerCaptureTools(*this);
    registerWindowTools(*this);
    registerMiscTools(*this);
    registerElementTools(*this);
    registerWorkflowTools(*this);
    ToolSpec presence;
    presence.name = QStringLiteral("get_presence_state");
    presence.kind = 0;
    presence.description = QStringLiteral(
        "Check whether automation can run RIGHT NOW — or WAIT until it can. Read-only, no armed needed. Covers both "
        "reasons it gets paused: (1) the USER is using the mouse/keyboard, (2) a sensitive/system window has focus "
        "(a screen locker or login greeter, or a password prompt such as a polkit agent, pinentry or ssh-askpass). "
        "Returns {yielding, ms_since_user_input, "
        "retry_after_ms, secure_focus, blocker, waited_ms, session_locked, locked_mode_allowed, caller_origin}. After a "
        "'Yielded' rejection, call it with wait_until_idle_ms (e.g. 20000): it blocks until the user has stopped "
        "(returns early, as soon as they do) so one call replaces blind retries; then re-send your action. Read "
        "'blocker': if it names a window, waiting will not help until that window is dismissed, so tell the user which "
        "one to close. Note it only counts REAL user input — your own clicks and keystrokes are excluded, so this never "
        "reports you as the user.");
    presence.inputSchema = QJsonObject{
        {QStringLiteral("type"), QStringLiteral("object")},
        {QStringLiteral("properties"),
         QJsonObject{{QStringLiteral("wait_until_idle_ms"),
                      objType({{"type", QStringLiteral("integer")},
                               {"description",
                                QStringLiteral("Optional, 0-30000. If the user is active, block up to this long until "
                                               "they have been idle for the yield window, returning as soon as they "
                                               "stop. 0 (default) = just report the current state.")}})}}}};
    presence.handler = [this](const QJsonObject &args) { return presenceState(args); };
    registerTool(std::move(presence));
    registerRecordingTools(*this);
}

QJsonObject McpToolDispatcher::errorResult(const QString &text) const
{
    return mcpError(text);
}

QJsonArray McpToolDispatcher::toolsList() const
{
    QJsonArray out;
    for (const ToolSpec &t : m_tools)
        out.append(QJsonObject{{QStringLiteral("name"), t.name},
                               {QStringLiteral("description"), t.description},
                               {QStringLiteral("inputSchema"), t.inputSchema},
                               {QStringLiteral("annotations"), mcpAnnotations(t)}});
    return out;
}

QJsonArray McpToolDispatcher::toolsListForClaude() const
{
    QJsonArray out;
    for (const ToolSpec &t : m_tools)
        if (!t.humanPreview)
            out.append(QJsonObject{{QStringLiteral("name"), t.name},
                                   {QStringLiteral("description"), t.description},
                                   {QStringLiteral("input_schema"), t.inputSchema}});
    return out;
}

QJsonArray McpToolDispatcher::toolsListForOpenAiChat() const
{
    QJsonArray out;
    for (const ToolSpec &t : m_tools)
        if (!t.humanPreview)
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                                   {QStringLiteral("function"),
                                    QJsonObject{{QStringLiteral("name"), t.name},
                                                {QStringLiteral("description"), t.description},
                                                {QStringLiteral("parameters"), t.inputSchema}}}});
    return out;
}

QJsonArray McpToolDispatcher::toolsListForOpenAi() const
{
    QJsonArray out;
    for (const ToolSpec &t : m_tools)
        if (!t.humanPreview)
            out.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("function")},
                                   {QStringLiteral("name"), t.name},
                                   {QStringLiteral("description"), t.description},
                                   {QStringLiteral("parameters"), strictParameters(t)},
                                   {QStringLiteral("strict"), true}});
    return out;
}

QJsonObject McpToolDispatcher::dispatch(const QString &caller, const QString &tool, const QJsonObject &rawArgs)
{
    // A name no tool has is answered before anything keeps a copy of it: no tool's name
    // comes near the bound, and the audit row and the answer quote it cut short.
    if (const QString why = clientbounds::overlong(QStringLiteral("the tool name"), tool, clientbounds::kMaxNameChars);
        !why.isEmpty()) {
        audit(caller, tool, {}, QStringLiteral("unknown tool: ") + why, QStringLiteral("error"), {});
        return mcpError(QStringLiteral("Unknown tool: %1 — %2.").arg(clientbounds::clipped(tool), why));
    }
    // The copies an earlier reply named are on disk before anything can look for them.
    // A new picture of the screen looks for none: it goes on beside one copy still being
    // written, so a client taking screenshots one after another does not wait for the
    // history's full-size copy of the last one (and no more than one is ever behind).
    aishot::waitForPendingWrites(aishot::picturesTheScreenOnly(tool) ? 1 : 0);
    // Clients may write element ids loosely (5, "[5]"): every gate and the tool see "el_5".
    const QJsonObject args = normalizeElementIdArg(tool, rawArgs);
    if (responsiveWaitActive()) {
        audit(caller, tool, args, QStringLiteral("busy: another tool call is waiting"), QStringLiteral("denied"), {});
        return mcpError(QStringLiteral("Busy: another Vorpix tool call is still running (it is waiting for the UI). "
                                       "Retry this call in a moment."));
    }
    // The call's rights are its caller's, whatever else is running: read before the
    // depth moves, so a call let in by another call's nested wait never takes that
    // call's standing.
    const bool userAction = UserActionScope::active();
    const bool outermost = ++m_depth == 1;
    if (outermost)
        enterWatchdog(tool);
    struct Exit {
        McpToolDispatcher *d;
        bool outermost;
        bool wasUsers;
        ~Exit()
        {
            if (outermost)
                leaveWatchdog();
            --d->m_depth;
            t_currentCallIsUsers = wasUsers;
        }
    } exit{this, outermost, t_currentCallIsUsers};
    t_currentCallIsUsers = userAction;
    // The chat and the user's own replays run on this computer with no outside client
    // behind them; the bridge's standing of an outside caller (where it runs, which
    // programs launched it) is not theirs even when they run inside its call.
    if (userAction || caller == QLatin1String("ai_chat")) {
        const mcplock::CallerOriginScope origin(mcplock::CallerOrigin::Local);
        const CallerHostScope host({});
        return runGatesAndTool(caller, tool, args, userAction);
    }
    return runGatesAndTool(caller, tool, args, userAction);
}

QJsonObject McpToolDispatcher::refuseCall(const QString &caller, const QString &tool, const QJsonObject &args,
                                          const QString &detail, const QString &text)
{
    audit(caller, tool, args, detail, QStringLiteral("denied"), {});
    return mcpRefused(text);
}

QString McpToolDispatcher::oversizedArgumentsText(qsizetype bytes)
{
    return QStringLiteral("Refused: the arguments of this call take %1 KB; Vorpix takes at most %2 KB of "
                          "arguments in one tool call. Send less — split long text over several calls.")
        .arg((bytes + 1023) / 1024)
        .arg(kMaxArgumentBytes / 1024);
}

bool McpToolDispatcher::capturesScreen(const QString &name) const
{
    const ToolSpec *t = find(name);
    return t && t->screen;
}

QJsonObject McpToolDispatcher::refuseAsBusy(const QString &caller, const QString &tool, const QJsonObject &args)
{
    const qint64 runningMs = [] {
        DispatchWatchdog &w = watchdog();
        QMutexLocker lock(&w.mutex);
        return w.active ? qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - w.startedAt)
                                     .count())
                        : qint64(0);
    }();
    audit(caller, tool, args, QStringLiteral("busy: another tool call is running"), QStringLiteral("denied"), {});
    return mcpError(QStringLiteral("Busy: another Vorpix tool call is still running (for %1 s so far). Retry this call "
                                   "in a moment.")
                        .arg(runningMs / 1000));
}

QJsonObject McpToolDispatcher::heldKeysRefusal(const QString &caller, const QString &tool, const QJsonObject &args,
                                               const QStringList &held)
{
    const QString keys = clientbounds::clipped(held.join(u'+'), 200);
    audit(caller, tool, args, QStringLiteral("keys held down: ") + keys, QStringLiteral("denied"), {});
    QJsonObject result = mcpError(
        QStringLiteral("Yielded: keys are held down on this computer right now (%1); input sent now would combine with "
                       "them, so nothing was done. This is a TEMPORARY pause, not a failure: re-send this same call "
                       "in a moment, once they are up.")
            .arg(keys));
    result.insert(QStringLiteral("retry_after_ms"), kHeldKeysRetryMs);
    return result;
}

QJsonObject McpToolDispatcher::runGatesAndTool(const QString &caller, const QString &tool, const QJsonObject &given,
                                               bool userAction)
{
    QJsonObject args = given;
    const ToolSpec *spec = find(tool);
    if (!spec) {
        const QJsonObject result = mcpError(QStringLiteral("Unknown tool: ") + tool);
        audit(caller, tool, args, QStringLiteral("unknown tool"), QStringLiteral("error"), {});
        return result;
    }
    auto refuse = [&](const QString &detail, const QString &text) {
        audit(caller, tool, args, detail, QStringLiteral("denied"), {});
        return mcpError(text);
    };
    // Arguments beyond any real call's are refused before anything looks at them: a
    // model that sends megabytes every round would grow each request without end.
    const qsizetype argumentBytes = QJsonDocument(args).toJson(QJsonDocument::Compact).size();
    if (argumentBytes > kMaxArgumentBytes)
        return refuse(QStringLiteral("arguments too large: %1 bytes").arg(argumentBytes),
                      oversizedArgumentsText(argumentBytes));
    // The arguments as the tool's schema names them, before any gate reads them or
    // counts the call: a call no tool could run is answered with the argument at fault
    // whatever the switches say, and is no automation (the user is not yielded to, nor
    // told of an AI at the controls, for it). A stored step of a replay keeps working
    // with a name its tool never read: it was ignored when it was recorded.
    const ArgumentProblem problem =
        checkArguments(tool, spec->inputSchema, &args,
                       caller == QLatin1String("workflow_replay") ? UnknownArguments::Drop : UnknownArguments::Refuse);
    if (!problem.isEmpty()) {
        audit(caller, tool, given, problem.detail, QStringLiteral("error"), {});
        return mcpError(problem.text);
    }
    // The switches below are the user's limits on what an AI may do; a replay the user
    // started themselves is not an AI's call.
    if (!userAction && (spec->screen || spec->readsScreen) && !readConfigBool("ai/mcpAllowScreenshot", true))
        return refuse(QStringLiteral("screenshot disabled by user"),
                      spec->screen
                          ? QStringLiteral("Screenshot via AI is disabled by the user. Ask them to turn on %1 "
                                           "on Vorpix's %2 page (%3 section). Do not retry before that.")
                                .arg(mcptools::mcpPageLabel("允许 AI 截屏"), mcptools::mcpPageName(),
                                     mcptools::mcpPageLabel("安全门控"))
                          : QStringLiteral("Refused: reading what is on the screen via AI is disabled by the user — %1 "
                                           "hands over what the screen or the screenshot history shows (window titles, "
                                           "element names, recognised text or stored pictures), which the switch "
                                           "%2 on Vorpix's %3 page (%4 section) covers as "
                                           "well as screenshots. Ask the user to turn it on; do not retry before that.")
                                .arg(tool, mcptools::mcpPageLabel("允许 AI 截屏"), mcptools::mcpPageName(),
                                     mcptools::mcpPageLabel("安全门控")));
    if (!userAction && spec->recording && !readConfigBool("ai/mcpAllowRecording", false))
        return refuse(QStringLiteral("recording disabled by user"),
                      QStringLiteral("Screen RECORDING via AI is disabled (this one is OFF out of the box — recording "
                                     "continuously captures the screen, which is a different privacy weight than a "
                                     "single screenshot). Ask the user to turn on %1 on Vorpix's %2 "
                                     "page (%3 section). Stopping a running recording (recording_stop) still "
                                     "works either way.")
                          .arg(mcptools::mcpPageLabel("允许 AI 录屏"), mcptools::mcpPageName(),
                               mcptools::mcpPageLabel("安全门控")));
    if (!userAction && tool == QLatin1String("delete_shot") && !readConfigBool("ai/mcpAllowDelete", true))
        return refuse(QStringLiteral("delete disabled by user"),
                      QStringLiteral("Delete via AI is disabled by the user. Ask them to turn on %1 "
                                     "on Vorpix's %2 page if they want you to delete shots.")
                          .arg(mcptools::mcpPageLabel("允许 AI 删除历史记录"), mcptools::mcpPageName()));
    // Removing what the user made takes the grant of every tool that changes what the
    // user owns, whatever the tool's own switch says.
    if (!userAction && spec->kind == 1 && spec->usersOwn) {
        if (const QString own = spec->usersOwn(args); !own.isEmpty()) {
            const Refusal grant = automationGrantRefusal(caller);
            if (!grant.isEmpty())
                return refuse(grant.detail + QStringLiteral(" (acts on the user's own: %1)").arg(own),
                              QStringLiteral("Refused: %1 would remove %2, which only the user may let an AI do. "
                                             "Nothing was done. %3")
                                  .arg(tool, own, grant.text));
        }
    }

    bool lockedMode = false;
    if (spec->kind == 2) {
        if (!userAction) {
            const Refusal grant = automationGrantRefusal(caller);
            if (!grant.isEmpty())
                return refuse(grant.detail, grant.text);
        }
        // Input sent while keys are held down combines with them (letters typed while
        // the Ctrl+Alt of the hotkey that started a replay are still down are the
        // program's own hotkeys): a call that drives the user's desktop waits until
        // they are up, whether or not it otherwise yields to the user.
        if (!isBackgroundTool(tool)) {
            if (const QStringList held = automation::keysHeldByUser(); !held.isEmpty())
                return heldKeysRefusal(caller, tool, args, held);
        }
        UserPresenceService &presence = UserPresenceService::instance();
        presence.ensureTracking();
        if (readConfigBool("ai/mcpYieldToUser", true)) {
            const int window = std::clamp(readConfigInt("ai/mcpYieldWindowMs", 2500), 300, 600000);
            presence.setYieldWindowMs(window);
            if (presence.shouldYield(window)) {
                presence.noteYielded(userAction);
                const qint64 since = presence.msSinceLastUserInput();
                const qint64 streak = presence.yieldStreakMs();
                const qint64 giveUp = std::clamp(readConfigInt("ai/mcpYieldGiveUpMs", 120000), 10000, 3600000);
                audit(caller, tool, args, QStringLiteral("yielded to user"), QStringLiteral("denied"), {});
                QJsonObject result;
                if (streak >= giveUp) {
                    result = mcpError(
                        QStringLiteral("Yielded: the user has been actively using the mouse/keyboard for %1 s in a "
                                       "row (last input %2 ms ago) — they are probably doing something themselves. "
                                       "Pause the task: tell the user in one short sentence that you are waiting for "
                                       "them to finish, and continue when they reply. Do not keep polling.")
                            .arg(streak / 1000)
                            .arg(since));
                } else {
                    result = mcpError(
                        QStringLiteral("Yielded: the user is using the mouse/keyboard right now (last input %1 ms "
                                       "ago), so automation is paused. This is a TEMPORARY pause, not a failure — do "
                                       "not end your turn or ask the user about it. Call get_presence_state with "
                                       "{\"wait_until_idle_ms\":20000}: it returns as soon as the user stops. Then "
                                       "re-send this same call. Read-only tools (screenshot / list_ui_elements) keep "
                                       "working meanwhile.")
                            .arg(since));
                    result.insert(QStringLiteral("retry_after_ms"), qint64(window) - since);
                }
                result.insert(QStringLiteral("yield_streak_ms"), double(streak));
                return result;
            }
        }
        presence.clearYieldStreak();
        presence.noteAutomationActivity(userAction);
        // The background tools act on the program's own hidden desktop: what is in front
        // on the user's display is no reason to refuse them.
        const bool ownDesktop = isBackgroundTool(tool);
        const bool secure = !ownDesktop && automation::isSecureContext();
        mcplock::Input input;
        input.locked = platform::isSessionLocked();
        if (input.locked) {
            input.allowWhileLocked = readConfigBool(mcplock::kConfigKey, false);
            input.tool = tool;
            input.args = args;
            input.secureKind = secure ? automation::lastSecureKind() : 0;
            input.origin = mcplock::currentOrigin();
        }
        const mcplock::Decision decision = mcplock::decide(input);
        switch (decision) {
        case mcplock::Decision::AllowedWhileLocked:
            lockedMode = true;
            break;
        case mcplock::Decision::SwitchOff:
        case mcplock::Decision::CallerNotRemote:
        case mcplock::Decision::ToolNotAllowed: {
            QString reason;
            mcplock::usableWhileLocked(tool, args, &reason);
            const QString part = decision == mcplock::Decision::SwitchOff ? QStringLiteral("locked-mode switch is off")
                                 : decision == mcplock::Decision::CallerNotRemote
                                     ? QStringLiteral("caller is not remote (%1)")
                                           .arg(mcplock::originKey(input.origin))
                                     : reason;
            return refuse(QStringLiteral("screen locked: %1").arg(part),
                          mcplock::rejectionText(decision, tool, reason));
        }
        default:
            break;
        }
        if (!lockedMode && secure) {
            const QString why = automation::lastSecureReason();
            return refuse(QStringLiteral("secure focus: ") + why, secureFocusRefusal(why));
        }
    }

    // A tool whose calls leave something behind (a pin, a program, a recording) runs
    // within its rate and count for an AI; the user's own replay is not counted.
    if (!userAction) {
        const Refusal pile = callbounds::check(tool, UserPresenceService::nowMs());
        if (!pile.isEmpty())
            return refuse(pile.detail, pile.text);
    }

    // A call that acts is on record before it does anything: its row is written now
    // and given the outcome afterwards. Without the row the call is not made.
    const int kind = spec->kind;
    qint64 auditRow = 0;
    if (kind >= 1) {
        QString why;
        auditRow = auditBeforeActing(caller, tool, args, &why);
        if (auditRow <= 0) {
            qCWarning(vpService).noquote()
                << QStringLiteral("MCP · %1 refused: its audit row could not be written · %2")
                       .arg(clientbounds::clipped(tool), clientbounds::clipped(why, 200));
            return mcpError(unauditedRefusalText(why));
        }
    }
    const auto record = [&](const QString &detail, const QString &verdict, const QJsonObject &outcome) {
        if (auditRow > 0)
            auditOutcome(auditRow, detail, verdict, outcome);
        else
            audit(caller, tool, args, detail, verdict, outcome);
    };

    // The user hears of each caller that drives the desktop.
    if (kind == 2 && !userAction)
        noteDesktopDrivingCall(caller);

    const ActionOverlayHooks &marker = actionOverlayHooks();
    if (spec->screen && marker.hide)
        marker.hide();
    bool markerShown = false;
    if (kind == 2 && marker.show && readConfigBool("ai/mcpShowActionOverlay", true)) {
        const ActionDescription desc = describeAction(tool, args);
        if (desc.show) {
            marker.show(desc.rect, desc.point, desc.verb, desc.detail);
            markerShown = true;
        }
    }

    const qint64 startMs = UserPresenceService::nowMs();
    const auto handler = spec->handler; // a handler may re-register its own tool
    QJsonObject result;
    QString exceptionText;
    const ToolCallScope call;
    try {
        if (!handler)
            throw std::runtime_error("the tool has no handler");
        const CallerScope callerScope(caller);
        result = handler(args);
        forgetLastShotAfter(tool, result);
    } catch (const ToolCallStopped &) {
        // Answered below, as any call the kill switch stopped.
    } catch (const std::exception &e) {
        exceptionText = QStringLiteral("Internal exception: ") + QString::fromUtf8(e.what());
    } catch (...) {
        exceptionText = QStringLiteral("Internal exception (unknown)");
    }
    if (call.stopped()) {
        // Whatever the tool did before the stop is not built on: the caller hears that
        // the user ended it, and the recorder keeps nothing of it.
        result = mcpRefused(QStringLiteral("Refused: the user pressed the kill switch (%1) — this call was stopped while "
                                           "it ran, and the grant to drive the mouse and keyboard was taken back. Do "
                                           "not retry it; tell the user what you were doing and ask whether to go on.")
                                .arg(automationKillSwitchText()));
        if (markerShown && marker.result)
            marker.result(false, QCoreApplication::translate("vorpix::McpToolDispatcher", "已停止"));
        record(QStringLiteral("stopped by the kill switch"), QStringLiteral("denied"), {});
        return result;
    }
    if (!exceptionText.isEmpty()) {
        result = mcpError(exceptionText);
        if (markerShown && marker.result)
            marker.result(false, QCoreApplication::translate("vorpix::McpToolDispatcher", "异常"));
        record(summarizeForAudit(result), QStringLiteral("error"), result);
        return result;
    }

    const bool locked = platform::isSessionLocked();
    const QString note = mcplock::readOnlyNoteWhileLocked(tool);
    if (!note.isEmpty() && !result.value(QStringLiteral("isError")).toBool() && locked) {
        QJsonArray content = result.value(QStringLiteral("content")).toArray();
        content.append(textContent(note));
        result.insert(QStringLiteral("content"), content);
    }
    const bool isError = result.value(QStringLiteral("isError")).toBool();
    const bool denied = result.value(QStringLiteral("_denied")).toBool();
    result.remove(QStringLiteral("_denied"));
    const bool refused = denied || (isError && looksLikeRefusal(result));
    if (markerShown && marker.result)
        marker.result(!isError, isError ? QCoreApplication::translate("vorpix::McpToolDispatcher", "失败") : QString());
    if (kind == 2 && !isError && !denied)
        UserPresenceService::instance().noteFocusAnchor(startMs);
    if (!userAction && !isError && !denied)
        callbounds::noteCall(tool, startMs);
    const QString verdict = refused ? QStringLiteral("denied") : isError ? QStringLiteral("error") : QStringLiteral("auto");
    // A detail the tool names is kept whole up to 1,000 characters.
    QString detail = result.contains(QLatin1String(kAuditDetailKey))
                         ? result.value(QLatin1String(kAuditDetailKey)).toString().left(1000)
                         : summarizeForAudit(result);
    result.remove(QLatin1String(kAuditDetailKey));
    if (lockedMode)
        detail.prepend(QStringLiteral("[screen locked] "));
    record(detail, verdict, result);
    const QString acted = result.value(QLatin1String(kActedElementKey)).toString();
    result.remove(QLatin1String(kActedElementKey));
    WorkflowRecorder::instance().noteCall(tool, args, verdict == QLatin1String("auto"), acted);
    return result;
}

} // namespace vorpix

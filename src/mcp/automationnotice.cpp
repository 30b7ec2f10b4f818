#include "mcp/automationnotice.h"

#include "base/logger.h"
#include "mcp/mcptooldispatcher.h"
#include "mcp/mcptools.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>

namespace vorpix::mcptools {

namespace {

struct NoticeState {
    AutomationNoticeHook hook;
    QString killSwitch = QStringLiteral("Ctrl+Alt+Esc");
    QList<std::pair<QPointer<QObject>, std::function<void()>>> killSwitchListeners;
    QSet<QString> seen;
};

NoticeState &state()
{
    static NoticeState s;
    return s;
}

// The process an outside client runs as: the parent of the sidecar that spoke to us
// (the chain's first element), or the sidecar itself when it has none.
const hostguard::HostProc *clientProcess()
{
    const QList<hostguard::HostProc> &chain = callerHostChain();
    if (chain.size() >= 2)
        return &chain.at(1);
    return chain.isEmpty() ? nullptr : &chain.first();
}

QString callerKey(const QString &caller)
{
    if (caller == QLatin1String("external_mcp")) {
        if (const hostguard::HostProc *p = clientProcess())
            return caller + QLatin1Char('/') + QString::number(p->pid) + QLatin1Char('/') + QString::number(p->created);
    }
    return caller;
}

} // namespace

void setAutomationNoticeHook(AutomationNoticeHook hook)
{
    state().hook = std::move(hook);
}

void setAutomationKillSwitchText(const QString &keys)
{
    if (state().killSwitch == keys.trimmed())
        return;
    state().killSwitch = keys.trimmed();
    // Whoever shows the keys reads them again; listeners whose context is gone drop out.
    auto &listeners = state().killSwitchListeners;
    listeners.removeIf([](const auto &l) { return !l.first; });
    const auto current = listeners;
    for (const auto &[context, changed] : current)
        if (context)
            QMetaObject::invokeMethod(context.data(), changed);
}

void onKillSwitchTextChanged(QObject *context, std::function<void()> changed)
{
    state().killSwitchListeners.append({QPointer<QObject>(context), std::move(changed)});
}

QString automationKillSwitchText()
{
    return state().killSwitch;
}

QString callerDisplayName(const QString &caller)
{
    if (caller == QLatin1String("external_mcp"))
        return QCoreApplication::translate("AutomationNotice", "外部 AI 客户端");
    if (caller == QLatin1String("ai_chat"))
        return QCoreApplication::translate("AutomationNotice", "Vorpix 的 AI 对话");
    if (caller == QLatin1String("workflow_replay"))
        return QCoreApplication::translate("AutomationNotice", "你的操作流");
    return caller;
}

QString automationCallerName(const QString &caller)
{
    if (caller == QLatin1String("external_mcp")) {
        const hostguard::HostProc *p = clientProcess();
        if (p && !p->exe.isEmpty())
            return QCoreApplication::translate("AutomationNotice", "外部 AI 客户端 %1（pid %2）").arg(p->exe, QString::number(p->pid));
    }
    return callerDisplayName(caller);
}

AutomationNotice automationNoticeFor(const QString &callerName)
{
    const QString title = QCoreApplication::translate("AutomationNotice", "AI 开始操作鼠标和键盘");
    if (state().killSwitch.isEmpty())
        return {title, QCoreApplication::translate("AutomationNotice",
                                                   "%1 正在控制鼠标和键盘。现在没有能急停的快捷键；在控制中心「MCP 接入」页的「鼠键自动化」中可收回授权、关闭 AI 控制。")
                           .arg(callerName)};
    return {title, QCoreApplication::translate("AutomationNotice", "%1 正在控制鼠标和键盘。随时按 %2 收回授权；在控制中心「MCP 接入」页的「鼠键自动化」中可关闭 AI 控制。")
                       .arg(callerName, state().killSwitch)};
}

AutomationNotice programLaunchNoticeFor(const QString &callerName, const QString &commandLine, bool usersOwn)
{
    const QString shown = commandLine.size() > 400 ? commandLine.left(400) + QStringLiteral("…") : commandLine;
    // The user's own replay needs no grant to take back: it is theirs, not the AI's.
    if (usersOwn)
        return {QCoreApplication::translate("AutomationNotice", "你的操作流启动了一个程序"),
                QCoreApplication::translate("AutomationNotice", "%1 启动了：%2").arg(callerName, shown)};
    const QString title = QCoreApplication::translate("AutomationNotice", "AI 启动了一个程序");
    if (state().killSwitch.isEmpty())
        return {title, QCoreApplication::translate("AutomationNotice", "%1 启动了：%2").arg(callerName, shown)};
    return {title, QCoreApplication::translate("AutomationNotice", "%1 启动了：%2\n随时按 %3 收回授权。")
                       .arg(callerName, shown, state().killSwitch)};
}

void noteProgramLaunched(const QString &caller, const QString &commandLine)
{
    const QString name = automationCallerName(caller);
    qCInfo(vpService).noquote() << QStringLiteral("MCP · program started · caller %1 · %2").arg(name, commandLine);
    if (state().hook)
        state().hook(programLaunchNoticeFor(name, commandLine, McpToolDispatcher::currentCallIsUsers()));
}

void noteDesktopDrivingCall(const QString &caller)
{
    NoticeState &s = state();
    const QString key = callerKey(caller);
    if (s.seen.contains(key))
        return;
    s.seen.insert(key);
    const AutomationNotice notice = automationNoticeFor(automationCallerName(caller));
    qCInfo(vpService).noquote() << QStringLiteral("MCP · automation notice · first desktop action · caller %1")
                                       .arg(automationCallerName(caller));
    if (s.hook)
        s.hook(notice);
}

void resetAutomationNoticesForTesting()
{
    state().seen.clear();
}

} // namespace vorpix::mcptools


#pragma once

#include <QObject>
#include <QString>

#include <functional>

// The user learns when desktop automation is used under a grant they gave (a timed
// grant, "always allow", the chat's consent): the first call of each caller that drives
// the mouse or keyboard brings one notice that names the caller, the key that takes
// the grant back and where automation is switched off. GUI thread only.
namespace vorpix::mcptools {

struct AutomationNotice {
    QString title;
    QString text;
};

// How the program shows the notice (a toast); without one it is only logged.
using AutomationNoticeHook = std::function<void(const AutomationNotice &notice)>;
void setAutomationNoticeHook(AutomationNoticeHook hook);
// The kill-switch keys in force, as every text that names them shows them: the keys
// the hotkey table registered for it (a stand-in when the set ones could not be), empty
// while no key stops automation. Set by the registration of the hotkeys.
void setAutomationKillSwitchText(const QString &keys);
QString automationKillSwitchText();
// Runs `changed` (in `context`'s thread, while it lives) each time those keys change.
void onKillSwitchTextChanged(QObject *context, std::function<void()> changed);

// The dispatcher calls this once a desktop-driving call passed its gates; the notice
// comes the first time for each caller (for outside clients: each client process).
void noteDesktopDrivingCall(const QString &caller);
// Every program an AI starts is named to the user, with the exact command line (and
// so is one the user's own replay starts, as theirs).
void noteProgramLaunched(const QString &caller, const QString &commandLine);
// The notice for it.
AutomationNotice programLaunchNoticeFor(const QString &callerName, const QString &commandLine, bool usersOwn = false);
// The dispatcher's caller ("external_mcp", "ai_chat", "workflow_replay") as the user
// knows it: "外部 AI 客户端", "Vorpix 的 AI 对话", "你的操作流". A name the program does not
// know (a row written by another version) is given as it stands.
QString callerDisplayName(const QString &caller);
// The caller as the user knows it, with the outside client's process where one is
// known, e.g. "外部 AI 客户端 node（pid 4242）".
QString automationCallerName(const QString &caller);
// The notice for a caller's name.
AutomationNotice automationNoticeFor(const QString &callerName);

// Tests: every caller counts as new again.
void resetAutomationNoticesForTesting();

} // namespace vorpix::mcptools

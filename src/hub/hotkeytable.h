#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace vorpix {
class ConfigManager;
class HotkeyService;
} // namespace vorpix

namespace vorpix::app {

// One system-wide hotkey of the program: the id it is registered under, its keys and
// the name that failure lists show.
struct HotkeySpec {
    int id = 0;
    QKeySequence sequence;
    QString label;
};

// Ids of the fixed hotkeys (1003 and 1011 are not used); workflow hotkeys count up
// from kFirstWorkflowHotkeyId.
enum HotkeyId : int {
    HkCaptureRegion = 1001,
    HkCaptureFullscreen = 1002,
    HkToggleHistory = 1004,
    HkRecording = 1005,
    HkPasteAsPin = 1006,
    HkRestorePins = 1007,
    HkHidePins = 1008,
    HkKillSwitch = 1009,
    HkAiChat = 1010,
    HkScreenAnnotate = 1012,
    HkActiveWindow = 1013,
    HkScrollCapture = 1014,
    HkOcr = 1015,
    HkLastRegion = 1016,
};
inline constexpr int kFirstWorkflowHotkeyId = 1100;

// Workflow hotkey id → workflow id, as the latest allHotkeySpecs() left it. GUI thread.
extern QHash<int, qint64> g_workflowHotkeys;

// The whole table for the current settings and stored workflows: the fixed rows with
// keys, in table order, then one row per workflow with a hotkey. Rebuilds
// g_workflowHotkeys.
QList<HotkeySpec> allHotkeySpecs(ConfigManager &config);

// The action of the table that holds `keys` (a fixed row, or a workflow other than
// `exceptWorkflowId`), named as failure lists name it ("隐藏钉图", "操作流「…」");
// empty when none does. Keys are compared as key sequences, not as typed text.
QString hotkeyHolder(ConfigManager &config, const QKeySequence &keys, qint64 exceptWorkflowId = 0);

// Drops every registration and registers the table again; one text per row that could
// not be registered ("区域截图(F6)"), in table order. A row whose keys no global hotkey
// may have (see hotkeyrule.h) is never registered and is not among these: refusedHotkeys()
// names it.
QStringList reregisterAllHotkeys(HotkeyService &hotkeys, ConfigManager &config);
// Registers the rows of the table that are not registered now, keeping the others;
// the same texts for the rows that still fail.
QStringList registerMissingHotkeys(HotkeyService &hotkeys, ConfigManager &config);
// The rows whose keys typing or everyday work needs, or that no global hotkey can
// have (stored by an older version, written into config.ini or the workflow store by
// hand): "操作流「Fill」(Ctrl+A)", in table order. The kill switch is never among these
// nor among the failures: killSwitchNote() tells what became of it.
QStringList refusedHotkeys(ConfigManager &config);

// The automation kill switch always has keys: it is registered before every other
// row, and when its own keys are cleared, are none a global hotkey may have, or are
// held by another program, the first of these stand-ins that can be registered takes
// their place.
inline constexpr const char *kKillSwitchStandIns[] = {"Ctrl+Alt+Esc", "Ctrl+Alt+Shift+Esc", "Ctrl+Alt+F12"};
// The keys that stop automation now, as the last registration left them; empty while
// none could be registered (or before the first registration).
QKeySequence killSwitchInForce();
// What the user is told when those are not the keys the settings hold: which keys stop
// automation now and why the set ones do not; empty while the set keys are in force.
QString killSwitchNote(ConfigManager &config);

// Starts a stored workflow named by its id (a positive decimal number) or its name;
// explains a failure with a toast itself, and returns it in a line for a terminal
// (empty once started). A blank reference names nothing and is refused as well.
QString runWorkflowByRef(const QString &reference);

// The workflow player as these functions reach it; empty until the workflow player
// exists, and then nothing can start (every start reports "not found").
struct WorkflowPlayerHooks {
    std::function<bool()> isReplaying;
    std::function<bool(qint64 id)> start;
    std::function<bool(const QString &name)> startByName;
    // Ends a running replay (the kill-switch hotkey); nothing while none runs.
    std::function<void()> stop;
};
extern WorkflowPlayerHooks g_workflowPlayer;

} // namespace vorpix::app

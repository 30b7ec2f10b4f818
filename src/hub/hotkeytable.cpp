/*
 * Builds the table of system-wide hotkeys from the settings and the stored workflows, registers
 * it, and starts workflows by id or name. allHotkeySpecs() rereads both sources on each call; what
 * stays between calls is g_workflowHotkeys, which maps a hotkey id to its workflow, and the
 * kill-switch keys in force. Registration runs through registerMissingHotkeys(), which settles the
 * kill switch first and then walks the other rows; reregisterAllHotkeys() clears everything and
 * then does the same. killSwitchInForce() and killSwitchNote() report what the last such pass
 * left. runWorkflowByRef() stands apart and reaches the player through the hooks in
 * g_workflowPlayer.
 */
#include "hub/hotkeytable.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "capture/input/hotkeyrule.h"
#include "capture/input/hotkeyservice.h"
#include "config/configmanager.h"
#include "mcp/automationnotice.h"
#include "widgets/toastnotification.h"
#include "workflow/workflowstore.h"

#include <QCoreApplication>

namespace vorpix::app {

QHash<int, qint64> g_workflowHotkeys;
WorkflowPlayerHooks g_workflowPlayer;

namespace {

// Written by registerKillSwitch() alone. Besides answering killSwitchInForce(), it is the previous
// outcome that the next registration compares with to decide whether to log.
QKeySequence g_killSwitchInForce;

// Holds a getter instead of a key sequence and an untranslated label, so the constant table picks
// up the current settings and language each time specs are made from it.
struct FixedRow {
    int id;
    QKeySequence (ConfigManager::*getter)() const;
    const char *label; // translated in context vorpix::HotkeyTable
};

// The fixed rows in table order: the pin rows hide (1008) before they restore (1007).
const FixedRow kFixedRows[] = {
    {HkCaptureRegion, &ConfigManager::captureRegionHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "区域截图")},
    {HkCaptureFullscreen, &ConfigManager::captureFullscreenHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "全屏截图")},
    {HkToggleHistory, &ConfigManager::toggleHistoryHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "打开历史")},
    {HkRecording, &ConfigManager::recordingHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "录屏")},
    {HkPasteAsPin, &ConfigManager::pasteAsPinHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "钉图")},
    {HkHidePins, &ConfigManager::hidePinsHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "隐藏钉图")},
    {HkRestorePins, &ConfigManager::restorePinsHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "恢复钉图")},
    {HkKillSwitch, &ConfigManager::killSwitchHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "自动化紧急停止")},
    {HkAiChat, &ConfigManager::aiChatHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "AI 对话")},
    {HkScreenAnnotate, &ConfigManager::screenAnnotateHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "屏幕批注")},
    {HkActiveWindow, &ConfigManager::activeWindowHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "窗口截图")},
    {HkScrollCapture, &ConfigManager::scrollCaptureHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "长截图")},
    {HkOcr, &ConfigManager::ocrHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "文字识别")},
    {HkLastRegion, &ConfigManager::lastRegionHotkey, QT_TRANSLATE_NOOP("vorpix::HotkeyTable", "重复上次区域")},
};

QList<HotkeySpec> fixedHotkeySpecs(ConfigManager &config)
{
    QList<HotkeySpec> specs;
    for (const FixedRow &row : kFixedRows) {
        const QKeySequence sequence = (config.*row.getter)();
        if (!sequence.isEmpty())
            specs.append({row.id, sequence, QCoreApplication::translate("vorpix::HotkeyTable", row.label)});
    }
    return specs;
}

// A workflow's stored hotkey as the table registers it; empty when it has none it can.
QKeySequence workflowKeys(const WorkflowSummary &workflow)
{
    // Text that does not parse as keys comes back as Key_unknown or as an empty sequence; both
    // count as having no hotkey.
    const QKeySequence sequence = QKeySequence::fromString(workflow.hotkey.trimmed(), QKeySequence::NativeText);
    return sequence.isEmpty() || sequence[0].key() == Qt::Key_unknown ? QKeySequence() : sequence;
}

// A row as failure lists name it: "区域截图(F6)".
QString rowText(const HotkeySpec &spec)
{
    return spec.label + u'(' + keynames::shown(spec.sequence) + u')';
}

QString workflowLabel(const WorkflowSummary &workflow)
{
    return QCoreApplication::translate("vorpix::HotkeyTable", "操作流「%1」").arg(workflow.name);
}

} // namespace

QList<HotkeySpec> allHotkeySpecs(ConfigManager &config)
{
    QList<HotkeySpec> specs = fixedHotkeySpecs(config);

    // Workflow ids are positions in the current list: every change renumbers them,
    // so callers always register the table as a whole.
    g_workflowHotkeys.clear();
    // Only workflows with usable keys take an id. With three workflows of which the first has no
    // keys, the second gets 1100 and the third 1101; give the first one keys and they become 1101
    // and 1102.
    int next = kFirstWorkflowHotkeyId;
    const QList<WorkflowSummary> workflows = WorkflowStore::instance().summaries();
    for (const WorkflowSummary &workflow : workflows) {
        const QKeySequence sequence = workflowKeys(workflow);
        if (sequence.isEmpty())
            continue;
        g_workflowHotkeys.insert(next, workflow.id);
        specs.append({next, sequence, workflowLabel(workflow)});
        ++next;
    }
    return specs;
}

QString hotkeyHolder(ConfigManager &config, const QKeySequence &keys, qint64 exceptWorkflowId)
{
    // Needed for the workflow loop below: workflowKeys() is empty for a workflow without a hotkey,
    // so empty keys would match the first such workflow and name it as the holder.
    if (keys.isEmpty())
        return {};
    for (const HotkeySpec &spec : fixedHotkeySpecs(config))
        if (spec.sequence == keys)
            return spec.label;
    for (const WorkflowSummary &workflow : WorkflowStore::instance().summaries())
        if (workflow.id != exceptWorkflowId && workflowKeys(workflow) == keys)
            return workflowLabel(workflow);
    return {};
}

QStringList reregisterAllHotkeys(HotkeyService &hotkeys, ConfigManager &config)
{
    // With nothing left registered, registerMissingHotkeys() finds no row to keep and tries the
    // whole table.
    hotkeys.unregisterAll();
    return registerMissingHotkeys(hotkeys, config);
}

namespace {

// The kill switch's own keys when it may have them, then the stand-ins: the first that
// registers is in force. The kill switch acts at once, also while a tool waits with
// input held back.
void registerKillSwitch(HotkeyService &hotkeys, ConfigManager &config)
{
    QList<QKeySequence> candidates;
    const QKeySequence set = config.killSwitchHotkey();
    if (!set.isEmpty() && hotkeyrule::isAllowed(set))
        candidates.append(set);
    for (const char *standIn : kKillSwitchStandIns) {
        const QKeySequence keys(QString::fromLatin1(standIn), QKeySequence::PortableText);
        if (!candidates.contains(keys))
            candidates.append(keys);
    }
    QKeySequence inForce;
    // Only the first choice is kept as it is. A registered lower choice is dropped and the list
    // tried again from the top, so the set keys return to force on the next pass once they can be
    // registered.
    if (hotkeys.isRegistered(HkKillSwitch) && hotkeys.sequenceOf(HkKillSwitch) == candidates.constFirst()) {
        inForce = candidates.constFirst();
    } else {
        hotkeys.unregisterHotkey(HkKillSwitch);
        for (const QKeySequence &keys : std::as_const(candidates)) {
            if (hotkeys.registerHotkey(HkKillSwitch, keys, HotkeyService::Delivery::Immediate)) {
                inForce = keys;
                break;
            }
        }
    }
    // Compares with the last outcome, so repeated passes with the same result do not repeat the
    // warning. A return to the set keys passes through here without a message.
    if (inForce != g_killSwitchInForce) {
        if (inForce.isEmpty())
            qCWarning(vpCore).noquote() << "Kill switch · none of its keys could be registered · set ="
                                        << set.toString(QKeySequence::PortableText);
        else if (inForce != set)
            qCWarning(vpCore).noquote() << "Kill switch · its set keys" << set.toString(QKeySequence::PortableText)
                                        << "cannot be used · stands in:" << inForce.toString(QKeySequence::PortableText);
    }
    g_killSwitchInForce = inForce;
    // Passes the new keys on as text, also when empty; the hub reads this text for its kill-switch
    // label instead of the setting.
    mcptools::setAutomationKillSwitchText(keynames::shown(inForce));
}

} // namespace

QKeySequence killSwitchInForce()
{
    return g_killSwitchInForce;
}

QString killSwitchNote(ConfigManager &config)
{
    const QKeySequence set = config.killSwitchHotkey();
    if (!g_killSwitchInForce.isEmpty() && g_killSwitchInForce == set)
        return {};
    const QString setText = keynames::shown(set);
    QString why;
    // The reasons are tried in order, and the last is reached by elimination: keys are set and the
    // rule allows them, yet they are not the ones in force.
    if (set.isEmpty())
        why = QCoreApplication::translate("vorpix::HotkeyTable", "自动化急停没有设置快捷键");
    else if (const QString refusal = hotkeyrule::refusal(set); !refusal.isEmpty())
        why = QCoreApplication::translate("vorpix::HotkeyTable", "自动化急停设的 %1 不能用作全局热键（%2）").arg(setText, refusal);
    else
        why = QCoreApplication::translate("vorpix::HotkeyTable", "自动化急停设的 %1 被别的程序占用了").arg(setText);
    if (g_killSwitchInForce.isEmpty())
        return QCoreApplication::translate("vorpix::HotkeyTable",
                                           "%1，备用的键也都注册不上：现在没有能急停自动化的快捷键。移动鼠标仍会让 AI 让路；"
                                           "请在设置的「快捷键」里给「自动化急停」换一组键。")
            .arg(why);
    // Both values go into a single arg() call, so a percent sign and digit inside the reason are
    // not taken for a placeholder.
    return QCoreApplication::translate("vorpix::HotkeyTable", "%1。现在按 %2 急停自动化；可在设置的「快捷键」里换一组键。")
        .arg(why, keynames::shown(g_killSwitchInForce));
}

QStringList registerMissingHotkeys(HotkeyService &hotkeys, ConfigManager &config)
{
    QStringList failures;
    // The kill switch comes first: no other row may take the keys that stop automation.
    // Whatever came of it, killSwitchNote() tells.
    registerKillSwitch(hotkeys, config);
    // Fetching the table also refills g_workflowHotkeys, so the map already matches the ids when
    // the rows are registered below.
    const QList<HotkeySpec> specs = allHotkeySpecs(config);
    for (const HotkeySpec &spec : specs) {
        if (spec.id == HkKillSwitch)
            continue;
        // The id alone does not show that a row is up to date: after its keys change from F6 to
        // F7, the id is still registered, but with F6.
        if (hotkeys.isRegistered(spec.id) && hotkeys.sequenceOf(spec.id) == spec.sequence)
            continue;
        if (!hotkeyrule::isAllowed(spec.sequence)) {
            // Keys registered earlier under this id must go, or the old ones would keep acting for
            // a row that now holds refused keys. The row is not a failure; refusedHotkeys() lists
            // it.
            hotkeys.unregisterHotkey(spec.id);
            continue;
        }
        if (!hotkeys.registerHotkey(spec.id, spec.sequence))
            failures.append(rowText(spec));
    }
    return failures;
}

QStringList refusedHotkeys(ConfigManager &config)
{
    QStringList refused;
    // Goes through allHotkeySpecs(), so this query rebuilds g_workflowHotkeys as well.
    for (const HotkeySpec &spec : allHotkeySpecs(config))
        if (!hotkeyrule::isAllowed(spec.sequence) && spec.id != HkKillSwitch)
            refused.append(rowText(spec));
    return refused;
}

QString runWorkflowByRef(const QString &reference)
{
    const QString ref = reference.trimmed();
    if (ref.isEmpty())
        return QStringLiteral("no workflow named: the name or id is empty");
    // Read before the start attempt, so it tells of a replay that was already running. It does not
    // block the attempt; it only picks the explanation if that fails.
    const bool wasBusy = g_workflowPlayer.isReplaying && g_workflowPlayer.isReplaying();
    bool isNumber = false;
    const qint64 id = ref.toLongLong(&isNumber, 10);
    bool started = false;
    // "12" is looked up as id 12, so a name made only of digits is not tried as a name. "0", "-3"
    // and a number too large for qint64 go to the name lookup. A hook that is not set counts as
    // not started.
    if (isNumber && id >= 1)
        started = g_workflowPlayer.start && g_workflowPlayer.start(id);
    else
        started = g_workflowPlayer.startByName && g_workflowPlayer.startByName(ref);
    if (started) {
        qCInfo(vpCore).noquote() << "run-workflow · started ·" << ref;
        return {};
    }
    const QString message =
        wasBusy ? QCoreApplication::translate("vorpix::HotkeyTable", "已有一条操作流正在回放,等它跑完再试")
                : QCoreApplication::translate("vorpix::HotkeyTable", "没找到叫「%1」的操作流").arg(ref);
    // The toast carries the translated message; the returned line for the terminal stays in
    // English.
    ToastNotification::notify(QCoreApplication::translate("vorpix::HotkeyTable", "操作流没能启动"), message, 4000);
    qCWarning(vpCore).noquote() << "run-workflow · failed ·" << ref << "·" << message;
    return wasBusy ? QStringLiteral("workflow \"%1\" did not start: another workflow is playing; try again when it "
                                    "has finished")
                         .arg(ref)
                   : QStringLiteral("workflow \"%1\" did not start: there is no workflow with that name or id, or "
                                    "it has no steps")
                         .arg(ref);
}

} // namespace vorpix::app

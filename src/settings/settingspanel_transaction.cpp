// The settings transaction: every control loaded from the store, written back in one
// batch on Apply or OK after the hotkey conflict check, reloaded on Cancel, and the
// factory values written by Reset once the user confirms.
#include "settings/settingspanel.h"

#include "base/keynames.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "platform/shellintegration.h"
#include "settings/hotkeyrows_p.h"
#include "settings/settingswrite_p.h"
#include "settings/settingsui.h"
#include "widgets/keyfield.h"
#include "widgets/segment.h"
#include "widgets/switch.h"
#include "widgets/vorpixmessagebox.h"
#include "settings/workflowaccess.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSpinBox>
#include <QTimer>

namespace vorpix {

namespace {

using HotkeySlot = settingshotkeys::Row;

QString dataText(const QComboBox *combo)
{
    return combo ? combo->currentData().toString() : QString();
}

void setChecked(QAbstractButton *button, bool on)
{
    if (button)
        button->setChecked(on);
}

} // namespace

QString SettingsPanel::checkUpdateHint(bool blocked)
{
    return blocked ? tr("开发构建不自动检查更新；可用托盘菜单「检查更新」手动触发。")
                   : tr("启动时和之后每隔 4 小时读一次 update.json，不上传任何本机信息。发现新版本会在后台下载好再提示你，"
                        "不会自动安装 —— 什么时候重启更新由你决定。");
}

void SettingsPanel::loadFromConfig()
{
    for (int group = 0; group < m_groupsBuilt; ++group)
        loadGroupFromConfig(group);
    noteShown(false);
}

void SettingsPanel::loadGroupFromConfig(int group)
{
    ConfigManager &c = ConfigManager::instance();
    switch (tabSpecs().at(group).tab) {
    case General:
        loadGeneralFromConfig(c);
        break;
    case Hotkeys:
        loadHotkeysFromConfig(c);
        break;
    case Capture:
        loadCaptureControls();
        break;
    case Pin:
        loadPinControls();
        break;
    case Ai:
        if (m_aiServices.load)
            m_aiServices.load();
        if (m_aiResponses)
            m_aiResponses->setChecked(c.aiUseResponsesApi());
        if (m_aiProxy.load)
            m_aiProxy.load();
        break;
    case Privacy:
        loadPrivacyTabFromConfig();
        break;
    default:
        break;
    }
}

void SettingsPanel::loadGeneralFromConfig(ConfigManager &c)
{
    if (m_theme) {
        const QString theme = c.theme();
        m_theme->setCurrentIndex(theme == QLatin1String("light") ? 1 : theme == QLatin1String("dark") ? 2 : 0);
    }
    if (m_language)
        m_language->setCurrentIndex(c.language() == QLatin1String("en_US") ? 1 : 0);
    settingsui::selectData(m_scale, c.uiScale());
    settingsui::selectData(m_closeAction, c.closeAction());
    setChecked(m_trayRecording, c.trayRecordingIndicator());
    setChecked(m_autostart, AutoStart::isEnabled());
    setChecked(m_alwaysAdmin, c.alwaysAdmin());
    setChecked(m_checkUpdate, c.checkUpdateOnStart());
    setChecked(m_minimizeToTray, c.minimizeToTrayOnStart());
}

void SettingsPanel::loadHotkeysFromConfig(ConfigManager &c)
{
    for (auto it = m_hotkeyRows.begin(); it != m_hotkeyRows.end(); ++it) {
        const HotkeySlot *slot = settingshotkeys::row(it.key());
        const QKeySequence stored = slot ? (c.*(slot->get))() : QKeySequence();
        if (it->field)
            it->field->setKeys(stored);
        it->pending = QKeySequence();
        it->cleared = false;
    }
    // The preset each capture source uses sits on its hotkey row.
    loadPresetCombos();
    if (m_conflictBanner)
        m_conflictBanner->hide();
    refreshHotkeyStatuses();
}

void SettingsPanel::loadPresetCombos()
{
    const ConfigManager &c = ConfigManager::instance();
    for (auto it = m_presetCombos.constBegin(); it != m_presetCombos.constEnd(); ++it) {
        const QSignalBlocker block(it.value());
        const int at = it.value()->findData(c.capturePresetFor(it.key()));
        it.value()->setCurrentIndex(at >= 0 ? at : 0);
    }
}

void SettingsPanel::writeToConfig()
{
    // Every group takes part: one not built yet comes in with the stored values.
    buildAllGroups();
    ConfigManager &c = ConfigManager::instance();
    bool hotkeyWritten = false;
    {
        // The page's own write is no change from elsewhere to show.
        const QScopedValueRollback writing(m_writing, true);
        // One save for the whole write, and the change signals after it.
        const ConfigManager::Batch batch(c);
        settingswrite::Pass pass(m_shown);
        hotkeyWritten = writeControls(pass);
    }
    for (HotkeyRow &row : m_hotkeyRows) {
        row.pending = QKeySequence();
        row.cleared = false;
    }
    if (hotkeyWritten)
        Q_EMIT hotkeysChanged();
    if (m_checkUpdate)
        m_checkUpdate->setChecked(c.checkUpdateOnStart());
    if (m_netCheckUpdate)
        m_netCheckUpdate->setChecked(c.checkUpdateOnStart());
    refreshAuditStat();
    // What the page shows is what is stored now: nothing counts as changed any more.
    noteShown(false);
    // The hotkey table is registered again on the next turn of the event loop.
    QTimer::singleShot(0, this, &SettingsPanel::refreshHotkeyStatuses);
    Q_EMIT themeChanged(c.theme());
    Q_EMIT settingsApplied();
    qCInfo(vpConfig) << "Settings applied";
}

bool SettingsPanel::writeControls(settingswrite::Pass &pass)
{
    writeGeneralControls(pass);
    bool hotkeyWritten = false;
    writeHotkeyControls(pass, &hotkeyWritten);
    writeCaptureControls(pass);
    writePinControls(pass);
    if (m_aiProxy.save) {
        // A card that cannot say what it holds is stored on every Apply.
        const bool changed = m_aiProxy.value ? pass.changed(QStringLiteral("network/"), m_aiProxy.value()) : pass.isWriting();
        if (changed)
            m_aiProxy.save();
    }
    writePrivacyControls(pass);
    return hotkeyWritten;
}

void SettingsPanel::writeGeneralControls(settingswrite::Pass &pass)
{
    if (m_theme) {
        const int i = m_theme->currentIndex();
        pass.put("ui/theme", i == 1 ? QStringLiteral("light") : i == 2 ? QStringLiteral("dark") : QStringLiteral("auto"),
                 &ConfigManager::setTheme);
    }
    if (m_language)
        pass.put("ui/language", m_language->currentIndex() == 1 ? QStringLiteral("en_US") : QStringLiteral("zh_CN"),
                 &ConfigManager::setLanguage);
    if (m_scale)
        pass.put("ui/scale", dataText(m_scale), &ConfigManager::setUiScale);
    if (m_closeAction)
        pass.put("ui/closeAction", dataText(m_closeAction), &ConfigManager::setCloseAction);
    if (m_trayRecording)
        pass.put("ui/trayRecordingIndicator", m_trayRecording->isChecked(), &ConfigManager::setTrayRecordingIndicator);
    if (m_autostart) {
        // The switch shows the desktop's entry. While the entry and the stored key
        // disagree (an entry left by another copy of the program), every Apply sets
        // both to what the switch shows.
        const bool on = m_autostart->isChecked();
        const bool agree = ConfigManager::instance().autoStart() == AutoStart::isEnabled();
        if (pass.changed(QStringLiteral("startup/autoStart"), pass.isWriting() || agree ? QVariant(on) : QVariant())) {
            ConfigManager::instance().setAutoStart(on);
            AutoStart::setEnabled(on);
        }
    }
    if (m_alwaysAdmin)
        pass.put("startup/alwaysAdmin", m_alwaysAdmin->isChecked(), &ConfigManager::setAlwaysAdmin);
    if (m_checkUpdate)
        pass.put("startup/checkUpdate", m_checkUpdate->isChecked(), &ConfigManager::setCheckUpdateOnStart);
    if (m_minimizeToTray)
        pass.put("startup/minimizeToTray", m_minimizeToTray->isChecked(), &ConfigManager::setMinimizeToTrayOnStart);
}

void SettingsPanel::writeHotkeyControls(settingswrite::Pass &pass, bool *written)
{
    // A row's edit is its own state (cleared or recorded), never what its button shows:
    // a row the user left alone stores nothing. A noting pass notes the keys the rows
    // show, as stored.
    ConfigManager &c = ConfigManager::instance();
    if (!pass.isWriting()) {
        for (const HotkeySlot &slot : settingshotkeys::rows())
            if (m_hotkeyRows.contains(QLatin1String(slot.key)))
                pass.changed(QStringLiteral("hotkey/") + QLatin1String(slot.key),
                             (c.*(slot.get))().toString(QKeySequence::PortableText));
        return;
    }
    for (const HotkeySlot &slot : settingshotkeys::rows()) {
        const auto it = m_hotkeyRows.constFind(QLatin1String(slot.key));
        if (it == m_hotkeyRows.constEnd())
            continue;
        const bool edited = it->cleared || !it->pending.isEmpty();
        const QKeySequence value = it->cleared ? QKeySequence() : (!it->pending.isEmpty() ? it->pending : (c.*(slot.get))());
        if (!it->cleared && value.isEmpty())
            continue;
        if (edited)
            (c.*(slot.set))(value);
        *written = true;
    }
}

bool SettingsPanel::applyEdits()
{
    buildAllGroups();
    QString message;
    if (!detectHotkeyConflicts(&message)) {
        if (m_conflictBanner) {
            m_conflictBanner->setText(message);
            m_conflictBanner->setAccessibleDescription(message);
            m_conflictBanner->show();
        }
        // The banner sits on the Hotkeys page; the line above the page says it anywhere.
        showInlineToast(message, InlineToastType::Warning);
        return false;
    }
    writeToConfig();
    return true;
}

void SettingsPanel::onApplyClicked()
{
    applyEdits();
}

void SettingsPanel::onOkClicked()
{
    if (applyEdits())
        Q_EMIT closeRequested();
}

void SettingsPanel::onCancelClicked()
{
    for (HotkeyRow &row : m_hotkeyRows) {
        row.pending = QKeySequence();
        row.cleared = false;
    }
    for (const HotkeyRow &row : std::as_const(m_hotkeyRows))
        if (row.field)
            row.field->cancelRecording();
    if (m_conflictBanner)
        m_conflictBanner->hide();
    loadFromConfig();
    Q_EMIT closeRequested();
}

void SettingsPanel::onResetDefaultsClicked()
{
    const auto answer = VorpixMessageBox::confirm(
        this, tr("恢复默认设置"),
        tr("除下面列出的几项，所有设置项都会回到全新安装时的值，并且：\n"
           "· 删除已保存的 S3 上传 Secret Key；\n"
           "· 关闭开机自动启动（移除自启动项）；\n"
           "· 全局热键恢复出厂键位（出厂键位已被操作流占用的留空，操作流的快捷键不动）；\n"
           "· 收回鼠键控制授权，关掉「始终允许」。\n"
           "保持不变的：AI 配置档与各档 API Key、网络代理、截图目录上限、操作流和它们的快捷键、"
           "各项 AI 权限开关（截图、删除、录屏、自动打开窗口、鼠键控制、锁屏时也允许、AI 截图留在历史里），"
           "以及录屏时是否录入鼠标指针。\n"
           "确定恢复吗？"),
        tr("恢复默认"), tr("取消"));
    if (answer != VorpixMessageBox::Yes)
        return;
    resetToDefaults();
}

void SettingsPanel::resetToDefaults()
{
    ConfigManager &c = ConfigManager::instance();
    QStringList leftFree;
    {
        // Every control is loaded again below.
        const QScopedValueRollback writing(m_writing, true);
        const ConfigManager::Batch batch(c);
        c.setTheme(QStringLiteral("light"));
        // A new installation speaks the session's language.
        c.setLanguage(ConfigManager::defaultLanguage());
        c.setUiScale(QStringLiteral("auto"));
        c.setCloseAction(QStringLiteral("tray"));
        c.setTrayRecordingIndicator(true);
        c.setAutoStart(false);
        AutoStart::setEnabled(false);
        c.setAlwaysAdmin(false);
        c.setCheckUpdateOnStart(true);
        c.setMinimizeToTrayOnStart(true);

        // The workflows keep their keys: a factory key one of them holds now stays free.
        // (Compared as the page compares keys, by the text they show.)
        QStringList workflowKeys;
        for (const settingsworkflows::Summary &w : settingsworkflows::list())
            if (!w.hotkey.trimmed().isEmpty())
                workflowKeys.append(normalisedHotkeyText(w.hotkey.trimmed()));
        for (const HotkeySlot &slot : settingshotkeys::rows()) {
            const QKeySequence factory(QString::fromLatin1(slot.factory), QKeySequence::PortableText);
            const bool heldByWorkflow = !factory.isEmpty() && workflowKeys.contains(keynames::shown(factory));
            if (heldByWorkflow)
                leftFree.append(QStringLiteral("%1(%2)").arg(tr(slot.label), keynames::shown(factory)));
            (c.*(slot.set))(heldByWorkflow ? QKeySequence() : factory);
        }

        c.setDefaultFormat(QStringLiteral("png"));
        c.setJpgQuality(90);
        c.setNameTemplate(QString());
        c.setDefaultDir(QString());
        c.setWatermarkEnabled(false);
        c.setWatermarkText(QString());
        c.setWatermarkAnchor(QStringLiteral("BottomRight"));
        c.setWatermarkOpacity(60);
        c.setWatermarkFontSize(16);
        c.setWatermarkColor(QColor(Qt::white));
        c.setS3Enabled(false);
        c.setS3Endpoint(QString());
        c.setS3Bucket(QString());
        c.setS3Region(QStringLiteral("us-east-1"));
        c.setS3Prefix(QString());
        c.setS3PublicBaseUrl(QString());
        c.setS3PathStyle(false);
        c.setS3UseHttps(true);
        c.setS3AccessKeyId(QString());
        c.setS3SecretKey(QString());
        c.setClipboardAfterCapture(QStringLiteral("image"));
        c.setUploadAfterCapture(false);
        c.setPinAfterCapture(false);
        c.setEditAfterCapture(false);
        c.setOcrAfterCapture(false);
        c.setOpenFolderAfterCapture(false);
        c.setExternalAfterCapture(false);
        c.setExternalProgram(QString());
        c.setExternalArgs(QStringLiteral("{path}"));
        for (int n = 1; n <= 3; ++n)
            c.setCapturePreset(n, postcapture::Preset{});
        for (const char *source : postcapture::kPresetSources)
            c.setCapturePresetFor(QString::fromLatin1(source), 0);
        c.setSaveAfterCapture(true);
        c.setHidePinsBeforeCapture(false);
        c.setGifMaxWidth(0);
        c.setRecordingFormat(QStringLiteral("gif"));
        c.setRecordingAudio(QStringLiteral("both"));
        c.setRecordingGain(QStringLiteral("auto"));
        c.setRecordingBarCaptureMode(QStringLiteral("auto"));
        c.setRecordingFps(0);
        c.setRecordingScope(QStringLiteral("region"));
        c.setRecordingOpenTrim(true);
        c.setRecordingAfterAction(QStringLiteral("copy"));
        c.setRecordingShowClicks(true);
        c.setRecordingShowKeys(true);
        c.setHistoryCapacity(100);
        c.setHistoryCapacityNoticeSeen(false);
        c.setOcrEngine(QStringLiteral("auto"));
        c.setOcrAutoCopy(true);
        c.setOcrEngineManifestUrl(ConfigManager::defaultOcrEngineManifestUrl());
        c.setOcrEnginePublicKey(QString());

        // The AI permissions: a reset revokes the running grant and "always allow" (off
        // out of the box) and never allows what the user had forbidden; a switch that is
        // off stays off.
        c.setMcpAllowScreenshot(c.mcpAllowScreenshot());
        c.setMcpAllowDelete(c.mcpAllowDelete());
        c.setMcpAutoLaunchGui(c.mcpAutoLaunchGui());
        c.setMcpAllowAutomation(c.mcpAllowAutomation());
        c.setMcpAutomationAlwaysAllow(false);
        c.setMcpAutomationArmedUntil(0);
        c.setMcpKeepAiShotsInHistory(c.mcpKeepAiShotsInHistory());
        c.setAiUseResponsesApi(false);
        c.setMcpAutomationArmDefaultSecs(300);

        c.setPinDefaultOpacity(100);
        c.setPinDefaultZoom(QStringLiteral("100"));
        c.setPinRoundedCorners(true);
        c.setPinBorderVisible(true);
        c.setPinBorderColor(defaultPinBorderColor());
        c.setPinShadow(false);
        c.setPinDefaultPosition(QStringLiteral("origin"));
        c.setPinDefaultOnTop(true);
        c.setPinDefaultClickThrough(false);
        c.setPinDoubleClickAction(QStringLiteral("close"));
        c.setPinWheelZoomStep(5);
        c.setPinOpacityStep(10);
        c.setPinTabSwitchFocus(true);
        c.setPinDragBlankMoves(true);
        c.setPinSaveSessionOnExit(true);
        c.setPinRestoreOnStart(true);
        c.setPinRestoreLimit(8);
        c.setPinAutoOcr(true);
        c.setPinQrBadge(true);

        c.setHistoryTrimDeletesFiles(false);
        c.setMcpAuditRetentionDays(30);
        c.setMcpAuditKeepImages(false);
        c.setGlobalMouseEnabled(false);
        c.setGlobalMouseOnboardingShown(false);
    }
    loadFromConfig();
    Q_EMIT hotkeysChanged();
    Q_EMIT settingsApplied();
    qCInfo(vpConfig) << "Settings reset to factory values";
    if (!leftFree.isEmpty()) {
        qCInfo(vpConfig).noquote() << "Settings reset · factory keys a workflow holds are left free ·"
                                   << leftFree.join(QStringLiteral(" · "));
        showInlineToast(tr("已恢复默认。这些快捷键的出厂键位被操作流占用，留空了：%1").arg(leftFree.join(tr("、", "list separator"))),
                        InlineToastType::Warning);
    }
}

QList<SettingsPanel::HotkeyClaim> SettingsPanel::hotkeyClaims()
{
    // The rows hold the edit state: the hotkey group is built for them.
    buildGroupsThrough(Hotkeys, nullptr);
    // Keys are compared as key sequences, not as the text someone typed ("ctrl+f6" is
    // Ctrl+F6); a row takes part by its state (cleared, recorded, stored), never by
    // what its button happens to show (a prompt, "未设置").
    const ConfigManager &c = ConfigManager::instance();
    QList<HotkeyClaim> claims;
    for (const HotkeySlot &slot : settingshotkeys::rows()) {
        const auto it = m_hotkeyRows.constFind(QLatin1String(slot.key));
        if (it == m_hotkeyRows.constEnd() || it->cleared)
            continue;
        const QKeySequence seq = it->pending.isEmpty() ? (c.*(slot.get))() : it->pending;
        const QString text = keynames::shown(seq);
        if (!text.isEmpty())
            claims.append({text, QString::fromLatin1(slot.key), tr(slot.label)});
    }
    for (const settingsworkflows::Summary &w : settingsworkflows::list()) {
        const QString text = w.hotkey.trimmed();
        if (!text.isEmpty())
            claims.append({normalisedHotkeyText(text), QString(), tr("操作流「%1」").arg(w.name)});
    }
    return claims;
}

bool SettingsPanel::detectHotkeyConflicts(QString *message)
{
    const QList<HotkeyClaim> claims = hotkeyClaims();
    for (qsizetype i = 0; i < claims.size(); ++i) {
        QStringList who{claims[i].name};
        bool seenBefore = false;
        for (qsizetype j = 0; j < claims.size(); ++j) {
            if (j != i && claims[j].keyText == claims[i].keyText) {
                if (j < i)
                    seenBefore = true;
                else
                    who << claims[j].name;
            }
        }
        if (seenBefore || who.size() < 2)
            continue;
        if (message)
            *message = tr("快捷键 %1 被多个动作占用：%2").arg(claims[i].keyText, who.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}

QString SettingsPanel::normalisedHotkeyText(const QString &text)
{
    return keynames::shownFromText(text);
}

void SettingsPanel::refreshHotkeyConflictBanner()
{
    refreshHotkeyStatuses();
    if (!m_conflictBanner)
        return;
    QString message;
    if (detectHotkeyConflicts(&message)) {
        m_conflictBanner->hide();
    } else {
        m_conflictBanner->setText(message);
        m_conflictBanner->setAccessibleDescription(message);
        m_conflictBanner->show();
    }
}

void SettingsPanel::clearHotkeyRow(const QString &key)
{
    const auto it = m_hotkeyRows.find(key);
    if (it == m_hotkeyRows.end())
        return;
    it->pending = QKeySequence();
    it->cleared = true;
    if (it->field)
        it->field->setKeys(QKeySequence());
    refreshHotkeyConflictBanner();
}

} // namespace vorpix

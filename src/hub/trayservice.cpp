/*
 * Puts the program's icon in the system tray, builds its menu and turns clicks into signals for
 * others to act on. The menu is made in one pass from the current configuration and stored state,
 * then kept up to date through change signals and the setters for recording, update phase and
 * background mode. Those setters store state in members, so a language change can throw the menu
 * away and build an equal one. A table of global hotkeys says which belong in the menu; each build
 * is checked against it. Icon and menu are released when the application is about to quit, while
 * the service object may live longer.
 */
#include "hub/trayservice.h"

#include "app/application.h"
#include "base/keynames.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "widgets/applogoiconengine.h"
#include "widgets/iconfactory.h"
#include "widgets/menunote.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/toastnotification.h"

#include <QAction>
#include <QActionGroup>
#include <QInputDialog>
#include <QMenu>
#include <QStyleOptionMenuItem>
#include <QSystemTrayIcon>
#include <QTimer>

#include <cmath>

namespace vorpix {

// Each entry pairs a key with the ConfigManager getter and change signal, as member pointers, so
// one piece of code serves all hotkeys. Entries are found by key, not by position. Twelve have
// inTray set and must get a row through addMenuRow; killSwitch and activeWindow are left out and
// carry a reason instead. A new entry needs the array size raised here and in the class.
const TrayService::HotkeyRow TrayService::kHotkeyRows[14] = {
    {"captureRegion", &ConfigManager::captureRegionHotkey, &ConfigManager::captureRegionHotkeyChanged, true, ""},
    {"captureFullscreen", &ConfigManager::captureFullscreenHotkey, &ConfigManager::captureFullscreenHotkeyChanged,
     true, ""},
    {"toggleHistory", &ConfigManager::toggleHistoryHotkey, &ConfigManager::toggleHistoryHotkeyChanged, true, ""},
    {"recording", &ConfigManager::recordingHotkey, &ConfigManager::recordingHotkeyChanged, true, ""},
    {"pasteAsPin", &ConfigManager::pasteAsPinHotkey, &ConfigManager::pasteAsPinHotkeyChanged, true, ""},
    {"hidePins", &ConfigManager::hidePinsHotkey, &ConfigManager::hidePinsHotkeyChanged, true, ""},
    {"restorePins", &ConfigManager::restorePinsHotkey, &ConfigManager::restorePinsHotkeyChanged, true, ""},
    {"aiChat", &ConfigManager::aiChatHotkey, &ConfigManager::aiChatHotkeyChanged, true, ""},
    // The emergency stop helps only when pressed within a second while the AI drives
    // mouse and keyboard, without the mouse: a tray row would make it useless.
    {"killSwitch", &ConfigManager::killSwitchHotkey, &ConfigManager::killSwitchHotkeyChanged, false,
     "Emergency stop: it helps only when pressed within a second while the AI drives mouse and keyboard, without the mouse"},
    {"screenAnnotate", &ConfigManager::screenAnnotateHotkey, &ConfigManager::screenAnnotateHotkeyChanged, true, ""},
    // A click on the tray makes the panel the foreground window, so a tray row would
    // always capture the panel.
    {"activeWindow", &ConfigManager::activeWindowHotkey, &ConfigManager::activeWindowHotkeyChanged, false,
     "Capture the active window: a click on the tray makes the panel the foreground window, so a tray row would always capture the panel"},
    {"scrollCapture", &ConfigManager::scrollCaptureHotkey, &ConfigManager::scrollCaptureHotkeyChanged, true, ""},
    {"ocr", &ConfigManager::ocrHotkey, &ConfigManager::ocrHotkeyChanged, true, ""},
    {"lastRegion", &ConfigManager::lastRegionHotkey, &ConfigManager::lastRegionHotkeyChanged, true, ""},
};

namespace {

// Compares the text, not the pointers, so any string with the same characters matches. The result
// points into the static table and stays valid for the whole run; null means the key is not
// listed.
const TrayService::HotkeyRow *findHotkeyRow(const char *key)
{
    for (const TrayService::HotkeyRow &row : TrayService::kHotkeyRows) {
        if (qstrcmp(row.key, key) == 0)
            return &row;
    }
    return nullptr;
}

// A menu whose rows show their keys in this desktop's words (a plain menu writes Qt's,
// "Meta+F" for Super+F).
class KeyNamedMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        const qsizetype tab = option->text.indexOf(u'\t');
        // QMenu adds a tab and the shortcut itself when the action's text has no tab. Only that
        // added part is replaced: "Capture\tMeta+F" keeps everything up to the tab and gets the
        // new key name behind it. A text with its own tab, such as the check mark of the mouse
        // gesture row, is left as it is.
        if (tab >= 0 && !action->shortcut().isEmpty() && !action->text().contains(u'\t'))
            option->text = option->text.left(tab + 1) + keynames::shown(action->shortcut());
    }
};

// Context menus may hide shortcuts depending on the platform, so visibility is asked for on each
// action. An empty sequence clears the shortcut and turns the display off again.
void setRowHotkey(QAction *action, const QKeySequence &sequence)
{
    action->setShortcut(sequence);
    action->setShortcutVisibleInContextMenu(!sequence.isEmpty());
}

// Only notes the icon kind on the action; applyMenuIcons() paints it later in the theme's colours.
// It returns the action so calls can be nested.
QAction *withIcon(QAction *action, IconFactory::Kind kind)
{
    action->setProperty(TrayService::kIconKindProp, int(kind));
    return action;
}

} // namespace

TrayService::TrayService() = default;

TrayService::~TrayService()
{
    // Normally gone already (aboutToQuit); widgets cannot outlive the application.
    if (QCoreApplication::instance())
        releaseIcon();
}

// Can run twice, at aboutToQuit and from the destructor: the pointers are nulled, so the second
// run deletes nothing and logs nothing. The menu is deleted here because QSystemTrayIcon does not
// take ownership of its context menu.
void TrayService::releaseIcon()
{
    if (m_icon || m_menu)
        qCInfo(vpService) << "System tray · icon and menu released";
    delete m_icon;
    m_icon = nullptr;
    delete m_menu;
    m_menu = nullptr;
    // The rows went with the menu: a service that reports its state later (the hidden
    // desktop stopping at the end of the run) finds none to update.
    m_themeGroup = nullptr;
    m_lightRow = m_darkRow = m_autoRow = m_globalMouseRow = m_updateRow = nullptr;
    m_backgroundSeparator = m_backgroundStatusRow = m_backgroundStopRow = nullptr;
    m_menuHotkeyRows.clear();
}

void TrayService::initialize()
{
    // A second call while the icon exists changes nothing, so the connections below are not
    // doubled.
    if (m_icon)
        return;
    // Made without a tray host too: the icon shows once a host appears.
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        qCWarning(vpService) << "System tray unavailable for now · the icon waits for a tray host";
    const bool dev = Application::isDevInstance();
    // Not a child of the service: the service outlives the application object, and
    // the icon's widgets must go before it (aboutToQuit, or the destructor below).
    m_icon = new QSystemTrayIcon;
    m_icon->setIcon(dev ? IconFactory::appLogoIconWithDevBadge() : IconFactory::appLogoIcon());
    // Before buildMenu(), because setting the background mode there puts the base tool tip, made
    // here, on the icon.
    refreshToolTip();
    // The tip names the region hotkey as it is now.
    connect(&ConfigManager::instance(), &ConfigManager::captureRegionHotkeyChanged, this, &TrayService::refreshToolTip);
    buildMenu();
    m_icon->setContextMenu(m_menu);
    connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        // Only a plain click starts a capture; a double click, a middle click and the context menu
        // request arrive as other reasons and are ignored here.
        if (reason == QSystemTrayIcon::Trigger)
            Q_EMIT captureRegionRequested();
    });
    m_icon->show();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TrayService::releaseIcon);
    qCInfo(vpService) << "System tray initialized · 5 groups";
}

// Swaps in a new menu before the old one goes, so the icon is not left without one. State comes
// back from the members, not from the old rows.
void TrayService::retranslate()
{
    if (!m_menu)
        return;
    if (m_menu->isVisible()) {
        // An open menu is not replaced under the user. The connection fires once, and the zero
        // timer lets the menu finish hiding before the rebuild starts.
        connect(m_menu, &QMenu::aboutToHide, this, [this] { QTimer::singleShot(0, this, &TrayService::retranslate); },
                Qt::SingleShotConnection);
        return;
    }
    QMenu *old = m_menu;
    // buildMenu() returns at once while m_menu is set, so it has to be cleared first.
    m_menu = nullptr;
    // addMenuRow() appends to this list; keys left from the old menu would appear twice and hide a
    // row missing from the new one.
    m_menuHotkeyRows.clear();
    const bool background = m_backgroundMode;
    buildMenu();
    if (m_icon)
        m_icon->setContextMenu(m_menu);
    // Deleting the old menu also ends the connections that use it or its rows as context, so the
    // configuration no longer updates old rows.
    old->deleteLater();
    // The rows keep what they showed: the background rows, the update phase.
    m_backgroundMode = background;
    for (QAction *row : {m_backgroundStatusRow, m_backgroundStopRow, m_backgroundSeparator})
        row->setVisible(background);
    // The new update row starts with its idle text; this puts the stored phase and percentage back
    // on it.
    setUpdatePhase(m_updatePhase, m_updatePercent);
    refreshToolTip();
    // refreshToolTip() leaves the icon's tip alone during a recording, so the recording text is
    // set here in the new language.
    if (m_icon && m_recordingActive)
        m_icon->setToolTip(tr("Vorpix · 正在录制"));
    qCInfo(vpService) << "Tray menu rebuilt in the new language";
}

// Creates rows from top to bottom, so the order of the code is the order of the menu. Rows with a
// global hotkey go through addMenuRow(), others through plain(); emits() forwards a click straight
// to a signal of the service. Icons are painted at the end, once all rows carry their kind.
void TrayService::buildMenu()
{
    if (m_menu)
        return;
    m_menu = new KeyNamedMenu;
    m_menu->setObjectName(QStringLiteral("VxTrayMenu"));
    m_menu->setStyleSheet(menuStyleSheet());
    if (Application *app = Application::instance()) {
        // The menu is the context object, so the connection ends with it and a rebuilt menu makes
        // its own. Icons are repainted too, as their colours are fixed when they are made.
        connect(app, &Application::effectiveThemeChanged, m_menu, [this] {
            applyMenuStyle();
            applyMenuIcons();
        });
    }
    QMenu *menu = m_menu;
    auto plain = [menu](const QString &text, IconFactory::Kind kind) { return withIcon(menu->addAction(text), kind); };
    auto emits = [this](QAction *row, void (TrayService::*signal)()) {
        connect(row, &QAction::triggered, this, signal);
        return row;
    };

    // Header: the logo in colour and the version, read as text.
    ui::addMenuNote(menu, tr("Vorpix · v%1").arg(QCoreApplication::applicationVersion()),
                    QIcon(new AppLogoIconEngine(QColor(), true)));
    menu->addSeparator();

    // Made with no text, as setBackgroundMode() below sets text and visibility from the stored
    // state. Passing the stored values back also means no toast appears on a rebuild: an AI start
    // already recorded does not count as new.
    m_backgroundStatusRow = ui::addMenuNote(menu, QString());
    m_backgroundStopRow = emits(plain(tr("停止后台模式"), IconFactory::Stop), &TrayService::stopBackgroundModeRequested);
    m_backgroundSeparator = menu->addSeparator();
    setBackgroundMode(m_backgroundMode, m_backgroundByAi);

    QAction *hub = emits(plain(tr("控制中心…"), IconFactory::Home), &TrayService::controlCenterRequested);
    hub->setToolTip(tr("应用总入口：历史 / 钉图 / 操作流 / 设置集中在一处"));
    menu->addSeparator();

    emits(withIcon(addMenuRow(menu, tr("区域截图"), "captureRegion"), IconFactory::Crop),
          &TrayService::captureRegionRequested);
    emits(withIcon(addMenuRow(menu, tr("全屏截图"), "captureFullscreen"), IconFactory::Monitor),
          &TrayService::captureFullscreenRequested);
    emits(withIcon(addMenuRow(menu, tr("重复上次区域"), "lastRegion"), IconFactory::Refresh),
          &TrayService::lastRegionRequested);

    QMenu *delay = menu->addMenu(tr("延时截图"));
    withIcon(delay->menuAction(), IconFactory::Timer);
    for (int seconds : {3, 5, 10}) {
        QAction *row = withIcon(delay->addAction(tr("%n 秒后", nullptr, seconds)), IconFactory::Clock);
        // The seconds are captured by value, so the three rows ask for 3, 5 and 10 although they
        // share one loop variable.
        connect(row, &QAction::triggered, this, [this, seconds] { Q_EMIT captureDelayedRequested(seconds); });
    }
    delay->addSeparator();
    QAction *custom = withIcon(delay->addAction(tr("自定义...")), IconFactory::Timer);
    connect(custom, &QAction::triggered, this, &TrayService::askCustomDelay);

    emits(withIcon(addMenuRow(menu, tr("录屏…"), "recording"), IconFactory::Video), &TrayService::recordingRequested);
    emits(withIcon(addMenuRow(menu, tr("滚动截图…"), "scrollCapture"), IconFactory::ScrollCapture),
          &TrayService::scrollCaptureRequested);
    emits(withIcon(addMenuRow(menu, tr("屏幕批注"), "screenAnnotate"), IconFactory::Pencil),
          &TrayService::screenAnnotateRequested);
    emits(withIcon(addMenuRow(menu, tr("从剪贴板钉图"), "pasteAsPin"), IconFactory::Pin),
          &TrayService::pasteAsPinRequested);
    menu->addSeparator();

    emits(withIcon(addMenuRow(menu, tr("历史记录"), "toggleHistory"), IconFactory::Images),
          &TrayService::openHistoryRequested);
    emits(plain(tr("打开保存目录"), IconFactory::Folder), &TrayService::openSaveDirRequested);
    // Of the submenus only this one holds hotkey rows, so only it needs the menu class that
    // renames keys.
    QMenu *pins = new KeyNamedMenu(tr("钉图会话"), menu);
    menu->addMenu(pins);
    withIcon(pins->menuAction(), IconFactory::Layers);
    emits(withIcon(addMenuRow(pins, tr("全部隐藏"), "hidePins"), IconFactory::EyeOff), &TrayService::hideAllPinsRequested);
    emits(withIcon(addMenuRow(pins, tr("全部显示"), "restorePins"), IconFactory::Eye), &TrayService::showAllPinsRequested);
    pins->addSeparator();
    emits(withIcon(pins->addAction(tr("清空所有钉图")), IconFactory::Trash), &TrayService::clearAllPinsRequested);
    menu->addSeparator();

    // A heading for the group, not a command.
    ui::addMenuNote(menu, tr("AI 工具"), QIcon(), ui::MenuNoteKind::Heading);
    emits(withIcon(addMenuRow(menu, tr("AI 对话…"), "aiChat"), IconFactory::Sparkles), &TrayService::aiChatRequested);
    emits(plain(tr("操作流…"), IconFactory::Workflow), &TrayService::openWorkflowsRequested);
    emits(withIcon(addMenuRow(menu, tr("快速 OCR"), "ocr"), IconFactory::ScanLine), &TrayService::quickOcrRequested);
    emits(plain(tr("问 AI 关于…"), IconFactory::Bot), &TrayService::quickAiRequested);
    QAction *annotate = emits(plain(tr("AI 智能标注"), IconFactory::Zap), &TrayService::quickAnnotateRequested);
    annotate->setToolTip(tr("AI 自动识别截图中关键 UI 元素并画框标注"));
    menu->addSeparator();

    m_globalMouseRow = plain(tr("全局鼠标手势"), IconFactory::Hand);
    m_globalMouseRow->setCheckable(true);
    m_globalMouseRow->setToolTip(tr("启用后，在任何窗口上按 Alt + 鼠标键拖动即可触发截图操作"));
    // Set before the toggled handler is connected, so showing the current value does not write it
    // back to the configuration.
    m_globalMouseRow->setChecked(ConfigManager::instance().globalMouseEnabled());
    updateGlobalMouseRowText();
    // toggled fires for a click and for setChecked() alike, so the text follows both ways. The
    // comparison ends the circle: a change that came from the configuration is already equal to it
    // and is not stored again.
    connect(m_globalMouseRow, &QAction::toggled, this, [this](bool checked) {
        updateGlobalMouseRowText();
        if (ConfigManager::instance().globalMouseEnabled() != checked)
            ConfigManager::instance().setGlobalMouseEnabled(checked);
    });
    // The other direction, for a change made elsewhere. The row is the context, so the lambda does
    // not run after the row is deleted.
    connect(&ConfigManager::instance(), &ConfigManager::globalMouseEnabledChanged, m_globalMouseRow, [this](bool on) {
        if (m_globalMouseRow->isChecked() != on)
            m_globalMouseRow->setChecked(on);
    });
    buildThemeMenu(menu);
    emits(plain(tr("设置…"), IconFactory::Settings), &TrayService::settingsRequested);
    emits(plain(tr("关于"), IconFactory::Info), &TrayService::aboutRequested);
    emits(plain(tr("快捷键"), IconFactory::Keyboard), &TrayService::hotkeysRequested);
    m_updateRow = plain(tr("检查更新"), IconFactory::Refresh);
    connect(m_updateRow, &QAction::triggered, this, [this] {
        // The phase is read at the click, so one connection serves the row through all its texts:
        // paused and ready ask for the restart signal, every other phase for a check.
        if (m_updatePhase == 4 || m_updatePhase == 5)
            Q_EMIT restartUpdateRequested();
        else
            Q_EMIT checkUpdateRequested();
    });
    // Restarting elevated is a Windows matter: this desktop has no such row.
    menu->addSeparator();
    emits(plain(tr("退出"), IconFactory::Close), &TrayService::quitRequested)
        ->setObjectName(QStringLiteral("VxTrayQuit"));

    // Needs the complete menu: a row added after this point would stay without an icon until the
    // next theme change.
    applyMenuIcons();
    // Catches a hotkey marked inTray in the table but given no row above. With the present table
    // and rows, twelve keys are expected and twelve are added, so nothing is logged.
    for (const QString &key : missingHotkeyRows())
        qCWarning(vpService).noquote() << "Tray menu · a hotkey that belongs in the menu has no row there ·" << key;
}

QAction *TrayService::addMenuRow(QMenu *menu, const QString &text, const char *hotkeyKey)
{
    QAction *action = menu->addAction(text);
    // A null key gives a plain row without a shortcut.
    if (!hotkeyKey)
        return action;
    const HotkeyRow *row = findHotkeyRow(hotkeyKey);
    // An unknown key still gives a working row, only without keys, and the log names it.
    if (!row) {
        qCWarning(vpService).noquote() << "Tray menu · a row names a hotkey that does not exist ·"
                                       << QLatin1String(hotkeyKey);
        return action;
    }
    ConfigManager &config = ConfigManager::instance();
    setRowHotkey(action, (config.*row->getter)());
    // The value is read again through the table's getter rather than taken from the signal.
    // Capturing the row pointer is fine because the table is static; the action as context ends
    // the connection when the menu is deleted.
    connect(&config, row->changed, action, [action, row] { setRowHotkey(action, (ConfigManager::instance().*row->getter)()); });
    m_menuHotkeyRows.append(QLatin1String(row->key));
    return action;
}

// Each row carries its theme name as data, which serves both to store a choice and to find the row
// to check.
void TrayService::buildThemeMenu(QMenu *menu)
{
    QMenu *theme = menu->addMenu(tr("主题"));
    withIcon(theme->menuAction(), IconFactory::Palette);
    m_themeGroup = new QActionGroup(theme);
    // Exclusive, yet a theme none of the rows names leaves all three unchecked.
    m_themeGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    auto row = [this, theme](const QString &text, const QString &key) {
        QAction *action = theme->addAction(text);
        action->setData(key);
        action->setCheckable(true);
        m_themeGroup->addAction(action);
        connect(action, &QAction::triggered, this, [key] { ConfigManager::instance().setTheme(key); });
        return action;
    };
    m_lightRow = row(tr("亮色"), QStringLiteral("light"));
    m_darkRow = row(tr("暗色"), QStringLiteral("dark"));
    theme->addSeparator();
    m_autoRow = row(tr("跟随系统"), QStringLiteral("auto"));
    // Sets the first check mark, since themeChanged fires only on a later change.
    syncThemeMenuCheckedState();
    // The service is the receiver and outlives the menu, so this connection survives a rebuild;
    // UniqueConnection keeps a second build from adding it again.
    connect(&ConfigManager::instance(), &ConfigManager::themeChanged, this, &TrayService::syncThemeMenuCheckedState,
            Qt::UniqueConnection);
}

// Compares the stored setting, not the colours in effect: with "auto" set on a dark desktop, the
// follow-the-system row is checked and the dark row is not. Deleted rows are null and skipped.
void TrayService::syncThemeMenuCheckedState()
{
    const QString theme = ConfigManager::instance().theme();
    for (QAction *row : {m_lightRow, m_darkRow, m_autoRow}) {
        if (row)
            row->setChecked(row->data().toString() == theme);
    }
}

// The row has an icon as well as a checked state, so the state is also written into the text: when
// checked, a tab and a check mark follow the label, placing the mark in the shortcut column.
void TrayService::updateGlobalMouseRowText()
{
    if (!m_globalMouseRow)
        return;
    const QString text = tr("全局鼠标手势");
    m_globalMouseRow->setText(m_globalMouseRow->isChecked() ? text + u'\t' + QStringLiteral("✓") : text);
}

void TrayService::askCustomDelay()
{
    bool ok = false;
    // Starts at 5 and accepts 1 to 60 in steps of 1. Cancelling leaves ok false, and no capture is
    // requested.
    const int seconds = QInputDialog::getInt(nullptr, tr("延时截图"), tr("延时秒数 (1-60):"), 5, 1, 60, 1, &ok);
    if (ok)
        Q_EMIT captureDelayedRequested(seconds);
}

void TrayService::showMessage(const QString &title, const QString &text)
{
    ToastNotification::notify(title, text, 3500, {});
}

// The base tip is rebuilt even when it can't be shown now, because the end of a recording puts it
// back on the icon. With no region hotkey set it is just the name; a development instance gets its
// prefix in either case.
void TrayService::refreshToolTip()
{
    const QString keys = keynames::shown(ConfigManager::instance().captureRegionHotkey());
    m_baseToolTip = keys.isEmpty() ? QStringLiteral("Vorpix") : tr("Vorpix · %1 截图").arg(keys);
    if (Application::isDevInstance())
        m_baseToolTip.prepend(QStringLiteral("[DEV] "));
    if (!m_icon || m_recordingActive)
        return;
    m_icon->setToolTip(m_backgroundMode ? m_baseToolTip + backgroundToolTipSuffix() : m_baseToolTip);
}

// The user's own isolated desktop is called as its page calls it; "background mode" is
// what an AI client starts.
QString TrayService::backgroundToolTipSuffix() const
{
    return m_backgroundByAi ? tr(" · 后台模式运行中") : tr(" · 隔离桌面运行中");
}

// Returns early when there is no icon or nothing changes, so repeated calls do not draw the icon
// again. A development instance keeps its own look in both states.
void TrayService::setRecordingActive(bool active)
{
    if (!m_icon || active == m_recordingActive)
        return;
    m_recordingActive = active;
    const bool dev = Application::isDevInstance();
    if (active)
        m_icon->setIcon(IconFactory::appLogoIconWithRecordingBadge(dev));
    else
        m_icon->setIcon(dev ? IconFactory::appLogoIconWithDevBadge() : IconFactory::appLogoIcon());
    m_icon->setToolTip(active ? tr("Vorpix · 正在录制") : m_baseToolTip);
}

void TrayService::setUpdatePhase(int phase, int percent)
{
    // Stored before the check for a row, so a phase reported while there is no menu is not lost to
    // a later retranslate().
    m_updatePhase = phase;
    m_updatePercent = percent;
    // Phases above 6 are remembered but leave the row's text and state as they were.
    if (!m_updateRow || phase > 6)
        return;
    QString text;
    bool enabled = true;
    switch (phase) {
    case 1:
        text = tr("正在检查更新…");
        enabled = false;
        break;
    case 3:
        // A negative percentage is shown as 0 here: -1 gives 0%, 42 gives 42%. The paused text
        // below drops the number instead.
        text = tr("下载更新中 %1%").arg(qMax(0, percent));
        enabled = false;
        break;
    case 4:
        text = percent < 0 ? tr("更新下载已暂停") : tr("更新下载已暂停 %1%").arg(percent);
        break;
    case 5:
        text = tr("重启更新 ✓");
        break;
    case 6:
        text = tr("正在安装…");
        enabled = false;
        break;
    // Phases 0 and 2 land here, and the row offers a check again.
    default:
        text = tr("检查更新");
        break;
    }
    m_updateRow->setText(text);
    // Checking, downloading and installing disable the row, so a click can't send a request in the
    // middle of them.
    m_updateRow->setEnabled(enabled);
}

// Can be called with no icon or menu: the state is stored, and the rows that exist are updated.
// buildMenu() calls it with the stored values to fill new rows.
void TrayService::setBackgroundMode(bool on, bool startedByAi)
{
    // The user's own start from the isolated-desktop page needs no notice: the page
    // shows it. One an AI client made is announced.
    const bool announce = on && startedByAi && !(m_backgroundMode && m_backgroundByAi);
    // Stored only after announce is worked out, as that compares the call with the previous state.
    // Off to AI start announces; the same call again does not; a change from the user's desktop to
    // an AI one does.
    m_backgroundMode = on;
    // Cleared whenever the mode goes off, whatever the caller passes, so the next AI start counts
    // as new.
    m_backgroundByAi = on && startedByAi;
    for (QAction *row : {m_backgroundStatusRow, m_backgroundStopRow, m_backgroundSeparator}) {
        if (row)
            row->setVisible(on);
    }
    if (m_backgroundStatusRow) {
        m_backgroundStatusRow->setText(m_backgroundByAi ? tr("⏺ 后台模式运行中（AI 隔离桌面）") : tr("⏺ 隔离桌面运行中"));
        m_backgroundStatusRow->setToolTip(m_backgroundByAi
                                              ? tr("AI 已创建一个独立桌面并在其中运行应用。该桌面不显示在屏幕上，"
                                                   "里面的程序碰不到你的鼠标/键盘/焦点。")
                                              : tr("你启动的隔离桌面：它不显示在屏幕上，里面的程序碰不到你的鼠标/键盘/焦点。"));
    }
    if (m_backgroundStopRow) {
        m_backgroundStopRow->setText(m_backgroundByAi ? tr("停止后台模式") : tr("停止隔离桌面"));
        m_backgroundStopRow->setToolTip(m_backgroundByAi ? tr("销毁隐藏桌面，并终止其中启动的所有进程（含子进程）")
                                                         : tr("关闭隔离桌面，并结束在里面启动的所有程序（含子程序）"));
    }
    if (m_icon)
        m_icon->setToolTip(on ? m_baseToolTip + backgroundToolTipSuffix() : m_baseToolTip);
    if (announce) {
        ToastNotification::notify(tr("后台模式已启动"),
                                  tr("AI 创建了一个独立桌面并在其中运行应用。它碰不到你的鼠标/键盘/焦点；"
                                     "可在托盘菜单里随时停止。"),
                                  3500);
    }
}

// Fills the theme's tokens first, then the two sizes that belong to this menu alone, both 14 px.
// It is called again on a theme change, as the result holds fixed values.
QString TrayService::menuStyleSheet()
{
    ui::QssTemplate sheet(R"(
QMenu { background-color: @surfaceRaised@; color: @textPrimary@; border: 1px solid @border@;
        border-radius: @radiusCard@px; padding: @spaceXs@px @spaceXs@px @spaceXs@px @spaceXs@px;
        font-size: @fontSmall@px; icon-size: @menuIconSize@px; }
QMenu::item { background: transparent; color: @textPrimary@; min-height: @itemContentH@px;
              padding: @spaceXs@px @spaceXl@px @spaceXs@px @spaceMd@px; border-radius: @radiusSm@px; }
QMenu::icon { left: @spaceSm@px; }
QMenu::indicator { left: @spaceSm@px; }
QMenu::item:selected { background-color: @accentSoft@; color: @brandText@; }
QMenu::item:disabled { color: @textDisabled@; }
QMenu::separator { height: 1px; background-color: @border@;
                   margin: @spaceXs@px @spaceSm@px @spaceXs@px @spaceSm@px; }
)");
    // Qt puts a styled item's icon and check mark at the padding box's left edge; only
    // a relative `left` moves them into one column with the row's inner padding.
    return sheet.fillTokens()
        .replace(QLatin1String("@itemContentH@"), QLatin1String("14"))
        .replace(QLatin1String("@menuIconSize@"), QLatin1String("14"));
}

void TrayService::applyMenuStyle()
{
    if (m_menu)
        m_menu->setStyleSheet(menuStyleSheet());
}

// Goes through the menu and its submenus and makes each icon again from the kind noted on its
// action. Safe to repeat, since the kind stays on the action and only the icon is replaced.
void TrayService::applyMenuIcons()
{
    if (!m_menu)
        return;
    const bool dark = Application::isEffectiveDark();
    const QColor normal = dark ? ui::Color::TextSecondary : ui::Light::TextSecondary;
    const QColor active = dark ? ui::Color::BrandText : ui::Light::BrandText;
    const QColor disabled = dark ? ui::Color::TextDisabled : ui::Light::TextDisabled;
    // A std::function rather than auto, because the lambda calls itself for submenus.
    const std::function<void(QMenu *)> visit = [&](QMenu *menu) {
        for (QAction *action : menu->actions()) {
            bool ok = false;
            // An action without the property gives ok = false and is passed over, so the header
            // keeps its coloured logo.
            const int kind = action->property(kIconKindProp).toInt(&ok);
            if (ok)
                action->setIcon(IconFactory::makeStateful(IconFactory::Kind(kind), normal, active, disabled));
            if (action->menu())
                visit(action->menu());
        }
    };
    visit(m_menu);
}

QStringList TrayService::declaredHotkeyIds()
{
    QStringList keys;
    for (const HotkeyRow &row : kHotkeyRows)
        keys.append(QLatin1String(row.key));
    return keys;
}

// Compares the table with the keys addMenuRow() recorded, not with the menu's texts. Before a menu
// is built, or after its release, it lists every inTray key.
QStringList TrayService::missingHotkeyRows() const
{
    QStringList missing;
    for (const HotkeyRow &row : kHotkeyRows) {
        if (row.inTray && !m_menuHotkeyRows.contains(QLatin1String(row.key)))
            missing.append(QLatin1String(row.key));
    }
    return missing;
}

// Empty for a hotkey that has a tray row and also for an unknown key, so an empty answer alone
// does not prove that the key exists.
QString TrayService::hotkeyRowSkipReason(const QString &key)
{
    const HotkeyRow *row = findHotkeyRow(key.toLatin1().constData());
    return row && !row->inTray ? QString::fromUtf8(row->skipReason) : QString();
}

// False before initialize() and after the release, when there is no icon to ask.
bool TrayService::isVisible() const
{
    return m_icon && m_icon->isVisible();
}

QString TrayService::toolTip() const
{
    return m_icon ? m_icon->toolTip() : QString();
}

} // namespace vorpix

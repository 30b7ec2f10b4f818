#pragma once

#include "base/singleton.h"

#include <QKeySequence>
#include <QObject>
#include <QString>
#include <QStringList>

class QAction;
class QActionGroup;
class QMenu;
class QSystemTrayIcon;

namespace vorpix {

class ConfigManager;

// The notification-area icon and its menu: the program's permanent presence. A left
// click and every menu row become signals that the start function connects; the icon,
// its tool tip and a few rows show program state; rows with a global hotkey show it
// and follow its setting. GUI thread only.
class TrayService : public QObject, public Singleton<TrayService> {
    Q_OBJECT
public:
    // One global hotkey the tray knows of: its setting name after "hotkey/", where
    // its keys come from, and whether a menu row carries it (else why not).
    struct HotkeyRow {
        const char *key;
        QKeySequence (ConfigManager::*getter)() const;
        void (ConfigManager::*changed)(const QKeySequence &);
        bool inTray;
        const char *skipReason; // UTF-8; empty when the hotkey has a row
    };
    static const HotkeyRow kHotkeyRows[14];
    // Dynamic property of a row with an icon: its IconFactory::Kind.
    static constexpr const char *kIconKindProp = "vxTrayIconKind";

    TrayService();
    ~TrayService() override;

    // Creates the icon, its tool tip and menu, and shows it. Call once; without a
    // system tray it only warns.
    void initialize();
    // Builds the context menu once (initialize() does it).
    void buildMenu();
    // Builds the menu and the tool tip again in the current language, in the state they
    // show (background rows, update row, recording). A menu that is open is rebuilt
    // once it closes.
    void retranslate();
    // Appends a row; with a registry key it shows that hotkey and follows its setting.
    QAction *addMenuRow(QMenu *menu, const QString &text, const char *hotkeyKey);

    // A short notice to the user: a toast of 3.5 s.
    void showMessage(const QString &title, const QString &text);
    // The recording look of the icon and tool tip.
    void setRecordingActive(bool active);
    // The update row for an update phase (0 idle, 1 checking, 2 available,
    // 3 downloading, 4 paused, 5 ready, 6 installing) and its percentage.
    void setUpdatePhase(int phase, int percent);
    // Shows or hides the background-desktop rows and tool-tip suffix; the status row
    // says who started the desktop, and one an AI client started is announced.
    void setBackgroundMode(bool on, bool startedByAi);

    static QString menuStyleSheet();
    void applyMenuStyle();
    void applyMenuIcons();
    void syncThemeMenuCheckedState();
    void updateGlobalMouseRowText();

    static QStringList declaredHotkeyIds();
    QStringList missingHotkeyRows() const;
    static QString hotkeyRowSkipReason(const QString &key);

    bool isVisible() const;
    QMenu *menu() const { return m_menu; }
    QSystemTrayIcon *trayIcon() const { return m_icon; }
    QString toolTip() const;

Q_SIGNALS:
    void captureRegionRequested();
    void captureFullscreenRequested();
    void lastRegionRequested();
    void captureDelayedRequested(int seconds);
    void recordingRequested();
    void scrollCaptureRequested();
    void screenAnnotateRequested();
    void controlCenterRequested();
    void openHistoryRequested();
    void openSaveDirRequested();
    void aiChatRequested();
    void openWorkflowsRequested();
    void pasteAsPinRequested();
    void hideAllPinsRequested();
    void showAllPinsRequested();
    void clearAllPinsRequested();
    void quickOcrRequested();
    void quickAiRequested();
    void quickAnnotateRequested();
    void settingsRequested();
    void aboutRequested();
    void hotkeysRequested();
    void checkUpdateRequested();
    void restartUpdateRequested();
    void restartAsAdminRequested();
    void stopBackgroundModeRequested();
    void quitRequested();

private:
    void buildThemeMenu(QMenu *menu);
    void askCustomDelay();
    void releaseIcon();
    void refreshToolTip();
    QString backgroundToolTipSuffix() const;

    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
    QActionGroup *m_themeGroup = nullptr;
    QAction *m_lightRow = nullptr;
    QAction *m_darkRow = nullptr;
    QAction *m_autoRow = nullptr;
    QAction *m_globalMouseRow = nullptr;
    QAction *m_updateRow = nullptr;
    int m_updatePhase = 0;
    int m_updatePercent = 0;
    QAction *m_backgroundSeparator = nullptr;
    QAction *m_backgroundStatusRow = nullptr;
    QAction *m_backgroundStopRow = nullptr;
    bool m_backgroundMode = false;
    bool m_backgroundByAi = false;
    QString m_baseToolTip;
    bool m_recordingActive = false;
    QStringList m_menuHotkeyRows;
};

} // namespace vorpix

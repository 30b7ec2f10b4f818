#pragma once

#include "pins/pinmanager.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <functional>

class QComboBox;
class QFrame;
class QLabel;

namespace vorpix {

namespace ui {
class Banner;
class Button;
class Card;
class Empty;
class FlowLayout;
class Switch;
} // namespace ui

// The hub's pins page: every open pin as a card with its thumbnail, facts and
// buttons, bulk actions, a state filter, and the saved pin session. A view only: it
// shows what setPins and setSessionInfo give it and reports every action as a signal.
class PinsPanel : public QWidget {
    Q_OBJECT
public:
    struct SessionInfo {
        int count = 0;
        qint64 bytes = 0;
        QDateTime lastSave;
        QString dbPath;
        bool restoreOnStart = true;
    };

    explicit PinsPanel(QWidget *parent = nullptr);

    void setPins(const QList<PinInfo> &pins);
    void setSessionInfo(const SessionInfo &info);
    // The keys of the pin hotkeys the page names (paste from the clipboard, hide all,
    // show all), as the settings write them; empty for one without a key.
    void setHotkeys(const QString &paste, const QString &hide, const QString &show);
    // The 246 × 138 thumbnail box in device pixels of the page's screen.
    QSize thumbBoxDevicePx() const;
    // Steps through the page's visual states for rendering dumps; how many it walked.
    int walkAllVisualStates(const std::function<void(const QString &)> &shot);
    void refreshTheme();

    // The summary text for pins (what summaryChanged carries).
    static QString summaryFor(const QList<PinInfo> &pins);

Q_SIGNALS:
    void showAllRequested();
    void hideAllRequested();
    void closeAllRequested();
    void pasteFromClipboardRequested();
    void openHistoryRequested();
    void restoreSessionRequested();
    void saveLayoutRequested();
    void clearSessionsRequested();
    void autoRestoreToggled(bool on);
    void pinActionRequested(quint64 id, vorpix::PinAction action);
    void summaryChanged(const QString &text);
    void pinSettingsRequested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    QFrame *makeCard(const PinInfo &pin);
    bool passesFilter(const PinInfo &pin) const;
    void syncGridHeight();
    void refreshIcons();
    QString panelStyleSheet() const;

    ui::Banner *m_banner = nullptr;
    ui::Button *m_showAll = nullptr;
    ui::Button *m_hideAll = nullptr;
    ui::Button *m_closeAll = nullptr;
    ui::Button *m_paste = nullptr;
    ui::Button *m_emptyPaste = nullptr;
    QComboBox *m_filter = nullptr;
    QWidget *m_grid = nullptr;
    ui::FlowLayout *m_gridLayout = nullptr;
    ui::Empty *m_empty = nullptr;
    ui::Card *m_sessionCard = nullptr;
    QLabel *m_lastSaveValue = nullptr;
    QLabel *m_tableValue = nullptr;
    ui::Switch *m_restoreSwitch = nullptr;
    ui::Button *m_restore = nullptr;
    ui::Button *m_saveLayout = nullptr;
    ui::Button *m_clearSessions = nullptr;
    QList<PinInfo> m_pins;
    SessionInfo m_session;
    bool m_syncingSwitch = false;
};

} // namespace vorpix

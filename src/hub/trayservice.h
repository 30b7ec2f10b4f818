#pragma once

#include "app/singleton.h"

#include <QObject>
#include <QPointer>

class QMenu;
class QSystemTrayIcon;

namespace vorpix {

// The notification-area icon and its menu: the program's permanent presence.
class TrayService : public QObject, public Singleton<TrayService> {
    Q_OBJECT
public:
    TrayService();
    ~TrayService() override;

    // Creates the icon, its tool tip and menu, and shows it. Call once.
    void initialize();
    // A short notice to the user.
    void showMessage(const QString &title, const QString &text);
    bool isVisible() const;

Q_SIGNALS:
    void quitRequested();

private:
    void buildMenu();
    void releaseIcon();

    QSystemTrayIcon *m_icon = nullptr;
    QMenu *m_menu = nullptr;
};

} // namespace vorpix

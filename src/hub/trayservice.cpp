#include "hub/trayservice.h"

#include "app/application.h"
#include "widgets/iconfactory.h"
#include "widgets/toastnotification.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace vorpix {

TrayService::TrayService() = default;

TrayService::~TrayService()
{
    // Normally gone already (aboutToQuit); widgets cannot outlive the application.
    if (QCoreApplication::instance())
        releaseIcon();
}

void TrayService::releaseIcon()
{
    delete m_icon;
    m_icon = nullptr;
    delete m_menu;
    m_menu = nullptr;
}

void TrayService::initialize()
{
    if (m_icon)
        return;
    m_icon = new QSystemTrayIcon;
    m_icon->setIcon(IconFactory::appLogoIcon());
    m_icon->setToolTip(QApplication::applicationDisplayName());
    buildMenu();
    m_icon->setContextMenu(m_menu);
    m_icon->show();
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TrayService::releaseIcon);
}

void TrayService::buildMenu()
{
    if (m_menu)
        return;
    m_menu = new QMenu;
    m_menu->setObjectName(QStringLiteral("VxTrayMenu"));
    QAction *quit = m_menu->addAction(tr("退出"));
    quit->setObjectName(QStringLiteral("VxTrayQuit"));
    connect(quit, &QAction::triggered, this, &TrayService::quitRequested);
}

void TrayService::showMessage(const QString &title, const QString &text)
{
    ToastNotification::notify(title, text, 3500, {});
}

bool TrayService::isVisible() const
{
    return m_icon && m_icon->isVisible();
}

} // namespace vorpix

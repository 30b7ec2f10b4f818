#include "app/languageswitch.h"

#include "app/aichatwiring.h"
#include "app/appcallbacks.h"
#include "base/logger.h"
#include "config/configmanager.h"
#include "hub/controlcenter.h"
#include "hub/hubwiring.h"
#include "hub/settingspagewiring.h"
#include "hub/trayservice.h"
#include "settings/settingspanel.h"

#include <QApplication>
#include <QThread>
#include <QTimer>

namespace vorpix::app::languageswitch {

namespace {

constexpr int kRetryMs = 300;

// A rebuild waiting for its turn (one at a time, whatever the number of changes).
bool g_rebuildPending = false;
bool g_chatPending = false;

void scheduleChat()
{
    if (g_chatPending)
        return;
    g_chatPending = true;
    QTimer::singleShot(kRetryMs, qApp, [] {
        g_chatPending = false;
        if (!aichatwiring::rebuildChatWindow())
            scheduleChat();
    });
}

void schedule(const HubDeps &deps, int delayMs)
{
    if (g_rebuildPending)
        return;
    g_rebuildPending = true;
    QTimer::singleShot(delayMs, qApp, [deps] {
        g_rebuildPending = false;
        if (!rebuildOpenWindows(deps))
            schedule(deps, kRetryMs);
    });
}

void rebuildControlCenter(const HubDeps &deps)
{
    ControlCenter *old = hubGuard;
    if (!old)
        return;
    const bool shown = old->isVisible() && !old->isMinimized();
    const bool maximized = old->isMaximized();
    const QRect geometry = old->geometry();
    const ControlCenter::Page page = old->currentPage();
    SettingsPanel *settings = settingsPage();
    const int group = settings ? settings->currentGroup() : -1;
    // The chat window is docked in its AI page: it leaves before the hub goes.
    if (g_detachAiFromHub)
        g_detachAiFromHub();
    old->hide();
    delete old;
    if (!shown)
        return; // built anew, in the new language, when it is next opened
    ensureControlCenter(deps);
    ControlCenter *hub = hubGuard;
    if (!hub)
        return;
    if (maximized)
        hub->showMaximized();
    else
        hub->setGeometry(geometry);
    hub->showPage(page);
    if (page == ControlCenter::Page::Settings) {
        if (SettingsPanel *panel = settingsPage()) {
            if (group >= 0)
                panel->showTab(group);
            panel->showInlineToast(QCoreApplication::translate("vorpix::languageswitch", "界面语言已切换"),
                                   SettingsPanel::InlineToastType::Success);
        }
    }
}

} // namespace

bool rebuildOpenWindows(const HubDeps &deps)
{
    // A dialog's own event loop may run inside a page's code: the page must outlive it.
    // (The main loop is the first level; a modal dialog runs one of its own.)
    if (QThread::currentThread()->loopLevel() > 1 || QApplication::activeModalWidget())
        return false;
    const bool chatRebuilt = aichatwiring::rebuildChatWindow();
    rebuildControlCenter(deps);
    TrayService::instance().retranslate();
    qCInfo(vpUi).noquote() << "Language switch · open windows rebuilt for" << ConfigManager::instance().language()
                           << (chatRebuilt ? "" : "· the chat waits for its turn to end");
    if (!chatRebuilt)
        scheduleChat();
    return true;
}

void install(const HubDeps &deps)
{
    QObject::connect(&ConfigManager::instance(), &ConfigManager::languageChanged, qApp,
                     [deps] { schedule(deps, 0); });
}

} // namespace vorpix::app::languageswitch

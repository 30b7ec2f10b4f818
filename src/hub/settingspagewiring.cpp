/*
 * Fills the settings page's AI card slots, builds the page and ties its signals to the hub, the
 * chat, workflow runs and the configuration. The card factories go in before the page is
 * constructed, and the page is stored in hubSettingsPanel before the recording link is tried,
 * because that link finds it there. Most connections end in a hub page change; an Apply runs up to
 * three follow-up callbacks in a fixed order. The recording and settings pages are linked only
 * when both exist.
 */
#include "hub/settingspagewiring.h"

#include "ai/access/aiproxycard.h"
#include "ai/access/aiservicescard.h"
#include "app/appcallbacks.h"
#include "app/application.h"
#include "config/configmanager.h"
#include "hub/controlcenter.h"
#include "hub/hotkeytable.h"
#include "hub/hubwiring.h"
#include "platform/filereveal.h"
#include "recording/recordpanel.h"
#include "settings/aicardslot.h"
#include "settings/settingspanel.h"

#include <QLineEdit>
#include <QTimer>

namespace vorpix::app {

// Both factories capture nothing, so they can be stored now and run later, each call making a new
// card. The callbacks they return hold the raw card pointer and may run only while that card
// lives.
void installAiCards()
{
    settingsai::setServicesCardFactory([](const settingsai::Notice &notice) {
        auto *card = new aiaccess::AiServicesCard;
        QObject::connect(card, &aiaccess::AiServicesCard::notice, card, notice);
        // The card stores its own changes at once: nothing for Apply.
        return settingsai::EmbeddedCard{card, [card] { card->reload(); }, {}, {}};
    });
    settingsai::setProxyCardFactory([](const settingsai::Notice &) {
        auto *card = new aiaccess::AiProxyCard;
        // Packs what the card's fields hold now into one list. The password is read from its line
        // edit, the other five values from settings().
        const auto value = [card] {
            const ConfigManager::NetworkProxySettings s = card->settings();
            return QVariant(QVariantList{s.mode, s.type, s.host, s.port, s.user, card->passwordEdit()->text()});
        };
        // Unlike the services card, this one hands over a save callback and a value, so its edits
        // wait for the page instead of being stored at once.
        return settingsai::EmbeddedCard{card, [card] { card->load(); }, [card] { card->save(); }, value};
    });
}

// Null when hubSettingsPanel holds no object or one of another type; callers must check.
SettingsPanel *settingsPage()
{
    return qobject_cast<SettingsPanel *>(hubSettingsPanel.data());
}

void wireSettingsPage(ControlCenter *hub, const HubDeps &deps)
{
    installAiCards();
    // Opened for the first time: the first group first, the others right after.
    auto *page = new SettingsPanel(hub->pageParent(), 1);
    hubSettingsPanel = page;
    using Page = ControlCenter::Page;
    QObject::connect(page, &SettingsPanel::closeRequested, hub, [hub] { hub->showPage(Page::Start); });
    QObject::connect(page, &SettingsPanel::subtitleChanged, hub,
                     [hub](const QString &text) { hub->setPageSubtitle(Page::Settings, text); });
    QObject::connect(page, &SettingsPanel::headWidgetChanged, hub,
                     [hub](QWidget *widget) { hub->setPageHeadWidget(Page::Settings, widget); });
    QObject::connect(page, &SettingsPanel::workflowPageRequested, hub, [hub] { hub->showPage(Page::Workflow); });
    QObject::connect(page, &SettingsPanel::pinsPageRequested, hub, [hub] { hub->showPage(Page::Pins); });
    QObject::connect(page, &SettingsPanel::historyPageRequested, hub, [hub] { hub->showPage(Page::History); });
    QObject::connect(page, &SettingsPanel::mcpPageRequested, hub, [hub] { hub->showPage(Page::Mcp); });
    // The hotkey setters announce their changes; the interactive wiring registers the
    // table again once for all of them.
    QObject::connect(page, &SettingsPanel::aiChatRequested, page, [] {
        // Looked up at the click, not when connecting, so a chat opener set later still works;
        // while none is set the request does nothing.
        if (g_openEmptyAiChat)
            g_openEmptyAiChat();
    });
    // The two callbacks are copied out of deps, since the lambda runs long after this call and
    // must not hold a reference to it.
    QObject::connect(page, &SettingsPanel::settingsApplied, hub,
                     [close = deps.applyCloseAction, refresh = deps.refreshSummaries] {
                         if (close)
                             close();
                         if (refresh)
                             refresh();
                         if (g_syncRecordPanelFromConfig)
                             g_syncRecordPanelFromConfig();
                     });
    QObject::connect(page, &SettingsPanel::configFileRequested, page, [] {
        ConfigManager &config = ConfigManager::instance();
        // Written out first, so the file shown in the file manager holds the current settings.
        config.save();
        revealFileInManager(config.configFilePath());
    });
    QObject::connect(page, &SettingsPanel::restartRequested, page, [] { Application::restartSelf(); });
    QObject::connect(page, &SettingsPanel::workflowRunRequested, page,
                     [](qint64 id) { runWorkflowByRef(QString::number(id)); });
    linkRecordAndSettingsPages();
    hub->setPageWidget(Page::Settings, page);
    page->showTab(page->currentGroup());
}

// Works whichever page came first: the call made while one page is absent returns early, and a
// later call with both makes the link. Each call with both present connects again, so make one per
// pair.
void linkRecordAndSettingsPages()
{
    auto *record = qobject_cast<RecordPanel *>(hubRecordPanel.data());
    SettingsPanel *page = settingsPage();
    if (!record || !page)
        return;
    // The zero timer puts the sync off until control is back in the event loop, after the other
    // direct slots of the same signal, so it reads what they wrote. With the page as context, a
    // pending sync is dropped if the page is destroyed.
    const auto follow = [page] { QTimer::singleShot(0, page, [page] { page->syncRecordingFromConfig(); }); };
    QObject::connect(record, &RecordPanel::optionsChanged, page, follow);
    QObject::connect(record, &RecordPanel::restoreDefaultsRequested, page, follow);
}

} // namespace vorpix::app

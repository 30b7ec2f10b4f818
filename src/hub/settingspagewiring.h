#pragma once

namespace vorpix {
class ControlCenter;
class SettingsPanel;
}

namespace vorpix::app {

struct HubDeps;

// Installs the settings page as hub page 8 and connects its requests: leaving,
// the page header, other hub pages, the chat, a workflow run, the settings file, and
// what follows an Apply (close action, summaries, the recording page).
void wireSettingsPage(ControlCenter *hub, const HubDeps &deps);

// The settings page of the hub, once it exists.
SettingsPanel *settingsPage();

// Once both pages exist (each is built when first shown, in either order): the
// recording page writes the same recording keys at once, and the settings page
// follows it, so its next Apply does not put older values back.
void linkRecordAndSettingsPages();

// The AI configuration cards of the settings page's AI group. They plug in here:
// settingsai::setServicesCardFactory / setProxyCardFactory (settings/aicardslot.h),
// before the page is built; until then the group shows their places empty.
void installAiCards();

} // namespace vorpix::app

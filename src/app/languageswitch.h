#pragma once

namespace vorpix::app {

struct HubDeps;

// The language switch of the running program. Every window is built in the language
// it opens in; when "ui/language" changes, the windows that only show what the
// services hold are built again in the new one:
// - the tray menu (with its background, update and recording state);
// - the control center with all its pages, at the page, settings group and place it
//   had (a hidden one is only dropped; it is built anew when it opens);
// - the AI chat window, with its conversation, draft and attachment; one with a turn
//   still running waits until the turn ends.
// The work waits until no dialog runs (a nested event loop may hold a page). Windows
// that hold unsaved work of their own (editors, pins and their bars, the recording
// bar, the video player) keep their language until they open again.
namespace languageswitch {

// Follows the settings store's language changes from now on.
void install(const HubDeps &deps);

// Does the rebuild at once; false when something had to wait (a dialog runs, or the
// chat's turn), in which case it is tried again shortly.
bool rebuildOpenWindows(const HubDeps &deps);

} // namespace languageswitch
} // namespace vorpix::app

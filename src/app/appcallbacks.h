#pragma once

#include <QString>

#include <functional>

namespace vorpix::app {

// Process-wide callbacks through which pages, tools, windows and the single-instance
// commands reach the flows the start function wires. Each is empty until the start
// function fills it; every caller does nothing when one is empty (as in the headless
// and one-shot runs).

// Shows the settings at a tab (0 general … 6 about); -1 keeps the current tab.
extern std::function<void(int tab)> g_openSettingsPage;
// Shows the hub at a page key; an empty key just brings the hub up.
extern std::function<void(const QString &pageKey)> g_openHubAtPage;
// Hides the hub when it shows the history, else opens it at the history page.
extern std::function<void()> g_toggleHistoryPage;
// Opens the AI chat without an image.
extern std::function<void()> g_openEmptyAiChat;

} // namespace vorpix::app

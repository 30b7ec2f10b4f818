#include "app/appcallbacks.h"

namespace vorpix::app {

std::function<void(int)> g_openSettingsPage;
std::function<void(const QString &)> g_openHubAtPage;
std::function<void()> g_toggleHistoryPage;
std::function<void()> g_openEmptyAiChat;

} // namespace vorpix::app

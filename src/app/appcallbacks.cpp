/*
 * Defines the process-wide callbacks, all empty at start; calling an empty std::function throws
 * std::bad_function_call, so a caller has to test one before using it.
 */
#include "app/appcallbacks.h"

namespace vorpix::app {

std::function<void(int)> g_openSettingsPage;
std::function<void(const QString &)> g_openHubAtPage;
std::function<void()> g_toggleHistoryPage;
std::function<void()> g_openEmptyAiChat;
std::function<void(const QString &, int)> g_openVideoPlayer;
std::function<void()> g_attachAiToHub;
std::function<void()> g_detachAiFromHub;
std::function<void(qint64)> g_revealWorkflow;
std::function<void(const QStringList &, int)> sOpenPlaylistInViewer;
std::function<void(QWidget *)> sPickAndOpenImage;
std::function<void()> g_syncRecordPanelFromConfig;

} // namespace vorpix::app

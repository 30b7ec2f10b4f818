#pragma once

#include <QString>
#include <QStringList>

class QWidget;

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
// Opens the video player on a file at a frame rate.
extern std::function<void(const QString &path, int fps)> g_openVideoPlayer;
// Docks the AI chat into the hub's AI page / undocks it again.
extern std::function<void()> g_attachAiToHub;
extern std::function<void()> g_detachAiFromHub;
// Opens the hub's workflow page on one workflow.
extern std::function<void(qint64 id)> g_revealWorkflow;
// Opens the image viewer on a list of files at an index.
extern std::function<void(const QStringList &paths, int index)> sOpenPlaylistInViewer;
// Asks for an image file ("打开图片") and opens it in the viewer.
extern std::function<void(QWidget *parent)> sPickAndOpenImage;
// Reloads the hub's recording page from the settings; filled by the hub itself.
extern std::function<void()> g_syncRecordPanelFromConfig;

} // namespace vorpix::app

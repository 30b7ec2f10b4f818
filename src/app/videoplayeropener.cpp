/*
 * Opens a video in a single shared window and falls back to the system's player when that window
 * rejects the file. The window is tracked by a guarded pointer that both functions read.
 */
#include "app/videoplayeropener.h"

#include "base/pathdisplay.h"
#include "recording/videoplayerwindow.h"
#include "widgets/toastnotification.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace vorpix::app {

namespace {
// Becomes null by itself when the window is destroyed, so the next video gets a new one.
QPointer<VideoPlayerWindow> playerGuard;

} // namespace

VideoPlayerWindow *videoPlayerWindow()
{
    return playerGuard;
}

void openVideoInPlayer(const QString &path, int fps)
{
    if (path.isEmpty())
        return;
    const QString title = QCoreApplication::translate("vorpix::VideoOpener", "Vorpix · 播放");
    if (!QFileInfo::exists(path)) {
        ToastNotification::notify(title, QCoreApplication::translate("vorpix::VideoOpener", "文件不在了：%1").arg(pathdisplay::forDisplay(path)), 3500);
        return;
    }
    bool created = false;
    if (!playerGuard) {
        playerGuard = new VideoPlayerWindow(nullptr);
        created = true;
    }
    VideoPlayerWindow *player = playerGuard;
    // The source is set before the window is shown, so a new window that cannot play the file
    // never appears.
    if (player->setSource(path, fps)) {
        player->show();
        if (player->isMinimized())
            player->showNormal();
        player->raise();
        player->activateWindow();
        return;
    }
    if (created) {
        player->deleteLater();
        // deleteLater() acts only later; clearing the pointer now keeps another call from reusing
        // the doomed window.
        playerGuard = nullptr;
    }
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        ToastNotification::notify(title, QCoreApplication::translate("vorpix::VideoOpener", "内置播放器解不出这个视频，已交给系统默认播放器"), 3500);
    else
        ToastNotification::notify(title, QCoreApplication::translate("vorpix::VideoOpener", "这个视频内置播放器解不出画面，系统里也没有能放它的程序"), 3500);
}

} // namespace vorpix::app

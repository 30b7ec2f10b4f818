#pragma once

#include <QString>

namespace vorpix {
class VideoPlayerWindow;
}

namespace vorpix::app {

// Plays a video in the program's one player window (made on first use, reused for
// every later clip); without a frame rate (below 1) it plays at the clip's own. A
// missing file gives a toast; a file the player cannot decode goes to the system's
// default player, with a toast saying so (a window made for it is deleted, a reused
// one keeps its clip).
void openVideoInPlayer(const QString &path, int fps);

// The player window while it lives.
VideoPlayerWindow *videoPlayerWindow();

} // namespace vorpix::app

#pragma once

#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QString>

namespace vorpix {

// One captured screen.
struct ScreenSnapshot {
    QRect geometry;    // the screen's logical geometry (QScreen::geometry())
    QRect nativeRect;  // the monitor in native (physical) pixels
    QRect overlayRect; // nativeRect divided by the pixmap's device pixel ratio, or geometry
    QPixmap pixmap;    // the whole monitor in physical pixels, device pixel ratio set
};

// The image of the one screen under a point.
struct ScreenGrab {
    QImage image;     // physical pixels; null on failure
    QRect geometry;   // logical geometry of the screen; null when no screen was found
    qreal dpr = 1.0;  // image pixels per logical pixel
};

// How far a window capture can be trusted.
enum class FrameConfidence { Stable = 0, Unconfirmed = 1, Blank = 2 };
// How a window capture may grab. Settle re-grabs until two frames agree, restores a
// minimised window and, when the window paints nothing usable, brings it forward and
// reads the screen. SingleFrame takes one paint and SettleInPlace settles, both
// leaving the window as it is: a minimised window gives no image, none is raised.
enum class FramePolicy { Settle = 0, SingleFrame = 1, SettleInPlace = 2 };

} // namespace vorpix

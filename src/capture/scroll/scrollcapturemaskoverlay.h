#pragma once

#include "platform/windowfunctions.h"

#include <QRect>
#include <QWidget>

namespace vorpix {

// Dims one screen during a scrolling capture, except the capture rectangle and a
// 2-pixel margin round it; without a compositing manager it is a grey frame round
// that margin instead. Every click passes through it and it never takes focus.
class ScrollCaptureMaskOverlay : public QWidget {
    Q_OBJECT
public:
    // `translucent`: whether a compositing manager shows translucent windows.
    ScrollCaptureMaskOverlay(const QRect &screenRect, const QRect &holeRect,
                             bool translucent = platform::hasCompositingManager());

    void rebuildMask();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    static constexpr int kFrameWidth = 4;
    QRect screenRect;
    QRect holeRect;
    bool opaque = false;
};

} // namespace vorpix

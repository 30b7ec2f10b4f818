// The dimming mask of a scrolling capture, one per screen.
#include "capture/scroll/scrollcapturemaskoverlay.h"

#include <QPainter>
#include <QRegion>

namespace vorpix {

ScrollCaptureMaskOverlay::ScrollCaptureMaskOverlay(const QRect &screen, const QRect &hole, bool translucent)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    , screenRect(screen)
    , holeRect(hole)
    , opaque(!translucent)
{
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_NoSystemBackground, true);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(screenRect);
    rebuildMask();
}

void ScrollCaptureMaskOverlay::rebuildMask()
{
    const QRect hole = holeRect & screenRect;
    if (opaque) {
        // Without a compositing manager a translucent dim would be solid black: the
        // mask is a frame round the capture rectangle instead, and the rest of the
        // screen stays as it is.
        QRegion frame;
        if (!hole.isEmpty()) {
            const QRect local = hole.translated(-screenRect.topLeft());
            frame = QRegion(local.adjusted(-2 - kFrameWidth, -2 - kFrameWidth, 2 + kFrameWidth, 2 + kFrameWidth))
                        .subtracted(QRegion(local.adjusted(-2, -2, 2, 2)))
                        .intersected(rect());
        }
        setMask(frame.isEmpty() ? QRegion(-1, -1, 1, 1) : frame);
        update();
        return;
    }
    QRegion region(rect());
    if (!hole.isEmpty()) {
        const QRect local = hole.adjusted(-2, -2, 2, 2).translated(-screenRect.topLeft()) & rect();
        if (!local.isEmpty())
            region -= QRegion(local);
    }
    setMask(region);
    update();
}

void ScrollCaptureMaskOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), opaque ? QColor(0x40, 0x40, 0x40) : QColor(0, 0, 0, 115));
}

} // namespace vorpix

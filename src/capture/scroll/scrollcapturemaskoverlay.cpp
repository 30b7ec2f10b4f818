// The dimming mask of a scrolling capture, one per screen.
#include "capture/scroll/scrollcapturemaskoverlay.h"

#include <QPainter>
#include <QRegion>

namespace vorpix {

ScrollCaptureMaskOverlay::ScrollCaptureMaskOverlay(const QRect &screen, const QRect &hole)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowTransparentForInput)
    , screenRect(screen)
    , holeRect(hole)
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
    QRegion region(rect());
    const QRect hole = holeRect & screenRect;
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
    p.fillRect(rect(), QColor(0, 0, 0, 115));
}

} // namespace vorpix

#pragma once

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class QPainter;

namespace vorpix {

// Draws a frozen screen at `topLeft`. When the painter scales by the pixmap's own
// pixel ratio and the screen lands on whole device pixels, it is copied pixel for pixel:
// at a fractional ratio such as 1.5 the painter would otherwise run its scaling path
// over the whole screen for a scale that comes out as 1.
void drawScreenPixmap(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap);

// A frozen screen with a translucent mask blended over it once, kept for the repaints
// that would otherwise copy the screen and then blend the mask over every pixel again.
struct DimmedScreen {
    qint64 key = 0;
    QImage::Format format = QImage::Format_Invalid;
    QColor mask;
    QImage image;
};

// Draws the screen as drawScreenPixmap() followed by painter.fillRect(maskRect, mask)
// would, pixel for pixel: the first time, and for a part of the window until the whole
// is repainted again, straight into the painter's image; from that second whole repaint
// on by copying the dimmed screen from `cache` (made then, its rows on the worker
// threads). Only where that is exact: the screen is copied pixel for pixel,
// covers the painter's whole image, and the mask covers it all. False, with nothing
// drawn, otherwise: the caller then draws and fills the usual way.
bool drawDimmedScreen(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap, const QColor &mask,
                      const QRect &maskRect, DimmedScreen &cache);

// Makes the dimmed copy the next whole repaint would make, once the first picture of
// `pixmap` has been drawn with `mask` and before any copy was made; else nothing.
void prepareDimmedScreen(const QPixmap &pixmap, const QColor &mask, DimmedScreen &cache);

} // namespace vorpix

#pragma once

#include <QPixmap>
#include <QPoint>

class QPainter;

namespace vorpix {

// Draws a frozen screen at `topLeft`. When the painter scales by the pixmap's own
// pixel ratio and the screen lands on whole device pixels, it is copied pixel for pixel:
// at a fractional ratio such as 1.5 the painter would otherwise run its scaling path
// over the whole screen for a scale that comes out as 1.
void drawScreenPixmap(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap);

} // namespace vorpix

#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

// Geometry of a selection rectangle with an optional fixed width-to-height ratio, kept
// inside bounds. Rectangles have inclusive right and bottom edges (QRect).
namespace vorpix::aspectsel {

// The eight places of a rectangle a drag can hold, in handle order.
enum Edge { TopLeft = 0, Top, TopRight, Left, Right, BottomLeft, Bottom, BottomRight };

// The rectangle from anchor `a` towards `p`, at `ratio` (width / height) when it is
// above 0, never leaving `bounds`.
QRect dragRect(const QPoint &a, const QPoint &p, double ratio, const QRect &bounds);

// `r` with the given edge or corner dragged to `p`. Corners keep the opposite corner;
// side edges keep the opposite side and stay centred on the other axis.
QRect resizeRect(const QRect &r, Edge edge, const QPoint &p, double ratio, const QRect &bounds);

// Reads "1280x720", "1280 × 720", "800*600", "800 600" or "800，600" (one to five
// digits each). False when the text is no such pair.
bool parseSize(const QString &text, QSize *size);

// Rounds halves away from zero.
int roundAway(double v);

} // namespace vorpix::aspectsel

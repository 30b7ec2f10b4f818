#pragma once

#include "annotate/annotationdoc.h"
#include "annotate/shapeeffectcache.h"

#include <QList>
#include <QPainterPath>
#include <QPixmap>
#include <QPoint>

#include <utility>

class QPainter;

namespace vorpix {

// Drag handles of a committed shape. Box handles sit on cornersRect(p1, p2).
enum class ShapeHandle {
    TopLeft = 1,
    Top = 2,
    TopRight = 3,
    Left = 4,
    Right = 5,
    BottomLeft = 6,
    Bottom = 7,
    BottomRight = 8,
    LineStart = 9,
    LineEnd = 10,
};

// Paints a committed shape exactly as its tool previews it. `source` is the image under
// the annotation (effects and AI mark sizes derive from it); `cache` is the owner's.
// Kinds 0-4 leave the pen and brush they set; the others restore the painter.
void renderShape(QPainter &painter, const ShapeItem &item, const QPixmap &source,
                 ShapeEffectCache &cache);

// The shape's drag handles, in a fixed order; empty for kinds without handles.
QList<std::pair<ShapeHandle, QPoint>> shapeHandles(const ShapeItem &item);

// The shape as a drag from `start` to `now` leaves `origin`: handle 0 moves it (a
// magic-mosaic region by its offset), LineStart / LineEnd move one end, the box handles
// move that corner or edge of the normalised box (dragging past the opposite side flips
// it, p1 staying top-left). Any other handle leaves the shape as it was.
ShapeItem draggedShape(const ShapeItem &origin, int handle, const QPoint &start, const QPoint &now);

// The area in which a press selects the shape, with `t` canvas px of tolerance around
// it. Outlines are hit on a band around the line, not inside.
QPainterPath shapeHitArea(const ShapeItem &item, const QPixmap &source, ShapeEffectCache &cache,
                          double t);

// The image size AI marks are scaled for: the source's logical size, or 32768 square
// without a source.
QSize aiMarkImageSize(const QPixmap &source);

} // namespace vorpix

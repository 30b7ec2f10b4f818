/*
 * Implements the three gesture styles: drags repaint from a fixed start, freehand strokes repaint
 * from a growing point list, and one-shot tools ignore moves and releases.
 */
#include "annotate/tools/toolbases.h"

namespace vorpix {

void DragTool::drawStart(const QPoint &point, QPainter &)
{
    start = point;
}

void DragTool::drawMove(const QPoint &point, QPainter &painter)
{
    paintDrag(painter, start, point);
}

void DragTool::drawEnd(const QPoint &point, QPainter &painter)
{
    paintDrag(painter, start, point);
}

void FreehandTool::drawStart(const QPoint &point, QPainter &painter)
{
    points = {point};
    paintStroke(painter);
}

void FreehandTool::drawMove(const QPoint &point, QPainter &painter)
{
    points.append(point);
    paintStroke(painter);
}

void FreehandTool::drawEnd(const QPoint &point, QPainter &painter)
{
    // The call is virtual, so a subclass's own `drawMove` also handles the release. The release
    // point is appended even if it repeats the last one.
    drawMove(point, painter);
}

bool OneShotTool::isOneShot() const
{
    return true;
}

void OneShotTool::drawMove(const QPoint &, QPainter &) {}

void OneShotTool::drawEnd(const QPoint &, QPainter &) {}

} // namespace vorpix

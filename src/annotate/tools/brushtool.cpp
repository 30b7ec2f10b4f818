/*
 * Paints the collected points as one unfilled path in the pen colour.
 */
#include "annotate/tools/brushtool.h"

#include "annotate/strokes.h"

#include <QPainter>

namespace vorpix {

QString BrushTool::id() const
{
    return QStringLiteral("pencil");
}

QString BrushTool::name() const
{
    return tr("画笔");
}

void BrushTool::paintStroke(QPainter &painter)
{
    render(painter, points, color, width);
}

void BrushTool::render(QPainter &painter, const QList<QPoint> &points, const QColor &color,
                       int width)
{
    if (points.isEmpty())
        return;
    painter.setPen(strokes::softPen(color, width));
    // drawPath fills even an open path as if it were closed, so a brush left on the painter would
    // fill the stroke's bends.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(strokes::polyline(points));
}

} // namespace vorpix

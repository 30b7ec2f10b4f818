/*
 * Paints a rectangle outline spanning the two drag points, through a static `render` that needs no
 * tool object.
 */
#include "annotate/tools/recttool.h"

#include "annotate/annotationdoc.h"
#include "annotate/strokes.h"

#include <QPainter>

namespace vorpix {

QString RectTool::id() const
{
    return QStringLiteral("rect");
}

QString RectTool::name() const
{
    return tr("矩形");
}

void RectTool::paintDrag(QPainter &painter, const QPoint &from, const QPoint &to)
{
    render(painter, cornersRect(from, to), color, width);
}

void RectTool::render(QPainter &painter, const QRect &box, const QColor &color, int width)
{
    // The miter join keeps the corners sharp; a round join would show at large widths.
    painter.setPen(strokes::pen(color, width, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(box);
}

} // namespace vorpix

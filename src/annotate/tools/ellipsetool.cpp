#include "annotate/tools/ellipsetool.h"

#include "annotate/annotationdoc.h"
#include "annotate/strokes.h"

#include <QPainter>

namespace vorpix {

QString EllipseTool::id() const
{
    return QStringLiteral("ellipse");
}

QString EllipseTool::name() const
{
    return QStringLiteral("椭圆");
}

void EllipseTool::drawStart(const QPoint &point, QPainter &)
{
    start = point;
}

void EllipseTool::drawMove(const QPoint &point, QPainter &painter)
{
    render(painter, cornersRect(start, point), color, width);
}

void EllipseTool::drawEnd(const QPoint &point, QPainter &painter)
{
    drawMove(point, painter);
}

void EllipseTool::render(QPainter &painter, const QRect &box, const QColor &color, int width)
{
    painter.setPen(strokes::pen(color, width, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
}

} // namespace vorpix

/*
 * Turns the two drag points into a box and outlines the ellipse inside it.
 */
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
    return tr("椭圆");
}

void EllipseTool::paintDrag(QPainter &painter, const QPoint &from, const QPoint &to)
{
    render(painter, cornersRect(from, to), color, width);
}

void EllipseTool::render(QPainter &painter, const QRect &box, const QColor &color, int width)
{
    painter.setPen(strokes::pen(color, width, Qt::SquareCap, Qt::MiterJoin));
    // Without this, a brush left by earlier painting would fill the ellipse and cover what it
    // surrounds.
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(box);
}

} // namespace vorpix

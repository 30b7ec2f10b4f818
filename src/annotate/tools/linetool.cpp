#include "annotate/tools/linetool.h"

#include "annotate/strokes.h"

#include <QPainter>

namespace vorpix {

QString LineTool::id() const
{
    return QStringLiteral("line");
}

QString LineTool::name() const
{
    return QStringLiteral("直线");
}

void LineTool::drawStart(const QPoint &point, QPainter &)
{
    start = point;
}

void LineTool::drawMove(const QPoint &point, QPainter &painter)
{
    render(painter, start, point, color, width);
}

void LineTool::drawEnd(const QPoint &point, QPainter &painter)
{
    drawMove(point, painter);
}

void LineTool::render(QPainter &painter, const QPoint &from, const QPoint &to,
                      const QColor &color, int width)
{
    if (from == to)
        return;
    painter.setPen(strokes::softPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
}

} // namespace vorpix

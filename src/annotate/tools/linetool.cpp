/*
 * Paints a drag as one straight segment between its two ends.
 */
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
    return tr("直线");
}

void LineTool::paintDrag(QPainter &painter, const QPoint &from, const QPoint &to)
{
    render(painter, from, to, color, width);
}

void LineTool::render(QPainter &painter, const QPoint &from, const QPoint &to,
                      const QColor &color, int width)
{
    // Returns before the painter is touched, so its pen and brush change only when a line is
    // drawn.
    if (from == to)
        return;
    painter.setPen(strokes::softPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawLine(from, to);
}

} // namespace vorpix

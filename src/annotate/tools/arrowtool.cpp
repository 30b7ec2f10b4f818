/*
 * Paints a straight shaft and a filled head polygon with one colour, through the same static
 * render for a live drag as for outside callers.
 */
#include "annotate/tools/arrowtool.h"

#include "annotate/strokes.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

namespace vorpix {

namespace {
constexpr double kArrowHeadHalfAngle = 0.4886921905584123; // 28 degrees
}

QString ArrowTool::id() const
{
    return QStringLiteral("arrow");
}

QString ArrowTool::name() const
{
    return tr("箭头");
}

void ArrowTool::paintDrag(QPainter &painter, const QPoint &from, const QPoint &to)
{
    render(painter, from, to, color, width);
}

int ArrowTool::headLength(int width)
{
    // The floor only matters below width 2: width 1 gives 8 instead of 4, width 3 gives 12.
    return std::max(4 * width, 8);
}

void ArrowTool::render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width)
{
    // Equal ends give the head no direction to point in.
    if (from == to)
        return;
    painter.setPen(strokes::softPen(color, width));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawLine(from, to);

    const QPolygonF head =
        strokes::arrowHead(QPointF(from), QPointF(to), headLength(width), kArrowHeadHalfAngle);
    painter.drawPolygon(head, Qt::OddEvenFill);
}

} // namespace vorpix

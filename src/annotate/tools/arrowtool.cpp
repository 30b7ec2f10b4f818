#include "annotate/tools/arrowtool.h"

#include "annotate/strokes.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {
constexpr double kHeadHalfAngle = 0.4886921905584123; // 28 degrees
}

QString ArrowTool::id() const
{
    return QStringLiteral("arrow");
}

QString ArrowTool::name() const
{
    return QStringLiteral("箭头");
}

void ArrowTool::drawStart(const QPoint &point, QPainter &)
{
    start = point;
}

void ArrowTool::drawMove(const QPoint &point, QPainter &painter)
{
    render(painter, start, point, color, width);
}

void ArrowTool::drawEnd(const QPoint &point, QPainter &painter)
{
    drawMove(point, painter);
}

int ArrowTool::headLength(int width)
{
    return std::max(4 * width, 8);
}

void ArrowTool::render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width)
{
    if (from == to)
        return;
    painter.setPen(strokes::softPen(color, width));
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawLine(from, to);

    const double a = std::atan2(double(to.y() - from.y()), double(to.x() - from.x()));
    const double len = headLength(width);
    const QPointF tip(to);
    const QPolygonF head{
        tip,
        tip - len * QPointF(std::cos(a - kHeadHalfAngle), std::sin(a - kHeadHalfAngle)),
        tip - len * QPointF(std::cos(a + kHeadHalfAngle), std::sin(a + kHeadHalfAngle)),
    };
    painter.drawPolygon(head, Qt::OddEvenFill);
}

} // namespace vorpix

#include "annotate/strokes.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace vorpix::strokes {

QPen pen(const QColor &color, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join)
{
    return QPen(QBrush(color, Qt::SolidPattern), width, Qt::SolidLine, cap, join);
}

QPen softPen(const QColor &color, int width)
{
    return pen(color, width, Qt::RoundCap, Qt::RoundJoin);
}

QPainterPath polyline(const QList<QPoint> &points)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    // Qt strokes a path of zero length as nothing; a pointer pressed and released on
    // the same spot should leave a dot as wide as the pen.
    if (points.size() > 1 && path.length() == 0)
        path.lineTo(points.last().x() + 0.01, points.last().y());
    return path;
}

QPainterPath polylineWithDot(const QList<QPoint> &points)
{
    if (points.size() == 1) {
        QPainterPath path;
        const QPointF p = points.first();
        path.moveTo(p);
        path.lineTo(p.x() + 0.01, p.y());
        return path;
    }
    return polyline(points);
}

QPolygonF arrowHead(const QPointF &from, const QPointF &tip, double length, double halfAngle)
{
    const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    return QPolygonF{
        tip,
        tip - length * QPointF(std::cos(a - halfAngle), std::sin(a - halfAngle)),
        tip - length * QPointF(std::cos(a + halfAngle), std::sin(a + halfAngle)),
    };
}

int effectBrushDiameter(int width)
{
    return std::max(10, 8 * width);
}

void paintEffectBrush(QPainter &painter, const QList<QPoint> &points, int width,
                      const QPixmap &effect)
{
    if (effect.isNull() || points.isEmpty())
        return;
    QPainterPathStroker stroker;
    stroker.setWidth(effectBrushDiameter(width));
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    const QPainterPath outline = stroker.createStroke(polylineWithDot(points));
    painter.save();
    painter.setClipPath(outline, Qt::ReplaceClip);
    painter.drawPixmap(0, 0, effect);
    painter.restore();
}

} // namespace vorpix::strokes

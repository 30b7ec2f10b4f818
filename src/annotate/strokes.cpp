/*
 * Supplies the geometry and pens for drawing strokes: paths through points, arrow heads, clipped
 * lines and ellipses, and the brush that reveals a full-image effect. The functions keep no state,
 * and their results depend on their arguments alone.
 */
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
    // polyline adds its tiny segment just for two or more points, so a single point is handled
    // here: (5,5) becomes a segment to (5.01,5).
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
    // Equal points give atan2(0, 0) = 0, so the head then points right. From (0,0) to (10,0) with
    // length 5 and half angle 0.5, the corners are about (5.61, 2.40) and (5.61, -2.40).
    const double a = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    return QPolygonF{
        tip,
        tip - length * QPointF(std::cos(a - halfAngle), std::sin(a - halfAngle)),
        tip - length * QPointF(std::cos(a + halfAngle), std::sin(a + halfAngle)),
    };
}

std::optional<QLineF> clipLine(const QLineF &line, const QRectF &area)
{
    const double x0 = line.x1(), y0 = line.y1();
    const double dx = line.dx(), dy = line.dy();
    double t0 = 0.0, t1 = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - area.left(), area.right() - x0, y0 - area.top(), area.bottom() - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0)
                return std::nullopt; // parallel to this edge and outside it
            continue;
        }
        // t is the position along the line, 0 at its start and 1 at its end. A negative p means
        // the line enters across this edge and raises t0, a positive one lowers t1. From (-10,5)
        // to (30,5) with an area 20 wide and 10 high at the origin, t0 = 0.25 and t1 = 0.75,
        // giving (0,5) to (20,5).
        const double t = q[i] / p[i];
        if (p[i] < 0.0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return std::nullopt;
    }
    return QLineF(x0 + t0 * dx, y0 + t0 * dy, x0 + t1 * dx, y0 + t1 * dy);
}

QList<QPolygonF> ellipseRunsIn(const QRectF &box, const QRectF &area)
{
    constexpr int kSamples = 8192;
    const QPointF c = box.center();
    const double rx = box.width() / 2, ry = box.height() / 2;
    QList<QPolygonF> runs;
    QPolygonF run;
    QPointF previous(c.x() + rx, c.y());
    for (int i = 1; i <= kSamples; ++i) {
        // Sampling starts at the rightmost point, so a visible arc passing through it on a partly
        // hidden ellipse comes out as two runs.
        const double a = 2 * M_PI * i / kSamples;
        const QPointF next(c.x() + rx * std::cos(a), c.y() + ry * std::sin(a));
        const std::optional<QLineF> seen = clipLine(QLineF(previous, next), area);
        if (seen) {
            // A chord that does not start where the last one ended means the curve left the area
            // in between, so a new run begins.
            if (run.isEmpty() || run.constLast() != seen->p1()) {
                if (run.size() > 1)
                    runs << run;
                run = QPolygonF{seen->p1()};
            }
            run << seen->p2();
        } else if (run.size() > 1) {
            runs << run;
            run.clear();
        }
        previous = next;
    }
    if (run.size() > 1)
        runs << run;
    return runs;
}

int effectBrushDiameter(int width)
{
    // Level 1 gives 10 rather than 8, level 2 gives 16.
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
    // Replaces the clip the painter had; restore brings the old one back. The effect is drawn at
    // the origin, so the points have to be in the source image's logical coordinates.
    painter.setClipPath(outline, Qt::ReplaceClip);
    painter.drawPixmap(0, 0, effect);
    painter.restore();
}

} // namespace vorpix::strokes

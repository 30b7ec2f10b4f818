#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QPen>
#include <QPoint>
#include <QLineF>
#include <QPolygonF>
#include <QRectF>

#include <optional>

class QPainter;
class QPixmap;

// Painting pieces shared by the tools' previews and the rendering of committed
// shapes, so a shape looks the same before and after it is committed.
namespace vorpix::strokes {

// A solid pen of the colour and integer width with the given cap and join.
QPen pen(const QColor &color, int width, Qt::PenCapStyle cap, Qt::PenJoinStyle join);
// A pen with round cap and join.
QPen softPen(const QColor &color, int width);

// The path through the points in order; empty for fewer than two points, a dot when
// all points are the same.
QPainterPath polyline(const QList<QPoint> &points);
// The same, but a single point becomes a tiny segment so that stroking it gives a dot.
QPainterPath polylineWithDot(const QList<QPoint> &points);

// The triangle of an arrow head: the tip and two corners `length` back from it along
// the direction from `from`, turned by plus and minus `halfAngle` (radians).
QPolygonF arrowHead(const QPointF &from, const QPointF &tip, double length, double halfAngle);

// The part of a segment inside `area` (Liang–Barsky); nothing when it misses it. A
// shape far outside an image is drawn by its visible part only: stroking the whole
// of a line a million pixels long takes the painter seconds.
std::optional<QLineF> clipLine(const QLineF &line, const QRectF &area);
// An ellipse in the box as runs of a fine polygon (chord error well under a pixel for
// any box up to a few million pixels), cut to `area`: the runs to stroke.
QList<QPolygonF> ellipseRunsIn(const QRectF &box, const QRectF &area);

// Diameter of the blur and mosaic brush for a width level.
int effectBrushDiameter(int width);
// Paints `effect` (a full-image effect drawn at the origin) through a round brush
// stroke over the points. Nothing for a null effect or no points.
void paintEffectBrush(QPainter &painter, const QList<QPoint> &points, int width,
                      const QPixmap &effect);

} // namespace vorpix::strokes

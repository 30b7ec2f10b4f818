/*
 * Turns a ShapeItem into what the canvas needs: its painting, its drag handles, its state after a
 * drag and the area where a press hits it. Painting, handles and hit area each switch on the
 * item's kind, and a kind without a case gets nothing drawn, no handles or an empty area, so a new
 * kind has to be added to each switch. No state is kept here apart from the caller's effect cache,
 * which painting and hit testing share so that a magic region is not computed separately for each.
 */
#include "annotate/shaperender.h"

#include "annotate/aimark.h"
#include "annotate/strokes.h"
#include "annotate/tools/arrowtool.h"
#include "annotate/tools/brushtool.h"
#include "annotate/tools/ellipsetool.h"
#include "annotate/tools/highlightertool.h"
#include "annotate/tools/linetool.h"
#include "annotate/tools/recttool.h"
#include "annotate/tools/stamptool.h"

#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

QRect boxOf(const ShapeItem &item)
{
    return cornersRect(item.p1, item.p2);
}

// The box with its inclusive corners as a floating rectangle.
QRectF inclusiveRectF(const QRect &r)
{
    // Adds 1 because QRect's right and bottom are the last pixels inside: corners 10 and 14 span 5
    // pixels, from 10.0 to 15.0.
    return QRectF(r.left(), r.top(), r.right() - r.left() + 1, r.bottom() - r.top() + 1);
}

// Returns the outline of the stroke as a fillable path, so testing whether it contains a point
// tells whether that point lies within width / 2 of the line.
QPainterPath band(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath segment(const QPointF &a, const QPointF &b)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    return path;
}

} // namespace

QSize aiMarkImageSize(const QPixmap &source)
{
    if (source.isNull())
        return QSize(32768, 32768);
    const QSizeF logical = source.deviceIndependentSize();
    // Rounds to whole units: 1501 device pixels at ratio 2 are 750.5 logical ones and give 751.
    return QSize(qRound(logical.width()), qRound(logical.height()));
}

void renderShape(QPainter &painter, const ShapeItem &item, const QPixmap &source,
                 ShapeEffectCache &cache)
{
    switch (item.kind) {
    case shapekind::Rect:
        RectTool::render(painter, boxOf(item), item.color, item.width);
        break;
    case shapekind::Ellipse:
        EllipseTool::render(painter, boxOf(item), item.color, item.width);
        break;
    case shapekind::Line:
        LineTool::render(painter, item.p1, item.p2, item.color, item.width);
        break;
    case shapekind::Arrow:
        ArrowTool::render(painter, item.p1, item.p2, item.color, item.width);
        break;
    case shapekind::Pen:
        BrushTool::render(painter, item.points, item.color, item.width);
        break;
    case shapekind::Highlighter:
        HighlighterTool::render(painter, item.points, item.color, item.width);
        break;
    case shapekind::Blur:
    case shapekind::Mosaic:
    case shapekind::MagicMosaic:
        paintEffectShape(painter, item, source, cache);
        break;
    case shapekind::Stamp:
        StampTool::renderStamp(painter, item.p1, item.text, item.color, item.width);
        break;
    case shapekind::AiBox:
    case shapekind::AiCallout:
        aimark::render(painter, item.kind == shapekind::AiCallout, boxOf(item), item.label,
                       item.number, aiMarkImageSize(source));
        break;
    default:
        break;
    }
}

QList<std::pair<ShapeHandle, QPoint>> shapeHandles(const ShapeItem &item)
{
    // The AI callout falls to the default and so has no handles, although it is drawn from the
    // same two corners as the AI box.
    switch (item.kind) {
    case shapekind::Rect:
    case shapekind::Ellipse:
    case shapekind::AiBox: {
        const QRect r = boxOf(item);
        // Integer midpoints: a box from 10 to 15 gets its middle handle at 12.
        const int cx = (r.left() + r.right()) / 2;
        const int cy = (r.top() + r.bottom()) / 2;
        return {
            {ShapeHandle::TopLeft, {r.left(), r.top()}},
            {ShapeHandle::Top, {cx, r.top()}},
            {ShapeHandle::TopRight, {r.right(), r.top()}},
            {ShapeHandle::Left, {r.left(), cy}},
            {ShapeHandle::Right, {r.right(), cy}},
            {ShapeHandle::BottomLeft, {r.left(), r.bottom()}},
            {ShapeHandle::Bottom, {cx, r.bottom()}},
            {ShapeHandle::BottomRight, {r.right(), r.bottom()}},
        };
    }
    case shapekind::Line:
    case shapekind::Arrow:
        return {{ShapeHandle::LineStart, item.p1}, {ShapeHandle::LineEnd, item.p2}};
    default:
        return {};
    }
}

ShapeItem draggedShape(const ShapeItem &origin, int handle, const QPoint &start, const QPoint &now)
{
    // Works from the shape as it was when the drag began, not from the last step, so passing the
    // same origin on each mouse move does not add the movement up. The start point matters just
    // for handle 0; the other handles go straight to the pointer.
    ShapeItem s = origin;
    if (handle == int(ShapeHandle::LineStart)) {
        s.p1 = now;
    } else if (handle == int(ShapeHandle::LineEnd)) {
        s.p2 = now;
    } else if (handle >= 1 && handle <= 8) {
        // The box is normalised first, so the handle numbers name the sides the user sees even if
        // p1 was not the top-left corner.
        const QRect box = cornersRect(origin.p1, origin.p2);
        int l = box.left(), t = box.top(), r = box.right(), b = box.bottom();
        switch (handle) {
        case 1: l = now.x(); t = now.y(); break;
        case 2: t = now.y(); break;
        case 3: t = now.y(); r = now.x(); break;
        case 4: l = now.x(); break;
        case 5: r = now.x(); break;
        case 6: l = now.x(); b = now.y(); break;
        case 7: b = now.y(); break;
        default: r = now.x(); b = now.y(); break;
        }
        // Sorting the sides again lets a box flip: with sides at 10 and 50, dragging the right
        // handle to 4 leaves l = 10 and r = 4, stored as 4 and 10.
        s.p1 = QPoint(std::min(l, r), std::min(t, b));
        s.p2 = QPoint(std::max(l, r), std::max(t, b));
    } else if (handle == 0) {
        const QPoint d = now - start;
        // Here p1 is the seed of the region and part of its cache key. Moving it would select a
        // different region, so the drag goes into dx and dy.
        if (s.kind == shapekind::MagicMosaic) {
            s.dx += d.x();
            s.dy += d.y();
        } else {
            s.p1 += d;
            s.p2 += d;
            for (QPoint &pt : s.points)
                pt += d;
        }
    }
    return s;
}

QPainterPath shapeHitArea(const ShapeItem &item, const QPixmap &source, ShapeEffectCache &cache,
                          double t)
{
    int base = item.width;
    if (item.kind == shapekind::Highlighter)
        base = HighlighterTool::kWidthFactor * item.width;
    else if (item.kind == shapekind::Blur || item.kind == shapekind::Mosaic)
        base = strokes::effectBrushDiameter(item.width);
    // The tolerance counts on both sides of the line: width 4 with t = 3 gives a band of 10,
    // reaching 5 to each side.
    const double s = base + 2 * t;

    QPainterPath area;
    switch (item.kind) {
    case shapekind::Rect: {
        QPainterPath outline;
        outline.addRect(inclusiveRectF(boxOf(item)));
        area = band(outline, s);
        break;
    }
    case shapekind::Ellipse: {
        QPainterPath outline;
        outline.addEllipse(inclusiveRectF(boxOf(item)));
        area = band(outline, s);
        break;
    }
    case shapekind::Line:
        area = band(segment(item.p1, item.p2), s);
        break;
    case shapekind::Arrow: {
        area = band(segment(item.p1, item.p2), s);
        // A circle around the tip stands in for the head, so a press beside the shaft but near the
        // tip also hits.
        const double headRadius = ArrowTool::headLength(item.width) + t;
        area.addEllipse(QPointF(item.p2), headRadius, headRadius);
        break;
    }
    case shapekind::Pen:
    case shapekind::Highlighter:
    case shapekind::Blur:
    case shapekind::Mosaic:
        if (!item.points.isEmpty())
            area = band(strokes::polylineWithDot(item.points), s);
        break;
    case shapekind::MagicMosaic: {
        // The whole bounding rectangle counts, including pixels in it that the region does not
        // cover. This may compute the region when its bounds are not cached yet.
        const QRect bounds = magicRegionBounds(item, source, cache);
        if (!bounds.isNull())
            area.addRect(inclusiveRectF(bounds).adjusted(-t, -t, t, t));
        break;
    }
    case shapekind::Stamp: {
        // Half the side of a square centred on p1. A glyph size of 24 with t = 2.5 gives 3 + 12 =
        // 15, so the square is 31 wide.
        const int g = int(std::ceil(t)) + StampTool::glyphPixelSize(item.width) / 2;
        area.addRect(QRectF(item.p1.x() - g, item.p1.y() - g, 2 * g + 1, 2 * g + 1));
        break;
    }
    case shapekind::AiBox: {
        const QSize imageSize = aiMarkImageSize(source);
        const aimark::Metrics m = aimark::metricsFor(imageSize);
        QPainterPath outline;
        outline.addRect(inclusiveRectF(boxOf(item)));
        // The line width comes from the image size through the metrics, not from item.width, so
        // the band follows it. The label is added whole, without tolerance.
        area = band(outline, 2 * t + m.stroke);
        const QRectF label = aimark::labelRect(boxOf(item), item.label, imageSize);
        if (!label.isEmpty())
            area.addRect(label);
        break;
    }
    case shapekind::AiCallout: {
        const QSize imageSize = aiMarkImageSize(source);
        const aimark::Metrics m = aimark::metricsFor(imageSize);
        const QRect marked = boxOf(item);
        const QRect box = aimark::calloutBoxFor(marked, item.label, imageSize);
        // A callout is hit on its text box, inside included, and on the band joining the two
        // centres. The marked box adds no area of its own.
        area.addRect(QRectF(box).adjusted(-t, -t, t, t));
        const QPointF boxCentre((box.left() + box.right()) / 2, (box.top() + box.bottom()) / 2);
        const QPointF markCentre((marked.left() + marked.right()) / 2,
                                 (marked.top() + marked.bottom()) / 2);
        area.addPath(band(segment(boxCentre, markCentre), 2 * t + m.stroke));
        break;
    }
    default:
        break;
    }
    // Some areas are made of overlapping pieces, such as an arrow's shaft and the circle at its
    // tip. With the default odd-even rule the overlap could count as outside.
    area.setFillRule(Qt::WindingFill);
    return area;
}

} // namespace vorpix

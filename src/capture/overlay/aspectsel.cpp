/*
 * Turns a pointer drag into a selection rectangle and reads a typed size. Corner drags go through
 * dragRect, anchored at the opposite corner; resizeRect handles side edges itself. Each path works
 * out the wanted size, cuts it to the room inside the bounds, and only then places the rectangle.
 */
#include "capture/overlay/aspectsel.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vorpix::aspectsel {

int roundAway(double v)
{
    return int(std::lround(v));
}

QRect dragRect(const QPoint &a, const QPoint &p, double ratio, const QRect &bounds)
{
    // Both end pixels count: a drag from x 10 to x 19 is 10 wide.
    int w = std::abs(p.x() - a.x()) + 1;
    int h = std::abs(p.y() - a.y()) + 1;
    if (ratio > 0) {
        // The ratio only ever lengthens the side that is too short: 100x80 at ratio 2 becomes
        // 160x80.
        if (ratio < double(w) / double(h))
            h = std::max(1, roundAway(w / ratio));
        else
            w = std::max(1, roundAway(h * ratio));
    }
    const bool rightwards = p.x() >= a.x();
    const bool downwards = p.y() >= a.y();
    // Room is counted from the anchor, itself included, towards the pointer. The floor of 1 keeps
    // the size positive when the anchor lies outside the bounds.
    const int availW = std::max(1, rightwards ? bounds.right() - a.x() + 1 : a.x() - bounds.left() + 1);
    const int availH = std::max(1, downwards ? bounds.bottom() - a.y() + 1 : a.y() - bounds.top() + 1);
    if (ratio <= 0) {
        w = std::min(w, availW);
        h = std::min(h, availH);
    } else if (availW < w) {
        h = std::max(1, roundAway(availW / ratio));
        w = availW;
        // Cutting the width may not be enough. With 300x150 at ratio 2 and 200x80 available, the
        // first cut gives 200x100 and this one 160x80.
        if (availH < h) {
            h = availH;
            w = std::max(1, roundAway(availH * ratio));
        }
    } else if (availH < h) {
        h = availH;
        w = std::max(1, roundAway(availH * ratio));
    }
    // Going left or up, the anchor is the last pixel covered: anchor 50 and width 10 give 41 to
    // 50.
    const int left = rightwards ? a.x() : a.x() - w + 1;
    const int top = downwards ? a.y() : a.y() - h + 1;
    return QRect(left, top, w, h);
}

namespace {

// One side edge dragged: `along` is the dragged axis (x for left/right), `across` the
// other. Returns {new extent along, new extent across}.
struct SideFit {
    int along;
    int across;
};

SideFit fitSide(int along, int across, double ratioAlongPerAcross, bool hasRatio, int limitAlong,
                int limitAcross)
{
    limitAlong = std::max(1, limitAlong);
    limitAcross = std::max(1, limitAcross);
    if (!hasRatio)
        return {std::min(along, limitAlong), std::min(across, limitAcross)};
    // The across check must come second, since it tests the value just recomputed from the along
    // limit.
    if (along > limitAlong) {
        across = std::max(1, roundAway(limitAlong / ratioAlongPerAcross));
        along = limitAlong;
    }
    if (across > limitAcross) {
        along = std::max(1, roundAway(limitAcross * ratioAlongPerAcross));
        across = limitAcross;
    }
    return {along, across};
}

} // namespace

QRect resizeRect(const QRect &r, Edge edge, const QPoint &p, double ratio, const QRect &bounds)
{
    switch (edge) {
    case TopLeft:
        return dragRect(QPoint(r.right(), r.bottom()), p, ratio, bounds);
    case TopRight:
        return dragRect(QPoint(r.left(), r.bottom()), p, ratio, bounds);
    case BottomLeft:
        return dragRect(QPoint(r.right(), r.top()), p, ratio, bounds);
    case BottomRight:
        return dragRect(QPoint(r.left(), r.top()), p, ratio, bounds);
    default:
        break;
    }
    const bool hasRatio = ratio > 0;
    if (edge == Left || edge == Right) {
        // A pointer dragged past the fixed side leaves a width of 1; corner drags flip to the
        // other side of their anchor instead.
        int w = edge == Right ? std::max(1, p.x() - r.left() + 1) : std::max(1, r.right() - p.x() + 1);
        int h = hasRatio ? std::max(1, roundAway(w / ratio)) : r.height();
        const int limitW = edge == Right ? bounds.right() - r.left() + 1 : r.right() - bounds.left() + 1;
        const int cy = (r.top() + r.bottom()) / 2;
        // The height grows equally both ways from cy, so the nearer bound decides. With cy 50 and
        // bounds 0 to 79, 29 rows fit on each side, 59 in all.
        const int limitH = 2 * std::min(cy - bounds.top(), bounds.bottom() - cy) + 1;
        const SideFit fit = fitSide(w, h, ratio, hasRatio, limitW, limitH);
        w = fit.along;
        h = fit.across;
        // Without a ratio this gives back the old top: rows 10 to 19 have cy 14, and 14 - 9 / 2 is
        // 10.
        const int top = cy - (h - 1) / 2;
        const int left = edge == Right ? r.left() : r.right() - w + 1;
        return QRect(left, top, w, h);
    }
    // Top or bottom edge: the same with the axes exchanged.
    int h = edge == Bottom ? std::max(1, p.y() - r.top() + 1) : std::max(1, r.bottom() - p.y() + 1);
    int w = hasRatio ? std::max(1, roundAway(h * ratio)) : r.width();
    const int limitH = edge == Bottom ? bounds.bottom() - r.top() + 1 : r.bottom() - bounds.top() + 1;
    const int cx = (r.left() + r.right()) / 2;
    const int limitW = 2 * std::min(cx - bounds.left(), bounds.right() - cx) + 1;
    if (!hasRatio) {
        w = std::min(w, std::max(1, limitW));
        h = std::min(h, std::max(1, limitH));
    } else {
        // The width limit is applied first, then the height limit.
        if (w > std::max(1, limitW)) {
            w = std::max(1, limitW);
            h = std::max(1, roundAway(w / ratio));
        }
        // Lowering the height also lowers the width, so the width limit still holds afterwards.
        if (h > std::max(1, limitH)) {
            h = std::max(1, limitH);
            w = std::max(1, roundAway(h * ratio));
        }
    }
    const int left = cx - (w - 1) / 2;
    const int top = edge == Bottom ? r.top() : r.bottom() - h + 1;
    return QRect(left, top, w, h);
}

bool parseSize(const QString &text, QSize *size)
{
    // Five digits at most keep toInt() within range. Zeros match too, so "0x10" gives true with a
    // width of 0.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,5})\\s*(?:[xX\u00D7*,\uFF0C]|\\s)\\s*(\\d{1,5})\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return false;
    // A null size makes this a plain syntax check; on failure the caller's size is left untouched.
    if (size)
        *size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    return true;
}

} // namespace vorpix::aspectsel

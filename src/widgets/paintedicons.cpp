// The glyphs drawn in code (kinds without a file, and the stand-ins for file kinds
// whose file cannot be read) and the application logo.

#include "widgets/iconfactory.h"

#include "widgets/applogoiconengine.h"

#include <QFont>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <cmath>

namespace vorpix {

namespace {

using K = IconFactory;

// The recording dot keeps this red in RecordVideo and CircleDot, whatever colour the icon is asked
// for in.
constexpr QColor kRecordRed{0xE3, 0x4A, 0x4A};

// Sets the brush as well as the pen, so a fill left by an earlier step cannot leak into an
// outline. The width is in units of the 24 by 24 grid that the glyphs are drawn on.
void stroked(QPainter &p, const QColor &color, qreal width = 2.0)
{
    QPen pen = IconFactory::strokePen(color);
    pen.setWidthF(width);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
}

// Without a pen the shape ends exactly at its coordinates; a stroked one reaches half a pen width
// further.
void filledNoPen(QPainter &p, const QColor &color)
{
    p.setPen(Qt::NoPen);
    p.setBrush(color);
}

void line(QPainter &p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Stays open between the last point and the first, unlike polygon(), which closes the outline and
// fills it with the current brush.
void polyline(QPainter &p, std::initializer_list<QPointF> points)
{
    p.drawPolyline(QPolygonF(QList<QPointF>(points)));
}

void polygon(QPainter &p, std::initializer_list<QPointF> points)
{
    p.drawPolygon(QPolygonF(QList<QPointF>(points)));
}

// Five points and five notches around (12, 12), by turns at the outer and the inner radius.
QPolygonF star(qreal outer, qreal inner)
{
    QPolygonF points;
    for (int k = 0; k < 10; ++k) {
        // Steps of 36 degrees, turned back by 90 so that the first point is at the top, since y
        // grows downwards: with an outer radius of 8.5, k = 0 gives (12, 3.5).
        const double angle = (k * 36.0 - 90.0) * M_PI / 180.0;
        const qreal r = (k % 2 == 0) ? outer : inner;
        points << QPointF(12 + r * std::cos(angle), 12 + r * std::sin(angle));
    }
    return points;
}

// The painted push-pin: head and needle, built once.
const QPainterPath &pinPath()
{
    static const QPainterPath path = [] {
        QPainterPath p;
        p.addPolygon(QPolygonF({{8, 3}, {16, 3}, {15, 5}, {15, 10}, {18, 13}, {18, 14.5}, {6, 14.5},
                                {6, 13}, {9, 10}, {9, 5}}));
        p.closeSubpath();
        // The needle meets the head along y = 14.5 and does not overlap it, so the path's odd-even
        // fill leaves no hole between them.
        p.addPolygon(QPolygonF({{11.1, 14.5}, {12.9, 14.5}, {12, 21.5}}));
        p.closeSubpath();
        return p;
    }();
    return path;
}

// The size is in grid units and grows with the painter's scale. An empty family list names no face
// and leaves the choice to Qt.
QFont glyphFont(const QStringList &families, int pixelSize, int weight)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

// Leaves the text's colour as the pen, so a line drawn afterwards needs a pen of its own, as in
// Languages.
void drawTextIn(QPainter &p, const QRectF &rect, const QString &text, const QFont &font, const QColor &color)
{
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, Qt::AlignCenter, text);
}

} // namespace

// Round caps and joins let strokes drawn by separate line() calls meet at a shared point without a
// notch.
QPen IconFactory::strokePen(const QColor &color)
{
    QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

// Expects a painter already scaled to the 24 by 24 grid. Each glyph sets its own pen and brush and
// leaves them set; only those that change the transform or the clip save and restore the painter.
void IconFactory::drawKind_(QPainter &p, Kind kind, const QColor &color)
{
    switch (kind) {
    // Kinds that have no file.
    case Callout:
        stroked(p, color);
        p.drawRoundedRect(QRectF(7.5, 3.5, 13, 9), 2, 2);
        line(p, 10, 7, 18, 7);
        line(p, 10, 9.5, 15.5, 9.5);
        line(p, 11, 12.5, 4, 20);
        // The brush is set after the box is drawn, so the box stays an outline and only the arrow
        // head is filled.
        p.setBrush(color);
        polygon(p, {{4, 20}, {7.7, 19.2}, {5.2, 15.6}});
        break;
    case RecordVideo:
        stroked(p, color);
        p.drawRoundedRect(QRectF(2.5, 6.5, 12.5, 11), 2, 2);
        polygon(p, {{21.5, 8}, {21.5, 16}, {15, 13.5}, {15, 10.5}});
        filledNoPen(p, kRecordRed);
        // Centred in the camera's body: 6.15 + 2.6 = 8.75 and 9.4 + 2.6 = 12, the middle of the
        // rounded rectangle above.
        p.drawEllipse(QRectF(6.15, 9.4, 5.2, 5.2));
        break;
    case StarFilled:
        // The outline has the colour of the fill: it rounds the points and carries them one unit
        // further, from y = 3.5 to 2.5.
        p.setPen(strokePen(color));
        p.setBrush(color);
        p.drawPolygon(star(8.5, 3.6));
        break;
    case Refresh: {
        stroked(p, color);
        const QRectF circle(5.6, 5.6, 12.8, 12.8);
        // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arcs
        // run from 50 to 200 and from 230 to 380 degrees, which leaves two gaps of 30.
        p.drawArc(circle, 50 * 16, 150 * 16);
        p.drawArc(circle, 230 * 16, 150 * 16);
        // The arrow heads sit on the arc ends: at 200 degrees with radius 6.4, x = 12 - 6.014 and
        // y = 12 + 2.189. The second head is the first turned by half a circle, so a change to the
        // arcs needs new numbers in both.
        line(p, 5.986, 14.189, 7.147, 10.361);
        line(p, 5.986, 14.189, 2.636, 12.003);
        line(p, 18.014, 9.811, 16.853, 13.639);
        line(p, 18.014, 9.811, 21.364, 11.997);
        break;
    }
    case WindowMinimize:
        stroked(p, color);
        line(p, 6.5, 12, 17.5, 12);
        break;
    case WindowMaximize:
        stroked(p, color);
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 1.2, 1.2);
        break;
    case WindowRestore:
        stroked(p, color);
        p.drawRoundedRect(QRectF(6, 8.5, 9.5, 9.5), 1.2, 1.2);
        // The rear window's edge starts on the front one's top edge and ends on its right edge, so
        // the part behind it is never drawn.
        polyline(p, {{8.5, 8.5}, {8.5, 6}, {18, 6}, {18, 15.5}, {15.5, 15.5}});
        break;
    case Plus:
        stroked(p, color, 2.2);
        line(p, 12, 5.5, 12, 18.5);
        line(p, 5.5, 12, 18.5, 12);
        break;
    case Send: {
        QPen pen = strokePen(color);
        pen.setWidthF(1.6);
        p.setPen(pen);
        p.setBrush(color);
        polygon(p, {{20.5, 3.5}, {3.7, 10.6}, {10.6, 12.4}, {13.4, 20.3}});
        // The fold is translucent white and not the icon's colour, which would vanish on a body
        // filled with that colour.
        p.setPen(QPen(QColor(255, 255, 255, 70), 1.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        line(p, 20.5, 3.5, 10.6, 12.4);
        break;
    }
    case Stop:
        filledNoPen(p, color);
        p.drawRoundedRect(QRectF(6.5, 6.5, 11, 11), 2.6, 2.6);
        break;
    case Search:
        stroked(p, color);
        p.drawEllipse(QRectF(5.3, 5.3, 10.4, 10.4));
        line(p, 14.4, 14.4, 19, 19);
        break;
    case Eyedropper:
        stroked(p, color, 2.4);
        line(p, 15.5, 8.5, 8, 16);
        // Runs from 120 through 410 degrees, so the ring stays open for 70 degrees at the top.
        p.drawArc(QRectF(12.3, 3.3, 8.4, 8.4), 120 * 16, 290 * 16);
        filledNoPen(p, color);
        p.drawEllipse(QRectF(5, 15, 4, 4));
        break;
    case GridView:
        stroked(p, color);
        for (const QPointF &at : {QPointF(4.5, 4.5), QPointF(13.1, 4.5), QPointF(4.5, 13.1), QPointF(13.1, 13.1)})
            p.drawRoundedRect(QRectF(at, QSizeF(6.4, 6.4)), 1.5, 1.5);
        break;
    case ListView:
        stroked(p, color);
        for (qreal y : {7.0, 12.0, 17.0})
            line(p, 9, y, 19, y);
        // The rows needed a pen and no fill, the bullets need the reverse, so the painter is
        // switched between the two loops.
        filledNoPen(p, color);
        for (qreal y : {7.0, 12.0, 17.0})
            p.drawEllipse(QRectF(4.25, y - 1.15, 2.3, 2.3));
        break;

    // Stand-ins for kinds whose file cannot be read.
    case Square:
        stroked(p, color);
        p.drawRoundedRect(QRectF(4, 4, 16, 16), 1, 1);
        break;
    case Circle:
        stroked(p, color);
        p.drawEllipse(QRectF(4, 4, 16, 16));
        break;
    case ArrowUpRight:
        stroked(p, color);
        line(p, 5, 19, 19, 5);
        line(p, 19, 5, 13, 5);
        line(p, 19, 5, 19, 11);
        break;
    case Slash:
        stroked(p, color);
        line(p, 5, 19, 19, 5);
        break;
    case Pencil:
        stroked(p, color);
        polygon(p, {{4, 17}, {7, 20}, {20, 7}, {17, 4}});
        line(p, 4, 17, 3, 21);
        line(p, 3, 21, 7, 20);
        break;
    case Type:
        stroked(p, color);
        line(p, 5, 5, 19, 5);
        line(p, 12, 5, 12, 20);
        break;
    case Mosaic:
        filledNoPen(p, color);
        for (const QPointF &at : {QPointF(3, 3), QPointF(15, 3), QPointF(9, 9), QPointF(3, 15), QPointF(15, 15)})
            p.drawRect(QRectF(at, QSizeF(4.5, 4.5)));
        break;
    case Droplet: {
        p.setPen(Qt::NoPen);
        const std::pair<QPointF, int> drops[] = {{{3, 4}, 255}, {{13, 5}, 190}, {{8, 14}, 120}};
        for (const auto &[at, alpha] : drops) {
            QColor tone = color;
            // Replaces the colour's own alpha, so the first drop is opaque even where the colour
            // asked for is translucent.
            tone.setAlpha(alpha);
            p.setBrush(tone);
            p.drawEllipse(QRectF(at, QSizeF(8, 8)));
        }
        break;
    }
    case ListOrdered:
        stroked(p, color);
        p.drawEllipse(QRectF(4, 4, 16, 16));
        drawTextIn(p, QRectF(0, 0, 24, 24), QStringLiteral("1"), glyphFont({}, 12, 700), color);
        break;
    case Highlighter:
        stroked(p, color);
        polygon(p, {{5, 14}, {10, 19}, {20, 9}, {15, 4}});
        filledNoPen(p, color);
        // The filled nib shares the edge from (5, 14) to (10, 19) with the outlined body, so the
        // two join without a gap.
        polygon(p, {{5, 14}, {10, 19}, {3, 22}});
        break;
    case Stamp:
        p.setPen(strokePen(color));
        p.setBrush(color);
        p.drawPolygon(star(8.5, 3.8));
        break;
    case Undo:
        stroked(p, color);
        polyline(p, {{7, 11}, {3, 11}, {3, 7}});
        // A negative sweep runs clockwise: from the left end over the top and 20 degrees past the
        // right end. Redo is the mirror image about x = 12, with the sweep's sign turned round.
        p.drawArc(QRectF(3, 6, 16, 14), 180 * 16, -200 * 16);
        break;
    case Redo:
        stroked(p, color);
        polyline(p, {{17, 11}, {21, 11}, {21, 7}});
        p.drawArc(QRectF(5, 6, 16, 14), 0, 200 * 16);
        break;
    case Copy: {
        stroked(p, color);
        const QRectF back(9, 4, 11, 13);
        const QRectF front(4, 8, 11, 13);
        QPainterPath everywhere;
        everywhere.addRect(QRectF(-24, -24, 72, 72));
        QPainterPath frontShape;
        frontShape.addRoundedRect(front, 2, 2);
        p.save();
        // The rear sheet is drawn only outside the front one's outline, so no line shows through
        // the front sheet even though neither is filled. The large rectangle merely has to contain
        // the whole glyph.
        p.setClipPath(everywhere.subtracted(frontShape));
        p.drawRoundedRect(back, 2, 2);
        // The clip has to go before the front sheet is drawn, or the inner half of its stroke
        // would be cut off.
        p.restore();
        p.drawRoundedRect(front, 2, 2);
        break;
    }
    case Save:
        stroked(p, color);
        polygon(p, {{5, 4}, {17, 4}, {20, 7}, {20, 20}, {4, 20}, {4, 5}});
        polyline(p, {{8, 4}, {8, 9}, {16, 9}, {16, 4}});
        p.drawRect(QRectF(7, 13, 10, 7));
        break;
    case Pin:
        p.save();
        filledNoPen(p, color);
        // Enlarges the pin by 1.12 about the centre of the grid: its top edge at y = 3 moves to 12
        // - 9 * 1.12 = 1.92. Scaling without the two shifts would push it down and to the right.
        p.translate(12, 12);
        p.scale(1.12, 1.12);
        p.translate(-12, -12);
        p.drawPath(pinPath());
        p.restore();
        break;
    case Sparkles:
        stroked(p, color, 1.7);
        polygon(p, {{11, 3.5}, {12.7, 9.3}, {18.5, 11}, {12.7, 12.7}, {11, 18.5}, {9.3, 12.7}, {3.5, 11}, {9.3, 9.3}});
        polygon(p, {{18.5, 3}, {19.2, 5.3}, {21.5, 6}, {19.2, 6.7}, {18.5, 9}, {17.8, 6.7}, {15.5, 6}, {17.8, 5.3}});
        break;
    case ScanLine:
        stroked(p, color);
        polyline(p, {{4, 8}, {4, 5}, {7, 5}});
        polyline(p, {{17, 5}, {20, 5}, {20, 8}});
        polyline(p, {{20, 16}, {20, 19}, {17, 19}});
        polyline(p, {{7, 19}, {4, 19}, {4, 16}});
        line(p, 6, 12, 18, 12);
        break;
    case Languages: {
        // "Segoe UI" is a Windows face; fontconfig falls back to these where it is absent.
        const QStringList families = {QStringLiteral("Segoe UI"), QStringLiteral("Noto Sans CJK SC"),
                                      QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
        drawTextIn(p, QRectF(1, 1, 12, 12), QStringLiteral("A"), glyphFont(families, 11, 700), color);
        drawTextIn(p, QRectF(11, 11, 12, 12), QStringLiteral("文"), glyphFont(families, 10, 700), color);
        // A thinner pen than the usual stroke, set anew because drawTextIn() has left its own.
        p.setPen(QPen(color, 1.2, Qt::SolidLine, Qt::RoundCap));
        line(p, 4, 20, 20, 4);
        break;
    }
    case Close:
        stroked(p, color);
        line(p, 6, 6, 18, 18);
        line(p, 18, 6, 6, 18);
        break;
    case Check:
        stroked(p, color);
        line(p, 5, 12, 10, 17);
        line(p, 10, 17, 19, 7);
        break;
    case CircleDot:
        stroked(p, color);
        p.drawEllipse(QRectF(3, 3, 18, 18));
        filledNoPen(p, kRecordRed);
        p.drawEllipse(QRectF(7.5, 7.5, 9, 9));
        break;
    case ScrollCapture:
        stroked(p, color);
        p.drawRoundedRect(QRectF(5, 2.5, 14, 13), 1.5, 1.5);
        line(p, 8, 6, 16, 6);
        line(p, 8, 9, 16, 9);
        line(p, 8, 12, 13, 12);
        line(p, 12, 16.5, 12, 21.5);
        line(p, 8.5, 18.5, 12, 21.5);
        line(p, 15.5, 18.5, 12, 21.5);
        break;
    case SlidersHorizontal:
        stroked(p, color);
        for (qreal y : {7.0, 12.0, 17.0})
            line(p, 4, y, 20, y);
        // Each handle is four units long and centred on its rail, as here from 5 to 9 on the rail
        // at 7; moving a rail means moving its handle.
        line(p, 15, 5, 15, 9);
        line(p, 8, 10, 8, 14);
        line(p, 16, 15, 16, 19);
        break;
    case Keyboard:
        stroked(p, color);
        p.drawRoundedRect(QRectF(3, 6, 18, 12), 2.5, 2.5);
        filledNoPen(p, color);
        for (qreal x : {6.5, 9.5, 12.5, 15.5, 17.5})
            p.drawEllipse(QRectF(x - 0.9, 9.1, 1.8, 1.8));
        // The keys were drawn without a pen, so the space bar needs the stroke set again.
        stroked(p, color);
        line(p, 8, 14.5, 16, 14.5);
        break;
    case Camera:
        stroked(p, color);
        // The hump is left open at the bottom; its feet stand on y = 8, where the body's top edge
        // closes it.
        polyline(p, {{8, 8}, {9.5, 5.5}, {14.5, 5.5}, {16, 8}});
        p.drawRoundedRect(QRectF(3, 8, 18, 11), 2.5, 2.5);
        p.drawEllipse(QRectF(8.6, 10.1, 6.8, 6.8));
        break;
    case Upload: {
        stroked(p, color);
        QPainterPath cloud(QPointF(7, 17));
        cloud.cubicTo(QPointF(3.5, 17), QPointF(3, 12.5), QPointF(6.5, 11.8));
        cloud.cubicTo(QPointF(6.8, 7.5), QPointF(13.2, 6.4), QPointF(15, 10.2));
        cloud.cubicTo(QPointF(19, 9.6), QPointF(21, 13.4), QPointF(18.2, 15.6));
        // The cloud's outline is not closed: the gap in its base, from x = 7 to 16.5, lets the
        // arrow pass through without crossing a line.
        cloud.lineTo(16.5, 17);
        p.drawPath(cloud);
        line(p, 12, 20.5, 12, 13.2);
        line(p, 12, 13.2, 9.6, 15.6);
        line(p, 12, 13.2, 14.4, 15.6);
        break;
    }
    case Shield: {
        stroked(p, color);
        QPainterPath shield(QPointF(12, 3));
        shield.lineTo(19, 6);
        shield.lineTo(19, 11);
        shield.quadTo(QPointF(19, 18), QPointF(12, 21));
        shield.quadTo(QPointF(5, 18), QPointF(5, 11));
        shield.lineTo(5, 6);
        // Draws the last edge, from (5, 6) back to the tip at (12, 3), with a proper join there.
        shield.closeSubpath();
        p.drawPath(shield);
        break;
    }
    case Info:
        stroked(p, color);
        p.drawEllipse(QRectF(3.5, 3.5, 17, 17));
        line(p, 12, 11, 12, 16.5);
        filledNoPen(p, color);
        p.drawEllipse(QRectF(10.9, 6.5, 2.2, 2.2));
        break;
    case Eye:
    case EyeOff: {
        stroked(p, color, 1.7);
        QPainterPath eye(QPointF(3, 12));
        // A quadratic curve gets only halfway to its control point, so the lid peaks at y = 8.25
        // and not at 4.5. The lids span 8.25 to 15.75, which leaves room for the pupil from 9.3 to
        // 14.7.
        eye.quadTo(QPointF(12, 4.5), QPointF(21, 12));
        eye.quadTo(QPointF(12, 19.5), QPointF(3, 12));
        p.drawPath(eye);
        p.drawEllipse(QRectF(9.3, 9.3, 5.4, 5.4));
        // The two kinds share one drawing, so they line up when one takes the other's place; the
        // stroke comes last and lies over the eye.
        if (kind == EyeOff)
            line(p, 4, 5, 20, 19);
        break;
    }
    case ChevronDown:
        stroked(p, color, 2.2);
        polyline(p, {{6, 9.5}, {12, 15.5}, {18, 9.5}});
        break;
    case Plug: {
        stroked(p, color);
        line(p, 9, 3, 9, 8);
        line(p, 15, 3, 15, 8);
        QPainterPath body(QPointF(5, 8));
        body.lineTo(19, 8);
        body.lineTo(19, 13);
        body.quadTo(QPointF(19, 18), QPointF(12, 18));
        body.quadTo(QPointF(5, 18), QPointF(5, 13));
        body.closeSubpath();
        p.drawPath(body);
        // The cable starts at (12, 18), where the two curves of the body meet.
        line(p, 12, 18, 12, 21);
        break;
    }
    case Key:
        stroked(p, color);
        p.drawEllipse(QRectF(2.5, 10.5, 10, 10));
        line(p, 11, 12, 20.5, 2.5);
        // Both ends of this open line lie on the shaft, whose points all have x + y = 23, so the
        // shaft itself closes the bit.
        polyline(p, {{15.5, 7.5}, {18.5, 10.5}, {21.5, 7.5}, {18.5, 4.5}});
        break;
    default:
        // No painted form: the icon stays transparent.
        break;
    }
}

// Draws on a grid of 100 by 100, not the 24 by 24 of the glyphs, so the caller has to scale for
// it. The layers go from back to front: tile, two shadows, then the halves of the bolt.
void IconFactory::drawAppLogo_(QPainter &p)
{
    QLinearGradient tile(QPointF(2, 2), QPointF(98, 98));
    tile.setColorAt(0, QColor(0xFF, 0xC0, 0x44));
    tile.setColorAt(1, QColor(0xFF, 0x7A, 0x00));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(QRectF(2, 2, 96, 96), 23, 23, Qt::AbsoluteSize);

    p.save();
    p.translate(50, 50);
    p.scale(0.8, 0.8);
    // The bolt spans x from 27 to 74 and y from 12 to 88, so its middle is (50.5, 50). That point
    // is moved to the origin, scaled by 0.8 and put at the tile's centre; the bolt then reaches
    // from y = 19.6 to 80.4.
    p.translate(-50.5, -50);

    const QPolygonF upper({{58, 12}, {27, 56}, {47, 56}, {54, 43}});
    const QPolygonF lower({{47, 56}, {41, 88}, {74, 43}, {54, 43}});
    QPainterPath a;
    a.addPolygon(upper);
    a.closeSubpath();
    QPainterPath b;
    b.addPolygon(lower);
    b.closeSubpath();
    // The shadows are translucent, so casting them from each half separately would darken the seam
    // where their strokes overlap. One merged outline avoids that.
    const QPainterPath bolt = a.united(b).simplified();

    const QColor shadow(0x5A, 0x26, 0x00);
    QColor soft = shadow;
    soft.setAlpha(40);
    // The wide pen spreads this shadow 4.5 units beyond the bolt. The one after it is darker and
    // narrower and lies only 1.2 below, close under the edge.
    p.setPen(QPen(soft, 9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(soft);
    p.drawPath(bolt.translated(0, 6));

    QColor contact = shadow;
    contact.setAlpha(90);
    p.setPen(QPen(contact, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(contact);
    p.drawPath(bolt.translated(0, 1.2));

    const QColor top(0x3A, 0x3B, 0x42);
    // A pen in the fill's own colour rounds the corners and widens each half by 1.25 units, which
    // covers the seam; the lower half is painted last, so its tone wins there.
    p.setPen(QPen(top, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(top);
    p.drawPolygon(upper, Qt::OddEvenFill);

    const QColor bottom(0x12, 0x13, 0x17);
    p.setPen(QPen(bottom, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(bottom);
    p.drawPolygon(lower, Qt::OddEvenFill);

    p.restore();
}

// n counts device pixels and the pixmap keeps a ratio of 1; appLogo() sets the ratio on its copy.
QPixmap IconFactory::renderAppLogoPhysical_(int n)
{
    QPixmap pm(n, n);
    // A size of zero or less gives a null pixmap, which no painter can draw on, so it goes back as
    // it is.
    if (pm.isNull())
        return pm;
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    // Maps the logo's 100 units to the n pixels: for n = 50 each unit is half a pixel.
    p.scale(n / 100.0, n / 100.0);
    drawAppLogo_(p);
    p.end();
    return pm;
}

QPixmap IconFactory::appLogo(int size)
{
    const QScreen *screen = qGuiApp ? QGuiApplication::primaryScreen() : nullptr;
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    // The logo is drawn in device pixels and then marked with the ratio: size 32 on a screen at
    // 1.5 gives 48 pixels that still measure 32 in layouts. Without a screen the ratio is 1.
    QPixmap pm = renderAppLogoPhysical_(static_cast<int>(std::round(size * ratio)));
    pm.setDevicePixelRatio(ratio);
    return pm;
}

QList<int> IconFactory::appLogoSizes()
{
    return {16, 20, 24, 32, 48, 64, 128, 256};
}

QIcon IconFactory::appLogoIcon()
{
    // Drawn at the size asked for, when asked: the window icon, the tray and its menu
    // hold no pictures of their own between paints.
    return QIcon(new AppLogoIconEngine);
}

QIcon IconFactory::appLogoIconWithDot_(const QColor &color)
{
    // QIcon takes the engine over and deletes it with its last copy. The two badge functions
    // differ only in the colour they pass here.
    return QIcon(new AppLogoIconEngine(color));
}

QIcon IconFactory::appLogoIconWithRecordingBadge(bool /*devWorld*/)
{
    // The recording dot takes the place of the development dot: same icon in both worlds.
    return appLogoIconWithDot_(QColor(0xE5, 0x3E, 0x3E));
}

QIcon IconFactory::appLogoIconWithDevBadge()
{
    return appLogoIconWithDot_(QColor(0xFF, 0x9F, 0x45));
}

} // namespace vorpix

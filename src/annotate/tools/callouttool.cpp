/*
 * Measures and paints callouts: a pointer to the anchor, a rounded box, an optional number badge
 * and the text. renderCallout takes its box from calloutBox, and both build the font from the same
 * size and weight level, so the measured width fits the drawn text. The painter is restored at the
 * end.
 */
#include "annotate/tools/callouttool.h"

#include "annotate/strokes.h"
#include "annotate/tools/texttool.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {
constexpr double kCalloutHeadHalfAngle = 0.4537856055185257; // 26 degrees
}

QString CalloutTool::id() const
{
    return QStringLiteral("callout");
}

QString CalloutTool::name() const
{
    return tr("标注框");
}

// Overridden to do nothing: a click with this tool paints no callout by itself.
void CalloutTool::drawStart(const QPoint &, QPainter &) {}

QRect CalloutTool::calloutBox(const QPoint &pos, const QString &text, bool numbered, int fontPx,
                              int weightLevel)
{
    const QFontMetrics fm(TextTool::buildFont(fontPx, weightLevel));
    const QString measured = text.isEmpty() ? QStringLiteral("标注") : text;
    const int advance = fm.horizontalAdvance(measured);
    const int lineHeight = fm.height();
    // Plain text gets 10 px on both sides. The 28 covers 10 before the badge, 8 between badge and
    // text, and 10 after; the badge is as wide as the line height. An advance of 50 and line
    // height of 20 give 70 or 98.
    const int w = numbered ? std::max(40, advance + lineHeight + 28) : std::max(40, advance + 20);
    const int h = std::max(28, lineHeight + 12);
    return QRect(pos.x(), pos.y(), w, h);
}

void CalloutTool::renderCallout(QPainter &painter, const QPoint &boxPos, const QPoint &anchor,
                                const QString &text, bool numbered, int number, int fontPx,
                                int width, const QColor &color, const QString &sizingText)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const int pw = std::max(2, width);
    const QRect box =
        calloutBox(boxPos, sizingText.isEmpty() ? text : sizingText, numbered, fontPx, width);
    const double bw = box.width();
    const double bh = box.height();

    if (!box.contains(anchor)) {
        const QPointF c(box.left() + bw / 2, box.top() + bh / 2);
        const QPointF d = QPointF(anchor) - c;
        // k is the share of the way from the centre to the anchor at which the line leaves the
        // box; the smaller ratio is the edge met first. For a 100 x 40 box and an offset of (200,
        // 40), 0.25 beats 0.5, so the pointer starts at (50, 10) from the centre. The 0.0001
        // prevents division by zero when the anchor lies straight above or beside the centre.
        const double k = std::min((bw / 2) / std::max(std::abs(d.x()), 0.0001),
                                  (bh / 2) / std::max(std::abs(d.y()), 0.0001));
        const QPointF e = c + d * k;
        painter.setPen(QPen(QBrush(color), pw, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(color);
        painter.drawLine(e, QPointF(anchor));
        const QPolygonF head = strokes::arrowHead(e, QPointF(anchor), std::max(3.5 * pw, 9.0),
                                                  kCalloutHeadHalfAngle);
        painter.drawPolygon(head, Qt::OddEvenFill);
    }

    painter.setPen(QPen(QBrush(color), pw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(QColor(255, 255, 255, 30));
    painter.drawRoundedRect(QRectF(box.left(), box.top(), bw, bh), 6, 6);

    const QFont font = TextTool::buildFont(fontPx, width);
    const QFontMetrics fm(font);
    const int h = fm.height();
    int textX = box.left() + 10;
    const int cy = (box.top() + box.bottom()) / 2;

    if (numbered) {
        const QRect badge(box.left() + 10, cy - h / 2, h, h);
        painter.setPen(QPen(QBrush(Qt::white), h > 41 ? h / 7 : 2, Qt::SolidLine, Qt::SquareCap,
                            Qt::BevelJoin));
        painter.setBrush(color);
        painter.drawEllipse(badge);
        QFont numberFont;
        numberFont.setFamily(QStringLiteral("Segoe UI"));
        // Line heights up to 18 use 10 px digits; 24 gives 14.
        numberFont.setPixelSize(7 * h > 131 ? 7 * h / 12 : 10);
        numberFont.setWeight(QFont::Bold);
        painter.setFont(numberFont);
        painter.setPen(Qt::white);
        painter.drawText(badge, Qt::AlignCenter, QString::number(number));
        textX = badge.right() + 8;
    }

    if (!text.isEmpty()) {
        painter.save();
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setFont(font);
        painter.setPen(color);
        painter.setBrush(Qt::NoBrush);
        // drawText with a point expects the baseline, so the ascent is added to the top of the
        // line centred on cy.
        painter.drawText(QPoint(textX, cy - h / 2 + fm.ascent()), text);
        painter.restore();
    }
    painter.restore();
}

} // namespace vorpix

/*
 * Works out the sizes of an annotation mark from the screenshot it lies on and paints it.
 * metricsFor() is the single source of sizes: the placement functions and render() each call it
 * with the same image size, so the measured label or card and the painted one agree. render() then
 * draws either a frame with its label or a callout card, from the back layer to the front.
 */
#include "annotate/aimark.h"

#include "annotate/tools/callouttool.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vorpix::aimark {

namespace {

int roundHalfUp(double v)
{
    // The cast truncates, so adding a half rounds halves up for the positive sizes used here: 19.5
    // becomes 20.
    return int(v + 0.5);
}

QFont labelFont(const Metrics &m)
{
    QFont font;
    font.setPixelSize(m.fontPx);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

Metrics metricsFor(const QSize &imageSize)
{
    // A 2560 x 1440 image gives a scale of 2, hence a stroke of 5, a font of 26 px and a callout
    // gap of 28. Up to a short side of 720 the defaults stand unscaled.
    const double s = std::min(imageSize.width(), imageSize.height()) / 720.0;
    Metrics m;
    if (s <= 1)
        return m;
    m.scale = s;
    m.stroke = 2.5 * s;
    m.radius = 6 * s;
    m.labelGap = 2 * s;
    m.fontPx = std::max(13, roundHalfUp(13 * s));
    m.padX = std::max(6, roundHalfUp(7 * s));
    m.padY = std::max(3, roundHalfUp(4 * s));
    m.calloutWidth = std::max(2, roundHalfUp(2.5 * s));
    m.calloutGap = std::max(10, roundHalfUp(14 * s));
    return m;
}

QColor mainColor(int type)
{
    switch (type) {
    case Error:
        return QColor(0xE8, 0x1C, 0x1C);
    case Action:
        return QColor(0x00, 0x78, 0xD4);
    case Input:
        return QColor(0x88, 0x47, 0xE5);
    case Info:
        return QColor(0x2B, 0xA8, 0x5C);
    default:
        return QColor(0xFF, 0x8C, 0x1A);
    }
}

QColor darkColor(int type)
{
    switch (type) {
    case Error:
        return QColor(0xC4, 0x14, 0x14);
    case Action:
        return QColor(0x00, 0x5A, 0x9E);
    case Input:
        return QColor(0x6B, 0x35, 0xB8);
    case Info:
        return QColor(0x1F, 0x80, 0x44);
    default:
        return QColor(0xC4, 0x68, 0x10);
    }
}

QRectF labelRect(const QRect &rect, const QString &label, const QSize &imageSize)
{
    if (label.isEmpty())
        return {};
    const Metrics m = metricsFor(imageSize);
    const QFontMetrics fm(labelFont(m));
    const double w = fm.horizontalAdvance(label) + 2 * m.padX;
    const double h = fm.height() + 2 * m.padY;
    // The half pixel matches the offset of the frame in render(), so the label lines up with it.
    double y = rect.top() + 0.5 - h - m.labelGap;
    if (y < 0)
        y = rect.top() + 0.5 + m.labelGap;
    double x = rect.left() + 0.5;
    if (x + w > imageSize.width())
        x = imageSize.width() - w;
    // The left edge is clamped last, so a label wider than the image starts at 0 and runs over the
    // right side.
    x = std::max(0.0, x);
    return QRectF(x, y, w, h);
}

QRect calloutBoxFor(const QRect &rect, const QString &label, const QSize &imageSize)
{
    const Metrics m = metricsFor(imageSize);
    // Only the size matters here, so the card is measured for a default point and placed
    // afterwards.
    const QSize box =
        CalloutTool::calloutBox(QPoint(), label, false, m.fontPx, m.calloutWidth).size();
    int y = rect.top() - box.height() - m.calloutGap;
    if (y < 0)
        y = rect.bottom() + m.calloutGap;
    int x = rect.left();
    if (rect.left() + box.width() > imageSize.width())
        x = imageSize.width() - box.width();
    x = std::max(0, x);
    return QRect(QPoint(x, y), box);
}

void render(QPainter &painter, bool callout, const QRect &rect, const QString &label, int type,
            const QSize &imageSize)
{
    if (!rect.isValid())
        return;
    const Metrics m = metricsFor(imageSize);
    const QColor main = mainColor(type);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);

    if (!callout) {
        // The half pixel puts the line on pixel centres: columns 10 to 19 give a frame from 10.5
        // to 19.5.
        const QRectF frame(rect.left() + 0.5, rect.top() + 0.5, rect.width() - 1,
                           rect.height() - 1);
        painter.setBrush(Qt::NoBrush);
        // The dark line goes down first and is wider than the coloured one by labelGap; at scale 1
        // that is 4.5 against 2.5, so 1 px shows on either side.
        painter.setPen(QPen(QBrush(QColor(0, 0, 0, 110)), m.labelGap + m.stroke, Qt::SolidLine,
                            Qt::FlatCap, Qt::RoundJoin));
        painter.drawRoundedRect(frame, m.radius, m.radius);

        QColor tint = main;
        tint.setAlpha(28);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tint);
        painter.drawRoundedRect(frame, m.radius, m.radius);

        painter.setBrush(Qt::NoBrush);
        painter.setPen(
            QPen(QBrush(main), m.stroke, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
        painter.drawRoundedRect(frame, m.radius, m.radius);

        if (!label.isEmpty()) {
            const QRectF l = labelRect(rect, label, imageSize);
            const double r = 0.7 * m.radius;
            painter.setFont(labelFont(m));
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, 70));
            // The shadow is the label's own shape moved down by one scaled pixel, and must be
            // painted before the label covers it.
            painter.drawRoundedRect(l.translated(0, m.scale), r, r);
            painter.setBrush(darkColor(type));
            painter.drawRoundedRect(l, r, r);
            painter.setPen(Qt::white);
            painter.drawText(l, Qt::AlignCenter, label);
        }
    } else {
        const QRect box = calloutBoxFor(rect, label, imageSize);
        painter.setPen(Qt::NoPen);
        // The light card lies under the callout so that its text stays readable on a busy picture.
        painter.setBrush(QColor(255, 255, 255, 235));
        painter.drawRoundedRect(QRectF(box), m.radius, m.radius);
        const QPoint centre((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);
        CalloutTool::renderCallout(painter, box.topLeft(), centre, label, false, 0, m.fontPx,
                                   m.calloutWidth, main, QString());
    }
    painter.restore();
}

} // namespace vorpix::aimark

/*
 * Works out how click rings and key labels look at a given age and paints them on the painter it
 * is handed. Nothing is kept between calls, so the caller supplies the ages and the lists each
 * time. Both drawing functions save the painter and restore it, which keeps their pen, brush and
 * font from leaking into later drawing.
 */
#include "recording/recordingoverlays.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QRect>

namespace vorpix::recordoverlay {

int clickRadius(qint64 ageMs)
{
    // From 8 up to 48: at 600 ms it is 0.5 * 40 + 8 = 28.
    return int(double(ageMs) / kClickLifeMs * 40 + 8);
}

int clickAlpha(qint64 ageMs)
{
    // Falls from 220 to 0. Past 1200 ms it would be negative, so drawClickRings() skips such ages
    // first.
    return int((1.0 - double(ageMs) / kClickLifeMs) * 220);
}

int keyAlpha(qint64 ageMs)
{
    if (ageMs < 1500)
        return 220;
    // At 1650 ms half the fade is over: 0.5 * 220 = 110.
    const int a = int((1.0 - double(ageMs - 1500) / 300.0) * 220);
    return a > 0 ? a : 0;
}

void drawClickRings(QPainter &painter, const QList<Click> &clicks)
{
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const Click &c : clicks) {
        if (c.ageMs < 0 || c.ageMs > kClickLifeMs)
            continue;
        painter.setPen(QPen(QColor(255, 59, 48, clickAlpha(c.ageMs)), 3, Qt::SolidLine));
        const int r = clickRadius(c.ageMs);
        painter.drawEllipse(QRect(c.pos.x() - r, c.pos.y() - r, 2 * r, 2 * r));
    }
    painter.restore();
}

void drawKeyLabels(QPainter &painter, const QRect &region, const QList<Key> &keys)
{
    if (keys.isEmpty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const QFontMetrics fm(font);
    // Of six keys the first two are left out.
    const qsizetype first = std::max<qsizetype>(0, keys.size() - kLabelsShown);
    int total = 0;
    for (qsizetype i = first; i < keys.size(); ++i)
        total += fm.horizontalAdvance(keys.at(i).text) + 20 + (i > first ? 6 : 0);
    const int h = fm.height() + 12;
    const int right = region.left() + region.width() - 1;
    const int bottom = region.top() + region.height() - 1;
    int x = (region.left() + right) / 2 - total / 2;
    const int y = bottom - h - 16;
    painter.setPen(Qt::NoPen);
    for (qsizetype i = first; i < keys.size(); ++i) {
        const Key &k = keys.at(i);
        const int alpha = keyAlpha(k.ageMs);
        const int advance = fm.horizontalAdvance(k.text);
        const QRect pill(x, y, advance + 20, h);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, alpha));
        painter.drawRoundedRect(pill, h / 2.0, h / 2.0);
        painter.setPen(QColor(255, 255, 255, alpha));
        painter.drawText(pill, Qt::AlignCenter, k.text);
        // 20 of padding plus the gap of 6, as counted in `total`; the row is centred only while
        // both agree.
        x += advance + 26;
    }
    painter.restore();
}

} // namespace vorpix::recordoverlay

/*
 * Paints numbered discs, taking the number from `next` and advancing it after each click. The
 * tool's width serves as the size level, and discRect fixes the square that both the disc and its
 * centred number use.
 */
#include "annotate/tools/countertool.h"

#include "annotate/annotationdoc.h"

#include <QPainter>

namespace vorpix {

QString CounterTool::id() const
{
    return QStringLiteral("counter");
}

QString CounterTool::name() const
{
    return tr("计数");
}

void CounterTool::drawStart(const QPoint &point, QPainter &painter)
{
    renderCounter(painter, point, next, width, color);
    ++next;
}

QRect CounterTool::discRect(const QPoint &center, int sizeLevel)
{
    const int d = counterDiameter(sizeLevel);
    // A diameter of 38 around x = 100 covers 81 to 118.
    return QRect(center.x() - d / 2, center.y() - d / 2, d, d);
}

void CounterTool::renderCounter(QPainter &painter, const QPoint &center, int number,
                                int sizeLevel, const QColor &color)
{
    const QRect disc = discRect(center, sizeLevel);
    const int d = disc.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The white rim is 2 px up to a diameter of 41, then grows: 46 gives 23 / 7 = 3.
    painter.setPen(QPen(QBrush(Qt::white), d <= 41 ? 2 : (d / 2) / 7, Qt::SolidLine,
                        Qt::SquareCap, Qt::BevelJoin));
    painter.setBrush(color);
    painter.drawEllipse(disc);
    QFont font;
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPixelSize(7 * d / 12);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, QString::number(number));
    painter.restore();
}

} // namespace vorpix

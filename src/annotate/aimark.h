#pragma once

#include <QColor>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// Geometry and painting of the marks the AI annotation produces on a screenshot: a
// box mark (a rounded frame with a small label above it) and a callout mark (a text
// card beside the area with a pointer to its centre). Every size grows with the
// image's short side beyond 720 px, so marks stay legible on large screenshots.
namespace vorpix::aimark {

struct Metrics {
    double scale = 1;
    double stroke = 2.5;
    double radius = 6;
    double labelGap = 2;
    int fontPx = 13;
    int padX = 7;
    int padY = 4;
    // Callout marks: line width (also the text weight level) and the gap to the area.
    int calloutWidth = 3;
    int calloutGap = 14;
};

// Mark types (ShapeItem::number).
enum Type { Error = 0, Action = 1, Input = 2, Info = 3, Other = 4 };

Metrics metricsFor(const QSize &imageSize);
QColor mainColor(int type);
QColor darkColor(int type);

// The label of a box mark: above the box, or inside under its top edge when there is
// no room above; kept inside the image horizontally. Empty for an empty label.
QRectF labelRect(const QRect &rect, const QString &label, const QSize &imageSize);
// The card of a callout mark: above the area, or below it when there is no room.
QRect calloutBoxFor(const QRect &rect, const QString &label, const QSize &imageSize);
// Paints a box mark or a callout mark for `rect` (image pixels, corners inclusive).
// Nothing for an invalid rectangle.
void render(QPainter &painter, bool callout, const QRect &rect, const QString &label, int type,
            const QSize &imageSize);

} // namespace vorpix::aimark

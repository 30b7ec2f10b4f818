#pragma once

#include "annotate/tools/tool.h"

#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>

// Small helpers for pixel checks of annotation painting.
namespace vorpix::test {

inline QImage transparentCanvas(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Runs one gesture the way every owner drives a tool: the preview layer is cleared and
// repainted with an antialiased painter for the press, each move and the release.
// Returns the preview after the release (after the press for a one-shot tool).
inline QImage runGesture(Tool &tool, const QList<QPoint> &points, const QSize &size)
{
    QImage layer = transparentCanvas(size);
    for (int i = 0; i < points.size(); ++i) {
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        if (i == 0)
            tool.drawStart(points.at(i), p);
        else if (i + 1 < points.size())
            tool.drawMove(points.at(i), p);
        else
            tool.drawEnd(points.at(i), p);
        if (tool.isOneShot())
            break;
    }
    return layer;
}

// Bounding box of the pixels whose alpha exceeds `threshold`; null when there are none.
inline QRect inkBounds(const QImage &image, int threshold = 0)
{
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > threshold) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
    }
    if (maxX < 0)
        return {};
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

inline int inkCount(const QImage &image, int threshold = 0)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > threshold ? 1 : 0;
    return n;
}

inline bool isBlank(const QImage &image)
{
    return inkBounds(image).isNull();
}

} // namespace vorpix::test

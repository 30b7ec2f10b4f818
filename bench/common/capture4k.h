#pragma once

// A 3840×2160 capture for the benchmarks: a gradient desktop with light windows,
// optionally covered with lines of text (which keeps its PNG from compressing to
// almost nothing, as real screens do).

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace vorpix::bench {

inline QPixmap capture4k(bool withText = false)
{
    QImage image(3840, 2160, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient bg(0, 0, 3840, 2160);
    bg.setColorAt(0, QColor(30, 60, 110));
    bg.setColorAt(1, QColor(180, 90, 140));
    p.fillRect(image.rect(), bg);
    for (int i = 0; i < 12; ++i)
        p.fillRect(QRect(200 + i * 280, 150 + i * 140, 900, 600), QColor(240 - i * 8, 240, 245));
    if (withText) {
        p.setPen(Qt::black);
        p.setFont(QFont(QStringLiteral("Sans"), 14));
        for (int y = 40; y < 2160; y += 36)
            p.drawText(40, y, QStringLiteral("Vorpix benchmark capture · line %1 · 截图").arg(y));
    }
    p.end();
    return QPixmap::fromImage(image);
}

} // namespace vorpix::bench

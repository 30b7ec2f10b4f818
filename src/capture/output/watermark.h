#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace vorpix {

// Where the watermark's text box sits on the image.
enum class WatermarkAnchor : int {
    TopLeft = 0,
    TopCenter,
    TopRight,
    MiddleLeft,
    Center,
    MiddleRight,
    BottomLeft,
    BottomCenter,
    BottomRight,
};

struct WatermarkConfig {
    bool enabled = false;
    QString text;
    WatermarkAnchor anchor = WatermarkAnchor::BottomRight;
    int opacity = 60;  // percent
    int fontPx = 16;   // logical pixels
    QColor color = Qt::white;
    int margin = 12;   // logical pixels from the edges
};

// Settings key to anchor, ignoring case; unknown keys give bottom right.
WatermarkAnchor watermarkAnchorFromKey(const QString &key);
QString watermarkAnchorToKey(WatermarkAnchor anchor);

// The image with the watermark drawn on it, or an unchanged copy when there is nothing
// to draw. Pure; safe on any thread.
QImage applyWatermark(const QImage &image, const WatermarkConfig &config);

} // namespace vorpix

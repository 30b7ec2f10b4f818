/*
 * Draws one line of text onto a copy of an image at one of nine positions, and maps those
 * positions to and from settings keys. Placement is worked out in logical pixels, so the text
 * keeps its logical size on high-density images. The text becomes a path, stroked in black first
 * and then filled.
 */
#include "capture/output/watermark.h"

#include "platform/largeimage.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace vorpix {

namespace {

// The order must match the values of WatermarkAnchor, because both conversions use the index as
// the enum value.
constexpr std::array<const char *, 9> kAnchorKeys = {"TopLeft",    "TopCenter", "TopRight",
                                                     "MiddleLeft", "Center",    "MiddleRight",
                                                     "BottomLeft", "BottomCenter", "BottomRight"};

} // namespace

WatermarkAnchor watermarkAnchorFromKey(const QString &key)
{
    for (size_t i = 0; i < kAnchorKeys.size(); ++i) {
        if (key.compare(QLatin1String(kAnchorKeys[i]), Qt::CaseInsensitive) == 0)
            return WatermarkAnchor(int(i));
    }
    return WatermarkAnchor::BottomRight;
}

QString watermarkAnchorToKey(WatermarkAnchor anchor)
{
    const int i = int(anchor);
    if (i < 0 || i >= int(kAnchorKeys.size()))
        return QStringLiteral("BottomRight");
    return QString::fromLatin1(kAnchorKeys[size_t(i)]);
}

QImage applyWatermark(const QImage &image, const WatermarkConfig &config)
{
    if (!config.enabled || image.isNull())
        return image.copy();
    const QString text = config.text.trimmed();
    if (text.isEmpty())
        return image.copy();

    QImage out = platform::premultipliedCopy(image);
    // From here the painter works in logical pixels: an image 800 pixels wide at ratio 2 is 400
    // wide for the layout below.
    out.setDevicePixelRatio(image.devicePixelRatio());

    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont font = p.font();
    font.setPixelSize(std::max(1, config.fontPx));
    p.setFont(font);

    // The box is relative to the baseline origin, so its top is normally negative; subtracting bx
    // and by when the path is built puts the box's corner, not the baseline, at (x, y).
    const QRectF box = QFontMetricsF(font).boundingRect(text);
    const qreal bx = box.left(), by = box.top(), bw = box.width(), bh = box.height();
    const qreal ratio = out.devicePixelRatio() > 0 ? out.devicePixelRatio() : 1.0;
    const qreal W = out.width() / ratio;
    const qreal H = out.height() / ratio;
    const qreal m = config.margin;

    const int a = int(config.anchor);
    qreal x = m, y = m;
    if (a >= 0 && a <= 8) {
        // Anchors count row by row: BottomRight is 8, giving column 2 and row 2. With W 400, bw
        // 100 and m 12, x is 288.
        const int column = a % 3;
        const int row = a / 3;
        x = column == 0 ? m : column == 1 ? (W - bw) / 2 : W - bw - m;
        y = row == 0 ? m : row == 1 ? (H - bh) / 2 : H - bh - m;
    }
    // Text larger than the image starts at the left or top edge and is cut at the far side.
    x = std::max<qreal>(0, x);
    y = std::max<qreal>(0, y);

    const qreal alpha = std::clamp(config.opacity, 0, 100) / 100.0;
    QColor fill = config.color;
    fill.setAlphaF(float(alpha));

    QPainterPath path;
    path.addText(QPointF(x - bx, y - by), font, text);

    QColor outline(Qt::black);
    outline.setAlphaF(float(0.55 * alpha));
    p.setPen(QPen(outline, 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.end();
    return out;
}

} // namespace vorpix

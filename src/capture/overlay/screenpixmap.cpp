#include "capture/overlay/screenpixmap.h"

#include "platform/largeimage.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace vorpix {

namespace {

// Copies `source` (RGB32) into the painter's image with its top left at `at` (device
// pixels), row by row, inside the painter's system clip (the region a window repaints;
// everything when there is none). The painter copies an opaque RGB32 image row by row
// too; doing it here lets a large screen's rows go to the worker threads in bands.
// False (nothing done) where the painter would not merely copy: another paint engine
// or image format, a clip of its own, another composition mode or opacity.
bool copyRows(QPainter &painter, const QPoint &at, const QImage &source)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || source.format() != QImage::Format_RGB32
        || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return false;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return false;
    auto *target = static_cast<QImage *>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    QRegion region = QRect(at, source.size()) & target->rect();
    const QRegion systemClip = engine->systemClip();
    if (!systemClip.isEmpty())
        region &= systemClip;
    if (region.isEmpty())
        return true;
    // Pointers taken here: bits() of a shared image must not run on the workers.
    uchar *const targetBits = target->bits();
    const qsizetype targetStride = target->bytesPerLine();
    const uchar *const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    const std::vector<QRect> rects(region.begin(), region.end());
    qint64 pixels = 0;
    for (const QRect &r : rects)
        pixels += qint64(r.width()) * r.height();
    const QRect box = region.boundingRect();
    const auto copyBand = [&](int y0, int y1) {
        for (const QRect &r : rects) {
            const int top = std::max(y0, r.top()), bottom = std::min(y1, r.bottom() + 1);
            for (int y = top; y < bottom; ++y)
                std::memcpy(targetBits + y * targetStride + qsizetype(r.left()) * 4,
                            sourceBits + (y - at.y()) * sourceStride + qsizetype(r.left() - at.x()) * 4,
                            size_t(r.width()) * 4);
        }
    };
    platform::forRowBands(box.height(), pixels, [&](int first, int end) { copyBand(box.top() + first, box.top() + end); });
    return true;
}

} // namespace

void drawScreenPixmap(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap)
{
    const QTransform device = painter.deviceTransform();
    const qreal ratio = pixmap.devicePixelRatio();
    const QPointF at = device.map(QPointF(topLeft));
    const bool wholePixels = qAbs(at.x() - qRound(at.x())) < 1e-6 && qAbs(at.y() - qRound(at.y())) < 1e-6;
    const bool scaledByRatio = (device.type() == QTransform::TxScale && qFuzzyCompare(device.m11(), ratio)
                                && qFuzzyCompare(device.m22(), ratio))
                               || (device.type() <= QTransform::TxTranslate && ratio == 1.0);
    if (!scaledByRatio || !wholePixels) {
        painter.drawPixmap(topLeft, pixmap);
        return;
    }
    const QPoint devicePoint(qRound(at.x()), qRound(at.y()));
    if (copyRows(painter, devicePoint, pixmap.toImage()))
        return;
    // The world transform undoes the ratio's scale; what remains is the device's own
    // offset (none for a window's backing store).
    const QPointF offset(device.dx(), device.dy());
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / device.m11(), 1 / device.m22()));
    painter.drawPixmap(QRectF(QPointF(devicePoint) - offset, QSizeF(pixmap.size())), pixmap, QRectF(pixmap.rect()));
    painter.restore();
}

} // namespace vorpix

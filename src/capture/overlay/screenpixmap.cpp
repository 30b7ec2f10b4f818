#include "capture/overlay/screenpixmap.h"

#include "platform/largeimage.h"

#include <QPaintEngine>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

namespace vorpix {

namespace {

// The image the painter draws into when an RGB32 screen can be copied into it row by
// row instead of drawn; null where the painter would do more than copy.
QImage *copyTarget(QPainter &painter)
{
    QPaintEngine *engine = painter.paintEngine();
    if (!engine || engine->type() != QPaintEngine::Raster || painter.hasClipping() || painter.opacity() != 1.0
        || painter.compositionMode() != QPainter::CompositionMode_SourceOver)
        return nullptr;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    auto *target = static_cast<QImage *>(device);
    const QImage::Format format = target->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return nullptr;
    return target;
}

// What of `rect` (device pixels) the painter draws: inside its system clip, the region
// a window repaints (everything when there is none).
QRegion repaintedPart(QPainter &painter, const QRect &rect)
{
    QRegion region = rect;
    const QRegion systemClip = painter.paintEngine()->systemClip();
    if (!systemClip.isEmpty())
        region &= systemClip;
    return region;
}

// Runs fn(firstRow, endRow, parts) for bands of the region's rows on the worker threads
// (see platform::forRowBands()), `parts` being the region's rectangles cut to the band.
void forRegionBands(const QRegion &region, const std::function<void(int, int, const std::vector<QRect> &)> &fn)
{
    if (region.isEmpty())
        return;
    const std::vector<QRect> rects(region.begin(), region.end());
    qint64 pixels = 0;
    for (const QRect &r : rects)
        pixels += qint64(r.width()) * r.height();
    const QRect box = region.boundingRect();
    platform::forRowBands(box.height(), pixels, [&](int first, int end) {
        const int y0 = box.top() + first, y1 = box.top() + end;
        std::vector<QRect> parts;
        for (const QRect &r : rects) {
            const int top = std::max(y0, r.top()), bottom = std::min(y1, r.bottom() + 1);
            if (top < bottom)
                parts.emplace_back(r.left(), top, r.width(), bottom - top);
        }
        fn(y0, y1, parts);
    });
}

// Copies `source` (RGB32) into the painter's image with its top left at `at` (device
// pixels), row by row, inside the painter's system clip (the region a window repaints;
// everything when there is none). The painter copies an opaque RGB32 image row by row
// too; doing it here lets a large screen's rows go to the worker threads in bands.
// False (nothing done) where the painter would not merely copy: another paint engine
// or image format, a clip of its own, another composition mode or opacity.
bool copyRows(QPainter &painter, const QPoint &at, const QImage &source)
{
    QImage *const target = source.format() == QImage::Format_RGB32 ? copyTarget(painter) : nullptr;
    if (!target)
        return false;
    // Pointers taken here: bits() of a shared image must not run on the workers.
    uchar *const targetBits = target->bits();
    const qsizetype targetStride = target->bytesPerLine();
    const uchar *const sourceBits = source.constBits();
    const qsizetype sourceStride = source.bytesPerLine();
    forRegionBands(repaintedPart(painter, QRect(at, source.size()) & target->rect()),
                   [&](int, int, const std::vector<QRect> &parts) {
                       for (const QRect &r : parts) {
                           for (int y = r.top(); y <= r.bottom(); ++y)
                               std::memcpy(targetBits + y * targetStride + qsizetype(r.left()) * 4,
                                           sourceBits + (y - at.y()) * sourceStride + qsizetype(r.left() - at.x()) * 4,
                                           size_t(r.width()) * 4);
                       }
                   });
    return true;
}

// Where the painter puts the screen's top left, in device pixels, when it scales by the
// pixmap's own ratio and the screen lands on whole device pixels; nullopt otherwise.
std::optional<QPoint> wholePixelPlace(const QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap)
{
    const QTransform device = painter.deviceTransform();
    const qreal ratio = pixmap.devicePixelRatio();
    const QPointF at = device.map(QPointF(topLeft));
    const bool wholePixels = qAbs(at.x() - qRound(at.x())) < 1e-6 && qAbs(at.y() - qRound(at.y())) < 1e-6;
    const bool scaledByRatio = (device.type() == QTransform::TxScale && qFuzzyCompare(device.m11(), ratio)
                                && qFuzzyCompare(device.m22(), ratio))
                               || (device.type() <= QTransform::TxTranslate && ratio == 1.0);
    if (!scaledByRatio || !wholePixels)
        return std::nullopt;
    return QPoint(qRound(at.x()), qRound(at.y()));
}

// Copies the pixels of an opaque RGB32 `screen` inside `region` (device pixels, the
// screen's top left at the image's) into the image at `bits` (`format`, as wide as the
// screen) and blends `mask` over them as a painter on that image blends it, in bands of
// rows on the worker threads.
void dimInto(uchar *bits, qsizetype stride, QImage::Format format, int width, const QImage &screen,
             const QRegion &region, const QColor &mask)
{
    forRegionBands(region, [&](int y0, int y1, const std::vector<QRect> &parts) {
        QImage band(bits + stride * y0, width, y1 - y0, stride, format);
        QPainter p(&band);
        for (const QRect &r : parts) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                std::memcpy(bits + stride * y + qsizetype(r.left()) * 4, screen.constScanLine(y) + qsizetype(r.left()) * 4,
                            size_t(r.width()) * 4);
            p.fillRect(r.translated(0, -y0), mask);
        }
    });
}

} // namespace

void drawScreenPixmap(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap)
{
    const std::optional<QPoint> place = wholePixelPlace(painter, topLeft, pixmap);
    if (!place) {
        painter.drawPixmap(topLeft, pixmap);
        return;
    }
    const QPoint devicePoint = *place;
    const QTransform device = painter.deviceTransform();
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

namespace {

// The screen's bytes as the copy would leave them in the window's format, with the mask
// blended over them the way the window's painter blends it; then read as RGB32 again
// (the mask over an opaque screen leaves it opaque) for the copy.
bool makeDimmedCopy(const QImage &screen, qint64 key, QImage::Format format, const QColor &mask, DimmedScreen &cache)
{
    QImage dimmed = platform::newLargeImage(screen.size(), format);
    if (dimmed.isNull())
        return false;
    dimInto(dimmed.bits(), dimmed.bytesPerLine(), format, dimmed.width(), screen, dimmed.rect(), mask);
    dimmed.reinterpretAsFormat(QImage::Format_RGB32);
    cache = {key, format, mask, std::move(dimmed)};
    return true;
}

} // namespace

void prepareDimmedScreen(const QPixmap &pixmap, const QColor &mask, DimmedScreen &cache)
{
    if (cache.key != pixmap.cacheKey() || cache.mask != mask || !cache.image.isNull())
        return;
    const QImage screen = pixmap.toImage();
    if (screen.format() == QImage::Format_RGB32)
        makeDimmedCopy(screen, cache.key, cache.format, mask, cache);
}

bool drawDimmedScreen(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap, const QColor &mask,
                      const QRect &maskRect, DimmedScreen &cache)
{
    const std::optional<QPoint> place = wholePixelPlace(painter, topLeft, pixmap);
    QImage *const target = place ? copyTarget(painter) : nullptr;
    if (!target || *place != QPoint(0, 0) || pixmap.size() != target->size()
        || !painter.deviceTransform().mapRect(QRectF(maskRect)).contains(QRectF(target->rect())))
        return false;
    const bool sameScreen = cache.key == pixmap.cacheKey() && cache.format == target->format() && cache.mask == mask;
    if (sameScreen && !cache.image.isNull())
        return copyRows(painter, QPoint(0, 0), cache.image);
    const QImage screen = pixmap.toImage();
    if (screen.format() != QImage::Format_RGB32)
        return false;
    const QImage::Format format = target->format();
    const QRegion region = repaintedPart(painter, target->rect());
    if (!sameScreen || region != QRegion(target->rect())) {
        // The first picture of this screen, and a part of the window repainted before any
        // whole repaint, are blended straight into the window's image: the first shows
        // without waiting for a dimmed copy's memory. The copy is made by the next repaint
        // of the whole window, the kind it saves the most.
        dimInto(target->bits(), target->bytesPerLine(), format, target->width(), screen, region, mask);
        if (!sameScreen)
            cache = {pixmap.cacheKey(), format, mask, QImage()};
        return true;
    }
    if (!makeDimmedCopy(screen, pixmap.cacheKey(), format, mask, cache))
        return false;
    return copyRows(painter, QPoint(0, 0), cache.image);
}

} // namespace vorpix

/*
 * Draws blur, mosaic and magic-mosaic shapes from images that are computed once per source and
 * kept in a ShapeEffectCache. Both free functions start with syncTo, which empties the cache when
 * the source's key has changed, and then ask the cache for what they need, which builds missing
 * entries on the spot. Magic regions are cut from the full mosaic and held to a byte budget, while
 * their bounding rectangles sit in a separate table that eviction leaves alone. Nothing here
 * locks, so a cache belongs to one thread at a time.
 */
#include "annotate/shapeeffectcache.h"

#include "annotate/strokes.h"
#include "annotate/tools/blurtool.h"
#include "annotate/tools/mosaictool.h"

#include <QPainter>

namespace vorpix {

namespace {

// The smallest rectangle holding every pixel with alpha above 0; null when none.
QRect opaqueBounds(const QImage &image)
{
    int minX = image.width(), minY = image.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32 bits per pixel laid out as QRgb, with alpha in the top byte.
        const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(row[x]) != 0) {
                first = x;
                break;
            }
        }
        if (first < 0)
            continue;
        // Ends at first at the latest, since that pixel is known to be opaque, so last is set for
        // a row that gets here.
        for (int x = image.width() - 1; x >= first; --x) {
            if (qAlpha(row[x]) != 0) {
                last = x;
                break;
            }
        }
        minX = std::min(minX, first);
        maxX = std::max(maxX, last);
        minY = std::min(minY, y);
        maxY = y;
    }
    if (maxY < 0)
        return {};
    // The corners are inclusive: opaque pixels at (3,2) and (7,5) alone give a rectangle 5 wide
    // and 4 high.
    return QRect(QPoint(minX, minY), QPoint(maxX, maxY));
}

qint64 pixmapBytes(const QPixmap &pixmap)
{
    // Widened before multiplying so that a large image does not overflow int; a null pixmap counts
    // as 0.
    return qint64(pixmap.width()) * pixmap.height() * 4;
}

// The result is used as a divisor, so a ratio of zero or less becomes 1.
double ratioOf(const QPixmap &pixmap)
{
    const double r = pixmap.devicePixelRatio();
    return r > 0 ? r : 1.0;
}

} // namespace

void ShapeEffectCache::syncTo(const QPixmap &source)
{
    if (source.cacheKey() == sourceKey)
        return;
    sourceKey = source.cacheKey();
    mosaic = QPixmap();
    blur = QPixmap();
    magic.clear();
    magicBounds.clear();
    // Has to be reset together with magic, because evictMagic relies on it being the sum of the
    // stored regions' sizes.
    magicBytes = 0;
}

quint64 ShapeEffectCache::magicKey(const ShapeItem &item)
{
    // For coordinates from 0 to 2^24 - 1 the fields do not overlap: x takes bits 40 to 63, y bits
    // 16 to 39, tolerance bits 0 to 15.
    return (quint64(quint32(item.p1.x())) << 40) ^ (quint64(quint32(item.p1.y())) << 16)
        ^ quint64(item.tolerance & 0xFFFF);
}

const QPixmap &ShapeEffectCache::mosaicFor(const QPixmap &source)
{
    // The source is looked at just when no mosaic is held, so without syncTo first this would
    // return the mosaic of an earlier image.
    if (mosaic.isNull())
        mosaic = MosaicTool::effectFor(source);
    return mosaic;
}

const QPixmap &ShapeEffectCache::blurFor(const QPixmap &source)
{
    if (blur.isNull())
        blur = BlurTool::effectFor(source);
    return blur;
}

const ShapeEffectCache::MagicRegion &ShapeEffectCache::magicRegionFor(const ShapeItem &item,
                                                                      const QPixmap &source)
{
    const quint64 key = magicKey(item);
    auto it = magic.find(key);
    if (it == magic.end()) {
        const QPixmap &effect = mosaicFor(source);
        const QImage fill = MosaicTool::magicFillImage(source, effect, item.p1, item.tolerance);
        MagicRegion region;
        // An empty region is stored as well, as a null pixmap of 0 bytes, so asking again does not
        // repeat the fill.
        const QRect crop = fill.isNull() ? QRect() : opaqueBounds(fill);
        if (!crop.isNull()) {
            region.pixmap = QPixmap::fromImage(fill.copy(crop));
            region.pixmap.setDevicePixelRatio(effect.devicePixelRatio());
            region.offset = crop.topLeft();
        }
        magicBytes += pixmapBytes(region.pixmap);
        it = magic.insert(key, region);
        // The new entry still has lastUse 0 and would be the first to go, so its key is passed to
        // be spared. Inserting and erasing can invalidate iterators, hence the second lookup.
        evictMagic(key);
        it = magic.find(key);
    }
    it->lastUse = ++useClock;
    return *it;
}

void ShapeEffectCache::evictMagic(quint64 keep)
{
    // With the default budget of 134217728 bytes, two regions of 4000 x 3000 (48000000 bytes each)
    // fit and a third pushes the oldest out. A single region stays even when it alone exceeds the
    // budget.
    while (magicBytes > magicBudgetBytes && magic.size() > 1) {
        auto oldest = magic.end();
        for (auto it = magic.begin(); it != magic.end(); ++it) {
            if (it.key() != keep && (oldest == magic.end() || it->lastUse < oldest->lastUse))
                oldest = it;
        }
        if (oldest == magic.end())
            return;
        magicBytes -= pixmapBytes(oldest->pixmap);
        magic.erase(oldest);
    }
}

void paintEffectShape(QPainter &painter, const ShapeItem &item, const QPixmap &source,
                      ShapeEffectCache &cache)
{
    cache.syncTo(source);
    if (source.isNull())
        return;
    switch (item.kind) {
    case shapekind::Blur:
        strokes::paintEffectBrush(painter, item.points, item.width, cache.blurFor(source));
        return;
    case shapekind::Mosaic:
        strokes::paintEffectBrush(painter, item.points, item.width, cache.mosaicFor(source));
        return;
    case shapekind::MagicMosaic:
        break;
    default:
        return;
    }

    const QPixmap &mosaic = cache.mosaicFor(source);
    const ShapeEffectCache::MagicRegion region = cache.magicRegionFor(item, source);
    if (region.pixmap.isNull())
        return;
    const double r = ratioOf(region.pixmap);
    const QPointF at = QPointF(region.offset) / r;
    if (item.dx == 0 && item.dy == 0) {
        painter.drawPixmap(at, region.pixmap);
        return;
    }
    // A moved region keeps its shape and shows the mosaic of the image at its new place
    // (nothing beyond the image's edges).
    const QPointF movedTo = at + QPointF(item.dx, item.dy);
    QPixmap moved(region.pixmap.size());
    moved.setDevicePixelRatio(region.pixmap.devicePixelRatio());
    moved.fill(Qt::transparent);
    {
        QPainter p(&moved);
        // Shifting the mosaic back by movedTo puts the pixels of the new place at the origin. An
        // offset of (40,60) at ratio 2 gives at = (20,30); with dx 5 the mosaic is drawn at
        // (-25,-30).
        p.drawPixmap(-movedTo, mosaic);
        // Keeps the mosaic just where the region is opaque, which gives it the region's outline.
        p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        p.drawPixmap(0, 0, region.pixmap);
    }
    painter.drawPixmap(movedTo, moved);
}

QRect magicRegionBounds(const ShapeItem &item, const QPixmap &source, ShapeEffectCache &cache)
{
    cache.syncTo(source);
    const quint64 key = ShapeEffectCache::magicKey(item);
    // Bounds have their own table so that a hit test on an evicted region does not compute its
    // pixels again. A null rectangle is a valid entry meaning empty.
    auto it = cache.magicBounds.constFind(key);
    if (it == cache.magicBounds.constEnd()) {
        QRect bounds;
        if (!source.isNull()) {
            const ShapeEffectCache::MagicRegion &region = cache.magicRegionFor(item, source);
            if (!region.pixmap.isNull()) {
                const double r = ratioOf(region.pixmap);
                const QRect device(region.offset, region.pixmap.size());
                bounds = QRect(QPoint(int(device.left() / r), int(device.top() / r)),
                               QPoint(int(device.right() / r), int(device.bottom() / r)));
            }
        }
        it = cache.magicBounds.insert(key, bounds);
    }
    if (it->isNull())
        return {};
    // The offset is not part of the key, so it is applied to the stored rectangle at each call.
    return it->translated(item.dx, item.dy);
}

} // namespace vorpix

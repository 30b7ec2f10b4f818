#pragma once

#include "annotate/annotationdoc.h"

#include <QHash>
#include <QPixmap>
#include <QPoint>
#include <QRect>

class QPainter;

namespace vorpix {

// The expensive images behind the effect shapes of one canvas: the full-image mosaic
// and blur of the source and the magic-wand regions. Everything belongs to one source
// image (told apart by QPixmap::cacheKey) and is dropped when the source changes.
//
// Magic regions are kept cropped to their opaque pixels and within a byte budget;
// the least recently used ones are dropped beyond it and recomputed when needed.
struct ShapeEffectCache {
    struct MagicRegion {
        QPixmap pixmap;   // the region's mosaic, cropped; null when the region is empty
        QPoint offset;    // where the crop sits in the source, in device pixels
        quint64 lastUse = 0;
    };

    static constexpr qint64 kDefaultMagicBudgetBytes = 128ll * 1024 * 1024;

    qint64 sourceKey = 0;
    QPixmap mosaic;
    QPixmap blur;
    QHash<quint64, MagicRegion> magic;
    QHash<quint64, QRect> magicBounds;
    qint64 magicBudgetBytes = kDefaultMagicBudgetBytes;
    qint64 magicBytes = 0;
    quint64 useClock = 0;

    // Forgets everything unless `source` is the image the cache already belongs to.
    void syncTo(const QPixmap &source);

    // Key of a magic-mosaic shape's region: seed point and tolerance, not its offset.
    static quint64 magicKey(const ShapeItem &item);

    // The full-image effects, built on first use. Call syncTo first.
    const QPixmap &mosaicFor(const QPixmap &source);
    const QPixmap &blurFor(const QPixmap &source);
    // The region of a magic-mosaic shape, computed on first use. Call syncTo first.
    const MagicRegion &magicRegionFor(const ShapeItem &item, const QPixmap &source);

private:
    void evictMagic(quint64 keep);
};

// Paints a committed blur stroke (kind 6), mosaic stroke (7) or magic-mosaic region (8).
void paintEffectShape(QPainter &painter, const ShapeItem &item, const QPixmap &source,
                      ShapeEffectCache &cache);

// Bounding rectangle (corners inclusive, canvas units) of a magic-mosaic region at its
// current offset; null when the region is empty.
QRect magicRegionBounds(const ShapeItem &item, const QPixmap &source, ShapeEffectCache &cache);

} // namespace vorpix

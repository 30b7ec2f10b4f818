#include "annotate/tools/mosaictool.h"

#include "annotate/strokes.h"
#include "annotate/tools/preparedeffect.h"
#include "platform/largeimage.h"

#include <QPainter>
#include <QThreadPool>
#include <QtConcurrent>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <numeric>
#include <vector>

namespace vorpix {

QString MosaicTool::id() const
{
    return QStringLiteral("mosaic");
}

QString MosaicTool::name() const
{
    return QStringLiteral("马赛克");
}

int MosaicTool::tolerance() const
{
    const QVariant v = property("magicTolerance");
    return v.isValid() ? v.toInt() : kDefaultTolerance;
}

void MosaicTool::drawStart(const QPoint &point, QPainter &painter)
{
    effect = effectFor(source);
    dragged = false;
    start = point;
    magic = magicFill(source, effect, point, tolerance(), &magicBounds);
    FreehandTool::drawStart(point, painter);
}

void MosaicTool::drawMove(const QPoint &point, QPainter &painter)
{
    if (std::abs(point.x() - start.x()) + std::abs(point.y() - start.y()) > kClickSlop)
        dragged = true;
    FreehandTool::drawMove(point, painter);
}

void MosaicTool::paintStroke(QPainter &painter)
{
    if (source.isNull())
        return;
    if (dragged)
        strokes::paintEffectBrush(painter, points, width, effect);
    else if (!magic.isNull()) {
        // Only the part that holds the fill: the rest is clear and would change nothing
        // (at ratio 1, drawn over, without scaling).
        if (magicBounds.isValid() && magic.devicePixelRatio() == 1.0
            && painter.compositionMode() == QPainter::CompositionMode_SourceOver
            && painter.deviceTransform().type() == QTransform::TxNone)
            painter.drawPixmap(magicBounds.topLeft(), magic, magicBounds);
        else
            painter.drawPixmap(0, 0, magic);
    }
}

QPixmap MosaicTool::buildEffect(const QPixmap &source)
{
    return QPixmap::fromImage(buildEffectImage(source.toImage()));
}

QImage MosaicTool::buildEffectImage(const QImage &source)
{
    if (source.isNull())
        return {};
    const int w = source.width();
    const int h = source.height();
    const int sw = w < 24 ? 1 : w / 12;
    const int sh = h < 24 ? 1 : h / 12;
    const QImage small = source.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {
PreparedEffect &preparedMosaic()
{
    static PreparedEffect effect(&MosaicTool::buildEffectImage);
    return effect;
}
} // namespace

void MosaicTool::prepareEffect(const QPixmap &source)
{
    preparedMosaic().prepare(source);
}

QPixmap MosaicTool::effectFor(const QPixmap &source)
{
    return preparedMosaic().effectFor(source);
}

QPixmap MosaicTool::magicFill(const QPixmap &source, const QPixmap &effect, const QPoint &point,
                              int tolerance, QRect *bounds)
{
    QImage fill = magicFillImage(source, effect, point, tolerance, bounds);
    if (fill.isNull())
        return {};
    // From an opaque effect every pixel is opaque or fully clear, which reads the same
    // premultiplied: the pixmap takes the pixels as they are instead of converting them.
    if (!effect.hasAlphaChannel())
        fill.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    QPixmap result = QPixmap::fromImage(std::move(fill));
    result.setDevicePixelRatio(effect.devicePixelRatio());
    return result;
}

namespace {

// Runs fn(firstRow, endRow) over bands of rows on the worker threads; small images
// stay on the calling thread, where the hand-over would cost more than the work.
template <typename Fn>
void forRowBands(int height, qint64 pixels, Fn fn)
{
    const int bands = std::clamp(QThreadPool::globalInstance()->maxThreadCount(), 1, 16);
    if (pixels < (1 << 18) || bands == 1) {
        fn(0, height);
        return;
    }
    std::vector<int> numbers(size_t(bands), 0);
    std::iota(numbers.begin(), numbers.end(), 0);
    QtConcurrent::blockingMap(numbers, [&](int band) {
        fn(int(qint64(height) * band / bands), int(qint64(height) * (band + 1) / bands));
    });
}

// The state of the fill on a grid with a border of one cell around the image, so the
// walk needs no bounds checks. The grid is stored column by column: the walk (right,
// left, down, up, depth-first) runs almost entirely up and down columns, so its next
// cells lie next to each other in memory. Pixels are compared with the seed's colour
// in runs of 64 down a column, the first time the walk comes near them, so only the
// area the fill reaches is read: kUnknown until then, kOpen for a similar pixel not
// yet reached, kClosed once reached or found dissimilar (the border starts closed),
// kTaken once the walk has taken it. `taken` bounds the taken pixels.
struct FloodGrid {
    static constexpr quint8 kUnknown = 0, kOpen = 1, kClosed = 2, kTaken = 3;
    std::vector<quint8> cells;
    int width = 0;
    int height = 0;
    qsizetype columnStride = 0;
    QRect taken;
    qsizetype cell(int x, int y) const { return (qsizetype(x) + 1) * columnStride + y + 1; }
};

// The position of a cell within its column, cell % columnStride, without a division
// for 32-bit cells (a multiplication by a precomputed inverse, exact for every 32-bit
// value); the walk needs it for every pixel it takes.
struct ColumnRemainder {
    explicit ColumnRemainder(quint64 divisor)
        : d(divisor), m(divisor > 1 ? ~quint64(0) / divisor + 1 : 0)
    {
    }
    quint64 operator()(quint32 cell) const
    {
        return d > 1 ? quint64((static_cast<unsigned __int128>(m * cell) * d) >> 64) : 0;
    }
    quint64 operator()(qsizetype cell) const { return quint64(cell) % d; }
    quint64 d;
    quint64 m;
};

template <typename Index>
void walk(FloodGrid &grid, const QImage &image, int x, int y, int tolerance, int maxTaken)
{
    quint8 *cells = grid.cells.data();
    const Index columnStride = Index(grid.columnStride);
    const uchar *bits = image.constBits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const QRgb seedColour = reinterpret_cast<const QRgb *>(bits + y * bytesPerLine)[x];
    const int r0 = qRed(seedColour), g0 = qGreen(seedColour), b0 = qBlue(seedColour);
    const int limit = 3 * tolerance;
    const int height = grid.height;

    // Compares the run of 64 pixels of the column around cell `cell` with the seed.
    const auto classifyRun = [&](Index cell) {
        const Index gridColumn = cell / columnStride;
        const int px = int(gridColumn) - 1;
        const int py = int(cell - gridColumn * columnStride) - 1;
        const int y0 = py & ~63;
        const int y1 = std::min(height, y0 + 64);
        const uchar *in = bits + qsizetype(px) * 4;
        quint8 *out = cells + qsizetype(gridColumn) * grid.columnStride + 1;
        for (int i = y0; i < y1; ++i) {
            if (out[i] != FloodGrid::kUnknown)
                continue;
            const QRgb c = *reinterpret_cast<const QRgb *>(in + i * bytesPerLine);
            const int d = std::abs(qRed(c) - r0) + std::abs(qGreen(c) - g0) + std::abs(qBlue(c) - b0);
            out[i] = d <= limit ? FloodGrid::kOpen : FloodGrid::kClosed;
        }
    };

    // Every pixel is pushed at most once, so the stack never outgrows the image; its
    // pages are only touched as deep as the walk goes.
    const std::unique_ptr<Index[]> stack(new Index[size_t(grid.width) * size_t(grid.height) + 1]);
    size_t depth = 0;
    const Index seed = Index(grid.cell(x, y));
    stack[depth++] = seed;
    cells[seed] = FloodGrid::kClosed;
    Index first = seed, last = seed;
    const ColumnRemainder rowOf(quint64(grid.columnStride));
    quint64 top = rowOf(seed), bottom = top;
    int taken = 0;
    const auto visit = [&](Index cell) {
        if (cells[cell] == FloodGrid::kUnknown) [[unlikely]]
            classifyRun(cell);
        if (cells[cell] == FloodGrid::kOpen) {
            cells[cell] = FloodGrid::kClosed;
            stack[depth++] = cell;
        }
    };
    // Depth-first in the order right, left, down, up; with the cap, which pixels are
    // taken depends on this order, so it must not change.
    while (depth > 0 && taken < maxTaken) {
        const Index cell = stack[--depth];
        ++taken;
        cells[cell] = FloodGrid::kTaken;
        first = std::min(first, cell);
        last = std::max(last, cell);
        const quint64 row = rowOf(cell);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        visit(cell + columnStride);
        visit(cell - columnStride);
        visit(cell + 1);
        visit(cell - 1);
    }
    const int left = int(first / columnStride) - 1;
    const int right = int(last / columnStride) - 1;
    grid.taken = QRect(QPoint(left, int(top) - 1), QPoint(right, int(bottom) - 1));
}

// The fill of `image` (RGB32 or ARGB32) from the seed (inside the image).
FloodGrid flood(const QImage &image, int x, int y, int tolerance, int maxTaken)
{
    FloodGrid grid;
    grid.width = image.width();
    grid.height = image.height();
    grid.columnStride = qsizetype(grid.height) + 2;
    const qsizetype columns = qsizetype(grid.width) + 2;
    grid.cells.assign(size_t(grid.columnStride * columns), FloodGrid::kUnknown);
    quint8 *cells = grid.cells.data();
    std::fill_n(cells, grid.columnStride, FloodGrid::kClosed);
    std::fill_n(cells + (columns - 1) * grid.columnStride, grid.columnStride, FloodGrid::kClosed);
    for (qsizetype c = 1; c + 1 < columns; ++c) {
        cells[c * grid.columnStride] = FloodGrid::kClosed;
        cells[c * grid.columnStride + grid.height + 1] = FloodGrid::kClosed;
    }
    if (grid.cells.size() <= size_t(std::numeric_limits<quint32>::max()))
        walk<quint32>(grid, image, x, y, tolerance, maxTaken);
    else
        walk<qsizetype>(grid, image, x, y, tolerance, maxTaken);
    return grid;
}

// Writes the fill into `out`, a clear image of the image's size: where the walk took a
// pixel, the pixel of `effect` with `opaque` added, or opaque white when there is no
// effect. Nothing else is touched, so a small fill costs little even on a large image.
// The grid is read column by column in tiles of 64 rows, so the grid and the images
// are read and written in whole cache lines; the tiles go to the worker threads in
// bands of rows.
void writeFill(const FloodGrid &grid, QImage &out, const QImage *effect, QRgb opaque)
{
    constexpr int kTile = 64;
    const QRect box = grid.taken;
    // Pointers taken here: scanLine() of a shared image must not run on the workers.
    uchar *const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    forRowBands(box.height(), qint64(box.width()) * box.height(), [&](int band0, int band1) {
        QRgb *rows[kTile];
        const QRgb *in[kTile];
        const int y0 = box.top() + band0, y1 = box.top() + band1;
        for (int t0 = y0; t0 < y1; t0 += kTile) {
            const int n = std::min(y1 - t0, kTile);
            for (int i = 0; i < n; ++i) {
                rows[i] = reinterpret_cast<QRgb *>(outBits + outStride * (t0 + i));
                in[i] = effect ? reinterpret_cast<const QRgb *>(effect->constScanLine(t0 + i)) : nullptr;
            }
            for (int x = box.left(); x <= box.right(); ++x) {
                const quint8 *cells = grid.cells.data() + grid.cell(x, t0);
                for (int i = 0; i < n; ++i) {
                    if (cells[i] == FloodGrid::kTaken)
                        rows[i][x] = effect ? (in[i][x] | opaque) : 0xFFFFFFFFu;
                }
            }
        }
    });
}

QImage maskFrom(const FloodGrid &grid)
{
    QImage mask = platform::newClearImage(QSize(grid.width, grid.height), QImage::Format_ARGB32);
    if (!mask.isNull())
        writeFill(grid, mask, nullptr, 0);
    return mask;
}

QImage readableSource(const QPixmap &source)
{
    // Only RGB is read from the source, so an opaque (RGB32) screenshot is used as it is.
    QImage src = source.toImage();
    if (src.format() != QImage::Format_RGB32 && src.format() != QImage::Format_ARGB32)
        src = std::move(src).convertToFormat(QImage::Format_ARGB32);
    return src;
}

} // namespace

QImage MosaicTool::magicFillImage(const QPixmap &source, const QPixmap &effect,
                                  const QPoint &point, int tolerance, QRect *bounds)
{
    if (bounds)
        *bounds = QRect();
    if (effect.isNull() || source.isNull())
        return {};
    const QImage src = readableSource(source);
    QImage fx = effect.toImage();

    const int x = std::clamp(int(qint64(point.x()) * src.width() / std::max(1, source.width())),
                             0, src.width() - 1);
    const int y = std::clamp(int(qint64(point.y()) * src.height() / std::max(1, source.height())),
                             0, src.height() - 1);
    const FloodGrid grid = flood(src, x, y, tolerance, kFloodLimit);

    if (fx.size() != src.size() || (fx.format() != QImage::Format_RGB32 && fx.format() != QImage::Format_ARGB32)) {
        // A source and effect of different pixel sizes: the mask is scaled onto the effect.
        fx = std::move(fx).convertToFormat(QImage::Format_ARGB32);
        if (bounds)
            *bounds = fx.rect();
        QImage mask = maskFrom(grid);
        if (mask.size() != fx.size())
            mask = mask.scaled(fx.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)
                       .convertToFormat(QImage::Format_ARGB32);
        for (int row = 0; row < fx.height(); ++row) {
            auto *out = reinterpret_cast<QRgb *>(fx.scanLine(row));
            const auto *m = reinterpret_cast<const QRgb *>(mask.constScanLine(row));
            for (int col = 0; col < fx.width(); ++col) {
                if (qAlpha(m[col]) == 0)
                    out[col] = 0;
            }
        }
        return fx;
    }

    // The effect's pixels where the fill reached, transparent elsewhere, written in
    // one pass on all cores.
    QImage out = platform::newClearImage(fx.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(fx.devicePixelRatio());
    const QRgb opaque = fx.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    writeFill(grid, out, &fx, opaque);
    if (bounds)
        *bounds = grid.taken;
    return out;
}

QImage MosaicTool::floodMask(const QImage &image, int x, int y, int tolerance)
{
    const int w = image.width();
    const int h = image.height();
    if (x < 0 || y < 0 || x >= w || y >= h) {
        QImage mask(image.size(), QImage::Format_ARGB32);
        mask.fill(Qt::transparent);
        return mask;
    }
    const QImage src = image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32
                           ? image
                           : image.convertToFormat(QImage::Format_ARGB32);
    return maskFrom(flood(src, x, y, tolerance, kFloodLimit));
}

} // namespace vorpix

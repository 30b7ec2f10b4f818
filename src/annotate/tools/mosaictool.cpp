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
    magic = magicFill(source, effect, point, tolerance());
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
    else if (!magic.isNull())
        painter.drawPixmap(0, 0, magic);
}

QPixmap MosaicTool::buildEffect(const QPixmap &source)
{
    if (source.isNull())
        return {};
    const int w = source.width();
    const int h = source.height();
    const int sw = w < 24 ? 1 : w / 12;
    const int sh = h < 24 ? 1 : h / 12;
    const QPixmap small = source.scaled(sw, sh, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return small.scaled(w, h, Qt::IgnoreAspectRatio, Qt::FastTransformation);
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
                              int tolerance)
{
    QImage fill = magicFillImage(source, effect, point, tolerance);
    if (fill.isNull())
        return {};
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
// walk needs no bounds checks. A cell is kOpen while the pixel is similar to the seed
// and not yet reached, kClosed once reached (and from the start for dissimilar
// pixels and the border), kTaken once the walk has taken it.
struct FloodGrid {
    static constexpr quint8 kOpen = 0, kClosed = 1, kTaken = 2;
    std::vector<quint8> cells;
    int width = 0;
    int height = 0;
    qsizetype stride = 0;
    const quint8 *row(int y) const { return cells.data() + (qsizetype(y) + 1) * stride + 1; }
};

template <typename Index>
void walk(FloodGrid &grid, Index seed, int limit)
{
    quint8 *cells = grid.cells.data();
    const auto stride = Index(grid.stride);
    std::vector<Index> stack;
    stack.reserve(1 << 16);
    stack.push_back(seed);
    cells[seed] = FloodGrid::kClosed;
    int taken = 0;
    // Depth-first in the order right, left, down, up; with the cap, which pixels are
    // taken depends on this order, so it must not change.
    const auto visit = [&](Index i) {
        if (cells[i] == FloodGrid::kOpen) {
            cells[i] = FloodGrid::kClosed;
            stack.push_back(i);
        }
    };
    while (!stack.empty() && taken < limit) {
        const Index i = stack.back();
        stack.pop_back();
        ++taken;
        cells[i] = FloodGrid::kTaken;
        visit(i + 1);
        visit(i - 1);
        visit(i + stride);
        visit(i - stride);
    }
}

// The fill of `image` (RGB32 or ARGB32) from the seed (inside the image).
FloodGrid flood(const QImage &image, int x, int y, int tolerance, int maxTaken)
{
    FloodGrid grid;
    grid.width = image.width();
    grid.height = image.height();
    grid.stride = qsizetype(grid.width) + 2;
    const qsizetype rows = qsizetype(grid.height) + 2;
    grid.cells.assign(size_t(grid.stride * rows), FloodGrid::kClosed);

    const QRgb seed = reinterpret_cast<const QRgb *>(image.constScanLine(y))[x];
    const int r0 = qRed(seed), g0 = qGreen(seed), b0 = qBlue(seed);
    const int limit = 3 * tolerance;
    forRowBands(grid.height, qint64(grid.width) * grid.height, [&](int y0, int y1) {
        for (int py = y0; py < y1; ++py) {
            const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(py));
            quint8 *out = grid.cells.data() + (qsizetype(py) + 1) * grid.stride + 1;
            for (int px = 0; px < grid.width; ++px) {
                const QRgb c = in[px];
                const int d = std::abs(qRed(c) - r0) + std::abs(qGreen(c) - g0) + std::abs(qBlue(c) - b0);
                out[px] = d > limit ? FloodGrid::kClosed : FloodGrid::kOpen;
            }
        }
    });
    const qsizetype seedIndex = (qsizetype(y) + 1) * grid.stride + x + 1;
    if (grid.cells.size() <= size_t(std::numeric_limits<quint32>::max()))
        walk<quint32>(grid, quint32(seedIndex), maxTaken);
    else
        walk<qsizetype>(grid, seedIndex, maxTaken);
    return grid;
}

QImage maskFrom(const FloodGrid &grid)
{
    QImage mask = platform::newLargeImage(QSize(grid.width, grid.height), QImage::Format_ARGB32);
    if (mask.isNull())
        return mask;
    forRowBands(grid.height, qint64(grid.width) * grid.height, [&](int y0, int y1) {
        for (int y = y0; y < y1; ++y) {
            const quint8 *cells = grid.row(y);
            auto *out = reinterpret_cast<QRgb *>(mask.scanLine(y));
            for (int x = 0; x < grid.width; ++x)
                out[x] = cells[x] == FloodGrid::kTaken ? 0xFFFFFFFFu : 0u;
        }
    });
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
                                  const QPoint &point, int tolerance)
{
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
    QImage out = platform::newLargeImage(fx.size(), QImage::Format_ARGB32);
    if (out.isNull())
        return {};
    out.setDevicePixelRatio(fx.devicePixelRatio());
    const QRgb opaque = fx.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    forRowBands(out.height(), qint64(out.width()) * out.height(), [&](int y0, int y1) {
        for (int row = y0; row < y1; ++row) {
            const quint8 *cells = grid.row(row);
            const auto *in = reinterpret_cast<const QRgb *>(fx.constScanLine(row));
            auto *o = reinterpret_cast<QRgb *>(out.scanLine(row));
            for (int col = 0; col < out.width(); ++col)
                o[col] = cells[col] == FloodGrid::kTaken ? (in[col] | opaque) : 0u;
        }
    });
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

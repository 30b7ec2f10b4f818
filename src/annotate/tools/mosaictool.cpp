#include "annotate/tools/mosaictool.h"

#include "annotate/strokes.h"
#include "annotate/tools/preparedeffect.h"
#include "platform/largeimage.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vorpix {

QString MosaicTool::id() const
{
    return QStringLiteral("mosaic");
}

QString MosaicTool::name() const
{
    return tr("马赛克");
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

// The state of the fill on a grid with a border of one cell around the image, so the
// walk needs no bounds checks. The grid is stored column by column: the walk (right,
// left, down, up, depth-first) runs almost entirely up and down columns, so its next
// cells lie next to each other in memory. The grid starts kUnknown. The first time the
// walk comes near a cell, the tile of 16 columns by 64 rows around it is compared with
// the seed's colour at once (kOpen for a similar pixel, kClosed for the others and the
// border), 16 pixels of a row at a time, so only the area the fill reaches is read.
// The walk closes a cell when it puts it on its stack and marks it kTaken when it
// takes it; `taken` bounds the taken pixels.
struct FloodGrid {
    static constexpr quint8 kUnknown = 0, kOpen = 1, kClosed = 2, kTaken = 3;
    static constexpr int kTileColumns = 16, kTileRows = 64;
    platform::ScratchMemory memory{0};
    quint8 *cells = nullptr;
    int width = 0;
    int height = 0;
    qsizetype columnStride = 0;
    QRect taken;
    qsizetype cell(int x, int y) const { return (qsizetype(x) + 1) * columnStride + y + 1; }
};

// The position of a cell within its column, cell % columnStride, without a division
// for 32-bit cells (a multiplication by a precomputed inverse, exact for every 32-bit
// value).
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

// Compares pixels with the seed's colour: similar when the differences of red, green
// and blue add up to at most 3 × tolerance.
class SeedComparison {
public:
    SeedComparison(QRgb seed, int tolerance)
        : m_red(qRed(seed)), m_green(qGreen(seed)), m_blue(qBlue(seed)), m_limit(3 * tolerance)
#if defined(__SSE2__)
          , m_seed(_mm_set1_epi32(int(seed))), m_limitVector(_mm_set1_epi32(m_limit))
#endif
    {
    }

    quint8 state(QRgb c) const
    {
        const int d = std::abs(qRed(c) - m_red) + std::abs(qGreen(c) - m_green) + std::abs(qBlue(c) - m_blue);
        return d <= m_limit ? FloodGrid::kOpen : FloodGrid::kClosed;
    }

    // The states of `count` pixels (at most 16) into `out`.
    void states(const QRgb *in, int count, quint8 *out) const
    {
#if defined(__SSE2__)
        if (count == 16) {
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out), states16(in));
            return;
        }
#endif
        for (int i = 0; i < count; ++i)
            out[i] = state(in[i]);
    }

private:
#if defined(__SSE2__)
    // Per pixel |Δb| + |Δr| (one multiply-add of the bytes 0 and 2 as 16-bit lanes)
    // plus |Δg|, against the limit; four vectors of four pixels packed into 16 bytes.
    __m128i states16(const QRgb *in) const
    {
        const __m128i blueAndRed = _mm_set1_epi32(0x00FF00FF);
        const __m128i lowByte = _mm_set1_epi32(0xFF);
        const __m128i ones = _mm_set1_epi16(1);
        __m128i over[4];
        for (int q = 0; q < 4; ++q) {
            const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 4 * q));
            const __m128i d = _mm_or_si128(_mm_subs_epu8(px, m_seed), _mm_subs_epu8(m_seed, px));
            const __m128i sum = _mm_add_epi32(_mm_madd_epi16(_mm_and_si128(d, blueAndRed), ones),
                                              _mm_and_si128(_mm_srli_epi32(d, 8), lowByte));
            over[q] = _mm_cmpgt_epi32(sum, m_limitVector);
        }
        const __m128i mask = _mm_packs_epi16(_mm_packs_epi32(over[0], over[1]), _mm_packs_epi32(over[2], over[3]));
        // kOpen (1) where within the limit, kClosed (2) where over it.
        return _mm_add_epi8(_mm_set1_epi8(FloodGrid::kOpen), _mm_and_si128(mask, _mm_set1_epi8(1)));
    }
#endif
    int m_red, m_green, m_blue, m_limit;
#if defined(__SSE2__)
    __m128i m_seed, m_limitVector;
#endif
};

// Writes n rows of m bytes (at most 16 × 16; rows `rowStride` apart, 16-byte aligned)
// into m columns of the grid starting at `out`, `columnStride` apart: column j gets
// byte j of each row.
void storeTransposed(const quint8 *rows, qsizetype rowStride, int n, int m, quint8 *out, qsizetype columnStride)
{
#if defined(__SSE2__)
    if (n == 16 && m == 16) {
        __m128i r[16], t[16];
        for (int i = 0; i < 16; ++i)
            r[i] = _mm_load_si128(reinterpret_cast<const __m128i *>(rows + i * rowStride));
        for (int i = 0; i < 8; ++i) {
            t[i] = _mm_unpacklo_epi8(r[2 * i], r[2 * i + 1]);
            t[i + 8] = _mm_unpackhi_epi8(r[2 * i], r[2 * i + 1]);
        }
        for (int h = 0; h < 2; ++h) {
            for (int i = 0; i < 4; ++i) {
                r[8 * h + i] = _mm_unpacklo_epi16(t[8 * h + 2 * i], t[8 * h + 2 * i + 1]);
                r[8 * h + i + 4] = _mm_unpackhi_epi16(t[8 * h + 2 * i], t[8 * h + 2 * i + 1]);
            }
        }
        // r[4g + q]: rows 4q..4q+3 of columns 4g..4g+3.
        for (int g = 0; g < 4; ++g) {
            t[4 * g] = _mm_unpacklo_epi32(r[4 * g], r[4 * g + 1]);
            t[4 * g + 1] = _mm_unpackhi_epi32(r[4 * g], r[4 * g + 1]);
            t[4 * g + 2] = _mm_unpacklo_epi32(r[4 * g + 2], r[4 * g + 3]);
            t[4 * g + 3] = _mm_unpackhi_epi32(r[4 * g + 2], r[4 * g + 3]);
        }
        for (int g = 0; g < 4; ++g) {
            const auto column = [&](int j) { return reinterpret_cast<__m128i *>(out + (4 * g + j) * columnStride); };
            _mm_storeu_si128(column(0), _mm_unpacklo_epi64(t[4 * g], t[4 * g + 2]));
            _mm_storeu_si128(column(1), _mm_unpackhi_epi64(t[4 * g], t[4 * g + 2]));
            _mm_storeu_si128(column(2), _mm_unpacklo_epi64(t[4 * g + 1], t[4 * g + 3]));
            _mm_storeu_si128(column(3), _mm_unpackhi_epi64(t[4 * g + 1], t[4 * g + 3]));
        }
        return;
    }
#endif
    for (int j = 0; j < m; ++j)
        for (int i = 0; i < n; ++i)
            out[j * columnStride + i] = rows[i * rowStride + j];
}

// Fills the tile of the grid around `cell` (still kUnknown) with the states of its
// pixels, or a border column with kClosed.
void classifyTile(FloodGrid &grid, const QImage &image, const SeedComparison &compare, qsizetype cell)
{
    const qsizetype stride = grid.columnStride;
    const qsizetype gridColumn = cell / stride;
    if (gridColumn == 0 || gridColumn == qsizetype(grid.width) + 1) {
        std::fill_n(grid.cells + gridColumn * stride, stride, FloodGrid::kClosed);
        return;
    }
    const int x0 = int(gridColumn - 1) & ~(FloodGrid::kTileColumns - 1);
    const int m = std::min(FloodGrid::kTileColumns, grid.width - x0);
    const int row0 = int(cell - gridColumn * stride) & ~(FloodGrid::kTileRows - 1);
    const int row1 = int(std::min<qsizetype>(row0 + FloodGrid::kTileRows, stride));
    const uchar *bits = image.constBits();
    const qsizetype bytesPerLine = image.bytesPerLine();
    const auto pixels = [&](int gridRow) {
        return reinterpret_cast<const QRgb *>(bits + bytesPerLine * (gridRow - 1)) + x0;
    };
    alignas(16) quint8 rows[16][FloodGrid::kTileColumns];
    quint8 *const out = grid.cells + (qsizetype(x0) + 1) * stride;
    for (int block = row0; block < row1; block += 16) {
        const int n = std::min(16, row1 - block);
        for (int i = 0; i < n; ++i) {
            const int gridRow = block + i;
            if (gridRow == 0 || gridRow == grid.height + 1) {
                std::fill_n(rows[i], m, FloodGrid::kClosed);
                continue;
            }
            const QRgb *in = pixels(gridRow);
            for (int j = 0; j < m; j += 16)
                compare.states(in + j, std::min(16, m - j), rows[i] + j);
        }
        for (int j = 0; j < m; j += 16)
            storeTransposed(rows[0] + j, FloodGrid::kTileColumns, n, std::min(16, m - j), out + j * stride + block,
                            stride);
    }
}

// The depth-first walk from the seed, in the order right, left, down, up, taking at
// most maxTaken pixels; with the cap, which pixels are taken depends on this order,
// so it must not change. The walk visits a cell's neighbours and then takes the last
// one it put on its stack: when that is the cell above or below, it goes there
// directly, so runs up and down a column never pass through the stack.
template <typename Index>
void walk(FloodGrid &grid, const QImage &image, const SeedComparison &compare, Index seed, int maxTaken)
{
    quint8 *const cells = grid.cells;
    const Index columnStride = Index(grid.columnStride);
    const auto known = [&](Index cell) {
        const quint8 state = cells[cell];
        if (state != FloodGrid::kUnknown) [[likely]]
            return state;
        classifyTile(grid, image, compare, qsizetype(cell));
        return cells[cell];
    };
    // Every pixel is put on the stack at most once, so the stack never outgrows the
    // image. Its pages are touched only as deep as the walk goes.
    const size_t capacity = size_t(grid.width) * size_t(grid.height);
    platform::ScratchMemory stackMemory(capacity * sizeof(Index));
    auto *const stack = static_cast<Index *>(stackMemory.data());
    if (!stack)
        return;
    size_t depth = 0;
    const auto visit = [&](Index cell) {
        if (known(cell) == FloodGrid::kOpen) {
            cells[cell] = FloodGrid::kClosed;
            stack[depth++] = cell;
        }
    };
    const ColumnRemainder rowOf(quint64(grid.columnStride));
    Index first = seed, last = seed;
    quint64 top = rowOf(seed), bottom = top;
    int left = maxTaken;
    Index cell = seed;
    known(seed);
    for (;;) {
        cells[cell] = FloodGrid::kTaken;
        const quint64 row = rowOf(cell);
        first = std::min(first, cell);
        last = std::max(last, cell);
        top = std::min(top, row);
        bottom = std::max(bottom, row);
        if (--left == 0)
            break;
        visit(cell + columnStride);
        visit(cell - columnStride);
        if (known(cell - 1) == FloodGrid::kOpen) {
            // Up is taken next; down goes on the stack first.
            visit(cell + 1);
            Index up = cell - 1;
            for (;;) {
                cells[up] = FloodGrid::kTaken;
                if (--left == 0)
                    break;
                visit(up + columnStride);
                visit(up - columnStride);
                if (known(up - 1) != FloodGrid::kOpen)
                    break;
                --up;
            }
            first = std::min(first, up);
            top = std::min(top, row - quint64(cell - up));
        } else if (known(cell + 1) == FloodGrid::kOpen) {
            // Down is the last on the stack: taken next.
            Index down = cell + 1;
            for (;;) {
                cells[down] = FloodGrid::kTaken;
                if (--left == 0)
                    break;
                visit(down + columnStride);
                visit(down - columnStride);
                if (known(down + 1) != FloodGrid::kOpen)
                    break;
                ++down;
            }
            last = std::max(last, down);
            bottom = std::max(bottom, row + quint64(down - cell));
        }
        if (left == 0 || depth == 0)
            break;
        cell = stack[--depth];
    }
    const int leftColumn = int(first / columnStride) - 1;
    const int rightColumn = int(last / columnStride) - 1;
    grid.taken = QRect(QPoint(leftColumn, int(top) - 1), QPoint(rightColumn, int(bottom) - 1));
}

// The fill of `image` (RGB32 or ARGB32) from the seed (inside the image). A grid whose
// memory cannot be had takes nothing.
FloodGrid flood(const QImage &image, int x, int y, int tolerance, int maxTaken)
{
    FloodGrid grid;
    grid.width = image.width();
    grid.height = image.height();
    grid.columnStride = qsizetype(grid.height) + 2;
    const size_t cellCount = size_t(grid.columnStride) * (size_t(grid.width) + 2);
    grid.memory = platform::ScratchMemory(cellCount);
    grid.cells = static_cast<quint8 *>(grid.memory.data());
    if (!grid.cells || maxTaken <= 0)
        return grid;
    const SeedComparison compare(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x], tolerance);
    if (cellCount <= size_t(std::numeric_limits<quint32>::max()))
        walk<quint32>(grid, image, compare, quint32(grid.cell(x, y)), maxTaken);
    else
        walk<qsizetype>(grid, image, compare, grid.cell(x, y), maxTaken);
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
    // A fill of a quarter million pixels and more is written on the worker threads.
    platform::forRowBands(box.height(), qint64(box.width()) * box.height(), [&](int band0, int band1) {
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
                const quint8 *cells = grid.cells + grid.cell(x, t0);
                for (int i = 0; i < n; ++i) {
                    if (cells[i] == FloodGrid::kTaken)
                        rows[i][x] = effect ? (in[i][x] | opaque) : 0xFFFFFFFFu;
                }
            }
        }
    }, qint64(1) << 18);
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

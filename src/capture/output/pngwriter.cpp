#include "capture/output/pngwriter.h"

#include <QBuffer>
#include <QColorSpace>
#include <QImage>
#include <QImageWriter>
#include <QThread>
#include <QThreadPool>
#include <QtConcurrentMap>

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace vorpix::pngwriter {

namespace {

// Below this many filtered bytes a band is not worth a core of its own: each join costs
// a few bytes and restarts the compressor's window.
constexpr qsizetype kMinBandBytes = 256 * 1024;
// Rows are filtered into a buffer of about this size before it is handed to deflate.
constexpr qsizetype kFilterChunkBytes = 256 * 1024;

struct Band {
    int firstRow = 0;
    int rows = 0;
    bool first = false;
    bool last = false;
    QByteArray chunk; // the band's IDAT chunk, complete: length, type, data, CRC
    uLong adler = 1;
    qsizetype filteredLength = 0;
    bool ok = false;
};

void putBigEndian32(uchar *at, quint32 value)
{
    at[0] = uchar(value >> 24);
    at[1] = uchar(value >> 16);
    at[2] = uchar(value >> 8);
    at[3] = uchar(value);
}

void appendChunk(QByteArray &png, const char type[4], const QByteArray &data)
{
    uchar head[8];
    putBigEndian32(head, quint32(data.size()));
    std::memcpy(head + 4, type, 4);
    png.append(reinterpret_cast<const char *>(head), 8);
    png.append(data);
    uLong crc = crc32(0, head + 4, 4);
    crc = crc32(crc, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    uchar tail[4];
    putBigEndian32(tail, quint32(crc));
    png.append(reinterpret_cast<const char *>(tail), 4);
}

__attribute__((always_inline)) inline unsigned absSum(const uchar *row, qsizetype n)
{
    unsigned sum = 0;
    for (qsizetype i = 0; i < n; ++i)
        sum += unsigned(std::abs(int(static_cast<signed char>(row[i]))));
    return sum;
}

// Writes the filter type byte and the filtered row to `out`: of the five PNG filters,
// the one whose output has the least sum of absolute values (as signed bytes), the
// heuristic libpng uses. `prev` is null for the image's first row. `scratch` holds
// 4 × n bytes. The loops are branch-free so the compiler vectorises them, for AVX2
// too where the processor has it (chosen once at load time).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
__attribute__((target_clones("avx2", "default")))
#endif
void filterRow(const uchar *cur, const uchar *prev, qsizetype n, int bpp, uchar *scratch, uchar *out)
{
    uchar *sub = scratch, *up = scratch + n, *avg = scratch + 2 * n, *paeth = scratch + 3 * n;
    for (qsizetype i = 0; i < bpp; ++i) {
        const int b = prev ? prev[i] : 0;
        sub[i] = cur[i];
        up[i] = uchar(cur[i] - b);
        avg[i] = uchar(cur[i] - (b >> 1));
        paeth[i] = uchar(cur[i] - b); // the predictor of (0, b, 0) is b
    }
    for (qsizetype i = bpp; i < n; ++i)
        sub[i] = uchar(cur[i] - cur[i - bpp]);
    if (prev) {
        for (qsizetype i = bpp; i < n; ++i)
            up[i] = uchar(cur[i] - prev[i]);
        for (qsizetype i = bpp; i < n; ++i)
            avg[i] = uchar(cur[i] - ((cur[i - bpp] + prev[i]) >> 1));
        for (qsizetype i = bpp; i < n; ++i) {
            const int a = cur[i - bpp], b = prev[i], c = prev[i - bpp];
            const int pa = std::abs(b - c), pb = std::abs(a - c), pc = std::abs(a + b - 2 * c);
            const int predictor = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
            paeth[i] = uchar(cur[i] - predictor);
        }
    } else {
        std::memcpy(up + bpp, cur + bpp, size_t(n - bpp));
        for (qsizetype i = bpp; i < n; ++i)
            avg[i] = uchar(cur[i] - (cur[i - bpp] >> 1));
        std::memcpy(paeth + bpp, sub + bpp, size_t(n - bpp)); // the predictor of (a, 0, 0) is a
    }
    const uchar *candidates[5] = {cur, sub, up, avg, paeth};
    int best = 0;
    unsigned bestSum = absSum(cur, n);
    for (int f = 1; f < 5 && bestSum > 0; ++f) {
        const unsigned sum = absSum(candidates[f], n);
        if (sum < bestSum) {
            bestSum = sum;
            best = f;
        }
    }
    out[0] = uchar(best);
    std::memcpy(out + 1, candidates[best], size_t(n));
}

quint8 zlibLevelFlags(int level)
{
    // FLEVEL: 0 fastest, 1 fast, 2 default, 3 best; FCHECK makes the header a multiple of 31.
    const int flevel = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
    const int flg = flevel << 6;
    return quint8(flg + (31 - (0x78 * 256 + flg) % 31) % 31);
}

// Converts, filters and deflates one band into its own IDAT chunk. The first band's data
// starts with the zlib header; every band but the last ends on a sync flush (a byte
// boundary after an empty stored block), the last one ends the deflate stream.
void encodeBand(const QImage &image, QImage::Format target, int level, Band &band)
{
    const int width = image.width();
    const int bpp = target == QImage::Format_RGBA8888 ? 4 : 3;
    const qsizetype rowBytes = qsizetype(width) * bpp;

    // Rows are converted a chunk at a time from a view on the source (no copy of the
    // band): small buffers that stay in the cache, on the band's own core.
    auto convertRows = [&](int firstRow, int count) {
        QImage view(image.constScanLine(firstRow), width, count, image.bytesPerLine(), image.format());
        if (image.colorCount() > 0)
            view.setColorTable(image.colorTable());
        return view.format() == target ? view : view.convertToFormat(target);
    };

    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return;
    band.filteredLength = qsizetype(band.rows) * (rowBytes + 1);
    const qsizetype head = 8 + (band.first ? 2 : 0);
    band.chunk.resize(head + qsizetype(deflateBound(&z, uLong(band.filteredLength))) + 16);
    std::memcpy(band.chunk.data() + 4, "IDAT", 4);
    if (band.first) {
        band.chunk[8] = char(0x78);
        band.chunk[9] = char(zlibLevelFlags(level));
    }
    // Deflates what is in z.next_in, growing the chunk should the bound not hold.
    auto pump = [&](int flush) {
        for (;;) {
            const qsizetype written = head + qsizetype(z.total_out);
            if (band.chunk.size() - 4 - written < 64)
                band.chunk.resize(band.chunk.size() * 3 / 2 + 1024);
            z.next_out = reinterpret_cast<Bytef *>(band.chunk.data()) + written;
            z.avail_out = uInt(band.chunk.size() - 4 - written);
            const int result = deflate(&z, flush);
            if (result == Z_STREAM_ERROR)
                return false;
            if (flush == Z_FINISH ? result == Z_STREAM_END : z.avail_in == 0 && z.avail_out > 0)
                return true;
        }
    };

    const int rowsPerChunk = int(std::max<qsizetype>(1, kFilterChunkBytes / (rowBytes + 1)));
    std::vector<uchar> filtered(size_t(std::min(rowsPerChunk, band.rows)) * size_t(rowBytes + 1));
    std::vector<uchar> scratch(size_t(rowBytes) * 4);
    std::vector<uchar> above; // the converted row above the chunk; empty at the image's top
    bool ok = true;
    for (int done = 0; done < band.rows && ok;) {
        const int n = std::min(rowsPerChunk, band.rows - done);
        const int extra = done == 0 && !band.first ? 1 : 0; // a band's first chunk reads the row above
        const QImage rows = convertRows(band.firstRow + done - extra, n + extra);
        if (rows.isNull()) {
            ok = false;
            break;
        }
        for (int i = 0; i < n; ++i) {
            const int r = extra + i;
            const uchar *prev = r > 0 ? rows.constScanLine(r - 1) : above.empty() ? nullptr : above.data();
            filterRow(rows.constScanLine(r), prev, rowBytes, bpp, scratch.data(),
                      filtered.data() + size_t(i) * size_t(rowBytes + 1));
        }
        const uchar *last = rows.constScanLine(extra + n - 1);
        above.assign(last, last + rowBytes);
        const uInt length = uInt(size_t(n) * size_t(rowBytes + 1));
        band.adler = adler32(band.adler, filtered.data(), length);
        done += n;
        z.next_in = filtered.data();
        z.avail_in = length;
        ok = pump(done < band.rows ? Z_NO_FLUSH : band.last ? Z_FINISH : Z_SYNC_FLUSH);
    }
    const qsizetype dataLength = head - 8 + qsizetype(z.total_out);
    deflateEnd(&z);
    if (!ok)
        return;
    uchar *data = reinterpret_cast<uchar *>(band.chunk.data());
    putBigEndian32(data, quint32(dataLength));
    const uLong crc = crc32(0, data + 4, uInt(dataLength + 4));
    putBigEndian32(data + 8 + dataLength, quint32(crc));
    band.chunk.resize(8 + dataLength + 4);
    band.ok = true;
}

// Images deeper than 8 bits per channel, or tagged with a colour space, keep their depth
// and profile through Qt's own writer: captures never are, opened files can be.
bool needsQtWriter(const QImage &image)
{
    return image.depth() > 32 || image.pixelFormat().typeInterpretation() == QPixelFormat::FloatingPoint
           || image.colorSpace().isValid();
}

QByteArray encodeWithQt(const QImage &image, int level)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(100 - (level * 91 + 8) / 9); // Qt maps quality q to level (100 − q) × 9 / 91
    return writer.write(image) ? png : QByteArray();
}

QThreadPool &encoderPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool; // lives as long as the process; never joined at exit
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount()));
        p->setExpiryTimeout(5000);
        return p;
    }();
    return *pool;
}

} // namespace

QByteArray encode(const QImage &source, int level, int bands)
{
    if (source.isNull())
        return {};
    if (level < 1 || level > 9)
        level = kDefaultLevel;
    if (needsQtWriter(source))
        return encodeWithQt(source, level);
    const bool alpha = source.hasAlphaChannel();
    const QImage::Format target = alpha ? QImage::Format_RGBA8888 : QImage::Format_RGB888;
    const int width = source.width(), height = source.height();
    const qsizetype filteredBytes = qsizetype(height) * (qsizetype(width) * (alpha ? 4 : 3) + 1);

    const int cores = std::max(1, QThread::idealThreadCount());
    const int bandCount = bands > 0 ? std::min(bands, height)
                                    : int(std::clamp<qsizetype>(filteredBytes / kMinBandBytes, 1, std::min(cores * 2, height)));
    std::vector<Band> parts = std::vector<Band>(size_t(bandCount));
    for (int i = 0; i < bandCount; ++i) {
        Band &b = parts[size_t(i)];
        b.firstRow = int(qint64(height) * i / bandCount);
        b.rows = int(qint64(height) * (i + 1) / bandCount) - b.firstRow;
        b.first = i == 0;
        b.last = i == bandCount - 1;
    }
    if (bandCount == 1)
        encodeBand(source, target, level, parts.front());
    else
        QtConcurrent::blockingMap(&encoderPool(), parts,
                                  [&source, target, level](Band &b) { encodeBand(source, target, level, b); });

    uLong adler = 1;
    qsizetype total = 0;
    for (const Band &b : parts) {
        if (!b.ok)
            return {};
        adler = adler32_combine(adler, b.adler, z_off_t(b.filteredLength));
        total += b.chunk.size();
    }

    QByteArray png;
    png.reserve(total + 128);
    png.append("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    uchar *h = reinterpret_cast<uchar *>(header.data());
    putBigEndian32(h, quint32(width));
    putBigEndian32(h + 4, quint32(height));
    h[8] = 8;              // bits per channel
    h[9] = alpha ? 6 : 2;  // RGBA : RGB
    appendChunk(png, "IHDR", header);
    if (source.dotsPerMeterX() > 0 && source.dotsPerMeterY() > 0) {
        QByteArray phys(9, '\0');
        uchar *p = reinterpret_cast<uchar *>(phys.data());
        putBigEndian32(p, quint32(source.dotsPerMeterX()));
        putBigEndian32(p + 4, quint32(source.dotsPerMeterY()));
        p[8] = 1; // per metre
        appendChunk(png, "pHYs", phys);
    }
    for (const Band &b : parts)
        png.append(b.chunk);
    QByteArray checksum(4, '\0');
    putBigEndian32(reinterpret_cast<uchar *>(checksum.data()), quint32(adler));
    appendChunk(png, "IDAT", checksum);
    appendChunk(png, "IEND", QByteArray());
    return png;
}

} // namespace vorpix::pngwriter

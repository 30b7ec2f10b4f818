/*
 * Writes an animated GIF frame by frame. Each image is scaled to the canvas, reduced to its own
 * palette of up to 256 colours (exact when the image has no more, median cut otherwise), LZW-coded
 * and written as one block. open() writes the header, addFrame() may follow any number of times,
 * and close() adds the trailer. A write error or a lack of room stops further frames, but only the
 * error makes close() report failure; the rounding of delays carries over from frame to frame.
 */
#include "recording/gifencoder.h"

#include <QHash>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vorpix {

namespace {

constexpr int kHistogramSize = 32768;
constexpr int kMaxColors = 256;
constexpr int kClearCode = 256;
constexpr int kEndCode = 257;
constexpr int kFirstFreeCode = 258;
// Room held past a frame beyond what it needs, so that not every frame asks for more.
constexpr qint64 kHoldStep = 256 * 1024;

// Keeps the top 5 bits of each channel, 32 x 32 x 32 cells: (255, 128, 8) becomes 31, 16, 1 and
// index 32257.
inline int histogramIndex(int r, int g, int b)
{
    return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
}

// Repeats the top bits at the bottom so the full range is reached: 31 gives 255, 16 gives 132, 0
// gives 0.
inline int widen5(int x)
{
    return (x << 3) | (x >> 2);
}

// One occupied histogram cell: its 5-bit channels and the number of pixels in it.
struct Bin {
    uint8_t r5, g5, b5;
    uint32_t count;
    int component(int axis) const { return axis == 0 ? r5 : axis == 1 ? g5 : b5; }
};

// A half-open run [begin, end) of the bin list, with its pixel count, its widest channel and the
// span of that channel.
struct Box {
    int begin, end;
    int range;
    int axis;
    uint64_t count;
};

void measureBox(Box *box, const std::vector<Bin> &bins)
{
    int lo[3] = {31, 31, 31}, hi[3] = {0, 0, 0};
    uint64_t count = 0;
    for (int i = box->begin; i < box->end; ++i) {
        for (int a = 0; a < 3; ++a) {
            lo[a] = std::min(lo[a], bins[i].component(a));
            hi[a] = std::max(hi[a], bins[i].component(a));
        }
        count += bins[i].count;
    }
    const int spanR = hi[0] - lo[0], spanG = hi[1] - lo[1], spanB = hi[2] - lo[2];
    int axis = 0, span = spanR;
    // Strict comparisons settle ties in favour of red, then green.
    if (spanG > span) {
        axis = 1;
        span = spanG;
    }
    if (spanB > span) {
        axis = 2;
        span = spanB;
    }
    box->range = span;
    box->axis = axis;
    box->count = count;
}

// Splits the bin list into at most 256 boxes and fills the palette and the lookup table.
void medianCut(std::vector<Bin> &bins, GifPalette *palette, uint8_t *lookup)
{
    std::vector<Box> boxes;
    boxes.reserve(kMaxColors);
    Box all{0, int(bins.size()), 0, 0, 0};
    measureBox(&all, bins);
    boxes.push_back(all);
    while (int(boxes.size()) < kMaxColors) {
        int best = -1;
        double bestScore = -1;
        for (int i = 0; i < int(boxes.size()); ++i) {
            // A single bin cannot be divided; when every box is down to one, the loop ends with
            // fewer than 256 colours.
            if (boxes[i].end - boxes[i].begin < 2)
                continue;
            // Favours boxes that are both wide and full of pixels, so the palette goes where most
            // error would show up.
            const double score = double(boxes[i].range) * double(boxes[i].count);
            if (score > bestScore) {
                bestScore = score;
                best = i;
            }
        }
        if (best < 0)
            break;
        Box box = boxes[best];
        const int axis = box.axis;
        // Reorders bins only inside this box, so the index ranges of the other boxes stay valid.
        std::sort(bins.begin() + box.begin, bins.begin() + box.end,
                  [axis](const Bin &a, const Bin &b) { return a.component(axis) < b.component(axis); });
        const uint64_t half = box.count / 2;
        // Neither half may be empty. With counts 1, 1, 10 the half is 6, the sum reaches only 2,
        // and this default puts the last bin alone in the second box. With 10, 1, 1 the first test
        // already splits after one bin.
        int split = box.end - 1;
        uint64_t sum = 0;
        for (int m = box.begin + 1; m < box.end; ++m) {
            sum += bins[m - 1].count;
            if (sum >= half) {
                split = m;
                break;
            }
        }
        Box first{box.begin, split, 0, 0, 0};
        Box second{split, box.end, 0, 0, 0};
        measureBox(&first, bins);
        measureBox(&second, bins);
        boxes[best] = first;
        boxes.push_back(second);
    }

    palette->count = int(boxes.size());
    for (int k = 0; k < palette->count; ++k) {
        uint64_t r = 0, g = 0, b = 0, n = 0;
        for (int i = boxes[k].begin; i < boxes[k].end; ++i) {
            r += uint64_t(widen5(bins[i].r5)) * bins[i].count;
            g += uint64_t(widen5(bins[i].g5)) * bins[i].count;
            b += uint64_t(widen5(bins[i].b5)) * bins[i].count;
            n += bins[i].count;
        }
        palette->colors[k] = n ? qRgb(int(r / n), int(g / n), int(b / n)) : qRgb(0, 0, 0);
    }
    // Each bin takes the nearest palette colour, which may belong to another box than its own.
    // Green differences weigh most and blue least; a tie keeps the lower index.
    for (const Bin &bin : bins) {
        const int r = widen5(bin.r5), g = widen5(bin.g5), b = widen5(bin.b5);
        int nearest = 0;
        long bestDistance = -1;
        for (int k = 0; k < palette->count; ++k) {
            const int dr = r - qRed(palette->colors[k]);
            const int dg = g - qGreen(palette->colors[k]);
            const int db = b - qBlue(palette->colors[k]);
            const long distance = 3L * dr * dr + 4L * dg * dg + 2L * db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                nearest = k;
            }
        }
        // Only occupied cells are filled. That is enough, because the pixels looked up later are
        // the ones the histogram was built from.
        lookup[(bin.r5 << 10) | (bin.g5 << 5) | bin.b5] = uint8_t(nearest);
    }
}

// Low byte first, as GIF stores its numbers: 320 goes out as 0x40, 0x01.
void putLe16(QByteArray *out, int value)
{
    out->append(char(value & 0xFF));
    out->append(char((value >> 8) & 0xFF));
}

} // namespace

// Needs Format_RGB888, as it reads three bytes per pixel. Rows are fetched one at a time because
// QImage pads them to a multiple of 4 bytes.
GifPalette buildPalette(const QImage &rgb888)
{
    GifPalette palette;
    const int width = rgb888.width(), height = rgb888.height();
    palette.indexes.resize(qsizetype(width) * height);

    std::vector<int> histogram(kHistogramSize, 0);
    for (int y = 0; y < height; ++y) {
        const uchar *p = rgb888.constScanLine(y);
        for (int x = 0; x < width; ++x, p += 3)
            ++histogram[histogramIndex(p[0], p[1], p[2])];
    }
    std::vector<Bin> bins;
    for (int i = 0; i < kHistogramSize; ++i) {
        if (histogram[i])
            bins.push_back({uint8_t(i >> 10), uint8_t((i >> 5) & 31), uint8_t(i & 31),
                            uint32_t(histogram[i])});
    }
    histogram = {};

    uchar *out = reinterpret_cast<uchar *>(palette.indexes.data());
    // More than 256 occupied cells prove more than 256 colours. Fewer prove nothing, since a cell
    // covers 512 colours, so the real ones are counted here.
    if (bins.size() <= size_t(kMaxColors)) {
        QHash<QRgb, int> seen;
        bool tooMany = false;
        QRgb previous = 0;
        int previousIndex = -1;
        for (int y = 0; y < height && !tooMany; ++y) {
            const uchar *p = rgb888.constScanLine(y);
            uchar *o = out + qsizetype(y) * width;
            for (int x = 0; x < width; ++x, p += 3) {
                const QRgb color = qRgb(p[0], p[1], p[2]);
                // A run of one colour reuses the last index without a hash lookup.
                if (previousIndex < 0 || color != previous) {
                    auto it = seen.constFind(color);
                    if (it == seen.constEnd()) {
                        // Reached by the 257th distinct colour; the indexes written so far are
                        // then overwritten by the median-cut pass.
                        if (palette.count == kMaxColors) {
                            tooMany = true;
                            break;
                        }
                        palette.colors[palette.count] = color;
                        it = seen.insert(color, palette.count++);
                    }
                    previous = color;
                    previousIndex = it.value();
                }
                o[x] = uchar(previousIndex);
            }
        }
        if (!tooMany) {
            palette.exact = true;
            return palette;
        }
        palette.count = 0;
    }

    uint8_t lookup[kHistogramSize] = {};
    medianCut(bins, &palette, lookup);
    for (int y = 0; y < height; ++y) {
        const uchar *p = rgb888.constScanLine(y);
        uchar *o = out + qsizetype(y) * width;
        for (int x = 0; x < width; ++x, p += 3)
            o[x] = lookup[histogramIndex(p[0], p[1], p[2])];
    }
    return palette;
}

// Returns the bare LZW code stream, without the code-size byte and sub-blocks that writeLZW()
// adds. Indexes 5, 5, 5, 5 give the codes 256, 5, 258, 5, 257: clear, the first 5, the pair just
// learned, the last 5, end.
QByteArray gifLzwCodes(const QByteArray &indexes)
{
    QByteArray out;
    out.reserve(indexes.size() / 2 + 16);
    uint32_t bits = 0;
    int pending = 0;
    // Packs codes from the low bit up. The 9-bit code 256 puts out a zero byte and leaves one set
    // bit pending for the next code.
    auto emitCode = [&](int code, int width) {
        bits |= uint32_t(code) << pending;
        pending += width;
        while (pending >= 8) {
            out.append(char(bits & 0xFF));
            bits >>= 8;
            pending -= 8;
        }
    };

    int width = 9;
    emitCode(kClearCode, width);
    if (indexes.isEmpty()) {
        emitCode(kEndCode, width);
        if (pending > 0)
            out.append(char(bits & 0xFF));
        return out;
    }

    // Entries hold (generation << 12) | code and count only in their generation, so a
    // reset is one increment instead of clearing 4 MiB.
    std::vector<uint32_t> dictionary(size_t(4096) * 256, 0);
    // Starts at 1 so that the zeroed entries belong to no generation in use.
    uint32_t generation = 1;
    int next = kFirstFreeCode;
    const uchar *data = reinterpret_cast<const uchar *>(indexes.constData());
    int prefix = data[0];
    for (qsizetype i = 1; i < indexes.size(); ++i) {
        const int c = data[i];
        // Indexed by the code of the string so far and the next pixel. The reference stays valid
        // below because the vector is never resized.
        uint32_t &entry = dictionary[size_t(prefix) * 256 + c];
        if ((entry >> 12) == generation) {
            prefix = int(entry & 0xFFF);
            continue;
        }
        emitCode(prefix, width);
        // Tested before the new entry is numbered, because a decoder builds its table one entry
        // behind: the width becomes 10 as code 512 is about to be assigned, not when 511 was. It
        // stops at 12 bits, the GIF limit.
        if (next >= (1 << width) && width <= 11)
            ++width;
        // The last code assigned is 4094. The clear code still goes out at the old width, and only
        // then do both sides return to 9 bits.
        if (next > 4094) {
            emitCode(kClearCode, width);
            ++generation;
            next = kFirstFreeCode;
            width = 9;
        } else {
            entry = (generation << 12) | uint32_t(next);
            ++next;
        }
        prefix = c;
    }
    // The string being matched when the input ends has not been written yet.
    emitCode(prefix, width);
    // The same width step as in the loop, since the decoder takes it before reading the end code.
    if (next >= (1 << width) && width <= 11)
        ++width;
    emitCode(kEndCode, width);
    if (pending > 0)
        out.append(char(bits & 0xFF));
    return out;
}

GifEncoder::GifEncoder(const QString &path, int width, int height)
    : m_path(path), m_width(width), m_height(height)
{
}

// The result of close() is lost here, so a caller that must know whether the file was finished
// calls it first.
GifEncoder::~GifEncoder()
{
    close();
}

// Turns milliseconds into GIF's 10 ms units and carries the remainder on. Delays of 33 ms give 3,
// 3, 3, 4 with carries 3, 6, 9, 2. The result is at least 1; a delay of 5 ms then leaves a carry
// of -5, which later frames make up for.
int GifEncoder::delayHundredths(int delayMs, int *carryMs)
{
    const int t = *carryMs + delayMs;
    if (t <= 19) {
        *carryMs = t - 10;
        return 1;
    }
    *carryMs = t - 10 * (t / 10);
    return t / 10;
}

bool GifEncoder::open()
{
    if (m_opened || m_closed)
        return false;
    // Every write reaches the file at once, so a full disk shows at the frame that hit it.
    if (!m_file.open(m_path)) {
        m_writeError = m_file.errorString();
        return false;
    }
    QByteArray head;
    writeHeader(&head);
    writeNetscapeLoopExt(&head);
    m_opened = true;
    if (writeBytes(head))
        return true;
    // A lack of room sets no error text in writeBytes(), but without a header there is no usable
    // file, so here it counts as a failure.
    if (m_writeError.isEmpty())
        m_writeError = m_file.errorString();
    m_file.close();
    m_closed = true;
    return false;
}

bool GifEncoder::addFrame(const QImage &image, int delayMs)
{
    if (!m_opened || m_closed || image.isNull() || !m_writeError.isEmpty() || m_outOfRoom)
        return false;
    QImage frame = image;
    if (frame.size() != QSize(m_width, m_height))
        frame = frame.scaled(m_width, m_height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    frame = frame.convertToFormat(QImage::Format_RGB888);
    const GifPalette palette = buildPalette(frame);
    QByteArray block;
    writeFrame(&block, palette.indexes, palette.colors, palette.count, delayMs);
    return writeBytes(block);
}

// A file that ran out of room still succeeds if the trailer fits, as it ends after its last whole
// frame. Later calls repeat the first result; without a successful open() nothing is written.
bool GifEncoder::close()
{
    if (m_closed)
        return m_writeError.isEmpty();
    if (m_opened) {
        if (!writeBytes(QByteArray(1, char(0x3B)), true) && m_writeError.isEmpty())
            m_writeError = m_file.errorString();
        if (!m_file.close() && m_writeError.isEmpty())
            m_writeError = m_file.errorString();
    }
    m_closed = true;
    return m_writeError.isEmpty();
}

bool GifEncoder::writeBytes(const QByteArray &bytes, bool trailer)
{
    if (!m_writeError.isEmpty() || (m_outOfRoom && !trailer))
        return false;
    // Room for these bytes and the trailer first, so a frame goes in whole or not at
    // all; the trailer goes into the room held for it.
    const qint64 need = bytes.size() + (trailer ? 0 : 1);
    // Asks for the extra step first and settles for the bare need: 50000 bytes and the trailer try
    // for 50001 + 262144, then for 50001.
    if (m_file.pos() + need > m_file.heldEnd() && !m_file.holdPast(need + kHoldStep) && !m_file.holdPast(need)) {
        if (m_file.failedForRoom())
            m_outOfRoom = true;
        else
            m_writeError = m_file.errorString();
        return false;
    }
    const qint64 start = m_file.pos();
    if (m_file.write(bytes.constData(), bytes.size()))
        return true;
    // Where no room can be held, a write can still fail halfway: the part is taken back.
    const bool full = m_file.failedForRoom();
    // Taken before truncate(), so the text kept is that of the write.
    const QString reason = m_file.errorString();
    // Counts as a lack of room only if the partial block could be removed; otherwise the file ends
    // in a broken block, which is an error.
    if (full && m_file.truncate(start))
        m_outOfRoom = true;
    else
        m_writeError = reason;
    return false;
}

void GifEncoder::writeHeader(QByteArray *out) const
{
    out->append("GIF89a", 6);
    putLe16(out, m_width);
    putLe16(out, m_height);
    // Announces a global table of 256 colours, so exactly 768 bytes of colours have to follow the
    // next two bytes.
    out->append(char(0xF7));
    out->append(char(0));
    out->append(char(0));
    // A fixed RRRGGGBB table; every frame brings its own, so this only fills the slot.
    for (int i = 0; i < 256; ++i) {
        const int ar = i & 0xE0;
        const int ag = (i << 3) & 0xE0;
        const int cb = (i << 6) & 0xFF;
        // Repeats the field's bits down the byte, so index 255 comes out as full white.
        out->append(char(ar | ar >> 3 | ar >> 6));
        out->append(char(ag | ag >> 3 | ag >> 6));
        out->append(char(cb | cb >> 2 | cb >> 4 | cb >> 6));
    }
}

void GifEncoder::writeNetscapeLoopExt(QByteArray *out) const
{
    out->append(char(0x21));
    out->append(char(0xFF));
    out->append(char(11));
    out->append("NETSCAPE2.0", 11);
    out->append(char(3));
    out->append(char(1));
    putLe16(out, 0); // loop forever
    out->append(char(0));
}

void GifEncoder::writeFrame(QByteArray *out, const QByteArray &indexes, const QRgb *palette,
                            int count, int delayMs)
{
    out->append(char(0x21));
    out->append(char(0xF9));
    out->append(char(4));
    // No transparency and no disposal method: each frame covers the whole canvas.
    out->append(char(0));
    // Changes the carry, so each frame must be built exactly once and in display order.
    putLe16(out, delayHundredths(delayMs, &m_carryMs));
    out->append(char(0));
    out->append(char(0));

    out->append(char(0x2C));
    putLe16(out, 0);
    putLe16(out, 0);
    putLe16(out, m_width);
    putLe16(out, m_height);
    // Announces a local table of 256 colours. All 768 bytes are written even for a small palette,
    // with black past count.
    out->append(char(0x87));
    for (int i = 0; i < 256; ++i) {
        const QRgb c = i < count ? palette[i] : qRgb(0, 0, 0);
        out->append(char(qRed(c)));
        out->append(char(qGreen(c)));
        out->append(char(qBlue(c)));
    }
    writeLZW(out, indexes);
}

void GifEncoder::writeLZW(QByteArray *out, const QByteArray &indexes) const
{
    // The minimum code size; the clear code 256, end code 257 and first width of 9 in
    // gifLzwCodes() follow from it.
    out->append(char(8));
    const QByteArray codes = gifLzwCodes(indexes);
    // Sub-blocks carry their length in one byte: 600 bytes are cut into 255, 255 and 90.
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const qsizetype n = std::min<qsizetype>(255, codes.size() - at);
        out->append(char(n));
        out->append(codes.constData() + at, n);
    }
    // A sub-block of length zero ends the image data.
    out->append(char(0));
}

} // namespace vorpix

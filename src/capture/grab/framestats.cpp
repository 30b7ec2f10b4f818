/*
 * Tells cheaply whether a captured frame is blank and whether two frames show the same picture.
 * The black and uniform tests walk one shared grid of samples and compare whole-number
 * percentages, while the hash works on a shrunken grey copy. Nothing is kept between calls, so a
 * caller can compute a hash once and compare it many times.
 */
#include "capture/grab/framestats.h"

#include <QHash>

#include <bit>

namespace vorpix::framestats {

namespace {

int step(int extent)
{
    // An extent of 1920 is walked in steps of 40, which gives 48 samples. Below 48 the division
    // would give 0 and the loops would never advance.
    return extent < 96 ? 1 : extent / 48;
}

template <class F>
void forEachSample(const QImage &image, F f)
{
    const int sx = step(image.width());
    const int sy = step(image.height());
    for (int y = 0; y < image.height(); y += sy) {
        for (int x = 0; x < image.width(); x += sx)
            f(image.pixel(x, y));
    }
}

bool isEmpty(const QImage &image)
{
    return image.isNull() || image.width() < 1 || image.height() < 1;
}

} // namespace

bool isNearlyBlack(const QImage &image)
{
    if (isEmpty(image))
        return true;
    qint64 samples = 0, dark = 0;
    forEachSample(image, [&](QRgb p) {
        ++samples;
        if (std::max({qRed(p), qGreen(p), qBlue(p)}) < 16)
            ++dark;
    });
    // A 1920 x 1080 frame gives 48 x 50 = 2400 samples, so up to 24 brighter ones still count as
    // black.
    return dark * 100 >= samples * 99;
}

bool isNearlyUniform(const QImage &image)
{
    if (isEmpty(image))
        return true;
    QHash<quint32, qint64> counts;
    qint64 samples = 0, best = 0;
    forEachSample(image, [&](QRgb p) {
        ++samples;
        // Close shades share a key, but 7 and 8 already differ: 7 >> 3 is 0 and 8 >> 3 is 1.
        const quint32 reduced = quint32(qRed(p) >> 3) << 10 | quint32(qGreen(p) >> 3) << 5 | quint32(qBlue(p) >> 3);
        best = std::max(best, ++counts[reduced]);
    });
    return best * 100 >= samples * 99;
}

quint64 aHashOfImage(const QImage &image)
{
    if (image.isNull())
        return 0;
    const QImage small = image.scaled(8, 8, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_Grayscale8);
    if (small.size() != QSize(8, 8))
        return 0;
    int sum = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar *row = small.constScanLine(y);
        for (int x = 0; x < 8; ++x)
            sum += row[x];
    }
    const int mean = sum / 64;
    quint64 hash = 0;
    for (int y = 0; y < 8; ++y) {
        const uchar *row = small.constScanLine(y);
        for (int x = 0; x < 8; ++x) {
            // Some pixel always reaches the truncated mean, so a hash that could be made is not 0;
            // a flat picture sets all 64 bits.
            if (row[x] >= mean)
                hash |= quint64(1) << (y * 8 + x);
        }
    }
    return hash;
}

bool framesAgree(const QImage &a, quint64 hashA, const QImage &b, quint64 hashB)
{
    return a.size() == b.size() && std::popcount(hashA ^ hashB) <= 2;
}

} // namespace vorpix::framestats

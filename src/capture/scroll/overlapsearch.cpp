// Where a new frame of a scrolling capture overlaps the long image so far: the bottom
// band of the long image is searched row by row in the frame by the sum of absolute
// colour differences, with a textured band above it as the anchor when the bottom
// band is blank or repeats. Pure computation; diagnostics go to the log.
#include "capture/scroll/overlapsearch.h"
#include "capture/scroll/scrollcaptureservice.h"

#include "base/logger.h"

#include <algorithm>
#include <cmath>
#include <limits>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace vorpix {

namespace scrollmatch {

namespace {

inline quint64 pixelSad(quint32 p, quint32 q)
{
    const int db = int(p & 0xff) - int(q & 0xff);
    const int dg = int((p >> 8) & 0xff) - int((q >> 8) & 0xff);
    const int dr = int((p >> 16) & 0xff) - int((q >> 16) & 0xff);
    return quint64((db < 0 ? -db : db) + (dg < 0 ? -dg : dg) + (dr < 0 ? -dr : dr));
}

} // namespace

quint64 rowRgbSad(const QImage &a, int rowA, const QImage &b, int rowB, int cols)
{
    const int n = cols < 0 ? a.width() : std::min(a.width(), cols);
    const auto *pa = reinterpret_cast<const quint32 *>(a.constScanLine(rowA));
    const auto *pb = reinterpret_cast<const quint32 *>(b.constScanLine(rowB));
    quint64 sum = 0;
    int x = 0;
#ifdef __SSE2__
    // Four pixels at a time: the fourth byte of each is masked off in both rows, then
    // the sum of absolute byte differences does the rest.
    const __m128i rgb = _mm_set1_epi32(0x00ffffff);
    __m128i acc = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i va = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pa + x)), rgb);
        const __m128i vb = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(pb + x)), rgb);
        acc = _mm_add_epi64(acc, _mm_sad_epu8(va, vb));
    }
    sum = quint64(_mm_cvtsi128_si64(acc)) + quint64(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
#endif
    for (; x < n; ++x)
        sum += pixelSad(pa[x], pb[x]);
    return sum;
}

int rowClearChanges(const QImage &a, int rowA, const QImage &b, int rowB, int cols)
{
    const int n = cols < 0 ? a.width() : std::min(a.width(), cols);
    const auto *pa = reinterpret_cast<const quint32 *>(a.constScanLine(rowA));
    const auto *pb = reinterpret_cast<const quint32 *>(b.constScanLine(rowB));
    int changed = 0;
    for (int x = 0; x < n; ++x)
        changed += (pa[x] & 0xffffff) != (pb[x] & 0xffffff) && pixelSad(pa[x], pb[x]) > quint64(kClearChange);
    return changed;
}

bool rowsUnchanged(const QImage &a, const QImage &b, int cols)
{
    const quint64 limit = unchangedRowLimit(cols);
    const int n = std::min(a.width(), cols);
    QRect spot;
    for (int i = 0; i < a.height(); ++i) {
        if (rowRgbSad(a, i, b, i, cols) > limit)
            return false;
        const auto *pa = reinterpret_cast<const quint32 *>(a.constScanLine(i));
        const auto *pb = reinterpret_cast<const quint32 *>(b.constScanLine(i));
        for (int x = 0; x < n; ++x) {
            if ((pa[x] & 0xffffff) != (pb[x] & 0xffffff) && pixelSad(pa[x], pb[x]) > quint64(kClearChange))
                spot |= QRect(x, i, 1, 1);
        }
    }
    const qreal dpr = a.devicePixelRatio() > 1 ? a.devicePixelRatio() : 1.0;
    const int side = int(std::lround(kChangeSpot * dpr));
    return spot.isEmpty() || (spot.width() <= side && spot.height() <= side);
}

bool matchFitsContent(quint64 sad, quint64 detail, int rows, int cols)
{
    return sad <= quint64(std::max(rows, 0)) * quint64(std::max(cols, 0)) || sad <= detail / 4;
}

bool onlyLooksAlike(const QImage &a, int aStart, const QImage &b, int bStart, int rows, int cols)
{
    int runs = 0;
    bool inRun = false;
    for (int j = 0; j < rows; ++j) {
        const bool changed = rowClearChanges(a, aStart + j, b, bStart + j, cols) > 0;
        if (changed && !inRun && ++runs >= kLookAlikeRuns)
            return true;
        inRun = changed;
    }
    return false;
}

quint64 rowDetailScore(const QImage &img, int row, int cols)
{
    const int n = std::min(img.width(), cols);
    if (n < 2)
        return 0;
    const auto *p = reinterpret_cast<const quint32 *>(img.constScanLine(row));
    quint32 sum = 0;
    for (int x = 1; x < n; ++x)
        sum += quint32(pixelSad(p[x], p[x - 1]));
    return sum;
}

QImage topRowsView(const QImage &image, int n)
{
    if (image.isNull() || n < 1)
        return {};
    const int rows = std::min(image.height(), n);
    QImage view(image.constBits(), image.width(), rows, image.bytesPerLine(), image.format());
    view.setDevicePixelRatio(image.devicePixelRatio());
    return view;
}

QImage colsView(const QImage &image, int a, int b)
{
    if (image.isNull() || (a < 1 && b >= image.width()))
        return image;
    a = std::clamp(a, 0, image.width());
    b = std::clamp(b, a, image.width());
    QImage view(image.constBits() + qsizetype(a) * 4, b - a, image.height(), image.bytesPerLine(), image.format());
    view.setDevicePixelRatio(image.devicePixelRatio());
    return view;
}

QImage rowsView(const QImage &image, int first, int count)
{
    if (image.isNull() || count < 1 || first < 0 || first >= image.height())
        return {};
    count = std::min(count, image.height() - first);
    QImage view(image.constScanLine(first), image.width(), count, image.bytesPerLine(), image.format());
    view.setDevicePixelRatio(image.devicePixelRatio());
    return view;
}

BandMatch matchBand(const QImage &a, int aStart, int rows, const QImage &b, int yMin, int yMax, int cols)
{
    constexpr quint64 unset = std::numeric_limits<quint64>::max();
    BandMatch m;
    if (yMax < yMin || rows <= 0)
        return m;
    QList<quint64> sums(yMax - yMin + 1, unset);
    quint64 best = unset;
    quint64 limit = unset;
    const quint64 slack = quint64(rows) * quint64(std::max(cols, 0));
    for (int y = yMin; y <= yMax; ++y) {
        quint64 sum = 0;
        bool abandoned = false;
        for (int j = 0; j < rows; ++j) {
            sum += rowRgbSad(a, aStart + j, b, y + j, cols);
            if (sum > limit) {
                abandoned = true;
                break;
            }
        }
        if (!abandoned) {
            sums[y - yMin] = sum;
            if (sum < best) {
                best = sum;
                m.bestY = y;
                m.bestSad = sum;
            }
        }
        if (best != unset)
            limit = best * 3 / 2 + slack;
    }
    if (m.bestY < 0)
        return m;
    for (int y = yMin; y <= yMax; ++y) {
        if (std::abs(y - m.bestY) > 3 && sums[y - yMin] < m.secondBestSad) {
            m.secondBestSad = sums[y - yMin];
            m.secondBestY = y;
        }
    }
    m.ambiguous = m.secondBestSad != unset && m.secondBestSad <= m.bestSad * 3 / 2 + slack;
    return m;
}

} // namespace scrollmatch

using namespace scrollmatch;

namespace {

// Whether the best place of a match stands out: it is not ambiguous, or its runner-up
// only looks alike while the best place does not.
bool standsOut(const BandMatch &m, const QImage &a, int aStart, const QImage &b, int rows, int cols)
{
    if (!m.ambiguous)
        return true;
    return m.secondBestY >= 0 && !onlyLooksAlike(a, aStart, b, m.bestY, rows, cols)
        && onlyLooksAlike(a, aStart, b, m.secondBestY, rows, cols);
}

// The bottom band matches in more than one place (it is blank or repeats): the most
// detailed band above it is matched instead, and the bottom band must agree where that
// one puts it.
int anchoredOffset(const QImage &prev, const QImage &next, int band, int topMargin, int yMax, int cols,
                   quint64 threshold, quint64 templateDetail, const BandMatch &m)
{
    qCWarning(vpService).noquote() << "ScrollCapture · ambiguous match (second too close) · bestSad =" << m.bestSad
                                   << "secondBestSad =" << m.secondBestSad << "(bestY =" << m.bestY << ")";

    // The bottom band is blank or repeats: anchor on the most detailed band above it.
    const int start = std::max(0, prev.height() - next.height());
    if (!(prev.height() - band > start))
        return -1;
    QList<quint64> scores(prev.height() - start);
    for (int r = start; r < prev.height(); ++r)
        scores[r - start] = rowDetailScore(prev, r, cols);
    quint64 window = 0;
    for (int k = 0; k < band; ++k)
        window += scores[k];
    quint64 bestWindow = window;
    int c = start;
    for (int s = start + 1; s <= prev.height() - band - 1; ++s) {
        window += scores[s + band - 1 - start];
        window -= scores[s - 1 - start];
        if (window >= bestWindow) { // the later window wins a tie
            bestWindow = window;
            c = s;
        }
    }
    if (bestWindow < quint64(cols) * quint64(band) * 2) {
        qCWarning(vpService) << "ScrollCapture · textured-band fallback: no content to anchor on";
        return -1;
    }
    const int d = (prev.height() - band) - c;
    const BandMatch t =
        matchBand(prev, c, band, next, std::max(0, topMargin - d), std::min(next.height() - band, yMax - d), cols);
    quint64 anchorDetail = 0;
    for (int k = 0; k < band; ++k)
        anchorDetail += scores[c + k - start];
    if (t.bestY < 0 || !standsOut(t, prev, c, next, band, cols) || t.bestSad / quint64(band) > threshold
        || !matchFitsContent(t.bestSad, anchorDetail, band, cols) || onlyLooksAlike(prev, c, next, t.bestY, band, cols)) {
        qCWarning(vpService).noquote() << "ScrollCapture · textured-band fallback rejected · band at" << c
                                       << "bestSad =" << (t.bestY < 0 ? 0 : t.bestSad)
                                       << "ambiguous =" << (t.ambiguous ? "true" : "false");
        return -1;
    }
    const int y = t.bestY + d;
    quint64 check = 0;
    for (int k = 0; k < band; ++k)
        check += rowRgbSad(prev, prev.height() - band + k, next, y + k, cols);
    if (check / quint64(band) > threshold || !matchFitsContent(check, templateDetail, band, cols)
        || onlyLooksAlike(prev, prev.height() - band, next, y, band, cols)) {
        qCWarning(vpService).noquote() << "ScrollCapture · textured-band fallback: bottom rows disagree at y =" << y;
        return -1;
    }
    qCInfo(vpService).noquote() << "ScrollCapture · anchored on textured band at row" << c
                                << "(bottom template was blank) · y =" << y;
    return y;
}

} // namespace

namespace {

// The bottom `band` rows of `prev` searched in rows [yMin, yMax] of `next` (yMin is the
// top margin): the row where they start, or -1.
int searchBand(const QImage &prev, const QImage &next, int band, int yMin, int yMax)
{
    const int cols = std::max(1, prev.width() - kRightColumnsLeftOut);
    const quint64 threshold = sadThresholdPerRow(cols);

    const BandMatch m = matchBand(prev, prev.height() - band, band, next, yMin, yMax, cols);
    if (m.bestY < 0) {
        qCWarning(vpService) << "ScrollCapture · no candidate completed full match";
        return -1;
    }
    const quint64 avg = m.bestSad / quint64(band);
    if (avg > threshold) {
        qCWarning(vpService).noquote() << "ScrollCapture · best SAD over threshold · bestAvgPerRow =" << avg
                                       << "threshold =" << threshold << "(bestY =" << m.bestY << ")";
        return -1;
    }
    quint64 templateDetail = 0;
    for (int r = prev.height() - band; r < prev.height(); ++r)
        templateDetail += rowDetailScore(prev, r, cols);
    const int templateStart = prev.height() - band;
    // Lines that differ only in a number look alike wherever they are: the true place
    // is the one where the picture is the same, so a runner-up that only looks alike
    // leaves the best place unique, and when the search does not reach the true place,
    // a place that only looks alike is no answer either.
    if (!standsOut(m, prev, templateStart, next, band, cols))
        return anchoredOffset(prev, next, band, yMin, yMax, cols, threshold, templateDetail, m);
    const bool bestLooksAlike = onlyLooksAlike(prev, templateStart, next, m.bestY, band, cols);
    // The best place is still no answer when it differs from the template by much of
    // what the template holds, or in a few places of line after line: the true place
    // lay outside the search, and this is only text that looks alike.
    if (!matchFitsContent(m.bestSad, templateDetail, band, cols) || bestLooksAlike) {
        qCWarning(vpService).noquote() << "ScrollCapture · best match differs from the content · bestSad ="
                                       << m.bestSad << "detail =" << templateDetail << "· looks alike only ="
                                       << (bestLooksAlike ? "true" : "false") << "(bestY =" << m.bestY << ")";
        return -1;
    }
    qCDebug(vpService).noquote() << "ScrollCapture · overlap found · y =" << m.bestY << "bestAvgPerRow =" << avg
                                 << "threshold =" << threshold;
    return m.bestY;
}

} // namespace

int ScrollCaptureService::findOverlapOffsetImpl(const QImage &prev, const QImage &next, int topMargin,
                                                int bottomMargin, int *bandUsed)
{
    if (bandUsed)
        *bandUsed = 0;
    if (prev.isNull() || next.isNull() || prev.width() != next.width() || prev.format() != QImage::Format_RGB32
        || next.format() != QImage::Format_RGB32)
        return -1;
    const int band = std::min({kSearchBand, prev.height(), std::max(0, next.height() - topMargin - bottomMargin)});
    if (band < kSearchBandMin)
        return -1;
    const int yMax = next.height() - bottomMargin - band;
    if (topMargin > yMax)
        return -1;
    int y = searchBand(prev, next, band, topMargin, yMax);
    if (y >= 0 || band == kSearchBandMin) {
        if (bandUsed && y >= 0)
            *bandUsed = band;
        return y;
    }
    // A full band reaches scrolls up to (height - band - top margin) rows: in a short
    // frame less than one turn of the wheel moves a page (43 rows of 203, where a notch
    // moved 75). The scrolls beyond that reach are searched with the smallest band,
    // which leaves room for them; nothing the full band searched is searched again.
    const int further = topMargin + (band - kSearchBandMin) - 1;
    qCInfo(vpService).noquote() << "ScrollCapture · searching further with a band of" << kSearchBandMin << "rows · y"
                                << topMargin << ".." << further;
    y = searchBand(prev, next, kSearchBandMin, topMargin, further);
    if (y < 0)
        return -1;
    // A small band of small text holds a line or two, which other lines resemble: the
    // place must hold for all the rows above it that the long image has too (below the
    // top margin, where a fixed header may stand), as the true place does.
    const int cols = std::max(1, prev.width() - kRightColumnsLeftOut);
    const int rows = std::min(y + kSearchBandMin - topMargin, prev.height() - kSearchBandMin);
    const int from = y + kSearchBandMin - rows;
    const int prevFrom = prev.height() - kSearchBandMin - (y - from);
    quint64 sum = 0, detail = 0;
    for (int k = 0; k < rows; ++k) {
        sum += rowRgbSad(prev, prevFrom + k, next, from + k, cols);
        detail += rowDetailScore(prev, prevFrom + k, cols);
    }
    if (rows > 0
        && (sum / quint64(rows) > sadThresholdPerRow(cols) || !matchFitsContent(sum, detail, rows, cols)
            || onlyLooksAlike(prev, prevFrom, next, from, rows, cols))) {
        qCWarning(vpService).noquote() << "ScrollCapture · the rows above the small band disagree at y =" << y;
        return -1;
    }
    if (bandUsed)
        *bandUsed = kSearchBandMin;
    return y;
}

int ScrollCaptureService::findOverlapOffset(const QImage &prev, const QImage &next)
{
    return findOverlapOffsetImpl(prev, next, 32, 32);
}

ScrollCaptureService::FrameAnalysis ScrollCaptureService::analyzeFrame(const QImage &accumulated,
                                                                      const QImage &previous, const QImage &next,
                                                                      bool final)
{
    FrameAnalysis a;
    if (accumulated.isNull() || next.isNull())
        return a; // Invalid
    if (accumulated.width() != next.width()) {
        a.result = TrackingLost;
        return a;
    }
    const int cols = std::max(1, next.width() - kRightColumnsLeftOut);
    const int bottomMargin = final ? 0 : 32;
    int band = 0;
    const int y = findOverlapOffsetImpl(accumulated, next, 32, bottomMargin, &band);
    // The final frame skips the unmoved test: a last scroll too short to stitch
    // before (TooLittleMotion) leaves the frame equal to the previous one, and its
    // rows would be lost. Matched without a bottom margin, a frame that shows nothing
    // new ends at the very bottom and is unmoved all the same.
    if (!final && !previous.isNull() && previous.size() == next.size() && rowsUnchanged(previous, next, cols)) {
        // Lines that differ in a few pixels (a number) scrolled by whole lines look
        // unchanged row by row; the view moved all the same when the long image's end
        // matches the frame further up better than where it stood.
        const int unmoved = next.height() - band;
        const auto sadAt = [&](int row) {
            quint64 sum = 0;
            for (int k = 0; k < band; ++k)
                sum += rowRgbSad(accumulated, accumulated.height() - band + k, next, row + k, cols);
            return sum;
        };
        if (y < 0 || y + band >= next.height() || unmoved < 0 || sadAt(y) >= sadAt(unmoved)) {
            a.result = NoMotion;
            return a;
        }
        qCInfo(vpService).noquote() << "ScrollCapture · the frame looks unchanged row by row, but its lines moved ·"
                                    << "y =" << y;
    }
    if (y >= 0) {
        a.band = band;
        if (y + band < next.height()) {
            a.result = Stitched;
            a.offset = y;
        } else {
            a.result = NoMotion;
        }
        return a;
    }
    if (final) {
        a.result = TrackingLost;
        return a;
    }
    int band2 = 0;
    const int y2 = findOverlapOffsetImpl(accumulated, next, 32, 0, &band2);
    if (y2 < 0) {
        a.result = TrackingLost;
        return a;
    }
    a.result = next.height() - band2 > y2 ? TooLittleMotion : NoMotion;
    return a;
}

int ScrollCaptureService::maxStitchableScrollRows(int height)
{
    // The smallest band below the top margin: the further search's reach.
    return std::max(0, height - 32 - kSearchBandMin);
}

QList<quint64> ScrollCaptureService::rowHashes(const QImage &img)
{
    QList<quint64> out;
    if (img.isNull())
        return out;
    const QImage rgb = img.format() == QImage::Format_RGB32 ? img : img.convertToFormat(QImage::Format_RGB32);
    out.reserve(rgb.height());
    for (int y = 0; y < rgb.height(); ++y) {
        quint64 h = 14695981039346656037ull;
        const auto *p = reinterpret_cast<const quint32 *>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            for (const int shift : {16, 8, 0}) {
                h ^= quint64((p[x] >> shift) & 0xff);
                h *= 1099511628211ull;
            }
        }
        out.append(h);
    }
    return out;
}

} // namespace vorpix

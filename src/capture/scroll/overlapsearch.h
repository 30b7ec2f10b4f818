#pragma once

#include <QImage>

#include <algorithm>
#include <limits>

// The row comparisons of the scrolling capture's overlap search and stitcher, on
// Format_RGB32 images; only the blue, green and red bytes count.
namespace vorpix::scrollmatch {

// The right edge of a pane, where a scroll bar moves, never takes part in a comparison.
inline constexpr int kRightColumnsLeftOut = 24;

// A match must average at most this per row over `cols` compared columns.
inline quint64 sadThresholdPerRow(int cols)
{
    return std::min<quint64>(80000, quint64(cols) * 765 / 20);
}
// Rows differing by at most this count as unchanged (cursor blink, antialiasing noise).
inline quint64 unchangedRowLimit(int cols)
{
    return 3 * quint64(cols) + 3060;
}

struct BandMatch {
    int bestY = -1;
    quint64 bestSad = std::numeric_limits<quint64>::max();
    quint64 secondBestSad = std::numeric_limits<quint64>::max();
    bool ambiguous = false;
};

// Sum of |Δblue| + |Δgreen| + |Δred| between two rows over the first `cols` columns
// (all of a's when cols < 0).
quint64 rowRgbSad(const QImage &a, int rowA, const QImage &b, int rowB, int cols);
// How much horizontal detail a row holds over its first `cols` columns.
quint64 rowDetailScore(const QImage &img, int row, int cols);
// Non-owning views over another image's pixels: its first n rows; its columns [a, b)
// (the image itself when that is all of it); its rows [first, first + count).
QImage topRowsView(const QImage &image, int n);
QImage colsView(const QImage &image, int a, int b);
QImage rowsView(const QImage &image, int first, int count);
// Rows [aStart, aStart + rows) of a against rows [y, y + rows) of b for y in yMin..yMax.
BandMatch matchBand(const QImage &a, int aStart, int rows, const QImage &b, int yMin, int yMax, int cols);

// Whether every row of two images of one size differs by at most the unchanged limit.
inline bool rowsUnchanged(const QImage &a, const QImage &b, int cols)
{
    const quint64 limit = unchangedRowLimit(cols);
    for (int i = 0; i < a.height(); ++i) {
        if (rowRgbSad(a, i, b, i, cols) > limit)
            return false;
    }
    return true;
}

} // namespace vorpix::scrollmatch

#pragma once

#include <QImage>

#include <algorithm>
#include <limits>

// The row comparisons of the scrolling capture's overlap search and stitcher, on
// Format_RGB32 images; only the blue, green and red bytes count.
namespace vorpix::scrollmatch {

// The right edge of a pane, where a scroll bar moves, never takes part in a comparison.
inline constexpr int kRightColumnsLeftOut = 24;
// The rows of the long image's end searched in a new frame: at most this many, and
// never fewer than the smallest band, with which the search reaches further.
inline constexpr int kSearchBand = 128;
inline constexpr int kSearchBandMin = 32;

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
// A pixel changes clearly between two frames when |Δblue| + |Δgreen| + |Δred| exceeds
// this: more than rendering noise.
inline constexpr int kClearChange = 48;
// The largest spot, in pixels a side at a device pixel ratio of 1, in which clear
// changes still leave a frame unmoved: a blinking caret, a terminal's cursor.
inline constexpr int kChangeSpot = 64;

struct BandMatch {
    int bestY = -1;
    quint64 bestSad = std::numeric_limits<quint64>::max();
    quint64 secondBestSad = std::numeric_limits<quint64>::max();
    int secondBestY = -1; // the row of the runner-up, -1 when none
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

// The pixels of two rows (first `cols` columns) that change clearly.
int rowClearChanges(const QImage &a, int rowA, const QImage &b, int rowB, int cols);

// Whether two images of one size show the same picture: every row differs by at most
// the unchanged limit, and the pixels that change clearly lie in one spot of at most
// kChangeSpot a side (scaled by the device pixel ratio). Small text scrolled by whole
// lines changes only a few pixels in each row, but in rows all over the picture: that
// is motion.
bool rowsUnchanged(const QImage &a, const QImage &b, int cols);

// A match of `rows` rows whose sum of differences is `sad` is taken only when it is
// close to exact for its content: its differences stay within a quarter of the
// template's own detail (the sum of rowDetailScore over its rows), or within one unit
// per compared pixel. Thin text (a terminal's lines of digits) differs from itself one
// line further on by little in absolute terms, but by much of what it holds.
bool matchFitsContent(quint64 sad, quint64 detail, int rows, int cols);

// Whether rows [aStart, aStart + rows) of a and rows [bStart, …) of b only look alike:
// their clear changes come back in kLookAlikeRuns or more separate runs of rows. Lines
// of one text that differ only in a number or a word ("Line 23 of the text", "Line 33
// of the text") differ like this in every line; the same picture differs at most in a
// caret or an animated spot or two, each in one run of rows.
inline constexpr int kLookAlikeRuns = 3;
bool onlyLooksAlike(const QImage &a, int aStart, const QImage &b, int bStart, int rows, int cols);

} // namespace vorpix::scrollmatch

// Appending one frame of a scrolling capture to the long image: a fixed footer
// learnt from rows that stay put between frames (kept once, at the very bottom),
// static side columns learnt once per capture (left out of matching and cut off at the
// end), the seam placed on the row with the least detail inside the overlap, and what
// each stitch overwrote kept for undo.
#include "capture/scroll/overlapsearch.h"
#include "capture/scroll/scrollcaptureservice.h"

#include "base/logger.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cmath>
#include <cstring>

namespace vorpix {

using namespace scrollmatch;

namespace {

constexpr int kUndoDepth = 20;

inline int channelSum(quint32 p, quint32 q)
{
    const int db = int(p & 0xff) - int(q & 0xff);
    const int dg = int((p >> 8) & 0xff) - int((q >> 8) & 0xff);
    const int dr = int((p >> 16) & 0xff) - int((q >> 16) & 0xff);
    return std::abs(db) + std::abs(dg) + std::abs(dr);
}

inline quint32 px(const QImage &img, int x, int y)
{
    return reinterpret_cast<const quint32 *>(img.constScanLine(y))[x];
}

// Column x changes between two frames in more than `tolerated` of rows [0, rows).
bool columnMoves(const QImage &a, const QImage &b, int x, int rows, int tolerated)
{
    int changed = 0;
    for (int y = 0; y < rows; ++y) {
        if (channelSum(px(a, x, y), px(b, x, y)) > 14 && ++changed > tolerated)
            return true;
    }
    return false;
}

// Every pixel of column x within 6 of its top pixel: a blank edge.
bool columnUniform(const QImage &img, int x, int rows)
{
    const quint32 top = px(img, x, 0);
    for (int y = 1; y < rows; ++y) {
        if (channelSum(px(img, x, y), top) > 6)
            return false;
    }
    return true;
}

quint64 verticalDetail(const QImage &img, int x0, int x1, int rows)
{
    quint64 sum = 0;
    for (int y = 1; y < rows; ++y) {
        const auto *cur = reinterpret_cast<const quint32 *>(img.constScanLine(y));
        const auto *above = reinterpret_cast<const quint32 *>(img.constScanLine(y - 1));
        for (int x = x0; x < x1; ++x)
            sum += quint64(channelSum(cur[x], above[x]));
    }
    return sum;
}

// Whether columns [x0, x1) of `next` show what the same columns of `prev` showed
// `motion` rows further down (rows [0, rows) of both): the band moved with the page.
bool bandFollows(const QImage &prev, const QImage &next, int x0, int x1, int rows, int motion, int tolerated)
{
    const int first = std::max(0, -motion), last = std::min(rows, rows - motion);
    qint64 changed = 0;
    const qint64 allowed = qint64(tolerated) * (x1 - x0);
    for (int y = first; y < last; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (channelSum(px(next, x, y), px(prev, x, y + motion)) > 14 && ++changed > allowed)
                return false;
        }
    }
    return last > first;
}

} // namespace

int ScrollCaptureService::paneMotion(const QImage &frame, int left, int right, int rows) const
{
    const QImage prev = colsView(topRowsView(lastFrame, rows), left, right);
    const QImage next = colsView(topRowsView(frame, rows), left, right);
    int band = 0;
    const int y = findOverlapOffsetImpl(prev, next, 0, 0, &band);
    if (y < 0)
        return 0;
    return (rows - band) - y;
}

void ScrollCaptureService::learnFooter(const QImage &frame)
{
    const int H = frame.height();
    const int cols = std::max(1, frame.width() - kRightColumnsLeftOut);
    const quint64 limit = unchangedRowLimit(cols);
    // Whole rows at full width count here: a footer spans the pane and its scroll bar.
    // A row of the footer stays as it was, a caret's few pixels aside; rows of small
    // text that scrolled by a line differ only a little, but clearly.
    const int caret = int(std::lround(2 * std::max<qreal>(1.0, frame.devicePixelRatio())));
    const auto unchanged = [&](int y) {
        return rowRgbSad(frame, y, lastFrame, y, -1) <= limit && rowClearChanges(frame, y, lastFrame, y, -1) <= caret;
    };

    int y = H - 1;
    int changedBottom = 0;
    while (y >= 0 && !unchanged(y)) {
        ++changedBottom;
        --y;
    }
    int candidate = 0;
    if (y >= 0) {
        int unchangedRun = 0;
        while (y >= 0 && unchanged(y)) {
            ++unchangedRun;
            --y;
        }
        if (changedBottom == 0)
            candidate = unchangedRun;
        else if (changedBottom > H * 8 / 100 || unchangedRun < 16)
            candidate = 0;
        else
            candidate = unchangedRun + changedBottom;
    }
    if (candidate >= H)
        return; // the whole frame stood still: decide on a later frame
    const int c = std::min(candidate, H * 40 / 100);
    const int before = footerRows;
    footerRows = footerRows < 0 ? c : std::min(footerRows, c);
    if (footerRows != before)
        qCInfo(vpService).noquote() << "ScrollCapture · fixed footer rows =" << footerRows;

    if (!sideColumnsChecked)
        learnSideColumns(frame);
}

void ScrollCaptureService::learnSideColumns(const QImage &frame)
{
    const int W = frame.width(), H = frame.height();
    paneLeft = 0;
    paneRight = W;
    const int rows = std::min(H - footerRows, H);
    if (rows > 1) {
        const int tolerated = rows < 400 ? 1 : rows / 200;
        const int minBand = W <= 179 ? 8 : W / 20;
        int L = 0;
        while (L < W && !columnMoves(frame, lastFrame, L, rows, tolerated))
            ++L;
        int R = 0;
        while (R < W - L && !columnMoves(frame, lastFrame, W - 1 - R, rows, tolerated))
            ++R;
        while (L > 0 && columnUniform(lastFrame, L - 1, rows))
            --L;
        while (R > 0 && columnUniform(lastFrame, W - R, rows))
            --R;
        int left = 0, right = W;
        if (L >= minBand && L < W && verticalDetail(lastFrame, 0, L, rows) > 4 * quint64(rows - 1) * quint64(L))
            left = L;
        if (R >= minBand && R < W && verticalDetail(lastFrame, W - R, W, rows) > 4 * quint64(rows - 1) * quint64(R))
            right = W - R;
        if (right - left < W * 30 / 100) {
            left = 0;
            right = W;
        }
        if (left > 0 || right < W) {
            // Columns that stay put are a sidebar only when they do not move with the
            // page as well: a terminal's or a list's lines that all begin alike ("scroll
            // line 1", "scroll line 2", …) look the same in both frames, and cutting
            // them off would crop the user's text. So the page's own motion must be
            // known, and the bands must not follow it; until it is known, the capture
            // keeps the full width and asks again at the next frame.
            const int motion = paneMotion(frame, left, right, rows);
            if (motion == 0) {
                qCInfo(vpService).noquote() << "ScrollCapture · static side columns · page motion not known yet ·"
                                            << "full width kept";
                return;
            }
            const bool leftFollows = left > 0 && bandFollows(lastFrame, frame, 0, left, rows, motion, tolerated);
            const bool rightFollows = right < W && bandFollows(lastFrame, frame, right, W, rows, motion, tolerated);
            if (leftFollows || rightFollows)
                qCInfo(vpService).noquote() << "ScrollCapture · static side columns move with the page · motion ="
                                            << motion << "· full width kept";
            if (!leftFollows)
                paneLeft = left;
            if (!rightFollows)
                paneRight = right;
        }
    }
    sideColumnsChecked = true;
    if (paneLeft > 0 || paneRight < W)
        qCInfo(vpService).noquote() << "ScrollCapture · static side columns · scrolling pane x =" << paneLeft << ".."
                                    << paneRight << "of" << W;
}

ScrollCaptureService::StitchResult ScrollCaptureService::processFrame(QImage frame, bool final)
{
    if (!active)
        return Invalid;
    if (limitHit)
        return LimitReached;
    if (frame.isNull())
        return Invalid;
    QElapsedTimer timer;
    timer.start();

    if (frame.width() != canvas.width()) {
        qCWarning(vpService).noquote() << "Width mismatch: accumulated =" << canvas.width() << "next =" << frame.width();
        emit stitchRejected(QCoreApplication::translate("ScrollCaptureService", "区域宽度不一致（可能 DPI 变化）"));
        emit trackingLost();
        return TrackingLost;
    }
    qreal dpr = canvas.devicePixelRatio();
    if (dpr <= 0)
        dpr = frame.devicePixelRatio() > 0 ? frame.devicePixelRatio() : 1.0;
    frame = frame.format() == QImage::Format_RGB32 ? frame.copy() : frame.convertToFormat(QImage::Format_RGB32);
    frame.setDevicePixelRatio(dpr);
    const int H = frame.height();

    if (!lastFrame.isNull() && lastFrame.size() == frame.size())
        learnFooter(frame);
    const qint64 normalizeMs = timer.elapsed();

    const int f = std::max(0, footerRows);
    const QImage accumulated = colsView(topRowsView(canvas, accumulatedHeight - f), paneLeft, paneRight);
    const QImage next = colsView(topRowsView(frame, H - f), paneLeft, paneRight);
    // A frame equal to the previous one shows nothing new only when that one was
    // placed against the long image: after a frame that could not be placed, the same
    // picture again is no more placeable, however unchanged it looks.
    const QImage previous = lastFrame.isNull() || !lastFrameAtEnd
                                ? QImage()
                                : colsView(topRowsView(lastFrame, lastFrame.height() - f), paneLeft, paneRight);
    const FrameAnalysis a = analyzeFrame(accumulated, previous, next, final);
    const qint64 matchMs = timer.elapsed() - normalizeMs;
    lastFrame = frame;
    lastFrameAtEnd = a.result != TrackingLost;

    if (a.result == TrackingLost) {
        qCWarning(vpService) << "ScrollCapture · tracking lost (frame changed, no unique overlap)";
        emit trackingLost();
        return TrackingLost;
    }
    if (a.result != Stitched) {
        qCDebug(vpService).noquote() << "ScrollCapture · not stitched ·" << int(a.result);
        return a.result;
    }

    // The seam: the row of least detail inside the matched band, so the cut falls
    // between lines of text; a tie goes to the lower row.
    const int y = a.offset;
    const int band = a.band;
    const int cols = std::max(1, next.width() - kRightColumnsLeftOut);
    int bestK = 0;
    quint64 bestScore = std::numeric_limits<quint64>::max();
    for (int k = 0; k <= band && y + k < next.height(); ++k) {
        const quint64 s = rowDetailScore(next, y + k, cols);
        if (s <= bestScore) {
            bestScore = s;
            bestK = k;
        }
    }
    const int seamDst = (accumulated.height() - band) + bestK;
    const int seamSrc = y + bestK;
    const int newRows = (H - f) - seamSrc;
    const int N = seamDst + newRows + f;

    if (!ensureCanvasRows(N)) {
        limitHit = true;
        qCWarning(vpService).noquote() << "ScrollCapture · size limit reached · H =" << N
                                       << "· limit bytes =" << s_maxCanvasBytes;
        emit limitReached();
        return LimitReached;
    }
    const size_t rowBytes = size_t(canvas.width()) * 4;
    undoTails.append(seamDst < accumulatedHeight ? rowsView(canvas, seamDst, accumulatedHeight - seamDst).copy()
                                                 : QImage());
    for (int r = 0; r < newRows; ++r)
        std::memcpy(canvas.scanLine(seamDst + r), frame.constScanLine(seamSrc + r), rowBytes);
    for (int r = 0; r < f; ++r)
        std::memcpy(canvas.scanLine(N - f + r), frame.constScanLine(H - f + r), rowBytes);
    accumulatedHeight = N;
    heightHistory.append(N);
    if (undoTails.size() > kUndoDepth) {
        undoTails.removeFirst();
        heightHistory.removeFirst();
    }
    ++frameCount;
    qCInfo(vpService).noquote() << "ScrollCapture stitched frame" << frameCount << "· offset =" << y
                                << "· total H =" << N;
    const qint64 mergeMs = timer.elapsed() - normalizeMs - matchMs;
    emitProgress();
    if (frameCount % 5 == 0) {
        const qint64 total = timer.elapsed();
        qCDebug(vpService).noquote() << QStringLiteral("ScrollCapture perf · normalize=%1ms match=%2ms merge=%3ms "
                                                       "preview=%4ms total=%5ms (accH=%6)")
                                            .arg(normalizeMs)
                                            .arg(matchMs)
                                            .arg(mergeMs)
                                            .arg(total - normalizeMs - matchMs - mergeMs)
                                            .arg(total)
                                            .arg(N);
    }
    return Stitched;
}

} // namespace vorpix

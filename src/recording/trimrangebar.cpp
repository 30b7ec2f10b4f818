/*
 * Draws the trim timeline and turns mouse input into a selection, a playhead position and signals.
 * The selection is only a frame; cutSelection() and keepOnlySelection() turn it into entries in
 * the cuts list, which stays in the order it was made so that undoCut() can drop the newest. What
 * is kept is worked out afresh from that list on each call, through mergedCuts() and keepRanges(),
 * and both painting and the playback helpers build on it. The mouse handlers share a drag mode
 * that is set on press, acted on while moving and cleared on release.
 */
#include "recording/trimrangebar.h"

#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vorpix {

namespace {
// Room left on both sides of the track, so handles at its ends are not cut off.
constexpr int kTrackInset = 16;
constexpr int kHandleGrab = 12;
} // namespace

// The selection starts on the middle third: 90 frames give 30 to 59. With a single frame both ends
// are 0.
TrimRangeBar::TrimRangeBar(int frames, QWidget *parent) : QWidget(parent), frameCount(qMax(1, frames))
{
    const int n = frameCount;
    selStart = n / 3;
    selEnd = qMax(n / 3, n - n / 3 - 1);
    // Without tracking, moves arrive only while a button is held, and the hover cursors in
    // mouseMoveEvent() would not change.
    setMouseTracking(true);
    setCursor(Qt::PointingHandCursor);
}

void TrimRangeBar::cutSelection()
{
    cuts.append({qMin(selStart, selEnd), qMax(selStart, selEnd)});
    update();
    Q_EMIT cutsChanged();
}

// Replaces all earlier cuts by what lies outside the selection: of 100 frames with 20 to 49
// selected, the cuts become (0, 19) and (50, 99). A side without frames adds no cut.
void TrimRangeBar::keepOnlySelection()
{
    const int lo = qMin(selStart, selEnd);
    const int hi = qMax(selStart, selEnd);
    cuts.clear();
    if (lo > 0)
        cuts.append({0, lo - 1});
    if (hi < frameCount - 1)
        cuts.append({hi + 1, frameCount - 1});
    update();
    Q_EMIT cutsChanged();
}

void TrimRangeBar::undoCut()
{
    if (cuts.isEmpty())
        return;
    cuts.removeLast();
    update();
    Q_EMIT cutsChanged();
}

void TrimRangeBar::resetCuts()
{
    if (cuts.isEmpty())
        return;
    cuts.clear();
    update();
    Q_EMIT cutsChanged();
}

// Neither bounds the frame nor emits a signal; seekTo() does both. A frame outside the clip is
// kept, and paintEvent() then draws no playhead.
void TrimRangeBar::setPlayhead(int frame)
{
    if (frame != playhead) {
        playhead = frame;
        update();
    }
}

void TrimRangeBar::seekTo(int frame)
{
    frame = qBound(0, frame, frameCount - 1);
    setPlayhead(frame);
    Q_EMIT seeked(frame);
}

QList<TrimRangeBar::Range> TrimRangeBar::mergedCuts() const
{
    QList<Range> sorted = cuts;
    std::sort(sorted.begin(), sorted.end(), [](const Range &a, const Range &b) { return a.first < b.first; });
    QList<Range> merged;
    for (const Range &cut : std::as_const(sorted)) {
        // The + 1 joins neighbours: (0, 9) and (10, 19) become (0, 19). The maximum matters when a
        // cut lies inside the previous one, which must not shrink.
        if (!merged.isEmpty() && cut.first <= merged.last().second + 1)
            merged.last().second = qMax(merged.last().second, cut.second);
        else
            merged.append(cut);
    }
    return merged;
}

QList<TrimRangeBar::Range> TrimRangeBar::keepRanges() const
{
    QList<Range> kept;
    // The first frame not yet known to be cut or kept. With 100 frames and a cut (20, 49) it goes
    // from 0 to 50, giving (0, 19) and (50, 99).
    int a = 0;
    for (const Range &cut : mergedCuts()) {
        if (a < cut.first)
            kept.append({a, cut.first - 1});
        a = qMax(a, cut.second + 1);
    }
    if (a < frameCount)
        kept.append({a, frameCount - 1});
    return kept;
}

int TrimRangeBar::keptFrameCount() const
{
    int n = 0;
    for (const Range &r : keepRanges())
        n += r.second - r.first + 1;
    return n;
}

int TrimRangeBar::playStartFrom(int frame) const
{
    const QList<Range> kept = keepRanges();
    if (kept.isEmpty())
        return -1;
    for (const Range &r : kept) {
        // The test is strict, so the last frame of a kept range counts as played out. With (0, 19)
        // and (50, 99) kept, 10 stays 10, 19 and 30 go to 50, and 99 starts over at 0.
        if (r.second > frame)
            return qMax(frame, r.first);
    }
    return kept.first().first;
}

int TrimRangeBar::nextKeptFrame(int frame) const
{
    for (const Range &r : keepRanges()) {
        if (r.second > frame)
            return qMax(frame + 1, r.first);
    }
    return -1;
}

// Frames are points on the track, the last one at its right end, hence the division by frameCount
// - 1. At width 640 the track is 608 long, from x 16 to 624. A single frame divides by 1 instead
// of 0.
int TrimRangeBar::xForFrame(int frame) const
{
    const int usable = width() - 2 * kTrackInset;
    const int d = frameCount > 1 ? frameCount - 1 : 1;
    return int(double(frame) / d * usable) + kTrackInset;
}

// The way back from xForFrame(), to the nearest frame. Positions beyond the track give the first
// or last frame.
int TrimRangeBar::frameAtX(int x) const
{
    const int usable = width() - 2 * kTrackInset;
    if (usable <= 0)
        return 0;
    const int d = frameCount > 1 ? frameCount - 1 : 1;
    return qBound(0, qRound(double(x - kTrackInset) / usable * d), frameCount - 1);
}

void TrimRangeBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int m = height() / 2;
    const int usable = width() - 2 * kTrackInset;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(47, 42, 33));
    p.drawRoundedRect(QRectF(kTrackInset, m - 4, usable, 8), 4, 4);

    const QColor orange(240, 122, 31);
    for (const Range &r : keepRanges()) {
        const int x0 = xForFrame(r.first);
        // At least 2 pixels wide, as a kept range of one frame would otherwise have no width.
        p.fillRect(QRect(x0, m - 4, qMax(2, xForFrame(r.second) - x0), 8), orange);
    }

    const int xl = xForFrame(qMin(selStart, selEnd));
    const int xh = xForFrame(qMax(selStart, selEnd));
    QColor framed = orange;
    framed.setAlpha(40);
    p.setBrush(framed);
    p.setPen(QPen(QColor(255, 159, 69), 1.5));
    p.drawRect(QRectF(xl, m - 16, qMax(2, xh - xl), 32));

    QColor outline = ui::detail::darkFlag() ? QColor(0, 0, 0, 97) : QColor(28, 24, 20, 26);
    p.setPen(QPen(outline, 1));
    p.setBrush(QColor(255, 159, 69));
    for (int x : {xl, xh})
        p.drawRoundedRect(QRectF(x - 6, m - 16, 12, 32), 6, 6);

    if (playhead >= 0 && playhead < frameCount) {
        const int x = xForFrame(playhead);
        const QColor head(240, 235, 227);
        p.setPen(QPen(head, 2));
        p.drawLine(x, m - 18, x, m + 18);
        p.setPen(Qt::NoPen);
        p.setBrush(head);
        const QPointF tri[3] = {QPointF(x - 4, m - 18), QPointF(x + 4, m - 18), QPointF(x, m - 12)};
        p.drawPolygon(tri, 3);
    }
}

void TrimRangeBar::mousePressEvent(QMouseEvent *event)
{
    const int x = qRound(event->position().x());
    m_pressX = x;
    const int xl = xForFrame(qMin(selStart, selEnd));
    const int xh = xForFrame(qMax(selStart, selEnd));
    // The start handle is tested first and wins where the two grab zones overlap.
    if (qAbs(x - xl) <= kHandleGrab) {
        m_dragMode = StartHandle;
    } else if (qAbs(x - xh) <= kHandleGrab) {
        m_dragMode = EndHandle;
    } else {
        const int f = frameAtX(x);
        // A press inside the selection may be a click or the start of a drag, so nothing moves
        // yet; the values at the press are kept for either outcome.
        if (xl < x && x < xh) {
            m_dragMode = PressedInside;
            m_pressFrame = f;
            m_selStartAtPress = selStart;
            m_selEndAtPress = selEnd;
        } else {
            m_dragMode = Scrub;
            setPlayhead(f);
            Q_EMIT seeked(f);
        }
    }
}

void TrimRangeBar::mouseMoveEvent(QMouseEvent *event)
{
    const int x = qRound(event->position().x());
    if (m_dragMode == None) {
        const int xl = xForFrame(qMin(selStart, selEnd));
        const int xh = xForFrame(qMax(selStart, selEnd));
        if (qAbs(x - xl) <= kHandleGrab || qAbs(x - xh) <= kHandleGrab)
            setCursor(Qt::SizeHorCursor);
        else if (xl < x && x < xh)
            setCursor(Qt::SizeAllCursor);
        else
            setCursor(Qt::PointingHandCursor);
        return;
    }
    const int f = frameAtX(x);
    switch (m_dragMode) {
    case Scrub:
        setPlayhead(f);
        Q_EMIT seeked(f);
        return;
    case PressedInside:
        if (qAbs(x - m_pressX) < 4)
            return;
        m_dragMode = MoveRange;
        setCursor(Qt::ClosedHandCursor);
        // The move that passes the 4-pixel threshold already shifts the range.
        Q_FALLTHROUGH();
    case MoveRange: {
        // One less than the number of frames selected, so the bound keeps the last frame inside
        // too. Of 100 frames, 30 to 59 grabbed at 40 and dragged to 95 would start at 85 and is
        // held at 70 to 99. Counting from the press lets the range follow the pointer back after
        // it hit an end.
        const int length = m_selEndAtPress - m_selStartAtPress;
        selStart = qBound(0, m_selStartAtPress + (f - m_pressFrame), frameCount - 1 - length);
        selEnd = selStart + length;
        update();
        Q_EMIT scrubbing(f);
        Q_EMIT selectionChanged(selStart, selEnd);
        return;
    }
    case StartHandle:
        // The handles may meet on one frame but not cross.
        selStart = qMin(f, selEnd);
        update();
        Q_EMIT scrubbing(selStart);
        Q_EMIT selectionChanged(selStart, selEnd);
        return;
    case EndHandle:
        selEnd = qMax(selStart, f);
        update();
        Q_EMIT scrubbing(selEnd);
        Q_EMIT selectionChanged(selStart, selEnd);
        return;
    default:
        return;
    }
}

void TrimRangeBar::mouseReleaseEvent(QMouseEvent *event)
{
    // The pointer never went 4 pixels from the press, so this was a click: the playhead goes there
    // and the selection stays.
    if (m_dragMode == PressedInside) {
        const int f = frameAtX(qRound(event->position().x()));
        setPlayhead(f);
        Q_EMIT seeked(f);
    }
    m_dragMode = None;
    setCursor(Qt::PointingHandCursor);
}

} // namespace vorpix

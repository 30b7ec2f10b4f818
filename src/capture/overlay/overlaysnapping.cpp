// The region overlay's hover: the window or UI element under the cursor, its nested
// candidates walked by the wheel, and element rectangles arriving from the worker.
#include "capture/overlay/captureoverlay.h"

#include "desktop/a11yregionservice.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>

namespace vorpix {

namespace {

// Hover starts from the cursor point: rebuildHoverChain() finds the window there, adds the element
// rectangles stored for it, and leaves m_hoverChain ordered from smallest to largest, with
// m_hoverIndex and m_hoverRect naming the shown entry. Elements come later through
// onWindowElementsReady(), which stores them and rebuilds the chain around the frame already on
// screen. wheelEvent() only moves the index within the existing chain. The drawing and label
// methods read m_hoverRect, so index and rectangle have to change together.
constexpr int kInsetSeparate = 24; // an element inset more than this is its own candidate
constexpr int kInsetSame = 2;      // an element inset at most this is the window itself
constexpr int kDuplicateEdge = 2;
constexpr int kMinElementSide = 100;

qint64 snapArea(const QRect &r)
{
    // Both sides are widened before the multiplication, so the product is not computed in int.
    return qint64(r.width()) * qint64(r.height());
}

bool nearlySame(const QRect &a, const QRect &b)
{
    // Each edge may differ by 2: left edges at 10 and 12 still match, 10 and 13 do not.
    return std::abs(a.left() - b.left()) <= kDuplicateEdge && std::abs(a.top() - b.top()) <= kDuplicateEdge
           && std::abs(a.right() - b.right()) <= kDuplicateEdge && std::abs(a.bottom() - b.bottom()) <= kDuplicateEdge;
}

} // namespace

// Gives 80% of the largest screen's area; candidates must stay strictly below it. For a single
// 1920 by 1080 screen that is 1658880, so a 1920 by 1040 window (1996800) is passed over. Without
// screens the result is 0 and nothing qualifies.
qint64 CaptureOverlay::snapAreaThreshold() const
{
    qint64 threshold = 0;
    for (const ScreenSnapshot &s : m_screens)
        threshold = std::max(threshold, qint64(double(s.geometry.width()) * double(s.geometry.height()) * 0.8));
    return threshold;
}

// The first match in m_visibleWindows wins, so the order of that list decides between overlapping
// windows. Returns 0 and leaves *rect untouched when nothing matches.
quint64 CaptureOverlay::topWindowAt(const QPoint &p, QRect *rect) const
{
    const qint64 threshold = snapAreaThreshold();
    for (const auto &[hwnd, r] : m_visibleWindows) {
        if (r.contains(p) && snapArea(r) < threshold) {
            if (rect)
                *rect = r;
            return hwnd;
        }
    }
    return 0;
}

QRect CaptureOverlay::detectHoveredWindow(const QPoint &p) const
{
    const qint64 threshold = snapAreaThreshold();
    for (const QRect &r : m_snapRects) {
        if (r.contains(p) && snapArea(r) < threshold)
            return r;
    }
    return {};
}

void CaptureOverlay::rebuildHoverChain(const QPoint &p, bool keepCurrent)
{
    // Copied before anything is requested, because a rebuild from inside requestWindow()
    // overwrites m_hoverRect.
    const QRect previousHover = m_hoverRect;
    const quint64 previousWindow = m_hoverWindow;
    m_lastHoverPoint = p;

    QRect windowRect;
    const quint64 w = topWindowAt(p, &windowRect);
    // Set before the request below: onWindowElementsReady() rebuilds only if its handle equals
    // m_hoverWindow.
    m_hoverWindow = w;
    // A depth chosen by wheel holds within one window; entering another goes back to the outermost
    // candidate.
    if (w != previousWindow)
        m_hoverIndexByWheel = false;

    QList<QRect> candidates;
    if (w != 0) {
        // May be answered at once from the service's cache, which rebuilds the chain
        // from inside this call; the entry is looked up again afterwards.
        if (!m_elementRectsByWindow.contains(w))
            A11yRegionService::instance()->requestWindow(w);
        QRect best = windowRect;
        qint64 bestArea = -1;
        const auto it = m_elementRectsByWindow.constFind(w);
        if (it != m_elementRectsByWindow.constEnd()) {
            for (const QRect &e : *it) {
                if (!e.contains(p))
                    continue;
                const QRect c = windowRect.isNull() ? e : (e & windowRect);
                if (!c.isValid() || !c.contains(p))
                    continue;
                if (windowRect.isNull()) {
                    candidates.append(c);
                    continue;
                }
                // The clip above keeps these four insets from being negative, and the largest one
                // decides. With insets 0, 30, 0, 0 the element is a candidate beside the window.
                // With 0, 10, 0, 0 it may replace the window's rectangle, the biggest such element
                // winning. With at most 2 on every side it is dropped, as the window already
                // stands for it.
                const int insets[] = {c.left() - windowRect.left(), c.top() - windowRect.top(),
                                      windowRect.right() - c.right(), windowRect.bottom() - c.bottom()};
                const int largest = *std::max_element(std::begin(insets), std::end(insets));
                if (largest > kInsetSeparate) {
                    candidates.append(c);
                } else if (largest > kInsetSame && snapArea(c) > bestArea) {
                    best = c;
                    bestArea = snapArea(c);
                }
            }
        }
        if (best.isValid())
            candidates.append(best);
    }
    // Reached when no window handle was found: first the plain snap rectangles, then the whole
    // screen under the cursor.
    if (candidates.isEmpty()) {
        const QRect r = detectHoveredWindow(p);
        if (r.isValid()) {
            candidates.append(r);
        } else {
            const QRect screen = snapshotRectAt(p);
            if (!screen.isNull())
                candidates.append(screen);
        }
    }
    // Smallest first, which gives the wheel its direction and lets the smaller of two nearly equal
    // rectangles survive the duplicate check below.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const QRect &a, const QRect &b) { return snapArea(a) < snapArea(b); });
    QList<QRect> chain;
    for (const QRect &r : std::as_const(candidates)) {
        const bool duplicate = std::any_of(chain.cbegin(), chain.cend(), [&r](const QRect &k) { return nearlySame(k, r); });
        if (!duplicate)
            chain.append(r);
    }
    m_hoverChain = chain;

    // With nothing to keep, the largest candidate is shown, or the wheel's depth clamped to the
    // new chain: index 3 becomes 1 when only two entries remain. An empty chain gives index 0 and
    // a null rectangle.
    if (!keepCurrent || previousHover.isNull()) {
        int index = m_hoverIndexByWheel ? std::clamp(m_hoverIndex, 0, std::max(0, int(chain.size()) - 1))
                                        : int(chain.size()) - 1;
        index = std::max(index, 0);
        m_hoverIndex = index;
        m_hoverRect = chain.isEmpty() ? QRect() : chain.at(index);
        return;
    }
    int bestIndex = -1;
    // The score is the shared area divided by the combined area and must exceed 0.9. A previous
    // 100 by 100 frame against a 100 by 95 one inside it scores 0.95 and matches; 100 by 90 scores
    // exactly 0.9 and does not.
    double bestScore = 0.9;
    const qint64 previousArea = snapArea(previousHover);
    for (int i = 0; i < chain.size(); ++i) {
        const QRect inter = chain.at(i) & previousHover;
        if (!inter.isValid())
            continue;
        const qint64 interArea = snapArea(inter);
        const qint64 denominator = snapArea(chain.at(i)) + previousArea - interArea;
        const double score = denominator > 0 ? double(interArea) / double(denominator) : 0.0;
        if (score > bestScore) {
            bestScore = score;
            bestIndex = i;
        }
    }
    if (bestIndex >= 0) {
        m_hoverIndex = bestIndex;
        m_hoverRect = chain.at(bestIndex);
        return;
    }
    // No entry matches, so the old frame is put into the chain and stays shown. Its place keeps
    // the areas ascending: 50000 goes between 20000 and 90000, at index 1.
    int at = int(m_hoverChain.size());
    for (int i = 0; i < m_hoverChain.size(); ++i) {
        if (snapArea(m_hoverChain.at(i)) >= previousArea) {
            at = i;
            break;
        }
    }
    m_hoverChain.insert(at, previousHover);
    m_hoverIndex = at;
    m_hoverRect = previousHover;
}

void CaptureOverlay::onWindowElementsReady(quint64 hwnd, const QList<QRect> &physicalRects)
{
    const bool known = std::any_of(m_visibleWindows.cbegin(), m_visibleWindows.cend(),
                                   [hwnd](const QPair<quint64, QRect> &w) { return w.first == hwnd; });
    // An answer for a window no longer in the list is dropped.
    if (!known)
        return;
    QList<QRect> kept;
    for (const QRect &physical : physicalRects) {
        const QRect r = physicalRectToWidgetLocal(physical);
        // Measured after conversion to widget coordinates, and both sides count: 300 by 99 is
        // dropped, 100 by 100 is kept.
        if (r.width() >= kMinElementSide && r.height() >= kMinElementSide)
            kept.append(r);
    }
    // An empty list is stored too; its presence stops rebuildHoverChain() from requesting this
    // window again.
    m_elementRectsByWindow.insert(hwnd, kept);
    if (m_cursorInside && m_selection.isNull() && hwnd == m_hoverWindow && m_mode == Idle) {
        // Keeping the current frame stops a late answer from making the hover jump under a resting
        // cursor.
        rebuildHoverChain(m_cursorPos, true);
        update();
    }
}

// Scrolling up selects the next larger candidate, scrolling down the next smaller, one step per
// event whatever the delta, stopping at both ends. With fewer than two candidates, or once a
// selection exists, the event goes to QWidget.
void CaptureOverlay::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    if (m_selection.isNull() && m_cursorInside && m_hoverChain.size() > 1 && delta != 0) {
        m_hoverIndexByWheel = true;
        if (delta > 0)
            m_hoverIndex = std::min(m_hoverIndex + 1, int(m_hoverChain.size()) - 1);
        else
            m_hoverIndex = std::max(m_hoverIndex - 1, 0);
        m_hoverRect = m_hoverChain.at(m_hoverIndex);
        update();
        event->accept();
        return;
    }
    QWidget::wheelEvent(event);
}

bool CaptureOverlay::hoverShown() const
{
    return m_selection.isNull() && m_hoverRect.isValid() && m_cursorInside && m_mode == Idle;
}

QString CaptureOverlay::hoverLabelText() const
{
    return QStringLiteral("%1 × %2  ·  ").arg(m_hoverRect.width()).arg(m_hoverRect.height())
           + (m_hoverChain.size() < 2 ? tr("点击锁定窗口") : tr("点击锁定 · 滚轮换范围"));
}

QFont CaptureOverlay::hoverLabelFont() const
{
    QFont font = this->font();
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    return font;
}

// Bounds what drawHover() paints. The label is measured with the same font, text and 24 that
// drawHover() uses, so these have to change in both places.
QRect CaptureOverlay::hoverArea() const
{
    if (!hoverShown())
        return QRect();
    // The frame's pen straddles the edge; the label's rounded corners are smoothed.
    const QRect label = accentLabelRect(m_hoverRect, 24, QFontMetrics(hoverLabelFont()).horizontalAdvance(hoverLabelText()));
    return m_hoverRect.adjusted(-2, -2, 2, 2) | label.adjusted(-1, -1, 1, 1);
}

void CaptureOverlay::drawHover(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QColor fill = kAccentColor;
    fill.setAlpha(32);
    painter.setBrush(fill);
    painter.setPen(QPen(kAccentColor, 1.5));
    painter.drawRect(m_hoverRect);
    painter.setFont(hoverLabelFont());
    drawAccentLabel(painter, m_hoverRect, 24, hoverLabelText());
}

} // namespace vorpix

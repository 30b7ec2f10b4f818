// Copying recognised text straight out of the region overlay's selection.
#include "capture/overlay/captureoverlay.h"

#include "capture/grab/clipboardservice.h"
#include "ocr/ocrservice.h"
#include "widgets/toastnotification.h"

#include <algorithm>
#include <cmath>

namespace vorpix {

// Recognised text is kept as boxes relative to the selection's top left, then hit-tested, cut to
// the dragged rectangle and copied. Loading hands the selection's image to the local engine and
// returns at once; the boxes arrive in a callback. m_textBoxesLoaded guards against repeated
// requests, and resetSelectionText() clears it with the boxes so that the next load starts afresh.
void CaptureOverlay::loadSelectionTextBoxes()
{
    if (m_selection.isNull() || m_textBoxesLoaded || m_pickerMode || m_toolArmed)
        return;
    if (!LocalOcrEngine::instance().isAvailable()) {
        // A missing engine counts as loaded, so later calls return early until
        // resetSelectionText().
        m_textBoxesLoaded = true;
        return;
    }
    if (m_selectionSource.isNull())
        cacheSelectionSource();
    if (m_selectionSource.isNull())
        return;
    // Set before the request, not on its answer, so calls made while recognition runs do not start
    // another. The error callback clears it to permit a retry.
    m_textBoxesLoaded = true;
    // The QPointer turns null if the overlay is destroyed before the answer comes.
    QPointer<CaptureOverlay> self(this);
    OcrService::instance().recognizeWithBoxes(
        m_selectionSource,
        [self](const QList<OcrService::TextBox> &boxes) {
            if (!self)
                return;
            self->m_textBoxes = boxes;
            self->update();
        },
        [self](const QString &) {
            if (self)
                self->m_textBoxesLoaded = false;
        },
        OcrService::Local);
}

void CaptureOverlay::resetSelectionText()
{
    m_textBoxes.clear();
    m_textBoxesLoaded = false;
    m_textSelecting = false;
    m_textSelectionRect = QRect();
}

QRect CaptureOverlay::mapSelTextBoxToWidget(const QRect &box) const
{
    // Only an offset is applied, so the boxes follow the selection's top left without new
    // recognition.
    return box.translated(m_selection.topLeft());
}

int CaptureOverlay::hitTestSelText(const QPoint &p) const
{
    // Searched from the end, so the later of two overlapping boxes is returned.
    for (int i = int(m_textBoxes.size()) - 1; i >= 0; --i) {
        if (mapSelTextBoxToWidget(m_textBoxes.at(i).rect).contains(p))
            return i;
    }
    return -1;
}

QList<CaptureOverlay::Segment> CaptureOverlay::selectionSelectedSegments() const
{
    QList<Segment> out;
    if (!m_textSelectionRect.isValid() || m_textBoxes.isEmpty())
        return out;
    QList<int> hit;
    for (int i = 0; i < m_textBoxes.size(); ++i) {
        if (mapSelTextBoxToWidget(m_textBoxes.at(i).rect).intersects(m_textSelectionRect))
            hit.append(i);
    }
    // Sorted top to bottom, then left to right, because the first and last hits are treated
    // differently below.
    std::stable_sort(hit.begin(), hit.end(), [this](int a, int b) {
        const QRect &ra = m_textBoxes.at(a).rect;
        const QRect &rb = m_textBoxes.at(b).rect;
        return ra.top() != rb.top() ? ra.top() < rb.top() : ra.left() < rb.left();
    });
    const int n = int(hit.size());
    for (int j = 0; j < n; ++j) {
        const OcrService::TextBox &box = m_textBoxes.at(hit.at(j));
        const int len = int(box.text.size());
        const int w = box.rect.width();
        if (len == 0 || w == 0)
            continue;
        const QRect wr = mapSelTextBoxToWidget(box.rect);
        const int left = wr.left();
        // Characters are taken as equally wide. For a box at x 50, 200 wide with 10 characters, a
        // drag from 95 to 151 gives 2.25 and 5.05, rounded outwards to 2 and 6: characters 2 to 5,
        // highlighted from x 90 to 169.
        auto position = [&](int x) { return double(x - left) / double(w) * double(len); };
        const int s = int(std::floor(position(m_textSelectionRect.left())));
        const int e = int(std::ceil(position(m_textSelectionRect.right())));
        int a = 0;
        int b = len;
        // A single box is cut at both ends. Among several, the first is cut only at its start, the
        // last only at its end, and those between are taken whole.
        if (n == 1) {
            a = std::max(s, 0);
            b = std::min(e, len);
        } else if (j == 0) {
            a = std::max(s, 0);
        } else if (j == n - 1) {
            b = std::min(e, len);
        }
        if (a >= b)
            continue;
        const int ta = int(double(a) / len * w);
        const int tb = int(double(b) / len * w);
        // At least one pixel wide; the -1 below is there because QRect's right edge is inclusive.
        const int width = std::max(1, tb - ta);
        out.append({QRect(QPoint(left + ta, wr.top()), QPoint(left + ta + width - 1, wr.bottom())), box.text.mid(a, b - a)});
    }
    return out;
}

QString CaptureOverlay::selectionSelectedText() const
{
    QStringList lines;
    for (const Segment &s : selectionSelectedSegments())
        lines.append(s.second);
    return lines.join(QLatin1Char('\n'));
}

void CaptureOverlay::copySelectionSelectedText()
{
    const QString text = selectionSelectedText();
    // With no text selected, the clipboard keeps its content and no toast appears.
    if (text.isEmpty())
        return;
    ClipboardService::instance().setText(text);
    ToastNotification::notifyCopied(text);
}

} // namespace vorpix

// The region overlay's result: the selection cut from the frozen screens at full
// resolution with the annotation and the export styling over it, and the actions that
// hand it on.
#include "capture/overlay/captureoverlay.h"

#include "annotate/tools/blurtool.h"
#include "annotate/tools/callouttool.h"
#include "annotate/tools/countertool.h"
#include "annotate/tools/mosaictool.h"
#include "annotate/tools/texttool.h"
#include "base/logger.h"
#include "capture/overlay/aspectsel.h"
#include "capture/overlay/jankprobe.h"
#include "capture/grab/screencaptureservice.h"

#include <QElapsedTimer>
#include <QPainter>

#include <algorithm>
#include <functional>

namespace vorpix {

namespace {

// What one screen contributes: rect is its share of the selection in widget coordinates,
// sourceRect the same area in the physical pixels of pixmap. At a ratio of 2, a 300 x 200 rect has
// a 600 x 400 sourceRect.
struct ScreenPart {
    QRect rect;
    QRect sourceRect;
    double dpr = 1.0;
    QPixmap pixmap;
};

double snapshotDpr(const ScreenSnapshot &s)
{
    const double d = s.pixmap.devicePixelRatio();
    return d > 0 ? d : 1.0;
}

// The physical pixels of the snapshot's pixmap under `inter` (widget-local, inside
// the snapshot's geometry), each edge rounded half away from zero.
QRect physicalSource(const ScreenSnapshot &s, const QRect &inter)
{
    // Position and size are rounded separately, so a given logical size yields the same pixel
    // count wherever it lies. At 1.5, an area at (101, 10) of 33 x 20 becomes (152, 15) and 50 x
    // 30. The screen's own origin is subtracted first, since its pixmap starts at 0.
    const double dpr = snapshotDpr(s);
    const QPoint l = inter.topLeft() - s.geometry.topLeft();
    return QRect(aspectsel::roundAway(l.x() * dpr), aspectsel::roundAway(l.y() * dpr),
                 aspectsel::roundAway(inter.width() * dpr), aspectsel::roundAway(inter.height() * dpr));
}

QString rectText(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

// One pixel per logical pixel of the selection, with its top-left corner as origin. The fill is
// required because a new pixmap's content is undefined.
QPixmap CaptureOverlay::transparentLayer() const
{
    QPixmap layer(m_selection.size());
    layer.fill(Qt::transparent);
    return layer;
}

// Returns a null pixmap when there is no selection or no screen lies under it, and the actions
// below then leave the overlay open. A selection on one screen keeps that screen's pixel ratio;
// one across several gets a canvas of ratio 1. Either way the annotations go on before the export
// styling.
QPixmap CaptureOverlay::composeSelection()
{
    if (m_selection.isNull())
        return {};
    // Text still being typed has to be committed first, or it would be missing from the layers
    // painted below.
    if (m_textEditor)
        commitInlineText();

    // One transparent layer per kind of object, only for kinds that exist.
    auto objectLayer = [this](bool wanted, const std::function<void(QPainter &)> &paint) {
        QPixmap layer;
        // A null layer stands for nothing to draw and is skipped when the layers are put on the
        // picture.
        if (!wanted)
            return layer;
        layer = transparentLayer();
        QPainter p(&layer);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        paint(p);
        return layer;
    };
    const QPixmap textLayer = objectLayer(!m_texts.isEmpty(), [this](QPainter &p) {
        for (const TextItem &item : std::as_const(m_texts)) {
            if (!item.text.isEmpty())
                TextTool::renderText(p, item.pos, item.text, item.fontPx, item.weight, item.color);
        }
    });
    const QPixmap counterLayer = objectLayer(!m_counters.isEmpty(), [this](QPainter &p) {
        // The number shown is the place in the list, not a stored value: with the first of three
        // counters gone, the others read 1 and 2.
        for (int i = 0; i < m_counters.size(); ++i) {
            const CounterItem &c = m_counters.at(i);
            CounterTool::renderCounter(p, c.pos, i + 1, c.size, c.color);
        }
    });
    const QPixmap calloutLayer = objectLayer(!m_callouts.isEmpty(), [this](QPainter &p) {
        for (int i = 0; i < m_callouts.size(); ++i) {
            const CalloutItem &c = m_callouts.at(i);
            CalloutTool::renderCallout(p, c.boxPos, c.anchor, c.text, c.numbered, i + 1, c.fontPx, c.width, c.color,
                                       QString());
        }
    });
    // In painting order, bottom to top. The array holds pointers, so the local layers must outlive
    // the loops that use it.
    const QPixmap *layers[] = {&m_committedLayer, &m_previewLayer, &textLayer, &counterLayer, &calloutLayer};

    ScreenCaptureService &diag = ScreenCaptureService::instance();
    diag.appendDiagLog(QStringLiteral("==== compose · selection widget-local=(%1) · desktopOrigin=(%2,%3) · m_screens=%4 ====")
                           .arg(rectText(m_selection))
                           .arg(m_desktopOrigin.x())
                           .arg(m_desktopOrigin.y())
                           .arg(m_screens.size()));
    QList<ScreenPart> parts;
    for (const ScreenSnapshot &s : std::as_const(m_screens)) {
        const QRect inter = s.geometry & m_selection;
        diag.appendDiagLog(QStringLiteral("  screen qt-local=(%1) overlay-local=(%1) pixDpr=%2 pixmap=%3x%4 inter=(%5)")
                               .arg(rectText(s.geometry))
                               .arg(s.pixmap.devicePixelRatio())
                               .arg(s.pixmap.width())
                               .arg(s.pixmap.height())
                               .arg(rectText(inter)));
        if (inter.isEmpty())
            continue;
        ScreenPart part;
        part.rect = inter;
        part.sourceRect = physicalSource(s, inter);
        part.dpr = snapshotDpr(s);
        part.pixmap = s.pixmap;
        parts.append(part);
    }
    if (parts.isEmpty()) {
        diag.appendDiagLog(QStringLiteral("  → no intersecting screen, return empty"));
        return {};
    }

    if (parts.size() == 1) {
        const ScreenPart &part = parts.first();
        // copy gives the piece pixels of its own, so the annotations do not end up in the frozen
        // screen.
        QPixmap piece = part.pixmap.copy(part.sourceRect);
        piece.setDevicePixelRatio(part.dpr);
        {
            QPainter p(&piece);
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            // The part's place within the selection, used to crop the layers: if the selection
            // begins 30 pixels left of the screen, this starts at x = 30. The painter counts in
            // logical pixels here because the piece carries its ratio, so the layers are scaled up
            // with it.
            const QRect local = part.rect.translated(-m_selection.topLeft());
            for (const QPixmap *layer : layers) {
                if (!layer->isNull())
                    p.drawPixmap(QRect(0, 0, local.width(), local.height()), layer->copy(local));
            }
        }
        qCInfo(vpCapture).noquote() << "Compose · single-screen · physical =" << piece.size() << "· dpr ="
                                    << piece.devicePixelRatio();
        return applyBeautify(piece);
    }

    std::stable_sort(parts.begin(), parts.end(),
                     [](const ScreenPart &a, const ScreenPart &b) { return a.rect.left() < b.rect.left(); });
    // Parts stand side by side, each at its own resolution. 400 x 200 at ratio 1 next to 300 x 200
    // at ratio 2 makes 400 + 600 = 1000 wide and 400 high, and the rows below the shorter part
    // stay black.
    int canvasW = 0;
    int canvasH = 0;
    for (const ScreenPart &part : std::as_const(parts)) {
        canvasW += part.sourceRect.width();
        canvasH = std::max(canvasH, part.sourceRect.height());
    }
    QPixmap canvas(canvasW, canvasH);
    canvas.setDevicePixelRatio(1.0);
    canvas.fill(Qt::black);
    {
        QPainter p(&canvas);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        int x = 0;
        for (const ScreenPart &part : std::as_const(parts)) {
            QPixmap source = part.pixmap.copy(part.sourceRect);
            // Without this the source would be drawn at its logical size and lose resolution on
            // the canvas.
            source.setDevicePixelRatio(1.0);
            p.drawPixmap(x, 0, source);
            const QRect local = part.rect.translated(-m_selection.topLeft());
            // In physical pixels, unlike local, so drawPixmap stretches the layer's crop to the
            // part: 300 x 200 becomes 600 x 400 at ratio 2.
            const QRect target(x, 0, part.sourceRect.width(), part.sourceRect.height());
            for (const QPixmap *layer : layers) {
                if (!layer->isNull())
                    p.drawPixmap(target, layer->copy(local));
            }
            x += part.sourceRect.width();
        }
    }
    diag.appendDiagLog(QStringLiteral("  → cross-screen %1 parts · output physical=%2x%3")
                           .arg(parts.size())
                           .arg(canvas.width())
                           .arg(canvas.height()));
    return applyBeautify(canvas);
}

void CaptureOverlay::confirmSelection()
{
    jank::probeMainThread(QStringLiteral("region capture confirmed"), 3000);
    QElapsedTimer timer;
    timer.start();
    ScreenCaptureService &diag = ScreenCaptureService::instance();
    diag.appendDiagLog(QStringLiteral(">>>>>> confirmSelection() entered · selection=(%1) · isNull=%2")
                           .arg(rectText(m_selection), m_selection.isNull() ? QStringLiteral("YES") : QStringLiteral("no")));
    const QPixmap image = composeSelection();
    if (image.isNull()) {
        diag.appendDiagLog(QStringLiteral(">>>>>> composeSelection returned NULL"));
        return;
    }
    qCInfo(vpCapture).noquote() << "Confirm · compose" << timer.elapsed() << "ms";
    diag.appendDiagLog(QStringLiteral(">>>>>> emit confirmed(shot) · pixmap=%1x%2").arg(image.width()).arg(image.height()));
    // The image goes out before close(), so directly connected receivers run while the overlay is
    // still open.
    Q_EMIT confirmed(image);
    close();
}

void CaptureOverlay::confirmAsCopy()
{
    jank::probeMainThread(QStringLiteral("copy from the tool bar"), 3000);
    QElapsedTimer timer;
    timer.start();
    const QPixmap image = composeSelection();
    if (image.isNull())
        return;
    qCInfo(vpCapture).noquote() << "Confirm(copy) · compose" << timer.elapsed() << "ms";
    Q_EMIT copyAndExitRequested(image);
    close();
}

// The shared path of the AI, OCR, translate and upload actions: compose, send the image through
// the given signal, close. With a null image nothing is sent and the overlay stays.
void CaptureOverlay::emitAndClose(void (CaptureOverlay::*signal)(const QPixmap &))
{
    const QPixmap image = composeSelection();
    if (image.isNull())
        return;
    Q_EMIT(this->*signal)(image);
    close();
}

void CaptureOverlay::saveSelection()
{
    const QPixmap image = composeSelection();
    if (image.isNull())
        return;
    // Cleared before the signal and read right after it, so a receiver can keep the overlay open
    // by setting it during the emit. That works only if the receiver runs synchronously; a queued
    // one would be too late.
    m_saveReturned = false;
    Q_EMIT saveRequested(image);
    if (m_saveReturned) {
        m_saveReturned = false;
        return;
    }
    close();
}

void CaptureOverlay::aiSelection()
{
    emitAndClose(&CaptureOverlay::aiRequested);
}

void CaptureOverlay::ocrSelection()
{
    emitAndClose(&CaptureOverlay::ocrRequested);
}

void CaptureOverlay::translateSelection()
{
    emitAndClose(&CaptureOverlay::translateRequested);
}

void CaptureOverlay::uploadSelection()
{
    emitAndClose(&CaptureOverlay::uploadRequested);
}

void CaptureOverlay::pinSelection()
{
    // Unlike the other actions, pinning refuses selections under 3 pixels on either side.
    if (m_selection.isNull() || m_selection.width() < 3 || m_selection.height() < 3)
        return;
    const QPixmap image = composeSelection();
    if (image.isNull())
        return;
    // The selection is relative to the overlay, so the overlay's own position is added to place
    // the pin.
    Q_EMIT pinRequestedAt(image, m_selection.topLeft() + pos());
    close();
}

// Built once and then reused, so a change of the screens or the overlay's size takes effect only
// after m_virtualBackdrop is reset to null. The backdrop has one pixel per logical pixel; each
// snapshot is drawn at the size its own ratio gives it.
void CaptureOverlay::cacheVirtualBackdrop()
{
    if (!m_virtualBackdrop.isNull())
        return;
    m_virtualBackdrop = QPixmap(size());
    m_virtualBackdrop.setDevicePixelRatio(1.0);
    m_virtualBackdrop.fill(Qt::black);
    QPainter p(&m_virtualBackdrop);
    for (const ScreenSnapshot &s : std::as_const(m_screens))
        p.drawPixmap(s.geometry.topLeft(), s.pixmap);
}

void CaptureOverlay::prepareToolEffect()
{
    const Tool *tool = activeToolPtr();
    if (!m_toolArmed || !tool || m_selection.isNull())
        return;
    const QString id = tool->id();
    if (id != QLatin1String("mosaic") && id != QLatin1String("blur"))
        return;
    // An existing source is reused as it is. Code that moves or resizes the selection has to clear
    // it, or the effect would be prepared from the old area.
    if (m_selectionSource.isNull())
        cacheSelectionSource();
    if (id == QLatin1String("mosaic"))
        MosaicTool::prepareEffect(m_selectionSource);
    else
        BlurTool::prepareEffect(m_selectionSource);
}

// Cuts the selection out of the screens at logical size, the same scale as the annotation layers,
// and without annotations. Areas no screen covers stay black.
void CaptureOverlay::cacheSelectionSource()
{
    if (m_selection.isNull())
        return;
    m_selectionSource = QPixmap(m_selection.size());
    m_selectionSource.fill(Qt::black);
    QPainter p(&m_selectionSource);
    // With this shift the widget coordinates of inter can be used directly for drawing.
    p.translate(-m_selection.topLeft());
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const ScreenSnapshot &s : std::as_const(m_screens)) {
        const QRect inter = s.geometry & m_selection;
        if (inter.isEmpty())
            continue;
        // Physical pixels are cut out and then scaled down into inter, so a screen at ratio 2 has
        // its 600 x 400 pixels fitted into 300 x 200.
        QPixmap piece = s.pixmap.copy(physicalSource(s, inter));
        piece.setDevicePixelRatio(snapshotDpr(s));
        p.drawPixmap(inter, piece);
    }
}

} // namespace vorpix

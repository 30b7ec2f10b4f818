// The region overlay's painting, in its fixed order.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "capture/overlay/aspectsel.h"
#include "capture/overlay/screenpixmap.h"
#include "widgets/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QRegion>
#include <QTimer>

namespace vorpix {

void CaptureOverlay::paintEvent(QPaintEvent *)
{
    // The tool bar shows only once something is selected: it is built once the overlay
    // is on screen, not on the way there (needed earlier, it builds itself then). A
    // region picker never shows it.
    if (!m_pickerMode && !m_toolbar->isBuilt())
        QTimer::singleShot(0, this, [this] { m_toolbar->ensureBuilt(); });
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);

    // With nothing selected the whole screen is dimmed: one screen filling the window is
    // copied from its dimmed copy instead of being copied and then dimmed on every repaint.
    const bool dimmed = m_selection.isNull() && m_screens.size() == 1
                        && drawDimmedScreen(painter, m_screens.first().geometry.topLeft(), m_screens.first().pixmap,
                                            kMaskColor, rect(), m_dimmedScreen);
    // The first picture went straight into the window; the dimmed copy that makes the
    // next repaints (the first move of the pointer) a plain copy is made right after it.
    if (dimmed && m_dimmedScreen.image.isNull())
        QTimer::singleShot(0, this, [this] {
            if (!m_screens.isEmpty())
                prepareDimmedScreen(m_screens.first().pixmap, kMaskColor, m_dimmedScreen);
        });
    if (!dimmed) {
        QRegion bare(rect()); // where no screen lies, should screens leave gaps
        for (const ScreenSnapshot &s : std::as_const(m_screens)) {
            drawScreenPixmap(painter, s.geometry.topLeft(), s.pixmap);
            bare -= s.geometry;
        }
        for (const QRect &r : bare)
            painter.fillRect(r, Qt::black);
    }

    const int W = width();
    const int H = height();
    if (m_selection.isNull()) {
        if (!dimmed)
            painter.fillRect(rect(), kMaskColor);
    } else {
        const QRect &s = m_selection;
        painter.fillRect(QRect(0, 0, W, s.top()), kMaskColor);
        painter.fillRect(QRect(0, s.bottom() + 1, W, H - s.bottom() - 1), kMaskColor);
        painter.fillRect(QRect(0, s.top(), s.left(), s.height()), kMaskColor);
        painter.fillRect(QRect(s.right() + 1, s.top(), W - s.right() - 1, s.height()), kMaskColor);
    }

    if (!m_selection.isNull()) {
        const QPoint origin = m_selection.topLeft();
        for (const ScreenSnapshot &s : std::as_const(m_screens)) {
            const QRect inter = s.geometry & m_selection;
            if (inter.isEmpty())
                continue;
            const QRect local = inter.translated(-origin);
            if (!m_committedLayer.isNull())
                painter.drawPixmap(inter.topLeft(), m_committedLayer, local);
            if (!m_previewLayer.isNull())
                painter.drawPixmap(inter.topLeft(), m_previewLayer, local);
        }
        const QRect clip(0, 0, m_selection.width(), m_selection.height());
        if (!m_texts.isEmpty()) {
            painter.save();
            painter.translate(origin);
            painter.setClipRect(clip);
            paintTextItems(painter, m_selectedText);
            painter.restore();
        }
        if (!m_counters.isEmpty()) {
            painter.save();
            painter.translate(origin);
            painter.setClipRect(clip);
            paintCounterItems(painter, m_selectedCounter);
            painter.restore();
        }
        if (!m_callouts.isEmpty()) {
            painter.save();
            painter.translate(origin);
            painter.setClipRect(clip);
            paintCalloutItems(painter, m_selectedCallout);
            painter.restore();
        }
        if (m_selectedShape >= 0)
            paintSelectedShapeFrame(painter);

        QPen frame(kAccentColor, 1);
        frame.setJoinStyle(Qt::MiterJoin);
        painter.setPen(frame);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(QPoint(m_selection.left() - 1, m_selection.top() - 1), m_selection.bottomRight()));

        painter.setRenderHint(QPainter::Antialiasing, true);
        if (m_mode != NewSelection)
            drawHandles(painter);
        drawSelectionLabel(painter);
        drawBeautifyPreview(painter);
        drawTextHighlight(painter);
    }

    if (hoverShown())
        drawHover(painter);

    if (magnifierActive())
        drawMagnifier(painter);

    if (!m_hudText.isEmpty())
        drawHud(painter);

    if (!m_selection.isNull()) {
        if (m_pickerMode)
            drawRecordingActions(painter);
        else
            drawStatusBar(painter);
    } else if (m_mode == Idle) {
        drawHint(painter);
    }
}

CaptureOverlay::PointerMarks CaptureOverlay::pointerMarks() const
{
    PointerMarks marks{magnifierArea(), hoverArea(), QString()};
    if (!marks.hover.isNull())
        marks.hoverLabel = hoverLabelText();
    return marks;
}

QRegion CaptureOverlay::movedMarksArea(const PointerMarks &before, const PointerMarks &after)
{
    // The magnifier shows what lies under the pointer, so it is painted again wherever
    // it is; the frame only when it or its label changed.
    QRegion area = QRegion(before.magnifier) | after.magnifier;
    if (before.hover != after.hover || before.hoverLabel != after.hoverLabel)
        area |= QRegion(before.hover) | after.hover;
    return area;
}

void CaptureOverlay::drawHandles(QPainter &painter) const
{
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(kAccentColor);
    for (const QPoint &p : handlePoints(m_selection))
        painter.drawRect(QRect(QPoint(p.x() - 4, p.y() - 4), QPoint(p.x() + 3, p.y() + 3)));
}

QString CaptureOverlay::selectionLabelText() const
{
    QString text = QStringLiteral("%1,%2   %3 × %4")
                       .arg(m_selection.left())
                       .arg(m_selection.top())
                       .arg(m_selection.width())
                       .arg(m_selection.height());
    if (!m_ratioLabel.isEmpty())
        text += QStringLiteral("  ·  ") + m_ratioLabel;
    if (m_fixedOutputSize.width() >= 0 && m_fixedOutputSize.height() >= 0) {
        const double d = selectionDpr();
        text += QStringLiteral("  ·  ")
                + tr("出图 %1×%2")
                      .arg(aspectsel::roundAway(m_selection.width() * d))
                      .arg(aspectsel::roundAway(m_selection.height() * d));
    }
    if (m_mode != NewSelection)
        text += QStringLiteral("  ▾");
    return text;
}

QFont CaptureOverlay::selectionLabelFont() const
{
    QFont font = this->font();
    font.setFamily(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    font.setWeight(QFont::Bold);
    return font;
}

QRect CaptureOverlay::selectionLabelRect() const
{
    return accentLabelRect(m_selection, 26, QFontMetrics(selectionLabelFont()).horizontalAdvance(selectionLabelText()));
}

void CaptureOverlay::drawSelectionLabel(QPainter &painter)
{
    painter.setFont(selectionLabelFont());
    m_sizeLabelRect = drawAccentLabel(painter, m_selection, 26, selectionLabelText());
}

QRect CaptureOverlay::accentLabelRect(const QRect &target, int gap, int textWidth)
{
    const QPoint at = target.top() - gap > 3 ? QPoint(target.left(), target.top() - gap)
                                             : QPoint(target.left() + 4, target.top() + 4);
    return QRect(at, QSize(textWidth + 14, 20));
}

QRect CaptureOverlay::drawAccentLabel(QPainter &painter, const QRect &target, int gap, const QString &text)
{
    const QRect box = accentLabelRect(target, gap, QFontMetrics(painter.font()).horizontalAdvance(text));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccentColor);
    painter.drawRoundedRect(box, 3, 3);
    // The warm dark of texts on the orange: white does not read there.
    painter.setPen(ui::Color::OnBrandPrimary);
    painter.drawText(box, Qt::AlignCenter, text);
    return box;
}

void CaptureOverlay::drawTextHighlight(QPainter &painter) const
{
    if (!m_textSelectionRect.isValid() || m_textBoxes.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    QColor fill = kAccentColor;
    fill.setAlpha(64);
    painter.setBrush(fill);
    for (const Segment &segment : selectionSelectedSegments())
        painter.drawRect(segment.first);
    if (m_textSelecting) {
        QColor faint = kAccentColor;
        faint.setAlpha(14);
        painter.setBrush(faint);
        painter.setPen(QPen(kAccentColor, 1, Qt::DashLine));
        painter.drawRect(m_textSelectionRect);
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
}

void CaptureOverlay::drawHud(QPainter &painter) const
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    const int tw = QFontMetrics(font).horizontalAdvance(m_hudText);
    const QRect box((width() - tw - 32) / 2, height() / 2 - 30, tw + 32, 44);
    painter.setBrush(QColor(0, 0, 0, 200));
    painter.setPen(QPen(ui::Color::BrandBright, 1));
    painter.drawRoundedRect(box, 6, 6);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, m_hudText);
}

void CaptureOverlay::drawHint(QPainter &painter) const
{
    drawHintIn(painter, QRect(0, height() - 48, width(), 30), m_pickerMode);
}

void CaptureOverlay::drawHintIn(QPainter &painter, const QRect &line, bool pickerMode)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    QFont font = painter.font();
    font.setPixelSize(14);
    painter.setFont(font);
    const QString text = pickerMode ? tr("拖动鼠标选择区域 · Esc 取消") : tr("拖动鼠标选择截图区域 · Esc 取消");
    painter.drawText(line, Qt::AlignCenter, text);
}

void CaptureOverlay::prepareText()
{
    QImage line(640, 30, QImage::Format_ARGB32_Premultiplied);
    line.fill(Qt::transparent);
    QPainter painter(&line);
    drawHintIn(painter, line.rect(), false);
}

} // namespace vorpix

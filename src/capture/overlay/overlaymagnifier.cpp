// The region overlay's magnifier with the colour under the cursor, and the key hints
// along its bottom edge.
#include "capture/overlay/captureoverlay.h"

#include "annotate/floatingtoolbar.h"
#include "capture/overlay/aspectsel.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace vorpix {

namespace {

// Paints a panel beside the pointer with an enlarged piece of the cached backdrop, the colour at
// its centre and the pointer's position, and a row of key hints at the bottom. magnifierActive
// decides whether the panel applies, and drawMagnifier relies on its caller for that check.
// Placement, repaint area and drawing all take their size from magnifierPanelWidth, so they agree.
// The colour shown and the colour copied both come from pickColorAt at m_magnifierPos, written in
// m_colorFormat.
constexpr int kZoomPx = 128;
constexpr int kPanelW = 128;
// The 128 px zoom, a gap of 6 and the 78 px text box that drawMagnifier places at 134. Changing
// one of these means changing the sum.
constexpr int kPanelH = 212;
// Odd, so that one pixel is the exact centre with six on each side.
constexpr int kSampleSide = 13;
constexpr int kChipH = 22;

// action holds the untranslated source text. QT_TRANSLATE_NOOP only marks it for extraction, and
// drawStatusBar translates it when painting, in the language then in use.
struct StatusChip {
    const char *key;
    const char *action;
};
const StatusChip kStatusChips[] = {{"Esc", QT_TRANSLATE_NOOP("vorpix::CaptureOverlay", "取消")},
                                   {"Enter", QT_TRANSLATE_NOOP("vorpix::CaptureOverlay", "确认")},
                                   {"←↑↓→", "±1px"},
                                   {"Shift+←↑↓→", "±10px"},
                                   {"Tab", QT_TRANSLATE_NOOP("vorpix::CaptureOverlay", "切换工具")}};

// Leaves the painter with the faint border pen and no brush, so callers must set their own pen
// before writing text.
void drawChipBox(QPainter &painter, const QRect &box)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 110));
    painter.drawRoundedRect(box, 6, 6);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 248, 235, 38), 1));
    painter.drawRoundedRect(box, 6, 6);
}

} // namespace

// Adds title and subtitle as if they stood side by side, each with its own padding: advances of
// 100 and 60 give 122 + 78 = 200. An empty subtitle adds neither width nor padding.
int pickerContentWidth(const QFont &font, const QString &title, const QString &subtitle)
{
    QFont titleFont = font;
    titleFont.setPixelSize(14);
    titleFont.setWeight(QFont::Normal);
    int w = QFontMetrics(titleFont).horizontalAdvance(title) + 22;
    if (!subtitle.isEmpty()) {
        QFont hintFont = font;
        hintFont.setPixelSize(11);
        hintFont.setWeight(QFont::Normal);
        w += QFontMetrics(hintFont).horizontalAdvance(subtitle) + 18;
    }
    return w;
}

bool CaptureOverlay::magnifierActive() const
{
    if (!m_cursorInside || m_magnifierRested || m_mode == Drawing || m_mode == MovingSelection
        || m_mode == ResizingSelection)
        return false;
    // Stays on while a selection is being dragged out. Afterwards it is hidden only when the
    // pointer is inside the selection with a tool armed, where it would cover the drawing.
    return m_mode == NewSelection || m_selection.isNull() || !m_selection.contains(m_cursorPos) || !m_toolArmed;
}

// Tries below right, below left, above right and above left of the pointer, and takes the first
// place that lies within the overlay and clear of both bars.
QPoint CaptureOverlay::magnifierPanelPos() const
{
    const int x = m_magnifierPos.x();
    const int y = m_magnifierPos.y();
    const int W = width();
    const int H = height();
    const int panelW = magnifierPanelWidth();
    auto fits = [&](const QPoint &at) {
        if (at.x() < 0 || at.y() < 0 || at.x() + panelW - 1 >= W || at.y() + kPanelH - 1 >= H)
            return false;
        const QRect panel(at, QSize(panelW, kPanelH));
        if (m_toolbar && m_toolbar->isVisibleTo(this) && panel.intersects(m_toolbar->geometry()))
            return false;
        if (m_beautifyBar && m_beautifyBar->isVisibleTo(this) && panel.intersects(m_beautifyBar->geometry()))
            return false;
        return true;
    };
    // 228 is the 16 px distance plus the panel height of 212. At (1900, 500) on a 1920×1080
    // overlay, a 128 px panel runs over the right edge at x 1916, so the second candidate (1756,
    // 516) is tried.
    const QPoint candidates[] = {{x + 16, y + 16}, {x - 16 - panelW, y + 16}, {x + 16, y - 228}, {x - 16 - panelW, y - 228}};
    for (const QPoint &at : candidates) {
        if (fits(at))
            return at;
    }
    // When no candidate fits, the first is pushed back inside the overlay and may cover a bar. The
    // outer max puts the panel at 0 if the overlay is smaller than it.
    return QPoint(std::max(0, std::min(x + 16, W - panelW)), std::max(0, std::min(y + 16, H - kPanelH)));
}

// Measuring and drawing both use this font; if they differed, the texts could outgrow the panel.
QFont CaptureOverlay::magnifierFont() const
{
    QFont font = this->font();
    font.setPixelSize(10);
    font.setFamily(QStringLiteral("JetBrains Mono"));
    return font;
}

int CaptureOverlay::magnifierPanelWidth() const
{
    // As wide as the zoom, or as the widest of its texts where a language's hints are
    // longer: the widest value of the colour format and of the pointer's place on this
    // overlay, so the panel keeps its width while the pointer moves.
    const QFontMetrics fm(magnifierFont());
    const QString widestPlace = QStringLiteral("x:%1 y:%2").arg(-std::max(width(), height())).arg(-std::max(width(), height()));
    int value = 0;
    // These samples give long strings in the different formats: white for three-digit RGB values,
    // DDDDDD for wide hex letters, and a saturated hue of 359 for HSL.
    for (const QColor &c : {QColor(Qt::white), QColor(0xDD, 0xDD, 0xDD), QColor::fromHsl(359, 255, 128)})
        value = std::max(value, fm.horizontalAdvance(formatColor(c, m_colorFormat)));
    // 24 and 6 are the left offsets at which drawMagnifier writes, and the 6 added below is the
    // right margin. A colour value 110 px wide makes the panel 24 + 110 + 6 = 140.
    const int text = std::max({24 + value, 6 + fm.horizontalAdvance(widestPlace), 6 + fm.horizontalAdvance(tr("Shift 切换格式")),
                               6 + fm.horizontalAdvance(tr("C 复制色值"))});
    return std::max(kPanelW, text + 6);
}

QRect CaptureOverlay::magnifierArea() const
{
    if (!magnifierActive())
        return QRect();
    // The zoom's white frame straddles its edge.
    return QRect(magnifierPanelPos(), QSize(magnifierPanelWidth(), kPanelH)).adjusted(-2, -2, 2, 2);
}

void CaptureOverlay::drawMagnifier(QPainter &painter) const
{
    const QPoint at = magnifierPanelPos();
    const int px = at.x();
    const int py = at.y();
    const int x = m_magnifierPos.x();
    const int y = m_magnifierPos.y();

    // Without a backdrop the zoom is left out, while the text box is still drawn and shows black.
    if (!m_virtualBackdrop.isNull()) {
        // Takes six pixels on each side of the pointer's own. Fast scaling does not blend
        // neighbours, so each pixel stays a sharp block.
        const QPixmap sample = m_virtualBackdrop.copy(x - 6, y - 6, kSampleSide, kSampleSide)
                                   .scaled(kZoomPx, kZoomPx, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(px, py, kZoomPx, kZoomPx), 6, 6);
        painter.setClipPath(clip);
        painter.drawPixmap(px, py, sample);
        // The lines stay clear of the rounded corners. Clipped to the rounded shape, each
        // line would be filled as a shape of its own (on the worker threads, 28 times a
        // repaint); clipped to the square, they are drawn the quick way.
        painter.setClipRect(QRect(px, py, kZoomPx, kZoomPx));

        painter.setPen(QPen(QColor(255, 255, 255, 28), 1));
        for (int i = 1; i <= 12; ++i) {
            // A cell is 128 / 13, about 9.85 px, so lines fall at truncated multiples: 9 for i =
            // 1, 59 for i = 6 and 68 for i = 7.
            const int u = int(i * kZoomPx / double(kSampleSide));
            painter.drawLine(px + u, py, px + u, py + kZoomPx);
            painter.drawLine(px, py + u, px + kZoomPx, py + u);
        }
        painter.setPen(QPen(QColor(0xFF, 0x3B, 0x30), 1));
        painter.drawLine(px, py + 64, px + kZoomPx, py + 64);
        painter.drawLine(px + 64, py, px + 64, py + kZoomPx);
        painter.setPen(QPen(Qt::white, 1));
        painter.setBrush(Qt::NoBrush);
        const double cell = double(kZoomPx) / kSampleSide;
        // Outlines the centre cell, from about 59.1 to 68.9, which is the pixel whose colour is
        // reported below.
        painter.drawRect(QRectF(px + 64 - 64.0 / kSampleSide, py + 64 - 64.0 / kSampleSide, cell, cell));
        // Drops the clip before the frame is drawn, because half of its 2 px line lies outside the
        // zoom square.
        painter.restore();
        painter.setPen(QPen(Qt::white, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(px, py, kZoomPx, kZoomPx), 6, 6);
    }

    const QColor colour = pickColorAt(m_magnifierPos);
    const QString value = formatColor(colour, m_colorFormat);
    painter.setBrush(QColor(0, 0, 0, 220));
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
    painter.drawRoundedRect(QRect(px, py + 134, magnifierPanelWidth(), 78), 4, 4);

    painter.setFont(magnifierFont());
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRect(QRect(px + 6, py + 140, 12, 12));
    painter.setPen(Qt::white);
    painter.drawText(QPoint(px + 24, py + 150), value);
    painter.setPen(QColor(0xAA, 0xAA, 0xAA));
    painter.drawText(QPoint(px + 6, py + 166), QStringLiteral("x:%1 y:%2").arg(m_cursorPos.x()).arg(m_cursorPos.y()));
    painter.setPen(QColor(0x88, 0x88, 0x88));
    painter.drawText(QPoint(px + 6, py + 184), tr("Shift 切换格式"));
    painter.drawText(QPoint(px + 6, py + 200), tr("C 复制色值"));
}

// Gives black when there is no backdrop or the point lies outside it, so callers always get a
// valid colour.
QColor CaptureOverlay::pickColorAt(const QPoint &p) const
{
    if (m_virtualBackdrop.isNull() || !rect().contains(p))
        return Qt::black;
    // Converting the pixmap to an image is costly, so the result is kept until cacheKey shows that
    // the pixmap has changed.
    if (m_backdropImageKey != m_virtualBackdrop.cacheKey()) {
        m_backdropImage = m_virtualBackdrop.toImage();
        m_backdropImageKey = m_virtualBackdrop.cacheKey();
    }
    if (m_backdropImage.isNull() || !m_backdropImage.rect().contains(p))
        return Qt::black;
    return m_backdropImage.pixelColor(p.x(), p.y());
}

QString CaptureOverlay::formatColor(const QColor &c, ColorFormat format)
{
    switch (format) {
    case Rgb:
        return QStringLiteral("rgb(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
    case Hsl:
        return QStringLiteral("hsl(%1, %2%, %3%)")
            .arg(std::max(0, c.hslHue()))
            .arg(aspectsel::roundAway(c.hslSaturationF() * 100))
            .arg(aspectsel::roundAway(c.lightnessF() * 100));
    default:
        // Each channel is padded to two hex digits: 255, 59, 48 becomes #FF3B30.
        return QStringLiteral("#%1%2%3")
            .arg(c.red(), 2, 16, QLatin1Char('0'))
            .arg(c.green(), 2, 16, QLatin1Char('0'))
            .arg(c.blue(), 2, 16, QLatin1Char('0'))
            .toUpper();
    }
}

void CaptureOverlay::copyColorUnderCursor()
{
    const QString text = formatColor(pickColorAt(m_magnifierPos), m_colorFormat);
    QGuiApplication::clipboard()->setText(text);
    showHudToast(QStringLiteral("✓  %1").arg(tr("已复制 %1").arg(text)));
}

void CaptureOverlay::drawStatusBar(QPainter &painter) const
{
    QFont font = painter.font();
    font.setPixelSize(11);
    painter.setFont(font);
    const QFontMetrics fm(font);
    const int y = height() - 30;
    int x = 16;
    for (const StatusChip &chip : kStatusChips) {
        const QString key = QString::fromUtf8(chip.key);
        // m_enterAction, when set, replaces the label of the Enter chip, which is found by its key
        // text; renaming that key in the table would break the match.
        const QString action = qstrcmp(chip.key, "Enter") == 0 && !m_enterAction.isEmpty() ? m_enterAction : tr(chip.action);
        const int kw = fm.horizontalAdvance(key);
        const int lw = fm.horizontalAdvance(action);
        // 9 px padding, the key, a gap of 7, the action and 9 px again make 25. With widths of 20
        // and 30 the chip is 75 px wide, and the next starts 82 px further on, leaving 7 between
        // them.
        drawChipBox(painter, QRect(x, y, kw + lw + 25, kChipH));
        painter.setPen(Qt::white);
        painter.drawText(QRect(x + 9, y, kw, kChipH), Qt::AlignLeft | Qt::AlignVCenter, key);
        painter.setPen(QColor(0xCC, 0xCC, 0xCC));
        painter.drawText(QRect(x + kw + 16, y, lw, kChipH), Qt::AlignLeft | Qt::AlignVCenter, action);
        x += kw + lw + 32;
    }
    const QString pill = QStringLiteral("ⓘ  ") + tr("已选 %1×%2 px").arg(m_selection.width()).arg(m_selection.height());
    const int tw = fm.horizontalAdvance(pill);
    // The box ends 16 px from the right edge, matching the first chip's left margin: on a width of
    // 1920 with text of 100, it runs from 1784 for 120 px.
    const QRect box(width() - tw - 36, y, tw + 20, kChipH);
    drawChipBox(painter, box);
    painter.setPen(ui::Color::BrandBright);
    painter.drawText(box, Qt::AlignCenter, pill);
}

} // namespace vorpix

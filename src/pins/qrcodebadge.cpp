/*
 * Implements a small pill-shaped button that paints its own code glyph and label. The code count
 * determines the label, the label determines the preferred width, and painting uses the same font
 * size and offsets as that calculation. Mouse and hover handlers only keep two flags and request a
 * repaint; the flags choose the colours, and a completed left click ends in clicked().
 */
#include "pins/qrcodebadge.h"

#include "widgets/theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace vorpix {

QrCodeBadge::QrCodeBadge(QWidget *parent)
    : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(tr("识别到二维码 · 点击打开/复制"));
}

void QrCodeBadge::setCodeCount(int count)
{
    if (count == m_codeCount)
        return;
    m_codeCount = count;
    // The label, and with it sizeHint(), depends on the count, so a layout has to be told as well.
    updateGeometry();
    update();
}

QString QrCodeBadge::label() const
{
    return m_codeCount < 2 ? tr("二维码") : tr("%n 个码", nullptr, m_codeCount);
}

QSize QrCodeBadge::sizeHint() const
{
    QFont f = font();
    f.setPixelSize(11);
    // The 40 pixels match the text rectangle in paintEvent, which runs from 29 to w - 12: an
    // advance of 60 gives w = 100 and a text area from 29 to 88, exactly 60 pixels.
    return {QFontMetrics(f).horizontalAdvance(label()) + 40, 24};
}

void QrCodeBadge::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // The base class ignores the press, so other buttons reach the parent widget.
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    update();
    event->accept();
}

void QrCodeBadge::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    update();
    if (rect().contains(event->position().toPoint()))
        emit clicked();
    event->accept();
}

void QrCodeBadge::enterEvent(QEnterEvent *event)
{
    QWidget::enterEvent(event);
    m_hovered = true;
    update();
}

void QrCodeBadge::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    m_hovered = false;
    // Leaving cancels the press, so a later release emits nothing without a new one.
    m_pressed = false;
    update();
}

void QrCodeBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int w = width(), h = height();
    // The half-pixel inset puts the one-pixel outline on whole pixels.
    const QRectF r(0.5, 0.5, w - 1, h - 1);
    const double radius = (h - 1) / 2.0;
    QColor fill = m_hovered ? ui::Color::SurfaceOverlay : ui::Color::SurfaceGlass;
    fill.setAlpha(m_pressed ? 255 : 242);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r, radius, radius);
    p.setPen(QPen(m_hovered ? ui::Color::BrandBright : ui::Color::WarmEdge, 1.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, radius, radius);

    // Centres the 14-pixel glyph: at height 24, t is 5 and the lower square ends at 5 + 9.5 + 4.5
    // = 19.
    const double t = (h - 14) / 2.0;
    for (const QPointF &corner : {QPointF(9, t), QPointF(18.5, t), QPointF(9, t + 9.5)}) {
        p.setPen(QPen(ui::Color::TextPrimary, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(corner, QSizeF(4.5, 4.5)));
        p.setPen(Qt::NoPen);
        p.setBrush(ui::Color::TextPrimary);
        p.drawRect(QRectF(corner + QPointF(1.5, 1.5), QSizeF(1.5, 1.5)));
    }
    // Relies on the loop having left the pen off, so these dots are filled without an outline.
    p.setBrush(ui::Color::BrandBright);
    p.drawRect(QRectF(19, t + 10, 1.7, 1.7));
    p.drawRect(QRectF(16, t + 10.6, 1.5, 1.5));

    QFont f = font();
    f.setPixelSize(11);
    p.setFont(f);
    p.setPen(ui::Color::TextPrimary);
    p.drawText(QRect(QPoint(29, 0), QPoint(w - 12, h - 1)), Qt::AlignLeft | Qt::AlignVCenter, label());
}

} // namespace vorpix

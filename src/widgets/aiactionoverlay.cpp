/*
 * Draws a click-through marker over the desktop: a ring around a target rectangle, where there is
 * one, and a one-line label beside it. A new action, a result or a pause stores its text and
 * state, then calls relayoutAndShow, which sizes the window around ring and label and shows it;
 * paintEvent draws from the rectangles left there. One single-shot timer takes a result off the
 * screen, so an action or a pause that follows stops it first.
 */
#include "widgets/aiactionoverlay.h"

#include "widgets/opaqueshape.h"
#include "widgets/theme.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPointer>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace vorpix {

AiActionOverlay::AiActionOverlay(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AiActionOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Outside the window manager's care: a managed window gets a frame of the manager's,
    // and that frame would take the very click the marker points at (and be the window a
    // point lookup finds there). Unmanaged and without an input area it is seen only.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus
                   | Qt::X11BypassWindowManagerHint | Qt::WindowTransparentForInput);
    // Without a compositing manager only the ring's outline and the label are drawn,
    // so the control the ring marks stays visible inside it.
    ui::keepOpaqueShape(this, [this] {
        // Reads the rectangles relayoutAndShow stored last. The 3 pixel strip is the margin by
        // which the ring outgrows the target, so the ring's part of the shape covers none of the
        // target.
        QRegion shape = ui::roundedRegion(QRectF(m_localLabel), 6);
        if (!m_localRing.isNull())
            shape += QRegion(m_localRing).subtracted(QRegion(m_localRing.adjusted(3, 3, -3, -3)));
        return shape;
    });
    setFocusPolicy(Qt::NoFocus);
    m_hideTimer = new QTimer(this);
    m_hideTimer->setObjectName(QStringLiteral("hideTimer"));
    m_hideTimer->setSingleShot(true);
    connect(m_hideTimer, &QTimer::timeout, this, &QWidget::hide);
    hide();
}

// A hide still pending from the last result is cancelled, or it would take this marker away early;
// the old result text is dropped so that it isn't read as this action's.
void AiActionOverlay::showAction(const QRect &target, const QString &action, const QString &detail)
{
    m_target = target;
    m_action = action;
    m_detail = detail.left(24);
    m_resultText.clear();
    m_state = State::Running;
    m_hideTimer->stop();
    relayoutAndShow();
}

void AiActionOverlay::showActionAt(const QPoint &point, const QString &action, const QString &detail)
{
    const QPoint at = point == QPoint(0, 0) ? QCursor::pos() : point;
    showAction(QRect(at, QSize(0, 0)), action, detail);
}

void AiActionOverlay::markResult(bool ok, const QString &message)
{
    // A result that comes after the marker was hidden doesn't bring it back. One that comes during
    // a pause replaces the pause notice.
    if (!isVisible())
        return;
    m_state = ok ? State::Ok : State::Failed;
    m_resultText = message.left(40);
    relayoutAndShow();
    m_hideTimer->start(kHideDelayMs);
}

void AiActionOverlay::setYielding(bool on, int seconds, bool usersReplay)
{
    if (!on) {
        // Only a pause notice is taken away: a result or a new action that has replaced it stays.
        if (m_state == State::Yielding) {
            m_hideTimer->stop();
            hide();
        }
        return;
    }
    m_yieldSeconds = seconds;
    m_yieldForReplay = usersReplay;
    m_state = State::Yielding;
    m_hideTimer->stop();
    // A real target keeps its ring during the pause; without one the label goes to where the
    // cursor is now.
    if (m_target.width() == 0 && m_target.height() == 0)
        m_target = QRect(QCursor::pos(), QSize(0, 0));
    relayoutAndShow();
}

void AiActionOverlay::hideNow()
{
    m_hideTimer->stop();
    hide();
}

McpToolDispatcher::ActionOverlayHooks AiActionOverlay::dispatcherHooks()
{
    QPointer<AiActionOverlay> self(this);
    McpToolDispatcher::ActionOverlayHooks hooks;
    hooks.show = [self](const QRect &rect, const QPoint &point, const QString &verb, const QString &detail) {
        if (!self)
            return;
        if (rect.isValid())
            self->showAction(rect, verb, detail);
        else
            self->showActionAt(point, verb, detail);
    };
    hooks.result = [self](bool ok, const QString &text) {
        if (self)
            self->markResult(ok, text);
    };
    hooks.hide = [self] {
        if (self)
            self->hideNow();
    };
    hooks.yielding = [self](bool on, bool usersReplay) {
        if (self)
            self->setYielding(on, 0, usersReplay);
    };
    return hooks;
}

QString AiActionOverlay::labelText() const
{
    if (m_state == State::Yielding) {
        if (m_yieldForReplay)
            return m_yieldSeconds > 0 ? tr("你正在操作 · 回放已暂停 %1s").arg(m_yieldSeconds) : tr("你正在操作 · 回放已暂停");
        if (m_yieldSeconds > 0)
            return tr("你正在操作 · AI 已暂停 %1s").arg(m_yieldSeconds);
        return tr("你正在操作 · AI 已暂停");
    }
    // Action "click", detail "Save" and result "done" read "click · Save — done"; an empty detail
    // or result takes its separator with it.
    QString text = m_action;
    if (!m_detail.isEmpty())
        text += QStringLiteral(" · ") + m_detail;
    if (!m_resultText.isEmpty())
        text += QStringLiteral(" — ") + m_resultText;
    return text;
}

QColor AiActionOverlay::accentColor() const
{
    switch (m_state) {
    case State::Ok:
        return {0x37, 0xB3, 0x4A};
    case State::Failed:
        return {0xE5, 0x48, 0x4D};
    case State::Yielding:
        return {0xF5, 0xA5, 0x24};
    case State::Running:
        break;
    }
    return {0xFF, 0x9F, 0x45};
}

QFont AiActionOverlay::labelFont() const
{
    QFont f = font();
    f.setPointSizeF(9.5);
    f.setWeight(QFont::Bold);
    return f;
}

// For a target at (100, 100) of 50 x 20 and a text 60 wide, with room above, the ring is (97, 97)
// 56 x 26 and the label (97, 65) 88 x 26. The window is their union, (97, 65) 88 x 58, in which
// the ring sits at (0, 32) and the label at (0, 0).
void AiActionOverlay::relayoutAndShow()
{
    const int textWidth = QFontMetrics(labelFont()).horizontalAdvance(labelText());

    const bool hasRing = m_target.width() >= 1 && m_target.height() >= 1;
    const QRect ring = hasRing ? m_target.adjusted(-3, -3, 3, 3) : m_target;

    const QPoint centre((ring.left() + ring.right()) / 2, (ring.top() + ring.bottom()) / 2);
    QRect area;
    if (QScreen *screen = QGuiApplication::screenAt(centre))
        area = screen->availableGeometry();
    else if (QScreen *primary = QGuiApplication::primaryScreen())
        area = primary->availableGeometry();
    else
        area = QRect(QPoint(0, 0), QPoint(1919, 0));

    // Above the ring the label needs 32 pixels: 26 of its own and a gap of 6. On a screen area
    // that starts at 0, a ring top of 32 puts it at 0, and one of 31 sends it below the ring.
    const int top = area.top() < ring.top() - 31 ? ring.top() - 32 : ring.bottom() + 6;
    QRect label(ring.left(), top, textWidth + 28, 26);
    // The right edge is settled first so that the left one wins: a label wider than the screen
    // area keeps its beginning in view.
    if (label.right() > area.right())
        label.moveRight(area.right());
    if (label.left() < area.left())
        label.moveLeft(area.left());

    const QRect window = hasRing ? ring.united(label) : label;
    m_localRing = hasRing ? ring.translated(-window.topLeft()) : QRect();
    m_localLabel = label.translated(-window.topLeft());
    setGeometry(window);
    show();
    ui::refreshOpaqueShape(this);
    raise();
    // A result without a message changes the colour but not the geometry, so the repaint is asked
    // for.
    update();
}

QRect AiActionOverlay::globalRing() const
{
    return m_localRing.isNull() ? QRect() : m_localRing.translated(geometry().topLeft());
}

QRect AiActionOverlay::globalLabel() const
{
    return m_localLabel.translated(geometry().topLeft());
}

void AiActionOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const QColor accent = accentColor();
    if (!m_localRing.isNull()) {
        const QRectF ring = QRectF(m_localRing).adjusted(1, 1, -1, -1);
        p.setPen(QPen(accent, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(ring, 4, 4);
    }
    QColor glass = ui::Color::SurfaceGlass;
    glass.setAlpha(242);
    p.setPen(QPen(accent, 1));
    p.setBrush(glass);
    p.drawRoundedRect(QRectF(m_localLabel), 6, 6);

    const int centreY = m_localLabel.top() + m_localLabel.height() / 2;
    p.setPen(Qt::NoPen);
    p.setBrush(accent);
    p.drawEllipse(QRect(QPoint(m_localLabel.left() + 8, centreY - 2), QPoint(m_localLabel.left() + 11, centreY + 1)));

    p.setFont(labelFont());
    p.setPen(ui::Color::TextPrimary);
    // The 18 on the left, which hold the dot, and the 10 on the right are the 28 that
    // relayoutAndShow added, which leaves exactly the text width measured in the same font; change
    // them together.
    const QRect textRect(QPoint(m_localLabel.left() + 18, m_localLabel.top()),
                         QPoint(m_localLabel.right() - 10, m_localLabel.bottom()));
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, labelText());
}

} // namespace vorpix

/*
 * Paints a capsule in layers: a hover tint with the breathing pulse, then the progress fill and
 * its shine, and the outline last. The setters store the new state, bring the animation that
 * belongs to it in line and ask for a repaint. The animations write m_breath, m_shownFraction and
 * m_shine as they run and ask for repaints too, so paintEvent only reads state. Each animation is
 * created when first needed, belongs to the pill as a child and is reused afterwards.
 */
#include "widgets/titlebarpill.h"

#include "widgets/theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace vorpix::ui {

TitlebarPill::TitlebarPill(QWidget *parent)
    : QFrame(parent)
    , m_accent(c(Role::TextSecondary))
{
    setFixedHeight(24);
    setAttribute(Qt::WA_Hover);
}

void TitlebarPill::setAccent(const QColor &accent, bool neutral)
{
    if (accent == m_accent && neutral == m_neutral)
        return;
    m_accent = accent;
    m_neutral = neutral;
    update();
}

void TitlebarPill::setEmphasis(Emphasis emphasis)
{
    if (emphasis == m_emphasis)
        return;
    m_emphasis = emphasis;
    // Reads m_emphasis, so it has to come after the assignment above.
    syncBreathing();
    update();
}

void TitlebarPill::syncBreathing()
{
    if (m_emphasis != Emphasis::Breathing) {
        if (m_breathing)
            m_breathing->stop();
        // A stopped animation leaves m_breath where it was; zeroing it keeps an old pulse strength
        // out of the next breathing phase.
        m_breath = 0.0;
        return;
    }
    if (!m_breathing) {
        m_breathing = new QVariantAnimation(this);
        m_breathing->setStartValue(0.0);
        m_breathing->setEndValue(1.0);
        m_breathing->setDuration(1200);
        m_breathing->setEasingCurve(QEasingCurve::InOutSine);
        m_breathing->setLoopCount(-1);
        connect(m_breathing, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_breath = value.toDouble();
            update();
        });
        // Up and down: every loop runs the other way.
        connect(m_breathing, &QAbstractAnimation::currentLoopChanged, this, [this] {
            m_breathing->setDirection(m_breathing->direction() == QAbstractAnimation::Forward
                                          ? QAbstractAnimation::Backward
                                          : QAbstractAnimation::Forward);
        });
    }
    if (m_breathing->state() != QAbstractAnimation::Running)
        m_breathing->start();
}

void TitlebarPill::setProgressFill(Fill fill, double fraction)
{
    // NaN fails every comparison and would slip through both range checks, so it is tested by name
    // and counts as 0.
    if (std::isnan(fraction) || fraction <= 0)
        fraction = 0.0;
    else if (fraction > 1)
        fraction = 1.0;
    const Fill old = m_fill;
    m_fill = fill;
    if (fill == Fill::None) {
        if (m_fillAnimation)
            m_fillAnimation->stop();
        m_shownFraction = 0.0;
    } else if (fill != old && m_shownFraction <= 0) {
        // A bar that appears from nothing takes its value at once: going from None to Active at
        // 0.4 shows 0.4 without growing up from 0.
        m_shownFraction = fraction;
    } else {
        const double target = targetFraction();
        // qFuzzyCompare is useless next to zero, hence the 1 added on both sides. A call that
        // repeats the running animation's target leaves it alone instead of restarting its 600 ms.
        if (!qFuzzyCompare(1 + target, 1 + fraction)) {
            if (!m_fillAnimation) {
                m_fillAnimation = new QVariantAnimation(this);
                m_fillAnimation->setDuration(600);
                m_fillAnimation->setEasingCurve(QEasingCurve::OutCubic);
                connect(m_fillAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
                    m_shownFraction = value.toDouble();
                    update();
                });
            }
            // start() does nothing on a running animation, so it is stopped before it gets new end
            // points. It sets off from what is on screen: with 0.3 shown on the way to 0.5, a new
            // 0.7 runs from 0.3 to 0.7 without a jump.
            m_fillAnimation->stop();
            m_fillAnimation->setStartValue(m_shownFraction);
            m_fillAnimation->setEndValue(fraction);
            m_fillAnimation->start();
        }
    }
    syncShine();
    update();
}

double TitlebarPill::targetFraction() const
{
    return m_fillAnimation ? m_fillAnimation->endValue().toDouble() : m_shownFraction;
}

bool TitlebarPill::isShineRunning() const
{
    return m_shineAnimation && m_shineAnimation->state() == QAbstractAnimation::Running;
}

void TitlebarPill::syncShine()
{
    // Only an active fill shines. Paused and None stop the timer ticks, and with them the steady
    // repaints.
    if (m_fill != Fill::Active) {
        if (m_shineAnimation)
            m_shineAnimation->stop();
        return;
    }
    if (!m_shineAnimation) {
        m_shineAnimation = new QVariantAnimation(this);
        m_shineAnimation->setStartValue(0.0);
        m_shineAnimation->setEndValue(1.0);
        m_shineAnimation->setDuration(1800);
        m_shineAnimation->setEasingCurve(QEasingCurve::InOutQuad);
        m_shineAnimation->setLoopCount(-1);
        connect(m_shineAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_shine = value.toDouble();
            update();
        });
    }
    if (m_shineAnimation->state() != QAbstractAnimation::Running)
        m_shineAnimation->start();
}

// An empty hook for subclasses. It is called once m_hovered has its new value, so an override may
// rely on isHovered().
void TitlebarPill::onHoverChanged(bool)
{
}

void TitlebarPill::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    onHoverChanged(true);
    update();
    QFrame::enterEvent(event);
}

void TitlebarPill::leaveEvent(QEvent *event)
{
    m_hovered = false;
    onHoverChanged(false);
    update();
    QFrame::leaveEvent(event);
}

void TitlebarPill::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    // The half pixel inset puts the 1 px outline on pixel centres, which keeps it sharp. From a
    // height of 24 it leaves 23, so the corner radius of 12 rounds the ends fully.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(r, 12, 12);

    QColor background = Qt::transparent;
    if (m_hovered)
        background = m_neutral ? hoverOverlay() : withAlpha(m_accent, 31);
    if (m_emphasis == Emphasis::Breathing) {
        // The pulse's alpha goes from 10 at m_breath 0 through 23 at 0.5 to 36 at 1, so a
        // breathing pill is tinted even at its weakest.
        const QColor pulse = withAlpha(m_accent, static_cast<int>(26 * m_breath + 10));
        background = background.alpha() > 0 ? blendOver(background, pulse) : pulse;
    }
    if (background.alpha() > 0) {
        p.setPen(Qt::NoPen);
        p.fillPath(shape, background);
    }

    if (m_fill != Fill::None) {
        p.save();
        p.setClipPath(shape);
        p.setPen(Qt::NoPen);
        p.fillRect(r, withAlpha(m_accent, 13));
        const double w = m_shownFraction * r.width();
        // A fill of half a pixel or less is left out; only the faint track over the full width
        // shows then.
        if (w > 0.5) {
            const QRectF f(r.left(), r.top(), w, r.height());
            const bool dark = detail::darkFlag();
            if (m_fill == Fill::Paused) {
                p.fillRect(f, withAlpha(c(Role::TextSecondary), 56));
            } else {
                QLinearGradient grad(QPointF(r.left(), r.top()), QPointF(r.left() + w, r.top()));
                grad.setColorAt(0, withAlpha(m_accent, dark ? 31 : 26));
                grad.setColorAt(1, withAlpha(m_accent, dark ? 87 : 77));
                p.fillRect(f, grad);
                // Narrows the capsule's clip to the filled part, so the shine can't run on over
                // the empty track.
                p.setClipRect(f, Qt::IntersectClip);
                const double s = 0.4 * w;
                // The band starts and ends almost outside the fill, which hides the jump when the
                // loop begins again. With w = 100, s is 40 and the offset runs from 60 * -0.6 =
                // -36 to 60 * 1.6 = 96, leaving 4 px of its transparent edge inside at either end.
                const double x = r.left() + (w - s) * (2.2 * m_shine - 0.6);
                const double cy = r.top() + r.height() / 2;
                // Tilts the gradient's axis so that the band leans: for s = 40 it drops about 7 px
                // from one end to the other.
                const double dy = s * 0.5 * 0.1763;
                QLinearGradient shine(QPointF(x, cy - dy), QPointF(x + s, cy + dy));
                shine.setColorAt(0, QColor(255, 255, 255, 0));
                shine.setColorAt(0.5, QColor(255, 255, 255, dark ? 46 : 140));
                shine.setColorAt(1, QColor(255, 255, 255, 0));
                p.fillRect(QRectF(x, r.top() - 2, s, r.height() + 4), shine);
            }
        }
        // Drops the clip before the outline is drawn; it would cut off the outer half of the line.
        p.restore();
    }

    QColor outline;
    if (m_neutral) {
        outline = m_hovered ? borderStrong() : c(Role::Border);
    } else {
        // Hover wins over every emphasis. Without it, breathing moves between 204 and 255, for
        // example 204 + 25 = 229 at m_breath 0.5.
        int alpha = 140;
        if (m_emphasis == Emphasis::Strong)
            alpha = 204;
        else if (m_emphasis == Emphasis::Breathing)
            alpha = std::min(255, 204 + static_cast<int>(51 * m_breath));
        if (m_hovered)
            alpha = 255;
        outline = withAlpha(m_accent, alpha);
    }
    p.setPen(QPen(outline, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(shape);
    // The base class may open a painter of its own on this widget, and only one can be active at a
    // time.
    p.end();
    QFrame::paintEvent(event);
}

} // namespace vorpix::ui

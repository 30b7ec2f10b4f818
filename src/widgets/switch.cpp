/*
 * Paints a checkable button as a track and knob in place of the usual button face. A toggle, by
 * the user or by the program, starts an animation that moves m_knob between 0 and 1 and asks for a
 * repaint at each step. Colours and knob size follow the checked state at once; only the position
 * lags behind.
 */
#include "widgets/switch.h"

#include "widgets/theme.h"

#include <QEasingCurve>
#include <QPainter>
#include <QVariantAnimation>

namespace vorpix::ui {

Switch::Switch(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("VxSwitch"));
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(36, 20);
    setFlat(true);
    setText(QString());
    setFocusPolicy(Qt::StrongFocus);
    // The program's focus ring follows the track's rounding.
    setProperty("vxFocusRadius", 10);

    m_animation = new QVariantAnimation(this);
    m_animation->setDuration(180);
    // A slight overshoot that settles: one cubic Bézier segment to (1, 1).
    QEasingCurve spring(QEasingCurve::BezierSpline);
    // The first control point's height of 1.56 carries the curve past its end value, so m_knob
    // briefly leaves the range of 0 to 1.
    spring.addCubicBezierSegment(QPointF(0.34, 1.56), QPointF(0.64, 1.0), QPointF(1.0, 1.0));
    m_animation->setEasingCurve(spring);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_knob = value.toDouble();
        update();
    });
    connect(this, &QPushButton::toggled, this, [this](bool checked) {
        m_animation->stop();
        // Starting from the knob's present position lets a toggle in mid-slide turn back without a
        // jump.
        m_animation->setStartValue(m_knob);
        m_animation->setEndValue(checked ? 1.0 : 0.0);
        m_animation->start();
    });
    subscribeTheme(this, [this] { update(); });
}

QSize Switch::sizeHint() const
{
    return {36, 20};
}

QSize Switch::minimumSizeHint() const
{
    return {36, 20};
}

QColor Switch::trackColor() const
{
    return isChecked() ? c(Role::BrandFillDeep) : c(Role::SurfaceSunken);
}

QColor Switch::offEdgeColor()
{
    return c(Role::TextSecondary);
}

QColor Switch::knobColor() const
{
    return isChecked() ? c(Role::SurfaceBase) : c(Role::TextSecondary);
}

void Switch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    if (!isEnabled())
        p.setOpacity(0.45);
    const int h = height();
    if (isChecked()) {
        const QRectF track(0, 0, width(), h);
        p.setPen(Qt::NoPen);
        p.setBrush(trackColor());
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    } else {
        // The inset is half the pen's width of 1.5, so the outline's outer edge meets the widget's
        // edge and is not clipped.
        const QRectF track = QRectF(0, 0, width(), h).adjusted(0.75, 0.75, -0.75, -0.75);
        p.setPen(QPen(offEdgeColor(), 1.5));
        p.setBrush(trackColor());
        p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(knobColor());
    // Both knobs share a centre, which keeps the change of size on a toggle from shifting it: at 0
    // it is 2 + 8 or 4 + 6, both 10, and at 1 it is 26.
    if (isChecked())
        p.drawEllipse(QRectF(16 * m_knob + 2, (h - 16) / 2.0, 16, 16));
    else
        p.drawEllipse(QRectF(16 * m_knob + 4, (h - 12) / 2.0, 12, 12));
}

} // namespace vorpix::ui

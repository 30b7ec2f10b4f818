/*
 * Moves an area's vertical bar through one reused animation, each glide starting from wherever the
 * bar stands at the call.
 */
#include "widgets/scrollglide.h"

#include <QEasingCurve>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>

#include <algorithm>

namespace vorpix::ui {

void glideScrollBar(QScrollArea *area, QVariantAnimation *&animation, int value, std::function<void()> finished)
{
    if (!area)
        return;
    QScrollBar *bar = area->verticalScrollBar();
    if (!animation) {
        animation = new QVariantAnimation(area);
        animation->setDuration(180);
        QEasingCurve curve(QEasingCurve::BezierSpline);
        curve.addCubicBezierSegment(QPointF(0.2, 0.0), QPointF(0.0, 1.0), QPointF(1.0, 1.0));
        animation->setEasingCurve(curve);
        // With the area as context object, both connections end when it is destroyed.
        QObject::connect(animation, &QVariantAnimation::valueChanged, area,
                         [area](const QVariant &v) { area->verticalScrollBar()->setValue(v.toInt()); });
        QObject::connect(animation, &QVariantAnimation::finished, area, [finished = std::move(finished)] {
            if (finished)
                finished();
        });
    }
    // A glide still running is cut off first, so the new one starts from the bar's present value.
    animation->stop();
    animation->setStartValue(bar->value());
    // In a range of 0 to 500, a value of 900 glides to 500.
    animation->setEndValue(std::clamp(value, bar->minimum(), bar->maximum()));
    animation->start();
}

} // namespace vorpix::ui

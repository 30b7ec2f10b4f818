#include "widgets/scrollfit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScrollArea>

namespace vorpix::ui {

void keepScrollContentFitted(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::LayoutRequest || !watched->isWidgetType())
        return;
    // The nearest scroll area that sizes its content and holds this widget (its
    // viewport, its content, or anything inside the content): a row of it laid out
    // anew may need the content taller, and Qt's scroll area hears of it only when the
    // content's least size changes.
    for (QWidget *w = static_cast<QWidget *>(watched); w && !w->isWindow(); w = w->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(w->parentWidget());
        if (!area || (w != area->viewport() && w != area->widget()))
            continue;
        if (area->widgetResizable() && area->widget())
            QCoreApplication::postEvent(area, new QEvent(QEvent::LayoutRequest));
        return;
    }
}

} // namespace vorpix::ui

#pragma once

#include <QRegion>

#include <functional>

class QRectF;
class QWidget;

namespace vorpix::ui {

// A translucent window on an X11 desktop without a compositing manager shows black
// wherever it paints nothing or paints see-through: a shadow turns into a black frame
// and a rounded card gets black corners. keepOpaqueShape() cuts such a window to the
// region `shape` gives (in the window's own coordinates) each time it is shown or
// resized on such a desktop, and leaves it whole where a manager composes it. Call
// refreshOpaqueShape() when what the window paints moves without a resize.
void keepOpaqueShape(QWidget *window, std::function<QRegion()> shape);
void refreshOpaqueShape(QWidget *window);

// The pixels a filled rounded rectangle covers.
QRegion roundedRegion(const QRectF &rect, qreal radius);

} // namespace vorpix::ui

#include "capture/overlay/screenpixmap.h"

#include <QPainter>

namespace vorpix {

void drawScreenPixmap(QPainter &painter, const QPoint &topLeft, const QPixmap &pixmap)
{
    const QTransform device = painter.deviceTransform();
    const qreal ratio = pixmap.devicePixelRatio();
    const QPointF at = device.map(QPointF(topLeft));
    const bool wholePixels = qAbs(at.x() - qRound(at.x())) < 1e-6 && qAbs(at.y() - qRound(at.y())) < 1e-6;
    if (device.type() != QTransform::TxScale || !qFuzzyCompare(device.m11(), ratio)
        || !qFuzzyCompare(device.m22(), ratio) || !wholePixels) {
        painter.drawPixmap(topLeft, pixmap);
        return;
    }
    // The world transform undoes the ratio's scale; what remains is the device's own
    // offset (none for a window's backing store).
    const QPointF offset(device.dx(), device.dy());
    painter.save();
    painter.setWorldTransform(QTransform::fromScale(1 / device.m11(), 1 / device.m22()));
    painter.drawPixmap(QRectF(QPointF(qRound(at.x()), qRound(at.y())) - offset, QSizeF(pixmap.size())), pixmap,
                       QRectF(pixmap.rect()));
    painter.restore();
}

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// Paints a blurred copy of the source through a wide round brush.
class BlurTool : public FreehandTool {
    Q_OBJECT
public:
    using FreehandTool::FreehandTool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;

    // The whole source smoothly scaled to an eighth and back; null for a null source.
    static QPixmap buildEffect(const QPixmap &source);
    // The same from an image, on any thread.
    static QImage buildEffectImage(const QImage &source);
    // Starts building the effect of a source on a worker; effectFor then has it.
    static void prepareEffect(const QPixmap &source);
    static QPixmap effectFor(const QPixmap &source);

    QPixmap effect;

protected:
    void paintStroke(QPainter &painter) override;
};

} // namespace vorpix

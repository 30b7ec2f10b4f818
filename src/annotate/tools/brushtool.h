#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// A freehand pen stroke through every pointer position.
class BrushTool : public FreehandTool {
    Q_OBJECT
public:
    using FreehandTool::FreehandTool;
    QString id() const override;
    QString name() const override;

    // The polyline with a soft pen; a single point paints nothing. Leaves its pen and
    // brush set.
    static void render(QPainter &painter, const QList<QPoint> &points, const QColor &color,
                       int width);

protected:
    void paintStroke(QPainter &painter) override;
};

} // namespace vorpix

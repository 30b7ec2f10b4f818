#pragma once

#include "annotate/tools/tool.h"

#include <QList>

namespace vorpix {

// A freehand pen stroke through every pointer position.
class BrushTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    // The polyline with a soft pen; a single point paints nothing. Leaves its pen and
    // brush set.
    static void render(QPainter &painter, const QList<QPoint> &points, const QColor &color,
                       int width);

    QList<QPoint> points;
};

} // namespace vorpix

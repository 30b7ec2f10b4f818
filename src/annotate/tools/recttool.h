#pragma once

#include "annotate/tools/tool.h"

#include <QRect>

namespace vorpix {

// A rectangle outline between the press point and the pointer, whichever way it was dragged.
class RectTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    // Paints the shape of the box (corners inclusive); leaves its pen and brush set.
    static void render(QPainter &painter, const QRect &box, const QColor &color, int width);

    QPoint start;
};

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

#include <QRect>

namespace vorpix {

// The ellipse inscribed in the box between the press point and the pointer, whichever way it was dragged.
class EllipseTool : public DragTool {
    Q_OBJECT
public:
    using DragTool::DragTool;
    QString id() const override;
    QString name() const override;

    // Paints the shape of the box (corners inclusive); leaves its pen and brush set.
    static void render(QPainter &painter, const QRect &box, const QColor &color, int width);

protected:
    void paintDrag(QPainter &painter, const QPoint &from, const QPoint &to) override;
};

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// A straight line from the press point to the pointer.
class LineTool : public DragTool {
    Q_OBJECT
public:
    using DragTool::DragTool;
    QString id() const override;
    QString name() const override;

    // Paints the line; nothing when both ends are equal. Leaves its pen and brush set.
    static void render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width);

protected:
    void paintDrag(QPainter &painter, const QPoint &from, const QPoint &to) override;
};

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// An arrow from the press point (tail) to the pointer (tip).
class ArrowTool : public DragTool {
    Q_OBJECT
public:
    using DragTool::DragTool;
    QString id() const override;
    QString name() const override;

    // Length of the head for a pen width: 4 x width, at least 8 px.
    static int headLength(int width);
    // Shaft and filled head; nothing when `from` equals `to`. Leaves its pen and
    // brush set.
    static void render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width);

protected:
    void paintDrag(QPainter &painter, const QPoint &from, const QPoint &to) override;
};

} // namespace vorpix

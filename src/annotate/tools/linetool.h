#pragma once

#include "annotate/tools/tool.h"

namespace vorpix {

// A straight line from the press point to the pointer.
class LineTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    // Paints the line; nothing when both ends are equal. Leaves its pen and brush set.
    static void render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width);

    QPoint start;
};

} // namespace vorpix

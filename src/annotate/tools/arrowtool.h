#pragma once

#include "annotate/tools/tool.h"

namespace vorpix {

// An arrow from the press point (tail) to the pointer (tip).
class ArrowTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    // Length of the head for a pen width: 4 x width, at least 8 px.
    static int headLength(int width);
    // Shaft and filled head; nothing when `from` equals `to`. Leaves its pen and
    // brush set.
    static void render(QPainter &painter, const QPoint &from, const QPoint &to,
                       const QColor &color, int width);

    QPoint start;
};

} // namespace vorpix

#pragma once

#include "annotate/tools/tool.h"

#include <QList>

namespace vorpix {

// A translucent marker stroke, four times as wide as the width level, multiplied
// onto what lies under it so that overlapping strokes darken.
class HighlighterTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;
    int effectiveWidth() const override;

    static constexpr int kAlpha = 120;
    static constexpr int kWidthFactor = 4;

    // Paints the stroke; restores the painter afterwards.
    static void render(QPainter &painter, const QList<QPoint> &points, const QColor &color,
                       int width);

    QList<QPoint> points;
};

} // namespace vorpix

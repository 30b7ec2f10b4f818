#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// A translucent marker stroke, four times as wide as the width level, multiplied
// onto what lies under it so that overlapping strokes darken.
class HighlighterTool : public FreehandTool {
    Q_OBJECT
public:
    using FreehandTool::FreehandTool;
    QString id() const override;
    QString name() const override;
    int effectiveWidth() const override;

    static constexpr int kAlpha = 120;
    static constexpr int kWidthFactor = 4;

    // Paints the stroke; restores the painter afterwards.
    static void render(QPainter &painter, const QList<QPoint> &points, const QColor &color,
                       int width);

protected:
    void paintStroke(QPainter &painter) override;
};

} // namespace vorpix

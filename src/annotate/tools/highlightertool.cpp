/*
 * Paints the points as a single translucent path, so a stroke that crosses itself is not darkened
 * twice, while separate strokes are.
 */
#include "annotate/tools/highlightertool.h"

#include "annotate/strokes.h"

#include <QPainter>

namespace vorpix {

QString HighlighterTool::id() const
{
    return QStringLiteral("highlighter");
}

QString HighlighterTool::name() const
{
    return tr("高亮笔");
}

void HighlighterTool::paintStroke(QPainter &painter)
{
    render(painter, points, color, width);
}

int HighlighterTool::effectiveWidth() const
{
    return kWidthFactor * width;
}

void HighlighterTool::render(QPainter &painter, const QList<QPoint> &points,
                             const QColor &color, int width)
{
    if (points.isEmpty())
        return;
    QColor translucent = color;
    // Replaces whatever alpha the chosen colour had.
    translucent.setAlpha(kAlpha);
    // Saved because the multiply mode would otherwise affect everything painted afterwards.
    painter.save();
    painter.setPen(strokes::softPen(translucent, kWidthFactor * width));
    painter.setBrush(Qt::NoBrush);
    painter.setCompositionMode(QPainter::CompositionMode_Multiply);
    painter.drawPath(strokes::polyline(points));
    painter.restore();
}

} // namespace vorpix

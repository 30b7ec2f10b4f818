/*
 * Paints strokes from a ready-made blurred pixmap: drawStart fetches it once, and paintStroke
 * hands it to the brush with the points. prepareEffect and effectFor share one PreparedEffect.
 */
#include "annotate/tools/blurtool.h"

#include "annotate/strokes.h"
#include "annotate/tools/preparedeffect.h"

#include <QPainter>

namespace vorpix {

QString BlurTool::id() const
{
    return QStringLiteral("blur");
}

QString BlurTool::name() const
{
    return tr("模糊");
}

void BlurTool::drawStart(const QPoint &point, QPainter &painter)
{
    // Fetched before the base class starts the stroke, so painting from there on finds the effect
    // of the current source.
    effect = effectFor(source);
    FreehandTool::drawStart(point, painter);
}

void BlurTool::paintStroke(QPainter &painter)
{
    strokes::paintEffectBrush(painter, points, width, effect);
}

QPixmap BlurTool::buildEffect(const QPixmap &source)
{
    return QPixmap::fromImage(buildEffectImage(source.toImage()));
}

QImage BlurTool::buildEffectImage(const QImage &source)
{
    if (source.isNull())
        return {};
    const int w = source.width();
    // Under 8 px, w / 8 would be 0, hence the fixed width of 1 for narrow images; 800 px shrink to
    // 100.
    const QImage small = source.scaledToWidth(w < 16 ? 1 : w / 8, Qt::SmoothTransformation);
    return small.scaled(source.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

namespace {
PreparedEffect &preparedBlur()
{
    static PreparedEffect effect(&BlurTool::buildEffectImage);
    return effect;
}
} // namespace

void BlurTool::prepareEffect(const QPixmap &source)
{
    preparedBlur().prepare(source);
}

QPixmap BlurTool::effectFor(const QPixmap &source)
{
    return preparedBlur().effectFor(source);
}

} // namespace vorpix

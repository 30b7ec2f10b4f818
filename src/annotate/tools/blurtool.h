#pragma once

#include "annotate/tools/tool.h"

#include <QList>

namespace vorpix {

// Paints a blurred copy of the source through a wide round brush.
class BlurTool : public Tool {
    Q_OBJECT
public:
    using Tool::Tool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;
    void drawMove(const QPoint &point, QPainter &painter) override;
    void drawEnd(const QPoint &point, QPainter &painter) override;

    // The whole source smoothly scaled to an eighth and back; null for a null source.
    static QPixmap buildEffect(const QPixmap &source);

    QList<QPoint> points;
    QPixmap effect;
};

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

namespace vorpix {

// A glyph centred on the click. The glyph comes from the dynamic property
// "stampGlyph" ("✓" at construction); its size is max(16, 8 x width) px.
class StampTool : public OneShotTool {
    Q_OBJECT
public:
    explicit StampTool(QObject *parent = nullptr);
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;

    static QString defaultGlyph();
    static int glyphPixelSize(int width);
    // Paints the glyph with its ink box centred on `center`; nothing for an empty glyph.
    static void renderStamp(QPainter &painter, const QPoint &center, const QString &glyph,
                            const QColor &color, int width);
};

} // namespace vorpix

#pragma once

#include "annotate/tools/toolbases.h"

#include <QRect>

namespace vorpix {

// A text box with a pointer. The owners place and edit callouts themselves; the tool
// carries the box geometry and the painting every callout and AI callout mark uses.
class CalloutTool : public OneShotTool {
    Q_OBJECT
public:
    using OneShotTool::OneShotTool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;

    // The box for the text (or "标注" when the text is empty), top-left at `pos`.
    static QRect calloutBox(const QPoint &pos, const QString &text, bool numbered, int fontPx,
                            int weightLevel);
    // Pointer, box, optional number badge and text. `sizingText`, when not empty,
    // sizes the box instead of `text` and is never drawn. `width` is both the line
    // width (at least 2 is drawn) and the text weight level.
    static void renderCallout(QPainter &painter, const QPoint &boxPos, const QPoint &anchor,
                              const QString &text, bool numbered, int number, int fontPx,
                              int width, const QColor &color, const QString &sizingText);

    int fontPx = 16;
};

} // namespace vorpix

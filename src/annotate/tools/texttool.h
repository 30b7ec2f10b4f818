#pragma once

#include "annotate/annotationdoc.h"

#include "annotate/tools/toolbases.h"

#include <QFont>

namespace vorpix {

// Places one line of text with its top-left at the click. The owners open their own
// line editors; drawStart paints the dynamic property "inlineText" when it is set
// (and takes the font size from "fontPx" when that is set).
class TextTool : public OneShotTool {
    Q_OBJECT
public:
    using OneShotTool::OneShotTool;
    QString id() const override;
    QString name() const override;
    void drawStart(const QPoint &point, QPainter &painter) override;

    // The QFont weight of a weight level: 1 or less Light, 2 Normal, 3 Bold, 4+ Black.
    static QFont::Weight weightForLevel(int level);
    // The font of every text and callout.
    static QFont buildFont(int pixelSize, int weightLevel);
    // Paints one line of text with its top-left at `pos` (a committed text item).
    static void renderText(QPainter &painter, const QPoint &pos, const QString &text, int fontPx,
                           int weightLevel, const QColor &color);

    // The rectangle of a committed text: its text's bounds, grown by 2 px on every side.
    static QRect itemRect(const TextItem &item);

    int fontPx = 18;
};

} // namespace vorpix

/*
 * Paints a line of text and measures committed text items. Painting and measuring both go through
 * `buildFont`, so a change of family, size or weight there affects the two alike.
 */
#include "annotate/tools/texttool.h"

#include <QFontMetrics>
#include <QPainter>

namespace vorpix {

QString TextTool::id() const
{
    return QStringLiteral("text");
}

QString TextTool::name() const
{
    return tr("文字");
}

void TextTool::drawStart(const QPoint &point, QPainter &painter)
{
    const QString text = property("inlineText").toString();
    if (text.isEmpty())
        return;
    const QVariant px = property("fontPx");
    // The value is stored in the member, so it stays in force for later presses that find no
    // property.
    if (px.isValid())
        fontPx = px.toInt();
    // The tool's `width` serves as the weight level here, so the default of 3 paints bold.
    renderText(painter, point, text, fontPx, width, color);
}

QFont::Weight TextTool::weightForLevel(int level)
{
    if (level <= 1)
        return QFont::Light;
    if (level == 2)
        return QFont::Normal;
    if (level == 3)
        return QFont::Bold;
    return QFont::Black;
}

QFont TextTool::buildFont(int pixelSize, int weightLevel)
{
    QFont font;
    font.setFamilies({QStringLiteral("Segoe UI"), QStringLiteral("Microsoft YaHei UI")});
    // QFont rejects pixel sizes of zero or less, so those become 1.
    font.setPixelSize(pixelSize > 0 ? pixelSize : 1);
    font.setWeight(weightForLevel(weightLevel));
    return font;
}

void TextTool::renderText(QPainter &painter, const QPoint &pos, const QString &text, int fontPx,
                          int weightLevel, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    const QFont font = buildFont(fontPx, weightLevel);
    painter.setFont(font);
    painter.setPen(color);
    painter.setBrush(Qt::NoBrush);
    // `drawText` takes the baseline, hence the added ascent: a top at 50 with an ascent of 19
    // draws at 69.
    painter.drawText(QPoint(pos.x(), pos.y() + QFontMetrics(font).ascent()), text);
    painter.restore();
}

QRect TextTool::itemRect(const TextItem &item)
{
    const QFontMetrics fm(buildFont(item.fontPx, item.weight));
    // Only the size is kept, because the box's own origin is relative to the baseline.
    const QSize size = fm.boundingRect(item.text).size();
    return QRect(item.pos.x() - 2, item.pos.y() - 2, size.width() + 4, size.height() + 4);
}

} // namespace vorpix

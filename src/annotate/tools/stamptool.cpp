/*
 * Paints a single glyph on the press, taking the text from a dynamic property and the size from
 * `width`.
 */
#include "annotate/tools/stamptool.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace vorpix {

StampTool::StampTool(QObject *parent) : OneShotTool(parent)
{
    setProperty("stampGlyph", defaultGlyph());
}

QString StampTool::id() const
{
    return QStringLiteral("stamp");
}

QString StampTool::name() const
{
    return tr("图章");
}

QString StampTool::defaultGlyph()
{
    return QString(QChar(0x2713));
}

int StampTool::glyphPixelSize(int width)
{
    // Widths of 2 or less all give 16 px; width 3 gives 24.
    return std::max(16, 8 * width);
}

void StampTool::drawStart(const QPoint &point, QPainter &painter)
{
    QString glyph = property("stampGlyph").toString();
    // Covers a property that was cleared or set to an empty string after construction.
    if (glyph.isEmpty())
        glyph = defaultGlyph();
    renderStamp(painter, point, glyph, color, width);
}

void StampTool::renderStamp(QPainter &painter, const QPoint &center, const QString &glyph,
                            const QColor &color, int width)
{
    if (glyph.isEmpty())
        return;
    QFont font = painter.font();
    font.setPixelSize(glyphPixelSize(width));
    font.setWeight(QFont::Bold);
    // Where the emoji family of the design is missing, symbols come from a text font
    // (so they take the stamp's colour) and pictographs from the colour emoji font.
    font.setFamilies({QStringLiteral("Segoe UI Emoji"), QStringLiteral("DejaVu Sans"),
                      QStringLiteral("Noto Color Emoji")});
    painter.save();
    painter.setFont(font);
    painter.setPen(color);
    // The box is relative to the baseline origin, so its middle is subtracted from the centre.
    // With left 2, right 21, top -18 and bottom 1, a centre of (100, 100) draws from (89, 108),
    // and the ink covers x 91 to 110 and y 90 to 109.
    const QRect r = QFontMetrics(font).tightBoundingRect(glyph);
    painter.drawText(QPoint(center.x() - (r.left() + r.right()) / 2,
                            center.y() - (r.top() + r.bottom()) / 2),
                     glyph);
    painter.restore();
}

} // namespace vorpix

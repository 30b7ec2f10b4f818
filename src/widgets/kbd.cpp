/*
 * Draws key caps, either as a widget or straight onto another widget's painter. Both public
 * painters only choose colours and hand over to one shared routine, and measuring and drawing use
 * the same font, so a rect of chipSize() fits its text. Colours are looked up at each paint, which
 * makes a repaint enough after a theme change.
 */
#include "widgets/kbd.h"

#include "widgets/theme.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>

namespace vorpix::ui {

namespace {

void paintChipWith(QPainter *p, const QRect &rect, const QString &text, const QColor &fill, const QColor &edge,
                   const QColor &textColor)
{
    // Empty text draws nothing at all, although chipSize() still reserves 20 × 20 for it.
    if (!p || text.isEmpty())
        return;
    p->save();
    p->setRenderHint(QPainter::Antialiasing, true);
    // A 1 px pen is centred on its path; the half-pixel inset puts the line on whole pixels and
    // inside the rect. A 20 px wide rect at 0 gives edges at 0.5 and 19.5.
    const QRectF r = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    p->setPen(Qt::NoPen);
    p->setBrush(fill);
    p->drawRoundedRect(r, 4, 4);
    p->setPen(QPen(edge, 1));
    p->setBrush(Qt::NoBrush);
    p->drawRoundedRect(r, 4, 4);
    // The thicker bottom edge gives the cap its depth. It stops 4 px short of each side, where the
    // rounded corners begin.
    p->setPen(QPen(edge, 2));
    p->drawLine(QPointF(r.left() + 4, r.bottom()), QPointF(r.right() - 4, r.bottom()));
    p->setPen(textColor);
    p->setFont(Kbd::chipFont());
    p->drawText(rect.translated(0, -1), Qt::AlignCenter, text);
    p->restore();
}

} // namespace

Kbd::Kbd(const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_text(text)
{
    setObjectName(QStringLiteral("VxKbd"));
    // Painted text: a screen reader reads the keys from the name.
    setAccessibleName(text);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    subscribeTheme(this, [this] {
        updateGeometry();
        update();
    });
}

void Kbd::setText(const QString &text)
{
    if (text == m_text)
        return;
    // The accessible name and the size hint both derive from the text, so they are renewed
    // together with it.
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

QSize Kbd::sizeHint() const
{
    return chipSize(m_text);
}

QSize Kbd::minimumSizeHint() const
{
    return chipSize(m_text);
}

const QFont &Kbd::chipFont()
{
    // Chosen once, on first use, and kept for the whole run; it needs the application object to
    // exist by then. The first installed family in the list wins, else the system's fixed-width
    // font.
    static const QFont font = [] {
        QFont f;
        const QStringList installed = QFontDatabase::families();
        bool found = false;
        for (const QString &family :
             {QStringLiteral("JetBrains Mono"), QStringLiteral("Cascadia Code"), QStringLiteral("Consolas")}) {
            if (installed.contains(family, Qt::CaseSensitive)) {
                f = QFont(family);
                found = true;
                break;
            }
        }
        if (!found)
            f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        f.setPixelSize(11);
        return f;
    }();
    return font;
}

QSize Kbd::chipSize(const QString &text)
{
    const int advance = QFontMetrics(chipFont()).horizontalAdvance(text);
    // 5 px of room on either side, but never narrower than high: an advance of 7 gives 20 × 20,
    // one of 24 gives 34 × 20.
    return {std::max(20, advance + 10), 20};
}

void Kbd::paintChip(QPainter *painter, const QRect &rect, const QString &text)
{
    paintChipWith(painter, rect, text, c(Role::SurfaceOverlay), borderStrong(), c(Role::TextSecondary));
}

void Kbd::paintChipOnSolid(QPainter *painter, const QRect &rect, const QString &text, const QColor &textColor)
{
    // Dark text sits on a lighter chip, light text on a darker one: either way the chip
    // keeps the text's contrast with the fill it sits on.
    if (textColor.lightness() < 128)
        paintChipWith(painter, rect, text, QColor(255, 255, 255, 64), QColor(255, 255, 255, 110), textColor);
    else
        paintChipWith(painter, rect, text, QColor(0, 0, 0, 36), QColor(255, 255, 255, 89), textColor);
}

void Kbd::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintChip(&p, rect(), m_text);
}

} // namespace vorpix::ui

/*
 * Turns a variant, a size and the current theme into one style sheet, and paints an optional key
 * chip over the finished button. The setters skip unchanged values, store new ones and rebuild the
 * look through refreshTheme(). That method reserves room for the chip as right padding, and
 * paintEvent() later draws the chip inside this room at kbdChipRect(). The two must agree on the
 * size metrics and on the chip width, or the label and the chip would overlap.
 */
#include "widgets/button.h"

#include "widgets/kbd.h"
#include "widgets/theme.h"

#include <QPainter>

namespace vorpix::ui {

namespace {

// Pixel measures for one size. In each row chipBase is chipInset plus 8, which leaves an 8 pixel
// gap between the label's area and the chip.
struct SizeMetrics {
    int height;
    int fontPx;
    int padding;    // left and right without a key chip
    int chipBase;   // right padding before the chip width
    int chipInset;  // the chip's distance from the right edge
};

SizeMetrics metrics(Button::SizeVariant size)
{
    switch (size) {
    case Button::SizeVariant::Small:
        return {24, 12, 8, 16, 8};
    case Button::SizeVariant::Large:
        return {36, 14, 16, 24, 16};
    case Button::SizeVariant::Medium:
        break;
    }
    // Medium, and a fallback for values outside the enum.
    return {30, 13, 12, 20, 12};
}

QString hex(const QColor &color)
{
    return color.name();
}

// Style-sheet text for a background: "transparent" when fully transparent.
QString background(const QColor &color)
{
    return color.alpha() == 0 ? QStringLiteral("transparent") : hex(color);
}

// The %1 must be filled before this text goes into the button's style sheet, since a marker left
// in it would take part in the later numbering there.
const QString kBrandGradient =
    QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 #d35a0c)");

} // namespace

Button::Button(QWidget *parent)
    : QPushButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    refreshTheme();
    subscribeTheme(this, [this] { refreshTheme(); });
}

Button::Button(const QString &text, Variant variant, QWidget *parent)
    : Button(parent)
{
    // The delegated constructor has already styled the button as Default, so setVariant() does
    // further work only for another variant.
    setText(text);
    setVariant(variant);
}

void Button::setVariant(Variant variant)
{
    if (variant == m_variant)
        return;
    m_variant = variant;
    refreshTheme();
}

void Button::setSizeVariant(SizeVariant size)
{
    if (size == m_size)
        return;
    m_size = size;
    refreshTheme();
}

void Button::setKbd(const QString &keys)
{
    if (keys == m_kbd)
        return;
    m_kbd = keys;
    refreshTheme();
    // The chip width is part of the right padding, so layouts have to ask for the size hint again.
    updateGeometry();
    // The chip is painted by hand in paintEvent(), not by the style sheet, so a repaint is
    // requested here.
    update();
}

void Button::setLeadingIcon(IconFactory::Kind kind)
{
    // The flag is tested too because m_leadingIcon starts as Square: without it, asking a new
    // button for Square would look like no change and show nothing.
    if (m_hasLeadingIcon && kind == m_leadingIcon)
        return;
    m_leadingIcon = kind;
    m_hasLeadingIcon = true;
    refreshTheme();
    updateGeometry();
}

void Button::clearLeadingIcon()
{
    if (!m_hasLeadingIcon)
        return;
    m_hasLeadingIcon = false;
    // refreshTheme() sets an icon when there is one but does not remove an old one, so it has to
    // be dropped here.
    setIcon(QIcon());
    refreshTheme();
    updateGeometry();
}

// Gives the resting ground as a single flat colour, which foregroundColor() uses to choose
// readable text. For Primary this is the gradient's first stop. The style sheet colours are chosen
// separately in refreshTheme(), so a change to a variant's ground belongs in both places.
QColor Button::backgroundColor() const
{
    switch (m_variant) {
    case Variant::Primary:
        return c(Role::BrandFill);
    case Variant::Ghost:
        return Qt::transparent;
    case Variant::DangerSolid:
        return c(Role::Danger);
    case Variant::SuccessSolid:
        return c(Role::Success);
    case Variant::Default:
    case Variant::Danger:
        break;
    }
    return c(Role::SurfaceOverlay);
}

QColor Button::foregroundColor() const
{
    switch (m_variant) {
    case Variant::Primary:
        // White on the orange reads at 3:1 at best; the UI kit's text for the brand fill
        // reads at 4.6:1 or more over the whole gradient.
        return onBrandText();
    case Variant::Ghost:
        return c(Role::TextSecondary);
    case Variant::Danger:
        // The dark theme's red reads at 3.6:1 on the button's own ground: made lighter
        // there until it reads.
        return readableOn(c(Role::Danger), backgroundColor());
    case Variant::DangerSolid:
    case Variant::SuccessSolid:
        // Warm white or dark, whichever reads better on the fill: the dark theme's fills
        // are light enough that white on them falls short.
        return onBrandText(backgroundColor());
    case Variant::Default:
        break;
    }
    return c(Role::TextPrimary);
}

void Button::refreshTheme()
{
    QString bg, border, hoverBg, hoverBorder, pressedBg;
    // The label and the leading icon share this colour.
    const QColor text = foregroundColor();
    switch (m_variant) {
    case Variant::Default:
        bg = hex(c(Role::SurfaceOverlay));
        border = hex(borderStrong());
        hoverBg = rgba(hoverOverlay());
        hoverBorder = hex(c(Role::TextDisabled));
        pressedBg = rgba(activeOverlay());
        break;
    case Variant::Primary:
        bg = kBrandGradient.arg(hex(c(Role::BrandFill)));
        border = QStringLiteral("transparent");
        hoverBg = hex(c(Role::BrandFill));
        hoverBorder = QStringLiteral("transparent");
        pressedBg = QStringLiteral("#d35a0c");
        break;
    case Variant::Ghost:
        bg = background(Qt::transparent);
        border = QStringLiteral("transparent");
        hoverBg = rgba(hoverOverlay());
        hoverBorder = QStringLiteral("transparent");
        pressedBg = rgba(activeOverlay());
        break;
    case Variant::Danger:
        bg = hex(c(Role::SurfaceOverlay));
        border = hex(borderStrong());
        hoverBg = rgba(soft(Role::Danger));
        hoverBorder = hex(c(Role::Danger));
        pressedBg = rgba(activeOverlay());
        break;
    case Variant::DangerSolid:
        bg = hex(c(Role::Danger));
        border = hex(c(Role::Danger));
        hoverBg = rgba(withAlpha(c(Role::Danger), 220));
        hoverBorder = hex(c(Role::Danger));
        pressedBg = hex(c(Role::Danger).darker(112));
        break;
    case Variant::SuccessSolid:
        bg = hex(c(Role::Success));
        border = hex(c(Role::Success));
        hoverBg = hex(c(Role::SuccessBright));
        hoverBorder = hex(c(Role::SuccessBright));
        pressedBg = hex(c(Role::Success).darker(112));
        break;
    }

    const SizeMetrics m = metrics(m_size);
    setFixedHeight(m.height);

    if (m_hasLeadingIcon) {
        // The icon is made at 24 and shown at 14 pixels.
        setIcon(IconFactory::make(m_leadingIcon, text, 24));
        setIconSize(QSize(14, 14));
    }

    // With a chip, the right padding grows to hold it: a Medium button with a 20 pixel chip gets
    // 20 + 20 = 40 pixels instead of 12.
    int paddingRight = m.padding;
    if (!m_kbd.isEmpty())
        paddingRight = m.chipBase + Kbd::chipSize(m_kbd).width();

    // The first arg() call fills %1 to %9. The second takes the lowest markers still left, %10 to
    // %13, in the order of its arguments, so the right padding comes last although its marker
    // stands early in the text. A new value needs its place in this order.
    const QString qss =
        QStringLiteral("QPushButton { background: %1; border: 1px solid %2; border-radius: %3px; color: %4; "
                       "font-size: %5px; font-weight: %6; padding-top: 0px; padding-right: %13px; "
                       "padding-bottom: 0px; padding-left: %7px; }\n"
                       "QPushButton:hover { background: %8; border-color: %9; }\n"
                       "QPushButton:pressed { background: %10; }\n"
                       "QPushButton:disabled { background: transparent; color: %11; border-color: %12; }")
            .arg(bg, border, QString::number(6), hex(text), QString::number(m.fontPx),
                 QString::number(m_variant == Variant::Primary ? 700 : 400), QString::number(m.padding), hoverBg,
                 hoverBorder)
            .arg(pressedBg, hex(c(Role::TextDisabled)), hex(c(Role::Border)), QString::number(paddingRight));
    setStyleSheet(qss);
}

QRect Button::kbdChipRect() const
{
    if (m_kbd.isEmpty())
        return {};
    const QSize chip = Kbd::chipSize(m_kbd);
    // On a Medium button 100 pixels wide, a 20 pixel chip starts at 100 - 12 - 20 = 68, inside the
    // 40 pixels of right padding that begin at 60.
    const int left = width() - metrics(m_size).chipInset - chip.width();
    const int top = (height() - chip.height()) / 2;
    return {QPoint(left, top), chip};
}

void Button::paintEvent(QPaintEvent *event)
{
    // The base class paints first, because its background would otherwise cover the chip.
    QPushButton::paintEvent(event);
    if (m_kbd.isEmpty())
        return;
    QPainter p(this);
    const QRect chip = kbdChipRect();
    // On filled variants the chip takes the label's colour, so it stays in step with the text
    // chosen for that fill; the others use the plain chip.
    switch (m_variant) {
    case Variant::Primary:
        Kbd::paintChipOnSolid(&p, chip, m_kbd, foregroundColor());
        break;
    case Variant::DangerSolid:
    case Variant::SuccessSolid:
        Kbd::paintChipOnSolid(&p, chip, m_kbd, foregroundColor());
        break;
    default:
        Kbd::paintChip(&p, chip, m_kbd);
        break;
    }
}

} // namespace vorpix::ui

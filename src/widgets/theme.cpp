/*
 * Turns colour roles into concrete colours for the light or dark theme and derives the rest from
 * them: overlays, soft fills, readable text and the application palette. Functions without a dark
 * argument read one shared flag at the moment of the call, so a colour already handed out does not
 * follow a theme change; subscribeTheme lets its holder fetch it again. Translucent colours are
 * blended onto their ground before contrast is measured. The helpers at the end size labels and
 * buttons from their texts.
 */
#include "widgets/theme.h"

#include "app/application.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include <cmath>

namespace vorpix::ui {

namespace {

// Stands in for a role outside the table.
constexpr QColor kUnknownRole{0xF0, 0xEB, 0xE3};
constexpr QColor kWarmWhite{0xFF, 0xF8, 0xF0};
constexpr QColor kWarmDark{0x17, 0x14, 0x0F};

struct RolePair {
    QColor light;
    QColor dark;
};

// Indexed by Role, in declaration order.
constexpr RolePair kRoles[] = {
    {Light::SurfaceBase, Color::SurfaceBase},       // SurfaceBase
    {Light::SurfaceRaised, Color::SurfaceRaised},   // SurfaceRaised
    {Light::SurfaceSunken, Color::SurfaceOverlay},  // SurfaceOverlay
    {Light::SurfaceRaised, Color::SurfaceGlass},    // SurfaceGlass
    {Light::Border, Color::Border},                 // Border
    {Light::TextPrimary, Color::TextPrimary},       // TextPrimary
    {Light::TextSecondary, Color::TextSecondary},   // TextSecondary
    {Light::TextDisabled, Color::TextDisabled},     // TextDisabled
    {Light::BrandPrimary, Color::BrandPrimary},     // BrandPrimary
    {Light::BrandHover, Color::BrandBright},        // BrandHover
    {Light::OnBrand, Color::BrandOnBrand},          // OnBrand
    {Light::Danger, Color::Danger},                 // Danger
    {Light::Success, Color::SuccessV2},             // Success
    {Light::SuccessBright, Color::SuccessBright},   // SuccessBright
    {Light::Warning, Color::Warning},               // Warning
    {Light::Info, Color::Info},                     // Info
    {Light::Ai, Color::Ai},                         // Ai
    {Light::AiSoft, Color::AiSoft},                 // AiSoft
    {Light::Record, Color::Record},                 // Record
    {Light::RecordIdle, Color::RecordIdle},         // RecordIdle
    {Light::AccentSoft, Color::AccentSoft},         // AccentSoft
    {Light::AccentEdge, Color::AccentEdge},         // AccentEdge
    {Light::SurfaceCanvas, Color::SurfaceCanvas},   // SurfaceCanvas
    {Light::SurfaceSunken, Color::SurfaceSunken},   // SurfaceSunken
    {Light::BorderSubtle, Color::BorderSubtle},     // BorderSubtle
    {Light::SuccessSoft, Color::SuccessSoft},       // SuccessSoft
    {Light::WarningSoft, Color::WarningSoft},       // WarningSoft
    {Light::DangerSoft, Color::DangerSoft},         // DangerSoft
    {Light::InfoSoft, Color::InfoSoft},             // InfoSoft
    {Light::WindowTint, Color::WindowTint},         // WindowTint
    {Light::SheetCanvas, Color::SheetCanvas},       // SheetCanvas
    {Light::BrandFill, Color::BrandFill},           // BrandFill
    {Light::BrandGradFrom, Color::BrandGradFrom},   // BrandGradFrom
    {Light::BrandGradTo, Color::BrandGradTo},       // BrandGradTo
    {Light::BrandText, Color::BrandText},           // BrandText
    {Light::BrandFillDeep, Color::BrandFillDeep},   // BrandFillDeep
};
// Catches a missing or surplus row, but not two rows in the wrong order. BrandFillDeep must stay
// the last role; a role added after it has to take its place here.
static_assert(std::size(kRoles) == static_cast<size_t>(Role::BrandFillDeep) + 1, "one entry per role");

// WCAG 2.0 relative luminance.
double relLuminance(const QColor &color)
{
    // Undoes the sRGB curve for a channel from 0 to 1. Alpha plays no part, so a translucent
    // colour has to go through blendOver first.
    auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(double a, double b)
{
    // Takes luminances, not colours, in either order. White on black gives 1.05 / 0.05, or 21, and
    // equal luminances give 1.
    const double hi = std::max(a, b);
    const double lo = std::min(a, b);
    return (hi + 0.05) / (lo + 0.05);
}

} // namespace

QColor withAlpha(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

QColor c(Role role, bool dark)
{
    const int index = static_cast<int>(role);
    // The table is indexed by the role's number, so a value cast from outside the enum must not
    // reach it.
    if (index < 0 || index >= static_cast<int>(std::size(kRoles)))
        return kUnknownRole;
    return dark ? kRoles[index].dark : kRoles[index].light;
}

QColor c(Role role)
{
    return c(role, detail::darkFlag());
}

QString rgba(const QColor &color)
{
    // Style sheets take alpha here as a fraction: an alpha of 36 out of 255 is written as 0.141.
    return QStringLiteral("rgba(%1,%2,%3,%4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(QString::number(color.alphaF(), 'f', 3));
}

void subscribeTheme(QObject *owner, std::function<void()> callback)
{
    Application *app = Application::instance();
    if (!owner || !callback || !app)
        return;
    // The owner is the connection's context, so the callback ends with it and may capture it.
    // Nothing is called at subscription, so a subscriber sets its first colours itself, as Segment
    // does.
    QObject::connect(app, &Application::effectiveThemeChanged, owner,
                     [callback = std::move(callback)](bool) { callback(); });
}

QColor hoverOverlay()
{
    return withAlpha(c(Role::BorderSubtle), 15);
}

QColor activeOverlay()
{
    // About 10 percent opaque, against about 6 percent for the hover overlay.
    return withAlpha(c(Role::BorderSubtle), 26);
}

QColor borderStrong(bool dark)
{
    // The border lightened by 130 % (dark) or darkened by 112 % (light), kept as the
    // values the style sheets were measured with: QColor::lighter's integer HSV
    // rounding differs by one step between Qt releases.
    constexpr QColor kDark{0x4B, 0x43, 0x36};
    constexpr QColor kLight{0xCC, 0xC7, 0xBF};
    return dark ? kDark : kLight;
}

QColor borderStrong()
{
    return borderStrong(detail::darkFlag());
}

QColor soft(Role role)
{
    switch (role) {
    case Role::BrandPrimary:
    case Role::BrandHover:
    case Role::BrandFill:
    case Role::BrandText:
        return c(Role::AccentSoft);
    case Role::Danger:
        return c(Role::DangerSoft);
    case Role::Success:
        return c(Role::SuccessSoft);
    case Role::Warning:
        return c(Role::WarningSoft);
    case Role::Info:
        return c(Role::InfoSoft);
    case Role::Ai:
        return c(Role::AiSoft);
    default:
        // A role without a soft partner becomes its own colour at about 14 percent opacity.
        return withAlpha(c(role), 36);
    }
}

QColor dangerFill()
{
    // The dark value is not in the role table, so c(Role::Danger) does not return it.
    return detail::darkFlag() ? Color::DangerV2 : Light::Danger;
}

QColor readableOnFill(const QColor &text, const QColor &fill)
{
    // Every surface, plain or under the tint of a row or a card that a state marks
    // (a stale client, a warning, a chosen item).
    QColor shown = text;
    // Five surfaces with six tints each make 30 grounds. The colour found for one ground is the
    // start for the next, so corrections add up, while a ground it already reads on leaves it
    // alone.
    for (const Role surface : {Role::SurfaceBase, Role::SurfaceRaised, Role::SurfaceOverlay, Role::SurfaceCanvas,
                               Role::SheetCanvas}) {
        for (const Role tint : {Role::SurfaceBase, Role::WarningSoft, Role::DangerSoft, Role::InfoSoft, Role::SuccessSoft,
                                Role::AccentSoft}) {
            // SurfaceBase in the tint list means no tint, which tests the surface by itself.
            const QColor ground = tint == Role::SurfaceBase ? c(surface) : blendOver(c(surface), c(tint));
            // The fill may be translucent, so what the text really stands on is the fill blended
            // over this ground.
            shown = readableOn(shown, blendOver(ground, fill));
        }
    }
    return shown;
}

QColor onSoft(Role role)
{
    return readableOnFill(c(role), soft(role));
}

QColor blendOver(const QColor &base, const QColor &over)
{
    // The base counts as opaque and the result is opaque. With alpha 51, a fifth, a channel of 200
    // over 100 becomes 200 * 0.2 + 100 * 0.8 = 120.
    const double a = over.alphaF();
    auto mix = [a](int o, int b) { return static_cast<int>(std::lround(o * a + b * (1.0 - a))); };
    const int r = mix(over.red(), base.red());
    const int g = mix(over.green(), base.green());
    const int b = mix(over.blue(), base.blue());
    auto inRange = [](int v) { return v >= 0 && v <= 255; };
    if (!inRange(r) || !inRange(g) || !inRange(b))
        return {};
    return QColor(r, g, b);
}

QColor onSolidText()
{
    return kWarmWhite;
}

QColor onBrandText(const QColor &background)
{
    const double bg = relLuminance(background);
    const double darkRatio = contrast(relLuminance(kWarmDark), bg);
    const double lightRatio = contrast(relLuminance(kWarmWhite), bg);
    // The candidate with the higher contrast is taken, the dark one on a tie, and then adjusted
    // only if it still falls short.
    return readableOn(darkRatio >= lightRatio ? kWarmDark : kWarmWhite, background);
}

QColor onBrandText()
{
    return onBrandText(c(Role::BrandFill));
}

QColor readableOn(const QColor &text, const QColor &ground, double least)
{
    const double bg = relLuminance(ground);
    // Near a luminance of 0.18 black and white contrast about equally with the ground, 4.6 and
    // 4.57. Below it there is more to gain by lightening the text, above it by darkening.
    const bool lighten = bg < 0.18;
    QColor shown = text;
    // Steps of 4 percent keep the colour close to the one asked for, and a text that already reads
    // is returned unchanged. The limit of 40 ends the search when the contrast cannot be reached;
    // the last colour tried is then returned.
    for (int step = 0; step < 40 && contrast(relLuminance(shown), bg) < least; ++step)
        shown = lighten ? shown.lighter(104) : shown.darker(104);
    return shown;
}

QPalette paletteFor(bool dark)
{
    // Roles are looked up for the theme passed in, not the shared flag, so a palette can be built
    // for either theme at any time.
    const auto role = [dark](Role r) { return c(r, dark); };
    const QColor window = role(Role::SurfaceRaised);
    const QColor base = role(Role::SurfaceBase);
    // Blended over the window colour because the shades below are worked out from an opaque button
    // colour.
    const QColor button = blendOver(window, role(Role::SurfaceOverlay));
    const QColor text = role(Role::TextPrimary);
    const QColor disabledText = role(Role::TextDisabled);

    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, blendOver(base, role(Role::SurfaceOverlay)));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::PlaceholderText, role(Role::TextSecondary));
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, kWarmWhite);
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    // A soft orange under the usual text: it reads under style sheets that give a
    // selection only a background of their own, too.
    p.setColor(QPalette::Highlight, blendOver(base, withAlpha(role(Role::BrandFill), 90)));
    p.setColor(QPalette::HighlightedText, text);
    p.setColor(QPalette::Link, role(Role::BrandText));
    p.setColor(QPalette::LinkVisited, role(Role::BrandText));
    // The bevels the style draws round buttons, frames and scroll bars.
    p.setColor(QPalette::Light, dark ? button.lighter(130) : QColor(Qt::white));
    // Lies between the button and its lightest bevel: 115 against 130 in the dark theme, 104
    // against plain white in the light one.
    p.setColor(QPalette::Midlight, dark ? button.lighter(115) : button.lighter(104));
    p.setColor(QPalette::Mid, blendOver(window, role(Role::Border)));
    p.setColor(QPalette::Dark, borderStrong(dark));
    p.setColor(QPalette::Shadow, dark ? QColor(0, 0, 0) : borderStrong(dark).darker(150));
    // setColor without a group fills all groups, so the disabled colours have to come after the
    // general ones or they would be overwritten.
    for (const QPalette::ColorRole r : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, r, disabledText);
    p.setColor(QPalette::Disabled, QPalette::Highlight, blendOver(window, role(Role::Border)));
    p.setColor(QPalette::Disabled, QPalette::HighlightedText, disabledText);
    return p;
}

void fitWrappedLabelToWidth(QLabel *label, int width)
{
    if (!label || width <= 0)
        return;
    label->setFixedWidth(width);
    // A label that does not wrap has no height for a width and answers -1; its size hint serves
    // then.
    int height = label->heightForWidth(width);
    if (height < 1)
        height = label->sizeHint().height();
    // The minimum keeps a layout from squeezing the wrapped lines. It is measured once, so a new
    // text or font needs another call.
    label->setMinimumHeight(height);
}

void fitWrappedLabel(QLabel *label, int chars)
{
    if (!label)
        return;
    // With a zero 8 pixels wide, 40 characters make a width of 320. A count of zero or less leaves
    // the label untouched.
    const int width = chars * QFontMetrics(label->font()).horizontalAdvance(QLatin1Char('0'));
    if (width <= 0)
        return;
    fitWrappedLabelToWidth(label, width);
}

void holdWidthForTexts(QPushButton *button, const QStringList &texts)
{
    if (!button)
        return;
    // Polishing applies the style sheet's font and padding, which the size hints below depend on.
    button->ensurePolished();
    const QString shown = button->text();
    // Starting from the present minimum means that repeated calls can widen the button but never
    // narrow it.
    int widest = button->minimumWidth();
    for (const QString &text : texts) {
        button->setText(text);
        widest = std::max(widest, button->sizeHint().width());
    }
    // The measuring replaced the button's text, so its own is put back.
    button->setText(shown);
    button->setMinimumWidth(widest);
}

} // namespace vorpix::ui

namespace vorpix::ui::detail {

bool &darkFlag()
{
    // Made on first use, so code that runs during static initialization can read it too. It starts
    // dark, and the reference returned is the way to change it.
    static bool dark = true;
    return dark;
}

} // namespace vorpix::ui::detail

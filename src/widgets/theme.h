#pragma once

#include <QColor>
#include <QString>

#include <functional>

class QLabel;
class QObject;
class QPalette;
class QPushButton;

// The theme layer of the UI kit: two fixed palettes, the colour roles every themed
// widget asks for, and the subscription through which widgets restyle themselves
// when the effective theme flips between light and dark.
namespace vorpix::ui {

// Light palette.
namespace Light {
inline constexpr QColor SurfaceBase{0xFF, 0xFF, 0xFF};
inline constexpr QColor SurfaceRaised{0xFF, 0xFF, 0xFF};
inline constexpr QColor SurfaceSunken{0xF1, 0xED, 0xE6};
inline constexpr QColor SurfaceCanvas{0xF6, 0xF3, 0xEE};
inline constexpr QColor Border{0xE4, 0xDF, 0xD6};
inline constexpr QColor BorderSubtle{0x1C, 0x18, 0x14, 18};
inline constexpr QColor TextPrimary{0x1C, 0x18, 0x14};
inline constexpr QColor TextSecondary{0x6B, 0x62, 0x55};
inline constexpr QColor TextDisabled{0xB8, 0xB0, 0xA2};
inline constexpr QColor BrandPrimary{0xC7, 0x75, 0x2C};
inline constexpr QColor BrandHover{0xD9, 0x85, 0x2F};
inline constexpr QColor OnBrand{0xFF, 0xF8, 0xF0};
inline constexpr QColor Danger{0xC0, 0x29, 0x2E};
inline constexpr QColor Success{0x16, 0x7C, 0x3C};
inline constexpr QColor SuccessBright{0x37, 0xB3, 0x4A};
// Dark enough that it reads at 4.5:1 as text on its own soft fill and on every
// surface, and the warm white reads on it as a fill.
inline constexpr QColor Warning{0x98, 0x5A, 0x04};
inline constexpr QColor Info{0x35, 0x61, 0x8E};
inline constexpr QColor Ai{0x7A, 0x4C, 0xA8};
inline constexpr QColor AiSoft{0xF3, 0xEB, 0xFA};
inline constexpr QColor Record{0xD8, 0x34, 0x2A};
inline constexpr QColor RecordIdle{0x9B, 0x91, 0x84};
inline constexpr QColor AccentSoft{0xFF, 0xF2, 0xE2};
inline constexpr QColor AccentEdge{0xD6, 0x6A, 0x08, 82};
inline constexpr QColor SuccessSoft{0xE6, 0xF4, 0xEA};
inline constexpr QColor WarningSoft{0xFD, 0xF3, 0xE0};
inline constexpr QColor DangerSoft{0xFB, 0xEA, 0xEA};
inline constexpr QColor InfoSoft{0xE9, 0xF0, 0xF7};
inline constexpr QColor WindowTint{0xFB, 0xEE, 0xE1};
inline constexpr QColor SheetCanvas{0xFC, 0xFA, 0xF7};
inline constexpr QColor BrandFill{0xF0, 0x7A, 0x1F};
inline constexpr QColor BrandFillDeep{0xD3, 0x5A, 0x0C};
inline constexpr QColor BrandGradFrom{0xFF, 0xA5, 0x3D};
inline constexpr QColor BrandGradTo{0xF0, 0x70, 0x1A};
inline constexpr QColor BrandText{0xB6, 0x52, 0x0C};
inline constexpr QColor BrandTint{0xFB, 0xF0, 0xE5};
} // namespace Light

// Dark palette. Always-dark surfaces (tool bars, players, the action overlay) use
// these directly, whatever the theme.
namespace Color {
inline constexpr QColor SurfaceBase{0x1E, 0x1A, 0x14};
inline constexpr QColor SurfaceRaised{0x26, 0x22, 0x1A};
inline constexpr QColor SurfaceOverlay{0x2F, 0x2A, 0x21};
inline constexpr QColor SurfaceGlass{0x2C, 0x28, 0x20};
inline constexpr QColor SurfaceSunken{0x13, 0x10, 0x09};
inline constexpr QColor SurfaceCanvas{0x17, 0x14, 0x0F};
inline constexpr QColor Border{0x3A, 0x34, 0x2A};
inline constexpr QColor BorderSubtle{0xFF, 0xF8, 0xEB, 18};
inline constexpr QColor TextPrimary{0xF0, 0xEB, 0xE3};
inline constexpr QColor TextSecondary{0xB5, 0xAC, 0x9C};
inline constexpr QColor TextDisabled{0x58, 0x51, 0x3F};
inline constexpr QColor BrandPrimary{0xC7, 0x75, 0x2C};
inline constexpr QColor BrandBright{0xFF, 0x9F, 0x45};
inline constexpr QColor BrandOnBrand{0xFF, 0xF8, 0xF0};
// The red of fills on the dark surfaces (a close button under the pointer, a
// recording's dot); as text or a sign the dark theme takes the lighter Danger, which
// reads at 4.5:1 on every dark surface and on the red's own soft fill over them.
inline constexpr QColor DangerV2{0xE5, 0x48, 0x4D};
inline constexpr QColor Danger{0xF4, 0x7C, 0x7F};
inline constexpr QColor SuccessV2{0x3F, 0xBF, 0x56};
inline constexpr QColor SuccessBright{0x37, 0xB3, 0x4A};
inline constexpr QColor Warning{0xE0, 0xA0, 0x30};
inline constexpr QColor Info{0x6E, 0x9B, 0xC4};
inline constexpr QColor Ai{0xB9, 0x8B, 0xE0};
inline constexpr QColor AiSoft{0xB9, 0x8B, 0xE0, 41};
inline constexpr QColor Record{0xFF, 0x44, 0x38};
inline constexpr QColor RecordIdle{0x8C, 0x83, 0x78};
inline constexpr QColor AccentSoft{0xFF, 0x92, 0x27, 36};
inline constexpr QColor AccentEdge{0xFF, 0x92, 0x27, 97};
inline constexpr QColor SuccessSoft{0x3F, 0xBF, 0x56, 36};
inline constexpr QColor WarningSoft{0xE0, 0xA0, 0x30, 36};
inline constexpr QColor DangerSoft{0xE5, 0x48, 0x4D, 36};
inline constexpr QColor InfoSoft{0x6E, 0x9B, 0xC4, 36};
inline constexpr QColor WindowTint{0x11, 0x0E, 0x0A};
inline constexpr QColor SheetCanvas{0x1A, 0x16, 0x11};
inline constexpr QColor BrandFill{0xF0, 0x7A, 0x1F};
inline constexpr QColor BrandFillDeep{0xD3, 0x5A, 0x0C};
inline constexpr QColor BrandGradFrom{0xFF, 0x9F, 0x45};
inline constexpr QColor BrandGradTo{0xE8, 0x68, 0x1A};
inline constexpr QColor BrandText{0xFF, 0x9F, 0x45};
// Text and icons on the orange of the always-dark bars (a checked tool, the main
// button, and the brighter orange under the pointer): the warm white reads at only
// 3.3:1 on BrandPrimary, the warm dark at 5.3:1.
inline constexpr QColor OnBrandPrimary{0x17, 0x14, 0x0F};
inline constexpr QColor HoverGlass{0xFF, 0xF8, 0xEB, 20};
inline constexpr QColor ActiveGlass{0xFF, 0xF8, 0xEB, 33};
inline constexpr QColor WarmEdge{0xFF, 0xF8, 0xEB, 41};
inline constexpr QColor ScrimWeak{0x00, 0x00, 0x00, 36};
} // namespace Color

// The colour roles; c() gives a role's colour in the current theme.
enum class Role : int {
    SurfaceBase,
    SurfaceRaised,
    SurfaceOverlay,
    SurfaceGlass,
    Border,
    TextPrimary,
    TextSecondary,
    TextDisabled,
    BrandPrimary,
    BrandHover,
    OnBrand,
    Danger,
    Success,
    SuccessBright,
    Warning,
    Info,
    Ai,
    AiSoft,
    Record,
    RecordIdle,
    AccentSoft,
    AccentEdge,
    SurfaceCanvas,
    SurfaceSunken,
    BorderSubtle,
    SuccessSoft,
    WarningSoft,
    DangerSoft,
    InfoSoft,
    WindowTint,
    SheetCanvas,
    BrandFill,
    BrandGradFrom,
    BrandGradTo,
    BrandText,
    BrandFillDeep,
};

// Semantic tones of pills and badges.
enum class Tone : int {
    Neutral = 0,
    Brand = 1,
    Success = 2,
    Warning = 3,
    Danger = 4,
    Info = 5,
    Ai = 6,
};

QColor c(Role role);
// A role's colour in an explicitly chosen theme (windows that are always dark or
// always light, and the style-sheet helpers that take a theme argument).
QColor c(Role role, bool dark);

// "rgba(r,g,b,a)" with the alpha as a fraction of three decimals, for translucent
// colours in style sheets (QColor::name() drops the alpha).
QString rgba(const QColor &color);

// Calls `callback` after every announced change of the effective theme, for as long
// as `owner` lives. Does not call it now.
void subscribeTheme(QObject *owner, std::function<void()> callback);

// The colour with its alpha replaced (0-255).
QColor withAlpha(QColor color, int alpha);

QColor hoverOverlay();
QColor activeOverlay();
QColor borderStrong();
QColor borderStrong(bool dark);
QColor soft(Role role);
// The red of a solid fill behind warm white (a close button under the pointer): the
// dark theme's red for texts is too light to carry white.
QColor dangerFill();
// `text` as it is where it reads at 4.5:1 on `fill` (a chip's, perhaps translucent) laid
// over any surface of the theme, else made lighter (dark theme) or darker (light theme)
// until it does.
QColor readableOnFill(const QColor &text, const QColor &fill);
// A role's colour as the text of its own soft fill (a badge, a pill, a state chip).
QColor onSoft(Role role);
QColor blendOver(const QColor &base, const QColor &over);
QColor onSolidText();
// Text on a solid fill: the warm dark or the warm white, whichever reads better on it,
// made lighter or darker where neither reaches 4.5:1.
QColor onBrandText(const QColor &background);
QColor onBrandText();

// `text` as it is where it reads on `ground` at `least`:1 (WCAG contrast), else made
// lighter (on a dark ground) or darker (on a light one) until it does.
QColor readableOn(const QColor &text, const QColor &ground, double least = 4.5);

// The application palette of a theme: what the style paints with where no style sheet of
// ours says otherwise (Qt's own file and input dialogs, message boxes, tool tips, links
// in rich text).
QPalette paletteFor(bool dark);

// Fixes a word-wrapped label to a width and gives it the height its text needs there.
void fitWrappedLabelToWidth(QLabel *label, int width);
// The same with the width given in characters ("0") of the label's font.
void fitWrappedLabel(QLabel *label, int chars);

// Holds a button at least as wide as the widest of the texts it shows in turn (a text
// that changes with its state: a prompt while it records, a confirmation), so that none
// of them is cut and the controls beside it stay put when it changes. Measured with the
// style the button has now: call it once the button sits under its window's style sheet.
void holdWidthForTexts(QPushButton *button, const QStringList &texts);

} // namespace vorpix::ui

namespace vorpix::ui::detail {

// Whether the UI is dark now. One process-wide flag, true until the first theme is
// applied; the application object writes it, the palette lookups read it.
bool &darkFlag();

} // namespace vorpix::ui::detail

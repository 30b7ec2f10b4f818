/*
 * Fills style sheet templates from the theme and provides the chevron images that sheets point to.
 * A table pairs each placeholder with a function that reads its value when called, and
 * fillTokens() walks that table. The combo box, sort and spin box fragments use numbered markers
 * instead and get their image paths from the two chevron functions, which first draw a missing
 * file into the cache directory. The results are plain text with the colours written in, so a
 * sheet must be built and applied again after a theme change.
 */
#include "widgets/qsstemplate.h"

#include "app/application.h"
#include "base/checkedfile.h"
#include "base/datapaths.h"
#include "capture/output/pngwriter.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <functional>

namespace vorpix::ui {

namespace {

// name() gives #rrggbb without the alpha; a colour whose transparency must survive goes through
// rgba() instead.
QString hex(const QColor &color)
{
    return color.name();
}

// The coordinates are fractions of the painted box, so the colours run from its top left to its
// bottom right corner, whatever its size.
QString gradient(const QColor &from, const QColor &to)
{
    return QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)").arg(hex(from), hex(to));
}

// The value is a function rather than a finished string because the table is built once while the
// theme can change later: each fill calls it and gets the colour of that moment. The lambdas below
// must stay without captures to convert to this plain pointer.
struct Token {
    const char *name;
    QString (*value)();
};

QString num(int n)
{
    return QString::number(n);
}

// In filling order. Every name ends with "@", so no token is a prefix of another.
const Token kTokens[] = {
    {"@surfaceCanvas@", [] { return hex(c(Role::SurfaceCanvas)); }},
    {"@surfaceBase@", [] { return hex(c(Role::SurfaceBase)); }},
    {"@surfaceRaised@", [] { return hex(c(Role::SurfaceRaised)); }},
    {"@surfaceOverlay@", [] { return hex(c(Role::SurfaceOverlay)); }},
    {"@surfaceSunken@", [] { return hex(c(Role::SurfaceSunken)); }},
    {"@surfaceGlass@", [] { return hex(c(Role::SurfaceGlass)); }},
    {"@border@", [] { return hex(c(Role::Border)); }},
    {"@borderSubtle@", [] { return rgba(c(Role::BorderSubtle)); }},
    {"@borderStrong@", [] { return hex(borderStrong()); }},
    {"@textPrimary@", [] { return hex(c(Role::TextPrimary)); }},
    {"@textSecondary@", [] { return hex(c(Role::TextSecondary)); }},
    {"@textDisabled@", [] { return hex(c(Role::TextDisabled)); }},
    {"@onBrand@", [] { return hex(c(Role::OnBrand)); }},
    {"@onBrandStrong@", [] { return hex(onBrandText(c(Role::BrandFill))); }},
    {"@accentSoft@", [] { return rgba(c(Role::AccentSoft)); }},
    {"@accentEdge@", [] { return rgba(c(Role::AccentEdge)); }},
    {"@windowTint@", [] { return hex(c(Role::WindowTint)); }},
    {"@sheetCanvas@", [] { return hex(c(Role::SheetCanvas)); }},
    {"@brandFill@", [] { return hex(c(Role::BrandFill)); }},
    {"@brandFillDeep@", [] { return hex(c(Role::BrandFillDeep)); }},
    {"@brandText@", [] { return hex(c(Role::BrandText)); }},
    {"@brandGradient@", [] { return gradient(c(Role::BrandGradFrom), c(Role::BrandGradTo)); }},
    {"@brandButton@", [] { return gradient(c(Role::BrandFill), c(Role::BrandFillDeep)); }},
    {"@danger@", [] { return hex(c(Role::Danger)); }},
    {"@dangerFill@", [] { return hex(dangerFill()); }},
    {"@dangerSoft@", [] { return rgba(c(Role::DangerSoft)); }},
    {"@dangerSoftHover@", [] { return rgba(withAlpha(c(Role::Danger), 72)); }},
    {"@success@", [] { return hex(c(Role::Success)); }},
    {"@successSoft@", [] { return rgba(c(Role::SuccessSoft)); }},
    {"@warning@", [] { return hex(c(Role::Warning)); }},
    {"@onWarning@", [] { return hex(onBrandText(c(Role::Warning))); }},
    {"@warningSoft@", [] { return rgba(c(Role::WarningSoft)); }},
    {"@warningEdge@", [] { return rgba(withAlpha(c(Role::Warning), 110)); }},
    {"@info@", [] { return hex(c(Role::Info)); }},
    {"@infoSoft@", [] { return rgba(c(Role::InfoSoft)); }},
    {"@ai@", [] { return hex(c(Role::Ai)); }},
    {"@onAi@", [] { return hex(onBrandText(c(Role::Ai))); }},
    {"@aiSoft@", [] { return rgba(c(Role::AiSoft)); }},
    {"@record@", [] { return hex(c(Role::Record)); }},
    {"@onRecord@", [] { return hex(onBrandText(c(Role::Record))); }},
    {"@hoverOverlay@", [] { return rgba(hoverOverlay()); }},
    {"@activeOverlay@", [] { return rgba(activeOverlay()); }},
    {"@scrimWeak@", [] { return rgba(Color::ScrimWeak); }},
    {"@radiusSm@", [] { return num(4); }},
    {"@radiusControl@", [] { return num(6); }},
    {"@radiusCard@", [] { return num(8); }},
    {"@radiusLg@", [] { return num(10); }},
    {"@radiusPanel@", [] { return num(12); }},
    {"@radiusDialog@", [] { return num(16); }},
    {"@radiusPill@", [] { return num(14); }},
    {"@radiusRound@", [] { return num(999); }},
    {"@fontCaption@", [] { return num(11); }},
    {"@fontSmall@", [] { return num(12); }},
    {"@fontBody@", [] { return num(13); }},
    {"@fontMedium@", [] { return num(14); }},
    {"@fontTitle@", [] { return num(16); }},
    {"@fontHeadline@", [] { return num(20); }},
    {"@fontDisplay@", [] { return num(24); }},
    {"@spaceXs@", [] { return num(4); }},
    {"@spaceSm@", [] { return num(8); }},
    {"@spaceMd@", [] { return num(12); }},
    {"@spaceLg@", [] { return num(16); }},
    {"@spaceXl@", [] { return num(24); }},
};
// Adding or removing a token stops the build until this count is adjusted.
static_assert(std::size(kTokens) == 63, "the theme has 63 tokens");

// Tests whether a theme was given, not its value: an explicit false means light and must not fall
// back to the application's setting.
bool resolveDark(std::optional<bool> dark)
{
    return dark.has_value() ? *dark : Application::isEffectiveDark();
}

QString themeSuffix(bool dark)
{
    return dark ? QStringLiteral("dark") : QStringLiteral("light");
}

QString dimPart(bool dim)
{
    return dim ? QStringLiteral("_dim") : QString();
}

} // namespace

// The placeholders are gone after the first call, so a second one returns the same colours even if
// the theme has changed since. To follow the theme, start from a new template with the original
// text.
QString QssTemplate::fillTokens()
{
    for (const Token &token : kTokens) {
        const QLatin1String name(token.name);
        // The check spares computing values the sheet does not use. Values hold no unit:
        // "@radiusCard@px" becomes "8px", the "px" coming from the sheet.
        if (m_text.contains(name))
            m_text.replace(name, token.value());
    }
    return m_text;
}

QStringList QssTemplate::tokenNames()
{
    QStringList names;
    for (const Token &token : kTokens)
        names << QString::fromLatin1(token.name);
    return names;
}

QString replaceTokens(QString text, std::initializer_list<std::pair<const char *, QString>> tokens)
{
    // Each replacement works on the result of the one before, so a value that contains a later
    // token is itself replaced. With "@a" listed before "@ab", the text "@ab" turns into the value
    // of "@a" followed by "b", and the second token finds nothing.
    for (const auto &[token, value] : tokens)
        text.replace(QLatin1String(token), value);
    return text;
}

// The zero-sized line controls remove the arrow buttons at both ends, and the page areas get no
// background, so the handle is the one part that is painted.
QString scrollBarQss()
{
    return QssTemplate(R"(
QScrollBar:vertical { background: transparent; width: 10px; margin: 0px; border: none; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 0px; border: none; }
QScrollBar::handle:vertical { background: @textSecondary@; border-radius: @radiusSm@px; min-height: 32px; margin: 2px; }
QScrollBar::handle:horizontal { background: @textSecondary@; border-radius: @radiusSm@px; min-width: 32px; margin: 2px; }
QScrollBar::handle:vertical:hover, QScrollBar::handle:horizontal:hover { background: @textPrimary@; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical,
QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0px; height: 0px; background: none; border: none; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical,
QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }
)")
        .fillTokens();
}

QString comboArrowQss(const QString &selector, std::optional<bool> dark)
{
    const QString sel = selector.isEmpty() ? QStringLiteral("QComboBox") : selector;
    // Both values go in through a single arg() call, which does not look for markers inside
    // inserted text. Chained calls could take a "%1" in the selector or a "%2" in the path for a
    // marker. The quotes keep a path with spaces in one piece.
    return QStringLiteral("%1::drop-down{border:none;width:18px;}"
                          "%1::down-arrow{image:url(\"%2\");width:12px;height:12px;}")
        .arg(sel, chevronDownAsset(dark, false));
}

// Unlike the combo and spin box fragments this has no default selector: an empty one would leave
// bare "::down-arrow" and "::up-arrow" rules.
QString sortIndicatorQss(const QString &selector, std::optional<bool> dark)
{
    const QString common =
        QStringLiteral("width:10px;height:10px;subcontrol-origin:padding;subcontrol-position:center right;");
    return QStringLiteral("%1::down-arrow{%2image:url(\"%3\");}"
                          "%1::up-arrow{%2image:url(\"%4\");}")
        .arg(selector, common, chevronDownAsset(dark, false), chevronUpAsset(dark, false));
}

QString spinArrowQss(const QString &selector, std::optional<bool> dark)
{
    // Resolved once, so that the hover colour and all four images belong to the same theme.
    const bool isDark = resolveDark(dark);
    const QString sel = selector.isEmpty() ? QStringLiteral("QAbstractSpinBox") : selector;
    QColor hover = c(Role::BorderSubtle, isDark);
    // Replaces the role's own alpha by 15 of 255, about 6 percent, for a faint hover ground.
    hover.setAlpha(15);
    QString qss;
    // The 24px leave room for the buttons, which take 20px of width and 2px of margin, 22px from
    // the right edge, so the text does not run under them.
    qss += QStringLiteral("%1{padding-right:24px;}");
    qss += QStringLiteral("%1::up-button,%1::down-button{subcontrol-origin:border;border:none;"
                          "background:transparent;width:20px;margin-right:2px;}");
    qss += QStringLiteral("%1::up-button{subcontrol-position:top right;margin-top:2px;}");
    qss += QStringLiteral("%1::down-button{subcontrol-position:bottom right;margin-bottom:2px;}");
    qss += QStringLiteral("%1::up-button:hover,%1::down-button:hover{background:%2;border-radius:4px;}");
    qss += QStringLiteral("%1::up-arrow{image:url(\"%3\");width:10px;height:10px;}");
    qss += QStringLiteral("%1::down-arrow{image:url(\"%4\");width:10px;height:10px;}");
    // An arrow is off when the box cannot step further that way, at its maximum or minimum. That
    // state and a disabled box show the dim image in place of the one set above.
    qss += QStringLiteral("%1::up-arrow:off,%1::up-arrow:disabled{image:url(\"%5\");}");
    qss += QStringLiteral("%1::down-arrow:off,%1::down-arrow:disabled{image:url(\"%6\");}");
    // The order matters: %3 and %4 are the normal up and down arrows, %5 and %6 the dim ones.
    // Building this text can therefore write up to four image files on first use.
    return qss.arg(sel, rgba(hover), chevronUpAsset(isDark, false), chevronDownAsset(isDark, false),
                   chevronUpAsset(isDark, true), chevronDownAsset(isDark, true));
}

QString brandButtonQss()
{
    return gradient(c(Role::BrandFill), c(Role::BrandFillDeep));
}

namespace {

// The arrow drawn at 56 px in the colour of its state.
QImage chevronDown(bool isDark, bool dim)
{
    QImage image(56, 56, QImage::Format_ARGB32_Premultiplied);
    // A new QImage starts with undefined pixels; without this fill, leftovers would show around
    // the arrow.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QColor color = c(dim ? Role::TextDisabled : Role::TextSecondary, isDark);
    IconFactory::make(IconFactory::ChevronDown, color, 56).paint(&painter, QRect(0, 0, 56, 56));
    return image;
}

// Writes an arrow the style sheets point to. The program's own encoder and writer keep
// Qt's image writer, and with it every image format plug-in, out of the resting tray; a
// failed write only loses the arrow, the sheet stays valid.
QString arrowFile(const QString &path, const std::function<QImage()> &draw)
{
    // Existence is the sole test, and the image is drawn only if the file is absent. After a
    // change to the drawing or its colours, change the file name too, or files already in the
    // cache keep the old look.
    if (!QFileInfo::exists(path))
        checkedfile::write(path, pngwriter::encode(draw()));
    return path;
}

} // namespace

QString chevronDownAsset(std::optional<bool> dark, bool dim)
{
    // Settled before the name is built, so the name and the drawn colour agree on the theme.
    const bool isDark = resolveDark(dark);
    return arrowFile(datapaths::cacheDir() + QStringLiteral("/chevron%1_%2@56.png").arg(dimPart(dim), themeSuffix(isDark)),
                     [&] { return chevronDown(isDark, dim); });
}

QString chevronUpAsset(std::optional<bool> dark, bool dim)
{
    const bool isDark = resolveDark(dark);
    // The down chevron flipped vertically (an exact mirror, no resampling).
    return arrowFile(datapaths::cacheDir() + QStringLiteral("/chevron_up%1_%2@56.png").arg(dimPart(dim), themeSuffix(isDark)),
                     [&] { return chevronDown(isDark, dim).mirrored(false, true); });
}

} // namespace vorpix::ui

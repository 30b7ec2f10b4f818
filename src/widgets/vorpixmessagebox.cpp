/*
 * Builds a modal box from a title, text and one or two buttons, runs it, and turns the way it was
 * closed into an answer. The static functions each create a box on the stack, adjust it where
 * needed and block in exec() until it closes. The constructor does the layout and wires the
 * primary button to accept and the secondary to reject; later steps find the buttons and the icon
 * again by object name or label. Colours come from applyTheme(), which runs once during
 * construction and again on theme changes, while paintEvent() draws the rounded panel beneath the
 * widgets.
 */
#include "widgets/vorpixmessagebox.h"

#include "app/application.h"
#include "widgets/opaqueshape.h"
#include "widgets/shownbound.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vorpix {

namespace {

using ui::Role;

// Question shares the Info colour through the default branch, so only the glyph tells those two
// apart.
ui::Role kindRole(VorpixMessageBox::Kind kind)
{
    switch (kind) {
    case VorpixMessageBox::Warning:
        return Role::Warning;
    case VorpixMessageBox::Critical:
        return Role::Danger;
    default:
        return Role::Info;
    }
}

QString kindGlyph(VorpixMessageBox::Kind kind)
{
    switch (kind) {
    case VorpixMessageBox::Info:
        return QStringLiteral("i");
    case VorpixMessageBox::Warning:
        return QStringLiteral("!");
    case VorpixMessageBox::Critical:
        return QStringLiteral("✕");
    case VorpixMessageBox::Question:
        return QStringLiteral("?");
    }
    return {};
}

// The @ words are placeholders that applyTheme() fills in, so a new one needs an entry in its
// list. The # selectors match object names set in this class, such as MsgBody and PrimaryBtn;
// renaming one side alone silently loses the style.
const char *const kTemplate = R"(
QDialog#VorpixMessageBox { background-color: @bg; border: 1px solid @border; border-radius: 10px; }
QFrame#MsgTitleBar { background: @bar; border-bottom: 1px solid @border; border-top-left-radius: 10px; border-top-right-radius: 10px; }
QLabel { color: @text2; }
QLabel#MsgTitleText { color: @text1; font-size: 13px; }
QLabel#MsgBody { color: @text1; font-size: 13px; }
QToolButton#TitleClose { background: transparent; color: @text2; border: none; font-size: 14px; border-top-right-radius: 10px; }
QToolButton#TitleClose:hover { background-color: @danger; color: #FFFFFF; }
QPushButton { background-color: @btnbg; color: @text1; border: 1px solid @border; border-radius: 4px; padding: 6px 22px; min-width: 64px; }
QPushButton:hover { background-color: @btnhover; }
QPushButton:pressed { background-color: @btnpressed; }
QPushButton#PrimaryBtn { background: @pbtn; border: 1px solid transparent; color: @onbrand; font-weight: bold; }
QPushButton#PrimaryBtn:hover { background: @phover; }
)";

} // namespace

// An empty secondaryText leaves the box with a single button. The parent also decides which screen
// limits the height; without one the primary screen does.
VorpixMessageBox::VorpixMessageBox(QWidget *parent, Kind kind, const QString &title, const QString &text,
                                   const QString &primaryText, const QString &secondaryText, Format format)
    : ui::FramelessDialog(parent)
    , m_kind(kind)
{
    setObjectName(QStringLiteral("VorpixMessageBox"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
    // The region is worked out from the current rect() at each call, so it follows a resize. Its
    // radius of 10 has to match the style sheet and paintEvent().
    ui::keepOpaqueShape(this, [this] { return ui::roundedRegion(QRectF(rect()), 10); });
    setModal(true);
    setMinimumWidth(420);
    setWindowTitle(title);

    // Runs before any child exists, so the icon lookup in applyTheme() finds nothing this time and
    // the constructor sets the first pixmap itself.
    applyTheme();
    ui::restyleOnThemeChange(this, [this] { applyTheme(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(ui::makeDialogTitle(this, QStringLiteral("MsgTitleBar"), QStringLiteral("MsgTitleText"), title,
                                        QSize(46, 36))
                        .bar);

    auto *content = new QHBoxLayout;
    content->setContentsMargins(20, 20, 20, 16);
    content->setSpacing(16);
    auto *icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("MsgKindIcon"));
    icon->setPixmap(kindPixmap(kind, devicePixelRatioF()));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignTop);
    content->addWidget(icon, 0, Qt::AlignTop);
    auto *body = new QLabel(text, this);
    body->setObjectName(QStringLiteral("MsgBody"));
    body->setWordWrap(true);
    // The format is always set explicitly, because a QLabel left on its default guesses from the
    // text and could render a plain message containing tags as markup.
    body->setTextFormat(format == RichText ? Qt::RichText : Qt::PlainText);
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    content->addWidget(body, 1);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 16);
    buttons->setSpacing(10);
    buttons->addStretch();
    if (!secondaryText.isEmpty()) {
        auto *secondary = new QPushButton(secondaryText, this);
        secondary->setCursor(Qt::PointingHandCursor);
        connect(secondary, &QPushButton::clicked, this, &QDialog::reject);
        buttons->addWidget(secondary);
    }
    // The built-in label applies only when both texts are empty. A caller that passes a secondary
    // text must supply the primary one too, as confirm() does with its own fallbacks.
    const QString primaryLabel =
        (secondaryText.isEmpty() && primaryText.isEmpty()) ? tr("确定") : primaryText;
    auto *primary = new QPushButton(primaryLabel, this);
    primary->setObjectName(QStringLiteral("PrimaryBtn"));
    primary->setCursor(Qt::PointingHandCursor);
    primary->setDefault(true);
    // The keyboard starts on the default answer: Enter gives it, Tab reaches the others.
    primary->setFocus(Qt::OtherFocusReason);
    connect(primary, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(primary);

    root->addLayout(content);
    root->addLayout(buttons);
    adjustSize();
    // A body taller than the screen scrolls, so the buttons stay in sight.
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    // Nine tenths of the usable height: 1000 gives 900. With no screen the value is 0, which turns
    // the limit off.
    const int room = screen ? screen->availableGeometry().height() * 9 / 10 : 0;
    if (room > 0 && height() > room) {
        auto *scroll = new QScrollArea(this);
        scroll->setObjectName(QStringLiteral("MsgBodyScroll"));
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->viewport()->setAutoFillBackground(false);
        // The scroll area must take the body's place while the body is still in the layout;
        // setWidget() then reparents the label, which removes it from there.
        content->replaceWidget(body, scroll);
        scroll->setWidget(body);
        // Has to follow setWidget(), which switches the label's background filling on and would
        // hide the panel behind the text.
        body->setAutoFillBackground(false);
        setMaximumHeight(room);
        resize(width(), room);
    }
}

// Blocks in a nested event loop until the box closes. There is just one answer, so the result of
// exec() is dropped.
void VorpixMessageBox::info(QWidget *parent, const QString &title, const QString &text, Format format)
{
    VorpixMessageBox box(parent, Info, title, text, tr("确定"), {}, format);
    box.exec();
}

void VorpixMessageBox::warning(QWidget *parent, const QString &title, const QString &text, Format format)
{
    VorpixMessageBox box(parent, Warning, title, text, tr("确定"), {}, format);
    box.exec();
}

void VorpixMessageBox::critical(QWidget *parent, const QString &title, const QString &text, Format format)
{
    VorpixMessageBox box(parent, Critical, title, text, tr("确定"), {}, format);
    box.exec();
}

bool VorpixMessageBox::informWithAction(QWidget *parent, const QString &title, const QString &text,
                                        const QString &actionText, Format format)
{
    // Must differ from QDialog's own codes, Rejected (0) and Accepted (1), so that Esc and the
    // primary button both compare unequal and return false.
    constexpr int kActionChosen = 2;
    VorpixMessageBox box(parent, Info, title, text, tr("确定"), actionText, format);
    for (QPushButton *button : box.findChildren<QPushButton *>()) {
        // The action button has no object name, so it is found by its label; the primary is ruled
        // out first in case both carry the same text.
        if (button->objectName() == QLatin1String("PrimaryBtn") || button->text() != actionText)
            continue;
        // Drops the constructor's connection to reject(), so a press closes the box once, with the
        // action code.
        button->disconnect(&box);
        connect(button, &QPushButton::clicked, &box, [&box] { box.done(kActionChosen); });
    }
    return box.exec() == kActionChosen;
}

VorpixMessageBox::Result VorpixMessageBox::confirm(QWidget *parent, const QString &title, const QString &text,
                                                   const QString &yesText, const QString &noText, Format format)
{
    VorpixMessageBox box(parent, Question, title, text, yesText.isEmpty() ? tr("是") : yesText,
                         noText.isEmpty() ? tr("否") : noText, format);
    // Compare, don't cast: Accepted is 1 while Yes is 0 and No is 1, so a cast would swap the
    // answers. Esc gives Rejected and therefore No.
    return box.exec() == QDialog::Accepted ? Yes : No;
}

// Call it before exec() and only on a box with a second button; with one button the primary would
// lose its default role and nothing would take it over.
void VorpixMessageBox::makeNoTheDefault()
{
    QPushButton *primary = findChild<QPushButton *>(QStringLiteral("PrimaryBtn"));
    for (QPushButton *button : findChildren<QPushButton *>()) {
        if (button == primary)
            continue;
        button->setDefault(true);
        button->setFocus(Qt::OtherFocusReason);
    }
    if (primary) {
        primary->setDefault(false);
        // Clearing the default flag alone is not enough: an autoDefault button becomes the default
        // again when it gains focus, so tabbing to it would change what Enter answers.
        primary->setAutoDefault(false);
    }
}

VorpixMessageBox::Result VorpixMessageBox::confirmCautious(QWidget *parent, const QString &title,
                                                           const QString &text)
{
    VorpixMessageBox box(parent, Question, title, text, tr("是"), tr("否"), PlainText);
    box.makeNoTheDefault();
    return box.exec() == QDialog::Accepted ? Yes : No;
}

VorpixMessageBox::Result VorpixMessageBox::confirmWithDetails(QWidget *parent, const QString &title,
                                                              const QString &text, const QString &details,
                                                              const QString &detailsName, qsizetype maxChars)
{
    VorpixMessageBox box(parent, Question, title, text, tr("是"), tr("否"), PlainText);
    auto *view = new QPlainTextEdit(&box);
    view->setObjectName(QStringLiteral("MsgDetails"));
    view->setAccessibleName(detailsName);
    view->setReadOnly(true);
    view->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    view->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    ui::setShownChars(view, maxChars);
    ui::showPlainText(view, details);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(20, 0, 20, 12);
    row->addWidget(view);
    if (auto *root = qobject_cast<QVBoxLayout *>(box.layout()))
        root->insertLayout(2, row, 1);
    const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // Counts line breaks, not wrapped lines, and caps at 20. Two breaks make 3 lines, raised to 4
    // below; at a line spacing of 16 that is 4 * 16 + 16 = 80 pixels, and never more than half the
    // usable screen height.
    const int lines = std::min(int(details.count(u'\n')) + 1, 20);
    view->setMinimumHeight(std::min(view->fontMetrics().lineSpacing() * std::max(lines, 4) + 16, room.height() / 2));
    box.setMaximumHeight(room.height() * 9 / 10);
    box.adjustSize();
    // Two thirds of the screen width, held between 420 and 760: 1024 gives 682, 1920 would give
    // 1280 and is cut to 760.
    box.resize(std::clamp(room.width() * 2 / 3, 420, 760), std::min(box.sizeHint().height(), room.height() * 9 / 10));
    box.makeNoTheDefault();
    return box.exec() == QDialog::Accepted ? Yes : No;
}

QString VorpixMessageBox::escaped(const QString &text)
{
    // Escaping comes first, otherwise the inserted <br> would itself be escaped and show as text.
    // "a<b", a line break and "c" become "a&lt;b<br>c".
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return html;
}

QPixmap VorpixMessageBox::kindPixmap(Kind kind, qreal dpr)
{
    // Rounded to whole device pixels: a ratio of 1.5 gives 72, and 1.1 gives 53 from 52.8. Once
    // the ratio is set on the pixmap, all drawing below uses the logical 48x48 square, with the
    // disc inset by 2 on each side.
    const int side = static_cast<int>(std::round(48 * dpr));
    QPixmap pm(side, side);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    const Role role = kindRole(kind);
    p.setPen(Qt::NoPen);
    p.setBrush(ui::soft(role));
    p.drawEllipse(QRectF(2, 2, 44, 44));
    QFont font = p.font();
    font.setPixelSize(24);
    font.setWeight(QFont::Bold);
    p.setFont(font);
    p.setPen(ui::c(role));
    p.drawText(QRectF(0, 0, 48, 48), Qt::AlignCenter, kindGlyph(kind));
    return pm;
}

void VorpixMessageBox::applyTheme()
{
    const bool dark = Application::isEffectiveDark();
    // name() yields #RRGGBB, so any alpha in a theme colour is lost in the style sheet.
    auto col = [dark](Role role) { return ui::c(role, dark).name(); };
    const QString gradient = QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 %1, stop:1 %2)")
                                 .arg(col(Role::BrandFill), col(Role::BrandFillDeep));
    setStyleSheet(ui::replaceTokens(QString::fromUtf8(kTemplate), {
        {"@bg", col(Role::SurfaceBase)},
        {"@bar", col(Role::SurfaceRaised)},
        {"@border", col(Role::Border)},
        {"@text1", col(Role::TextPrimary)},
        {"@text2", col(Role::TextSecondary)},
        {"@danger", col(Role::Danger)},
        {"@btnbg", dark ? col(Role::SurfaceOverlay) : col(Role::SurfaceBase)},
        {"@btnhover", dark ? col(Role::Border) : col(Role::SurfaceRaised)},
        {"@btnpressed", dark ? col(Role::Border) : col(Role::SurfaceSunken)},
        {"@pbtn", gradient},
        {"@phover", col(Role::BrandFill)},
        // White on the orange reads at 3:1 at best; the dark text the UI kit gives the
        // brand fill reads at 4.6:1 or more over the whole gradient.
        {"@onbrand", ui::onBrandText().name()},
    }));
    // The icon is a painted pixmap that the style sheet cannot recolour, so it is drawn again for
    // the new theme and the current pixel ratio.
    if (auto *icon = findChild<QLabel *>(QStringLiteral("MsgKindIcon")))
        icon->setPixmap(kindPixmap(m_kind, devicePixelRatioF()));
}

// The translucent window starts out fully transparent, so this fill is what gives the box its
// background.
void VorpixMessageBox::paintEvent(QPaintEvent *)
{
    const bool dark = Application::isEffectiveDark();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    QPainterPath path;
    // The half-pixel inset puts the 1-wide pen on whole pixels: the left line covers 0 to 1 and
    // the right one width - 1 to width. On whole coordinates it would straddle two pixels and be
    // clipped at the edge.
    path.addRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 10, 10);
    p.fillPath(path, ui::c(Role::SurfaceBase, dark));
    p.setPen(QPen(ui::c(Role::Border, dark), 1));
    p.drawPath(path);
}

} // namespace vorpix

// The hub's start page (capture cards, recording strip, recent captures, AI and
// automation pane) and the hub's style sheet.

#include "base/durationtext.h"
#include "base/logger.h"
#include "hub/controlcenter.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/kbd.h"
#include "widgets/qsstemplate.h"
#include "widgets/shownbound.h"
#include "widgets/theme.h"
#include "widgets/tilegrid.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace vorpix {

namespace {

// The values index the name table in tileObjectName() and travel through a widget property as
// plain ints, which is why the enum is unscoped. Gray must stay the last value, because the range
// check there uses it as the upper bound.
enum TileTone : int { Brand = 0, Main, Info, Warn, Ok, Ai, Rec, Gray };

// Maps a tone to the object name that selects the tile's background rule in the style sheet. A
// value outside Brand to Gray falls back to Brand, the same choice tileIconColour() makes in its
// default branch, so background and icon still match.
const char *tileObjectName(int tone)
{
    // Same order as TileTone, one name per value: Warn is 3 and picks "HubTileWarn". A new tone
    // needs an entry here, a case in tileIconColour() and a rule in the style sheet.
    static const char *const names[] = {"HubTileBrand", "HubTileMain", "HubTileInfo", "HubTileWarn",
                                        "HubTileOk",    "HubTileAi",   "HubTileRec",  "HubTileGray"};
    return tone >= 0 && tone <= Gray ? names[tone] : names[Brand];
}

// Reads the colour from the theme at the time of the call. The result ends up baked into a pixmap,
// so refreshPageIcons() has to ask again after a theme change.
QColor tileIconColour(int tone)
{
    switch (tone) {
    case Main:
        return ui::onBrandText();
    case Info:
        return ui::c(ui::Role::Info);
    case Warn:
        return ui::c(ui::Role::Warning);
    case Ok:
        return ui::c(ui::Role::Success);
    case Ai:
        return ui::c(ui::Role::Ai);
    case Rec:
        return ui::c(ui::Role::Record);
    case Gray:
        return ui::c(ui::Role::TextSecondary);
    default:
        return ui::c(ui::Role::BrandText);
    }
}

// Makes a square, parentless label that takes its owner from the layout it is added to. It has no
// picture yet: the icon kind and tone are only stored as properties, and the tile stays without an
// icon until refreshPageIcons() runs.
QLabel *makeTile(IconFactory::Kind kind, int tone, int size)
{
    auto *tile = new QLabel;
    tile->setObjectName(QLatin1String(tileObjectName(tone)));
    tile->setFixedSize(size, size);
    tile->setAlignment(Qt::AlignCenter);
    // Tiles sit inside clickable cards, so the mouse has to go through them to the widget below.
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    // refreshPageIcons() checks that this property exists, not that it is non-zero, so a kind
    // whose int value is 0 is drawn too.
    tile->setProperty("hubIconKind", int(kind));
    tile->setProperty("hubTileTone", tone);
    return tile;
}

// Takes every item out; their widgets vanish now and are deleted later.
void clearLayout(QLayout *layout)
{
    // takeAt() hands over ownership of the item, hence the delete at the end of the loop. Only
    // widgets held directly by the layout are treated; for an item that is itself a layout,
    // widget() is null and its widgets are not hidden or deleted here.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Deletion waits for the event loop, so without hiding, the old widgets would still be
            // on screen beside their replacements. Until then they also remain children of the
            // hub, and findChildren() still returns them.
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
}

// A card is a button holding a row of its own widgets: it asks for the room its row
// needs, so that a grid never gives it less and cuts its title or its note.
class ActionCard final : public QPushButton {
public:
    using QPushButton::QPushButton;
    // setFixedHeight() also sets the minimum size, so expandedTo() lifts the row's own hint to the
    // card's height: a row that asks for 38 px is reported as 66. A card without a layout behaves
    // as an ordinary push button.
    QSize sizeHint() const override { return layout() ? layout()->sizeHint().expandedTo(minimumSize()) : QPushButton::sizeHint(); }
    QSize minimumSizeHint() const override
    {
        // For a card with only its height fixed, minimumSize() is 0 wide and 66 high, so the width
        // comes from the row's contents and the height from the fixed value.
        return layout() ? layout()->minimumSize().expandedTo(minimumSize()) : QPushButton::minimumSizeHint();
    }
};

// The text must arrive already translated; it serves as both the label and the accessible name.
// The button has no parent until a layout takes it.
ui::Button *makeLinkButton(const QString &text)
{
    auto *link = new ui::Button(text, ui::Button::Variant::Ghost);
    link->setSizeVariant(ui::Button::SizeVariant::Small);
    link->setCursor(Qt::PointingHandCursor);
    link->setAccessibleName(text);
    return link;
}

// One row of the card table. title and hint are source strings that buildStartPage() translates,
// except that a hint with keyChip set is a key name and is used as it is. description is an
// untranslated identifier: it becomes the accessible description and, for chip cards, the key into
// m_actionChips.
struct ActionCardSpec {
    IconFactory::Kind icon;
    const char *title;
    const char *hint;
    bool primary;
    bool isNew;
    const char *description;
    int tone;
    bool keyChip;
};

// Table order is the order in the grid. QT_TRANSLATE_NOOP only marks the strings for extraction,
// and its context must name the class whose tr() looks them up later. Each icon kind may appear
// once, since the click handler in makeActionCard() tells cards apart by kind. A new card needs a
// case there, and one with a key chip also needs an entry in setHotkeyTexts().
const ActionCardSpec kActionCards[] = {
    {IconFactory::Crop, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "区域截图"), "F6", true, false, "hub-capture-region", Main, true},
    {IconFactory::Monitor, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "全屏截图"), "Ctrl+F6", false, false,
     "hub-capture-fullscreen", Brand, true},
    {IconFactory::Layers, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "窗口截图"),
     QT_TRANSLATE_NOOP("vorpix::ControlCenter", "可截被遮挡窗口"), false, true, "hub-capture-window", Info, false},
    {IconFactory::Timer, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "延时截图"),
     QT_TRANSLATE_NOOP("vorpix::ControlCenter", "3 / 5 / 10 秒"), false, false, "hub-capture-delayed", Warn, false},
    {IconFactory::ScrollCaptureAlt, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "滚动长截图"),
     QT_TRANSLATE_NOOP("vorpix::ControlCenter", "自动拼接"), false, false, "hub-capture-scroll", Ok, false},
    {IconFactory::Pencil, QT_TRANSLATE_NOOP("vorpix::ControlCenter", "屏幕批注"), "Ctrl+F7", false, false,
     "hub-capture-annotate", Ai, true},
};

// Each @name@ is a theme token filled in by hubStyleSheet(); size tokens are followed by a literal
// px, so they must expand to bare numbers. The # selectors are object names set in the building
// code, and renaming one on either side silently drops the styling. QFrame#HubStatusRow and
// HubStatusRowFirst differ only in the top line that separates one row from the next.
const char *const kHubStyleTemplate = R"QSS(
QWidget#ControlCenter, QWidget#HubHead { background: @windowTint@; }
QWidget#HubNav { background: @windowTint@; border: none; }
QFrame#HubNavDivider { background: @border@; border: none; min-height: 1px; max-height: 1px; }
QPushButton#HubNavItem { background: transparent; border: none; border-radius: @radiusLg@px;
  padding: 7px 0px 27px 0px; }
QPushButton#HubNavItem:hover { background: @hoverOverlay@; }
QLabel#HubNavText { background: transparent; color: @textSecondary@; font-size: @fontCaption@px; }
QLabel#HubNavBadge { background: @surfaceRaised@; color: @textSecondary@; border-radius: 8px; font-size: 10px;
  padding: 0px @spaceXs@px; }
QLabel#HubTitle { color: @textPrimary@; font-size: @fontHeadline@px; font-weight: 700; }
QLabel#HubDesc { color: @textSecondary@; font-size: @fontSmall@px; }
QFrame#HubHeadSep { background: @border@; border: none; }
QFrame#HubSheet, QScrollArea#HubBody, QScrollArea#HubBody > QWidget > QWidget { background: @sheetCanvas@; border: none; }
QWidget#HubStatusBar { background: @sheetCanvas@; border-top: 1px solid @borderSubtle@; }
QLabel#HubStatusText { color: @textSecondary@; font-size: @fontCaption@px; }
QLabel#HubSectionTitle { color: @textPrimary@; font-size: @fontTitle@px; font-weight: 700; }
QPushButton#HubAction { background: @surfaceBase@; border: 1px solid @borderSubtle@; border-radius: @radiusPanel@px;
  text-align: left; }
QPushButton#HubAction:hover { border-color: @accentEdge@; }
QPushButton#HubActionPrimary { background: qlineargradient(x1:0, y1:0, x2:1, y2:0.4, stop:0 @accentSoft@,
  stop:0.85 @surfaceBase@); border: 1px solid @accentEdge@; border-radius: @radiusPanel@px; text-align: left; }
QPushButton#HubActionPrimary:hover { border-color: @brandFill@; }
QFrame#HubStrip, QFrame#HubPane { background: @surfaceBase@; border: 1px solid @borderSubtle@;
  border-radius: @radiusPanel@px; }
QLabel#HubTileBrand { border-radius: 10px; background: @accentSoft@; }
QLabel#HubTileMain { border-radius: 10px; background: @brandGradient@; }
QLabel#HubTileInfo { border-radius: 10px; background: @infoSoft@; }
QLabel#HubTileWarn { border-radius: 10px; background: @warningSoft@; }
QLabel#HubTileOk { border-radius: 10px; background: @successSoft@; }
QLabel#HubTileAi { border-radius: 10px; background: @aiSoft@; }
QLabel#HubTileRec { border-radius: 10px; background: @dangerSoft@; }
QLabel#HubTileGray { border-radius: 10px; background: @surfaceSunken@; }
QLabel#HubActionTitle { background: transparent; color: @textPrimary@; font-size: @fontMedium@px; font-weight: 700; }
QLabel#HubActionHint { background: transparent; color: @textSecondary@; font-size: @fontSmall@px; }
QLabel#HubCountBadge { background: @surfaceSunken@; color: @textSecondary@; border-radius: 10px;
  font-size: @fontSmall@px; padding: 0px @spaceSm@px; }
QFrame#HubThumb { background: transparent; border: none; }
QLabel#HubThumbName { color: @textPrimary@; font-size: @fontSmall@px; }
QLabel#HubThumbTime { color: @textSecondary@; font-size: @fontSmall@px; }
QLabel#HubThumbTagAi, QLabel#HubThumbTagRec, QLabel#HubThumbTagFav { border-radius: @radiusSm@px;
  font-size: @fontCaption@px; font-weight: 700; padding: 1px 6px; }
QLabel#HubThumbTagAi { background: @ai@; color: @onAi@; }
QLabel#HubThumbTagRec { background: @record@; color: @onRecord@; }
QLabel#HubThumbTagFav { background: @brandFill@; color: @onBrandStrong@; }
QFrame#HubRecentEmpty { background: transparent; border: 1px dashed @border@; border-radius: @radiusPanel@px; }
QFrame#HubStatusRow { background: transparent; border: none; border-top: 1px solid @borderSubtle@; }
QFrame#HubStatusRowFirst { background: transparent; border: none; }
QLabel#HubCardTitle { color: @textPrimary@; font-size: @fontBody@px; font-weight: 700; }
QLabel#HubCardDetail { color: @textSecondary@; font-size: @fontSmall@px; }
QLabel#HubStubText { color: @textSecondary@; font-size: @fontBody@px; }
QMenu { background: @surfaceRaised@; border: 1px solid @border@; border-radius: @radiusCard@px;
  color: @textPrimary@; font-size: @fontBody@px; padding: @spaceXs@px; }
QMenu::item { border-radius: @radiusSm@px; padding: @spaceXs@px @spaceMd@px; }
QMenu::item:selected { background: @accentSoft@; color: @brandText@; }
QMenu::item:disabled { color: @textSecondary@; }
QMenu QLineEdit { background: @surfaceOverlay@; border: 1px solid @border@; border-radius: @radiusSm@px;
  color: @textPrimary@; font-size: @fontSmall@px; padding: @spaceXs@px @spaceSm@px; }
QMenu QLineEdit:focus { border-color: @brandFill@; }
QScrollBar:vertical { background: @surfaceSunken@; width: 10px; border-radius: @radiusSm@px; margin: 0px; }
QScrollBar:horizontal { background: @surfaceSunken@; height: 10px; border-radius: @radiusSm@px; margin: 0px; }
QScrollBar::handle:vertical { background: @textSecondary@; border-radius: @radiusSm@px; min-height: 32px; }
QScrollBar::handle:horizontal { background: @textSecondary@; border-radius: @radiusSm@px; min-width: 32px; }
QScrollBar::handle:hover { background: @textPrimary@; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0px; height: 0px; border: none; background: none; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }
)QSS";

} // namespace

// Gives the sheet as finished text, so widgets that already carry it keep their old colours until
// it is built and set again.
QString ControlCenter::hubStyleSheet()
{
    return ui::QssTemplate(kHubStyleTemplate).fillTokens();
}

// ---------------------------------------------------------------- pictures

ThumbImage::ThumbImage(const QPixmap &pixmap, QWidget *parent)
    : QWidget(parent)
    , m_pixmap(pixmap)
{
}

// Draws the picture so that it covers the whole widget, cropping the overhang evenly on two sides
// instead of distorting it or leaving bars. A null pixmap leaves just the sunken background and
// the border.
void ThumbImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, width(), height()), 8, 8);
    // The clip comes before the background and the picture so that both get the rounded corners.
    p.setClipPath(clip);
    p.fillRect(rect(), ui::c(ui::Role::SurfaceSunken));
    if (!m_pixmap.isNull()) {
        // Sizes are brought to logical units so they compare with the widget's; a ratio of zero or
        // less counts as 1 to keep the divisions below valid.
        const double dpr = m_pixmap.devicePixelRatio() > 0 ? m_pixmap.devicePixelRatio() : 1.0;
        const double pw = m_pixmap.width() / dpr;
        const double ph = m_pixmap.height() / dpr;
        const double W = width(), H = height();
        // The larger factor makes the picture cover both directions. A 400x300 px pixmap at ratio
        // 2 is 200x150 logical; in a 100x100 widget the factors are 0.5 and 0.667, so s is 0.667.
        const double s = std::max(W / pw, H / ph);
        // The source rectangle is in the pixmap's device pixels, hence the multiplication by dpr
        // at the end. In the example above it is 300x300 starting at (50, 0): the middle of the
        // 400 px width and the full height.
        const QRectF source((pw - W / s) / 2 * dpr, (ph - H / s) / 2 * dpr, W / s * dpr, H / s * dpr);
        p.drawPixmap(QRectF(rect()), m_pixmap, source);
    }
    // The border is drawn unclipped, since the clip's edge runs along its outer side and would
    // thin out the smoothed corners.
    p.setClipping(false);
    p.setPen(QPen(ui::c(ui::Role::BorderSubtle), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(Qt::NoBrush);
    // Half a pixel of inset puts the 1 px pen on pixel centres, so the straight edges fill exactly
    // the outermost pixels instead of blurring over two.
    p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), 8, 8);
}

// Replaces the label's own painting. text() keeps the full string and the shortening is redone at
// every paint for the current width, so widening the label brings the text back. Cutting in the
// middle keeps both the start and the end of a title readable.
void ElideLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QString shown = ui::elided(fontMetrics(), text(), Qt::ElideMiddle, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

// ---------------------------------------------------------------- building

QPushButton *ControlCenter::makeActionCard(IconFactory::Kind kind, const QString &title, const QString &hint,
                                           bool primary, bool isNew, const char *description, int tone, bool keyChip)
{
    // Builds one card as a button with a row laid out inside it: tile, title, optional badge,
    // stretch, then a key chip or a note. The row is the card's layout, which is what ActionCard's
    // size hints measure.
    auto *card = new ActionCard;
    card->setObjectName(primary ? QStringLiteral("HubActionPrimary") : QStringLiteral("HubAction"));
    card->setCursor(Qt::PointingHandCursor);
    card->setFixedHeight(66);
    card->setAccessibleName(title);
    // A fixed identifier rather than display text, so it stays the same in every language.
    card->setAccessibleDescription(QLatin1String(description));
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(16, 0, 16, 0);
    row->setSpacing(12);
    // Applied to each child so that press, release and hover reach the button wherever the pointer
    // is on the card.
    auto transparent = [](QWidget *w) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
        return w;
    };
    row->addWidget(transparent(makeTile(kind, tone, 38)));
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("HubActionTitle"));
    row->addWidget(transparent(titleLabel));
    if (isNew)
        row->addWidget(transparent(new ui::Badge(tr("新"), ui::Tone::Brand)));
    row->addStretch();
    if (keyChip) {
        auto *chip = new ui::Kbd(hint);
        // Registered under the card's identifier so that setHotkeyTexts() can replace the text
        // when the keys change; the hint passed in is only the first text shown.
        m_actionChips.insert(QLatin1String(description), chip);
        row->addWidget(transparent(chip));
    } else {
        auto *hintLabel = new QLabel(hint);
        hintLabel->setObjectName(QStringLiteral("HubActionHint"));
        row->addWidget(transparent(hintLabel));
    }
    // The delayed capture is the one card that opens a menu, so it alone gets an arrow. The label
    // is blank until refreshPageIcons() finds the hubChevron property and draws it.
    if (kind == IconFactory::Timer) {
        auto *chevron = new QLabel;
        chevron->setObjectName(QStringLiteral("HubActionChevron"));
        chevron->setFixedSize(16, 16);
        chevron->setProperty("hubChevron", true);
        row->addWidget(transparent(chevron));
    }
    // The kind selects the request, and the card itself is captured because the delay menu is
    // placed against it. The hub only emits signals here; the capture is left to whoever is
    // connected.
    connect(card, &QPushButton::clicked, this, [this, kind, card] {
        switch (kind) {
        case IconFactory::Crop:
            Q_EMIT captureRegionRequested();
            break;
        case IconFactory::Monitor:
            Q_EMIT captureFullScreenRequested();
            break;
        case IconFactory::Layers:
            Q_EMIT captureWindowRequested();
            break;
        case IconFactory::Timer:
            // No request goes out on this click. It follows only if an entry is picked in the
            // menu.
            openDelayMenu(card);
            break;
        case IconFactory::ScrollCaptureAlt:
            Q_EMIT scrollCaptureRequested();
            break;
        case IconFactory::Pencil:
            Q_EMIT screenAnnotateRequested();
            break;
        default:
            break;
        }
    });
    return card;
}

// Shows the delay choices and blocks in a nested event loop until the user picks one or dismisses
// the menu. The menu lives on the stack, so it and its actions are gone on return, and dismissing
// it emits nothing.
void ControlCenter::openDelayMenu(QWidget *card)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("HubDelayMenu"));
    // Set at each opening, so the menu follows the theme in force at that moment.
    menu.setStyleSheet(hubStyleSheet());
    for (int seconds : {3, 5, 10}) {
        QAction *action = menu.addAction(tr("%n 秒后", nullptr, seconds));
        // seconds is captured by value because the loop variable changes: the middle entry emits
        // captureDelayedRequested(5). The signal fires from inside exec(), while the menu still
        // exists.
        connect(action, &QAction::triggered, this, [this, seconds] { Q_EMIT captureDelayedRequested(seconds); });
    }
    // The card's bottom left corner in screen coordinates, (0, 66) within the card, so the menu
    // drops down below it.
    menu.exec(card->mapToGlobal(QPoint(0, card->height())));
}

// Builds one row of the automation pane. ok drives the tile's tone and the dot's colour together,
// and first picks the style without a separator line above. Tile and dot come out blank;
// rebuildStatusRows() draws them once the rows are in place.
QFrame *ControlCenter::makeStatusCard(IconFactory::Kind kind, const QString &title, const QString &detail, bool ok,
                                      bool first)
{
    auto *row = new QFrame;
    row->setObjectName(first ? QStringLiteral("HubStatusRowFirst") : QStringLiteral("HubStatusRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(2, 12, 2, 12);
    layout->setSpacing(12);
    // Aligned to the top so the tile stays beside the title when the detail text wraps onto
    // several lines.
    layout->addWidget(makeTile(kind, ok ? Ok : Gray, 34), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(7);
    auto *dot = new QLabel;
    dot->setFixedSize(7, 7);
    dot->setObjectName(ok ? QStringLiteral("HubDotSuccess") : QStringLiteral("HubDotIdle"));
    // Keeping the role rather than a colour lets refreshDots() redraw the dot for another theme
    // without knowing what the row stands for.
    dot->setProperty("hubDotRole", int(ok ? ui::Role::Success : ui::Role::TextSecondary));
    titleRow->addWidget(dot);
    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("HubCardTitle"));
    titleRow->addWidget(titleLabel);
    titleRow->addStretch();
    column->addLayout(titleRow);
    auto *detailLabel = new QLabel(detail);
    detailLabel->setObjectName(QStringLiteral("HubCardDetail"));
    detailLabel->setWordWrap(true);
    column->addWidget(detailLabel);
    layout->addLayout(column, 1);
    return row;
}

// Builds one cell of the recent grid: the picture with an optional tag over it, and the name and
// time below. An item with an empty path is still shown, but with the plain cursor and no click
// handling.
QFrame *ControlCenter::makeThumbCard(const RecentItem &item)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("HubThumb"));
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    card->setToolTip(item.title);
    card->setCursor(item.path.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(7);
    auto *image = new ThumbImage(item.thumbnail);
    image->setObjectName(QStringLiteral("HubThumbImage"));
    image->setMinimumSize(64, 48);
    image->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(image, 1);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *name = new ElideLabel(item.title);
    name->setObjectName(QStringLiteral("HubThumbName"));
    // With the Ignored policy the full title no longer counts towards the column's width.
    // Otherwise one long title would push the grid wider, and ElideLabel would never have to
    // shorten it.
    name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    name->setMinimumWidth(1);
    row->addWidget(name, 1);
    auto *time = new QLabel(item.timeText);
    time->setObjectName(QStringLiteral("HubThumbTime"));
    row->addWidget(time);
    layout->addLayout(row);
    if (!item.tagText.isEmpty()) {
        // The tag is a child of the picture but in no layout, so it floats over the top left
        // corner. Nothing sizes it either, which is why setRecentItems() calls refreshTagSizes()
        // after adding the cards.
        auto *tag = new QLabel(item.tagText, image);
        // Tags other than Ai and Recording take the favourite style.
        tag->setObjectName(item.tag == TagKind::Ai          ? QStringLiteral("HubThumbTagAi")
                           : item.tag == TagKind::Recording ? QStringLiteral("HubThumbTagRec")
                                                            : QStringLiteral("HubThumbTagFav"));
        tag->setAttribute(Qt::WA_StyledBackground);
        tag->setProperty("hubThumbTag", true);
        tag->move(7, 7);
        tag->raise();
    }
    if (!item.path.isEmpty()) {
        // A QFrame has no clicked signal, so the hub watches the card's events instead.
        // eventFilter() reads the path back from the property, which also marks the card as
        // clickable.
        card->installEventFilter(this);
        card->setProperty("hubItemPath", item.path);
    }
    return card;
}

// Builds the page from top to bottom and keeps pointers to the parts that change later. The
// setters at the end fill those parts with their starting content. Buttons that lead to another
// hub page call showPage() directly; the others emit a request.
QScrollArea *ControlCenter::buildStartPage()
{
    auto *pageWidget = new QWidget;
    pageWidget->setAttribute(Qt::WA_StyledBackground);
    auto *page = new QVBoxLayout(pageWidget);
    page->setContentsMargins(24, 20, 24, 20);
    page->setSpacing(16);

    // Capture cards.
    auto *capture = new QVBoxLayout;
    capture->setContentsMargins(0, 0, 0, 0);
    capture->setSpacing(8);
    auto *captureHead = new QHBoxLayout;
    captureHead->setContentsMargins(0, 0, 0, 0);
    captureHead->setSpacing(8);
    auto *captureTitle = new QLabel(tr("捕获"));
    captureTitle->setObjectName(QStringLiteral("HubSectionTitle"));
    captureHead->addWidget(captureTitle);
    captureHead->addStretch();
    auto *changeKeys = makeLinkButton(tr("改快捷键 →"));
    connect(changeKeys, &QPushButton::clicked, this, [this] { Q_EMIT settingsRequested(1); });
    captureHead->addWidget(changeKeys);
    capture->addLayout(captureHead);
    // Three columns where the cards fit whole, fewer on a narrow window.
    auto *cards = new ui::TileGrid(3, 12);
    for (const ActionCardSpec &spec : kActionCards) {
        // Key names are plain Latin-1 and must not be translated; the other hints are sentences
        // and are.
        const QString hint = spec.keyChip ? QString::fromLatin1(spec.hint) : tr(spec.hint);
        cards->addWidget(makeActionCard(spec.icon, tr(spec.title), hint, spec.primary, spec.isNew, spec.description,
                                        spec.tone, spec.keyChip));
    }
    capture->addLayout(cards);
    // Has to come after the loop that creates the chips. Passing the stored keys back in counts as
    // no change, so the page head is left alone.
    setHotkeyTexts(m_hotkeys); // the chips show the current keys, not the table's
    page->addLayout(capture);

    // Recording strip.
    auto *strip = new QFrame;
    strip->setObjectName(QStringLiteral("HubStrip"));
    strip->setAttribute(Qt::WA_StyledBackground);
    strip->setFixedHeight(66);
    auto *stripRow = new QHBoxLayout(strip);
    stripRow->setContentsMargins(16, 0, 12, 0);
    stripRow->setSpacing(12);
    stripRow->addWidget(makeTile(IconFactory::RecordVideo, Rec, 38));
    auto *stripText = new QVBoxLayout;
    stripText->setContentsMargins(0, 0, 0, 0);
    stripText->setSpacing(0);
    // This stretch and the one after the detail line centre the two texts in the strip's fixed
    // height.
    stripText->addStretch();
    auto *recTitle = new QLabel(tr("录屏"));
    recTitle->setObjectName(QStringLiteral("HubActionTitle"));
    stripText->addWidget(recTitle);
    m_recordingDetail = new QLabel(tr("MP4 · 录制系统声音 · 录完可剪"));
    m_recordingDetail->setObjectName(QStringLiteral("HubActionHint"));
    stripText->addWidget(m_recordingDetail);
    stripText->addStretch();
    stripRow->addLayout(stripText, 1);
    auto *recSettings = new ui::Button(tr("录制设置"), ui::Button::Variant::Default);
    recSettings->setLeadingIcon(IconFactory::Settings);
    recSettings->setAccessibleName(recSettings->text());
    connect(recSettings, &QPushButton::clicked, this, [this] { Q_EMIT settingsRequested(2); });
    stripRow->addWidget(recSettings);
    m_startRecording = new ui::Button(tr("开始录制"), ui::Button::Variant::DangerSolid);
    m_startRecording->setAccessibleName(m_startRecording->text());
    connect(m_startRecording, &QPushButton::clicked, this, [this] { Q_EMIT recordingRequested(); });
    stripRow->addWidget(m_startRecording);
    page->addWidget(strip);

    // Recent captures and the AI pane.
    auto *bottom = new QHBoxLayout;
    bottom->setContentsMargins(0, 0, 0, 0);
    bottom->setSpacing(16);
    // Both panes rely on the layout made here being a QVBoxLayout: the callers get it back with an
    // unchecked static_cast.
    auto makePane = [] {
        auto *pane = new QFrame;
        pane->setObjectName(QStringLiteral("HubPane"));
        pane->setAttribute(Qt::WA_StyledBackground);
        auto *layout = new QVBoxLayout(pane);
        layout->setContentsMargins(18, 16, 18, 16);
        layout->setSpacing(12);
        return pane;
    };
    QFrame *recentPane = makePane();
    auto *recentLayout = static_cast<QVBoxLayout *>(recentPane->layout());
    auto *recentHead = new QHBoxLayout;
    recentHead->setContentsMargins(0, 0, 0, 0);
    recentHead->setSpacing(8);
    recentHead->addWidget(makeTile(IconFactory::Images, Brand, 30));
    auto *recentTitle = new QLabel(tr("最近"));
    recentTitle->setObjectName(QStringLiteral("HubSectionTitle"));
    recentHead->addWidget(recentTitle);
    m_libraryBadge = new QLabel;
    m_libraryBadge->setObjectName(QStringLiteral("HubCountBadge"));
    m_libraryBadge->setFixedHeight(20);
    m_libraryBadge->setAlignment(Qt::AlignCenter);
    recentHead->addWidget(m_libraryBadge);
    recentHead->addStretch();
    auto *openImage = new ui::Button(tr("打开图片…"), ui::Button::Variant::Default);
    openImage->setSizeVariant(ui::Button::SizeVariant::Small);
    openImage->setLeadingIcon(IconFactory::Images);
    openImage->setCursor(Qt::PointingHandCursor);
    openImage->setAccessibleName(tr("打开图片"));
    openImage->setAccessibleDescription(QStringLiteral("hub-open-image"));
    openImage->setToolTip(tr("打开本地图片文件（PNG / JPEG / WebP…），在查看器里看和标注"));
    connect(openImage, &QPushButton::clicked, this, [this] { Q_EMIT openImageRequested(); });
    recentHead->addWidget(openImage);
    auto *allHistory = makeLinkButton(tr("全部历史 →"));
    connect(allHistory, &QPushButton::clicked, this, [this] { showPage(Page::History); });
    recentHead->addWidget(allHistory);
    recentLayout->addLayout(recentHead);
    m_recentGrid = new QWidget;
    m_recentGrid->setObjectName(QStringLiteral("HubRecentGrid"));
    auto *grid = new QGridLayout(m_recentGrid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    recentLayout->addWidget(m_recentGrid, 1);
    // The stretch factors 145 and 100 share the width when both panes have room: 980 px splits
    // into 580 for this one and 400 for the automation pane.
    bottom->addWidget(recentPane, 145);

    QFrame *aiPane = makePane();
    auto *aiLayout = static_cast<QVBoxLayout *>(aiPane->layout());
    auto *aiHead = new QHBoxLayout;
    aiHead->setContentsMargins(0, 0, 0, 0);
    aiHead->setSpacing(8);
    aiHead->addWidget(makeTile(IconFactory::Sparkles, Ai, 30));
    auto *aiTitle = new QLabel(tr("AI 与自动化"));
    aiTitle->setObjectName(QStringLiteral("HubSectionTitle"));
    aiHead->addWidget(aiTitle);
    aiHead->addStretch();
    auto *mcpLink = makeLinkButton(tr("MCP 接入 →"));
    connect(mcpLink, &QPushButton::clicked, this, [this] { showPage(Page::Mcp); });
    aiHead->addWidget(mcpLink);
    aiLayout->addLayout(aiHead);
    m_automationBanner = new ui::Banner(ui::Banner::Kind::Warning);
    auto *extend = new ui::Button(tr("延长"), ui::Button::Variant::Default);
    extend->setSizeVariant(ui::Button::SizeVariant::Small);
    extend->setAccessibleName(tr("延长鼠键授权"));
    // This button and the one below only ask. The banner changes when setAutomationState() is
    // called with the new state.
    connect(extend, &QPushButton::clicked, this, [this] { Q_EMIT extendArmRequested(); });
    auto *revoke = new ui::Button(tr("立即收回"), ui::Button::Variant::Danger);
    revoke->setSizeVariant(ui::Button::SizeVariant::Small);
    revoke->setAccessibleName(tr("立即收回鼠键授权"));
    connect(revoke, &QPushButton::clicked, this, [this] { Q_EMIT disarmRequested(); });
    m_automationBanner->addAction(extend);
    m_automationBanner->addAction(revoke);
    // Starts hidden, and setAutomationState() shows it only while control is granted.
    m_automationBanner->hide();
    aiLayout->addWidget(m_automationBanner);
    // The rows get a container of their own so that rebuildStatusRows() can empty it without
    // touching the pane's heading or the banner.
    m_statusRows = new QWidget;
    auto *rows = new QVBoxLayout(m_statusRows);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    aiLayout->addWidget(m_statusRows);
    aiLayout->addStretch();
    bottom->addWidget(aiPane, 100);
    page->addLayout(bottom, 1);

    QScrollArea *scroll = makePageScroll(pageWidget);
    // These calls must follow the creation of the widgets they fill. They also overwrite the
    // stored recent items and MCP state with empty defaults, so real values have to be set after
    // the page is built. setMcpSummary() rebuilds all three status rows, not just its own.
    setRecentItems({});
    setLibrarySummary(QString());
    setMcpSummary(McpLink::None, tr("未接入"));
    return scroll;
}

// ---------------------------------------------------------------- setters

void ControlCenter::setLibrarySummary(const QString &text)
{
    // The text is not stored, so a call made before the badge exists has no effect.
    if (!m_libraryBadge)
        return;
    m_libraryBadge->setText(text);
    // An empty text hides the badge, which would otherwise remain as an empty pill.
    m_libraryBadge->setVisible(!text.isEmpty());
}

void ControlCenter::setRecordingDetail(const QString &text)
{
    if (m_recordingDetail)
        m_recordingDetail->setText(text);
}

void ControlCenter::setRecordingHotkey(const QString &hotkey)
{
    // The page head is rebuilt only when the key really changed and the recording page is the one
    // on show. The button below is updated on every call.
    if (hotkey != m_recordingHotkey) {
        m_recordingHotkey = hotkey;
        if (m_current == Page::Record)
            updateHead(Page::Record);
    }
    if (m_startRecording) {
        m_startRecording->setKbd(hotkey);
        // The key is part of the spoken name as well: "F9" gives "开始录制 F9", and no key leaves just
        // the action.
        m_startRecording->setAccessibleName(hotkey.isEmpty() ? tr("开始录制") : tr("开始录制 %1").arg(hotkey));
    }
}

// Rebuilds the grid from nothing, either with up to six cards in two rows of three or with one
// placeholder across the whole area. The full list is stored even if more than six items arrive or
// the grid does not exist yet.
void ControlCenter::setRecentItems(const QList<RecentItem> &items)
{
    m_recentItems = items;
    auto *grid = m_recentGrid ? qobject_cast<QGridLayout *>(m_recentGrid->layout()) : nullptr;
    if (!grid)
        return;
    clearLayout(grid);
    // Stretch factors belong to the grid, not to its items, and survive clearLayout(). They are
    // reset so that the cards and the placeholder each start from zero.
    for (int r = 0; r < 2; ++r)
        grid->setRowStretch(r, 0);
    for (int c = 0; c < 3; ++c)
        grid->setColumnStretch(c, 0);
    if (!items.isEmpty()) {
        // All cells get equal stretch even when some stay empty, so a single capture takes about a
        // sixth of the area instead of filling it.
        for (int r = 0; r < 2; ++r)
            grid->setRowStretch(r, 1);
        for (int c = 0; c < 3; ++c)
            grid->setColumnStretch(c, 1);
        // Fills row by row: index 4 lands in row 1, column 1. The explicit qsizetype is needed
        // because size() is not an int and std::min wants both arguments of one type.
        for (int i = 0; i < std::min<qsizetype>(6, items.size()); ++i)
            grid->addWidget(makeThumbCard(items[i]), i / 3, i % 3);
        // Runs after the cards have joined the grid, because the search covers the hub's children
        // and the style sheet reaches the tags through their parents.
        refreshTagSizes();
        return;
    }
    auto *empty = new QFrame;
    empty->setObjectName(QStringLiteral("HubRecentEmpty"));
    empty->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(empty);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);
    layout->addStretch();
    layout->addWidget(makeTile(IconFactory::Images, Brand, 48), 0, Qt::AlignHCenter);
    auto *text = new QLabel(tr("还没有截过图 —— 上面挑一种开始"));
    text->setObjectName(QStringLiteral("HubStubText"));
    layout->addWidget(text, 0, Qt::AlignHCenter);
    layout->addStretch();
    // The placeholder spans both rows and all three columns, so stretch on the first row and
    // column is enough to make it fill the grid.
    grid->addWidget(empty, 0, 0, 2, 3);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);
    // The placeholder's tile was created just now and has no icon yet. The card branch above can
    // return without this, as its cards hold no tiles.
    refreshPageIcons();
}

// The values are stored first, so a call made before the rows exist is not lost: the next rebuild
// shows them. The sandbox and workflow setters work the same way.
void ControlCenter::setMcpSummary(McpLink link, const QString &detail)
{
    m_mcpLink = link;
    m_mcpDetail = detail;
    rebuildStatusRows();
}

void ControlCenter::setSandboxState(bool running, const QString &detail)
{
    m_sandboxRunning = running;
    m_sandboxDetail = detail;
    // The button's text names what a click will do, the opposite of the current state: while the
    // desktop runs it offers to stop it. The button is optional here, and the state is kept
    // without it.
    if (m_sandboxButton) {
        const QString text = running ? tr("停止隔离桌面") : tr("启动隔离桌面");
        m_sandboxButton->setText(text);
        m_sandboxButton->setAccessibleName(text);
    }
    rebuildStatusRows();
}

void ControlCenter::setWorkflowSummary(int count, const QString &detail)
{
    m_workflowCount = count;
    m_workflowDetail = detail;
    rebuildStatusRows();
}

// Recreates all three rows from the stored state whenever one of them changes. Code elsewhere must
// therefore not hold on to a row or its labels.
void ControlCenter::rebuildStatusRows()
{
    auto *rows = m_statusRows ? qobject_cast<QVBoxLayout *>(m_statusRows->layout()) : nullptr;
    if (!rows)
        return;
    clearLayout(rows);
    const QString mcpTitle = m_mcpLink == McpLink::Connected    ? tr("MCP 已接入")
                             : m_mcpLink == McpLink::Configured ? tr("MCP 已配置")
                                                                : tr("MCP 未接入");
    // Only a live connection lights the row. Configured has its own title but keeps the grey tile
    // and the idle dot, as does the unconnected state. The last argument drops the separator line
    // for the top row.
    rows->addWidget(makeStatusCard(IconFactory::Plug, mcpTitle, m_mcpDetail, m_mcpLink == McpLink::Connected, true));
    rows->addWidget(makeStatusCard(IconFactory::Monitor, m_sandboxRunning ? tr("隔离桌面运行中") : tr("隔离桌面"),
                                   m_sandboxDetail, m_sandboxRunning, false));
    rows->addWidget(makeStatusCard(IconFactory::Workflow, tr("操作流 %n 条", nullptr, m_workflowCount), m_workflowDetail,
                                   m_workflowCount > 0, false));
    // The new rows hold only properties for their dots and tiles; these two calls turn them into
    // pictures.
    refreshDots();
    refreshPageIcons();
}

// Stores the state before looking for the banner, because setHotkeyTexts() replays it from the
// members. The remaining time is shown as given and does not tick down here, so the caller has to
// call again for each new value.
void ControlCenter::setAutomationState(bool armed, int secondsLeft)
{
    m_automationArmed = armed;
    m_automationSecondsLeft = secondsLeft;
    if (!m_automationBanner)
        return;
    m_automationBanner->setVisible(armed);
    if (!armed)
        return;
    m_automationBanner->setTitle(tr("鼠键控制已授权 · 剩余 %1").arg(duration::countdown(secondsLeft)));
    // Without a kill switch key the text points to the revoke button instead, so the user is never
    // told to press a key that is not set.
    m_automationBanner->setText(m_hotkeys.killSwitch.isEmpty()
                                    ? tr("AI 现在可以点击和输入。你一动鼠标它就会主动让路；要收回授权，点「立即收回」。")
                                    : tr("AI 现在可以点击和输入。随时按 %1 收回授权；你一动鼠标它就会主动让路。")
                                          .arg(m_hotkeys.killSwitch));
}

void ControlCenter::setHotkeyTexts(const HotkeyTexts &keys)
{
    // Compared before the assignment, which would otherwise make both sides equal.
    const bool changed = !(keys == m_hotkeys);
    m_hotkeys = keys;
    // These names must match the descriptions of the table rows in kActionCards that have a key
    // chip.
    const std::pair<const char *, QString> chips[] = {{"hub-capture-region", keys.captureRegion},
                                                      {"hub-capture-fullscreen", keys.captureFullscreen},
                                                      {"hub-capture-annotate", keys.screenAnnotate}};
    for (const auto &[card, text] : chips) {
        // A chip that has not been created gives null and is skipped, so the keys can be set
        // before the start page is built; buildStartPage() applies them later.
        if (ui::Kbd *chip = m_actionChips.value(QLatin1String(card))) {
            chip->setText(text);
            // An action without a key shows no chip at all rather than an empty one.
            chip->setVisible(!text.isEmpty());
        }
    }
    // The banner text quotes the kill switch key, so a visible banner is written again with the
    // stored seconds.
    if (m_automationArmed)
        setAutomationState(true, m_automationSecondsLeft);
    if (changed && m_current == Page::Pins)
        updateHead(Page::Pins);
}

// ---------------------------------------------------------------- theme refreshes

void ControlCenter::refreshPageIcons()
{
    int recoloured = 0;
    int tiles = 0;
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (label->property("hubChevron").toBool()) {
            label->setPixmap(IconFactory::make(IconFactory::ChevronDown, ui::c(ui::Role::TextSecondary), 16)
                                 .pixmap(QSize(16, 16), devicePixelRatioF()));
        } else if (const QVariant kind = label->property("hubIconKind"); kind.isValid()) {
            // Leaves at least 6 px of margin on each side and caps the icon at 18: tiles 30, 38
            // and 48 wide all get 18, one 20 wide would get 8, and one of 12 or less is not drawn.
            const int n = std::min(18, label->width() - 12);
            if (n > 0) {
                const QColor colour = tileIconColour(label->property("hubTileTone").toInt());
                label->setPixmap(IconFactory::make(IconFactory::Kind(kind.toInt()), colour, n)
                                     .pixmap(QSize(n, n), devicePixelRatioF()));
            }
            // Counts labels with an icon kind, drawn or not, to compare with the labels named as
            // tiles. makeTile() sets both, so the two counts differ only when a label was set up
            // by hand with one and not the other.
            ++recoloured;
        }
        if (label->objectName().startsWith(QLatin1String("HubTile")))
            ++tiles;
    }
    if (recoloured != tiles) {
        qCWarning(vpUi).noquote() << "ControlCenter · icons recoloured for the theme =" << recoloured
                                  << "· tiles =" << tiles << "· a tile without an icon kind keeps its old colours";
    }
}

// Draws each status dot as a pixmap in its role's colour, at the screen's pixel ratio so it stays
// sharp. Labels without the role property are left alone.
void ControlCenter::refreshDots()
{
    double d = devicePixelRatioF();
    if (d <= 0)
        d = 1;
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        const QVariant role = label->property("hubDotRole");
        if (!role.isValid())
            continue;
        // The dot is 7 logical pixels wide; at a ratio of 1.5 that is 10.5, rounded to 11 device
        // pixels.
        const int px = int(std::lround(7 * d));
        QPixmap dot(px, px);
        // Set before painting, so the ellipse below can be given in logical units. The fill after
        // it is needed because a new pixmap's contents are undefined.
        dot.setDevicePixelRatio(d);
        dot.fill(Qt::transparent);
        QPainter p(&dot);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ui::c(ui::Role(role.toInt())));
        p.drawEllipse(QRectF(0, 0, 7, 7));
        // Painting has to be finished before the pixmap is handed to the label and goes out of
        // scope.
        p.end();
        label->setPixmap(dot);
    }
}

// Gives the floating tags their size, as no layout does it for them. The style is applied afresh
// first, because adjustSize() measures with the font and padding of the current sheet; measured
// earlier, the text could be cut.
void ControlCenter::refreshTagSizes()
{
    const QList<QLabel *> labels = findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (!label->property("hubThumbTag").toBool())
            continue;
        label->style()->unpolish(label);
        label->ensurePolished();
        label->style()->polish(label);
        label->adjustSize();
    }
}

// Turns a left click on a recent card into a request to open its file. Objects without the
// hubItemPath property pass straight through to the base class.
bool ControlCenter::eventFilter(QObject *watched, QEvent *event)
{
    const QVariant path = watched->property("hubItemPath");
    // The event type and the widget check are what make the two static_casts below valid.
    if (path.isValid() && event->type() == QEvent::MouseButtonRelease && watched->isWidgetType()) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        // Acts on release, and only inside the card, so a press can be cancelled by dragging away:
        // on a card 200 px wide, a release at x = 210 opens nothing.
        if (mouse->button() == Qt::LeftButton
            && QRect(0, 0, widget->width(), widget->height()).contains(mouse->position().toPoint())) {
            Q_EMIT openItemRequested(path.toString());
            // The release has been dealt with and must not travel further.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix

/*
 * Builds a Qt page that shows pinned pictures as a grid of cards, with a side column about the
 * saved session. setPins and setSessionInfo store the data they are given and redraw from it;
 * rebuild makes the cards anew from the stored list and the filter's index. The buttons change no
 * pin themselves: they emit signals, for a card with the pin's id and an action, and the page
 * follows when a new list is handed in. The constructor has to create the widgets before it calls
 * the setters, because those write straight into them.
 */
#include "pins/pinspanel.h"

#include "base/pathdisplay.h"
#include "history/bytesize.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/elidedlabel.h"
#include "widgets/empty.h"
#include "widgets/flowlayout.h"
#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/switch.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace vorpix {

namespace {

// The card is two pixels wider than the thumbnail box: 248 - 246 leaves room for the 1 px border
// on each side that the PinCard style rule draws. Change the two widths together, or the picture
// no longer meets the border.
constexpr int kCardWidth = 248;
constexpr QSize kThumbBox(246, 138);

QScrollArea *makePinsScroll(const QString &name)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(name);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The viewport paints nothing, so the panel's own background shows through.
    // QScrollArea::setWidget turns background filling on for the content widget, which is why the
    // style sheet also makes that inner widget transparent.
    scroll->viewport()->setAutoFillBackground(false);
    return scroll;
}

// The dash stands in until a real text is set. The value wraps because the column is narrow and a
// path can be long, and it can be selected with the mouse so that it can be copied.
QLabel *sessionValueLabel(const QString &name)
{
    auto *label = new QLabel(QStringLiteral("—"));
    label->setObjectName(name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

PinsPanel::PinsPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PinsPanelRoot"));
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the #PinsPanelRoot rule would have no visible effect.
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    QScrollArea *scroll = makePinsScroll(QStringLiteral("PinsScroll"));
    root->addWidget(scroll, 1);
    auto *inspector = new QFrame;
    inspector->setObjectName(QStringLiteral("PinsInspector"));
    inspector->setFixedWidth(340);
    auto *inspectorLayout = new QVBoxLayout(inspector);
    inspectorLayout->setContentsMargins(0, 0, 0, 0);
    inspectorLayout->setSpacing(0);
    QScrollArea *inspScroll = makePinsScroll(QStringLiteral("PinsInspScroll"));
    inspectorLayout->addWidget(inspScroll);
    root->addWidget(inspector);

    // Left: banner, tool row, cards, empty state.
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    m_banner = new ui::Banner(ui::Banner::Kind::Info);
    m_banner->setIcon(IconFactory::Info);
    m_banner->setTitle(tr("桌面上的每张钉图都在这里"));
    m_banner->setText(tr("可以一张一张地找回、隐藏、复制或关掉 —— 开了点击穿透、鼠标点不着的那张也一样。"));
    column->addWidget(m_banner);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(0, 0, 0, 0);
    tools->setSpacing(8);
    auto toolButton = [](const QString &text, ui::Button::Variant variant, const QString &kbd, const QString &name) {
        auto *button = new ui::Button(text, variant);
        if (!kbd.isEmpty())
            button->setKbd(kbd);
        button->setAccessibleName(name);
        return button;
    };
    m_showAll = toolButton(tr("全部显示"), ui::Button::Variant::Default, QStringLiteral("F9"), tr("全部显示钉图"));
    m_hideAll = toolButton(tr("全部隐藏"), ui::Button::Variant::Default, QStringLiteral("F8"), tr("全部隐藏钉图"));
    m_closeAll = toolButton(tr("清空所有"), ui::Button::Variant::Danger, QString(), tr("清空所有钉图"));
    m_paste = toolButton(tr("从剪贴板钉图"), ui::Button::Variant::Primary, QStringLiteral("F7"), tr("从剪贴板钉图"));
    connect(m_showAll, &QPushButton::clicked, this, &PinsPanel::showAllRequested);
    connect(m_hideAll, &QPushButton::clicked, this, &PinsPanel::hideAllRequested);
    connect(m_closeAll, &QPushButton::clicked, this, &PinsPanel::closeAllRequested);
    connect(m_paste, &QPushButton::clicked, this, &PinsPanel::pasteFromClipboardRequested);
    m_filter = new QComboBox;
    m_filter->setObjectName(QStringLiteral("PinFilter"));
    m_filter->setAccessibleName(tr("钉图筛选"));
    m_filter->addItems({tr("全部"), tr("显示中"), tr("已隐藏"), tr("点击穿透")});
    // Connected after the entries are added, because adding the first one moves the index from -1
    // to 0 and would start a rebuild before the grid exists.
    connect(m_filter, &QComboBox::currentIndexChanged, this, [this] { rebuild(); });
    tools->addWidget(m_showAll);
    tools->addWidget(m_hideAll);
    tools->addWidget(m_closeAll);
    tools->addStretch();
    tools->addWidget(m_filter);
    tools->addWidget(m_paste);
    column->addLayout(tools);

    m_grid = new QWidget;
    m_grid->setObjectName(QStringLiteral("PinGrid"));
    // The column layout must not stretch or squeeze the grid vertically: its height follows from
    // how many rows of cards fit the width, and syncGridHeight sets it as a fixed value.
    QSizePolicy gridPolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    gridPolicy.setHeightForWidth(true);
    m_grid->setSizePolicy(gridPolicy);
    // The grid can change width while the panel keeps its size, for example when the vertical
    // scroll bar appears and narrows the content. The filter catches that case, which resizeEvent
    // alone would miss.
    m_grid->installEventFilter(this);
    m_gridLayout = new ui::FlowLayout(m_grid, 0, 12, 12);
    column->addWidget(m_grid);

    m_empty = new ui::Empty;
    m_empty->setIcon(IconFactory::Pin);
    m_empty->setTitle(tr("桌面上还没有钉图"));
    auto *emptyPaste = new ui::Button(tr("从剪贴板钉图"), ui::Button::Variant::Primary);
    // Kept as a member so that setHotkeys can update the key shown on this second paste button
    // together with the one in the tool row.
    m_emptyPaste = emptyPaste;
    emptyPaste->setSizeVariant(ui::Button::SizeVariant::Small);
    emptyPaste->setAccessibleName(tr("从剪贴板钉图（空态）"));
    connect(emptyPaste, &QPushButton::clicked, this, &PinsPanel::pasteFromClipboardRequested);
    auto *fromHistory = new ui::Button(tr("从历史里挑一张"), ui::Button::Variant::Default);
    fromHistory->setSizeVariant(ui::Button::SizeVariant::Small);
    fromHistory->setAccessibleName(tr("从历史里挑一张钉图"));
    connect(fromHistory, &QPushButton::clicked, this, &PinsPanel::openHistoryRequested);
    // Must come after the tool buttons, m_empty and m_emptyPaste exist, since it writes to all of
    // them. It also gives the empty state its first text.
    setHotkeys(QStringLiteral("F7"), QStringLiteral("F8"), QStringLiteral("F9"));
    m_empty->addAction(emptyPaste);
    m_empty->addAction(fromHistory);
    column->addWidget(m_empty);
    column->addStretch();
    scroll->setWidget(content);

    // Right: the pin-session card.
    auto *inspContent = new QWidget;
    auto *inspColumn = new QVBoxLayout(inspContent);
    inspColumn->setContentsMargins(4, 4, 4, 4);
    inspColumn->setSpacing(0);
    m_sessionCard = new ui::Card;
    m_sessionCard->setFrameless(true);
    m_sessionCard->setHeader(tr("钉图会话"), tr("关掉 Vorpix 甚至重启电脑，桌面上这几张图还在原位"), ui::Card::HeadNote::Below);
    QVBoxLayout *body = m_sessionCard->body();
    auto *hint = new QLabel(tr("每次钉图、拖动、缩放、切换置顶或穿透，都会存进历史数据库。程序下次启动时逐张还原：图、位置、缩放比例、"
                               "置顶与穿透状态一并回来。"));
    hint->setObjectName(QStringLiteral("PinRowHint"));
    hint->setWordWrap(true);
    body->addWidget(hint);
    auto *rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    // Collects the key labels while the rows are built, so that their common width can be set at
    // the end of the constructor, once the style sheet is in place.
    QList<QLabel *> keyLabels;
    auto addRow = [rows, &keyLabels](const QString &key, QLabel *value) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        auto *keyLabel = new QLabel(key);
        keyLabel->setObjectName(QStringLiteral("PinSessionKey"));
        keyLabels.append(keyLabel);
        row->addWidget(keyLabel);
        row->addWidget(value, 1);
        rows->addLayout(row);
    };
    m_lastSaveValue = sessionValueLabel(QStringLiteral("PinSessionVal"));
    addRow(tr("上次保存"), m_lastSaveValue);
    QLabel *when = sessionValueLabel(QStringLiteral("PinSessionVal"));
    when->setText(tr("程序启动后 · 托盘就绪时"));
    addRow(tr("还原时机"), when);
    m_tableValue = sessionValueLabel(QStringLiteral("PinSessionPath"));
    addRow(tr("存放位置"), m_tableValue);
    body->addLayout(rows);
    auto *restoreRow = new ui::FormRow(tr("启动时自动恢复上次会话"), tr("关掉后启动是干净桌面，会话记录仍保留，可随时手动恢复"));
    restoreRow->setDivider(false);
    restoreRow->setTextColumnCh(26);
    m_restoreSwitch = new ui::Switch;
    m_restoreSwitch->setCheckable(true);
    m_restoreSwitch->setAccessibleName(tr("启动时自动恢复上次会话"));
    // toggled also fires when setSessionInfo sets the switch from code; the flag holds that case
    // back, so listeners hear only of changes made at the switch itself. m_session is not updated
    // here, so the next setSessionInfo decides which state is shown.
    connect(m_restoreSwitch, &QPushButton::toggled, this, [this](bool on) {
        if (!m_syncingSwitch)
            Q_EMIT autoRestoreToggled(on);
    });
    restoreRow->addControl(m_restoreSwitch);
    body->addWidget(restoreRow);
    auto *buttons = new QVBoxLayout;
    buttons->setContentsMargins(0, 8, 0, 0);
    buttons->setSpacing(8);
    m_restore = new ui::Button(tr("恢复上次会话"), ui::Button::Variant::Primary);
    m_restore->setAccessibleName(m_restore->text());
    connect(m_restore, &QPushButton::clicked, this, &PinsPanel::restoreSessionRequested);
    buttons->addWidget(m_restore);
    auto *pair = new QHBoxLayout;
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(8);
    m_saveLayout = new ui::Button(tr("立即保存当前布局"), ui::Button::Variant::Default);
    m_saveLayout->setAccessibleName(m_saveLayout->text());
    connect(m_saveLayout, &QPushButton::clicked, this, &PinsPanel::saveLayoutRequested);
    m_clearSessions = new ui::Button(tr("清空会话记录"), ui::Button::Variant::Danger);
    m_clearSessions->setAccessibleName(m_clearSessions->text());
    connect(m_clearSessions, &QPushButton::clicked, this, &PinsPanel::clearSessionsRequested);
    pair->addWidget(m_saveLayout, 1);
    pair->addWidget(m_clearSessions, 1);
    buttons->addLayout(pair);
    body->addLayout(buttons);
    inspColumn->addWidget(m_sessionCard);
    inspColumn->addStretch();
    inspScroll->setWidget(inspContent);

    // The order matters: the session texts fill the labels and buttons, then refreshTheme applies
    // the style sheet, and only then are widths measured below. Measuring earlier would use the
    // default font instead of the 11 px of the key labels.
    setSessionInfo(SessionInfo{});
    refreshTheme();
    ui::subscribeTheme(this, [this] { refreshTheme(); });

    // The key column is 72 px, or as wide as its widest key where a language needs
    // more; the two session buttons share a row when both fit the panel, and stand one
    // above the other when their texts are longer.
    int keyWidth = 72;
    // Two passes, because the widest key is known only after all are measured. Size hints of 60,
    // 88 and 70 give each key 88 px; hints of 50, 60 and 64 stay at 72. ensurePolished makes the
    // style sheet's font count before the hint is read.
    for (QLabel *key : std::as_const(keyLabels)) {
        key->ensurePolished();
        keyWidth = std::max(keyWidth, key->sizeHint().width());
    }
    for (QLabel *key : std::as_const(keyLabels))
        key->setFixedWidth(keyWidth);
    m_saveLayout->ensurePolished();
    m_clearSessions->ensurePolished();
    // Starts from the inspector's fixed 340 px, which holds before the first layout pass, and
    // takes off each margin down to the card body. The scroll bar's width is taken off even while
    // no bar is shown, so the buttons still fit when one appears.
    const int bodyWidth = inspector->width() - inspColumn->contentsMargins().left() - inspColumn->contentsMargins().right()
                          - body->contentsMargins().left() - body->contentsMargins().right()
                          - m_sessionCard->layout()->contentsMargins().left() - m_sessionCard->layout()->contentsMargins().right()
                          - inspScroll->verticalScrollBar()->sizeHint().width();
    // With a body width of 300, two hints of 140 need 140 + 140 + 8 = 288 and stay side by side,
    // while two of 150 need 308 and are stacked. The choice is made once, from the button texts
    // set above.
    if (m_saveLayout->sizeHint().width() + m_clearSessions->sizeHint().width() + pair->spacing() > bodyWidth)
        pair->setDirection(QBoxLayout::TopToBottom);
    rebuild();
}

// Gives the size in device pixels at which a thumbnail fills the preview box without scaling, as
// makeCard tags the picture with the same ratio. At a ratio of 1.5 the box of 246 x 138 becomes
// 369 x 207; at 1.25 the halves round up, from 307.5 x 172.5 to 308 x 173. A ratio of zero or less
// falls back to the unscaled box.
QSize PinsPanel::thumbBoxDevicePx() const
{
    const double dpr = devicePixelRatioF();
    if (dpr <= 0)
        return kThumbBox;
    return QSize(int(std::lround(kThumbBox.width() * dpr)), int(std::lround(kThumbBox.height() * dpr)));
}

// Replaces the whole list; there is no merging by id, so a pin left out of the new list loses its
// card.
void PinsPanel::setPins(const QList<PinInfo> &pins)
{
    m_pins = pins;
    rebuild();
}

// Mind the parameter order: paste, hide, show. An empty paste key also switches the empty state's
// text to the version that points at the button below it, as there is no key to name.
void PinsPanel::setHotkeys(const QString &paste, const QString &hide, const QString &show)
{
    m_showAll->setKbd(show);
    m_hideAll->setKbd(hide);
    m_paste->setKbd(paste);
    m_emptyPaste->setKbd(paste);
    m_empty->setText(paste.isEmpty()
                         ? tr("钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后点下面的「从剪贴板钉图」。")
                         : tr("钉图会一直浮在所有窗口之上，边对照边打字很好用。截完图在工具条点「钉图」，或者复制一张图后按 %1 直接钉上来。")
                               .arg(paste));
}

// Puts one snapshot of the session into the side column, the switch and the empty state's
// footnote. It ends in rebuild, so a call also emits summaryChanged although the pins are the
// same.
void PinsPanel::setSessionInfo(const SessionInfo &info)
{
    m_session = info;
    const bool has = info.count > 0;
    // The save line needs both a count above zero and a valid time. With pins but no valid time it
    // reads as never saved, while the restore and clear buttons, which go by the count alone, stay
    // enabled.
    if (has && info.lastSave.isValid()) {
        m_lastSaveValue->setText(tr("%1（%n 张 · %2）", nullptr, info.count)
                                     .arg(QLocale().toString(info.lastSave, QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                                     .arg(bytesize::forDisplay(info.bytes)));
    } else {
        m_lastSaveValue->setText(tr("尚未保存过会话"));
    }
    m_tableValue->setText(info.dbPath.isEmpty() ? tr("（数据库尚未就绪）")
                                                : pathdisplay::forDisplay(info.dbPath));
    // Only the user's flip is reported; the switch still animates to the new state.
    m_syncingSwitch = true;
    m_restoreSwitch->setChecked(info.restoreOnStart);
    m_syncingSwitch = false;
    m_restore->setEnabled(has);
    m_restore->setText(has ? tr("恢复上次会话（%n 张）", nullptr, info.count) : tr("恢复上次会话"));
    m_clearSessions->setEnabled(has);
    // Saving does not depend on an earlier session: with a count of 0 the restore and clear
    // buttons are off, yet this one can still create the first record.
    m_saveLayout->setEnabled(true);
    m_empty->setFootnote(has ? tr("上次会话里有 %n 张 —— 用右侧的「恢复上次会话」找回", nullptr, info.count) : QString());
    rebuild();
}

// The index is tied to the order in which the constructor adds the entries and rebuild relabels
// them, so a new entry has to be placed alike in all three. No selection (-1) falls to the default
// and lets each pin pass. A pin both hidden and click-through passes cases 2 and 3.
bool PinsPanel::passesFilter(const PinInfo &pin) const
{
    switch (m_filter ? m_filter->currentIndex() : 0) {
    case 1:
        return !pin.hidden;
    case 2:
        return pin.hidden;
    case 3:
        return pin.clickThrough;
    default:
        return true;
    }
}

// Click-through is counted apart from hidden, as a pin can be both. Three pins, one of them hidden
// and one click-through, give 3 pins, 2 shown, 1 hidden, 1 click-through; the last part is left
// out when its count is zero.
QString PinsPanel::summaryFor(const QList<PinInfo> &pins)
{
    if (pins.isEmpty())
        return tr("桌面上没有钉图");
    int hidden = 0, through = 0;
    for (const PinInfo &pin : pins) {
        hidden += pin.hidden ? 1 : 0;
        through += pin.clickThrough ? 1 : 0;
    }
    // tr fills in %n from the count and picks the plural form; %1 and %2 are left for the two arg
    // calls, which take them in number order, so a translation may move them around.
    QString text = tr("%n 张钉图 · %1 张显示中 · %2 张已隐藏", nullptr, int(pins.size()))
                       .arg(pins.size() - hidden)
                       .arg(hidden);
    if (through > 0)
        text += tr(" · %n 张点击穿透", nullptr, through);
    return text;
}

// Throws away the cards and makes new ones instead of updating them, so no state may be kept in a
// card widget. The filter labels count the whole list, not only the cards that pass. The early
// return covers a call made before the grid layout exists.
void PinsPanel::rebuild()
{
    if (!m_gridLayout)
        return;
    int hidden = 0, through = 0;
    for (const PinInfo &pin : std::as_const(m_pins)) {
        hidden += pin.hidden ? 1 : 0;
        through += pin.clickThrough ? 1 : 0;
    }
    const int total = int(m_pins.size());
    {
        // Only the texts change, not the selection. With the signals blocked, nothing connected to
        // the box can react to the new labels and start another rebuild from inside this one.
        const QSignalBlocker block(m_filter);
        m_filter->setItemText(0, tr("全部（%1）").arg(total));
        m_filter->setItemText(1, tr("显示中（%1）").arg(total - hidden));
        m_filter->setItemText(2, tr("已隐藏（%1）").arg(hidden));
        m_filter->setItemText(3, tr("点击穿透（%1）").arg(through));
    }
    while (QLayoutItem *item = m_gridLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            // Taking the parent away removes the old card from the grid at once, while deleteLater
            // puts off its destruction. That matters when a listener answers a card button's click
            // by calling setPins: the button must outlive its own signal. The layout item from
            // takeAt belongs to the caller and is deleted directly.
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
    for (const PinInfo &pin : std::as_const(m_pins)) {
        if (!passesFilter(pin))
            continue;
        QFrame *card = makeCard(pin);
        m_gridLayout->addWidget(card);
        // Applies the style sheet's fonts and padding to the card and its children now, so that
        // syncGridHeight below measures final sizes rather than those of unstyled labels.
        card->ensurePolished();
        for (QWidget *child : card->findChildren<QWidget *>())
            child->ensurePolished();
        // Shown here rather than left to a later event, so the card is no longer a hidden widget
        // when the grid's height is computed.
        card->show();
    }
    // Goes by the full list, not by the filtered cards: the empty state is for having no pins at
    // all, and a filter without matches shows a grid without cards.
    m_grid->setVisible(!m_pins.isEmpty());
    m_empty->setVisible(m_pins.isEmpty());
    syncGridHeight();
    Q_EMIT summaryChanged(summaryFor(m_pins));
}

// The card is returned without a parent; rebuild hands it to the grid layout, which gives it one.
// Colours and icons are fixed at this point, which is why a theme change has to make the cards
// again.
QFrame *PinsPanel::makeCard(const PinInfo &pin)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("PinCard"));
    card->setFixedWidth(kCardWidth);
    card->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *shot = new QLabel;
    shot->setObjectName(QStringLiteral("PinShot"));
    shot->setFixedSize(kThumbBox);
    shot->setAlignment(Qt::AlignCenter);
    if (pin.thumbnail.isNull()) {
        shot->setText(tr("无预览"));
    } else {
        // Works on a copy, so the veil for a hidden pin does not end up in the thumbnail stored in
        // m_pins. The pixel ratio is set before painting because the fill rectangle is in logical
        // units: 369 x 207 pixels at a ratio of 1.5 are covered by 246 x 138. The painter ends
        // with its block, before the label receives the pixmap.
        QPixmap copy = pin.thumbnail.copy();
        const double dpr = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
        copy.setDevicePixelRatio(dpr);
        if (pin.hidden) {
            QPainter p(&copy);
            p.fillRect(QRect(QPoint(0, 0), copy.deviceIndependentSize().toSize()),
                       ui::withAlpha(ui::c(ui::Role::SurfaceBase), 130));
        }
        shot->setPixmap(copy);
    }
    // The tags over the picture's top, each whole: those that do not fit on one line
    // (four in English) go on to the next instead of being squeezed into each other.
    auto *over = new QVBoxLayout(shot);
    over->setContentsMargins(0, 0, 0, 0);
    over->setSpacing(0);
    auto *tagBox = new QWidget;
    auto *tags = new ui::FlowLayout(tagBox, 4, 4, 4);
    over->addWidget(tagBox);
    over->addStretch(1);
    auto tag = [tags](const QString &text, const char *name) {
        auto *label = new QLabel(text);
        label->setObjectName(QLatin1String(name));
        // The same 11 px as in the style rules for the tags; change both together.
        QFont f = label->font();
        f.setPixelSize(11);
        label->setFont(f);
        tags->addWidget(label);
    };
    if (pin.hasQr)
        tag(tr("二维码"), "PinStateTag");
    if (pin.hidden)
        tag(tr("已隐藏"), "PinStateTag");
    if (pin.clickThrough)
        tag(tr("穿透"), "PinStateTag");
    if (pin.onTop)
        tag(tr("置顶"), "PinStateTagPin");
    column->addWidget(shot);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 8, 12, 8);
    body->setSpacing(2);
    // Cut to the card's width with the style sheet's font, wherever the file lies.
    auto *title = new ui::ElidedLabel(Qt::ElideMiddle);
    title->setObjectName(QStringLiteral("PinTitle"));
    title->setFullText(pin.title);
    // The label may show a shortened title, so the tooltip carries it in full.
    title->setToolTip(pin.title);
    body->addWidget(title);
    auto *source = new QLabel(tr("来源：%1").arg(pin.source.isEmpty() ? tr("未知") : pin.source));
    source->setObjectName(QStringLiteral("PinMeta"));
    body->addWidget(source);
    auto *facts = new QHBoxLayout;
    facts->setContentsMargins(0, 4, 0, 0);
    facts->setSpacing(8);
    auto *dims = new QLabel(QStringLiteral("%1 × %2").arg(pin.size.width()).arg(pin.size.height()));
    dims->setObjectName(QStringLiteral("PinMono"));
    auto *zoomKey = new QLabel(tr("缩放"));
    zoomKey->setObjectName(QStringLiteral("PinMeta"));
    auto *zoom = new QLabel(zoomPercentText(pin.zoom));
    zoom->setObjectName(QStringLiteral("PinZoom"));
    facts->addWidget(dims);
    facts->addWidget(zoomKey);
    facts->addWidget(zoom);
    facts->addStretch();
    body->addLayout(facts);
    auto *screen = new QLabel(pin.screen);
    screen->setObjectName(QStringLiteral("PinMeta"));
    body->addWidget(screen);
    column->addLayout(body);

    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(12, 0, 12, 12);
    actions->setSpacing(4);
    // The click handlers capture the id by value. The pin reference points into m_pins, which a
    // later setPins replaces, and must not be held beyond this call.
    const quint64 id = pin.id;
    ui::Button *main = nullptr;
    // One button slot serves two actions: a hidden pin has to be shown first, while a visible one
    // can be located on the screen. The icon below follows the same test.
    if (pin.hidden) {
        main = new ui::Button(tr("显示"), ui::Button::Variant::Default);
        main->setAccessibleName(tr("显示钉图 %1").arg(pin.title));
        connect(main, &QPushButton::clicked, this, [this, id] { Q_EMIT pinActionRequested(id, PinAction::Show); });
    } else {
        main = new ui::Button(tr("定位到屏幕"), ui::Button::Variant::Default);
        main->setAccessibleName(tr("定位到屏幕 %1").arg(pin.title));
        main->setToolTip(tr("挪到鼠标所在屏幕的中央，并退出点击穿透、提到最前"));
        connect(main, &QPushButton::clicked, this, [this, id] { Q_EMIT pinActionRequested(id, PinAction::Locate); });
    }
    main->setSizeVariant(ui::Button::SizeVariant::Small);
    main->setFixedHeight(26);
    main->setIcon(IconFactory::make(pin.hidden ? IconFactory::Eye : IconFactory::Move, ui::c(ui::Role::TextPrimary), 13));
    main->setIconSize(QSize(13, 13));
    actions->addWidget(main, 1);
    struct IconAction {
        IconFactory::Kind icon;
        QString tip;
        QString name;
        PinAction action;
        bool danger;
    };
    const IconAction iconActions[] = {
        {IconFactory::Copy, tr("复制到剪贴板"), tr("复制钉图 %1").arg(pin.title), PinAction::Copy, false},
        {IconFactory::Pencil, tr("在编辑器中打开"), tr("编辑钉图 %1").arg(pin.title), PinAction::Edit, false},
        {IconFactory::Close, tr("关闭这张钉图"), tr("关闭钉图 %1").arg(pin.title), PinAction::Close, true},
    };
    for (const IconAction &a : iconActions) {
        auto *button = new ui::Button(QString(), a.danger ? ui::Button::Variant::Danger : ui::Button::Variant::Default);
        button->setSizeVariant(ui::Button::SizeVariant::Small);
        // Three of these with a 4 px gap before each take 3 x 28 + 3 x 4 = 96 px. Of the 222 px
        // left inside the card's borders and 12 px margins, the main button gets the other 126.
        button->setFixedSize(28, 26);
        button->setIcon(IconFactory::make(a.icon, ui::c(a.danger ? ui::Role::Danger : ui::Role::TextPrimary), 13));
        button->setIconSize(QSize(13, 13));
        button->setToolTip(a.tip);
        button->setAccessibleName(a.name);
        // Copied out of the array entry because the array ends with this function, while the
        // handler runs on a later click.
        const PinAction action = a.action;
        connect(button, &QPushButton::clicked, this, [this, id, action] { Q_EMIT pinActionRequested(id, action); });
        actions->addWidget(button);
    }
    column->addLayout(actions);
    return card;
}

// Sets the grid to the height its cards need at the present width. The layout is invalidated first
// so that it does not answer from old measurements. Without a width there is nothing to compute
// yet, and a result of zero keeps the former height.
void PinsPanel::syncGridHeight()
{
    m_gridLayout->invalidate();
    const int w = m_grid->width();
    if (w <= 0)
        return;
    const int h = m_gridLayout->heightForWidth(w);
    // The comparison also ends the loop through eventFilter: a new fixed height resizes the grid,
    // which calls this method again, and that second pass finds the height already right.
    if (h > 0 && h != m_grid->height())
        m_grid->setFixedHeight(h);
}

// The grid already has its new size when this event arrives, so the width can be read here. The
// event is only observed and goes on to the grid as usual.
bool PinsPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::Resize)
        syncGridHeight();
    return QWidget::eventFilter(watched, event);
}

void PinsPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncGridHeight();
}

// The icons are drawn in the colours of the moment, so they do not follow a theme change unless
// made again. The two primary buttons use one fixed light colour in place of a theme role. Icons
// on the cards are left to makeCard.
void PinsPanel::refreshIcons()
{
    const QColor onBrand(0xFF, 0xF8, 0xF0);
    m_showAll->setIcon(IconFactory::make(IconFactory::Eye, ui::c(ui::Role::TextPrimary), 14));
    m_hideAll->setIcon(IconFactory::make(IconFactory::EyeOff, ui::c(ui::Role::TextPrimary), 14));
    m_closeAll->setIcon(IconFactory::make(IconFactory::Trash, ui::c(ui::Role::Danger), 14));
    m_paste->setIcon(IconFactory::make(IconFactory::Pin, onBrand, 14));
    m_restore->setIcon(IconFactory::make(IconFactory::Refresh, onBrand, 14));
    m_saveLayout->setIcon(IconFactory::make(IconFactory::Save, ui::c(ui::Role::TextPrimary), 14));
    m_clearSessions->setIcon(IconFactory::make(IconFactory::Trash, ui::c(ui::Role::Danger), 14));
    for (ui::Button *b : {m_showAll, m_hideAll, m_closeAll, m_paste, m_restore, m_saveLayout, m_clearSessions})
        b->setIconSize(QSize(14, 14));
}

// Rules match by object name, so renaming a widget set up above silently drops its style. Colours
// are read from the theme on each call, hence the text must be built again when the theme changes.
QString PinsPanel::panelStyleSheet() const
{
    using ui::c;
    using ui::Role;
    using ui::rgba;
    const QString mono = QStringLiteral("'JetBrains Mono','Cascadia Code',Consolas,monospace");
    // The soft brand colour is laid over the raised surface to get one solid colour; the tag's
    // text colour is then picked against this result.
    const QColor pinTagFill = ui::blendOver(c(Role::SurfaceRaised), ui::soft(Role::BrandFill));
    // The first arg call fills %1 to %9 in one pass, and the second takes the lowest numbers still
    // open, %10 to %13, in order. A new placeholder must take the next number, with its value at
    // the matching position in the second call.
    const QString sheet =
        QStringLiteral(
            "#PinsPanelRoot { background: %1; }"
            "#PinsScroll, #PinsScroll > QWidget > QWidget { background: transparent; border: none; }"
            "#PinsInspScroll, #PinsInspScroll > QWidget > QWidget { background: transparent; border: none; }"
            "#PinsInspector { background: %1; border: none; border-left: 1px solid %2; }"
            "QFrame#PinCard { background: %3; border: 1px solid %2; border-radius: 8px; }"
            "QFrame#PinCard:hover { border-color: %4; }"
            "#PinShot { background: %5; border-top-left-radius: 8px; border-top-right-radius: 8px; }"
            "#PinTitle { font-size: 13px; font-weight: 600; color: %6; }"
            "#PinMeta, #PinSessionKey, #PinRowHint { font-size: 11px; color: %7; }"
            "#PinMono, #PinZoom, #PinSessionPath { font-family: %8; font-size: 11px; color: %9; }"
            "#PinSessionVal { font-size: 11px; color: %9; }"
            "#PinStateTag { font-size: 11px; color: %6; background: %10; border-radius: 4px; padding: 1px 5px; }"
            "#PinStateTagPin { font-size: 11px; color: %11; background: %13; border-radius: 4px; padding: 1px 5px; }"
            "QComboBox#PinFilter { background: %10; color: %6; border: 1px solid %2; border-radius: 6px; "
            "padding: 4px 8px 4px 10px; font-size: 12px; min-width: 148px; combobox-popup: 0; }"
            "QComboBox#PinFilter:focus { border-color: %4; }"
            "QComboBox#PinFilter QAbstractItemView { background: %3; color: %6; border: 1px solid %2; outline: none; "
            "selection-background-color: %12; }"
            "QComboBox#PinFilter QAbstractItemView::item { min-height: 22px; padding-left: 8px; }")
            .arg(rgba(c(Role::SurfaceBase)), rgba(c(Role::Border)), rgba(c(Role::SurfaceRaised)),
                 rgba(c(Role::AccentEdge)), rgba(c(Role::SurfaceSunken)), rgba(c(Role::TextPrimary)),
                 rgba(c(Role::TextSecondary)), mono, rgba(c(Role::TextSecondary)))
            // The on-top tag lies on the pin's picture: its fill is solid, whatever the picture shows.
            .arg(rgba(c(Role::SurfaceOverlay)), rgba(ui::readableOn(c(Role::BrandText), pinTagFill)),
                 rgba(ui::soft(Role::BrandFill)), rgba(pinTagFill));
    return sheet + ui::comboArrowQss(QStringLiteral("QComboBox#PinFilter"));
}

// The style sheet is set first and rebuild runs last, so the new cards are polished and measured
// with the new rules.
void PinsPanel::refreshTheme()
{
    setStyleSheet(panelStyleSheet());
    m_banner->refreshTheme();
    m_sessionCard->refreshTheme();
    m_empty->refreshTheme();
    m_restoreSwitch->update();
    refreshIcons();
    rebuild();
}

// Takes the panel through sample states, calls shot after each and returns how many there were:
// empty, cards, four filters and two session states make 8. The states go through the normal
// setters, so listeners of summaryChanged also receive summaries of the sample pins until the real
// ones are back.
int PinsPanel::walkAllVisualStates(const std::function<void(const QString &)> &shot)
{
    const QList<PinInfo> savedPins = m_pins;
    const int savedFilter = m_filter->currentIndex();
    const SessionInfo savedSession = m_session;
    int walked = 0;
    // Counts the state even when no callback was passed, so the total can be had without taking
    // any pictures.
    auto step = [&](const QString &name) {
        ++walked;
        if (shot)
            shot(name);
    };

    setPins({});
    step(QStringLiteral("empty"));

    QPixmap thumb(kThumbBox);
    thumb.fill(ui::c(ui::Role::SurfaceSunken));
    // The three samples are chosen so that no filter comes out without cards: all gives 3, shown
    // 2, hidden 1 and click-through 1. Copies inherit the fields not set again, so the
    // click-through sample is also on top.
    PinInfo normal;
    normal.id = 9001;
    normal.title = QStringLiteral("walk-normal");
    normal.source = QStringLiteral("walk");
    normal.size = QSize(800, 450);
    normal.zoom = 1.0;
    normal.screen = QStringLiteral("walk-screen");
    normal.onTop = true;
    normal.thumbnail = thumb;
    PinInfo hiddenPin = normal;
    hiddenPin.id = 9002;
    hiddenPin.title = QStringLiteral("walk-hidden");
    hiddenPin.hidden = true;
    hiddenPin.onTop = false;
    hiddenPin.zoom = 0.5;
    PinInfo through = normal;
    through.id = 9003;
    through.title = QStringLiteral("walk-through");
    through.clickThrough = true;
    through.hasQr = true;
    through.zoom = 2.0;
    {
        const QSignalBlocker block(m_filter);
        m_filter->setCurrentIndex(0);
    }
    setPins({normal, hiddenPin, through});
    step(QStringLiteral("cards"));
    // Signals are blocked while the index moves, and rebuild is called by hand. Index 0 is already
    // selected on the first round and would send no signal, so this way each round redraws exactly
    // once.
    for (int i = 0; i < m_filter->count(); ++i) {
        {
            const QSignalBlocker block(m_filter);
            m_filter->setCurrentIndex(i);
        }
        rebuild();
        step(QStringLiteral("filter:%1").arg(i));
    }
    SessionInfo has;
    has.count = 3;
    has.bytes = 1234567;
    has.lastSave = QDateTime::currentDateTime();
    has.dbPath = QStringLiteral("walk/history.db");
    has.restoreOnStart = false;
    setSessionInfo(has);
    step(QStringLiteral("session:has"));
    setSessionInfo(SessionInfo{});
    step(QStringLiteral("session:none"));

    {
        const QSignalBlocker block(m_filter);
        m_filter->setCurrentIndex(savedFilter);
    }
    // Set directly, without a redraw: the filter is already back, and setSessionInfo ends in the
    // one rebuild that shows pins, filter and session together. The switch returns to its saved
    // state without emitting autoRestoreToggled.
    m_pins = savedPins;
    setSessionInfo(savedSession);
    return walked;
}

} // namespace vorpix

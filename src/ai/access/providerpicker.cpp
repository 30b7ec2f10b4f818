/*
 * Builds a button that opens a searchable popup of the catalogue's chat presets and remembers the
 * key of the chosen one. Opening the popup clears the search field and refills the list; typing
 * refills it with the filter applied. A click, an activation or Return leads through chooseRow to
 * choose, which hides the popup, stores the key with setPresetKey and emits presetChosen if the
 * key changed. Rows carry their preset key in Qt::UserRole and group headers carry none, which is
 * how the rest of the code tells them apart. Rows are built from m_key at fill time, so the
 * highlighted row is brought up to date by the next fill.
 */
#include "ai/access/providerpicker.h"

#include "ai/access/aiformkit.h"
#include "ai/aiprofile.h"
#include "widgets/badge.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace vorpix::aiaccess {

using ui::Role;

namespace {

constexpr int kHeaderHeight = 24;
// fillList gives these heights to its items as size hints, and openPopup adds the hints up to size
// the popup. A row that needs more space needs a larger value here, as nothing measures the row
// widgets.
constexpr int kRowHeight = 44;
constexpr int kPopupMinWidth = 440;
constexpr int kPopupMaxHeight = 380;
// Height added to the summed rows for the search field, the note and the margins around the list.
// Two headers and five presets give 2*24 + 5*44 + 90 = 358; a sixth preset would give 402, which
// is capped at 380 and makes the list scroll.
constexpr int kPopupChrome = 90;

// Case-insensitive substring search. Label and hint are tried both as stored and as presetText
// returns them, so either wording finds the preset.
bool matches(const aiprofile::Preset &p, const QString &filter)
{
    const auto has = [&filter](const QString &text) { return text.contains(filter, Qt::CaseInsensitive); };
    if (has(p.label) || has(p.hint) || has(aiprofile::presetText(p.label)) || has(aiprofile::presetText(p.hint))
        || has(p.key) || (p.baseUrl && has(*p.baseUrl)))
        return true;
    // Host names come last, so a fragment of an address finds a preset even when its base URL is
    // absent or different.
    for (const QString &host : p.matchHosts) {
        if (has(host))
            return true;
    }
    return false;
}

// A local preset is reported as local even if it also has a verification date, because that test
// comes first. The translation context is named by hand since a free function has no tr() of its
// own.
QString statusText(const aiprofile::Preset &p)
{
    if (p.isLocal)
        return QCoreApplication::translate("QObject", "本地");
    if (p.verifiedAt)
        return QCoreApplication::translate("QObject", "✓ 实测 %1").arg(*p.verifiedAt);
    return QCoreApplication::translate("QObject", "未核实");
}

// The chat presets grouped: groups in the order they first appear in the catalogue,
// presets in catalogue order within their group (so a preset filed away from the rest
// of its group still lands under the one header).
QList<const aiprofile::Preset *> groupedChatPresets()
{
    // Two passes: the first collects the distinct group labels in order, the second gathers the
    // presets of each. Groups A, B, A therefore come out as A, A, B. fillList relies on this,
    // since it starts a header whenever the label changes.
    const QList<const aiprofile::Preset *> all = aiprofile::Spec::instance().presetsOfKind(QStringLiteral("chat"));
    QStringList groups;
    for (const aiprofile::Preset *p : all) {
        if (!groups.contains(p->groupLabel))
            groups << p->groupLabel;
    }
    QList<const aiprofile::Preset *> out;
    for (const QString &group : std::as_const(groups)) {
        for (const aiprofile::Preset *p : all) {
            if (p->groupLabel == group)
                out << p;
        }
    }
    return out;
}

} // namespace

ProviderPicker::ProviderPicker(QWidget *parent)
    : QPushButton(parent)
{
    setObjectName(QStringLiteral("AiProviderPicker"));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(34);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 8, 0);
    row->setSpacing(8);
    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("AiPickerText"));
    m_badge = new ui::Badge(QString(), ui::Tone::Neutral, this);
    m_chevron = new QLabel(this);
    m_chevron->setFixedSize(14, 14);
    m_chevron->setProperty("iconKind", int(IconFactory::ChevronDown));
    // The labels and the badge cover most of the button; letting mouse events through makes a
    // click on them count as a click on the button.
    for (QWidget *w : {static_cast<QWidget *>(m_caption), static_cast<QWidget *>(m_badge), static_cast<QWidget *>(m_chevron)})
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(m_caption, 1);
    row->addWidget(m_badge);
    row->addWidget(m_chevron);

    // Qt::Popup makes this a window of its own that closes on a click outside it, while the parent
    // still owns and deletes it.
    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setObjectName(QStringLiteral("AiPickerPopup"));
    auto *column = new QVBoxLayout(m_popup);
    column->setContentsMargins(6, 6, 6, 6);
    column->setSpacing(6);
    m_search = new QLineEdit(m_popup);
    m_search->setObjectName(QStringLiteral("AiPickerSearch"));
    m_search->setPlaceholderText(tr("搜索服务商（名称、地址片段都行）"));
    m_search->setClearButtonEnabled(true);
    m_search->setAccessibleName(tr("搜索服务商"));
    m_list = new QListWidget(m_popup);
    m_list->setObjectName(QStringLiteral("AiPickerList"));
    m_list->setAccessibleName(tr("服务商"));
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setFrameShape(QFrame::NoFrame);
    auto *note = new QLabel(tr("服务商清单 v%1 ·「未核实」表示按服务商的公开文档填写，还没有用真实密钥试过")
                                .arg(aiprofile::Spec::instance().catalogueVersion),
                            m_popup);
    note->setObjectName(QStringLiteral("AiFieldHint"));
    note->setWordWrap(true);
    column->addWidget(m_search);
    column->addWidget(m_list, 1);
    column->addWidget(note);

    connect(this, &QPushButton::clicked, this, &ProviderPicker::openPopup);
    connect(m_search, &QLineEdit::textChanged, this, &ProviderPicker::fillList);
    connect(m_list, &QListWidget::itemClicked, this, &ProviderPicker::chooseRow);
    // One gesture can raise both itemClicked and itemActivated. The second call then finds the key
    // already set, so presetChosen is not emitted twice.
    connect(m_list, &QListWidget::itemActivated, this, &ProviderPicker::chooseRow);
    // Return in the search field takes the first selectable row, skipping headers by their missing
    // key. With no match nothing happens and the popup stays open.
    connect(m_search, &QLineEdit::returnPressed, this, [this] {
        for (int i = 0; i < m_list->count(); ++i) {
            if (!m_list->item(i)->data(Qt::UserRole).toString().isEmpty()) {
                chooseRow(m_list->item(i));
                return;
            }
        }
    });
    // Theme handling starts only here because refreshTheme uses the chevron, the caption and the
    // popup, which must exist by then.
    ui::subscribeTheme(this, [this] { refreshTheme(); });
    refreshTheme();
    setPresetKey(QString());
}

ProviderPicker::~ProviderPicker() = default;

// The key kept may differ from the one passed in: an unknown key, or one of another kind, becomes
// the custom preset's key, and m_key ends up empty if that preset is missing too. Callers that
// need the effective key read presetKey() afterwards.
void ProviderPicker::setPresetKey(const QString &key)
{
    if (key.isEmpty()) {
        m_key.clear();
        m_caption->setText(tr("选择服务商…"));
        // The stylesheet picks the caption colour by this property, and Qt evaluates such
        // selectors when a widget is polished. Each path therefore sets the property first and
        // ends with refreshTheme, which polishes the caption again.
        m_caption->setProperty("placeholder", true);
        m_badge->hide();
        setAccessibleName(tr("服务商：未选择"));
        refreshTheme();
        return;
    }
    m_caption->setProperty("placeholder", false);
    m_badge->show();
    const aiprofile::Spec &spec = aiprofile::Spec::instance();
    const aiprofile::Preset *preset = spec.presetByKey(key);
    if (!preset || preset->kind != QLatin1String("chat"))
        preset = spec.presetByKey(aiprofile::kCustomPresetKey);
    QString provider;
    if (preset) {
        m_key = preset->key;
        m_caption->setText(aiprofile::presetText(preset->label));
        provider = aiProviderForPreset(*preset);
    } else {
        // Reached only when the catalogue lacks even the custom preset; the button then shows the
        // failure and holds no key.
        m_key.clear();
        m_caption->setText(tr("（规范数据加载失败）"));
        provider = QStringLiteral("custom");
    }
    m_badge->setText(protocolText(provider));
    m_badge->setTone(protocolTone(provider));
    setAccessibleName(tr("服务商：%1").arg(m_caption->text()));
    refreshTheme();
}

void ProviderPicker::choose(const QString &key)
{
    m_popup->hide();
    // Compared before setPresetKey overwrites m_key. The signal carries m_key rather than the
    // argument, so listeners get the key that was really kept.
    const bool changed = key != m_key;
    setPresetKey(key);
    if (changed)
        Q_EMIT presetChosen(m_key);
}

void ProviderPicker::chooseRow(QListWidgetItem *item)
{
    // A null item and a header both give an empty key and are ignored.
    const QString key = item ? item->data(Qt::UserRole).toString() : QString();
    if (!key.isEmpty())
        choose(key);
}

void ProviderPicker::fillList(const QString &filter)
{
    // Every call rebuilds the list from nothing; clear() deletes the old items, so no item pointer
    // may be kept across a refill.
    m_list->clear();
    const QString f = filter.trimmed();
    QString lastGroup;
    QListWidgetItem *current = nullptr;
    for (const aiprofile::Preset *p : groupedChatPresets()) {
        if (!f.isEmpty() && !matches(*p, f))
            continue;
        // The header is added when the first matching preset of a group turns up, so a group
        // without matches shows no header.
        if (p->groupLabel != lastGroup) {
            lastGroup = p->groupLabel;
            auto *header = new QListWidgetItem(m_list);
            // Without flags the header can be neither selected nor activated, and keyboard
            // navigation passes over it.
            header->setFlags(Qt::NoItemFlags);
            header->setSizeHint(QSize(0, kHeaderHeight));
            auto *label = new QLabel(aiprofile::presetText(p->groupLabel));
            label->setObjectName(QStringLiteral("AiPickerGroup"));
            label->setContentsMargins(8, 6, 8, 0);
            m_list->setItemWidget(header, label);
        }
        auto *item = new QListWidgetItem(m_list);
        item->setData(Qt::UserRole, p->key);
        // The item has no text of its own because a widget draws the row, so a screen reader needs
        // the name given here.
        item->setData(Qt::AccessibleTextRole, aiprofile::presetText(p->label));
        item->setSizeHint(QSize(0, kRowHeight));
        auto *w = new QWidget;
        // The object name decides the background: the stylesheet tints AiPickerItemSel to mark the
        // preset in use.
        w->setObjectName(p->key == m_key ? QStringLiteral("AiPickerItemSel") : QStringLiteral("AiPickerItem"));
        w->setAttribute(Qt::WA_StyledBackground);
        auto *row = new QHBoxLayout(w);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(8);
        auto *texts = new QVBoxLayout;
        texts->setSpacing(1);
        auto *title = new QLabel(aiprofile::presetText(p->label), w);
        title->setObjectName(QStringLiteral("AiPickerItemTitle"));
        auto *hint = new QLabel(w);
        hint->setObjectName(QStringLiteral("AiFieldHint"));
        hint->setToolTip(aiprofile::presetText(p->hint));
        // Long hints are cut to 300 pixels with an ellipsis so they do not push the status label
        // aside; the tooltip keeps the full text.
        hint->setText(hint->fontMetrics().elidedText(aiprofile::presetText(p->hint), Qt::ElideRight, 300));
        if (p->hint.isEmpty())
            hint->hide();
        texts->addWidget(title);
        texts->addWidget(hint);
        row->addLayout(texts, 1);
        auto *status = new QLabel(statusText(*p), w);
        status->setObjectName(QStringLiteral("AiFieldHint"));
        row->addWidget(status, 0, Qt::AlignVCenter);
        m_list->setItemWidget(item, w);
        if (p->key == m_key)
            current = item;
    }
    // Null when nothing is chosen yet or the filter hides the chosen preset; the list then opens
    // without a current row.
    if (current) {
        m_list->setCurrentItem(current);
        m_list->scrollToItem(current, QAbstractItemView::PositionAtCenter);
    }
}

void ProviderPicker::openPopup()
{
    // Clearing a non-empty field would fill the list through textChanged, while clearing an empty
    // one emits nothing. Blocking the signal and filling explicitly gives exactly one fill either
    // way.
    m_search->blockSignals(true);
    m_search->clear();
    m_search->blockSignals(false);
    fillList(QString());
    const int width = std::max(this->width(), kPopupMinWidth);
    int rows = 0;
    for (int i = 0; i < m_list->count(); ++i)
        rows += m_list->item(i)->sizeHint().height();
    // The height follows the unfiltered list and is not recalculated while the user types, so the
    // popup keeps its size as rows disappear.
    const int height = std::min(rows + kPopupChrome, kPopupMaxHeight);
    QPoint pos = mapToGlobal(QPoint(0, this->height() + 2));
    // Null when the point below the button lies outside every screen, for example when the window
    // hangs over the lower edge.
    QScreen *screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        // With 1080 usable pixels from 0, a button 34 high at y = 800 and a popup of 380, the
        // popup would span 836 to 1216. It opens above instead, at 800 - 380 - 2 = 418.
        if (pos.y() + height > area.y() + area.height())
            pos.setY(mapToGlobal(QPoint(0, 0)).y() - height - 2);
        // Keeps the popup inside the screen sideways: at x = 1600 on a 1920 wide area, a width of
        // 440 moves it to 1480. The left edge is applied last, so it wins when the popup is wider
        // than the screen.
        pos.setX(std::max(std::min(pos.x(), area.x() + area.width() - width), area.x()));
    }
    m_popup->setGeometry(QRect(pos, QSize(width, height)));
    m_popup->show();
    m_search->setFocus(Qt::OtherFocusReason);
}

void ProviderPicker::refreshTheme()
{
    const QString primary = ui::c(Role::TextPrimary).name();
    // The group names, hints and the prompt of the required choice are read, not
    // switched off: the secondary text colour.
    const QString secondary = ui::c(Role::TextSecondary).name();
    const QString border = ui::c(Role::Border).name();
    const QString brand = ui::c(Role::BrandFill).name();
    m_chevron->setPixmap(IconFactory::make(IconFactory::ChevronDown, ui::c(Role::TextSecondary), 14).pixmap(14, 14));
    setStyleSheet(QStringLiteral("QPushButton#AiProviderPicker { background: %1; border: 1px solid %2; border-radius: 6px; "
                                 "text-align: left; }"
                                 "QPushButton#AiProviderPicker:hover { border-color: %3; }"
                                 "QPushButton#AiProviderPicker:focus { border-color: %4; }"
                                 "QLabel#AiPickerText { color: %5; font-size: 13px; background: transparent; }"
                                 "QLabel#AiPickerText[placeholder=\"true\"] { color: %6; }")
                      .arg(ui::c(Role::SurfaceSunken).name(), border, ui::borderStrong().name(), brand, primary, secondary));
    // Changing a dynamic property does not restyle a widget by itself; this pair makes the
    // placeholder selector count again.
    m_caption->style()->unpolish(m_caption);
    m_caption->style()->polish(m_caption);
    // All colours go in with one arg() call, so inserted text is never searched for further place
    // markers. The scroll bar rules are appended after that and stay untouched.
    m_popup->setStyleSheet(
        QStringLiteral("QFrame#AiPickerPopup { background: %1; border: 1px solid %2; border-radius: 8px; }"
                       "QLineEdit#AiPickerSearch { background: %3; color: %4; border: 1px solid %2; border-radius: 6px; "
                       "padding: 5px 8px; }"
                       "QLineEdit#AiPickerSearch:focus { border-color: %5; }"
                       "QListWidget#AiPickerList { background: transparent; border: none; outline: none; }"
                       "QListWidget#AiPickerList::item { border-radius: 6px; }"
                       "QListWidget#AiPickerList::item:hover { background: %6; }"
                       "QListWidget#AiPickerList::item:selected { background: %7; color: %4; }"
                       "QWidget#AiPickerItemSel { background: %7; border-radius: 6px; }"
                       "QLabel#AiPickerGroup, QLabel#AiFieldHint { color: %8; font-size: 11px; background: transparent; }"
                       "QLabel#AiPickerItemTitle { color: %4; font-size: 13px; background: transparent; }")
            .arg(ui::c(Role::SurfaceRaised).name(), border, ui::c(Role::SurfaceSunken).name(), primary, brand,
                 ui::rgba(ui::hoverOverlay()), ui::rgba(ui::c(Role::AccentSoft)), secondary)
        + ui::scrollBarQss());
}

QStringList ProviderPicker::visibleKeysForTesting() const
{
    QStringList keys;
    for (int i = 0; i < m_list->count(); ++i) {
        const QString key = m_list->item(i)->data(Qt::UserRole).toString();
        if (!key.isEmpty())
            keys << key;
    }
    return keys;
}

void ProviderPicker::openWithFilterForTesting(const QString &text)
{
    // The order matters: openPopup empties the search field, so the text is set afterwards and
    // reaches fillList through textChanged.
    openPopup();
    m_search->setText(text);
}

} // namespace vorpix::aiaccess

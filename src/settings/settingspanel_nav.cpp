// Moving on the settings page: the navigation column, group selection and its
// announcement to the page header, the animated scroll every jump uses, the
// navigation following the scroll position, and the search over the settings rows.
#include "settings/settingspanel.h"
#include "widgets/scrollglide.h"

#include "widgets/formrow.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QAction>
#include <QEasingCurve>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <cstdlib>

namespace vorpix {

namespace {

// Builds the settings page's navigation column and keeps it in step with the scrolled content. A
// click on a group, card or search hit, or a call to showTab, ends in scrollToWidget, which
// records the destination in m_jump before glideToJump and settleJump carry out the movement.
// While m_animating is set, syncNavToScroll does nothing; once the glide settles it works out the
// current group and card again. onCategoryChanged moves m_currentGroup and tells the header.
// Search works on m_search, whose entries are addressed by index, so its order matters to the hit
// buttons.
IconFactory::Kind navIcon(int group)
{
    static const IconFactory::Kind kinds[] = {IconFactory::Settings, IconFactory::Keyboard, IconFactory::Camera,
                                              IconFactory::Pin,      IconFactory::Sparkles, IconFactory::Shield,
                                              IconFactory::Info};
    // Group 0 and anything outside 1 to 6 take the settings icon, so the table is never read past
    // its seven entries.
    return group >= 1 && group <= 6 ? kinds[group] : IconFactory::Settings;
}

// The card that holds a card title: the nearest "SettingsCard"/"VxCard" below the page.
QWidget *cardAnchorFor(QLabel *title, QWidget *page)
{
    // The climb stops at the page itself, so a title outside such a card gets no wider anchor than
    // its own label, and a jump then goes to the title.
    for (QWidget *w = title->parentWidget(); w && w != page; w = w->parentWidget()) {
        const QString name = w->objectName();
        if (name == QLatin1String("SettingsCard") || name == QLatin1String("VxCard"))
            return w;
    }
    return title;
}

} // namespace

QFrame *SettingsPanel::buildNav()
{
    auto *nav = new QFrame;
    nav->setObjectName(QStringLiteral("SettingsNav"));
    nav->setAttribute(Qt::WA_StyledBackground);
    nav->setFixedWidth(216);
    auto *column = new QVBoxLayout(nav);
    column->setContentsMargins(10, 16, 10, 16);
    column->setSpacing(2);

    m_searchBox = new QLineEdit;
    m_searchBox->setObjectName(QStringLiteral("SettingsSearch"));
    m_searchBox->setPlaceholderText(tr("搜索设置项…"));
    m_searchBox->setClearButtonEnabled(true);
    m_searchBox->setAccessibleName(tr("搜索设置项"));
    m_searchBox->setToolTip(tr("搜设置项的标题与说明文字，点结果直接跳到那一行"));
    m_searchBox->setFixedHeight(32);
    m_searchBox->addAction(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14),
                           QLineEdit::LeadingPosition);
    column->addWidget(m_searchBox);
    column->addSpacing(8);

    // The groups and the search results scroll in the column: however many there are,
    // the column never asks the window for more height than the screen has.
    auto *navScroll = new QScrollArea;
    navScroll->setObjectName(QStringLiteral("SettingsNavScroll"));
    navScroll->setWidgetResizable(true);
    navScroll->setFrameShape(QFrame::NoFrame);
    navScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    navScroll->viewport()->setAutoFillBackground(false);
    auto *navBody = new QWidget;
    navBody->setObjectName(QStringLiteral("SettingsNavBody"));
    auto *navBodyLayout = new QVBoxLayout(navBody);
    navBodyLayout->setContentsMargins(0, 0, 0, 0);
    navBodyLayout->setSpacing(0);
    navScroll->setWidget(navBody);
    column->addWidget(navScroll, 1);

    m_navGroupList = new QWidget;
    auto *groups = new QVBoxLayout(m_navGroupList);
    groups->setContentsMargins(0, 0, 0, 0);
    groups->setSpacing(2);
    const QList<TabSpec> &specs = tabSpecs();
    for (int i = 0; i < specs.size(); ++i) {
        auto *button = new QPushButton(tr(specs[i].title));
        button->setObjectName(QStringLiteral("SettingsNavGroup"));
        button->setAccessibleName(QStringLiteral("settings-nav-") + QLatin1String(specs[i].key));
        button->setFixedHeight(34);
        button->setIconSize(QSize(16, 16));
        button->setCursor(Qt::PointingHandCursor);
        // Without a focus policy a click leaves keyboard focus where it was, for example in the
        // search box.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // Clearing the flag makes onCategoryChanged emit even when this group is already
            // current, so a click always refreshes the header.
            m_subtitleAnnounced = false;
            onCategoryChanged(i);
            scrollToWidget(m_groupHeads.value(i), 0);
        });
        groups->addWidget(button);
        m_navGroupButtons.append(button);

        auto *cards = new QFrame;
        cards->setObjectName(QStringLiteral("SettingsNavSub"));
        auto *cardLayout = new QVBoxLayout(cards);
        cardLayout->setContentsMargins(12, 2, 0, 6);
        cardLayout->setSpacing(0);
        groups->addWidget(cards);
        // The list must be in m_navCardLists before addNavCards runs, because that method looks it
        // up by group number.
        m_navCardLists.append(cards);
        addNavCards(i);
    }
    groups->addStretch();
    // The group list and the search results share this body; showSearchResults shows one and hides
    // the other.
    navBodyLayout->addWidget(m_navGroupList, 1);

    m_navResults = new QWidget;
    m_navResultsLayout = new QVBoxLayout(m_navResults);
    m_navResultsLayout->setContentsMargins(0, 0, 0, 0);
    m_navResultsLayout->setSpacing(2);
    m_navEmpty = new QLabel(tr("没有匹配的设置项"));
    m_navEmpty->setObjectName(QStringLiteral("SettingsNavEmpty"));
    // showSearchResults relies on this layout: the empty-state label stays at index 0 and the
    // stretch stays last, with the hits between them.
    m_navResultsLayout->addWidget(m_navEmpty);
    m_navResultsLayout->addStretch();
    m_navResults->hide();
    navBodyLayout->addWidget(m_navResults, 1);

    refreshGroupTiles();
    refreshNavSelection();
    return nav;
}

// The cards of a built group's page, under its button in the nav.
void SettingsPanel::addNavCards(int group)
{
    QWidget *page = m_pages.value(group);
    QFrame *cards = m_navCardLists.value(group);
    if (!page || !cards)
        return;
    for (QLabel *label : page->findChildren<QLabel *>()) {
        const QString name = label->objectName();
        const QString text = label->text().trimmed();
        if ((name != QLatin1String("CardTitle") && name != QLatin1String("VxCardTitle")) || text.isEmpty())
            continue;
        auto *cardButton = new QPushButton(text);
        cardButton->setObjectName(QStringLiteral("SettingsNavCard"));
        cardButton->setAccessibleName(text);
        cardButton->setFixedHeight(28);
        cardButton->setCursor(Qt::PointingHandCursor);
        cardButton->setFocusPolicy(Qt::NoFocus);
        cards->layout()->addWidget(cardButton);
        // The click handler keeps this position, not a pointer, so it survives the list growing.
        // Entries may be appended but not removed or reordered: with three cards present the next
        // one gets index 3 and must stay there.
        const int index = int(m_navCards.size());
        m_navCards.append({group, cardAnchorFor(label, page), cardButton});
        connect(cardButton, &QPushButton::clicked, this, [this, index] {
            const NavCard &card = m_navCards.at(index);
            if (!card.anchor)
                return;
            // Set before onCategoryChanged so that the repaint it triggers already marks the
            // clicked card.
            m_selectedCard = index;
            onCategoryChanged(card.group);
            refreshNavSelection();
            scrollToWidget(card.anchor, 8);
        });
    }
}

// Does what a click on a group button does, for callers outside the column. A tab number without a
// head is ignored.
void SettingsPanel::showTab(int tab)
{
    if (tab < 0 || tab >= m_groupHeads.size())
        return;
    m_subtitleAnnounced = false;
    onCategoryChanged(tab);
    scrollToWidget(m_groupHeads.value(tab), 0);
}

void SettingsPanel::onCategoryChanged(int index)
{
    if (index < 0 || index >= m_groupHeads.size())
        return;
    // The old group is kept because the assignment below would otherwise hide whether anything
    // changed.
    const int previous = m_currentGroup;
    m_currentGroup = index;
    refreshNavSelection();
    if (m_aboutHeadRow)
        m_aboutHeadRow->setVisible(index == About);
    // The header is told when the group changes or when a caller has cleared the flag. Scrolling
    // within one group therefore emits nothing, while choosing the current group again does.
    if (index != previous || !m_subtitleAnnounced) {
        m_subtitleAnnounced = true;
        Q_EMIT subtitleChanged(tr(tabSpecs().at(index).subtitle));
        Q_EMIT headWidgetChanged(m_headWidget);
    }
}

// Repaints the whole column from m_currentGroup and m_selectedCard, so both must be set before the
// call. A selected card of -1 marks none.
void SettingsPanel::refreshNavSelection()
{
    const QColor brand = ui::c(ui::Role::BrandText);
    const QColor secondary = ui::c(ui::Role::TextSecondary);
    for (int i = 0; i < m_navGroupButtons.size(); ++i) {
        QPushButton *b = m_navGroupButtons[i];
        const bool current = i == m_currentGroup;
        // The current button gets a style sheet of its own; the empty string for the others
        // removes theirs, so they fall back to the inherited style.
        b->setStyleSheet(current ? QStringLiteral("QPushButton#SettingsNavGroup{background-color:%1;color:%2;border:none;"
                                                  "border-radius:%3px;font-size:%4px;font-weight:bold;text-align:left;"
                                                  "padding-top:0px;padding-right:10px;padding-bottom:0px;padding-left:10px;}")
                                       .arg(ui::c(ui::Role::SurfaceRaised).name(), brand.name())
                                       .arg(8)
                                       .arg(13)
                                 : QString());
        b->setIcon(IconFactory::make(navIcon(i), current ? brand : secondary, 16));
    }
    for (int i = 0; i < m_navCardLists.size(); ++i) {
        QFrame *list = m_navCardLists[i];
        // Only the current group is unfolded, and a list without card buttons stays hidden so that
        // its margins leave no gap under the button.
        list->setVisible(i == m_currentGroup && !list->findChildren<QPushButton *>().isEmpty());
    }
    for (int i = 0; i < m_navCards.size(); ++i) {
        m_navCards[i].button->setStyleSheet(
            i == m_selectedCard ? QStringLiteral("QPushButton#SettingsNavCard{background-color:transparent;color:%1;border:none;"
                                                 "border-radius:%2px;font-size:%3px;font-weight:bold;text-align:left;"
                                                 "padding-top:0px;padding-right:8px;padding-bottom:0px;padding-left:8px;}")
                                      .arg(brand.name())
                                      .arg(6)
                                      .arg(12)
                                : QString());
    }
}

// Starts each jump. A later call replaces m_jump, and a glide still waiting for its timer reads
// m_jump when it fires, so it heads for the newest target.
void SettingsPanel::scrollToWidget(QWidget *target, int offset)
{
    if (!target || !m_scroll || !m_scroll->widget())
        return;
    // Starts at the last group: a target found under no head or page makes every group show, so it
    // is not measured with groups above it still missing. With seven pages that is group 6.
    int group = int(m_pages.size()) - 1;
    for (int i = 0; i < m_pages.size(); ++i) {
        if (target == m_groupHeads[i] || (m_pages[i] && (target == m_pages[i] || m_pages[i]->isAncestorOf(target)))) {
            group = i;
            break;
        }
    }
    // The groups down to the target's are in before it is measured.
    if (!allGroupsShown())
        showGroupsThrough(group);
    // Stays -1 when the target is no card anchor, such as a group head or a form row;
    // syncNavToScroll then picks the card by position.
    int card = -1;
    for (int i = 0; i < m_navCards.size() && card < 0; ++i)
        card = m_navCards[i].anchor == target ? i : -1;
    // The final 0 resets the count of repeated glides, which settleJump limits separately for each
    // jump.
    m_jump = {target, offset, group, card, 0};
    glideToJump();
}

void SettingsPanel::glideToJump()
{
    // Moving from now on: the page's own scrolling meanwhile is no scroll of the user's.
    m_animating = true;
    // Next turn of the event loop: a row that just became visible is laid out by then.
    QTimer::singleShot(0, this, [this] {
        // The target is tested again because it can go away before the timer fires. The flag has
        // to be cleared on this way out too, or syncNavToScroll would stay blocked.
        if (!m_jump.target || !m_scroll->widget()) {
            m_animating = false;
            return;
        }
        // The offset leaves room above the target: a row at 900 with offset 60 scrolls to 840.
        const int y = m_jump.target->mapTo(m_scroll->widget(), QPoint(0, 0)).y() - m_jump.offset;
        ui::glideScrollBar(m_scroll, m_scrollAnimation, y, [this] {
            // Cleared before settleJump, since syncNavToScroll returns at once while it is set. If
            // another glide is needed, glideToJump sets it again.
            m_animating = false;
            settleJump();
        });
    });
}

void SettingsPanel::settleJump()
{
    // Laid out again or given more room below during the glide (groups coming in):
    // the target is glided to once more where it is now.
    if (m_jump.target && m_scroll->widget() && m_jump.reglides < 3) {
        const QScrollBar *bar = m_scroll->verticalScrollBar();
        const int y = m_jump.target->mapTo(m_scroll->widget(), QPoint(0, 0)).y() - m_jump.offset;
        // The wanted position is clamped first because a target near the end cannot reach the top.
        // With y 1500, a maximum of 1200 and the bar at 1200 the difference is 0 and the jump is
        // settled. One pixel of difference is accepted.
        if (std::abs(std::clamp(y, bar->minimum(), bar->maximum()) - bar->value()) > 1) {
            ++m_jump.reglides;
            glideToJump();
            return;
        }
    }
    syncNavToScroll();
}

void SettingsPanel::syncNavToScroll()
{
    if (m_animating || !m_scroll || !m_scroll->widget())
        return;
    QScrollBar *bar = m_scroll->verticalScrollBar();
    QWidget *content = m_scroll->widget();
    // A head or card counts as reached from 48 pixels below the visible top. With the bar at 500
    // the limit is 548: a head at 540 is current, one at 560 is not yet.
    const int y = bar->value() + 48;
    int group = 0;
    // Goes through the heads in order and keeps the last one reached; hidden heads are passed over
    // because their position says nothing.
    for (int i = 0; i < m_groupHeads.size(); ++i)
        if (!m_groupHeads[i]->isHidden() && m_groupHeads[i]->mapTo(content, QPoint(0, 0)).y() <= y)
            group = i;
    // At the bottom the last shown group wins, as a short one can never scroll up to the limit.
    // With seven heads and three groups shown that is index 2. A page that fits without scrolling
    // has maximum 0 and is left out.
    if (bar->maximum() > 0 && bar->value() >= bar->maximum())
        group = std::min(int(m_groupHeads.size()), m_groupsShown) - 1;
    // A jump's own destination overrides the measured group, so a target that could not reach the
    // top is still the one marked.
    const bool jumped = m_jump.target;
    if (jumped)
        group = m_jump.group;
    int card = jumped ? m_jump.card : -1;
    // Skipped when the jump named a card. Otherwise the group's first card is the starting choice,
    // and later cards replace it once reached: tops at 600, 800 and 1000 with a limit of 848
    // select the second.
    for (int i = 0; i < m_navCards.size() && !(jumped && m_jump.card >= 0); ++i) {
        const NavCard &c = m_navCards[i];
        if (c.group != group || !c.anchor)
            continue;
        if (card < 0 || c.anchor->mapTo(content, QPoint(0, 0)).y() <= y)
            card = i;
    }
    const int previousCard = m_selectedCard;
    // Stored before the calls below, which paint from it. Nothing is repainted when neither group
    // nor card changed.
    m_selectedCard = card;
    if (group != m_currentGroup)
        onCategoryChanged(group);
    else if (card != previousCard)
        refreshNavSelection();
}

// Rebuilds the index from the groups built so far. Clearing it ends the meaning of indexes taken
// earlier.
void SettingsPanel::buildSearchIndex()
{
    m_search.clear();
    for (int i = 0; i < m_groupsBuilt; ++i)
        addSearchEntries(i);
}

// Appends at the end, so indexes already held by hit buttons keep their meaning. Rows without a
// label are left out, since a hit would have no title to show.
void SettingsPanel::addSearchEntries(int group)
{
    QWidget *page = m_pages.value(group);
    if (!page)
        return;
    for (ui::FormRow *row : page->findChildren<ui::FormRow *>()) {
        const QString label = row->labelText().trimmed();
        if (!label.isEmpty())
            m_search.append({group, row, label, row->hintText().trimmed()});
    }
}

// Builds the remaining groups first, so the returned list covers the whole page.
const QList<SettingsPanel::SearchEntry> &SettingsPanel::searchIndex()
{
    buildAllGroups();
    return m_search;
}

QString SettingsPanel::searchText() const
{
    return m_searchBox ? m_searchBox->text() : QString();
}

void SettingsPanel::showSearchResults(const QString &text)
{
    const QString q = text.trimmed();
    // Old hits sit between the empty-state label and the closing stretch.
    while (m_navResultsLayout->count() > 2) {
        QLayoutItem *item = m_navResultsLayout->takeAt(1);
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    if (q.isEmpty()) {
        m_navResults->hide();
        m_navGroupList->show();
        return;
    }
    m_navGroupList->hide();
    m_navResults->show();
    // Every group's rows are searched, also those of groups not built yet.
    buildAllGroups();
    int hits = 0;
    // Stops after 30 hits, which bounds the widgets created for a short query. The title and the
    // hint are both matched, ignoring case.
    for (int i = 0; i < m_search.size() && hits < 30; ++i) {
        const SearchEntry &e = m_search[i];
        if (!e.label.contains(q, Qt::CaseInsensitive) && !e.hint.contains(q, Qt::CaseInsensitive))
            continue;
        auto *hit = new QPushButton;
        hit->setObjectName(QStringLiteral("SettingsNavHit"));
        hit->setAccessibleName(e.label);
        hit->setToolTip(e.hint);
        hit->setCursor(Qt::PointingHandCursor);
        hit->setFocusPolicy(Qt::NoFocus);
        hit->setFixedHeight(44);
        auto *hitLayout = new QVBoxLayout(hit);
        hitLayout->setContentsMargins(8, 5, 8, 5);
        hitLayout->setSpacing(1);
        auto *title = new QLabel(e.label);
        title->setObjectName(QStringLiteral("SettingsNavHitTitle"));
        // Both labels let the mouse through, so a click on the text reaches the button below.
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto *path = new QLabel(tr(tabSpecs().at(e.group).title));
        path->setObjectName(QStringLiteral("SettingsNavHitPath"));
        path->setAttribute(Qt::WA_TransparentForMouseEvents);
        hitLayout->addWidget(title);
        hitLayout->addWidget(path);
        // Captures the position in m_search, not the hit's number, because entries that do not
        // match are skipped in between.
        connect(hit, &QPushButton::clicked, this, [this, i] { revealSearchEntry(i); });
        m_navResultsLayout->insertWidget(m_navResultsLayout->count() - 1, hit);
        ++hits;
    }
    m_navEmpty->setVisible(hits == 0);
}

// Uses the same order and test as showSearchResults, so it opens the topmost hit. It reads the
// index as it stands and needs the search box that buildNav creates.
void SettingsPanel::revealFirstMatch()
{
    const QString q = m_searchBox->text().trimmed();
    if (q.isEmpty())
        return;
    for (int i = 0; i < m_search.size(); ++i) {
        if (m_search[i].label.contains(q, Qt::CaseInsensitive) || m_search[i].hint.contains(q, Qt::CaseInsensitive)) {
            revealSearchEntry(i);
            return;
        }
    }
}

void SettingsPanel::revealSearchEntry(int index)
{
    if (index < 0 || index >= m_search.size() || !m_search[index].row)
        return;
    // One row is highlighted at a time, so the previous one is released before the pointer moves
    // on.
    if (m_highlighted)
        m_highlighted->setHighlighted(false);
    m_highlighted = m_search[index].row;
    m_highlighted->setHighlighted(true);
    scrollToWidget(m_highlighted, 60);
    if (!m_highlightTimer) {
        m_highlightTimer = new QTimer(this);
        m_highlightTimer->setSingleShot(true);
        connect(m_highlightTimer, &QTimer::timeout, this, [this] {
            // The row may be gone by the time the timer fires, hence the test.
            if (m_highlighted)
                m_highlighted->setHighlighted(false);
            m_highlighted = nullptr;
        });
    }
    // Starting a running timer begins its two seconds anew, so a second hit is not cut short by
    // the first one's timeout.
    m_highlightTimer->start(2000);
}

} // namespace vorpix

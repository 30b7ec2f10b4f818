/*
 * Builds the MCP page, a fixed rail of four tabs beside one scrolling column with a status card
 * and four sections, and keeps it in step with settings, audit records, automation grants and the
 * theme. The tabs do not swap pages: showTab glides the column to a section, while syncNavToScroll
 * marks the tab for the section in view as the column scrolls. Both work on m_currentTab and use
 * m_animating so that neither sets off the other. Signals from the storage, armer and config
 * singletons lead to the refresh methods. Colours are written into style sheets and icons as fixed
 * values, so a theme change has to build them again.
 */
#include "mcp/setup/mcppanel.h"

#include "widgets/scrollglide.h"

#include "base/pathdisplay.h"
#include "capture/input/automationarmer.h"
#include "config/configmanager.h"
#include "history/storageservice.h"
#include "mcp/setup/mcppanel_p.h"
#include "platform/backend.h"
#include "platform/filereveal.h"
#include "platform/shell.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/flowlayout.h"
#include "widgets/formrow.h"
#include "widgets/noticestrip.h"
#include "widgets/pill.h"
#include "widgets/qsstemplate.h"
#include "widgets/reflowrow.h"
#include "widgets/switch.h"
#include "widgets/theme.h"
#include "mcp/automationnotice.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QDir>
#include <QEasingCurve>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace vorpix {

namespace mcppanel {

// Draws the icon at once and again on each theme change, with the button as the subscriber. The
// solid flag counts for a plain QPushButton; a ui::Button supplies its own foreground colour and
// the flag is ignored.
void setBtnIcon(QPushButton *button, IconFactory::Kind kind, bool solid)
{
    // The colour is looked up inside the lambda, not captured, because the icon is drawn in one
    // fixed colour and a captured value would keep the old theme.
    auto apply = [button, kind, solid] {
        QColor colour;
        if (auto *kit = qobject_cast<ui::Button *>(button))
            colour = kit->foregroundColor();
        else
            colour = solid ? ui::onSolidText() : ui::c(ui::Role::TextPrimary);
        button->setIcon(IconFactory::make(kind, colour, 14));
        button->setIconSize(QSize(14, 14));
    };
    apply();
    ui::subscribeTheme(button, apply);
}

// The label comes back without a parent, so the caller has to put it in a layout or give it one.
// Its look comes from the McpMonoPath rule in panelStyleSheet, so it appears plain outside this
// panel.
QLabel *makeMonoPath(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("McpMonoPath"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace mcppanel

using mcppanel::setBtnIcon;

// The order matters: the scroll area exists before the tabs are built, the page is filled before
// it is handed to the scroll area, and the signals that refresh the cards are connected once the
// cards are there.
McpPanel::McpPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("McpPanelRoot"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the McpPanelRoot colour would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("McpScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The viewport leaves its background unpainted so that the panel's own surface colour shows
    // through behind the cards.
    m_scroll->viewport()->setAutoFillBackground(false);

    // The outcome of an action shows under the page for a while: the page stays where
    // it is and nothing of it is covered.
    m_banner = new ui::Banner(ui::Banner::Kind::Info);
    m_banner->setObjectName(QStringLiteral("McpToast"));
    m_bannerHost = new ui::NoticeStrip(m_banner, m_scroll);
    m_bannerTimer = new QTimer(this);
    // Single shot: one start gives one hide. The timeout hides the host strip, and showToast shows
    // it again for the next message.
    m_bannerTimer->setSingleShot(true);
    connect(m_bannerTimer, &QTimer::timeout, m_bannerHost, &QWidget::hide);

    m_content = new QWidget;
    m_content->setAttribute(Qt::WA_StyledBackground);
    auto *content = new QVBoxLayout(m_content);
    content->setContentsMargins(16, 16, 16, 16);
    content->setSpacing(12);
    content->addWidget(buildStatusCard());
    QFrame *rail = buildTabs(content);
    content->addStretch(1);
    // QScrollArea needs the widget to have its layout before this call, or the widget stays
    // invisible. The scroll area owns m_content from here on.
    m_scroll->setWidget(m_content);

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    // The rail sits beside the scroll area, not inside it, so the tabs stay in place while the
    // page moves.
    body->addWidget(rail);
    // The page over its notice strip.
    auto *pageColumn = new QVBoxLayout;
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    pageColumn->addWidget(m_scroll, 1);
    body->addLayout(pageColumn, 1);
    root->addLayout(body, 1);

    // Runs for user scrolling and for each step of a glide alike; m_animating is what tells the
    // two apart.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncNavToScroll(); });

    setStyleSheet(panelStyleSheet());
    refreshTabIcons();
    ui::subscribeTheme(this, [this] { applyTheme(); });

    refreshClients();
    refreshAudit();
    refreshArmState();

    // The audit list and the summary follow the calls as they come.
    m_auditReload = new QTimer(this);
    m_auditReload->setSingleShot(true);
    // This is a throttle, not a debounce: a running timer is not restarted. Changes at 0, 100 and
    // 200 ms give one refresh at 250 ms, and a change at 300 ms gives the next at 550 ms.
    // Restarting on each change would hold the list back for as long as calls kept coming.
    m_auditReload->setInterval(250);
    connect(m_auditReload, &QTimer::timeout, this, [this] {
        refreshAudit();
        refreshSummary();
    });
    // The timer is the context object, so the connection to the singleton ends when the timer is
    // destroyed along with the panel.
    connect(&StorageService::instance(), &StorageService::mcpAuditChanged, m_auditReload,
            [this] {
                if (!m_auditReload->isActive())
                    m_auditReload->start();
            });

    AutomationArmer &armer = AutomationArmer::instance();
    // The armer is a singleton and does not belong to the panel. Passing this as context drops the
    // connections with the panel, so no lambda runs on a destroyed one.
    connect(&armer, &AutomationArmer::remainingChanged, this, [this] { refreshArmState(); });
    connect(&armer, &AutomationArmer::armedChanged, this, [this] { refreshArmState(); });
    // The AI chat's own grant is shown beside the page's, which it does not replace.
    connect(&armer, &AutomationArmer::callerGrantChanged, this, [this](const QString &caller) {
        if (caller == QLatin1String("ai_chat"))
            refreshArmState();
    });
    // The grant is withdrawn from outside the page, so the switch has to be turned off here or it
    // would go on showing a permission that is gone. The toast names the stop key, or says that
    // none is set when the key text is empty.
    connect(&armer, &AutomationArmer::alwaysAllowRevoked, this, [this] {
        if (m_alwaysAllow && m_alwaysAllow->isChecked())
            m_alwaysAllow->setChecked(false);
        const QString key = emergencyStopKeyText();
        showToast(tr("已急停：AI 鼠键授权已全部收回（含「始终允许」）") + QStringLiteral(" · ")
                      + (key.isEmpty() ? tr("未设置急停快捷键") : tr("急停键 %1").arg(key)),
                  ToastKind::Warning);
        refreshArmState();
    });
    // A Reset, a wipe or any other writer of these settings shows at once.
    ConfigManager &config = ConfigManager::instance();
    connect(&config, &ConfigManager::mcpSettingsChanged, this, [this] { reloadSettings(); });
    mcptools::onKillSwitchTextChanged(this, [this] {
        refreshEmergencyKey();
        refreshSummary();
    });
}

McpPanel::~McpPanel() = default;

// Settings and clients are read again each time the panel is shown, so what changed while it was
// hidden is picked up without a signal for it.
void McpPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    reloadSettings();
    refreshClients();
}

// Adds one section per tab to the given page layout and returns the rail without a parent; the
// constructor's layout adopts it. One index ties everything together: the row in the table, the
// button id, the places in m_tabButtons, m_tabIcons and m_sections, and the case in the switch. A
// new tab has to be added in all of them, at the same position.
QFrame *McpPanel::buildTabs(QVBoxLayout *content)
{
    auto *rail = new QFrame;
    rail->setObjectName(QStringLiteral("McpTabBar"));
    rail->setAttribute(Qt::WA_StyledBackground);
    rail->setFixedWidth(176);
    auto *railLayout = new QVBoxLayout(rail);
    railLayout->setContentsMargins(10, 16, 10, 16);
    railLayout->setSpacing(2);
    auto *group = new QButtonGroup(rail);
    group->setExclusive(true);

    struct Row {
        const char *key;
        const char *title;
        IconFactory::Kind icon;
    };
    // QT_TR_NOOP only marks the titles for translation; tr() in the loop looks them up. The keys
    // stay untranslated and give accessible names such as mcp-tab-clients, which are the same in
    // every language.
    const Row rows[] = {{"clients", QT_TR_NOOP("AI 客户端"), IconFactory::Plug},
                        {"gate", QT_TR_NOOP("安全门控与鼠键"), IconFactory::Shield},
                        {"diag", QT_TR_NOOP("链路自检"), IconFactory::CircleCheckBig},
                        {"audit", QT_TR_NOOP("调用审计"), IconFactory::ListView}};
    // The bound is written out and has to equal the number of rows above.
    for (int i = 0; i < 4; ++i) {
        auto *button = new QPushButton(tr(rows[i].title), rail);
        button->setObjectName(QStringLiteral("McpTab"));
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(QStringLiteral("mcp-tab-") + QLatin1String(rows[i].key));
        button->setIconSize(QSize(16, 16));
        group->addButton(button, i);
        railLayout->addWidget(button);
        m_tabButtons.append(button);
        m_tabIcons.append(rows[i].icon);

        auto *section = new QWidget;
        auto *sectionLayout = new QVBoxLayout(section);
        sectionLayout->setContentsMargins(0, 0, 0, 0);
        sectionLayout->setSpacing(12);
        switch (i) {
        case Clients:
            sectionLayout->addWidget(buildClientSection());
            break;
        case Gate: {
            // The two cards side by side, one under the other on a narrow window.
            auto *pair = new ui::ReflowRow(nullptr, 12);
            pair->setEvenParts(true);
            pair->setPartAlignment(Qt::AlignTop);
            // A braced list is evaluated from left to right, so the gate card is built before the
            // automation card and stands first in the row. findChildren looks through all levels,
            // so form rows nested deeper in a card get the same text column width too.
            for (ui::Card *card : {buildGateCard(), buildAutomationCard()}) {
                for (ui::FormRow *row : card->findChildren<ui::FormRow *>())
                    row->setTextColumnCh(40);
                pair->addWidget(card);
            }
            sectionLayout->addLayout(pair);
            break;
        }
        case Diag:
            sectionLayout->addWidget(buildDiagCard());
            break;
        case Audit:
            sectionLayout->addWidget(buildAuditCard());
            break;
        }
        // Sections are added to the page and to the list in the same order, so their y positions
        // grow with the index. syncNavToScroll depends on this, as it keeps the last section that
        // matches.
        content->addWidget(section);
        m_sections.append(section);
    }
    railLayout->addStretch(1);
    // A click on the tab that is already checked toggles nothing, so it is this signal that lets
    // such a click scroll back to the start of its section.
    connect(group, &QButtonGroup::idClicked, this, [this](int id) { showTab(id); });
    // Covers a button that gets checked without a click. The test against currentTab() ignores
    // changes made by showTab and syncNavToScroll, which set m_currentTab before they touch the
    // buttons; otherwise plain scrolling would start a glide.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_animating && id != currentTab())
            showTab(id);
    });
    m_currentTab = 0;
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == 0);
    refreshTabIcons();
    return rail;
}

// Marks the tab at once and scrolls later. An index outside the sections is ignored and leaves the
// current tab as it was.
void McpPanel::showTab(int tab)
{
    if (tab < 0 || tab >= m_sections.size())
        return;
    m_currentTab = tab;
    // The group is exclusive, so unchecking the current button has no effect by itself; checking
    // the new one releases it. Going from 0 to 2, setChecked(false) on button 0 is ignored, and
    // button 0 is cleared when button 2 is checked.
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == tab);
    refreshTabIcons();
    // Until the constructor has called setWidget there is no page to scroll, so only the rail is
    // updated.
    if (!m_scroll->widget())
        return;
    QPointer<QWidget> section = m_sections.at(tab);
    // Queued so that layout requests already posted are handled before the section's position is
    // read. The section is held in a QPointer because it could be destroyed in between; with this
    // as context, the call is dropped if the panel goes first.
    QMetaObject::invokeMethod(
        this,
        [this, section] {
            if (!section)
                return;
            // Set before the glide moves the bar. Without it, passing from the first section to
            // the last would mark each tab on the way.
            m_animating = true;
            // The target is 16 px above the section, which leaves a gap the size of the page
            // margin: a section at y 600 is scrolled to 584.
            ui::glideScrollBar(m_scroll, m_scrollAnimation, section->mapTo(m_content, QPoint(0, 0)).y() - 16, [this] {
                m_animating = false;
                // The bar's movements were ignored during the glide, so the rail is matched once
                // more to the place where it really stopped.
                syncNavToScroll();
            });
        },
        Qt::QueuedConnection);
}

// Picks the last section whose top lies no more than 48 px below the upper edge of the view. With
// tops at 200, 600 and 1000, a scroll value of 560 gives index 1, since 600 <= 608, while 540
// still gives index 0. Above the first section, index 0 is kept.
void McpPanel::syncNavToScroll()
{
    if (m_animating || !m_scroll->widget() || m_sections.isEmpty())
        return;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    const int v = bar->value();
    int candidate = 0;
    for (int i = 0; i < m_sections.size(); ++i) {
        if (m_sections[i]->mapTo(m_content, QPoint(0, 0)).y() <= v + 48)
            candidate = i;
    }
    // A short last section may not be able to reach the upper edge, so the end of the scroll range
    // selects it directly. When the whole page fits, maximum and value are both 0; the first test
    // then keeps the last tab from being chosen.
    if (bar->maximum() > 0 && v >= bar->maximum())
        candidate = int(m_sections.size()) - 1;
    if (candidate == m_currentTab)
        return;
    // Assigned before the buttons change, so that the idToggled handler finds the tab already
    // current and does not scroll the page under the user.
    m_currentTab = candidate;
    for (int i = 0; i < m_tabButtons.size(); ++i)
        m_tabButtons[i]->setChecked(i == candidate);
    refreshTabIcons();
}

// The :checked and :hover rules of the style sheet recolour the text but not an icon already
// drawn. So this has to run after each change of the checked tab and of the theme; its two colours
// are the same roles the tab rules use for text.
void McpPanel::refreshTabIcons()
{
    for (int i = 0; i < m_tabButtons.size() && i < m_tabIcons.size(); ++i) {
        const QColor colour = ui::c(m_tabButtons[i]->isChecked() ? ui::Role::BrandText : ui::Role::TextSecondary);
        m_tabButtons[i]->setIcon(IconFactory::make(m_tabIcons[i], colour, 16));
    }
}

void McpPanel::applyTheme()
{
    setStyleSheet(panelStyleSheet());
    refreshTabIcons();
}

// Shows one message at a time; a new one replaces the text and kind of the one before.
void McpPanel::showToast(const QString &text, ToastKind kind)
{
    if (!m_banner)
        return;
    // Indexed by the numeric value of ToastKind, so the order here has to follow that enum.
    // Changing one without the other would show messages in the wrong colour.
    static const ui::Banner::Kind kinds[] = {ui::Banner::Kind::Success, ui::Banner::Kind::Warning,
                                             ui::Banner::Kind::Danger, ui::Banner::Kind::Info};
    m_banner->setKind(kinds[int(kind)]);
    m_banner->setText(text);
    m_banner->show();
    m_bannerHost->show();
    // Starting a running timer restarts it, so each message gets its full five seconds: one shown
    // 3 s after another stays until 8 s.
    m_bannerTimer->start(5000);
}

// Puts the title on the left and returns an empty layout at the right end of the same line, where
// the caller can add its buttons. The note goes below the head as a wrapped line; an empty note
// adds no label, and so no blank space.
QHBoxLayout *McpPanel::addCardHead(ui::Card *card, const QString &title, const QString &note)
{
    auto *head = new QHBoxLayout;
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(8);
    auto *label = new QLabel(title);
    label->setObjectName(QStringLiteral("McpSectionTitle"));
    head->addWidget(label);
    head->addStretch(1);
    auto *actions = new QHBoxLayout;
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(8);
    head->addLayout(actions);
    card->body()->addLayout(head);
    if (!note.isEmpty()) {
        auto *noteLabel = new QLabel(note);
        noteLabel->setObjectName(QStringLiteral("McpNote"));
        noteLabel->setWordWrap(true);
        card->body()->addWidget(noteLabel);
    }
    return actions;
}

// Builds the card and sets the member badges to neutral placeholders, which stand until there is a
// result to show. The build kind is read once here, as it picks the pill's text and tone, the
// tooltip and the note.
ui::Card *McpPanel::buildStatusCard()
{
    auto *card = new ui::Card;
    card->setPadding(ui::Card::Padding::Compact);
    const bool dev = mcpsetup::isDevBuild();
    // The state of the link, and beside it its two buttons while the card holds them;
    // under it on a narrow window.
    auto *reflow = new ui::ReflowRow(nullptr, 12);
    reflow->setPartAlignment(Qt::AlignTop);
    card->body()->addLayout(reflow);
    auto *statePart = new QWidget;
    auto *row = new QHBoxLayout(statePart);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    reflow->addWidget(statePart);

    auto *iconColumn = new QVBoxLayout;
    iconColumn->setContentsMargins(0, 0, 0, 0);
    auto *tile = new QLabel;
    tile->setFixedSize(36, 36);
    tile->setAlignment(Qt::AlignCenter);
    // The tile carries its own style sheet, with the colour already resolved, and a drawn pixmap.
    // Rebuilding the panel's sheet reaches neither, so the tile subscribes to the theme itself.
    auto paintTile = [tile] {
        tile->setPixmap(IconFactory::make(IconFactory::Plug, ui::c(ui::Role::Ai), 18).pixmap(18, 18));
        tile->setStyleSheet(QStringLiteral("background-color:%1; border-radius:%2px;").arg(ui::rgba(ui::c(ui::Role::AiSoft))).arg(8));
    };
    paintTile();
    ui::subscribeTheme(tile, paintTile);
    iconColumn->addWidget(tile);
    iconColumn->addStretch();
    row->addLayout(iconColumn);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(4);
    // The badges wrap as words do.
    auto *badges = new ui::FlowLayout(nullptr, 0, 8, 6);
    m_buildPill = new ui::Pill(dev ? tr("开发构建") : tr("生产构建"), dev ? ui::Tone::Ai : ui::Tone::Brand);
    m_buildPill->setLeadingIcon(IconFactory::StatusDot);
    // The pill only states the build kind. Disabled and without focus, it can't be clicked and is
    // skipped by the Tab key.
    m_buildPill->setEnabled(false);
    m_buildPill->setFocusPolicy(Qt::NoFocus);
    m_buildPill->setToolTip(dev ? tr("当前跑的是本地编译版。entry name = vorpix-dev，与生产版的 vorpix 隔离，\n"
                                     "两份构建可以同时接入同一个客户端而不互相顶掉。")
                                : tr("当前跑的是正式安装版。entry name = vorpix。"));
    m_toolBadge = new ui::Badge(tr("工具数未自检"), ui::Tone::Neutral);
    m_protocolBadge = new ui::Badge(tr("协议未协商"), ui::Tone::Neutral);
    m_connectedBadge = new ui::Badge(QString(), ui::Tone::Neutral);
    // The casts give all entries one type; a braced list of different pointer types can't be
    // deduced in a range-based for.
    for (QWidget *w : {static_cast<QWidget *>(m_buildPill), static_cast<QWidget *>(m_toolBadge),
                       static_cast<QWidget *>(m_protocolBadge), static_cast<QWidget *>(m_connectedBadge)})
        badges->addWidget(w);
    text->addLayout(badges);
    // The command the entries written into the clients really run.
    auto *exe = new QLabel(pathdisplay::forDisplay(mcpsetup::sidecarExePath()));
    exe->setObjectName(QStringLiteral("McpExePath"));
    exe->setWordWrap(true);
    exe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->addWidget(exe);
    auto *note = new QLabel(dev ? tr("这是本地编译版 —— 走 .dev 桥，在客户端里写成另一条 entry。装好正式版之后请回来重新接入，"
                                     "生成指向新路径的配置。")
                                : tr("外部 AI 客户端按上面这个路径启动 vorpix-mcp：它把调用转给正在运行的 Vorpix，"
                                     "自己不会启动 Vorpix。程序移动过位置或升级换了目录，配置就会变成「指向旧程序」—— "
                                     "客户端不会报错，但连不上。下面每张卡都会实时校验这一点。"));
    note->setObjectName(QStringLiteral("McpNote"));
    note->setWordWrap(true);
    text->addWidget(note);
    row->addLayout(text, 1);

    auto *buttonPart = new QWidget;
    auto *buttons = new QVBoxLayout(buttonPart);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(8);
    auto *folder = new ui::Button(tr("打开配置目录"), ui::Button::Variant::Default);
    setBtnIcon(folder, IconFactory::Folder, false);
    folder->setAccessibleName(tr("打开 MCP 配置目录"));
    connect(folder, &QPushButton::clicked, this, [this] {
        const QString dir = QFileInfo(mcpsetup::currentExePath()).absolutePath();
        // The raw path goes to the system and the display form only into the message. A false
        // result is reported in a toast, so the click does not end without any response.
        if (!vorpix::openFolder(dir))
            showToast(tr("目录不存在：%1").arg(pathdisplay::forDisplay(dir)), ToastKind::Error);
    });
    m_statusSelfTest = new ui::Button(tr("重新自检"), ui::Button::Variant::Primary);
    setBtnIcon(m_statusSelfTest, IconFactory::ScanLine, true);
    m_statusSelfTest->setAccessibleName(tr("重新自检 MCP 链路"));
    connect(m_statusSelfTest, &QPushButton::clicked, this, [this] { runSelfTest(); });
    buttonRow->addWidget(folder);
    buttonRow->addWidget(m_statusSelfTest);
    buttonRow->addStretch(1);
    buttons->addLayout(buttonRow);
    // The stretches here and in the row above take up the spare space, so the buttons keep their
    // size at the top left of their part.
    buttons->addStretch(1);
    reflow->addWidget(buttonPart);
    return card;
}

// Rules select by object name, so a name set with setObjectName and its selector here have to
// change together; a mismatch gives no error, just an unstyled widget. Role colours are resolved
// during the call, which makes the string valid for the current theme only.
QString McpPanel::panelStyleSheet()
{
    auto role = [](ui::Role r) { return ui::rgba(ui::c(r)); };
    const QString mono = QStringLiteral("'JetBrains Mono','Cascadia Code','DejaVu Sans Mono',monospace");
    using R = ui::Role;
    QString qss = ui::comboArrowQss(QStringLiteral("QComboBox#McpArmSecs"));
    qss += QStringLiteral("#McpPanelRoot{background-color:%1;}").arg(role(R::SurfaceBase));
    // The first QWidget step is the viewport and the second is m_content. QScrollArea turns on
    // background filling for the widget it is given, so the content has to be made transparent
    // here as well.
    qss += QStringLiteral("#McpScroll, #McpScroll > QWidget > QWidget{background:transparent;border:none;}");
    qss += QStringLiteral("#McpInstallList{background:transparent;}");
    qss += QStringLiteral("#McpMonoPath{font-family:%1;font-size:11px;color:%2;background-color:%3;border-radius:4px;"
                          "padding:6px 8px;}")
               .arg(mono, role(R::TextSecondary), role(R::SurfaceSunken));
    qss += QStringLiteral("#McpExePath{font-family:%1;font-size:11px;color:%2;background-color:%3;border:1px solid %4;"
                          "border-radius:4px;padding:6px 10px;}")
               .arg(mono, role(R::TextPrimary), role(R::SurfaceOverlay), role(R::AccentEdge));
    qss += QStringLiteral("#McpClientName{font-size:14px;font-weight:500;color:%1;}").arg(role(R::TextPrimary));
    qss += QStringLiteral("#McpSectionTitle{font-size:16px;font-weight:600;color:%1;}").arg(role(R::TextPrimary));
    qss += QStringLiteral("#McpNote{font-size:11px;color:%1;}").arg(role(R::TextSecondary));
    qss += QStringLiteral("#McpState{font-size:12px;}");
    // The countdown sits in the emergency-stop banner: the danger colour that reads on its tint.
    qss += QStringLiteral("#McpCountdown{font-family:%1;font-size:20px;color:%2;}").arg(mono, ui::onSoft(R::Danger).name());
    qss += QStringLiteral("QPlainTextEdit#McpSelfTestLog{font-family:%1;font-size:11px;color:%2;background-color:%3;"
                          "border:1px solid %4;border-radius:4px;}")
               .arg(mono, role(R::TextPrimary), role(R::SurfaceSunken), role(R::BorderSubtle));
    // Place marker %4 stands twice, for the grid lines and the outer border, and arg() fills both
    // with the same colour.
    qss += QStringLiteral("QTableWidget#McpAuditTable{background-color:%1;alternate-background-color:%2;color:%3;font-size:12px;"
                          "gridline-color:%4;border:1px solid %4;border-radius:4px;}")
               .arg(role(R::SurfaceSunken), role(R::SurfaceOverlay), role(R::TextPrimary), role(R::BorderSubtle));
    qss += QStringLiteral("QTableWidget#McpAuditTable::item{padding:3px 6px;}");
    qss += QStringLiteral("QTableWidget#McpAuditTable::item:hover{background-color:%1;color:%2;}")
               .arg(ui::rgba(ui::hoverOverlay()), role(R::TextPrimary));
    qss += QStringLiteral("QTableWidget#McpAuditTable::item:selected{background-color:%1;color:%2;}")
               .arg(ui::rgba(ui::soft(R::AccentSoft)), role(R::TextPrimary));
    // Names both states so that a selected row keeps its selection colour under the pointer and
    // does not take the hover tint.
    qss += QStringLiteral("QTableWidget#McpAuditTable::item:selected:hover{background-color:%1;color:%2;}")
               .arg(ui::rgba(ui::soft(R::AccentSoft)), role(R::TextPrimary));
    // Not tied to an object name: any header view inside the panel takes this look, including one
    // added later.
    qss += QStringLiteral("QHeaderView::section{background-color:%1;color:%2;font-size:11px;font-weight:600;border:none;"
                          "border-bottom:1px solid %3;padding:5px 6px;}")
               .arg(role(R::SurfaceOverlay), role(R::TextSecondary), role(R::BorderSubtle));
    qss += QStringLiteral("QLineEdit#McpAuditFilter{background-color:%1;color:%2;border:1px solid %3;border-radius:4px;"
                          "padding:4px 8px;font-size:12px;}")
               .arg(role(R::SurfaceSunken), role(R::TextPrimary), role(R::BorderSubtle));
    qss += QStringLiteral("QLineEdit#McpAuditFilter:focus{border-color:%1;}").arg(role(R::AccentEdge));
    qss += QStringLiteral("QComboBox#McpArmSecs{background-color:%1;color:%2;border:1px solid %3;border-radius:4px;"
                          "padding:3px 8px;font-size:12px;min-width:96px;}")
               .arg(role(R::SurfaceSunken), role(R::TextPrimary), role(R::BorderSubtle));
    qss += QStringLiteral("QComboBox#McpArmSecs QAbstractItemView{background-color:%1;color:%2;selection-background-color:%3;"
                          "border:1px solid %4;}")
               .arg(role(R::SurfaceSunken), role(R::TextPrimary), ui::rgba(ui::soft(R::AccentSoft)), role(R::BorderSubtle));
    qss += QStringLiteral("QFrame#McpClientRow{border:none;border-top:1px solid %1;background:transparent;}")
               .arg(role(R::BorderSubtle));
    // The first row has its own object name because it has no divider above it; the other rows
    // draw theirs as a top border.
    qss += QStringLiteral("QFrame#McpClientRowFirst{border:none;background:transparent;}");
    // Matches a dynamic property named stale. Qt does not evaluate such selectors again when the
    // property changes, so a row already shown has to be repolished for the tint to appear or go.
    qss += QStringLiteral("QFrame#McpClientRow[stale=\"true\"], QFrame#McpClientRowFirst[stale=\"true\"]{background:%1;}")
               .arg(ui::rgba(ui::soft(R::Warning)));
    qss += QStringLiteral("QFrame#McpTabBar{border:none;border-right:1px solid %1;background:transparent;}")
               .arg(role(R::BorderSubtle));
    qss += QStringLiteral("QPushButton#McpTab{background:transparent;color:%1;font-size:12px;text-align:left;border:none;"
                          "border-radius:4px;padding:8px 10px;}")
               .arg(role(R::TextSecondary));
    qss += QStringLiteral("QPushButton#McpTab:hover{background:%1;color:%2;}").arg(role(R::SurfaceOverlay), role(R::TextPrimary));
    // Has to stay after the :hover rule. Both are equally specific, so the later one wins, and the
    // checked tab keeps its colours while the pointer is over it.
    qss += QStringLiteral("QPushButton#McpTab:checked{background:%1;color:%2;font-weight:bold;}")
               .arg(ui::rgba(ui::soft(R::AccentSoft)), role(R::BrandText));
    return qss;
}

} // namespace vorpix

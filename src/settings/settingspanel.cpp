// The settings page's frame: construction, the group heads, the bottom bar and head
// actions, the inline toast, the theme, and the application-wide event filter (wheel
// over value widgets, the end of a hotkey capture).
#include "settings/settingspanel.h"

#include "base/logger.h"
#include "config/configmanager.h"
#include "capture/input/hotkeyservice.h"
#include "history/storageservice.h"
#include "settings/aboutsources.h"
#include "settings/settingsui.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/noticestrip.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <utility>

namespace vorpix {

int SettingsPanel::s_liveCount = 0;

namespace {

IconFactory::Kind groupIcon(int group)
{
    static const IconFactory::Kind kinds[] = {IconFactory::Settings, IconFactory::Keyboard, IconFactory::Camera,
                                              IconFactory::Pin,      IconFactory::Sparkles, IconFactory::Shield,
                                              IconFactory::Info};
    return group >= 1 && group <= 6 ? kinds[group] : IconFactory::Settings;
}

} // namespace

const QList<SettingsPanel::TabSpec> &SettingsPanel::tabSpecs()
{
    static const QList<TabSpec> kSpecs = {
        {General, "general", QT_TR_NOOP("通用"), QT_TR_NOOP("通用 —— 外观、启动行为与文件关联")},
        {Hotkeys, "hotkeys", QT_TR_NOOP("快捷键"), QT_TR_NOOP("快捷键 —— 全局热键、操作流绑定与窗口内快捷键")},
        {Capture, "capture", QT_TR_NOOP("截图与输出"), QT_TR_NOOP("截图与输出 —— 从框选到落盘、上传、识字的整条链路")},
        {Pin, "pin", QT_TR_NOOP("钉图"), QT_TR_NOOP("钉图 —— 贴在桌面上那些浮窗的默认样子与行为")},
        {Ai, "ai", QT_TR_NOOP("AI"), QT_TR_NOOP("AI —— 模型服务与网络代理")},
        {Privacy, "privacy", QT_TR_NOOP("隐私与数据"), QT_TR_NOOP("隐私与数据 —— 东西存在哪、留多久、什么时候联网")},
        {About, "about", QT_TR_NOOP("关于"), QT_TR_NOOP("关于 —— 版本、构建信息与开源依赖")},
    };
    return kSpecs;
}

// The page of one group, built by the group's own builder.
QWidget *SettingsPanel::buildGroup(int tab)
{
    switch (tab) {
    case General:
        return buildGeneralTab();
    case Hotkeys:
        return buildHotkeysTab();
    case Capture:
        return buildCaptureTab();
    case Pin:
        return buildPinTab();
    case Ai:
        return buildAiTab();
    case Privacy:
        return buildPrivacyTab();
    default:
        return buildAboutTab();
    }
}

int SettingsPanel::liveInstanceCount()
{
    return s_liveCount;
}

QString SettingsPanel::baseStyleSheet()
{
    return ui::QssTemplate(settingsui::kSettingsTemplate).fillTokens();
}

SettingsPanel::SettingsPanel(QWidget *parent, int shownGroups)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SettingsPanel"));
    if (++s_liveCount > 1) {
        qCWarning(vpConfig).noquote()
            << QStringLiteral("Settings · settings panels open at once = %1 · there should be one: two hold two "
                              "states of the same settings")
                   .arg(s_liveCount);
    }
    setAttribute(Qt::WA_StyledBackground);
    qApp->installEventFilter(this);
    setMinimumWidth(760);
    setStyleSheet(settingsui::composedStyle());
    ui::subscribeTheme(this, [this] { applyTheme(); });

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto *columns = new QHBoxLayout;
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    root->addLayout(columns, 1);
    auto *pageColumn = new QVBoxLayout;
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);

    // The long page: one head and one page per group, in its scroll area. The area is
    // in place (under this page's style sheet) before the groups are built, so each
    // control joins the styled tree once: moving the finished page of a thousand
    // controls under a style sheet costs as much as building it.
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("SettingsScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(ui::QssTemplate(settingsui::kScrollAreaTemplate).fillTokens());
    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("SettingsLongPageHost"));
    auto *hostLayout = new QHBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    hostLayout->setSpacing(0);
    hostLayout->addStretch(1);
    m_longPage = new QWidget;
    m_longPage->setObjectName(QStringLiteral("SettingsLongPage"));
    m_longPage->setMaximumWidth(948);
    hostLayout->addWidget(m_longPage, 100);
    hostLayout->addStretch(1);
    m_scroll->setWidget(host);
    // The feedback line shows under the page for a while: the page stays where it is
    // and nothing of it is covered.
    m_toastLabel = new QLabel;
    m_toastLabel->setObjectName(QStringLiteral("InlineToast"));
    m_toastLabel->setWordWrap(true);
    m_toastLabel->setAlignment(Qt::AlignCenter);
    m_toastLabel->setContentsMargins(16, 8, 16, 8);
    m_toastLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_toastHost = new ui::NoticeStrip(m_toastLabel, m_scroll);
    m_toastTimer = new QTimer(this);
    m_toastTimer->setSingleShot(true);
    connect(m_toastTimer, &QTimer::timeout, m_toastHost, &QWidget::hide);
    // The data figures follow captures and deletions while the page shows.
    m_privacyRecount = new QTimer(this);
    m_privacyRecount->setSingleShot(true);
    m_privacyRecount->setInterval(300);
    connect(m_privacyRecount, &QTimer::timeout, this, [this] {
        if (!isVisible())
            return;
        // The folders are walked again only for a change of the history.
        if (std::exchange(m_privacyRecountSizes, false)) {
            refreshPrivacySizes();
            refreshHistoryStat();
        }
        refreshAuditStat();
    });
    const auto recount = [this](bool sizes) {
        if (!isVisible())
            return;
        m_privacyRecountSizes = m_privacyRecountSizes || sizes;
        if (!m_privacyRecount->isActive())
            m_privacyRecount->start();
    };
    connect(&StorageService::instance(), &StorageService::historyChanged, this, [recount] { recount(true); });
    connect(&StorageService::instance(), &StorageService::mcpAuditChanged, this, [recount] { recount(false); });
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_animating)
            return;
        // Scrolled by the user: the nav follows the page again.
        m_jump = {};
        syncNavToScroll();
    });
    pageColumn->addWidget(m_scroll, 1);
    auto *longLayout = new QVBoxLayout(m_longPage);
    longLayout->setContentsMargins(24, 20, 24, 24);
    longLayout->setSpacing(0);
    const QList<TabSpec> &specs = tabSpecs();
    if (shownGroups >= 1)
        m_groupsShown = shownGroups;
    m_groupParent = m_longPage;
    m_buildingGroups = true;
    for (int i = 0; i < specs.size(); ++i) {
        auto *head = new QWidget;
        head->setObjectName(QStringLiteral("SettingsGroupHead"));
        auto *headLayout = new QHBoxLayout(head);
        headLayout->setContentsMargins(2, i == 0 ? 0 : 28, 2, 8);
        headLayout->setSpacing(12);
        auto *tile = new QLabel;
        tile->setObjectName(QStringLiteral("SettingsGroupTile"));
        tile->setFixedSize(34, 34);
        tile->setAlignment(Qt::AlignCenter);
        tile->setProperty("settingsGroupIcon", i);
        headLayout->addWidget(tile, 0, Qt::AlignVCenter);
        auto *texts = new QVBoxLayout;
        texts->setContentsMargins(0, 0, 0, 0);
        texts->setSpacing(0);
        auto *title = new QLabel(tr(specs[i].title));
        title->setObjectName(QStringLiteral("SettingsGroupTitle"));
        const QString subtitle = tr(specs[i].subtitle);
        const int sep = subtitle.indexOf(QStringLiteral("—— "));
        auto *sub = new QLabel(sep >= 0 ? subtitle.mid(sep + 3) : QString());
        sub->setObjectName(QStringLiteral("SettingsGroupSub"));
        texts->addWidget(title);
        texts->addWidget(sub);
        headLayout->addLayout(texts, 1);
        longLayout->addWidget(head);
        m_groupHeads.append(head);
        m_pages.append(nullptr);
        // A group held back is not built yet: it is built when it comes in, or earlier
        // when something asks for its controls (groupPage(), a search, Apply).
        if (i < m_groupsShown)
            longLayout->addWidget(makeGroupPage(i));
        else
            head->hide();
    }
    m_buildingGroups = false;
    if (!allGroupsShown()) {
        // A timer, not a queued call: the window system's events and the painting of
        // what came in get their turn between two groups.
        m_groupTimer = new QTimer(this);
        m_groupTimer->setInterval(0);
        connect(m_groupTimer, &QTimer::timeout, this, [this] {
            showGroupsThrough(m_groupsShown);
            if (allGroupsShown())
                m_groupTimer->stop();
            // A jump that ended at the page's end goes on now that there is room below.
            if (m_jump.target && !m_animating)
                glideToJump();
        });
    }
    longLayout->addStretch(1);

    columns->addWidget(buildNav());
    columns->addLayout(pageColumn, 1);
    refreshGroupTiles();

    // Bottom bar.
    auto *bar = new QFrame;
    bar->setObjectName(QStringLiteral("SettingsBottomBar"));
    auto *barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(16, 10, 16, 10);
    barLayout->setSpacing(10);
    auto *reset = new ui::Button(tr("恢复默认"), ui::Button::Variant::Ghost);
    reset->setLeadingIcon(IconFactory::RotateCw);
    reset->setAccessibleName(QStringLiteral("settings-reset"));
    reset->setToolTip(tr("把全部设置项恢复成全新安装时的样子（不会删除 AI 配置档与各档 API Key）"));
    connect(reset, &QPushButton::clicked, this, &SettingsPanel::onResetDefaultsClicked);
    barLayout->addWidget(reset);
    barLayout->addStretch();
    auto makeBarButton = [barLayout](const QString &text, const char *objectName, const char *accessible,
                                     const QString &tip) {
        auto *b = new QPushButton(text);
        b->setObjectName(QLatin1String(objectName));
        b->setAccessibleName(QLatin1String(accessible));
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        barLayout->addWidget(b);
        return b;
    };
    connect(makeBarButton(tr("取消"), "GhostButton", "settings-cancel", tr("丢弃这次还没保存的改动，回到控制中心")),
            &QPushButton::clicked, this, &SettingsPanel::onCancelClicked);
    connect(makeBarButton(tr("应用"), "SecondaryButton", "settings-apply", tr("保存改动并留在设置页")),
            &QPushButton::clicked, this, &SettingsPanel::onApplyClicked);
    QPushButton *ok = makeBarButton(tr("确定"), "PrimaryButton", "settings-ok", tr("保存改动并回到控制中心"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &SettingsPanel::onOkClicked);
    pageColumn->addWidget(bar);

    // Head actions for the control center's page header.
    m_headWidget = new QWidget(this);
    m_headWidget->hide();
    auto *headRow = new QHBoxLayout(m_headWidget);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(8);
    m_aboutHeadRow = new QWidget;
    auto *aboutRow = new QHBoxLayout(m_aboutHeadRow);
    aboutRow->setContentsMargins(0, 0, 0, 0);
    aboutRow->setSpacing(8);
    auto *copyInfo = new ui::Button(tr("复制构建信息"), ui::Button::Variant::Default);
    copyInfo->setLeadingIcon(IconFactory::Copy);
    copyInfo->setAccessibleName(copyInfo->text());
    copyInfo->setToolTip(tr("把版本、构建日期、Qt 版本、提交与平台一次复制走"));
    connect(copyInfo, &QPushButton::clicked, this, &SettingsPanel::copyBuildInfoToClipboard);
    aboutRow->addWidget(copyInfo);
    auto *check = new ui::Button(tr("检查更新"), ui::Button::Variant::Default);
    check->setLeadingIcon(IconFactory::Refresh);
    check->setAccessibleName(check->text());
    check->setToolTip(tr("只发一次出站请求读 update.json，请求里只有版本号和平台"));
    connect(check, &QPushButton::clicked, this, [this] {
        AboutSources::instance().checkManually();
        showInlineToast(tr("正在检查更新…"), InlineToastType::Info);
    });
    aboutRow->addWidget(check);
    headRow->addWidget(m_aboutHeadRow);
    auto *openConfig = new ui::Button(tr("打开 config.ini 所在文件夹"), ui::Button::Variant::Default);
    openConfig->setLeadingIcon(IconFactory::FileText);
    openConfig->setAccessibleName(openConfig->text());
    openConfig->setToolTip(tr("在文件管理器里定位到配置文件 —— 界面上没有的项也都在里面"));
    connect(openConfig, &QPushButton::clicked, this, &SettingsPanel::configFileRequested);
    headRow->addWidget(openConfig);

    loadFromConfig();
    // The page follows the store: a change made elsewhere (the tray's theme, a hotkey
    // set on the workflow page, a grant from the chat) shows at once in every control
    // the user left alone; a burst of changes is one reload.
    m_storeFollow = new QTimer(this);
    m_storeFollow->setSingleShot(true);
    m_storeFollow->setInterval(0);
    connect(m_storeFollow, &QTimer::timeout, this, &SettingsPanel::refreshFromStore);
    connect(&ConfigManager::instance(), &ConfigManager::valuesChanged, this, [this](const QStringList &keys) {
        if (!m_writing && showsAnyOf(keys))
            m_storeFollow->start();
    });
    buildSearchIndex();
    connect(m_searchBox, &QLineEdit::textChanged, this, &SettingsPanel::showSearchResults);
    connect(m_searchBox, &QLineEdit::returnPressed, this, &SettingsPanel::revealFirstMatch);

    if (!m_groupHeads.isEmpty())
        showTab(0);
}

SettingsPanel::~SettingsPanel()
{
    --s_liveCount;
    // Groups built but still held back belong to no widget yet.
    for (QWidget *page : std::as_const(m_pages)) {
        if (page && !page->parent())
            delete page;
    }
}

QWidget *SettingsPanel::makeGroupPage(int group)
{
    QWidget *page = buildGroup(tabSpecs().at(group).tab);
    if (page->layout())
        page->layout()->setContentsMargins(0, 8, 0, 0);
    // Scrolling the page over a value widget never changes it.
    for (QWidget *w : page->findChildren<QWidget *>()) {
        if ((qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QSlider *>(w))
            && w->focusPolicy() == Qt::WheelFocus)
            w->setFocusPolicy(Qt::StrongFocus);
    }
    m_pages[group] = page;
    m_groupsBuilt = group + 1;
    return page;
}

void SettingsPanel::buildGroupsThrough(int group, QWidget *parent)
{
    const int last = std::min(group, int(m_pages.size()) - 1);
    // Groups are built in order, and a builder asking for a later group's page gets none.
    if (m_buildingGroups || m_groupsBuilt > last)
        return;
    const QScopedValueRollback building(m_buildingGroups, true);
    const QScopedValueRollback into(m_groupParent, parent);
    while (m_groupsBuilt <= last) {
        const int i = m_groupsBuilt;
        makeGroupPage(i);
        // Joined to the page as the groups built with it were: its values, its cards
        // in the nav, its rows in the search. What the user changed meanwhile on the
        // groups already there stays.
        loadKeepingEdits([this, i] { loadGroupFromConfig(i); }, true);
        addNavCards(i);
        addSearchEntries(i);
    }
    refreshNavSelection();
}

QWidget *SettingsPanel::groupPage(int group)
{
    if (group < 0 || group >= m_pages.size())
        return nullptr;
    buildGroupsThrough(group, nullptr);
    return m_pages.value(group);
}

void SettingsPanel::refreshGroupTiles()
{
    for (QLabel *tile : findChildren<QLabel *>(QStringLiteral("SettingsGroupTile"))) {
        const int group = tile->property("settingsGroupIcon").toInt();
        tile->setPixmap(IconFactory::make(groupIcon(group), ui::c(ui::Role::BrandText), 18).pixmap(18, 18));
    }
}

void SettingsPanel::showInlineToast(const QString &text, InlineToastType type)
{
    QString prefix = QStringLiteral("ℹ ");
    ui::Role role = ui::Role::Info;
    switch (type) {
    case InlineToastType::Success:
        prefix = QStringLiteral("✓ ");
        role = ui::Role::Success;
        break;
    case InlineToastType::Error:
        prefix = QStringLiteral("✗ ");
        role = ui::Role::Danger;
        break;
    case InlineToastType::Warning:
        prefix = QStringLiteral("⚠ ");
        role = ui::Role::Warning;
        break;
    case InlineToastType::Info:
        break;
    }
    const QColor colour = ui::c(role);
    m_toastLabel->setStyleSheet(
        QStringLiteral("QLabel#InlineToast{background:%1;color:%2;border:1px solid %3;border-radius:%4px;"
                       "padding-top:%5px;padding-right:%6px;padding-bottom:%5px;padding-left:%6px;"
                       "font-size:%7px;font-weight:normal;}")
            .arg(ui::rgba(ui::soft(role)), colour.name(), ui::rgba(ui::withAlpha(colour, 110)))
            .arg(4)
            .arg(8)
            .arg(16)
            .arg(12));
    const QString bare = prefix.trimmed();
    m_toastLabel->setText(text.startsWith(bare) ? text : prefix + text);
    m_toastLabel->show();
    m_toastHost->show();
    m_toastTimer->start(type == InlineToastType::Error ? 8000 : 3000);
}

void SettingsPanel::applyTheme()
{
    setStyleSheet(settingsui::composedStyle());
    m_scroll->setStyleSheet(ui::QssTemplate(settingsui::kScrollAreaTemplate).fillTokens());
    style()->unpolish(this);
    style()->polish(this);
    refreshWatermarkColorButton();
    refreshNavSelection();
    refreshGroupTiles();
    refreshFlowChainIcons();
    if (m_searchBox) {
        const QList<QAction *> actions = m_searchBox->actions();
        if (!actions.isEmpty())
            actions.first()->setIcon(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14));
    }
    update();
}

void SettingsPanel::showGroupsThrough(int group)
{
    const int last = std::min(group, int(m_pages.size()) - 1);
    // Built straight under the styled page: each control is styled once.
    buildGroupsThrough(last, m_longPage);
    auto *layout = static_cast<QVBoxLayout *>(m_longPage->layout());
    for (; m_groupsShown <= last; ++m_groupsShown) {
        QWidget *head = m_groupHeads[m_groupsShown];
        layout->insertWidget(layout->indexOf(head) + 1, m_pages[m_groupsShown]);
        head->show();
        m_pages[m_groupsShown]->show();
    }
}

void SettingsPanel::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_groupTimer && !allGroupsShown() && !m_groupTimer->isActive())
        m_groupTimer->start();
}

void SettingsPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The associations live in the desktop's entries, which other programs change: the
    // boxes show what is there each time the page comes up. So does every control the
    // user left alone (the autostart entry is the desktop's too), and the figures the
    // groups show (the data folders, the engines installed), which change meanwhile.
    refreshAssociations();
    refreshFromStore();
}

void SettingsPanel::refreshPrivacyFigures()
{
    refreshPrivacySizes();
    refreshHistoryStat();
    refreshAuditStat();
}

bool SettingsPanel::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && (qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QSlider *>(w))
            && isAncestorOf(w)) {
            QWidget *up = w->parentWidget();
            while (up && !qobject_cast<QScrollArea *>(up))
                up = up->parentWidget();
            if (auto *area = qobject_cast<QScrollArea *>(up)) {
                const int dy = static_cast<QWheelEvent *>(event)->angleDelta().y();
                if (dy != 0) {
                    QScrollBar *bar = area->verticalScrollBar();
                    bar->setValue(bar->value()
                                  - int(bar->singleStep() * QApplication::wheelScrollLines() * dy / 120.0));
                }
            }
            return true;
        }
        return QWidget::eventFilter(watched, event);
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix

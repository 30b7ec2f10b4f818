#include "history/historypanel.h"

#include "base/logger.h"
#include "base/quitwatch.h"
#include "base/pathdisplay.h"
#include "config/configmanager.h"
#include "history/bytesize.h"
#include "widgets/banner.h"
#include "widgets/empty.h"
#include "widgets/button.h"
#include "widgets/iconfactory.h"
#include "widgets/qsstemplate.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/filechooser.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPixmapCache>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWindow>

namespace vorpix {

int HistoryPanel::s_liveCount = 0;

namespace {

constexpr int kMinWidth = 1100;
constexpr int kMinHeight = 620;

const char *const kPanelQss = R"QSS(
#HistoryPanel { background:@surfaceBase@; border:1px solid @border@; }
#HistoryTitleBar { background:@surfaceRaised@; border-bottom:1px solid @border@; }
#HistoryToolbar { background:@surfaceBase@; border-bottom:1px solid @border@; }
#HistoryStatusBar { background:@surfaceBase@; border-top:1px solid @border@; }
#DetailPanel { background:@surfaceBase@; border-left:1px solid @border@; }
QLabel { color:@textPrimary@; }
#HistoryTitleText, #DetailTitle { color:@textPrimary@; font-size:@fontBody@px; font-weight:normal; }
#SubTitle, #MetaKey, #StatusInfo { color:@textSecondary@; font-size:@fontCaption@px; }
#MetaVal { color:@textPrimary@; font-size:@fontCaption@px; font-family:'JetBrains Mono', Consolas, monospace; }
#StatusDb { color:@textSecondary@; font-size:@fontCaption@px; }
#DetailPreview { background:@surfaceRaised@; border-radius:@radiusControl@px; color:@textSecondary@; }
#OcrBox { background:@surfaceSunken@; border:1px solid @border@; border-radius:@radiusSm@px;
  padding:@spaceXs@px @spaceSm@px; color:@textSecondary@; font-size:@fontCaption@px;
  font-family:'JetBrains Mono', Consolas, monospace; }
#DetailSection { border-bottom:1px solid @border@; }
#DetailFooter { border-top:1px solid @border@; }
#SearchEdit { background:@surfaceBase@; border:1px solid @border@; border-radius:@radiusPill@px;
  padding:@spaceXs@px @spaceMd@px; min-width:220px; min-height:20px; font-size:@fontSmall@px; color:@textPrimary@; }
#SearchEdit:focus { border-color:@brandFill@; }
#TagsEdit { background:@surfaceOverlay@; color:@brandText@; border:1px solid @border@; border-radius:@radiusSm@px;
  font-size:@fontCaption@px; padding:2px 6px; }
#TagsEdit:focus { border-color:@brandFill@; }
#FilterChip { background:@surfaceBase@; color:@textSecondary@; border:1px solid @border@;
  padding:@spaceXs@px @spaceMd@px; border-radius:@radiusPill@px; min-height:18px; font-size:@fontSmall@px; }
#FilterChip:hover { background:@hoverOverlay@; color:@textPrimary@; }
#FilterChipActive { background:@accentSoft@; color:@brandText@; border:1px solid @accentEdge@;
  padding:@spaceXs@px @spaceMd@px; border-radius:@radiusPill@px; min-height:18px; font-size:@fontSmall@px; font-weight:bold; }
#TitleClose { background:transparent; color:@textPrimary@; font-size:@fontMedium@px; border:none;
  border-top-right-radius:@radiusPanel@px; }
#TitleClose:hover { background:@dangerFill@; color:@onBrand@; }
#TitleMin, #TitleMax { background:transparent; color:@textPrimary@; font-size:@fontBody@px; border:none; }
#TitleMin:hover, #TitleMax:hover { background:@activeOverlay@; }
#ViewToggle { background:transparent; border-radius:@radiusCard@px; padding:2px; }
#ViewToggle QPushButton { background:transparent; color:@textSecondary@; border:none; border-radius:@radiusSm@px;
  padding:0px; min-width:30px; min-height:26px; }
#ViewToggle QPushButton:hover { background:@hoverOverlay@; color:@textPrimary@; }
#ViewToggle QPushButton:checked { color:@brandText@; }
#HistoryIconBtn { background:@surfaceOverlay@; color:@textSecondary@; border:1px solid @borderStrong@;
  border-radius:@radiusSm@px; padding:0px; }
#HistoryIconBtn:hover { background:@hoverOverlay@; border-color:@textDisabled@; }
#HistoryIconBtn:pressed { background:@activeOverlay@; }
#HistoryGroupTitle { color:@textPrimary@; font-size:@fontBody@px; font-weight:bold; }
#HistoryGroupHint { color:@textSecondary@; font-size:@fontCaption@px; }
#HistoryCombo { background:@surfaceOverlay@; color:@textPrimary@; border:1px solid @border@;
  border-radius:@radiusSm@px; font-size:@fontCaption@px; padding:2px 8px; }
#HistoryCombo:focus { border-color:@brandFill@; }
#HistoryCombo QAbstractItemView { background:@surfaceRaised@; color:@textPrimary@;
  selection-background-color:@accentSoft@; selection-color:@brandText@; }
#PrimaryAction { background:@brandButton@; color:@onBrandStrong@; border:none; padding:@spaceSm@px @spaceMd@px;
  border-radius:@radiusSm@px; font-size:@fontSmall@px; }
#PrimaryAction:hover { background:@brandFill@; }
#GhostAction { background:@surfaceOverlay@; color:@textPrimary@; border:none; padding:@spaceXs@px @spaceSm@px;
  border-radius:@radiusSm@px; font-size:@fontCaption@px; }
#GhostAction:hover { background:@borderStrong@; }
#DangerAction { background:@dangerSoft@; color:@danger@; border:none; padding:@spaceXs@px @spaceSm@px;
  border-radius:@radiusSm@px; font-size:@fontCaption@px; }
#DangerAction:hover { background:@dangerSoftHover@; color:@onBrand@; }
#HistoryGrid { background:@surfaceBase@; border:none; padding:6px; }
#HistoryGrid::item { background:@surfaceRaised@; border:1px solid @border@; border-radius:@radiusSm@px;
  padding:4px; margin:4px; color:@textPrimary@; }
#HistoryGrid::item:hover { border:1px solid @accentEdge@; }
#HistoryGrid::item:selected { border:2px solid @brandFill@; background:@accentSoft@; color:@textPrimary@; }
#HistoryTable { background:@surfaceBase@; border:none; font-size:@fontSmall@px; color:@textPrimary@; }
#HistoryTable::item { padding-top:@spaceSm@px; padding-bottom:@spaceSm@px; border-bottom:1px solid @borderSubtle@; }
#HistoryTable::item:hover { background:@surfaceOverlay@; }
#HistoryTable::item:selected { background:@accentSoft@; color:@textPrimary@; }
#HistoryTable QHeaderView::section { background:@surfaceRaised@; color:@textSecondary@; font-size:@fontCaption@px;
  font-weight:600; border:none; border-bottom:1px solid @border@; padding:6px @spaceLg@px 6px @spaceSm@px; }
#HistoryTable QHeaderView::section:hover { color:@textPrimary@; }
#HistoryLoadingText { font-size:@fontCaption@px; color:@textSecondary@; }
QScrollBar:vertical { background:transparent; width:8px; margin:0px; }
QScrollBar::handle:vertical { background:@border@; border-radius:@radiusSm@px; min-height:24px; }
QScrollBar::handle:vertical:hover { background:@borderStrong@; }
QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height:0px; }
QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background:transparent; }
)QSS";

} // namespace

HistoryPanel::HistoryPanel(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HistoryPanel"));
    ++s_liveCount;
    if (s_liveCount > 1)
        qCWarning(vpUi).noquote()
            << QStringLiteral("History · history panels open at once = %1 · there should be only the one in the "
                              "control center")
                   .arg(s_liveCount);

    setAttribute(Qt::WA_DeleteOnClose, false);
    QPixmapCache::setCacheLimit(51200);
    askSaveTarget = [this](const QString &caption, const QString &suggested, const QString &nameFilter) {
        return filechooser::saveFile(this, caption, suggested, nameFilter);
    };
    confirmRemoveBroken = [this](int count) {
        return VorpixMessageBox::confirmCautious(
                   this, tr("移除打不开的记录"),
                   tr("从历史里移除这 %n 条读不出图的记录？\n只删历史库里的条目和 Vorpix 自己的内部副本；你保存目录里的文件（如果还在）不会动。",
                      nullptr, count))
               == VorpixMessageBox::Yes;
    };
    confirmDelete = [this](const QString &question) {
        return VorpixMessageBox::confirm(this, tr("Vorpix · 删除记录"), question, tr("删除"), tr("取消"))
               == VorpixMessageBox::Yes;
    };
    applyTheme();
    setMinimumSize(kMinWidth, kMinHeight);
    // It takes the keys that move through the captures: named as the window is.
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("历史记录"));

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    root->addWidget(buildTitleBar());

    auto *body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    root->addLayout(body, 1);

    auto *left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    body->addLayout(left, 1);
    body->addWidget(buildRightDetail(), 0);

    left->addWidget(buildCapacityBanner());
    refreshCapacityBanner();
    left->addWidget(buildToolbar());

    groupHeaderRow = new QWidget(this);
    auto *groupLayout = new QHBoxLayout(groupHeaderRow);
    groupLayout->setContentsMargins(16, 0, 16, 8);
    groupLayout->setSpacing(8);
    groupTitle = new QLabel(groupHeaderRow);
    groupTitle->setObjectName(QStringLiteral("HistoryGroupTitle"));
    groupHint = new QLabel(tr("右键任意一张可直接复制 / 收藏 / 导出"), groupHeaderRow);
    groupHint->setObjectName(QStringLiteral("HistoryGroupHint"));
    groupLayout->addWidget(groupTitle);
    groupLayout->addWidget(groupHint);
    groupLayout->addStretch();
    left->addWidget(groupHeaderRow);
    refreshGroupHeader();

    left->addWidget(buildLeftGrid(), 1);
    left->addWidget(buildLeftTable(), 1);
    emptyState = new ui::Empty(this);
    emptyState->hide();
    left->addWidget(emptyState, 1);
    left->addWidget(buildLoadingRow());
    left->addWidget(buildBrokenBanner());

    root->addWidget(buildStatusBar());

    decodeDelay = new QTimer(this);
    decodeDelay->setSingleShot(true);
    decodeDelay->setInterval(kTypingPauseMs);
    connect(decodeDelay, &QTimer::timeout, this, &HistoryPanel::requestDeferredDecodes);

    connect(&StorageService::instance(), &StorageService::historyChanged, this, &HistoryPanel::onHistoryChanged);
    ui::subscribeTheme(this, [this] { applyTheme(); });

    reload();
}

HistoryPanel::~HistoryPanel()
{
    --s_liveCount;
}

int HistoryPanel::liveInstanceCount()
{
    return s_liveCount;
}

void HistoryPanel::setEmbedded(bool on)
{
    embedded = on;
    if (titleBar)
        titleBar->setVisible(!on);
    if (on) {
        setMinimumSize(0, 0);
        if (statusBar)
            statusBar->hide();
        reload();
        emitEmbeddedSummary();
    } else {
        setMinimumSize(kMinWidth, kMinHeight);
        if (statusBar)
            statusBar->show();
    }
}

void HistoryPanel::toggle()
{
    if (isVisible()) {
        hide();
        return;
    }
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        resize(qMax(width(), kMinWidth), qMax(height(), kMinHeight));
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    reload();
    show();
    raise();
    activateWindow();
    // A repaint nudge for the frameless window once it is mapped.
    QTimer::singleShot(0, this, [this] {
        const QSize size = this->size();
        resize(size.width(), size.height() + 1);
        resize(size);
    });
}

void HistoryPanel::setCapacityBannerVisible(bool visible)
{
    if (capacityBanner)
        capacityBanner->setVisible(visible);
    if (capacityBannerWrap)
        capacityBannerWrap->setVisible(visible);
}

void HistoryPanel::onHistoryChanged()
{
    totalsStale = true;
    if (isVisible())
        reload();
    else
        reloadPending = true;
}

void HistoryPanel::closeEvent(QCloseEvent *event)
{
    if (QuitWatch::instance().quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    hide();
    event->ignore();
}

void HistoryPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Opened to find something: typing goes to the search field unless the user is
    // already working in the panel.
    QWidget *focused = QApplication::focusWidget();
    if (searchEdit && (!focused || !isAncestorOf(focused)))
        searchEdit->setFocus(Qt::OtherFocusReason);
    if (reloadPending)
        reload();
    else
        emitEmbeddedSummary();
}

QFrame *HistoryPanel::buildTitleBar()
{
    auto *bar = new QFrame(this);
    bar->setObjectName(QStringLiteral("HistoryTitleBar"));
    bar->setFixedHeight(40);
    auto *layout = new QHBoxLayout(bar);
    layout->setContentsMargins(12, 0, 0, 0);
    layout->setSpacing(8);

    auto *logo = new QLabel(bar);
    logo->setPixmap(IconFactory::appLogo(20));
    layout->addWidget(logo);
    auto *title = new QLabel(tr("历史记录 — Vorpix"), bar);
    title->setObjectName(QStringLiteral("HistoryTitleText"));
    layout->addWidget(title);
    layout->addStretch();

    const QColor primary = ui::c(ui::Role::TextPrimary);
    auto makeButton = [bar, layout](const char *name) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setFixedSize(46, 40);
        button->setCursor(Qt::ArrowCursor);
        button->setIconSize(QSize(15, 15));
        layout->addWidget(button);
        return button;
    };
    QToolButton *minButton = makeButton("TitleMin");
    minButton->setIcon(IconFactory::make(IconFactory::WindowMinimize, primary, 24));
    minButton->setToolTip(tr("最小化"));
    connect(minButton, &QToolButton::clicked, this, &QWidget::showMinimized);
    QToolButton *maxButton = makeButton("TitleMax");
    maxButton->setIcon(IconFactory::make(IconFactory::WindowMaximize, primary, 24));
    maxButton->setToolTip(tr("最大化"));
    connect(maxButton, &QToolButton::clicked, this, [this, maxButton] {
        const QColor color = ui::c(ui::Role::TextPrimary);
        if (isMaximized()) {
            showNormal();
            maxButton->setIcon(IconFactory::make(IconFactory::WindowMaximize, color, 24));
            maxButton->setToolTip(tr("最大化"));
        } else {
            showMaximized();
            maxButton->setIcon(IconFactory::make(IconFactory::WindowRestore, color, 24));
            maxButton->setToolTip(tr("还原"));
        }
    });
    QToolButton *closeButton = makeButton("TitleClose");
    closeButton->setText(QStringLiteral("✕"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::hide);

    bar->installEventFilter(this);
    bar->setMouseTracking(true);
    bar->setProperty("draggable", true);
    bar->setAttribute(Qt::WA_StyledBackground);
    titleBar = bar;
    return bar;
}

QWidget *HistoryPanel::buildCapacityBanner()
{
    capacityBannerWrap = new QWidget(this);
    auto *layout = new QVBoxLayout(capacityBannerWrap);
    layout->setContentsMargins(16, 16, 16, 0);
    capacityBanner = new ui::Banner(ui::Banner::Kind::Warning, capacityBannerWrap);
    layout->addWidget(capacityBanner);

    auto *settings = new ui::Button(tr("容量设置"), ui::Button::Variant::Default, capacityBanner);
    settings->setSizeVariant(ui::Button::SizeVariant::Small);
    settings->setLeadingIcon(IconFactory::Settings);
    settings->setAccessibleName(tr("打开容量设置"));
    connect(settings, &QPushButton::clicked, this, &HistoryPanel::capacitySettingsRequested);
    capacityBanner->addAction(settings);

    auto *gotIt = new ui::Button(tr("知道了"), ui::Button::Variant::Ghost, capacityBanner);
    gotIt->setSizeVariant(ui::Button::SizeVariant::Small);
    gotIt->setAccessibleName(tr("知道了，不再提示容量上限"));
    connect(gotIt, &QPushButton::clicked, this, [this] {
        ConfigManager::instance().setHistoryCapacityNoticeSeen(true);
        setCapacityBannerVisible(false);
    });
    capacityBanner->addAction(gotIt);
    return capacityBannerWrap;
}

void HistoryPanel::refreshCapacityBanner()
{
    if (!capacityBanner)
        return;
    ConfigManager &config = ConfigManager::instance();
    if (config.historyCapacityNoticeSeen()) {
        setCapacityBannerVisible(false);
        return;
    }
    // A capacity read from a hand-edited file that waits for the user removes nothing yet.
    capacityBanner->setTitle(config.historyCapacityInForce() != config.historyCapacity()
                                 ? tr("config.ini 里的历史容量 %n 张还没确认 —— 确认前不会因为它删除记录", nullptr,
                                      config.historyCapacity())
                                 : tr("历史容量上限 %n 张 —— 超出会自动删掉最旧的一张", nullptr, config.historyCapacity()));
    capacityBanner->setText(tr("收藏过的不参与这个滚动删除 —— 想长期留着的图先点一下收藏。AI 客户端截的图另外计数，只在它们之间删，"
                               "挤不掉你自己截的。当前库里共 %n 张。",
                               nullptr, StorageService::instance().totalCount()));
    setCapacityBannerVisible(true);
}

QFrame *HistoryPanel::buildStatusBar()
{
    statusBar = new QFrame(this);
    statusBar->setObjectName(QStringLiteral("HistoryStatusBar"));
    statusBar->setFixedHeight(28);
    auto *layout = new QHBoxLayout(statusBar);
    layout->setContentsMargins(16, 0, 16, 0);
    statusInfo = new QLabel(tr("共 %n 张 · %1", nullptr, 0).arg(bytesize::forDisplay(0)), statusBar);
    statusInfo->setObjectName(QStringLiteral("StatusInfo"));
    statusSelection = new QLabel(tr("未选中"), statusBar);
    statusSelection->setObjectName(QStringLiteral("StatusInfo"));
    const QString db = StorageService::instance().dbPath();
    statusDb = new QLabel(db.isEmpty() ? QString() : pathdisplay::forDisplay(db), statusBar);
    statusDb->setObjectName(QStringLiteral("StatusDb"));
    layout->addWidget(statusInfo);
    layout->addStretch();
    layout->addWidget(statusSelection);
    layout->addStretch();
    layout->addWidget(statusDb);
    return statusBar;
}

void HistoryPanel::updateStatusBar()
{
    if (totalsStale) {
        const StorageService &store = StorageService::instance();
        totalShots = store.totalCount();
        totalBytes = store.totalSizeBytes();
        totalsStale = false;
    }
    if (statusInfo)
        statusInfo->setText(tr("共 %n 张 · %1", nullptr, int(totalShots)).arg(bytesize::forDisplay(totalBytes)));
    if (statusSelection) {
        const ShotRecord *record = currentId > 0 ? listedRecord(currentId) : nullptr;
        statusSelection->setText(record ? tr("选中 1 张 · %1").arg(bytesize::forDisplay(record->sizeBytes)) : tr("未选中"));
    }
    emitEmbeddedSummary();
}

void HistoryPanel::emitEmbeddedSummary()
{
    if (!embedded || !statusInfo)
        return;
    QString text = statusInfo->text();
    if (currentId > 0)
        text += QStringLiteral(" · ") + statusSelection->text();
    Q_EMIT summaryChanged(text);
}

QString HistoryPanel::panelStyleSheet() const
{
    return ui::QssTemplate(kPanelQss).fillTokens() + ui::comboArrowQss(QStringLiteral("QComboBox#HistoryCombo"))
           + ui::sortIndicatorQss(QStringLiteral("QTreeWidget#HistoryTable QHeaderView"));
}

void HistoryPanel::applyTheme()
{
    setStyleSheet(panelStyleSheet());
    style()->unpolish(this);
    style()->polish(this);
    refreshViewToggleIcons();
    refreshVectorIcons();
    refreshChipIcons();
    refreshRowIcons();
    refreshThumbnails();
    if (searchAction)
        searchAction->setIcon(IconFactory::make(IconFactory::Search, ui::c(ui::Role::TextSecondary), 14));
    update();
}

void HistoryPanel::refreshVectorIcons()
{
    if (titleBar) {
        const QColor primary = ui::c(ui::Role::TextPrimary);
        if (auto *min = titleBar->findChild<QToolButton *>(QStringLiteral("TitleMin")))
            min->setIcon(IconFactory::make(IconFactory::WindowMinimize, primary, 24));
        if (auto *max = titleBar->findChild<QToolButton *>(QStringLiteral("TitleMax")))
            max->setIcon(IconFactory::make(isMaximized() ? IconFactory::WindowRestore : IconFactory::WindowMaximize,
                                           primary, 24));
    }
    if (auto *danger = findChild<QPushButton *>(QStringLiteral("DangerAction")))
        danger->setIcon(IconFactory::make(IconFactory::Trash, ui::c(ui::Role::Danger), 14));
    if (refreshButton)
        refreshButton->setIcon(IconFactory::make(IconFactory::Refresh, ui::c(ui::Role::TextSecondary), 14));
}

bool HistoryPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == metaFilename && event->type() == QEvent::Resize) {
        fitFileName();
        return QWidget::eventFilter(watched, event);
    }
    if (watched == previewLabel) {
        if (event->type() == QEvent::MouseButtonRelease) {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton && currentId > 0) {
                onCopyCurrent();
                return true;
            }
            dragging = false;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (watched == titleBar) {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                dragOffset = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                dragging = true;
            }
            return false;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (!dragging || !(mouse->buttons() & Qt::LeftButton))
                break;
            const QPoint target = mouse->globalPosition().toPoint() - dragOffset;
            if (target == frameGeometry().topLeft())
                return true;
            if (isWindow() && windowHandle() && windowHandle()->startSystemMove()) {
                dragging = false;
                return true;
            }
            move(target);
            return true;
        }
        case QEvent::MouseButtonRelease:
            dragging = false;
            return false;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace vorpix

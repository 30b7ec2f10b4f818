/*
 * Builds and drives the page for the isolated desktop: starting and stopping it, launching
 * programs, listing windows and previewing one. The constructor builds either the full set of
 * cards or a single notice; contentRoot is set only with the cards, and the refresh methods check
 * it before touching them. User actions call service() and then read its state back:
 * refreshStatus() redraws the running state, and refreshWindows() refills the table and ends in
 * refreshPreview(), which captures the selected row. Rows of windowTable and entries of windows
 * share one index. hideEvent() stops both timers and showEvent() restarts them through
 * refreshStatus().
 */
#include "desktop/sandboxpanel.h"

#include "base/logger.h"
#include "desktop/hiddendesktopservice.h"
#include "mcp/mcptooldispatcher.h"
#include "platform/vdesk.h"
#include "widgets/badge.h"
#include "widgets/banner.h"
#include "widgets/button.h"
#include "widgets/card.h"
#include "widgets/empty.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"
#include "widgets/vorpixmessagebox.h"
#include "widgets/filechooser.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStandardPaths>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace vorpix {

namespace {

// Feeds both the interval of previewTimer (2 * 1000 = 2000 ms) and the number shown in previewTag,
// so the label and the real rate change together.
constexpr int kPreviewSeconds = 2;

HiddenDesktopService &service()
{
    return HiddenDesktopService::instance();
}

// Translates the labels of quickApps() when they are used. The context string has to equal the one
// in QT_TRANSLATE_NOOP there, or the lookup finds nothing and the source text is shown.
QString tr_(const char *text)
{
    return QCoreApplication::translate("vorpix::SandboxPanel", text);
}

// A quick-launch tile: a plain push button (a ui::Button's own style sheet would win
// over the page's tile rules) whose name label follows hover in code, since a style
// rule on the label cannot see the tile's hover state.
class QuickTile : public QPushButton {
public:
    using QPushButton::QPushButton;
    QLabel *nameLabel = nullptr;
    // Must be set before showWhetherInstalled() runs, which writes to it without a null check;
    // nameLabel, by contrast, may still be null when applyNameColor() runs.
    QLabel *exeLabel = nullptr;
    QString exe;
    // Both colours are copies of theme colours, so refreshIcons() has to assign them again after a
    // theme change. Until normalColor is valid, applyNameColor() does nothing.
    QColor normalColor;
    QColor hoverColor;
    bool hovered = false;

    // Sets a style sheet on the label itself, which wins over the page's #SbQuickName colour rule.
    // That is why the name keeps its hover colour, and also why a change to that page rule alone
    // does not show on a tile.
    void applyNameColor()
    {
        if (nameLabel && normalColor.isValid())
            nameLabel->setStyleSheet(QStringLiteral("color: %1;").arg((hovered ? hoverColor : normalColor).name()));
    }

    // A tile whose program is not installed here cannot be pressed and says why.
    void showWhetherInstalled()
    {
        // findExecutable() searches PATH and returns an empty string when nothing matches, so the
        // answer can differ from one call to the next as programs come and go.
        const bool installed = !QStandardPaths::findExecutable(exe).isEmpty();
        setEnabled(installed);
        setCursor(installed ? Qt::PointingHandCursor : Qt::ArrowCursor);
        // The translation context is spelled out because this class has no Q_OBJECT: a plain tr()
        // here would look the text up under QPushButton.
        exeLabel->setText(installed ? exe : QCoreApplication::translate("vorpix::SandboxPanel", "%1 · 未安装").arg(exe));
        setToolTip(installed ? QString()
                             : QCoreApplication::translate("vorpix::SandboxPanel", "这台电脑上没有装 %1，所以这个磁贴点不了。")
                                   .arg(exe));
    }

protected:
    void enterEvent(QEnterEvent *event) override
    {
        // The flag has to change before applyNameColor(), which picks the colour from it;
        // leaveEvent() keeps the same order.
        hovered = true;
        applyNameColor();
        QPushButton::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override
    {
        hovered = false;
        applyNameColor();
        QPushButton::leaveEvent(event);
    }
};

// Builds a value above its caption and hands the value label back through valueOut, which must not
// be null. The returned widget has no parent until the caller puts it in a layout; it owns both
// labels, so the pointer handed back is only for updating the text.
QWidget *makeStat(QLabel **valueOut, const QString &key)
{
    auto *w = new QWidget;
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *value = new QLabel(QStringLiteral("--"));
    value->setObjectName(QStringLiteral("SbStatValue"));
    auto *keyLabel = new QLabel(key);
    keyLabel->setObjectName(QStringLiteral("SbStatKey"));
    layout->addWidget(value);
    layout->addWidget(keyLabel);
    *valueOut = value;
    return w;
}

// Draws a 7 by 7 dot at the label's own pixel density: at a ratio of 2 the pixmap is 14 by 14, at
// 1.5 it is 11 by 11 (10.5 rounded). A null label is accepted because updatePreviewDot() can run
// on the page that has no preview card.
void paintDot(QLabel *label, const QColor &color)
{
    if (!label)
        return;
    const qreal r = label->devicePixelRatioF();
    const int side = qRound(7 * r);
    QPixmap pm(side, side);
    // Set before the painter opens, so that the ellipse below is given in logical units and fills
    // the pixmap at any ratio.
    pm.setDevicePixelRatio(r);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(0, 0, 7, 7));
    // The painter must let go of the pixmap before the label takes it.
    p.end();
    label->setPixmap(pm);
}

// Renders an icon for the screen the label is on: size 22 at a ratio of 2 asks for 44 device
// pixels and tags them with that ratio, so the label still lays it out as 22.
QPixmap iconPixmap(IconFactory::Kind kind, const QColor &color, int size, const QLabel *label)
{
    const qreal r = label->devicePixelRatioF();
    QPixmap pm = IconFactory::make(kind, color, size).pixmap(QSize(size, size), r);
    pm.setDevicePixelRatio(r);
    return pm;
}

} // namespace

// The list is built once and kept for the life of the program, so it holds untranslated literals
// marked with QT_TRANSLATE_NOOP; buildLauncherCard() passes them through tr_(). Storing translated
// text here would freeze the language of the first call.
const QList<SandboxPanel::QuickApp> &SandboxPanel::quickApps()
{
    // Debian's names for the six everyday programs (alternatives where Debian has one).
    static const QList<QuickApp> apps = {
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "文本编辑器"), "xedit"},
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "浏览器"), "x-www-browser"},
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "文件管理器"), "pcmanfm"},
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "终端"), "x-terminal-emulator"},
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "计算器"), "xcalc"},
        {QT_TRANSLATE_NOOP("vorpix::SandboxPanel", "画图"), "xpaint"},
    };
    return apps;
}

// Builds the layout first, then the timers, then the connections, and only then asks for the first
// refresh: refreshStatus() writes to the card widgets and starts or stops both timers, so all of
// these have to exist by that point.
SandboxPanel::SandboxPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("SandboxPanelRoot"));
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the #SandboxPanelRoot rule would have no visible effect.
    setAttribute(Qt::WA_StyledBackground);
    auto *pageLayout = new QVBoxLayout(this);
    pageLayout->setContentsMargins(0, 0, 0, 0);
    pageLayout->setSpacing(0);
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("SbScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);

    auto *content = new QWidget;
    content->setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    if (isSupported()) {
        // Marks that the cards below exist. On the other branch it stays unset, and
        // refreshStatus(), refreshWindows(), refreshPreview() and refreshIcons() return at once
        // instead of using widgets that were not made.
        contentRoot = content;
        column->addWidget(buildStatusCard());
        column->addWidget(buildIntroBanner());
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(16);
        auto *left = new QWidget;
        auto *leftLayout = new QVBoxLayout(left);
        leftLayout->setContentsMargins(0, 0, 0, 0);
        leftLayout->setSpacing(16);
        leftLayout->addWidget(buildLauncherCard());
        leftLayout->addWidget(buildWindowsCard());
        leftLayout->addWidget(buildLimitBanner());
        leftLayout->addStretch(1);
        auto *right = new QWidget;
        right->setFixedWidth(300);
        auto *rightLayout = new QVBoxLayout(right);
        rightLayout->setContentsMargins(0, 0, 0, 0);
        rightLayout->setSpacing(16);
        rightLayout->addWidget(buildPreviewCard());
        rightLayout->addWidget(buildCleanCard());
        rightLayout->addStretch(1);
        row->addWidget(left, 1);
        row->addWidget(right, 0);
        column->addLayout(row, 1);
    } else {
        column->addWidget(buildUnsupportedPage());
        column->addStretch(1);
    }
    scroll->setWidget(content);
    pageLayout->addWidget(scroll, 1);

    previewTimer = new QTimer(this);
    previewTimer->setInterval(kPreviewSeconds * 1000);
    connect(previewTimer, &QTimer::timeout, this, &SandboxPanel::refreshPreview);
    uptimeTimer = new QTimer(this);
    uptimeTimer->setInterval(1000);
    connect(uptimeTimer, &QTimer::timeout, this, &SandboxPanel::uptimeTick);

    // Covers changes that do not come from this page's buttons, such as the display server ending
    // by itself. The bool is ignored because both methods ask for the state themselves.
    connect(&service(), &HiddenDesktopService::runningChanged, this, [this](bool) {
        refreshStatus();
        refreshWindows();
    });
    setStyleSheet(panelStyleSheet());
    refreshIcons();
    // Colours are written into the style sheet and the icon pixmaps as fixed values, so a theme
    // change needs both rebuilt.
    ui::subscribeTheme(this, [this] {
        setStyleSheet(panelStyleSheet());
        refreshIcons();
    });
    refreshStatus();
}

SandboxPanel::~SandboxPanel() = default;

bool SandboxPanel::isSupported()
{
    return service().isSupported();
}

// Counts the enabled buttons, item views and editable line edits below root, at any depth; root
// itself is not counted. Visibility is not looked at, so a hidden but enabled button counts, while
// a read-only line edit does not. A null root gives 0.
int SandboxPanel::actionableControlCount(const QWidget *root)
{
    if (!root)
        return 0;
    int n = 0;
    for (const QWidget *w : root->findChildren<QWidget *>()) {
        if (!w->isEnabled())
            continue;
        if (qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QAbstractItemView *>(w))
            ++n;
        else if (const auto *edit = qobject_cast<const QLineEdit *>(w); edit && !edit->isReadOnly())
            ++n;
    }
    return n;
}

// Gives minutes and seconds below one hour and adds unpadded hours from there on: 125 s gives
// 02:05, and 3725 s gives 1:02:05 (3725 / 3600 = 1, the remaining 125 s are 2 min 5 s). An invalid
// start, or one later than now, gives --:--.
QString SandboxPanel::formatUptime(const QDateTime &start, const QDateTime &now)
{
    if (!start.isValid())
        return QStringLiteral("--:--");
    const qint64 s = start.secsTo(now);
    if (s < 0)
        return QStringLiteral("--:--");
    // Pads to two digits with zeros, so 5 becomes 05 and the text keeps its width from second to
    // second.
    const auto two = [](qint64 v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    if (s < 3600)
        return two((s % 3600) / 60) + u':' + two(s % 60);
    return QString::number(s / 3600) + u':' + two((s % 3600) / 60) + u':' + two(s % 60);
}

// ---- Building ----------------------------------------------------------------

ui::Card *SandboxPanel::buildStatusCard()
{
    statusCard = new ui::Card;
    statusCard->setAccent(ui::Card::Accent::Ai);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    statusIcon = new QLabel;
    statusIcon->setFixedSize(44, 44);
    statusIcon->setAlignment(Qt::AlignCenter);
    statusIcon->setObjectName(QStringLiteral("SbStatusIcon"));
    row->addWidget(statusIcon, 0, Qt::AlignTop);

    auto *text = new QVBoxLayout;
    text->setContentsMargins(0, 0, 0, 0);
    text->setSpacing(2);
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    statusDot = new QLabel;
    statusDot->setFixedSize(7, 7);
    titleRow->addWidget(statusDot, 0, Qt::AlignVCenter);
    statusTitle = new QLabel;
    statusTitle->setObjectName(QStringLiteral("SbTitle"));
    titleRow->addWidget(statusTitle);
    titleRow->addStretch(1);
    text->addLayout(titleRow);
    statusLine = new QLabel;
    statusLine->setObjectName(QStringLiteral("SbMono"));
    statusLine->setWordWrap(true);
    text->addWidget(statusLine);
    row->addLayout(text, 1);

    auto *stats = new QHBoxLayout;
    stats->setContentsMargins(0, 0, 0, 0);
    stats->setSpacing(24);
    // makeStat() fills the three member pointers, which refreshStatus(), uptimeTick() and
    // refreshWindows() later write to. The captions are fixed; only the value labels change.
    stats->addWidget(makeStat(&uptimeValue, tr("已运行")));
    stats->addWidget(makeStat(&windowCountValue, tr("个窗口")));
    stats->addWidget(makeStat(&processCountValue, tr("个进程")));
    row->addLayout(stats);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    restartButton = new ui::Button(tr("重启"), ui::Button::Variant::Default);
    restartButton->setAccessibleName(tr("重启隔离桌面"));
    connect(restartButton, &QPushButton::clicked, this, &SandboxPanel::restartDesktop);
    startStopButton = new ui::Button(tr("启动隔离桌面"), ui::Button::Variant::Primary);
    startStopButton->setSizeVariant(ui::Button::SizeVariant::Large);
    // Asks the service at the moment of the click rather than trusting the button's text, so the
    // click acts on the real state even if the label has not been redrawn yet.
    connect(startStopButton, &QPushButton::clicked, this, [this] {
        if (service().isRunning())
            stopDesktop();
        else
            startDesktop();
    });
    buttons->addWidget(restartButton);
    buttons->addWidget(startStopButton);
    row->addLayout(buttons);
    statusCard->body()->addLayout(row);
    return statusCard;
}

ui::Banner *SandboxPanel::buildIntroBanner()
{
    auto *banner = new ui::Banner(ui::Banner::Kind::Info);
    banner->setTitle(tr("普通模式 AI 借你的鼠标；隔离模式 AI 用它自己的桌面"));
    banner->setText(tr("普通模式下，AI 点击就是真的把你的光标挪过去点一下 —— 那段时间你不能碰电脑，否则会互相打架。"
                       "隔离模式下，AI 在一块独立的桌面里开程序、点按钮、打字，你的屏幕上什么都不会发生，"
                       "鼠标键盘也不会被抢走 —— <b>你可以同时干别的事</b>。代价是你看不见它在干什么，所以右边有一扇预览窗。"));
    // The text carries a <b> element, and the explicit format makes the label render it as markup
    // instead of leaving the choice to Qt's detection.
    banner->textLabel()->setTextFormat(Qt::RichText);
    auto *button = new ui::Button(tr("看鼠键授权设置"), ui::Button::Variant::Default);
    button->setSizeVariant(ui::Button::SizeVariant::Small);
    connect(button, &QPushButton::clicked, this, &SandboxPanel::mcpPageRequested);
    banner->addAction(button);
    return banner;
}

ui::Card *SandboxPanel::buildLauncherCard()
{
    auto *card = new ui::Card;
    card->setHeader(tr("在隔离桌面里打开"), tr("程序会在隔离桌面里启动，不会出现在你的屏幕上"), ui::Card::HeadNote::Trailing);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    pathEdit = new QLineEdit;
    pathEdit->setObjectName(QStringLiteral("SbPathEdit"));
    pathEdit->setPlaceholderText(tr("程序路径或名称，可以带参数，如 xcalc -rpn"));
    pathEdit->setAccessibleName(tr("要在隔离桌面里启动的程序"));
    // Enter in the field and the launch button both lead to launchTyped(), so parsing and error
    // messages are the same for either.
    connect(pathEdit, &QLineEdit::returnPressed, this, &SandboxPanel::launchTyped);
    row->addWidget(pathEdit, 1);
    auto *browse = new ui::Button(tr("浏览…"), ui::Button::Variant::Default);
    browse->setAccessibleName(tr("浏览选择程序"));
    connect(browse, &QPushButton::clicked, this, &SandboxPanel::browseForExe);
    row->addWidget(browse);
    launchButton = new ui::Button(tr("在隔离桌面启动"), ui::Button::Variant::Primary);
    connect(launchButton, &QPushButton::clicked, this, &SandboxPanel::launchTyped);
    row->addWidget(launchButton);
    card->body()->addLayout(row);

    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 12, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    const QList<QuickApp> &apps = quickApps();
    for (int i = 0; i < apps.size(); ++i) {
        const QString label = tr_(apps[i].label);
        const QString exe = QString::fromLatin1(apps[i].exe);
        // The object name given next is more than a style hook: refreshIcons() and showEvent()
        // find tiles by it and cast what they find to QuickTile, so no other push button below
        // this page may carry that name.
        auto *tile = new QuickTile;
        tile->setObjectName(QStringLiteral("SbQuickTile"));
        tile->setCursor(Qt::PointingHandCursor);
        tile->setMinimumHeight(48);
        tile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto *outer = new QVBoxLayout(tile);
        outer->setContentsMargins(12, 8, 12, 8);
        outer->setSpacing(0);
        auto *inner = new QHBoxLayout;
        inner->setContentsMargins(0, 0, 0, 0);
        inner->setSpacing(8);
        auto *icon = new QLabel;
        icon->setFixedSize(15, 15);
        icon->setObjectName(QStringLiteral("SbQuickIcon"));
        inner->addWidget(icon, 0, Qt::AlignVCenter);
        auto *names = new QVBoxLayout;
        names->setContentsMargins(0, 0, 0, 0);
        names->setSpacing(0);
        auto *name = new QLabel(label);
        name->setObjectName(QStringLiteral("SbQuickName"));
        auto *exeLabel = new QLabel(exe);
        exeLabel->setObjectName(QStringLiteral("SbQuickExe"));
        tile->exeLabel = exeLabel;
        tile->exe = exe;
        names->addWidget(name);
        names->addWidget(exeLabel);
        inner->addLayout(names, 1);
        outer->addLayout(inner);
        // The labels cover most of the tile's face. Passing the mouse through them leaves the tile
        // as the target of the press and the hover.
        for (QLabel *l : {icon, name, exeLabel})
            l->setAttribute(Qt::WA_TransparentForMouseEvents);
        tile->nameLabel = name;
        tile->normalColor = ui::c(ui::Role::TextPrimary);
        tile->hoverColor = ui::c(ui::Role::Ai);
        tile->applyNameColor();
        // The accessible name is translated, while the description is built from the program name
        // and stays the same in every language, which makes it a stable key for finding the tile.
        tile->setAccessibleName(tr("在隔离桌面里打开 %1").arg(label));
        tile->setAccessibleDescription(QStringLiteral("sandbox-quick-%1").arg(exe));
        connect(tile, &QPushButton::clicked, this, [this, exe] { launchPath(exe); });
        // Comes after exe and exeLabel are assigned, since it uses both, and replaces the cursor
        // set above when the program is not found.
        tile->showWhetherInstalled();
        // Three tiles to a row: index 4, the calculator, lands in row 4 / 3 = 1, column 4 % 3 = 1.
        // The six entries fill two rows.
        grid->addWidget(tile, i / 3, i % 3);
    }
    card->body()->addLayout(grid);
    return card;
}

ui::Card *SandboxPanel::buildWindowsCard()
{
    auto *card = new ui::Card;
    card->setPadding(ui::Card::Padding::Flush);
    auto *head = new QHBoxLayout;
    head->setContentsMargins(16, 12, 16, 12);
    head->setSpacing(8);
    auto *title = new QLabel(tr("隔离桌面内的窗口"));
    title->setObjectName(QStringLiteral("SbTitle"));
    head->addWidget(title);
    windowCountBadge = new ui::Badge(tr("%n 个", nullptr, 0), ui::Tone::Neutral);
    head->addWidget(windowCountBadge);
    head->addStretch(1);
    refreshButton = new ui::Button(tr("刷新"), ui::Button::Variant::Default);
    refreshButton->setSizeVariant(ui::Button::SizeVariant::Small);
    refreshButton->setAccessibleName(tr("刷新窗口列表"));
    connect(refreshButton, &QPushButton::clicked, this, &SandboxPanel::refreshWindows);
    head->addWidget(refreshButton);
    captureButton = new ui::Button(tr("截选中窗口"), ui::Button::Variant::Default);
    captureButton->setSizeVariant(ui::Button::SizeVariant::Small);
    captureButton->setAccessibleName(tr("截取选中的窗口并存进历史"));
    connect(captureButton, &QPushButton::clicked, this, &SandboxPanel::captureSelected);
    head->addWidget(captureButton);
    card->body()->addLayout(head);

    // Rows are added in the order of windows and sorting is not turned on; selectedWindow()
    // depends on that, because it uses the row number as an index into the list.
    windowTable = new QTreeWidget;
    windowTable->setObjectName(QStringLiteral("SbWinTable"));
    windowTable->setRootIsDecorated(false);
    windowTable->setUniformRowHeights(true);
    windowTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    windowTable->setSelectionMode(QAbstractItemView::SingleSelection);
    windowTable->setHeaderLabels({tr("窗口标题"), tr("进程"), tr("尺寸"), tr("状态"), tr("操作")});
    QHeaderView *header = windowTable->header();
    // With the last section stretching, the column of actions would take the spare width and its
    // fixed size below would be lost; the title column is meant to take it instead.
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int col = 1; col <= 3; ++col)
        header->setSectionResizeMode(col, QHeaderView::ResizeToContents);
    header->setSectionResizeMode(4, QHeaderView::Fixed);
    // Room for the four 24 px buttons made by buildRowActions(), 4 * 24 = 96, with 12 px left
    // over. Another button there needs a wider column here.
    header->resizeSection(4, 108);
    // A new selection captures at once rather than waiting for the next tick of previewTimer.
    // refreshWindows() blocks this signal while it rebuilds the rows.
    connect(windowTable, &QTreeWidget::itemSelectionChanged, this, &SandboxPanel::refreshPreview);
    windowTable->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    card->body()->addWidget(windowTable);

    windowsEmpty = new ui::Empty;
    windowsEmpty->setIcon(IconFactory::Monitor);
    // Hidden until refreshWindows() has counted the windows; from then on either this placeholder
    // or the table is shown.
    windowsEmpty->hide();
    card->body()->addWidget(windowsEmpty);

    auto *note = new QLabel(tr("这里的「置前」只在隔离桌面内部生效，不会把窗口拽到你眼前来。关闭就是在窗口上按 Alt+F4，"
                               "程序如果弹「要保存吗」，会作为一个新窗口出现在上面这张表里。"));
    note->setObjectName(QStringLiteral("SbNote"));
    note->setWordWrap(true);
    note->setContentsMargins(16, 12, 16, 12);
    card->body()->addWidget(note);
    return card;
}

ui::Banner *SandboxPanel::buildLimitBanner()
{
    auto *banner = new ui::Banner(ui::Banner::Kind::Warning);
    banner->setTitle(tr("隔离模式下的点击是「合成输入」：只保证送到，不保证响应"));
    banner->setText(tr("隔离桌面里没有真实鼠标，点击和按键是合成的输入事件，只送进那块桌面。大部分程序照单全收，"
                       "但自绘界面 / 游戏 / 某些 Electron 应用可能装作没收到 —— 所以每一步操作之后都必须回读确认"
                       "（截图或读控件状态），不能因为「发出去了」就认为「做成了」。"));
    return banner;
}

ui::Card *SandboxPanel::buildPreviewCard()
{
    auto *card = new ui::Card;
    card->setHeader(tr("实时预览"), QString(), ui::Card::HeadNote::Below);
    previewDot = new QLabel;
    previewDot->setFixedSize(7, 7);
    previewDot->setObjectName(QStringLiteral("SbPreviewDot"));
    card->addHeadWidget(previewDot);
    // Holds either a pixmap or a message, never both: setting one on a QLabel replaces the other.
    // The same message is set again by refreshStatus() when the desktop stops.
    previewImageLabel = new QLabel(tr("桌面没有运行"));
    previewImageLabel->setObjectName(QStringLiteral("SbPreviewImg"));
    previewImageLabel->setAlignment(Qt::AlignCenter);
    previewImageLabel->setMinimumHeight(168);
    previewImageLabel->setWordWrap(true);
    card->body()->addWidget(previewImageLabel);
    // setPreviewPaused() puts this same text back on resuming, so the two source strings have to
    // stay equal to share one translation.
    previewTag = new QLabel(tr("每 %n 秒刷新", nullptr, kPreviewSeconds));
    previewTag->setObjectName(QStringLiteral("SbPreviewTag"));
    card->body()->addWidget(previewTag, 0, Qt::AlignLeft);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 8, 0, 0);
    row->setSpacing(6);
    zoomButton = new ui::Button(tr("放大看"), ui::Button::Variant::Default);
    zoomButton->setSizeVariant(ui::Button::SizeVariant::Small);
    saveButton = new ui::Button(tr("存进历史"), ui::Button::Variant::Default);
    saveButton->setSizeVariant(ui::Button::SizeVariant::Small);
    pauseButton = new ui::Button(tr("暂停"), ui::Button::Variant::Ghost);
    pauseButton->setSizeVariant(ui::Button::SizeVariant::Small);
    pauseButton->setToolTip(tr("暂停刷新（省一点 CPU）"));
    pauseButton->setAccessibleName(tr("暂停预览刷新"));
    connect(zoomButton, &QPushButton::clicked, this, &SandboxPanel::handOverPreview);
    connect(saveButton, &QPushButton::clicked, this, &SandboxPanel::handOverPreview);
    // Only the flag is flipped here; setPreviewPaused() does the rest, including the button's
    // text, the tag and the timer.
    connect(pauseButton, &QPushButton::clicked, this, [this] { setPreviewPaused(!previewPaused); });
    row->addWidget(zoomButton);
    row->addWidget(saveButton);
    row->addStretch(1);
    row->addWidget(pauseButton);
    card->body()->addLayout(row);
    previewNote = new QLabel;
    previewNote->setObjectName(QStringLiteral("SbNote"));
    previewNote->setWordWrap(true);
    card->body()->addWidget(previewNote);
    return card;
}

// What keeps the programs of the isolated desktop from the user's own session, as it
// holds on this computer.
QString SandboxPanel::isolationNote()
{
    // The plan depends on a configuration value that counts as false when it is absent. The checks
    // that follow run from the widest protection to the narrowest and the first match returns, so
    // reordering them could describe a weaker or stronger setup than the one planned.
    const vdesk::Isolation i =
        vdesk::plannedIsolation(McpToolDispatcher::readConfigBool("background/shareUserSession", false));
    // Sharing the session makes the other fields irrelevant to the text, so this case leaves
    // before the home folder is mentioned.
    if (!i.ownSession)
        return tr("你选择了让这里的程序共用你的会话：它们用你的主文件夹和总线，也能连上你的显示。");
    const QString own = tr("里面的程序以你的身份运行，能按完整路径打开你的文件、能上网，但有自己的主文件夹（%1）、"
                           "运行文件夹和总线。")
                            .arg(QDir::toNativeSeparators(i.home));
    if (i.userDisplayUnreachable())
        return own + tr("它们碰不到你的显示、会话总线、无障碍总线和 X 凭据，也不能给这块桌面以外的程序发信号。");
    if (i.foldersCovered)
        return own + tr("你的 X 套接字、运行文件夹和 X 凭据对它们是隐藏的；但这台电脑的系统（Linux 6.12 以前）挡不住"
                        "抽象命名空间里的套接字，专门去找的程序仍能连上你的显示和总线。");
    if (i.abstractSocketsBlocked)
        return own + tr("抽象命名空间里的套接字和这块桌面以外的程序它们都碰不到；但这台电脑不允许普通程序建立私有的"
                        "文件夹视图，专门按路径去找的程序仍能连上你的显示和总线。");
    return own + tr("但这台电脑没有办法挡住专门去找你的显示和总线的程序。");
}

ui::Card *SandboxPanel::buildCleanCard()
{
    auto *card = new ui::Card;
    card->setPadding(ui::Card::Padding::Compact);
    auto *title = new QLabel(tr("这块桌面是干净的"));
    title->setObjectName(QStringLiteral("SbTitle"));
    card->body()->addWidget(title);
    // isolationNote() is evaluated while the card is being built, and the result becomes plain
    // label text that no refresh method writes again.
    auto *note = new QLabel(tr("隔离桌面里没有你的任务栏、没有桌面图标、也没有已经登录的窗口 —— 程序是全新起的。")
                            + QStringLiteral("\n\n") + isolationNote() + QStringLiteral("\n\n")
                            + tr("停止隔离桌面时，里面还没关的程序会一起结束，未保存的内容不会留下。"));
    note->setObjectName(QStringLiteral("SbNote"));
    note->setWordWrap(true);
    card->body()->addWidget(note);
    return card;
}

ui::Empty *SandboxPanel::buildUnsupportedPage()
{
    auto *empty = new ui::Empty;
    empty->setIcon(IconFactory::Monitor);
    empty->setTitle(tr("这台电脑上没有隔离桌面"));
    empty->setText(tr("隔离桌面是一块私有的 X 显示（Xvfb）：AI 在里面操作时完全碰不到你的键鼠。"
                      "这台电脑上找不到 Xvfb，所以 AI 只能走普通模式 —— 它借用你的光标去点，"
                      "那段时间请不要同时操作电脑，否则会互相打架。"));
    empty->setFootnote(tr("装上 Xvfb（Debian 软件包 xvfb）之后重开控制中心即可。"));
    return empty;
}

// Returns the sheet for the current theme with every colour already resolved, so it has to be
// called again whenever the theme changes; the constructor, the theme subscription and
// applyTheme() do so.
QString SandboxPanel::panelStyleSheet()
{
    const QString tpl = QStringLiteral(
        "#SandboxPanelRoot { background-color: %1; }"
        "#SbScroll, #SbScroll > QWidget > QWidget { background: transparent; border: none; }"
        "#SbStatValue { font-family: %2; font-size: %3px; color: %4; }"
        "#SbStatKey { font-size: %5px; color: %6; }"
        "#SbTitle { font-size: %3px; font-weight: 600; color: %4; }"
        "#SbMono { font-family: %2; font-size: %7px; color: %6; }"
        "#SbNote { font-size: %5px; color: %8; }"
        "#SbPreviewTag { font-size: %5px; color: %6; background: %9; border-radius: %10px; padding: 2px 6px; }"
        "#SbPreviewImg { background: %11; border: 1px solid %12; border-radius: %10px; color: %8; font-size: %5px; }"
        "QLineEdit#SbPathEdit { background: %1; color: %4; border: 1px solid %12; border-radius: %13px;"
        " padding: 5px 10px; font-size: %7px; }"
        "QLineEdit#SbPathEdit:focus { border-color: %14; }"
        "QPushButton#SbQuickTile { background: %1; border: 1px solid %12; border-radius: %13px; text-align: left; }"
        "QPushButton#SbQuickTile:hover { border-color: %15; }"
        "#SbQuickName { color: %4; font-size: %7px; }"
        "#SbQuickExe { color: %6; font-size: %5px; font-family: %2; }"
        "QTreeWidget#SbWinTable { background: transparent; border: none; color: %4; font-size: %7px; outline: none; }"
        "QTreeWidget#SbWinTable::item { padding: 5px 0; border-bottom: 1px solid %16; }"
        "QTreeWidget#SbWinTable::item:selected { background: %17; color: %4; }"
        "QHeaderView::section { background: %11; color: %6; font-size: %5px; font-weight: 600; border: none;"
        " border-bottom: 1px solid %12; padding: 6px 8px; }");
    // Each arg() call fills the lowest numbers still open, so order is everything. The first call
    // takes %1 and %2, arg(16) takes %3, the next six values go to %4 to %9, and the last eight to
    // %10 to %17. A value added or dropped in the middle shifts all those after it.
    return tpl.arg(ui::rgba(ui::c(ui::Role::SurfaceBase)),
                   QStringLiteral("'JetBrains Mono','Cascadia Code',Consolas,monospace"))
        .arg(16)
        .arg(ui::rgba(ui::c(ui::Role::TextPrimary)), QString::number(11), ui::rgba(ui::c(ui::Role::TextSecondary)),
             // Notes and the preview's text: the disabled text colour would read at about
             // 2:1 on the cards, too faint for text that is meant to be read.
             QString::number(12), ui::rgba(ui::c(ui::Role::TextSecondary)), ui::rgba(ui::c(ui::Role::SurfaceSunken)))
        .arg(QString::number(4), ui::rgba(ui::c(ui::Role::SurfaceSunken)), ui::rgba(ui::c(ui::Role::Border)),
             QString::number(6), ui::rgba(ui::c(ui::Role::AccentEdge)), ui::rgba(ui::c(ui::Role::Ai)),
             ui::rgba(ui::c(ui::Role::BorderSubtle)), ui::rgba(ui::soft(ui::Role::BrandFill)));
}

void SandboxPanel::applyTheme()
{
    setStyleSheet(panelStyleSheet());
    refreshIcons();
}

// Redraws whatever is stored as pixels or fixed colours and therefore does not follow the style
// sheet. It runs after theme changes and also at the end of refreshStatus(), refreshWindows() and
// setPreviewPaused(), since the icons depend on the running and paused states too.
void SandboxPanel::refreshIcons()
{
    if (!contentRoot)
        return;
    const bool running = isRunningNow();
    paintDot(statusDot, ui::c(running ? ui::Role::Success : ui::Role::RecordIdle));
    statusIcon->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px;")
                                  .arg(ui::rgba(running ? ui::soft(ui::Role::Ai) : ui::c(ui::Role::SurfaceSunken)))
                                  .arg(6));
    statusIcon->setPixmap(
        iconPixmap(IconFactory::Monitor, ui::c(running ? ui::Role::Ai : ui::Role::TextSecondary), 22, statusIcon));
    updatePreviewDot();
    pauseButton->setIcon(IconFactory::make(previewPaused ? IconFactory::Play : IconFactory::Pause,
                                           ui::c(ui::Role::TextSecondary), 13));
    launchButton->setIcon(IconFactory::make(IconFactory::Play, launchButton->foregroundColor(), 14));
    restartButton->setIcon(IconFactory::make(IconFactory::Refresh, ui::c(ui::Role::TextSecondary), 14));
    // The row buttons are created anew by refreshWindows(), so they are reached through the table
    // instead of through members. Column 4 is the one given to setItemWidget() there.
    for (int i = 0; i < windowTable->topLevelItemCount(); ++i) {
        QWidget *actions = windowTable->itemWidget(windowTable->topLevelItem(i), 4);
        if (!actions)
            continue;
        int untagged = 0;
        for (QAbstractButton *b : actions->findChildren<QAbstractButton *>()) {
            // buildRowActions() stores the icon kind in this property; without it there is no
            // telling which icon to draw again, and the button is only counted for the warning.
            const QVariant kind = b->property("iconKind");
            if (!kind.isValid()) {
                ++untagged;
                continue;
            }
            b->setIcon(IconFactory::make(IconFactory::Kind(kind.toInt()), ui::c(ui::Role::TextSecondary), 13));
        }
        if (untagged)
            qCWarning(vpUi).noquote() << "Sandbox · row buttons without an icon kind =" << untagged
                                      << "· their icons keep the old colours after a theme change";
    }
    for (QLabel *icon : findChildren<QLabel *>(QStringLiteral("SbQuickIcon")))
        icon->setPixmap(iconPixmap(IconFactory::Monitor, ui::c(ui::Role::TextSecondary), 15, icon));
    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("SbQuickTile"))) {
        // A static cast because QuickTile has no Q_OBJECT and cannot be the target of
        // qobject_cast. It relies on the object name being given to tiles only.
        auto *tile = static_cast<QuickTile *>(b);
        tile->normalColor = ui::c(ui::Role::TextPrimary);
        tile->hoverColor = ui::c(ui::Role::Ai);
        tile->applyNameColor();
    }
}

// ---- Behaviour -----------------------------------------------------------------

bool SandboxPanel::isRunningNow() const
{
    return testOverride ? testRunning : service().isRunning();
}

// All three must hold: a desktop that runs, refreshing not paused, and a last capture that
// succeeded. A picture still on show from an earlier capture is therefore not enough to count as
// live.
bool SandboxPanel::previewIsLive() const
{
    return isRunningNow() && !previewPaused && previewOk;
}

// Returns a default-constructed window when there is no table, no current row or no matching
// entry; callers recognise that by a zero hwnd. With no current item the index is -1, which the
// range check catches.
vdesk::DeskWindow SandboxPanel::selectedWindow() const
{
    if (!windowTable)
        return {};
    const int row = windowTable->indexOfTopLevelItem(windowTable->currentItem());
    if (row < 0 || row >= windows.size())
        return {};
    return windows.at(row);
}

// Redraws the status card, the timers and the button states from isRunningNow(). It does not read
// the window list, so code that starts or stops the desktop follows it with refreshWindows().
void SandboxPanel::refreshStatus()
{
    if (!contentRoot)
        return;
    const bool running = isRunningNow();
    if (running) {
        statusTitle->setText(tr("隔离桌面运行中"));
        statusLine->setText(tr("在一块看不见的独立屏幕上运行 · 你的鼠标键盘完全没有被占用"));
        statusCard->setAccent(ui::Card::Accent::Ai);
        startStopButton->setText(tr("停止隔离桌面"));
        startStopButton->setAccessibleName(tr("停止隔离桌面"));
        startStopButton->setVariant(ui::Button::Variant::DangerSolid);
        restartButton->setVisible(true);
        uptimeValue->setText(formatUptime(service().startedAt()));
        uptimeTimer->start();
        // Ticks would only waste captures while the page is hidden or paused. Both ways back start
        // the timer again: showEvent() through this method, and setPreviewPaused(false) by itself.
        if (!previewPaused && isVisible())
            previewTimer->start();
    } else {
        statusTitle->setText(tr("隔离桌面未运行"));
        // Not empty when the display server ended by itself, in which case the line gives that
        // cause instead of the usual hint.
        const QString cause = service().lostCause();
        statusLine->setText(cause.isEmpty()
                                ? tr("启动之后，AI 可以在里面开程序、点按钮、打字 —— 你的屏幕上什么都不会发生。")
                                : tr("隔离桌面的显示服务器意外结束了（%1），里面的程序已一并结束。点「启动隔离桌面」重新开一块。")
                                      .arg(cause));
        statusCard->setAccent(ui::Card::Accent::None);
        startStopButton->setText(tr("启动隔离桌面"));
        startStopButton->setAccessibleName(tr("启动隔离桌面"));
        startStopButton->setVariant(ui::Button::Variant::Primary);
        restartButton->setVisible(false);
        uptimeValue->setText(QStringLiteral("--:--"));
        windowCountValue->setText(QStringLiteral("0"));
        processCountValue->setText(QStringLiteral("0"));
        uptimeTimer->stop();
        previewTimer->stop();
        // Dropping the picture matters beyond the display: the zoom and save buttons below are
        // enabled by it, and handOverPreview() would otherwise pass on a frame of a desktop that
        // is gone.
        previewImage = QImage();
        previewImageLabel->setPixmap(QPixmap());
        previewImageLabel->setText(tr("桌面没有运行"));
        previewNote->clear();
        previewOk = false;
    }
    zoomButton->setEnabled(!previewImage.isNull());
    saveButton->setEnabled(!previewImage.isNull());
    refreshButton->setEnabled(running);
    captureButton->setEnabled(running);
    refreshIcons();
    refreshSummary();
}

void SandboxPanel::uptimeTick()
{
    if (uptimeValue)
        uptimeValue->setText(formatUptime(service().startedAt()));
    refreshSummary();
}

// Tells listeners the state in one line. It asks service() and not isRunningNow(), so a state
// pretended by the test methods is not announced. The window count comes from the last
// refreshWindows(), not from a new read.
void SandboxPanel::refreshSummary()
{
    if (!isSupported()) {
        Q_EMIT summaryChanged(tr("隔离桌面 · 这台电脑上没有 Xvfb"));
        return;
    }
    const QString tag = tr("私有 X 显示 · 不碰你的屏幕");
    if (service().isRunning())
        Q_EMIT summaryChanged(tr("隔离桌面运行中 %1 · %n 个窗口 · 你的鼠标键盘未被占用 · %2", nullptr, int(windows.size()))
                                  .arg(formatUptime(service().startedAt()))
                                  .arg(tag));
    else
        Q_EMIT summaryChanged(tr("隔离桌面未运行 · 你的鼠标键盘未被占用 · %1").arg(tag));
}

// Builds the four buttons of one table row. The handle and title are copied into the handlers
// because windows is replaced at each refresh, while a handler may run much later; a reference to
// the list entry would be left dangling.
QWidget *SandboxPanel::buildRowActions(const vdesk::DeskWindow &window)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const quint64 hwnd = window.hwnd;
    const QString title = window.title;
    auto addAct = [&](IconFactory::Kind kind, const QString &text, const char *key, std::function<void()> action) {
        auto *b = new ui::Button(w);
        b->setVariant(ui::Button::Variant::Ghost);
        b->setSizeVariant(ui::Button::SizeVariant::Small);
        b->setFixedSize(24, 24);
        b->setToolTip(text);
        b->setAccessibleName(text);
        b->setAccessibleDescription(QLatin1String(key));
        // refreshIcons() reads this back to draw the same icon in the new theme's colour.
        b->setProperty("iconKind", int(kind));
        b->setIcon(IconFactory::make(kind, ui::c(ui::Role::TextSecondary), 13));
        connect(b, &QPushButton::clicked, this, std::move(action));
        layout->addWidget(b);
    };
    addAct(IconFactory::Camera, tr("截图预览"), "sandbox-row-shot", [this, hwnd] { rowScreenshot(hwnd); });
    addAct(IconFactory::ArrowUp, tr("在隔离桌面里置前"), "sandbox-row-front", [this, hwnd] { rowBringToFront(hwnd); });
    addAct(IconFactory::ListView, tr("读取窗口里的元素"), "sandbox-row-elements",
           [this, hwnd, title] { rowReadElements(hwnd, title); });
    addAct(IconFactory::Close, tr("关闭窗口"), "sandbox-row-close", [this, hwnd, title] { rowClose(hwnd, title); });
    return w;
}

// Reads the list again and rebuilds the table from nothing. The selection is not carried over: the
// first row becomes current after a rebuild. It ends with refreshPreview(), so callers need not
// ask for a new picture themselves.
void SandboxPanel::refreshWindows()
{
    if (!contentRoot)
        return;
    windows = service().isRunning() ? service().listWindowsSync() : QList<vdesk::DeskWindow>();
    {
        // windows already holds the new list while the table still shows old rows. Without the
        // block, clearing could trigger refreshPreview() in between, when rows and entries do not
        // match.
        const QSignalBlocker block(windowTable);
        windowTable->clear();
    }
    QSet<quint64> processes;
    for (const vdesk::DeskWindow &w : std::as_const(windows)) {
        // Passing the table to the constructor inserts the item at once; setItemWidget() below
        // needs an item that is already in the tree.
        auto *item = new QTreeWidgetItem(windowTable);
        item->setText(0, w.title.isEmpty() ? tr("（无标题）") : w.title);
        item->setToolTip(0, w.title);
        item->setText(1, QString::number(w.pid));
        item->setText(2, QStringLiteral("%1 × %2").arg(w.rect.width()).arg(w.rect.height()));
        item->setText(3, w.rect.isEmpty() ? tr("已最小化") : tr("正常"));
        windowTable->setItemWidget(item, 4, buildRowActions(w));
        // A set, so that several windows of one process count once, and windows without a pid not
        // at all: pids 100, 100 and 0 give three windows and one process.
        if (w.pid)
            processes.insert(w.pid);
    }
    const int n = int(windows.size());
    windowTable->setVisible(n > 0);
    if (n > 0) {
        // The first row can stand for all because the table uses uniform row heights; 32 is the
        // fallback when the view has no usable hint.
        int h = windowTable->sizeHintForRow(0);
        if (h < 1)
            h = 32;
        // The table grows with its rows up to eight and scrolls beyond that. With a 30 px header
        // and 28 px rows, three windows give 30 + 84 + 4 = 118, and twenty give 30 + 224 + 4 =
        // 258.
        windowTable->setFixedHeight(windowTable->header()->sizeHint().height() + h * std::min(n, 8) + 4);
    }
    windowsEmpty->setVisible(n == 0);
    if (service().isRunning()) {
        windowsEmpty->setTitle(tr("这块桌面里还没有窗口"));
        windowsEmpty->setText(
            tr("用上面的「在隔离桌面启动」丢一个程序进去，或者让 AI 通过 MCP 的 background_launch 自己开。"));
    } else {
        windowsEmpty->setTitle(tr("隔离桌面还没有启动"));
        windowsEmpty->setText(tr("先在上面启动隔离桌面 —— 它起来之后，在里面开的程序会列在这里，可以逐个预览、置前和关闭。"));
    }
    windowCountBadge->setText(tr("%n 个", nullptr, n));
    windowCountValue->setText(QString::number(n));
    processCountValue->setText(QString::number(processes.size()));
    if (n > 0 && !windowTable->currentItem()) {
        // The preview is refreshed once at the end of this method; the signal from selecting the
        // row would capture the same window a second time.
        const QSignalBlocker block(windowTable);
        windowTable->setCurrentItem(windowTable->topLevelItem(0));
    }
    refreshIcons();
    refreshSummary();
    refreshPreview();
}

// Captures the selected window unless paused, then shows the newest picture there is. It is
// reached from previewTimer, from a change of selection and from refreshWindows(). With the
// desktop stopped it only updates the dot, as refreshStatus() clears the picture and text.
void SandboxPanel::refreshPreview()
{
    if (!contentRoot)
        return;
    if (!service().isRunning()) {
        previewOk = false;
        updatePreviewDot();
        return;
    }
    const vdesk::DeskWindow w = selectedWindow();
    if (!w.hwnd) {
        previewImageLabel->setPixmap(QPixmap());
        previewImageLabel->setText(tr("选一个窗口就能在这里看到它"));
    } else {
        if (!previewPaused) {
            QString err;
            const QImage image = service().captureWindowSync(w.hwnd, &err);
            // A failed capture keeps the previous frame on show, while previewOk turns false and
            // the dot goes idle; a single miss does not blank the preview. While paused neither of
            // the two changes.
            if (!image.isNull())
                previewImage = image;
            previewOk = !image.isNull();
        }
        if (!previewImage.isNull()) {
            // Leaves room for the 1 px border that panelStyleSheet() draws on each side: a 268 px
            // label gets a 266 px picture. The lower bound of 1 covers a label without a usable
            // width yet, since scaling to zero or less gives a null pixmap.
            const int width = std::max(1, previewImageLabel->width() - 2);
            previewImageLabel->setPixmap(
                QPixmap::fromImage(previewImage).scaledToWidth(width, Qt::SmoothTransformation));
            previewNote->setText(tr("分辨率 %1 × %2（物理像素）").arg(previewImage.width()).arg(previewImage.height()));
            zoomButton->setEnabled(true);
            saveButton->setEnabled(true);
            updatePreviewDot();
            return;
        }
        previewImageLabel->setPixmap(QPixmap());
        previewImageLabel->setText(tr("抓不到这个窗口的画面"));
    }
    // Reached when no window is selected or there is no picture at all; the successful path has
    // returned above.
    previewNote->clear();
    zoomButton->setEnabled(false);
    saveButton->setEnabled(false);
    previewOk = false;
    updatePreviewDot();
}

void SandboxPanel::updatePreviewDot()
{
    paintDot(previewDot, ui::c(previewIsLive() ? ui::Role::Success : ui::Role::RecordIdle));
}

// The flag is stored even if the preview card was not built. Resuming captures at once, but only
// while the desktop runs and the page is visible; otherwise refreshStatus() starts the timer on
// the next show.
void SandboxPanel::setPreviewPaused(bool paused)
{
    previewPaused = paused;
    if (!pauseButton)
        return;
    if (paused) {
        pauseButton->setText(tr("继续"));
        pauseButton->setAccessibleName(tr("继续预览刷新"));
        previewTag->setText(tr("已暂停刷新"));
        previewTimer->stop();
    } else {
        pauseButton->setText(tr("暂停"));
        pauseButton->setAccessibleName(tr("暂停预览刷新"));
        previewTag->setText(tr("每 %n 秒刷新", nullptr, kPreviewSeconds));
        if (service().isRunning() && isVisible()) {
            previewTimer->start();
            refreshPreview();
        }
    }
    // Needed in both cases: the button's icon switches between play and pause, and the dot depends
    // on previewPaused through previewIsLive().
    refreshIcons();
}

// Refreshes after a failure as well, so the page shows what the service reports and not what the
// click intended.
void SandboxPanel::startDesktop()
{
    QString err;
    if (!service().start(&err)) {
        VorpixMessageBox::warning(this, tr("隔离桌面"), err.isEmpty() ? tr("启动失败") : err);
        qCWarning(vpUi).noquote() << "Sandbox · start failed ·" << ('"' + err + '"');
    }
    refreshStatus();
    refreshWindows();
}

void SandboxPanel::stopDesktop()
{
    if (VorpixMessageBox::confirm(this, tr("停止隔离桌面"),
                                  tr("隔离桌面里还没关的程序会一起结束，它们未保存的内容不会留下。\n\n"
                                     "如果 AI 正在里面干活，这一步会把它做到一半的事也一起中断。"),
                                  tr("停止"), tr("取消"))
        != VorpixMessageBox::Yes)
        return;
    service().stop();
    refreshStatus();
    refreshWindows();
}

// On a stopped desktop this is a plain start and nothing is asked, as there are no programs to
// lose. Otherwise it stops and starts after confirmation; if the start fails, the old desktop is
// gone already and the refresh below shows the page as stopped.
void SandboxPanel::restartDesktop()
{
    if (!service().isRunning()) {
        startDesktop();
        return;
    }
    if (VorpixMessageBox::confirm(this, tr("重启隔离桌面"), tr("会先停掉当前这块桌面（里面的程序一起结束），再新建一块空的。"),
                                  tr("重启"), tr("取消"))
        != VorpixMessageBox::Yes)
        return;
    service().stop();
    QString err;
    if (!service().start(&err))
        VorpixMessageBox::warning(this, tr("隔离桌面"), err.isEmpty() ? tr("重启失败") : err);
    refreshStatus();
    refreshWindows();
}

// Starts the desktop first if needed, so tiles and the path field work on a stopped one. A pid of
// 0 from the service means the launch failed, with the reason in err if there is one.
void SandboxPanel::launchPath(const QString &path, const QStringList &arguments)
{
    QString err;
    if (!service().isRunning()) {
        if (!service().start(&err)) {
            VorpixMessageBox::warning(this, tr("隔离桌面"),
                                      tr("隔离桌面没能起来，程序也就没法在里面启动。\n\n%1")
                                          .arg(err.isEmpty() ? tr("未知原因") : err));
            return;
        }
        refreshStatus();
    }
    const quint64 pid = service().launchAppSync(path, arguments, &err);
    if (pid) {
        qCInfo(vpUi).noquote() << "Sandbox · launched ·" << ('"' + path + '"') << "pid" << pid
                               << (arguments.isEmpty() ? QString() : "· arguments " + arguments.join(u' '));
        // A pid only says that the process started. Its window may come later, so the list is read
        // after a delay rather than here.
        followLaunch(pid, kLaunchReads);
        return;
    }
    // The program did not start at all (a program that hands its request to a copy
    // already running on the user's desktop starts, and ends by itself later).
    VorpixMessageBox::warning(this, tr("隔离桌面"),
                              tr("启动 %1 失败。\n\n%2").arg(path, err.isEmpty() ? tr("未知原因") : err));
    qCWarning(vpUi).noquote() << "Sandbox · launch failed ·" << ('"' + path + '"') << ('"' + err + '"');
}

// The list is read 0.9 s after a launch; a program that takes longer to show its
// first window (a loaded machine, a large program) is looked for again each second,
// for about 15 s, while the page shows.
void SandboxPanel::followLaunch(quint64 pid, int readsLeft)
{
    // The full count marks the first read, which waits 900 ms; later ones wait 1000 ms. Using the
    // panel as context drops a pending read if the panel is destroyed.
    QTimer::singleShot(readsLeft == kLaunchReads ? 900 : 1000, this, [this, pid, readsLeft] {
        refreshWindows();
        const bool shown = std::any_of(windows.cbegin(), windows.cend(),
                                       [pid](const vdesk::DeskWindow &w) { return w.pid == pid; });
        // Each round passes on one read fewer and the chain ends at 1, so a count of 3 would give
        // at most three reads. The match is by pid: a window opened by a different process does
        // not end the search early.
        if (!shown && readsLeft > 1 && isVisible() && service().isRunning())
            followLaunch(pid, readsLeft - 1);
    });
}

// Splits what was typed into a program and its arguments. With xcalc -rpn no program has that
// whole name, so it becomes the program xcalc and one argument, -rpn. If a quote is left open,
// program is empty and problem holds the message to show.
SandboxPanel::Command SandboxPanel::commandOf(const QString &typed)
{
    const QString text = typed.trimmed();
    // A program named as it stands (a path with blanks among them) takes no arguments;
    // anything else is a command line: the program, then its arguments, split into words
    // as a shell would (blanks part words; single quotes keep what they hold as it
    // stands, double quotes too but for \" \\ \$ \`; a backslash keeps the next
    // character; a word that begins with ~ or ~/ begins in the home folder). Nothing else
    // of a shell applies: no variables, patterns, pipes or redirections.
    if (text.isEmpty() || !QStandardPaths::findExecutable(text).isEmpty() || (text.contains(u'/') && QFileInfo(text).isFile()))
        return {text, {}, {}};
    QStringList words;
    QString word;
    // Kept apart from word being empty, so that a pair of quotes with nothing inside still yields
    // an empty argument instead of vanishing.
    bool inWord = false;
    bool wordQuoted = false; // the word so far came from quotes (no ~ to expand)
    const auto endWord = [&] {
        if (!inWord)
            return;
        // Replaces only the leading character: with /home/me as the home folder, ~/bin/run becomes
        // /home/me/bin/run. A word such as ~other/run is left alone.
        if (!wordQuoted && (word == u'~' || word.startsWith(QLatin1String("~/"))))
            word = QDir::homePath() + word.mid(1);
        words << word;
        word.clear();
        inWord = false;
        wordQuoted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isSpace()) {
            endWord();
        } else if (c == u'\'') {
            const qsizetype close = text.indexOf(u'\'', i + 1);
            if (close < 0)
                return {{}, {}, tr("命令里的单引号没有成对 —— 补上缺的那个 '，再启动。")};
            // A ~ quoted at the start is a ~, not the home folder.
            wordQuoted = wordQuoted || !inWord;
            // Quotes add to the current word and do not end it: a'b c'd is the single word ab cd.
            // Moving i to the closing quote lets the loop's own step go past it.
            word += text.mid(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == u'"') {
            wordQuoted = wordQuoted || !inWord;
            inWord = true;
            bool closed = false;
            // Advances the outer index, so after the break it stands on the closing quote and the
            // outer loop continues behind it. Blanks met here belong to the word.
            for (++i; i < text.size(); ++i) {
                const QChar q = text.at(i);
                if (q == u'"') {
                    closed = true;
                    break;
                }
                // Before any other character the backslash stays in the word: \" gives a quote
                // alone, while \n inside double quotes gives both characters.
                if (q == u'\\' && i + 1 < text.size() && QStringView(u"\"\\$`").contains(text.at(i + 1)))
                    word += text.at(++i);
                else
                    word += q;
            }
            if (!closed)
                return {{}, {}, tr("命令里的引号没有成对 —— 补上缺的那个 \"，再启动。")};
        } else if (c == u'\\' && i + 1 < text.size()) {
            wordQuoted = wordQuoted || !inWord;
            inWord = true;
            word += text.at(++i);
        } else {
            inWord = true;
            word += c;
        }
    }
    // The loop ends words only at blanks, so the last one is still open here.
    endWord();
    if (words.isEmpty())
        return {text, {}, {}};
    const QString program = words.takeFirst();
    return {program, words, {}};
}

void SandboxPanel::launchTyped()
{
    const Command command = commandOf(pathEdit->text());
    // Checked before the empty program, because a parsing problem comes with an empty program too
    // and would otherwise be answered with the hint to type a name.
    if (!command.problem.isEmpty()) {
        VorpixMessageBox::info(this, tr("隔离桌面"), command.problem);
        return;
    }
    // Also true for a typed pair of empty quotes, which parses into one empty word.
    if (command.program.isEmpty()) {
        VorpixMessageBox::info(this, tr("隔离桌面"), tr("先填一个程序路径或名称，比如 xedit。"));
        return;
    }
    launchPath(command.program, command.arguments);
}

void SandboxPanel::browseForExe()
{
    const QString file = filechooser::openFile(this, tr("选择要在隔离桌面里启动的程序"), tr("所有文件 (*)"));
    if (file.isEmpty())
        return;
    // Quoted when it has blanks, so that arguments typed after it stay apart from it.
    const QString path = QDir::toNativeSeparators(file);
    // A path that holds a double quote is left bare, as wrapping it would end the quoting early.
    // commandOf() still accepts it whole, blanks included, as long as nothing is typed after it,
    // because it names an existing file.
    pathEdit->setText(path.contains(u' ') && !path.contains(u'"') ? u'"' + path + u'"' : path);
}

// Takes a new picture of the selected window and hands it on, whatever the preview shows and even
// while it is paused. previewImage is left untouched.
void SandboxPanel::captureSelected()
{
    const vdesk::DeskWindow w = selectedWindow();
    if (!w.hwnd) {
        VorpixMessageBox::info(this, tr("隔离桌面"),
                               tr("先在上面的表里选一个窗口 —— 隐藏桌面不渲染到屏幕上，只能一个窗口一个窗口地抓。"));
        return;
    }
    QString err;
    const QImage image = service().captureWindowSync(w.hwnd, &err);
    if (image.isNull()) {
        VorpixMessageBox::warning(this, tr("隔离桌面"), err.isEmpty() ? tr("抓图失败") : err);
        return;
    }
    Q_EMIT saveImageRequested(image, w.title);
}

// Hands on the frame already in previewImage without a new capture. The zoom and save buttons both
// end here and send the same signal, titled with the window selected at this moment.
void SandboxPanel::handOverPreview()
{
    if (!previewImage.isNull())
        Q_EMIT saveImageRequested(previewImage, selectedWindow().title);
}

void SandboxPanel::rowScreenshot(quint64 hwnd)
{
    QString err;
    const QImage image = service().captureWindowSync(hwnd, &err);
    if (image.isNull()) {
        VorpixMessageBox::warning(this, tr("隔离桌面"), err.isEmpty() ? tr("抓图失败") : err);
        return;
    }
    previewImage = image;
    refreshPreview();
}

void SandboxPanel::rowBringToFront(quint64 hwnd)
{
    QString err;
    service().clickPointSync(hwnd, 4, 4, vdesk::LeftButton, false, &err);
    // The input is only sent at this point; the short wait gives the desktop time to act on it
    // before the list is read again.
    QTimer::singleShot(300, this, &SandboxPanel::refreshWindows);
}

void SandboxPanel::rowReadElements(quint64 hwnd, const QString &title)
{
    QString err;
    const QList<a11y::UiElement> elements = service().listElementsSync(hwnd, 60, &err);
    // An empty list can mean a failed read or a window that exposes nothing. err tells them apart,
    // and the general explanation is used only when it is empty.
    if (elements.isEmpty()) {
        VorpixMessageBox::info(this, tr("隔离桌面"),
                               err.isEmpty() ? tr("这个窗口没有暴露可读的 UI 元素 —— 自绘界面 / 游戏 / 部分 Electron 应用都这样。")
                                             : err);
        return;
    }
    QStringList lines;
    // Both texts go into one arg() call, so a %2 inside the first one is not taken for a
    // placeholder and replaced.
    for (const a11y::UiElement &e : elements)
        lines.append(QStringLiteral("· %1  %2").arg(e.controlType, e.name));
    VorpixMessageBox::info(this, tr("%1 里的元素（%n 个）", nullptr, int(elements.size())).arg(title), lines.join(u'\n'));
}

void SandboxPanel::rowClose(quint64 hwnd, const QString &title)
{
    if (VorpixMessageBox::confirm(this, tr("关闭窗口"),
                                  tr("在「%1」上按 Alt+F4 关闭它。程序如果有未保存的内容，它自己会弹确认框 —— "
                                     "那个框会作为新窗口出现在表里。")
                                      .arg(title),
                                  tr("关闭"), tr("取消"))
        != VorpixMessageBox::Yes)
        return;
    QString err;
    // F4 goes out with a single modifier flag set, for the Alt+F4 that the confirmation announces.
    // This asks the program to close and does not end its process, so the window may still be
    // listed afterwards.
    service().pressKeySync(hwnd, QStringLiteral("F4"), false, false, true, 1, &err);
    QTimer::singleShot(400, this, &SandboxPanel::refreshWindows);
}

void SandboxPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A program installed or removed meanwhile shows on its tile.
    for (QPushButton *b : findChildren<QPushButton *>(QStringLiteral("SbQuickTile")))
        static_cast<QuickTile *>(b)->showWhetherInstalled();
    // isVisible() is already true inside showEvent(), so this call can start previewTimer again
    // after hideEvent() has stopped it.
    refreshStatus();
    refreshWindows();
    // On the page without the cards the two calls above return at once, and this one alone sends
    // the summary.
    refreshSummary();
}

void SandboxPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    previewTimer->stop();
    uptimeTimer->stop();
}

// Draws the page as if the desktop were running or stopped, without touching the service. The
// override lasts for one refresh; with restore false the widgets keep the pretended look until the
// next real refresh. Drawing the stopped state discards previewImage, which restoring does not
// bring back.
void SandboxPanel::renderStateForTest(bool running, bool restore)
{
    testRunning = running;
    testOverride = true;
    refreshStatus();
    testOverride = false;
    if (restore)
        refreshStatus();
}

// Swaps in the three conditions of previewIsLive(), repaints the dot and puts the fields back.
// Only the fields are restored: the dot keeps the pretended colour until something calls
// updatePreviewDot() again.
void SandboxPanel::renderPreviewStateForTest(bool running, bool paused, bool ok)
{
    const bool keptRunning = testRunning, keptOverride = testOverride, keptPaused = previewPaused, keptOk = previewOk;
    testRunning = running;
    testOverride = true;
    previewPaused = paused;
    previewOk = ok;
    updatePreviewDot();
    testRunning = keptRunning;
    testOverride = keptOverride;
    previewPaused = keptPaused;
    previewOk = keptOk;
}

// Runs through the running, stopped, live and idle looks and then refreshes from the real state,
// so that pretended colours and the discarded preview are replaced. Whatever the pause state was
// before, it ends unpaused.
void SandboxPanel::walkAllVisualStates()
{
    renderStateForTest(true, true);
    renderStateForTest(false, true);
    renderPreviewStateForTest(true, false, true);
    renderPreviewStateForTest(false, false, false);
    refreshStatus();
    refreshWindows();
    refreshPreview();
    setPreviewPaused(true);
    setPreviewPaused(false);
    setStyleSheet(panelStyleSheet());
    refreshIcons();
    refreshSummary();
}

} // namespace vorpix

/*
 * Builds the frameless main window: a rail of page buttons, a title bar with the page's head, a
 * stack of pages in a rounded sheet, and a status bar. A page's position in navSpecs() is its
 * index in the per-page lists, in kSubtitles and in the stack, so these must keep one order.
 * showPage() makes a page current and, while only a placeholder stands there, asks for the real
 * one with pageAttachRequested; setPageWidget() takes it in. Each page change also rebuilds the
 * head's buttons and queues a growth of the window, which stops once the window is smaller than
 * the size it last gave itself. What the buttons ask for leaves as signals, and closing ends in a
 * quit request or a hidden window.
 */
#include "hub/controlcenter.h"

#include "app/application.h"
#include "base/logger.h"
#include "base/quitwatch.h"
#include "platform/windowfunctions.h"
#include "app/windowmemory.h"
#include "widgets/button.h"
#include "widgets/theme.h"
#include "widgets/titlebar.h"
#include "widgets/vorpixmessagebox.h"

#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace vorpix {

namespace {

// The floor for the window's width. holdMinimumOnScreen() lets a narrower screen win: with 640
// pixels free the minimum becomes 640.
constexpr int kMinimumWidth = 708;

// The default descriptions, one per page in the order of navSpecs(); updateHead() reads them by
// the page's index, so an entry moved or added there needs the same change here. The macro only
// marks the texts, and they are translated when shown.
const char *const kSubtitles[] = {
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "截图、录屏、让 AI 替你操作这台电脑 —— 都从这里开始"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "截过的图、录过的屏，都在这里"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "GIF 或 MP4，可录声音、可暂停、可剪辑 —— 参数在开录前就摆明白"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "浮在所有窗口之上的参考图 —— 单张就能显示、隐藏、召回、关闭"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "自带屏幕上下文的对话 —— 它能看你的截图，也能反过来操作这台电脑"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "你操作一遍，它记下来 —— 之后一个热键重放，或者交给 AI 去跑"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "AI 在独立桌面里操作，不碰你的键鼠"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "把这台电脑的截屏与操作能力，以受控的方式交给外部 AI —— 每一次调用都留痕"),
    QT_TRANSLATE_NOOP("vorpix::ControlCenter", "快捷键、保存目录、AI、隐私"),
};

} // namespace

// ---------------------------------------------------------------- sheet and helpers

HubSheet::Corners::Corners(QWidget *parent)
    : QWidget(parent)
{
    // The overlay covers the whole sheet, so without this it would take the clicks meant for the
    // page and the status bar.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Only the corners and the outline are painted; the rest must stay clear for the page below to
    // show.
    setAttribute(Qt::WA_NoSystemBackground);
}

// Rounds the sheet by painting over it: the square corners of the widgets below are covered in the
// window's tint, then the outline is drawn on the edge of that fill.
void HubSheet::Corners::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half pixel centres the one-pixel pen on whole pixels: at a width of 100 the outline runs
    // from 0.5 to 99.5 and its stroke fills the first and the last column exactly.
    const QRectF r(0.5, 0.5, width() - 1, height() - 1);
    QPainterPath outside;
    outside.addRect(QRectF(rect()));
    QPainterPath rounded;
    rounded.addRoundedRect(r, 12, 12);
    // The full rectangle less the rounded one leaves just the four corner pieces and the thin rim
    // under the outline.
    p.fillPath(outside.subtracted(rounded), ui::c(ui::Role::WindowTint));
    QPen pen(ui::c(ui::Role::BorderSubtle), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 12, 12);
}

HubSheet::HubSheet(QWidget *parent)
    : QFrame(parent)
{
    // Made before the sheet has any content, so it starts at the bottom of the stacking order;
    // whoever adds widgets to the sheet has to raise it again.
    m_corners = new Corners(this);
}

void HubSheet::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    // The overlay is in no layout, so it has to follow the sheet's size by hand.
    m_corners->setGeometry(rect());
    m_corners->raise();
}

// ---------------------------------------------------------------- the window

ControlCenter::ControlCenter(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ControlCenter"));
    setWindowTitle(tr("控制中心"));
    // With no screen named, the size is taken from the screen under the mouse pointer.
    const QSize first = initialWindowSize(nullptr);
    resize(first);
    setMinimumWidth(kMinimumWidth);
    // userShrunkWindow() measures against this size, so each size the window gives itself has to
    // be recorded here.
    m_lastAutoSize = first;

    // The lists get their full length, with empty entries, before anything is stored by page
    // index; the showPage() at the end already reads them.
    const int n = int(navSpecs().size());
    m_pageWidgets.resize(n);
    m_placeholders.resize(n);
    m_subtitles.resize(n);
    m_headWidgets.resize(n);
    m_headWidgetParents.resize(n);

    auto *root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The window's least size follows its pages, but never past the screen: see
    // holdMinimumOnScreen().
    root->setSizeConstraint(QLayout::SetNoConstraint);
    // The rail fills m_nav, and its buttons have no icons until applyTheme() runs further down.
    m_rail = buildRail();
    root->addWidget(m_rail);
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    root->addLayout(column, 1);

    // Title bar and page head.
    m_titleBar = new ui::TitleBar(this);
    m_titleBar->setShellMode(true);
    auto *head = new QWidget;
    head->setObjectName(QStringLiteral("HubHead"));
    head->setAttribute(Qt::WA_StyledBackground);
    auto *headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(0, 0, 0, 0);
    headRow->setSpacing(12);
    m_headTitle = new QLabel;
    m_headTitle->setObjectName(QStringLiteral("HubTitle"));
    m_headDesc = new QLabel;
    m_headDesc->setObjectName(QStringLiteral("HubDesc"));
    // An explicit minimum replaces the label's own hint, so a long description cannot widen the
    // least size of the window.
    m_headDesc->setMinimumWidth(1);
    m_headDesc->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // A description longer than the bar (as some translations are) takes a second line.
    m_headDesc->setWordWrap(true);
    headRow->addWidget(m_headTitle, 0, Qt::AlignVCenter);
    headRow->addWidget(m_headDesc, 1, Qt::AlignVCenter);
    head->setSizePolicy(QSizePolicy::Expanding, head->sizePolicy().verticalPolicy());
    m_titleBar->setLeading(head);
    auto *headActions = new QWidget;
    headActions->setObjectName(QStringLiteral("HubHeadActions"));
    // updateHead() empties and refills this row at each page change, so nothing added to it
    // directly would last.
    m_headActions = new QHBoxLayout(headActions);
    m_headActions->setContentsMargins(0, 0, 0, 0);
    m_headActions->setSpacing(8);
    m_titleBar->addTrailing(headActions);
    m_headSep = new QFrame;
    m_headSep->setObjectName(QStringLiteral("HubHeadSep"));
    m_headSep->setAttribute(Qt::WA_StyledBackground);
    m_headSep->setFixedSize(1, 20);
    m_titleBar->addTrailing(m_headSep);
    // This goes through closeEvent(), so the button may only hide the window.
    connect(m_titleBar, &ui::TitleBar::closeRequested, this, &QWidget::close);
    connect(m_titleBar, &ui::TitleBar::minimizeRequested, this, &QWidget::showMinimized);
    connect(m_titleBar, &ui::TitleBar::maximizeToggled, this, [this] {
        if (isMaximized())
            showNormal();
        else
            showMaximized();
    });
    column->addWidget(m_titleBar);

    // The sheet: page stack and status bar.
    auto *area = new QVBoxLayout;
    area->setContentsMargins(0, 0, 8, 8);
    area->setSpacing(0);
    column->addLayout(area, 1);
    // setPageWidget() finds the sheet as the stack's parent widget, so the stack has to stay a
    // direct child of it.
    auto *sheet = new HubSheet;
    sheet->setObjectName(QStringLiteral("HubSheet"));
    sheet->setAttribute(Qt::WA_StyledBackground);
    area->addWidget(sheet, 1);
    auto *sheetLayout = new QVBoxLayout(sheet);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetLayout->setSpacing(0);
    m_stack = new QStackedWidget;
    sheetLayout->addWidget(m_stack, 1);
    // One widget per page, added in the order of navSpecs(), makes the stack's index equal to the
    // page's index. setPageWidget() keeps it so.
    for (const NavSpec &spec : navSpecs()) {
        QWidget *placeholder = nullptr;
        if (spec.page == Page::Start)
            placeholder = buildStartPage();
        else if (spec.page == Page::Ai)
            placeholder = buildBlankSlot();
        else
            placeholder = buildStubPage(spec.page);
        m_placeholders[indexOf(spec.page)] = placeholder;
        m_stack->addWidget(placeholder);
    }
    auto *status = new QWidget;
    status->setObjectName(QStringLiteral("HubStatusBar"));
    status->setAttribute(Qt::WA_StyledBackground);
    status->setFixedHeight(28);
    auto *statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(16, 0, 16, 0);
    statusRow->setSpacing(12);
    auto statusLabel = [] {
        auto *label = new QLabel;
        label->setObjectName(QStringLiteral("HubStatusText"));
        return label;
    };
    m_hotkeyLabel = statusLabel();
    m_panelLabel = statusLabel();
    m_pinLabel = statusLabel();
    statusRow->addWidget(m_hotkeyLabel);
    statusRow->addStretch();
    statusRow->addWidget(m_panelLabel);
    statusRow->addStretch();
    statusRow->addWidget(m_pinLabel);
    sheetLayout->addWidget(status);
    // The stack and the status bar were added after the overlay and lie above it until now.
    sheet->corners()->raise();

    applyTheme();
    ui::subscribeTheme(this, [this] { applyTheme(); });
    m_memory = new platform::WindowMemory(this, Application::dataPath() + QStringLiteral("/window-memory.json"), this);
    // Comes last because it uses the stack, the rail, the head and the status labels. Nobody
    // outside can be connected to pageAttachRequested yet, so showEvent() repeats that request.
    showPage(Page::Start);
}

ControlCenter::~ControlCenter()
{
    // Placeholders taken out of the stack have no parent.
    for (int i = 0; i < m_placeholders.size(); ++i) {
        // A placeholder still in the stack is deleted with it as its child. One that a real page
        // replaced was left without a parent and is deleted here.
        if (m_placeholders[i] && !m_placeholders[i]->parent())
            delete m_placeholders[i];
    }
}

const QList<ControlCenter::NavSpec> &ControlCenter::navSpecs()
{
    // Labels are only marked here and translated where used. A group text puts a divider above its
    // button but is not shown itself; pushDown puts a stretch there instead, which sends that
    // button and those after it to the bottom of the rail.
    static const QList<NavSpec> specs = {
        {Page::Start, "start", QT_TR_NOOP("开始"), nullptr, false, IconFactory::Home},
        {Page::History, "history", QT_TR_NOOP("历史"), QT_TR_NOOP("内容"), false, IconFactory::Images},
        {Page::Record, "record", QT_TR_NOOP("录屏"), nullptr, false, IconFactory::Video},
        {Page::Pins, "pins", QT_TR_NOOP("钉图"), nullptr, false, IconFactory::Pin},
        {Page::Ai, "ai", QT_TR_NOOP("AI 对话"), QT_TR_NOOP("自动化"), false, IconFactory::Sparkles},
        {Page::Workflow, "workflow", QT_TR_NOOP("操作流"), nullptr, false, IconFactory::Workflow},
        {Page::Sandbox, "sandbox", QT_TR_NOOP("隔离桌面"), nullptr, false, IconFactory::Monitor},
        {Page::Mcp, "mcp", QT_TR_NOOP("MCP 接入"), nullptr, true, IconFactory::Plug},
        {Page::Settings, "settings", QT_TR_NOOP("设置"), nullptr, false, IconFactory::SlidersHorizontal},
    };
    return specs;
}

int ControlCenter::indexOf(Page page)
{
    const QList<NavSpec> &specs = navSpecs();
    for (int i = 0; i < specs.size(); ++i) {
        if (specs[i].page == page)
            return i;
    }
    // Callers test for this before they use the result as an index.
    return -1;
}

ControlCenter::Page ControlCenter::pageFromKey(const QString &key)
{
    // Blanks around the key and its case do not matter: " History " finds the history page. An
    // unknown or empty key gives the start page, so a caller cannot tell a wrong key from "start".
    const QString wanted = key.trimmed();
    for (const NavSpec &spec : navSpecs()) {
        if (wanted.compare(QLatin1String(spec.key), Qt::CaseInsensitive) == 0)
            return spec.page;
    }
    return Page::Start;
}

QStringList ControlCenter::pageKeys()
{
    QStringList keys;
    for (const NavSpec &spec : navSpecs())
        keys << QLatin1String(spec.key);
    return keys;
}

QSize ControlCenter::initialWindowSize(QScreen *screen)
{
    // The screens are tried in turn: the one given, the one under the pointer, the primary one.
    // screenAt() gives null where the pointer is on no screen.
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // With no screen at all there is nothing to measure, and a fixed size has to do.
    if (!screen)
        return QSize(1120, 720);
    return initialSizeFor(screen->availableGeometry().size());
}

QSize ControlCenter::initialSizeFor(const QSize &available)
{
    // A share of the free area with an upper limit: 1920 x 1040 gives 1498 (from 1497.6) by 902
    // (957 is over the limit). An 800 wide area gives 624, which the constructor's minimum width
    // then raises to 708.
    const int w = std::min(1600, int(std::lround(available.width() * 0.78)));
    const int h = std::min(902, int(std::lround(available.height() * 0.92)));
    return QSize(w, h);
}

QWidget *ControlCenter::buildRail()
{
    auto *rail = new QWidget;
    rail->setObjectName(QStringLiteral("HubNav"));
    rail->setFixedWidth(68);
    rail->setAttribute(Qt::WA_StyledBackground);
    auto *layout = new QVBoxLayout(rail);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(2);
    layout->addSpacing(4);
    auto *logo = new QLabel;
    logo->setObjectName(QStringLiteral("HubRailLogo"));
    logo->setFixedSize(32, 32);
    logo->setScaledContents(true);
    logo->setPixmap(IconFactory::appLogo(32));
    logo->setAccessibleName(QStringLiteral("Vorpix"));
    layout->addWidget(logo, 0, Qt::AlignHCenter);
    layout->addSpacing(12);

    for (const NavSpec &spec : navSpecs()) {
        // The stretch is tested first, so an entry with both pushDown and a group would get no
        // divider.
        if (spec.pushDown) {
            layout->addStretch();
        } else if (spec.group) {
            layout->addSpacing(4);
            auto *divider = new QFrame;
            divider->setObjectName(QStringLiteral("HubNavDivider"));
            divider->setFrameShape(QFrame::NoFrame);
            divider->setFixedSize(36, 1);
            layout->addWidget(divider, 0, Qt::AlignHCenter);
            layout->addSpacing(4);
        }
        const QString label = tr(spec.label);
        auto *button = new QPushButton;
        // refreshNavSelection() picks the button and its caption by these object names in a style
        // sheet, so a new name has to be changed there too.
        button->setObjectName(QStringLiteral("HubNavItem"));
        button->setFixedSize(60, 52);
        button->setIconSize(QSize(18, 18));
        button->setCursor(Qt::PointingHandCursor);
        button->setAccessibleName(label);
        button->setToolTip(label);
        // The button paints its icon itself; this layout only holds the caption at its lower edge,
        // and the padding in the style sheet keeps the two apart.
        auto *inner = new QVBoxLayout(button);
        inner->setContentsMargins(0, 0, 0, 6);
        inner->setSpacing(0);
        inner->addStretch();
        // The caption under the icon has the room of one short word; where the page's
        // name is longer than that in some language, the caption has a shorter text of
        // its own (the full name stays the button's accessible name and tool tip).
        QString caption = label;
        if (spec.page == Page::Mcp)
            caption = QStringLiteral("MCP");
        else if (spec.page == Page::Sandbox)
            caption = tr("隔离桌面", "rail caption");
        auto *text = new QLabel(caption);
        text->setObjectName(QStringLiteral("HubNavText"));
        // The label lies on the button, and a click on the caption has to reach the button below.
        text->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(text, 0, Qt::AlignHCenter);
        // The badge is a child of the button outside its layout, so that it can overlap the icon;
        // setNavBadge() sizes and places it.
        auto *badge = new QLabel(button);
        badge->setObjectName(QStringLiteral("HubNavBadge"));
        badge->setFixedHeight(16);
        badge->setAlignment(Qt::AlignCenter);
        badge->setAttribute(Qt::WA_TransparentForMouseEvents);
        badge->hide();
        const Page page = spec.page;
        connect(button, &QPushButton::clicked, this, [this, page] { showPage(page); });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        // The later updates of icon, selection and badge find their button through this list.
        m_nav.append({spec.page, button, badge, text});
    }
    return rail;
}

QScrollArea *ControlCenter::makePageScroll(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("HubBody"));
    // The content follows the width of the viewport and scrolls only below its own minimum.
    // contentWidthDeficit() skips scroll areas without this setting, so such a page would not
    // widen the window.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    if (content) {
        content->setAttribute(Qt::WA_StyledBackground);
        scroll->setWidget(content);
    }
    return scroll;
}

QWidget *ControlCenter::buildBlankSlot()
{
    // Stands in for the AI page with nothing in it until the real page is attached.
    auto *slot = new QWidget;
    slot->setObjectName(QStringLiteral("HubBlankSlot"));
    return makePageScroll(slot);
}

QWidget *ControlCenter::buildStubPage(Page page)
{
    QString text;
    // The caption for pages whose case below sets none, such as the settings.
    QString buttonText = tr("打开");
    switch (page) {
    case Page::Record:
        text = tr("录屏走「先选区、再录」的流程：点下面的按钮会先让你在屏幕上框一块区域，框里有 GIF / MP4 两个按钮。录制期间的控制条会自动躲开录制区。");
        buttonText = tr("开始录制");
        break;
    case Page::Pins:
        text = tr("钉图是贴在桌面上的浮窗，不在这个窗口里 —— 它们要压在别的程序上才有用。这里只提供整体开关：全部隐藏 / 全部显示 / 清空。");
        buttonText = tr("显示全部钉图");
        break;
    case Page::Sandbox:
        text = tr("隔离桌面让 AI 在一块看不见的独立桌面上操作，完全不碰你的键鼠。它由 AI 通过 MCP 拉起，这里给你一个人类入口。");
        buttonText = tr("启动隔离桌面");
        break;
    case Page::Mcp:
        text = tr("MCP 接入让 Claude Code / Claude Desktop / Codex 这些客户端直接调用 Vorpix 的截图与桌面操作能力。接入配置在设置里。");
        buttonText = tr("去设置接入");
        break;
    case Page::Settings:
        text = tr("设置是一个独立窗口 —— 它是 QDialog，依赖自己的模态与 accept/reject 生命周期，降成子控件会让「确定 / 取消」失效，所以保持独立弹出。");
        break;
    default:
        text = tr("这个面板在独立窗口里打开。");
        break;
    }
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("HubStubText"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto *row = new QHBoxLayout;
    auto *button = new ui::Button(buttonText, ui::Button::Variant::Primary);
    button->setAccessibleName(buttonText);
    // The page does nothing itself: the click is passed on together with the page it stands for.
    connect(button, &QPushButton::clicked, this, [this, page] { Q_EMIT pageForwardRequested(page); });
    row->addWidget(button);
    row->addStretch();
    layout->addLayout(row);
    layout->addStretch();
    if (page == Page::Sandbox)
        m_sandboxButton = button;
    return makePageScroll(content);
}

// ---------------------------------------------------------------- pages

void ControlCenter::setPageWidget(Page page, QWidget *widget)
{
    // Puts a page in its place in the stack, or with a null widget brings the placeholder back.
    // Exactly one of the two is in the stack for each page, which keeps the indexes in step.
    const int i = indexOf(page);
    if (i < 0 || m_pageWidgets[i] == widget)
        return;
    if (QWidget *old = m_pageWidgets[i]) {
        m_stack->removeWidget(old);
        // The replaced page is hidden by this and belongs to the hub no longer, so the window will
        // not delete it.
        old->setParent(nullptr);
    }
    m_pageWidgets[i] = widget;
    QWidget *placeholder = m_placeholders[i];
    if (widget) {
        // A page built elsewhere moves into the stack once, as a plain child (a page
        // that is also a window of its own loses that): each move of a page under the
        // hub's style sheet costs as much as building it.
        if (widget->parentWidget() != m_stack)
            widget->setParent(m_stack, Qt::Widget);
        // For page 2 the new widget takes index 2 and pushes the placeholder to 3; taking the
        // placeholder out moves the later pages back to their own indexes.
        m_stack->insertWidget(i, widget);
        if (placeholder && m_stack->indexOf(placeholder) >= 0) {
            m_stack->removeWidget(placeholder);
            // The placeholder is kept for a later return, without a parent; the destructor looks
            // for that state.
            placeholder->setParent(nullptr);
        }
    } else if (placeholder) {
        m_stack->insertWidget(i, placeholder);
    }
    // Inserting and removing shift the stack's current index or move it to a neighbour, so it is
    // set again for the page on show.
    if (page == m_current)
        m_stack->setCurrentIndex(i);
    if (auto *sheet = qobject_cast<HubSheet *>(m_stack->parentWidget()))
        sheet->corners()->raise();
    // The new page may need more width than the one before. This does nothing while the window is
    // hidden or has been made smaller.
    growToFitContent(2);
}

QWidget *ControlCenter::pageParent() const
{
    // A page built with this parent is spared the costly move in setPageWidget().
    return m_stack;
}

bool ControlCenter::hasPageWidget(Page page) const
{
    // A placeholder does not count: this is true only for a page given through setPageWidget().
    const int i = indexOf(page);
    return i >= 0 && m_pageWidgets[i];
}

QWidget *ControlCenter::pageWidget(Page page) const
{
    const int i = indexOf(page);
    return i >= 0 ? m_pageWidgets[i] : nullptr;
}

QWidget *ControlCenter::placeholder(Page page) const
{
    const int i = indexOf(page);
    return i >= 0 ? m_placeholders[i] : nullptr;
}

void ControlCenter::setPageSubtitle(Page page, const QString &text)
{
    const int i = indexOf(page);
    if (i < 0)
        return;
    // An empty text brings back the default description from kSubtitles.
    m_subtitles[i] = text;
    if (page == m_current && m_headTitle)
        updateHead(page);
}

void ControlCenter::setPageHeadWidget(Page page, QWidget *widget)
{
    // The widget is only lent to the head. Its parent is noted when it comes in, and it goes back
    // there when another page is shown or another widget takes its place.
    const int i = indexOf(page);
    if (i < 0)
        return;
    if (QWidget *current = m_headWidgets[i]) {
        if (current == widget)
            return;
        // It has to leave the row before its entry in m_headWidgets is overwritten: updateHead()
        // deletes whatever it finds in the row and does not know from that list.
        m_headActions->removeWidget(current);
        current->hide();
        current->setParent(m_headWidgetParents[i]);
    } else if (!widget) {
        return;
    }
    m_headWidgets[i] = widget;
    // Read before updateHead() runs, since adding the widget to the head's row gives it a new
    // parent.
    m_headWidgetParents[i] = widget ? widget->parentWidget() : nullptr;
    if (page == m_current)
        updateHead(page);
}

void ControlCenter::addTitleBarTrailing(QWidget *widget)
{
    if (widget)
        m_titleBar->addTrailing(widget);
}

void ControlCenter::setNavBadge(Page page, const QString &text)
{
    for (const NavEntry &entry : std::as_const(m_nav)) {
        if (entry.page != page)
            continue;
        entry.badge->setText(text);
        entry.badge->setVisible(!text.isEmpty());
        if (!text.isEmpty()) {
            // The badge takes on its style sheet first, so that the size hint below is worked out
            // with the right font and padding.
            entry.badge->ensurePolished();
            entry.badge->adjustSize();
            // The least width equals the fixed height of 16, so a single digit gets a badge as
            // wide as it is high.
            entry.badge->setFixedWidth(std::max(16, entry.badge->sizeHint().width()));
            // Three pixels from the right edge: on the 60 pixel button a badge 16 wide starts at
            // 41, one 24 wide at 33.
            entry.badge->move(entry.button->width() - entry.badge->width() - 3, 4);
            entry.badge->raise();
        }
        return;
    }
}

void ControlCenter::showPage(Page page)
{
    const int i = indexOf(page);
    if (i < 0)
        return;
    // Set before the signal below: a slot that answers at once with setPageWidget() has its page
    // compared with m_current.
    m_current = page;
    qCInfo(vpUi).noquote() << "Control center · page" << navSpecs()[i].key;
    // A directly connected slot can put the real page in the stack before the index is set;
    // otherwise the placeholder shows until the page arrives.
    if (!m_pageWidgets[i])
        Q_EMIT pageAttachRequested(page);
    // The text belonged to the page being left. A text set by a slot during the signal above is
    // cleared as well.
    m_panelLabel->clear();
    m_stack->setCurrentIndex(i);
    refreshNavSelection();
    updateHead(page);
    queueGrow();
}

void ControlCenter::updateHead(Page page)
{
    const int i = indexOf(page);
    if (i >= 0) {
        m_headTitle->setText(tr(navSpecs()[i].label));
        // A description set for the page comes before the default one.
        const QString subtitle = !m_subtitles[i].isEmpty() ? m_subtitles[i]
                                                           : QCoreApplication::translate("vorpix::ControlCenter", kSubtitles[i]);
        m_headDesc->setText(subtitle);
        m_headDesc->setToolTip(subtitle);
    } else {
        m_headTitle->setText(tr("控制中心"));
        m_headDesc->clear();
        m_headDesc->setToolTip(QString());
    }

    // The row holds two kinds of widget: buttons made below, which are thrown away, and widgets
    // lent through setPageHeadWidget(), which go back to their owners.
    while (QLayoutItem *item = m_headActions->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            const int owner = m_headWidgets.indexOf(w);
            if (owner >= 0) {
                w->hide();
                w->setParent(m_headWidgetParents[owner]);
            } else {
                w->hide();
                // The click of such a button may have led here, so it has to outlive the call;
                // hiding it takes it off the screen at once.
                w->deleteLater();
            }
        }
        // takeAt() hands the item over to the caller. Deleting it does not delete the widget it
        // held.
        delete item;
    }

    // Makes one button of the head and returns it, so that a case can still add a key hint.
    auto addButton = [this](const QString &text, IconFactory::Kind icon, const QString &name, const QString &tip,
                            auto onClick) {
        auto *button = new ui::Button(text, ui::Button::Variant::Default);
        button->setLeadingIcon(icon);
        button->setAccessibleName(name);
        if (!tip.isEmpty())
            button->setToolTip(tip);
        connect(button, &QPushButton::clicked, this, onClick);
        m_headActions->addWidget(button);
        return button;
    };
    switch (page) {
    case Page::Start:
        addButton(tr("保存目录"), IconFactory::Folder, tr("打开保存目录"), QString(),
                  [this] { Q_EMIT openSaveDirRequested(); });
        addButton(tr("快捷键"), IconFactory::Keyboard, tr("打开设置的快捷键页"), QString(),
                  [this] { Q_EMIT settingsRequested(1); });
        break;
    case Page::Record: {
        addButton(tr("输出目录"), IconFactory::Folder, tr("打开录屏输出目录"), QString(),
                  [this] { Q_EMIT openSaveDirRequested(); });
        const QString name = m_recordingHotkey.isEmpty() ? tr("打开设置 · 快捷键")
                                                         : tr("录制热键 %1 —— 打开设置 · 快捷键").arg(m_recordingHotkey);
        auto *hotkey = addButton(tr("录制热键"), IconFactory::Keyboard, name,
                                 tr("按一次开始录制，录制中按同一组键停止 —— 在 设置 · 快捷键 里改"),
                                 [this] { Q_EMIT settingsRequested(1); });
        // With no key bound the button stays without a hint.
        if (!m_recordingHotkey.isEmpty())
            hotkey->setKbd(m_recordingHotkey);
        break;
    }
    case Page::Pins: {
        addButton(tr("钉图默认行为"), IconFactory::Settings, tr("打开设置 · 钉图"),
                  tr("新钉图的默认外观、位置、置顶与穿透 —— 在 设置 · 钉图 里改"),
                  [this] { Q_EMIT settingsRequested(3); });
        // The tool tip names all three actions, so an unbound one needs a word in place of its
        // key.
        const auto key = [](const QString &keys) { return keys.isEmpty() ? tr("未设置") : keys; };
        auto *keys = addButton(tr("钉图热键"), IconFactory::Keyboard, tr("打开设置 · 快捷键"),
                               tr("%1 从剪贴板钉图 · %2 全部隐藏 · %3 全部显示 —— 在 设置 · 快捷键 里改")
                                   .arg(key(m_hotkeys.pasteAsPin), key(m_hotkeys.hidePins), key(m_hotkeys.restorePins)),
                               [this] { Q_EMIT settingsRequested(1); });
        // The hint on the button lists only the bound keys: with F3, nothing and F4 it reads "F3 /
        // F4".
        QStringList bound;
        for (const QString &k : {m_hotkeys.pasteAsPin, m_hotkeys.hidePins, m_hotkeys.restorePins}) {
            if (!k.isEmpty())
                bound << k;
        }
        keys->setKbd(bound.join(QStringLiteral(" / ")));
        break;
    }
    case Page::Workflow:
        addButton(tr("全部热键"), IconFactory::Keyboard, tr("查看所有操作流的热键绑定"), QString(),
                  [this] { Q_EMIT workflowHotkeyListRequested(); });
        addButton(tr("怎么用"), IconFactory::CircleHelp, tr("操作流怎么用"), QString(),
                  [this] { Q_EMIT workflowHelpRequested(); });
        break;
    case Page::Mcp:
        addButton(tr("MCP 是什么"), IconFactory::CircleHelp, tr("MCP 是什么"), QString(),
                  [this] { Q_EMIT mcpHelpRequested(); });
        addButton(tr("重新自检"), IconFactory::ScanLine, tr("重新自检 MCP 链路"), QString(),
                  [this] { Q_EMIT mcpSelfTestRequested(); });
        break;
    default:
        break;
    }
    // A lent widget comes after the page's own buttons. It was hidden when last handed back, so it
    // has to be shown again.
    if (i >= 0) {
        if (QWidget *extra = m_headWidgets[i]) {
            m_headActions->addWidget(extra);
            extra->show();
        }
    }
    // The line parts these actions from what follows in the title bar; on a page without any it
    // would stand alone.
    m_headSep->setVisible(m_headActions->count() > 0);
}

void ControlCenter::refreshNavSelection()
{
    // The padding leaves the icon its exact room: 52 high less 7 above and 27 below is 18, the
    // icon's size. The two colours fill %1 and %2 in one call, and the 10 then goes to %3, the
    // radius.
    const QString selected =
        QStringLiteral("QPushButton#HubNavItem { background-color: %1; border: none; border-radius: %3px; "
                       "padding-top: 7px; padding-right: 0px; padding-bottom: 27px; padding-left: 0px; }"
                       "QLabel#HubNavText { background-color: transparent; color: %2; font-weight: 700; }")
            .arg(ui::c(ui::Role::SurfaceRaised).name(), ui::c(ui::Role::BrandText).name())
            .arg(10);
    // An empty sheet takes the highlight off a button and leaves it to the window's sheet.
    for (const NavEntry &entry : std::as_const(m_nav))
        entry.button->setStyleSheet(entry.page == m_current ? selected : QString());
    refreshNavIcons();
}

void ControlCenter::refreshNavIcons()
{
    // The colour is drawn into the icon, so a new selection or theme needs new icons.
    for (const NavEntry &entry : std::as_const(m_nav)) {
        const QColor colour = ui::c(entry.page == m_current ? ui::Role::BrandText : ui::Role::TextSecondary);
        entry.button->setIcon(IconFactory::make(navSpecs()[indexOf(entry.page)].icon, colour, 18));
    }
}

void ControlCenter::applyTheme()
{
    // The window's sheet reaches neither the colours drawn into icons nor the selected button's
    // own sheet, so those are renewed after it.
    setStyleSheet(hubStyleSheet());
    refreshNavIcons();
    refreshPageIcons();
    refreshDots();
    refreshTagSizes();
    refreshNavSelection();
}

// ---------------------------------------------------------------- status bar

void ControlCenter::setHotkeySummary(const QString &text)
{
    m_hotkeyLabel->setText(text);
}

void ControlCenter::setPanelSummary(const QString &text)
{
    // showPage() clears this text, so a page has to set it anew each time it is shown; the other
    // two labels keep theirs.
    m_panelLabel->setText(text);
}

void ControlCenter::setPinSummary(const QString &text)
{
    m_pinLabel->setText(text);
}

// ---------------------------------------------------------------- size and place

bool ControlCenter::event(QEvent *event)
{
    // The layout has taken the request in by now (it sees the event first).
    const bool handled = QWidget::event(event);
    if (event->type() == QEvent::LayoutRequest)
        holdMinimumOnScreen();
    return handled;
}

// What the pages need at least, as Qt's own layout would ask of the window, held to the
// screen's free area: a page whose content grows (a long text, a long list) scrolls or
// gives way inside the window instead of pushing the window, with its status bar and
// the page's buttons, past the screen's edge.
void ControlCenter::holdMinimumOnScreen()
{
    QSize least = layout()->totalMinimumSize().expandedTo(QSize(kMinimumWidth, 0));
    // Pages that ask for 1400 x 900 on a screen with 1280 x 720 free give a minimum of 1280 x 720.
    if (QScreen *s = screen())
        least = least.boundedTo(s->availableGeometry().size());
    // Most layout requests change nothing here, and the size is then left alone.
    if (least != minimumSize())
        setMinimumSize(least);
}

int ControlCenter::contentWidthDeficit() const
{
    // The page's own scroll area, or those inside it (the settings' long page beside its
    // navigation): the widest lack of room among them.
    QWidget *page = m_stack->currentWidget();
    if (!page)
        return 0;
    // The search takes in nested areas but not the page itself, which is added below when it is a
    // scroll area.
    QList<QScrollArea *> scrolls = page->findChildren<QScrollArea *>();
    if (auto *own = qobject_cast<QScrollArea *>(page))
        scrolls.prepend(own);
    int deficit = 0;
    for (const QScrollArea *scroll : std::as_const(scrolls)) {
        // Areas on a hidden part of the page do not count. isVisibleTo() asks only up to the page,
        // so the answer does not depend on the window being shown.
        if (!scroll->widgetResizable() || !scroll->widget() || !scroll->isVisibleTo(page))
            continue;
        const QWidget *content = scroll->widget();
        const int need = std::max(content->minimumSizeHint().width(), content->minimumWidth());
        // Content that needs 900 in a viewport of 820 lacks 80. Content with room to spare gives a
        // negative number, and the result stays at 0 or more.
        deficit = std::max(deficit, need - scroll->viewport()->width());
    }
    return deficit;
}

bool ControlCenter::userShrunkWindow() const
{
    // One smaller side is enough. Only the sizes are compared, so any other cause of a smaller
    // window counts as well; a larger one never does.
    return width() < m_lastAutoSize.width() || height() < m_lastAutoSize.height();
}

void ControlCenter::queueGrow()
{
    // Queued so that the new page's layout has a chance to settle before it is measured. The
    // method is called by name, so renaming it needs a change here and in growToFitContent().
    QMetaObject::invokeMethod(this, "growToFitContent", Qt::QueuedConnection, Q_ARG(int, 2));
}

void ControlCenter::growToFitContent(int passes)
{
    // A hidden window has no settled layout to measure; showEvent() queues another try.
    if (!isVisible() || userShrunkWindow())
        return;
    const QSize hint = minimumSizeHint();
    // A window 1000 wide whose page lacks 80 asks for 1080.
    int w = std::max({hint.width(), minimumWidth(), width()}) + contentWidthDeficit();
    int h = std::max({hint.height(), minimumHeight(), height()});
    if (QScreen *s = screen()) {
        const QRect avail = s->availableGeometry();
        // Growth stops at the screen's free width, so those 1080 become 1024 on a 1024 wide area.
        // The outer maximum keeps a window that is already wider as it is: this method never
        // shrinks.
        w = std::max(width(), std::min(w, avail.width()));
        h = std::max(height(), std::min(h, avail.height()));
    }
    const QSize target(w, h);
    if (target == size())
        return;
    resize(target);
    // Without this a later shrink by hand down to the former size would go unnoticed, and the
    // window would grow again.
    m_lastAutoSize = target;
    // The new size changes the viewports and the line breaks, so it is measured again. Starting
    // from 2 there are at most three rounds, fewer when one finds nothing to change.
    if (passes >= 1)
        QMetaObject::invokeMethod(this, "growToFitContent", Qt::QueuedConnection, Q_ARG(int, passes - 1));
}

bool ControlCenter::needsPlacement() const
{
    if (!m_placed)
        return true;
    const QRect frame = platform::frameOf(this);
    for (QScreen *s : QGuiApplication::screens()) {
        // The window counts as reachable when one screen shows at least 80 x 40 of it. With just
        // 60 pixels of its width left on a screen it is placed anew, as after a monitor was
        // unplugged.
        const QRect overlap = frame.intersected(s->availableGeometry());
        if (overlap.width() >= 80 && overlap.height() >= 40)
            return false;
    }
    return true;
}

void ControlCenter::bringToFront()
{
    m_memory->correct();
    // A recorded place spares the window the centring, unless needsPlacement() finds it off the
    // screens.
    if (m_memory->hasRecord())
        m_placed = true;
    if (needsPlacement()) {
        if (QScreen *primary = QGuiApplication::primaryScreen()) {
            const QRect a = primary->availableGeometry();
            // right() is the last column inside the area: from 0 to 1919 with a window 1200 wide
            // this gives 959 - 599 = 360. A window larger than the area starts at its left and top
            // edges, which keeps the title bar within reach.
            const int x = std::max(a.left(), (a.left() + a.right()) / 2 - (width() - 1) / 2);
            const int y = std::max(a.top(), (a.top() + a.bottom()) / 2 - (height() - 1) / 2);
            move(x, y);
        }
        m_placed = true;
    }
    // show() alone would leave a minimized window minimized.
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

void ControlCenter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    raise();
    activateWindow();
    // Asks once more for a page still missing, above all the start page, whose first request went
    // out during construction.
    if (!hasPageWidget(m_current))
        Q_EMIT pageAttachRequested(m_current);
    queueGrow();
}

void ControlCenter::closeEvent(QCloseEvent *event)
{
    // The program quits: the window closes with it, asking nothing.
    if (QuitWatch::instance().quitting()) {
        QWidget::closeEvent(event);
        return;
    }
    // From here on the close itself is refused: the window hides, or the quit is left to the
    // receiver of quitRequested.
    event->ignore();
    // A copy, so the answer below holds for this close only and the question comes again the next
    // time.
    CloseAction action = closeAction;
    if (action == CloseAction::Ask) {
        const auto answer = VorpixMessageBox::confirm(
            this, tr("关闭控制中心"),
            (m_hotkeys.captureRegion.isEmpty()
                 ? tr("关掉这个窗口之后要怎样？\n\n· 最小化到托盘：程序继续在后台待命，全局热键照常可用。\n· "
                      "退出程序：全部全局热键一并注销，钉图与录制也会结束。")
                 : tr("关掉这个窗口之后要怎样？\n\n· 最小化到托盘：程序继续在后台待命，%1 等全局热键照常可用。\n· "
                      "退出程序：全部全局热键一并注销，钉图与录制也会结束。")
                       .arg(m_hotkeys.captureRegion)),
            tr("退出程序"), tr("最小化到托盘"), VorpixMessageBox::PlainText);
        // Any answer but Yes, such as a dismissed question, keeps the program running in the tray.
        action = answer == VorpixMessageBox::Yes ? CloseAction::Quit : CloseAction::MinimizeToTray;
    }
    if (action == CloseAction::Quit)
        Q_EMIT quitRequested();
    else
        hide();
}

} // namespace vorpix

// The control bar of a scrolling capture.
#include "capture/scroll/scrollcapturehud.h"

#include "base/logger.h"
#include "platform/windowfunctions.h"
#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace vorpix {

namespace {

// The same red as the #ff6b6b of QPushButton#Danger in the style sheet below. Icons do not take
// their colour from the style sheet, so a change must be made in both places to keep the cancel
// icon and its text alike.
const QColor kDangerText(0xFF, 0x6B, 0x6B);

QString boolText(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// The parent owns the button. Its look comes from the bar's style sheet, which selects by object
// name, so a caller that wants the Primary or Danger look sets that name afterwards.
QPushButton *makeButton(QWidget *parent, const QString &text, const QString &tip)
{
    auto *b = new QPushButton(text, parent);
    b->setToolTip(tip);
    b->setCursor(Qt::PointingHandCursor);
    b->setIconSize(QSize(14, 14));
    return b;
}

} // namespace

QRect scrollAnchorArea(const QRect &r)
{
    const QPoint centre((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
    // screenAt gives null for a point that no screen covers, such as a centre that falls in the
    // gap between two monitors of unequal height.
    QScreen *screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : r;
}

ScrollCaptureHud::ScrollCaptureHud(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ScrollCaptureHud"));
    // A QWidget subclass paints the background and border of its style sheet only with this
    // attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    using namespace ui;
    // One arg call fills all nine places at once: the numbers follow the order of the arguments,
    // not their order in the text, so %9 is TextDisabled although it is used before %5.
    setStyleSheet(QStringLiteral("QWidget#ScrollCaptureHud { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                 "QLabel#Status { color: %3; font-size: 12px; }"
                                 "QPushButton { background: %4; color: %3; border: 1px solid %2; border-radius: 4px;"
                                 " padding: 5px 14px; font-size: 12px; }"
                                 "QPushButton:hover { background: %2; }"
                                 "QPushButton:disabled { color: %9; }"
                                 "QPushButton#Primary { background: %5; color: %6; border-color: %5; }"
                                 "QPushButton#Primary:hover { background: %7; border-color: %7; }"
                                 "QPushButton#Danger { color: #ff6b6b; }"
                                 "QPushButton#Danger:hover { background: rgba(255, 107, 107, 0.16); border-color: %8; }")
                      .arg(Color::SurfaceRaised.name(), Color::Border.name(), Color::TextPrimary.name(),
                           Color::SurfaceOverlay.name(), Color::BrandPrimary.name(), Color::OnBrandPrimary.name(),
                           Color::BrandBright.name(), Color::DangerV2.name(), Color::TextDisabled.name()));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 8, 10, 8);
    layout->setSpacing(10);

    statusLabel = new QLabel(tr("请滚动目标窗口 · 自动拼接中"), this);
    statusLabel->setObjectName(QStringLiteral("Status"));
    statusLabel->setMinimumWidth(220);
    autoButton = makeButton(this, tr("自动滚动"), tr("自动往下滚并拼接，滚到底自己停；中途滚一下鼠标滚轮可接手"));
    captureButton = makeButton(this, tr("捕获"), tr("手动抓一帧 —— 用键盘翻页或拖滚动条时，每滚一屏点一下"));
    undoButton = makeButton(this, tr("撤销"), tr("撤掉最后拼上的一帧"));
    // A session opens with one frame, and the first frame cannot be undone.
    undoButton->setEnabled(false);
    finishButton = makeButton(this, tr("完成"), tr("结束并保存长图（Ctrl+Enter）"));
    finishButton->setObjectName(QStringLiteral("Primary"));
    cancelButton = makeButton(this, tr("取消"), tr("放弃这次长截图（Esc）· 已拼多帧时要确认一次"));
    cancelButton->setObjectName(QStringLiteral("Danger"));

    captureButton->setIcon(IconFactory::makeStateful(IconFactory::Camera, Color::TextPrimary, Color::TextPrimary,
                                                     Color::TextDisabled));
    undoButton->setIcon(
        IconFactory::makeStateful(IconFactory::Undo, Color::TextPrimary, Color::TextPrimary, Color::TextDisabled));
    finishButton->setIcon(IconFactory::makeStateful(IconFactory::Check, Color::OnBrandPrimary, Color::OnBrandPrimary,
                                                    Color::TextDisabled));
    cancelButton->setIcon(IconFactory::makeStateful(IconFactory::Close, kDangerText, kDangerText, Color::TextDisabled));
    // Sets the idle text and icon before the widths are fixed below.
    applyAutoIcon_(false);
    // The two buttons whose texts change keep one width, so the buttons beside them stay.
    ui::holdWidthForTexts(autoButton, {tr("自动滚动"), tr("停止滚动")});
    ui::holdWidthForTexts(cancelButton, {tr("取消"), tr("确认放弃")});

    for (QWidget *w : {static_cast<QWidget *>(statusLabel), static_cast<QWidget *>(autoButton),
                       static_cast<QWidget *>(captureButton), static_cast<QWidget *>(undoButton),
                       static_cast<QWidget *>(finishButton), static_cast<QWidget *>(cancelButton)})
        layout->addWidget(w);

    connect(autoButton, &QPushButton::clicked, this, &ScrollCaptureHud::autoScrollClicked);
    connect(captureButton, &QPushButton::clicked, this, &ScrollCaptureHud::captureClicked);
    connect(undoButton, &QPushButton::clicked, this, &ScrollCaptureHud::undoClicked);
    connect(finishButton, &QPushButton::clicked, this, [this] {
        qCInfo(vpService) << "ScrollCaptureHud · finish button clicked";
        hide();
        emit finishClicked();
    });
    connect(cancelButton, &QPushButton::clicked, this, [this] {
        qCInfo(vpService).noquote() << "ScrollCaptureHud · cancel button clicked · armed =" << boolText(cancelArmed);
        requestCancel();
    });

    cancelTimer = new QTimer(this);
    cancelTimer->setSingleShot(true);
    // The time in which a second request confirms the cancel; after it the timeout puts the normal
    // status line back.
    cancelTimer->setInterval(3000);
    connect(cancelTimer, &QTimer::timeout, this, [this] { disarmCancel_(true); });

    // A first place for the bar, at the top centre of the screen under the pointer, until
    // setAnchorRect puts it beside a capture rectangle.
    resize(sizeHint());
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect a = screen->availableGeometry();
        move((a.left() + a.right()) / 2 - width() / 2, a.top() + 16);
    }
}

QString ScrollCaptureHud::statusText() const
{
    return statusLabel->text();
}

// Also keeps the two values: requestCancel decides by the frame count whether to ask, and the
// timeout of an armed cancel shows the status again from them.
void ScrollCaptureHud::setStatus(int frames, QSize size)
{
    frameCount = frames;
    accumulatedSize = size;
    // New progress withdraws a pending confirmation, so a cancel pressed after it asks again with
    // the new frame count.
    disarmCancel_(false);
    statusLabel->setText(tr("已截 %n 帧 · 累积 %1 × %2 px", nullptr, frames).arg(size.width()).arg(size.height()));
    // The label's own style sheet is set each time because setHint leaves its yellow there.
    statusLabel->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(ui::Color::TextPrimary.name()));
    refit_();
}

// Replaces the status line until the next setStatus. It leaves the stored count and size alone and
// does not disarm a cancel, which lets requestCancel use it for its question.
void ScrollCaptureHud::setHint(const QString &text)
{
    statusLabel->setText(text);
    statusLabel->setStyleSheet(QStringLiteral("color:#FFC857;font-size:12px;"));
    refit_();
}

// Tries below the rectangle, then above it, then inside its bottom right corner. With a bar 40
// high, a screen area of rows 0 to 1079 and a rectangle of rows 20 to 1050, below would end at
// 1100 and above would start at -30, so the bar goes inside at y = 1000.
void ScrollCaptureHud::setAnchorRect(const QRect &r)
{
    resize(sizeHint());
    const int W = width(), H = height();
    const QRect a = scrollAnchorArea(r);
    int x = (r.left() + r.right()) / 2 - W / 2;
    int y = r.bottom() + 10;
    if (y + H > a.bottom()) {
        y = r.top() - H - 10;
        if (y < a.top()) {
            x = r.right() - W - 10;
            y = r.bottom() - H - 10;
        }
    }
    // The outer max wins when the bar is larger than the area: its left and top edges then stay
    // visible and the far side runs over.
    x = std::max(std::min(x, a.right() - W - 4), a.left() + 4);
    y = std::max(std::min(y, a.bottom() - H - 4), a.top() + 4);
    move(x, y);
    // Only a bar that lies over the rectangle could get into the frames, so it is excluded from
    // capture just then; the call with false takes the exclusion back after a move outside.
    platform::setExcludedFromCapture(this, QRect(x, y, W, H).intersects(r));
}

void ScrollCaptureHud::setUndoEnabled(bool on)
{
    undoButton->setEnabled(on);
}

void ScrollCaptureHud::setAutoScrollAvailable(bool on)
{
    // Hiding the button changes the layout's size hint, so the bar is resized at once; its
    // position stays until the next refit_ or setAnchorRect.
    autoButton->setVisible(on);
    resize(sizeHint());
}

// A stop enables the capture button again but leaves undo disabled, because the bar does not know
// whether a frame can be undone: the caller follows with setUndoEnabled.
void ScrollCaptureHud::setAutoScrolling(bool running)
{
    applyAutoIcon_(running);
    captureButton->setEnabled(!running);
    if (running)
        undoButton->setEnabled(false);
}

// With one frame or none there is little to lose and the cancel goes through at once. With five
// frames the first call arms and shows the question, and a second within the timer's interval
// emits cancelClicked.
void ScrollCaptureHud::requestCancel()
{
    if (cancelArmed || frameCount <= 1) {
        qCInfo(vpService).noquote() << "ScrollCaptureHud · cancel confirmed · frames =" << frameCount
                                    << "· wasArmed =" << boolText(cancelArmed);
        // Disarming before the bar hides resets the button's text and stops the timer, so the next
        // session that reuses the bar starts without a pending question.
        disarmCancel_(false);
        hide();
        emit cancelClicked();
        return;
    }
    qCInfo(vpService).noquote() << "ScrollCaptureHud · cancel armed · frames =" << frameCount;
    cancelArmed = true;
    cancelButton->setText(tr("确认放弃"));
    setHint(tr("再按一次 Esc 或点「确认放弃」，已拼的 %n 帧会丢掉", nullptr, frameCount));
    cancelTimer->start();
}

// With byTimeout the question is replaced by the stored status. Otherwise the caller writes its
// own text or hides the bar, and only the width is fitted.
void ScrollCaptureHud::disarmCancel_(bool byTimeout)
{
    cancelTimer->stop();
    if (!cancelArmed)
        return;
    qCInfo(vpService).noquote() << "ScrollCaptureHud · cancel disarmed · byTimeout =" << boolText(byTimeout);
    // Cleared before setStatus below, which calls this method again: that inner call then returns
    // at the check above instead of recursing further.
    cancelArmed = false;
    cancelButton->setText(tr("取消"));
    if (byTimeout)
        setStatus(frameCount, accumulatedSize);
    else
        refit_();
}

void ScrollCaptureHud::refit_()
{
    const QRect old = geometry();
    resize(sizeHint());
    // With the width unchanged the bar is not moved, so the clamping below cannot shift it for a
    // change of text alone.
    if (old.isEmpty() || old.width() == width())
        return;
    QScreen *screen = this->screen();
    if (!screen)
        return;
    // The status line is the bar's only part whose width changes, and it sits left of
    // the buttons: the bar keeps its right edge, so the buttons stay under the pointer
    // while the line grows or shrinks to the left.
    const QRect a = screen->availableGeometry();
    // QRect::right() is left + width - 1, hence the + 1. A bar at x = 100 and 500 wide has right()
    // = 599; grown to 540 it moves to x = 60 and still ends at 599.
    int x = old.right() + 1 - width();
    x = std::max(std::min(x, a.right() - width() - 4), a.left() + 4);
    move(x, old.top());
}

void ScrollCaptureHud::applyAutoIcon_(bool running)
{
    using namespace ui;
    if (running) {
        autoButton->setText(tr("停止滚动"));
        autoButton->setObjectName(QStringLiteral("Primary"));
        autoButton->setIcon(IconFactory::makeStateful(IconFactory::Stop, Color::OnBrandPrimary, Color::OnBrandPrimary,
                                                      Color::TextDisabled));
    } else {
        autoButton->setText(tr("自动滚动"));
        autoButton->setObjectName(QString());
        autoButton->setIcon(IconFactory::makeStateful(IconFactory::Play, Color::TextPrimary, Color::TextPrimary,
                                                      Color::TextDisabled));
    }
    // Qt does not apply the selectors for the new object name to a widget that is already
    // polished; without these two calls the button would keep its former colours.
    autoButton->style()->unpolish(autoButton);
    autoButton->style()->polish(autoButton);
}

void ScrollCaptureHud::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
}

void ScrollCaptureHud::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
}

void ScrollCaptureHud::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

} // namespace vorpix

/*
 * Builds a frameless window's title bar and keeps its look in step with theme, shell mode, hover
 * and window state. refreshTheme() restyles the whole bar, styleCaptionButton() one button's
 * background, and updateCaptionIcons() the icons. Hover and window state changes arrive through
 * eventFilter(), which is installed on each caption button as it is built and on the window when
 * the bar is first shown inside one. Caption buttons only emit signals; the one thing the bar does
 * to the window itself is move it when dragged.
 */
#include "widgets/titlebar.h"

#include "widgets/iconfactory.h"
#include "widgets/theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

namespace vorpix::ui {

namespace {

QPushButton *makeCaptionButton(QWidget *parent, const QString &objectName, const QString &text)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(objectName);
    button->setToolTip(text);
    button->setAccessibleName(text);
    button->setFixedSize(46, 40);
    button->setIconSize(QSize(16, 16));
    button->setCursor(Qt::ArrowCursor);
    // Clicking a caption button must not take the keyboard focus from the window's content.
    button->setFocusPolicy(Qt::NoFocus);
    button->setDefault(false);
    // Inside a QDialog push buttons are auto-default, and Enter could then trigger a caption
    // button.
    button->setAutoDefault(false);
    return button;
}

} // namespace

TitleBar::TitleBar(QWidget *parent)
    : QFrame(parent)
{
    setObjectName(QStringLiteral("VxTitleBar"));
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(40);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("VxTitleBarTitle"));
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("VxTitleBarSub"));
    m_subtitle->hide();

    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(12, 0, 0, 0);
    m_row->setSpacing(8);
    m_row->addWidget(m_title);
    m_row->addWidget(m_subtitle);
    // This stretch pushes the trailing widgets and the caption buttons to the right end;
    // setLeading() switches it off for a widget that wants the free width.
    m_gap = new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_row->addSpacerItem(m_gap);
    m_row->addSpacing(16);
    m_trailing = new QHBoxLayout;
    m_trailing->setContentsMargins(0, 0, 0, 0);
    m_trailing->setSpacing(8);
    m_row->addLayout(m_trailing);
    m_captions = new QHBoxLayout;
    m_captions->setContentsMargins(0, 0, 0, 0);
    m_captions->setSpacing(0);
    m_row->addLayout(m_captions);

    rebuildCaptionButtons();
    refreshTheme();
    // Subscribing does not call back at once, hence the direct refreshTheme() before it. The
    // subscription ends with the bar.
    subscribeTheme(this, [this] { refreshTheme(); });
}

void TitleBar::setTitle(const QString &title)
{
    m_title->setText(title);
}

QString TitleBar::title() const
{
    return m_title->text();
}

void TitleBar::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    // An empty subtitle is hidden rather than left blank, so the row reserves no spacing for it.
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// The bar takes over the widget as its child. The one it replaces is deleted from the event loop,
// so callers must not keep using it. Null just empties the slot.
void TitleBar::setLeading(QWidget *widget)
{
    if (m_leading) {
        m_row->removeWidget(m_leading);
        m_leading->deleteLater();
        m_leading = nullptr;
    }
    if (!widget) {
        // The previous widget may have fixed the gap at zero width; without stretching it again
        // nothing would hold the right-hand side in place.
        m_gap->changeSize(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_row->invalidate();
        return;
    }
    widget->setParent(this);
    m_row->insertWidget(0, widget);
    // A leading widget that asks for the free width (a page head with a long
    // description) gets all of it rather than half.
    const bool fills = widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag;
    m_gap->changeSize(0, 0, fills ? QSizePolicy::Fixed : QSizePolicy::Expanding, QSizePolicy::Minimum);
    // A spacer's changeSize() does not reach the layout by itself; the row has to be invalidated
    // to take it up.
    m_row->invalidate();
    widget->show();
    m_leading = widget;
}

// The logo occupies the leading slot, so it replaces any leading widget and is itself replaced by
// a later setLeading().
void TitleBar::setLogo(const QPixmap &logo)
{
    auto *label = new QLabel;
    label->setObjectName(QStringLiteral("VxTitleBarLogo"));
    label->setFixedSize(20, 20);
    label->setScaledContents(true);
    label->setPixmap(logo);
    label->setAccessibleName(tr("应用图标"));
    setLeading(label);
}

void TitleBar::addTrailing(QWidget *widget)
{
    if (!widget)
        return;
    widget->setParent(this);
    m_trailing->addWidget(widget);
    widget->show();
}

void TitleBar::setButtons(Buttons buttons)
{
    if (buttons == m_buttons)
        return;
    m_buttons = buttons;
    rebuildCaptionButtons();
    // Freshly built buttons carry no icons yet.
    updateCaptionIcons();
}

void TitleBar::setShellMode(bool shell)
{
    if (shell == m_shell)
        return;
    m_shell = shell;
    setFixedHeight(shell ? 56 : 40);
    m_row->setContentsMargins(shell ? 8 : 12, 0, 0, 0);
    refreshTheme();
}

// Recreates the buttons that m_buttons asks for, in the order they stand on screen. It sets no
// icons, so callers follow it with updateCaptionIcons(), directly or through refreshTheme().
void TitleBar::rebuildCaptionButtons()
{
    delete m_minimize;
    delete m_maximize;
    delete m_close;
    // A null pointer marks a button as absent, and the styling, icon and event code tests for
    // that.
    m_minimize = m_maximize = m_close = nullptr;

    if (m_buttons.testFlag(Button::Minimize)) {
        m_minimize = makeCaptionButton(this, QStringLiteral("VxCaptionBtn"), tr("最小化"));
        connect(m_minimize, &QPushButton::clicked, this, &TitleBar::minimizeRequested);
        m_captions->addWidget(m_minimize);
    }
    if (m_buttons.testFlag(Button::Maximize)) {
        m_maximize = makeCaptionButton(this, QStringLiteral("VxCaptionBtn"), tr("最大化"));
        connect(m_maximize, &QPushButton::clicked, this, &TitleBar::maximizeToggled);
        m_captions->addWidget(m_maximize);
    }
    if (m_buttons.testFlag(Button::Close)) {
        m_close = makeCaptionButton(this, QStringLiteral("VxCaptionBtnClose"), tr("关闭"));
        connect(m_close, &QPushButton::clicked, this, &TitleBar::closeRequested);
        m_captions->addWidget(m_close);
    }
    for (QPushButton *button : {m_minimize, m_maximize, m_close}) {
        if (!button)
            continue;
        button->installEventFilter(this);
        styleCaptionButton(button, false);
    }
}

void TitleBar::refreshTheme()
{
    const QString background = (m_shell ? c(Role::WindowTint) : c(Role::SurfaceRaised)).name();
    const QString bottom =
        m_shell ? QStringLiteral("none") : QStringLiteral("1px solid %1").arg(c(Role::Border).name());
    setStyleSheet(QStringLiteral("#VxTitleBar { background-color: %1; border: none; border-bottom: %2; }\n"
                                 "#VxTitleBarTitle { color: %3; font-size: 13px; font-weight: 500; }\n"
                                 "#VxTitleBarSub { color: %4; font-size: 12px; }")
                      .arg(background, bottom, c(Role::TextPrimary).name(), c(Role::TextSecondary).name()));
    for (QPushButton *button : {m_minimize, m_maximize, m_close})
        if (button)
            styleCaptionButton(button, button->underMouse());
    updateCaptionIcons();
}

// The style sheet gets colours through name(), which drops alpha, so the translucent overlays are
// first blended onto the background. The pressed shade builds on the current background, so a
// hovered close button darkens or lightens from its red.
void TitleBar::styleCaptionButton(QPushButton *button, bool hovered)
{
    const QColor base = m_shell ? c(Role::WindowTint) : c(Role::SurfaceRaised);
    QColor background = base;
    if (hovered)
        background = button == m_close ? dangerFill() : blendOver(base, hoverOverlay());
    const QColor pressed = blendOver(background, activeOverlay());
    button->setStyleSheet(QStringLiteral("QPushButton { background-color: %1; border: none; padding-top: 0px; "
                                         "padding-right: 0px; padding-bottom: 0px; padding-left: 0px; }"
                                         "QPushButton:pressed { background-color: %2; }")
                              .arg(background.name(), pressed.name()));
}

void TitleBar::updateCaptionIcons()
{
    const QColor secondary = c(Role::TextSecondary);
    if (m_minimize)
        m_minimize->setIcon(IconFactory::make(IconFactory::WindowMinimize, secondary, 16));
    if (m_maximize) {
        const QWidget *win = window();
        // A bar without a parent is its own window, and its state says nothing about a window to
        // restore.
        const bool maximized = win && win != this && win->isMaximized();
        // Icon and text name what a click would do next, not the present state.
        m_maximize->setIcon(
            IconFactory::make(maximized ? IconFactory::WindowRestore : IconFactory::WindowMaximize, secondary, 16));
        const QString text = maximized ? tr("还原") : tr("最大化");
        m_maximize->setToolTip(text);
        m_maximize->setAccessibleName(text);
    }
    if (m_close)
        m_close->setIcon(IconFactory::make(IconFactory::Close, m_close->underMouse() ? onSolidText() : secondary, 16));
}

// Watches without consuming: events still go on to their target. Hover is handled here because the
// close button's icon has to change colour together with its background.
bool TitleBar::eventFilter(QObject *watched, QEvent *event)
{
    auto *button = qobject_cast<QPushButton *>(watched);
    const bool isCaption = button && (button == m_minimize || button == m_maximize || button == m_close);
    if (isCaption && (event->type() == QEvent::Enter || event->type() == QEvent::Leave)) {
        const bool entering = event->type() == QEvent::Enter;
        styleCaptionButton(button, entering);
        if (button == m_close)
            m_close->setIcon(
                IconFactory::make(IconFactory::Close, entering ? onSolidText() : c(Role::TextSecondary), 16));
    } else if (watched == window() && event->type() == QEvent::WindowStateChange) {
        updateCaptionIcons();
    }
    return QFrame::eventFilter(watched, event);
}

void TitleBar::mousePressEvent(QMouseEvent *event)
{
    QWidget *win = window();
    if (event->button() != Qt::LeftButton || !win) {
        QFrame::mousePressEvent(event);
        return;
    }
    QWindow *handle = win->windowHandle();
    // The platform's own window move is preferred. Once it takes over, the manual drag stays off;
    // it is used only when there is no native handle yet or the platform declines.
    if (handle && handle->startSystemMove()) {
        m_dragging = false;
        event->accept();
        return;
    }
    m_dragging = true;
    // Keeps the distance from the frame's corner to the pointer: pressed at (500, 310) with the
    // frame at (400, 300) it is (100, 10), so a pointer at (520, 330) puts the window at (420,
    // 320).
    m_dragOffset = event->globalPosition().toPoint() - win->frameGeometry().topLeft();
    event->accept();
}

void TitleBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        if (QWidget *win = window()) {
            win->move(event->globalPosition().toPoint() - m_dragOffset);
            event->accept();
            return;
        }
    }
    QFrame::mouseMoveEvent(event);
}

void TitleBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QFrame::mouseReleaseEvent(event);
}

void TitleBar::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Double-clicking emits the same signal as the maximize button, and only where that button is
    // offered.
    if (event->button() == Qt::LeftButton && m_buttons.testFlag(Button::Maximize)) {
        Q_EMIT maximizeToggled();
        event->accept();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

void TitleBar::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    QWidget *win = window();
    // The window is looked up on showing because the bar may still have been outside its final
    // window when constructed. The flag keeps this to one installation.
    if (!m_windowFilterInstalled && win && win != this) {
        win->installEventFilter(this);
        m_windowFilterInstalled = true;
    }
    // The window may have been maximized before the filter was there to notice.
    updateCaptionIcons();
}

} // namespace vorpix::ui

/*
 * Builds a dialog's title strip, ties a widget's restyling to the theme signal, and turns mouse
 * events into window moves. FramelessDialog passes its press, move and release events to one
 * WindowDrag before QDialog sees them. The press must come first, because it records the grab
 * offset that later moves subtract from the pointer.
 */
#include "widgets/dialogchrome.h"

#include "app/application.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QStyle>
#include <QToolButton>
#include <QWindow>

namespace vorpix::ui {

// The label and button are children of the strip and the strip is a child of the dialog, so the
// dialog frees them all. The strip is put in no layout here; placing it is left to the caller.
DialogTitle makeDialogTitle(QDialog *dialog, const QString &barName, const QString &textName, const QString &title,
                            const QSize &closeSize)
{
    DialogTitle t;
    t.bar = new QFrame(dialog);
    t.bar->setObjectName(barName);
    t.bar->setFixedHeight(kDialogTitleHeight);
    auto *row = new QHBoxLayout(t.bar);
    row->setContentsMargins(12, 0, 0, 0);
    t.text = new QLabel(title, t.bar);
    t.text->setObjectName(textName);
    t.text->setTextFormat(Qt::PlainText);
    row->addWidget(t.text);
    row->addStretch();
    t.close = new QToolButton(t.bar);
    t.close->setObjectName(QStringLiteral("TitleClose"));
    t.close->setText(QStringLiteral("\u2715"));
    t.close->setFixedSize(closeSize);
    QObject::connect(t.close, &QToolButton::clicked, dialog, &QDialog::reject);
    row->addWidget(t.close);
    return t;
}

void restyleOnThemeChange(QWidget *widget, std::function<void()> apply)
{
    // `apply` is not run here, only on later changes, so the first styling is up to the caller.
    Application *app = Application::instance();
    if (!app || !widget || !apply)
        return;
    // With `widget` as the context object, the connection ends when it is destroyed, so the
    // captured pointer is not used after that.
    QObject::connect(app, &Application::effectiveThemeChanged, widget, [widget, apply = std::move(apply)] {
        apply();
        widget->style()->unpolish(widget);
        widget->style()->polish(widget);
        widget->update();
    });
}

namespace {
std::function<bool(QWindow *)> &systemMoveAsk()
{
    static std::function<bool(QWindow *)> ask;
    return ask;
}
} // namespace

void WindowDrag::setSystemMoveForTesting(std::function<bool(QWindow *)> ask)
{
    systemMoveAsk() = std::move(ask);
}

void WindowDrag::press(QWidget *window, QMouseEvent *event, bool inTitleArea)
{
    // A drag the window system carried ends without a release reaching the window: any
    // new press ends it here.
    m_dragging = false;
    if (event->button() != Qt::LeftButton || !inTitleArea)
        return;
    // A pointer at (500, 310) over a frame at (480, 300) stores (20, 10); moving to (530, 330)
    // then gives the target (510, 320).
    m_offset = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
    m_dragging = true;
    m_askedSystem = false;
}

void WindowDrag::move(QWidget *window, QMouseEvent *event)
{
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const QPoint target = event->globalPosition().toPoint() - m_offset;
    // A click without movement stops here and does not ask the system for a move.
    if (target == window->frameGeometry().topLeft())
        return;
    // The flag is set before asking, so each press asks at most once and later steps go straight
    // to window->move().
    if (!m_askedSystem && window->isWindow()) {
        m_askedSystem = true;
        QWindow *handle = window->windowHandle();
        if (handle && (systemMoveAsk() ? systemMoveAsk()(handle) : handle->startSystemMove()))
            return; // the window system carries on, unless further steps arrive
    }
    window->move(target);
}

void FramelessDialog::mousePressEvent(QMouseEvent *event)
{
    m_drag.press(this, event, event->position().y() < kDialogTitleHeight);
    QDialog::mousePressEvent(event);
}

void FramelessDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    QDialog::mouseMoveEvent(event);
}

void FramelessDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release();
    QDialog::mouseReleaseEvent(event);
}

} // namespace vorpix::ui

#pragma once

#include <QDialog>
#include <QPoint>
#include <QString>

#include <functional>

class QFrame;
class QLabel;
class QMouseEvent;
class QSize;
class QToolButton;
class QWidget;
class QWindow;

// What the program's small frameless dialogs (message box, colour picker, intent
// dialog) share: a title strip with a "✕" button, moving by that strip, and
// restyling on every theme change.
namespace vorpix::ui {

// Height of the title strip, which is also the area that moves the dialog.
inline constexpr int kDialogTitleHeight = 36;

struct DialogTitle {
    QFrame *bar = nullptr;
    QLabel *text = nullptr;
    QToolButton *close = nullptr;
};

// A 36-pixel strip with the title at the left (plain text) and a "✕" button at the
// right that rejects the dialog; left margin 12.
DialogTitle makeDialogTitle(QDialog *dialog, const QString &barName, const QString &textName, const QString &title,
                            const QSize &closeSize);

// Calls `apply` on every announced theme change, then repolishes and repaints `widget`.
void restyleOnThemeChange(QWidget *widget, std::function<void()> apply);

// Moves a frameless window while its title area is dragged with the left button. The
// first step asks the window system to carry the move, after which the window sees no
// more steps of it; a step after the ask means the system did not take the move (bare
// X servers refuse it, a busy window manager can drop it), and the window then follows
// the pointer by itself. The window decides what its title area is.
class WindowDrag {
public:
    void press(QWidget *window, QMouseEvent *event, bool inTitleArea);
    void move(QWidget *window, QMouseEvent *event);
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

    // Stands in for the window system's answer to a move request (empty: the real one).
    static void setSystemMoveForTesting(std::function<bool(QWindow *)> ask);

private:
    QPoint m_offset;
    bool m_dragging = false;
    bool m_askedSystem = false;
};

// A frameless dialog that moves while its title strip is dragged with the left button.
class FramelessDialog : public QDialog {
public:
    using QDialog::QDialog;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    WindowDrag m_drag;
};

} // namespace vorpix::ui

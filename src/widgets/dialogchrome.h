#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QDialog;
class QFrame;
class QLabel;
class QMouseEvent;
class QSize;
class QToolButton;
class QWidget;

// What the program's small frameless dialogs (message box, colour picker, intent
// dialog) share: a title strip with a "✕" button, moving by that strip, and
// restyling on every theme change.
namespace vorpix::ui {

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

// Moves a frameless window while its title area is dragged with the left button: by
// the window system's own move where the platform offers one, else by following the
// pointer. The window decides what its title area is.
class WindowDrag {
public:
    void press(QWidget *window, QMouseEvent *event, bool inTitleArea);
    void move(QWidget *window, QMouseEvent *event);
    void release() { m_dragging = false; }
    bool isDragging() const { return m_dragging; }

private:
    QPoint m_offset;
    bool m_dragging = false;
};

} // namespace vorpix::ui

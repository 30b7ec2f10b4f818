#pragma once

#include <QFrame>
#include <QPointer>
#include <QWidget>

#include <functional>

class QToolButton;

namespace vorpix {

class PinWindow;

// The small dark tool bar above a hovered pin: copy, save, edit, recognise text and
// close. A separate top-level window that never takes focus, so the pin keeps the
// keyboard while its buttons are clicked. The pin creates it, connects the buttons,
// places, shows and hides it, and deletes it with itself.
class PinToolbar : public QWidget {
    Q_OBJECT
public:
    explicit PinToolbar(PinWindow *pin);

    QToolButton *copyButton() const { return m_copy; }
    QToolButton *saveButton() const { return m_save; }
    QToolButton *editButton() const { return m_edit; }
    QToolButton *ocrButton() const { return m_ocr; }
    QToolButton *closeButton() const { return m_close; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPointer<PinWindow> m_pin;
    QToolButton *m_copy = nullptr;
    QToolButton *m_save = nullptr;
    QToolButton *m_edit = nullptr;
    QToolButton *m_ocr = nullptr;
    QToolButton *m_close = nullptr;
};

// Where a pin's tool bar goes: centred 8 px above the image, below it when less than
// 4 px of room are left at the top of the screen's available area, and kept 4 px
// inside that area horizontally. `frame` is the pin's frame, `margin` its shadow
// margin; an empty `avail` means the pin is on no screen.
QPoint toolbarPlacement(const QRect &frame, int margin, const QSize &toolbar, const QRect &avail);

// A title strip that moves its top-level window when dragged (by the window system's
// move when it takes it, else by moving the window itself).
class DragBar : public QFrame {
    Q_OBJECT
public:
    explicit DragBar(QWidget *parent);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_target = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
    bool m_askedSystemMove = false;
};

// One step of a drag that moves a top-level window to `target`. The first step asks the
// window system to carry the drag; any later step (the system did not take it) moves
// the window directly. `askedSystem` belongs to the drag: false at its press.
void dragWindowStep(QWidget *window, const QPoint &target, bool &askedSystem);
// Stands in for the window system's answer to a move request (empty: the real one).
void setSystemMoveForTesting(std::function<bool(QWindow *)> ask);

} // namespace vorpix

#pragma once

#include <QColor>
#include <QPointer>
#include <QWidget>

namespace vorpix::ui {

// The one focus indicator of the program: a ring two pixels wide, a pixel outside the
// control that has the keyboard focus, in a colour that reads at 3:1 at least on what
// lies round the control (read from the window as it is painted there), whatever the
// control, its state or the theme. It shows once the focus moved by the keyboard (Tab,
// a shortcut, or a window opened from the keyboard), not for a click, as desktops do.
//
// The ring is a widget of its own, laid over the control's nearest ancestor that does
// not clip it (the window, or the page of a scroll area); it follows the control as it
// moves, scrolls, hides and shows. Controls in popups (menus, a combo box's list) have
// the popup's own highlight instead; a control may opt out with the dynamic property
// "vxNoFocusRing" (a text box drawn on a picture, which shows its own caret).
class FocusRing : public QWidget {
    Q_OBJECT
public:
    // Starts the ring for the whole application; later calls do nothing.
    static void install();
    // The ring as it shows now (tests), or null while no control shows one.
    static FocusRing *shown();

    // The pixels between a control's edge and the ring, and the ring's width.
    static constexpr int kGap = 1;
    static constexpr int kWidth = 2;

    QWidget *control() const { return m_control; }
    QColor colour() const { return m_colour; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit FocusRing(QWidget *host);
    void follow(QWidget *control);
    void place();
    void pickColour();
    void unwatch();

    QPointer<QWidget> m_control;
    QList<QPointer<QWidget>> m_watched;
    QColor m_colour;
    bool m_sampling = false;

    friend class FocusRingKeeper;
};

} // namespace vorpix::ui

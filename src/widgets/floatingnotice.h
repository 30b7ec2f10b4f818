#pragma once

#include <QWidget>

namespace vorpix::ui {

// A page's notice that floats over the top of the page instead of taking a place in
// its layout, so that it comes and goes without moving anything the user may be about
// to click. It holds the notice widget it is given (a banner, a label) on an opaque
// ground, `margin` px in from the host's sides and top, as wide as the host's visible
// area, and follows the host's size and the notice's text. Showing or hiding the notice
// shows or hides it; so does showing or hiding it directly. A click on it puts the
// notice away. It lies beside the host (a child of the host's parent), over the host's
// visible area: over a scroll area's viewport, out of reach of the area's own style.
class FloatingNotice : public QWidget {
    Q_OBJECT
public:
    FloatingNotice(QWidget *notice, QWidget *host, int margin = 16);

    QWidget *notice() const { return m_notice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void place();

    QWidget *m_notice;
    QWidget *m_host;
    int m_margin;
};

} // namespace vorpix::ui

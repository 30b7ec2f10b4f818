#pragma once

#include <QWidget>

namespace vorpix::ui {

// A page's notice (a banner, a label) that keeps out of the page's way: it takes a strip
// of its own right under the page's area (`host`, a scroll area or any widget in a
// vertical layout), so that it covers nothing of the page, no heading and no control,
// however long it stays. The content of the area keeps its place when the notice comes
// and goes (the area only ends higher meanwhile), so nothing moves under the pointer.
// It holds the notice widget it is given on an opaque ground, `margin` px in from the
// sides, and follows the notice's text. Showing or hiding the notice shows or hides it;
// so does showing or hiding it directly. A click on it puts the notice away. The strip
// joins the host's layout the first time it shows (the page's layouts are complete
// then); a host that no vertical layout holds gets the notice over its bottom instead.
class NoticeStrip : public QWidget {
    Q_OBJECT
public:
    NoticeStrip(QWidget *notice, QWidget *host, int margin = 16);

    QWidget *notice() const { return m_notice; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Takes the strip under the host in the layout that holds it; false when none does.
    bool joinHostLayout();
    // Over the host's bottom, for a host outside a vertical layout.
    void placeOverHost();

    QWidget *m_notice;
    QWidget *m_host;
    int m_margin;
    bool m_inLayout = false;
};

} // namespace vorpix::ui

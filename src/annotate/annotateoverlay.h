#pragma once

#include <QList>
#include <QPainterPath>
#include <QWidget>

class QScreen;

namespace vorpix {

// Live annotation: a transparent canvas over one screen on which the pointer draws
// freehand strokes. Esc or a right click ends it; closing deletes it.
class AnnotateOverlay : public QWidget {
    Q_OBJECT
public:
    explicit AnnotateOverlay(QWidget *parent = nullptr);

    // Covers the screen and shows the canvas; null means the screen under the cursor,
    // else the primary screen.
    void startOnScreen(QScreen *screen);
    int strokeCount() const { return int(m_strokes.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QList<QPainterPath> m_strokes;
    bool m_drawing = false;
};

} // namespace vorpix

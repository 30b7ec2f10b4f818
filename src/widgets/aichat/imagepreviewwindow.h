#pragma once

#include <QPixmap>
#include <QPointF>
#include <QWidget>

namespace vorpix {

// One image in a frameless window over the available area of a screen, on a dark
// backdrop: wheel and buttons zoom (0.1 to 8), a drag pans (at most 60 px of backdrop
// beyond a larger image's edges), a double click fits. Escape, ✕, a right click or a
// plain click beside the image close it; it deletes itself then. The anchor only picks
// the screen; the window has no parent.
class ImagePreviewWindow : public QWidget {
    Q_OBJECT
public:
    ImagePreviewWindow(const QPixmap &pixmap, QWidget *anchor);

    void fitToWindow();
    void zoomAt(const QPointF &anchor, double factor);
    void clampOffset();
    void layoutToolbar();
    QSizeF imageLogicalSize() const;
    QRectF currentImageRect() const;
    double scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }

    static constexpr double kMinScale = 0.1;
    static constexpr double kMaxScale = 8.0;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QPixmap m_pixmap;
    double m_scale = 1.0;
    QPointF m_offset;
    bool m_dragging = false;
    bool m_moved = false;
    QPoint m_pressPos;
    QPointF m_pressOffset;
    QWidget *m_toolbar = nullptr;
};

} // namespace vorpix

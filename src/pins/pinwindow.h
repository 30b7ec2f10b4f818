#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

class QMenu;

namespace vorpix {

class PinManager;

// One image kept floating above the desktop in its own small frameless window. It is
// moved by dragging, closed with Esc or from its context menu, and deletes itself
// when closed. The pin manager creates, places and shows it.
class PinWindow : public QWidget {
    Q_OBJECT
public:
    explicit PinWindow(const QPixmap &image, QWidget *parent = nullptr);
    ~PinWindow() override;

    quint64 id() const { return m_id; }
    void setManager(PinManager *manager) { m_manager = manager; }
    PinManager *manager() const { return m_manager; }

    void setOrigin(const QString &source, const QString &detail);
    QString source() const { return m_source; }
    QString detailText() const { return m_detail; }

    QPixmap pixmap() const { return m_pixmap; }
    // The image's size in logical pixels (device pixels over its pixel ratio).
    QSize logicalImageSize() const;

    double zoom() const { return m_zoom; }
    // Clamped to 0.1 … 5.0; the window takes the zoomed image's size.
    void setZoom(double zoom);
    double opacityLevel() const { return m_opacity; }
    // Clamped to 0.2 … 1.0.
    void setOpacityLevel(double opacity);
    bool isAlwaysOnTop() const { return m_onTop; }
    bool isBorderVisible() const { return m_borderVisible; }

    void copyToClipboard();

Q_SIGNALS:
    // The user closed the pin (Esc, its menu); not emitted when the program closes it.
    void userClosed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void applySize();
    void closeByUser();

    QPointer<PinManager> m_manager;
    quint64 m_id = 0;
    QString m_source;
    QString m_detail;
    QPixmap m_pixmap;
    double m_zoom = 1.0;
    double m_opacity = 1.0;
    bool m_onTop = true;
    bool m_borderVisible = true;
    QColor m_borderColor;
    bool m_moving = false;
    QPoint m_dragOffset;
    QMenu *m_menu = nullptr;
};

} // namespace vorpix

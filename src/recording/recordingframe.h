#pragma once

#include <QColor>
#include <QWidget>

namespace vorpix {

// A dashed red line just outside one piece of the recorded region (one window per
// screen the region touches): only the edges flagged as edges of the whole region get
// a line. Grey while paused. Transparent to the mouse, never takes the focus.
class RecordingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingFrame(QWidget *parent = nullptr);

    void showOnRegion(const QRect &region, Qt::Edges edges = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge);
    void setPaused(bool paused);

    QRect region() const { return m_region; }
    Qt::Edges edges() const { return m_edges; }
    bool isPaused() const { return m_paused; }

    // The window geometry for a region piece: grown by 6 px on each flagged edge.
    static QRect frameGeometryFor(const QRect &region, Qt::Edges edges);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect m_region;
    Qt::Edges m_edges = Qt::TopEdge | Qt::LeftEdge | Qt::RightEdge | Qt::BottomEdge;
    bool m_paused = false;
    QColor m_colour{255, 59, 48, 230};
    QColor m_pausedColour{136, 136, 136, 200};
};

} // namespace vorpix

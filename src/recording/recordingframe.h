#pragma once

#include <QColor>
#include <QRect>
#include <QWidget>

namespace vorpix {

// A dashed line just outside one piece of the recorded region, on the edges of that
// piece that are edges of the whole region. The recording service creates one per
// screen the region touches, moves it with showOnRegion(), greys it with setPaused()
// and hides it between recordings. It takes no mouse input and never the focus.
class RecordingFrame : public QWidget
{
    Q_OBJECT
public:
    explicit RecordingFrame(QWidget *parent = nullptr);

    void showOnRegion(const QRect &region, Qt::Edges edges);
    void setPaused(bool paused);

    QRect region() const { return m_region; }
    Qt::Edges edges() const { return m_edges; }
    bool isPaused() const { return m_paused; }

    // How far the window reaches beyond a flagged edge of the region.
    static constexpr int kMargin = 6;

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

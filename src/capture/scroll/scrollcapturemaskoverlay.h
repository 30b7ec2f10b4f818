#pragma once

#include <QRect>
#include <QWidget>

namespace vorpix {

// Dims one screen during a scrolling capture, except the capture rectangle and a
// 2-pixel margin round it. Every click passes through it and it never takes focus.
class ScrollCaptureMaskOverlay : public QWidget {
    Q_OBJECT
public:
    ScrollCaptureMaskOverlay(const QRect &screenRect, const QRect &holeRect);

    void rebuildMask();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect screenRect;
    QRect holeRect;
};

} // namespace vorpix

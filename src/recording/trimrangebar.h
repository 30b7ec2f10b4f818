#pragma once

#include <QList>
#include <QWidget>

#include <utility>

namespace vorpix {

// The timeline of the trim dialog. The user frames a range of frames with two handles
// (or moves the framed range), clicks to put the playhead on a frame, and turns the
// framed range into cuts with the dialog's buttons; the frames left after all cuts are
// the kept ranges. Frame ranges are (first, last), both inclusive.
class TrimRangeBar : public QWidget
{
    Q_OBJECT
public:
    using Range = std::pair<int, int>;

    explicit TrimRangeBar(int frameCount, QWidget *parent = nullptr);

    void cutSelection();
    void keepOnlySelection();
    void undoCut();
    void resetCuts();
    void seekTo(int frame);

    // The cuts sorted and joined where they overlap or touch.
    QList<Range> mergedCuts() const;
    // What remains after the cuts, ascending; empty when everything is cut.
    QList<Range> keepRanges() const;
    int keptFrameCount() const;
    // Where playing starts from `frame`: inside a kept range it stays, over a cut it
    // jumps forward, at the end it starts over; -1 when nothing is kept.
    int playStartFrom(int frame) const;
    // The next kept frame after `frame`, or -1.
    int nextKeptFrame(int frame) const;

    int xForFrame(int frame) const;
    int frameAtX(int x) const;

    QSize sizeHint() const override { return {640, 52}; }
    QSize minimumSizeHint() const override { return {280, 52}; }

    int frameCount = 1;
    int selStart = 0;
    int selEnd = 0;
    QList<Range> cuts;
    int playhead = -1;

Q_SIGNALS:
    void scrubbing(int frame);
    void seeked(int frame);
    void selectionChanged(int start, int end);
    void cutsChanged();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setPlayhead(int frame);

    enum DragMode { None = 0, StartHandle = 1, EndHandle = 2, MoveRange = 3, PressedInside = 4, Scrub = 5 };
    int m_dragMode = None;
    int m_pressFrame = 0;
    int m_selStartAtPress = 0;
    int m_selEndAtPress = 0;
    int m_pressX = 0;
};

} // namespace vorpix

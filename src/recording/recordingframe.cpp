/*
 * Draws a dashed border around a recorded area as a separate frameless window that sits on top.
 * showOnRegion() sizes the window from the region and the flagged edges, masks it down to the
 * border strip and shows it. paintEvent() then fills that strip with dashes, in the colour picked
 * by the paused state. The mask and the pen share one width, so the two must change together.
 */
#include "recording/recordingframe.h"

#include <QPainter>
#include <QPen>

namespace vorpix {

RecordingFrame::RecordingFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordingFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Showing the frame must not take activation from the application being recorded.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                   | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
}

void RecordingFrame::showOnRegion(const QRect &region, Qt::Edges edges)
{
    m_region = region;
    m_edges = edges;
    // Only flagged edges move outwards; the others stay flush with the region. A region with x
    // from 100 to 299 and both side edges flagged gives a window from 94 to 305. QRect's right()
    // and bottom() are inclusive, and so is its two-point constructor, so no correction by one is
    // needed.
    const int left = region.left() - (edges & Qt::LeftEdge ? kMargin : 0);
    const int top = region.top() - (edges & Qt::TopEdge ? kMargin : 0);
    const int right = region.right() + (edges & Qt::RightEdge ? kMargin : 0);
    const int bottom = region.bottom() + (edges & Qt::BottomEdge ? kMargin : 0);
    setGeometry(QRect(QPoint(left, top), QPoint(right, bottom)));
    // Only the line belongs to the window: a translucent window without a compositing
    // manager shows black where it paints nothing, which would cover (and be recorded
    // over) the whole region. The shape keeps the region's own pixels out of it.
    const int line = 3;
    // The strip takes the outer 3 of the 6 margin pixels, which leaves 3 clear pixels between line
    // and region. An unflagged side is not inset, so the mask keeps no strip there.
    const QRect inner = rect().adjusted(edges & Qt::LeftEdge ? line : 0, edges & Qt::TopEdge ? line : 0,
                                        edges & Qt::RightEdge ? -line : 0, edges & Qt::BottomEdge ? -line : 0);
    setMask(QRegion(rect()).subtracted(QRegion(inner)));
    show();
    raise();
    update();
}

void RecordingFrame::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    update();
}

void RecordingFrame::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Qt::NoBrush);
    // A 3 pixel pen centred 1.5 from the border covers exactly 0 to 3, the strip the mask leaves
    // visible.
    QPen pen(m_paused ? m_pausedColour : m_colour, 3, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({6, 4});
    p.setPen(pen);
    const qreal w = width(), h = height();
    if (m_edges & Qt::TopEdge)
        p.drawLine(QPointF(1.5, 1.5), QPointF(w - 1.5, 1.5));
    if (m_edges & Qt::BottomEdge)
        p.drawLine(QPointF(1.5, h - 1.5), QPointF(w - 1.5, h - 1.5));
    if (m_edges & Qt::LeftEdge)
        p.drawLine(QPointF(1.5, 1.5), QPointF(1.5, h - 1.5));
    if (m_edges & Qt::RightEdge)
        p.drawLine(QPointF(w - 1.5, 1.5), QPointF(w - 1.5, h - 1.5));
}

} // namespace vorpix

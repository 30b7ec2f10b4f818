#include "recording/recordingframe.h"

#include <QPainter>

namespace vorpix {

namespace {
constexpr int kMargin = 6;
constexpr qreal kDashWidth = 3;
constexpr qreal kHalf = 1.5;
} // namespace

RecordingFrame::RecordingFrame(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("RecordingFrame"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
    setFocusPolicy(Qt::NoFocus);
}

QRect RecordingFrame::frameGeometryFor(const QRect &region, Qt::Edges edges)
{
    QRect r = region;
    if (edges & Qt::LeftEdge)
        r.setLeft(r.left() - kMargin);
    if (edges & Qt::TopEdge)
        r.setTop(r.top() - kMargin);
    if (edges & Qt::RightEdge)
        r.setRight(r.right() + kMargin);
    if (edges & Qt::BottomEdge)
        r.setBottom(r.bottom() + kMargin);
    return r;
}

void RecordingFrame::showOnRegion(const QRect &region, Qt::Edges edges)
{
    m_region = region;
    m_edges = edges;
    setGeometry(frameGeometryFor(region, edges));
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
    QPen pen(m_paused ? m_pausedColour : m_colour, kDashWidth, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setDashPattern({6, 4});
    p.setPen(pen);
    const qreal w = width();
    const qreal h = height();
    if (m_edges & Qt::TopEdge)
        p.drawLine(QPointF(kHalf, kHalf), QPointF(w - kHalf, kHalf));
    if (m_edges & Qt::BottomEdge)
        p.drawLine(QPointF(kHalf, h - kHalf), QPointF(w - kHalf, h - kHalf));
    if (m_edges & Qt::LeftEdge)
        p.drawLine(QPointF(kHalf, kHalf), QPointF(kHalf, h - kHalf));
    if (m_edges & Qt::RightEdge)
        p.drawLine(QPointF(w - kHalf, kHalf), QPointF(w - kHalf, h - kHalf));
}

} // namespace vorpix

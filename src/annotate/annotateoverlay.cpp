#include "annotate/annotateoverlay.h"

#include "app/logger.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace vorpix {

AnnotateOverlay::AnnotateOverlay(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool)
{
    setObjectName(QStringLiteral("VxAnnotateOverlay"));
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setCursor(Qt::CrossCursor);
    setWindowTitle(tr("屏幕批注"));
}

void AnnotateOverlay::startOnScreen(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (screen)
        setGeometry(screen->geometry());
    show();
    raise();
    activateWindow();
    qCInfo(vpUi).noquote() << "Screen annotation · started on" << (screen ? screen->name() : QString());
}

void AnnotateOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Nearly clear: the desktop shows through, yet the canvas still takes the pointer.
    p.fillRect(rect(), QColor(0, 0, 0, 1));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0xE5, 0x39, 0x35), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    for (const QPainterPath &stroke : std::as_const(m_strokes))
        p.drawPath(stroke);
}

void AnnotateOverlay::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        close();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    m_drawing = true;
    QPainterPath stroke(event->position());
    stroke.lineTo(event->position());
    m_strokes.append(stroke);
    update();
}

void AnnotateOverlay::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drawing || m_strokes.isEmpty())
        return;
    m_strokes.last().lineTo(event->position());
    update();
}

void AnnotateOverlay::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_drawing = false;
}

void AnnotateOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        close();
    else
        QWidget::keyPressEvent(event);
}

} // namespace vorpix

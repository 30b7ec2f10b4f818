/*
 * Floats a notice over its host by mirroring the notice's own visibility and recomputing one
 * rectangle whenever the surroundings change. Everything arrives through eventFilter(), which is
 * installed on the notice, the host and, for a scroll area, its vertical scroll bar. The notice's
 * events show or hide this widget, and the others lead to place(). Since place() does nothing
 * while hidden, showEvent() runs it again to catch up on what moved in the meantime.
 */
#include "widgets/floatingnotice.h"

#include "widgets/theme.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QVBoxLayout>

namespace vorpix::ui {

namespace {

constexpr qreal kRadius = 8;

} // namespace

FloatingNotice::FloatingNotice(QWidget *notice, QWidget *host, int margin)
    : QWidget(host->parentWidget() ? host->parentWidget() : host)
    , m_notice(notice)
    , m_host(host)
    , m_margin(margin)
{
    setObjectName(QStringLiteral("VxFloatingNotice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The layout sets no size limits on this widget, so the rectangle place() computes stands.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(notice);
    notice->installEventFilter(this);
    host->installEventFilter(this);
    if (auto *area = qobject_cast<QAbstractScrollArea *>(host))
        area->verticalScrollBar()->installEventFilter(this);
    subscribeTheme(this, [this] { update(); });
    // An explicit hide keeps the parent's own show from bringing this widget up along with it.
    hide();
}

bool FloatingNotice::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notice) {
        switch (event->type()) {
        // Sent even while this hidden parent keeps the notice from being visible, when a plain
        // Show event would not come.
        case QEvent::ShowToParent:
            show();
            break;
        case QEvent::HideToParent:
            hide();
            break;
        case QEvent::LayoutRequest:
            place();
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show
               || event->type() == QEvent::Hide) {
        // The host's place and size, or its scroll bar coming or going, change the room.
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void FloatingNotice::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    place();
    raise();
}

void FloatingNotice::place()
{
    if (!isVisible())
        return;
    // For a scroll area the viewport is measured, which leaves the scroll bars uncovered.
    QWidget *visible = m_host;
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_host))
        visible = area->viewport();
    const QRect room(visible->mapTo(parentWidget(), QPoint(0, 0)), visible->size());
    // A room 400 px wide with margin 16 gives 368; one narrower than both margins gives 0, not a
    // negative width.
    const int width = std::max(0, room.width() - 2 * m_margin);
    QLayout *column = layout();
    column->activate();
    // Wrapped text grows taller as the width shrinks, so the height is asked for only once the
    // width is known.
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    setGeometry(room.left() + m_margin, room.top() + m_margin, width, height);
    raise();
}

void FloatingNotice::paintEvent(QPaintEvent *)
{
    // An opaque ground under the notice's own (often translucent) tint, with an edge
    // that sets it off the page beneath.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, the one-pixel pen runs along pixel centres and does not smear over two
    // rows.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(path, c(Role::SurfaceRaised));
    p.setPen(QPen(borderStrong(), 1));
    p.drawPath(path);
}

void FloatingNotice::mousePressEvent(QMouseEvent *event)
{
    // Put away at a click: a notice never stands in the way of what lies under it.
    if (event->button() == Qt::LeftButton) {
        // Hides the notice, not this widget: the HideToParent that follows hides the frame, so the
        // two stay in step.
        m_notice->hide();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace vorpix::ui

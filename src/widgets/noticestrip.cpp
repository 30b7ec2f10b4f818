/*
 * Gives a page's notice a strip of its own and keeps the strip's place and visibility in step with
 * it. The strip takes the notice into its layout and watches notice and host through one event
 * filter. When shown, it inserts itself next to the host in the vertical layout that holds it;
 * until that succeeds, it is laid over the host's bottom edge by hand and each show tries again.
 * m_inLayout marks the switch from the second way to the first, which is never undone.
 */
#include "widgets/noticestrip.h"

#include "widgets/theme.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace vorpix::ui {

namespace {

constexpr qreal kRadius = 8;
// Room above and below the notice inside its strip.
constexpr int kStripPadding = 8;

// The vertical box layout (searched from `layout` down) that holds `widget` directly,
// and the widget's place in it; null when there is none.
QBoxLayout *verticalLayoutHolding(QLayout *layout, QWidget *widget, int *index)
{
    // Items that are widgets or spacers have no layout, so the recursion below ends here for them.
    if (!layout)
        return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == widget) {
            auto *box = qobject_cast<QBoxLayout *>(layout);
            if (box && (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)) {
                *index = i;
                return box;
            }
            // A widget sits in one layout only: found in a row or a grid, it cannot turn up in a
            // vertical box further on.
            return nullptr;
        }
        if (QBoxLayout *inner = verticalLayoutHolding(item->layout(), widget, index))
            return inner;
    }
    return nullptr;
}

} // namespace

// The strip is the host's sibling where the host has a parent, since a layout manages only
// children of its own widget. A host without a parent becomes the strip's parent itself.
NoticeStrip::NoticeStrip(QWidget *notice, QWidget *host, int margin)
    : QWidget(host->parentWidget() ? host->parentWidget() : host)
    , m_notice(notice)
    , m_host(host)
    , m_margin(margin)
{
    setObjectName(QStringLiteral("VxNoticeStrip"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_margin, kStripPadding, m_margin, kStripPadding);
    layout->setSpacing(0);
    layout->addWidget(notice);
    // Maximum keeps the strip from growing past its size hint, so spare height in the column goes
    // to the host.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    notice->installEventFilter(this);
    host->installEventFilter(this);
    subscribeTheme(this, [this] { update(); });
    hide();
}

bool NoticeStrip::joinHostLayout()
{
    if (m_inLayout)
        return true;
    QWidget *parent = parentWidget();
    int index = -1;
    // Where the parent is the host itself, its layout holds the host's contents and cannot hold
    // the host, so there is nothing to search.
    QBoxLayout *column = parent && parent != m_host ? verticalLayoutHolding(parent->layout(), m_host, &index) : nullptr;
    if (!column)
        return false;
    // In a bottom-to-top box a lower index lies further down. With the host at 2, the strip goes
    // in at 3 in a normal column; in a reversed one it takes 2 and moves the host up to 3.
    const bool below = column->direction() == QBoxLayout::TopToBottom;
    column->insertWidget(below ? index + 1 : index, this, 0);
    m_inLayout = true;
    return true;
}

bool NoticeStrip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_notice) {
        switch (event->type()) {
        // ShowToParent comes even while the strip, the notice's parent, is hidden; a plain Show
        // event would not come until the strip was visible.
        case QEvent::ShowToParent:
            // In the page's layout before it shows, so it never shows anywhere else.
            joinHostLayout();
            show();
            break;
        case QEvent::HideToParent:
            hide();
            break;
        case QEvent::LayoutRequest:
            if (!m_inLayout)
                placeOverHost();
            break;
        default:
            break;
        }
    } else if (!m_inLayout
               && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show)) {
        // Over the host the strip is in no layout, so nothing but this call makes it follow the
        // host.
        placeOverHost();
    }
    return QWidget::eventFilter(watched, event);
}

void NoticeStrip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!joinHostLayout())
        placeOverHost();
}

void NoticeStrip::placeOverHost()
{
    if (!isVisible() || !parentWidget())
        return;
    QWidget *visible = m_host;
    // The viewport leaves out the scroll bars, so the strip does not cover them.
    if (auto *area = qobject_cast<QAbstractScrollArea *>(m_host))
        visible = area->viewport();
    const QRect room(visible->mapTo(parentWidget(), QPoint(0, 0)), visible->size());
    const int width = room.width();
    QLayout *column = layout();
    // Brings the size hints up to date with the notice's present text before they are read.
    column->activate();
    const int height = column->hasHeightForWidth() ? column->totalHeightForWidth(width) : column->totalSizeHint().height();
    // QRect::bottom() is the last row inside, hence the + 1: a room from 100, 400 high, has bottom
    // 499, and a strip 60 high starts at 440 and ends on 499.
    setGeometry(room.left(), room.bottom() + 1 - height, width, height);
    raise();
}

void NoticeStrip::paintEvent(QPaintEvent *)
{
    // An opaque ground under the notice's own (often translucent) tint, with an edge
    // that sets it off the page beside it.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Half a pixel inwards, the 1 px edge falls on whole pixels and stays inside the notice's
    // rectangle.
    const QRectF r = QRectF(m_notice->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(r, kRadius, kRadius);
    p.fillPath(path, c(Role::SurfaceRaised));
    p.setPen(QPen(borderStrong(), 1));
    p.drawPath(path);
}

void NoticeStrip::mousePressEvent(QMouseEvent *event)
{
    // Put away at a click.
    if (event->button() == Qt::LeftButton) {
        // Hides the notice, not the strip: the event filter then hides the strip, and both agree
        // on what is shown.
        m_notice->hide();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace vorpix::ui

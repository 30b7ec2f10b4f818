/*
 * Cuts a window to a region that a callback reports while no compositing manager runs, and lifts
 * the cut when one does. The work is done by a keeper object that is a child of the window and
 * filters its events, so it dies with the window and the public functions find it among the
 * window's children. A show asks the window system anew; a resize or a refresh uses the last
 * answer.
 */
#include "widgets/opaqueshape.h"

#include "platform/windowfunctions.h"

#include <QEvent>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

namespace vorpix::ui {

namespace {

class OpaqueShapeKeeper : public QObject {
public:
    OpaqueShapeKeeper(QWidget *window, std::function<QRegion()> shape)
        : QObject(window)
        , m_window(window)
        , m_shape(std::move(shape))
    {
        window->installEventFilter(this);
    }

    void apply(bool askWindowSystem)
    {
        // The manager can come and go while the program runs: asked again at each show.
        if (askWindowSystem)
            m_composited = platform::hasCompositingManager();
        if (m_composited) {
            // Clears only a mask set by this keeper, so one that the window got in another way is
            // left alone.
            if (m_masked) {
                m_window->clearMask();
                m_masked = false;
            }
            return;
        }
        const QRegion region = m_shape();
        // An empty mask would show the whole window: a window that paints nothing
        // opaque keeps one pixel outside itself instead.
        m_window->setMask(region.isEmpty() ? QRegion(-1, -1, 1, 1) : region);
        m_masked = true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window) {
            if (event->type() == QEvent::Show)
                apply(true);
            else if (event->type() == QEvent::Resize && m_window->isVisible())
                apply(false);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget *m_window;
    std::function<QRegion()> m_shape;
    bool m_composited = false;
    bool m_masked = false;
};

OpaqueShapeKeeper *keeperOf(QWidget *window)
{
    if (!window)
        return nullptr;
    for (QObject *child : window->children()) {
        // The keeper class has no Q_OBJECT macro, so qobject_cast could not tell it apart;
        // dynamic_cast can.
        if (auto *keeper = dynamic_cast<OpaqueShapeKeeper *>(child))
            return keeper;
    }
    return nullptr;
}

} // namespace

void keepOpaqueShape(QWidget *window, std::function<QRegion()> shape)
{
    if (!window || !shape)
        return;
    // One keeper per window: a second would set its own mask at the same events, and keeperOf()
    // would find only the first.
    delete keeperOf(window);
    auto *keeper = new OpaqueShapeKeeper(window, std::move(shape));
    // A window already on screen gets no Show event to start from.
    if (window->isVisible())
        keeper->apply(true);
}

void refreshOpaqueShape(QWidget *window)
{
    // A hidden window is skipped because its next show computes the region afresh.
    if (OpaqueShapeKeeper *keeper = keeperOf(window); keeper && window->isVisible())
        keeper->apply(false);
}

QRegion roundedRegion(const QRectF &rect, qreal radius)
{
    if (radius <= 0)
        return QRegion(rect.toAlignedRect());
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    // The curves become a polygon with whole-number corners, so the region has hard edges and
    // holds no half-covered pixels.
    return QRegion(path.toFillPolygon().toPolygon());
}

} // namespace vorpix::ui

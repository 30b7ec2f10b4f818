// Posted wheel events on X11: a button 4 or 5 press and release sent to the deepest
// window under the point (SendEvent), so neither the cursor nor the focus moves.
// Toolkits that read the input devices (XInput 2) ignore such events, as some
// Windows programs ignore posted wheel messages; the caller then uses real input.
#include "platform/wheelinjection.h"
#include "platform/xcb/xcbsupport.h"

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>

namespace vorpix::platform::xcb {

namespace {

// Bounds the round trips to the server: depth runs from 0 to 32, so a call makes at most 33
// translations.
constexpr int kMaxDepth = 32;

class XcbWheelPost final : public WheelPostBackend {
public:
    bool postWheel(quint64 topLevel, const QPoint &p, int notches) override
    {
        // Held for the whole call, so posts from several threads take turns on the one connection
        // and their press and release pairs don't interleave.
        QMutexLocker lock(&m_mutex);
        // Opened on first use and replaced once broken; a failed open leaves it null, so the next
        // call tries again.
        if (!m_conn || m_conn->hasError())
            m_conn = Connection::open();
        if (!m_conn || notches == 0)
            return false;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t root = m_conn->root();
        xcb_window_t window = xcb_window_t(topLevel);
        int16_t localX = 0, localY = 0;
        // Each reply gives the point relative to `window` and the child under it, and the walk
        // goes on from that child until there is none.
        for (int depth = 0; depth <= kMaxDepth; ++depth) {
            xcb_translate_coordinates_reply_t *r = xcb_translate_coordinates_reply(
                c, xcb_translate_coordinates(c, root, window, int16_t(p.x()), int16_t(p.y())), nullptr);
            if (!r)
                return false;
            localX = r->dst_x;
            localY = r->dst_y;
            const xcb_window_t child = r->child;
            std::free(r);
            // The depth limit must stop the walk before `window` changes, or localX and localY
            // would still belong to its parent.
            if (child == XCB_NONE || child == window || depth == kMaxDepth)
                break;
            window = child;
        }
        const uint8_t button = notches > 0 ? 4 : 5;
        const uint16_t held = button == 4 ? XCB_BUTTON_MASK_4 : XCB_BUTTON_MASK_5;
        // With notches = -3 this sends three pairs of button 5, six events in all.
        for (int i = 0; i < std::abs(notches); ++i) {
            for (const bool press : {true, false}) {
                xcb_button_press_event_t ev;
                std::memset(&ev, 0, sizeof ev);
                ev.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
                ev.detail = button;
                ev.time = XCB_CURRENT_TIME;
                ev.root = root;
                ev.event = window;
                ev.child = XCB_NONE;
                ev.root_x = int16_t(p.x());
                ev.root_y = int16_t(p.y());
                ev.event_x = localX;
                ev.event_y = localY;
                // X reports the buttons as they were just before the event: none for the press,
                // this one for the release.
                ev.state = press ? 0 : held;
                ev.same_screen = 1;
                // Propagation is off, so only clients that selected this event on `window` itself
                // get it. Each send waits for the server; an error ends the call with false,
                // though earlier events stay sent.
                xcb_generic_error_t *err = xcb_request_check(
                    c, xcb_send_event_checked(c, 0, window,
                                              press ? XCB_EVENT_MASK_BUTTON_PRESS : XCB_EVENT_MASK_BUTTON_RELEASE,
                                              reinterpret_cast<const char *>(&ev)));
                if (err) {
                    std::free(err);
                    return false;
                }
            }
        }
        return true;
    }

private:
    QMutex m_mutex;
    std::unique_ptr<Connection> m_conn;
};

} // namespace

std::unique_ptr<WheelPostBackend> createWheelPoster()
{
    return std::make_unique<XcbWheelPost>();
}

} // namespace vorpix::platform::xcb

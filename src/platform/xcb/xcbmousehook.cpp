// The system-wide mouse watch: a passive grab of modifier+button on the root withholds
// those presses (and their releases) from applications; XInput2 raw events report
// every wheel turn, whoever receives it.
#include "platform/globalinput.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/xinput.h>

#include <QSocketNotifier>

#include <cstdlib>

namespace vorpix::platform::xcb {

namespace {

constexpr qint64 kWatchNoConnection = 1;
constexpr qint64 kWatchNoXInput = 2;

// Alt and Win are taken to be Mod1 and Mod4, the usual assignment; the server's modifier map is
// not consulted.
uint16_t modifierMask(MouseHookBackend::GestureModifier m)
{
    switch (m) {
    case MouseHookBackend::GestureModifier::Alt: return XCB_MOD_MASK_1;
    case MouseHookBackend::GestureModifier::Ctrl: return XCB_MOD_MASK_CONTROL;
    case MouseHookBackend::GestureModifier::Shift: return XCB_MOD_MASK_SHIFT;
    case MouseHookBackend::GestureModifier::Win: return XCB_MOD_MASK_4;
    }
    return XCB_MOD_MASK_1;
}

// X numbers the middle button 2 and the right one 3. Other numbers become NoButton, which
// readEvents() does not report.
Qt::MouseButton qtButton(uint8_t detail)
{
    switch (detail) {
    case 1: return Qt::LeftButton;
    case 2: return Qt::MiddleButton;
    case 3: return Qt::RightButton;
    default: return Qt::NoButton;
    }
}

// A non-null m_conn means the hook is installed. The hook has a connection of its own, so dropping
// it is enough to end every grab and selection, and its events stay apart from the toolkit's. The
// notifier calls readEvents() from the event loop of the thread that ran install().
class XcbMouseHook final : public MouseHookBackend {
public:
    bool install(Sink sink, qint64 *errorCode) override
    {
        // A second install starts from nothing, so gesture capture is off afterwards and must be
        // set again.
        uninstall();
        m_conn = Connection::open();
        if (!m_conn) {
            *errorCode = kWatchNoConnection;
            return false;
        }
        xcb_connection_t *c = m_conn->get();
        const xcb_query_extension_reply_t *xi = xcb_get_extension_data(c, &xcb_input_id);
        if (!xi || !xi->present) {
            *errorCode = kWatchNoXInput;
            m_conn.reset();
            return false;
        }
        m_xiOpcode = xi->major_opcode;
        // The server must be told the client's XInput 2 version before other XInput 2 requests.
        // From 2.1 on, raw events also arrive while another client holds a grab. The reply itself
        // is not used.
        std::free(xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr));
        // The request reads the mask words straight after the header, so the two must be adjacent;
        // the 1 in the header counts the 32-bit words that follow.
        struct {
            xcb_input_event_mask_t head;
            uint32_t bits;
        } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1}, XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS};
        xcb_generic_error_t *err = xcb_request_check(c, xcb_input_xi_select_events_checked(c, m_conn->root(), 1, &mask.head));
        if (err) {
            *errorCode = err->error_code;
            std::free(err);
            m_conn.reset();
            return false;
        }
        m_sink = std::move(sink);
        m_notifier = std::make_unique<QSocketNotifier>(m_conn->fd(), QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
        return true;
    }

    void uninstall() override
    {
        if (m_notifier) {
            // It may be the notifier whose signal is running now.
            m_notifier->setEnabled(false);
            // deleteLater() leaves the object alive until control is back in the event loop, so a
            // sink may call uninstall() from inside the notifier's own signal.
            m_notifier.release()->deleteLater();
        }
        m_conn.reset(); // its grabs and selections end with it
        m_sink = nullptr;
        m_capturing = false;
    }

    void setGestureCapture(bool on, GestureModifier modifier) override
    {
        if (!m_conn)
            return;
        xcb_connection_t *c = m_conn->get();
        // The old grabs go first; otherwise a change from Alt to Ctrl would leave Alt+button
        // withheld as well.
        if (m_capturing)
            xcb_ungrab_button(c, XCB_BUTTON_INDEX_ANY, m_conn->root(), XCB_MOD_MASK_ANY);
        m_capturing = on;
        if (on) {
            // A passive grab matches the modifier state exactly, so Caps Lock or Num Lock would
            // defeat a single grab. For Alt (8) with Num Lock on 16, the masks are 8, 10, 24 and
            // 26, each for three buttons: twelve grabs.
            for (uint16_t locks : lockVariants(c)) {
                for (uint8_t button = 1; button <= 3; ++button) {
                    xcb_grab_button(c, 0, m_conn->root(), XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                                    XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, button,
                                    uint16_t(modifierMask(modifier) | locks));
                }
            }
        }
        // No reply is awaited here, so without the flush the requests could stay in the client's
        // buffer.
        xcb_flush(c);
    }

    bool isModifierDown(GestureModifier modifier) override
    {
        // Works without an installed hook too: a connection is then opened for this one query and
        // closed on return.
        std::unique_ptr<Connection> own;
        Connection *conn = m_conn.get();
        if (!conn) {
            own = Connection::open();
            conn = own.get();
        }
        if (!conn)
            return false;
        xcb_query_pointer_reply_t *r =
            xcb_query_pointer_reply(conn->get(), xcb_query_pointer(conn->get(), conn->root()), nullptr);
        const bool down = r && (r->mask & modifierMask(modifier));
        std::free(r);
        return down;
    }

private:
    void readEvents()
    {
        if (!m_conn)
            return;
        // One wake-up can stand for several events already read from the socket, so the queue is
        // emptied each time.
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_conn->get())) {
            Event out;
            bool report = false;
            // The top bit only marks events sent by other clients. Errors of unchecked requests,
            // such as a refused grab, have type 0 and fall through both branches.
            const int type = e->response_type & 0x7f;
            if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
                const auto *b = reinterpret_cast<xcb_button_press_event_t *>(e);
                out.kind = type == XCB_BUTTON_PRESS ? Event::Kind::Press : Event::Kind::Release;
                out.button = qtButton(b->detail);
                out.nativePos = QPoint(b->root_x, b->root_y);
                report = out.button != Qt::NoButton;
            } else if (type == XCB_GE_GENERIC) {
                const auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(e);
                // Extensions share the generic event type and get their opcode from the server at
                // run time, so both opcode and event type must match before the cast.
                if (ge->extension == m_xiOpcode && ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS) {
                    const auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(e);
                    // Buttons 4 and 5 are the wheel turned away from and toward the user.
                    if (raw->detail == 4 || raw->detail == 5) {
                        out.kind = Event::Kind::Wheel;
                        out.delta = raw->detail == 4 ? 120 : -120;
                        report = true;
                    }
                }
            }
            // Everything needed has been copied into `out`, so the event is freed before the sink
            // runs, which may close the connection.
            std::free(e);
            if (report && m_sink)
                m_sink(out);
            if (!m_conn)
                return; // the sink uninstalled the hook
        }
    }

    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<QSocketNotifier> m_notifier;
    Sink m_sink;
    uint8_t m_xiOpcode = 0;
    bool m_capturing = false;
};

} // namespace

std::unique_ptr<MouseHookBackend> createMouseHook()
{
    return std::make_unique<XcbMouseHook>();
}

} // namespace vorpix::platform::xcb

namespace vorpix::platform {

QString mouseWatchFailureText(qint64 code)
{
    switch (code) {
    case xcb::kWatchNoConnection: return QStringLiteral("no connection to the display");
    case xcb::kWatchNoXInput: return QStringLiteral("the display has no XInput 2, through which wheel turns are read");
    default: return QStringLiteral("the display refused to report the mouse (X error %1)").arg(code);
    }
}

} // namespace vorpix::platform

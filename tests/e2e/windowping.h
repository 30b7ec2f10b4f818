#pragma once

// How long a program's GUI thread takes to answer, as a window manager finds out: a
// thread of the test sends _NET_WM_PING to one of its windows every 50 ms over a
// connection of its own and keeps the longest wait for the answer (an unanswered ping
// counts for as long as it stays unanswered).

#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include <poll.h>

namespace vorpix::test {

class WindowPinger {
public:
    explicit WindowPinger(quint64 window)
        : m_window(xcb_window_t(window))
    {
        m_thread = std::thread([this] { run(); });
    }
    ~WindowPinger()
    {
        m_stop = true;
        m_thread.join();
    }
    WindowPinger(const WindowPinger &) = delete;
    WindowPinger &operator=(const WindowPinger &) = delete;

    // The longest wait for an answer since the last reset, in ms (the wait of a ping
    // still unanswered included); -1 when no ping could be sent.
    qint64 worstMs() const
    {
        const qint64 pending = m_pendingSince.load();
        const qint64 open = pending > 0 ? nowMs() - pending : 0;
        return m_sent.load() ? std::max(m_worst.load(), open) : -1;
    }
    void reset() { m_worst = 0; }
    int answered() const { return m_answered.load(); }

private:
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    static xcb_atom_t atom(xcb_connection_t *c, const char *name)
    {
        xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }

    void run()
    {
        std::unique_ptr<platform::xcb::Connection> conn = platform::xcb::Connection::open();
        if (!conn)
            return;
        xcb_connection_t *c = conn->get();
        // Toolkits answer to the root window with SubstructureNotify (some with
        // StructureNotify): listen for both.
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(c, conn->root(), XCB_CW_EVENT_MASK, mask);
        const xcb_atom_t protocols = atom(c, "WM_PROTOCOLS");
        const xcb_atom_t ping = atom(c, "_NET_WM_PING");
        quint32 stamp = 1;
        while (!m_stop) {
            xcb_client_message_event_t ev;
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = m_window;
            ev.type = protocols;
            ev.data.data32[0] = ping;
            ev.data.data32[1] = ++stamp;
            ev.data.data32[2] = m_window;
            const qint64 sent = nowMs();
            m_pendingSince = sent;
            xcb_send_event(c, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
            xcb_flush(c);
            ++m_sent;
            bool answered = false;
            while (!answered && !m_stop) {
                while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                    if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        const auto *cm = reinterpret_cast<xcb_client_message_event_t *>(e);
                        answered = answered || (cm->data.data32[0] == ping && cm->data.data32[1] == stamp);
                    }
                    std::free(e);
                }
                if (answered || xcb_connection_has_error(c))
                    break;
                pollfd pfd{xcb_get_file_descriptor(c), POLLIN, 0};
                ::poll(&pfd, 1, 20);
            }
            if (!answered)
                return;
            const qint64 waited = nowMs() - sent;
            m_pendingSince = 0;
            ++m_answered;
            if (waited > m_worst)
                m_worst = waited;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }

    xcb_window_t m_window;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<qint64> m_worst{0};
    std::atomic<qint64> m_pendingSince{0};
    std::atomic<int> m_sent{0};
    std::atomic<int> m_answered{0};
};

} // namespace vorpix::test

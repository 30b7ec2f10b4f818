#pragma once

// Whether a program's window keeps answering, measured from outside as the window
// manager does it: a thread of its own sends the window _NET_WM_PING every 50 ms on a
// connection of its own and times each answer. The longest wait counts a ping that has
// not been answered yet up to now, so a window that freezes shows while it is frozen.

#include "platform/xcb/xcbsupport.h"

#include <QElapsedTimer>
#include <QThread>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>

namespace vorpix::test {

class PingWatch {
public:
    explicit PingWatch(quint64 window) : m_window(xcb_window_t(window))
    {
        m_clock.start();
        m_thread.reset(QThread::create([this] { run(); }));
        m_thread->start();
    }
    ~PingWatch()
    {
        m_stop = true;
        m_thread->wait();
    }
    PingWatch(const PingWatch &) = delete;
    PingWatch &operator=(const PingWatch &) = delete;

    // The longest a ping waited for its answer so far (the one waiting now included).
    qint64 longestWaitMs() const
    {
        const qint64 started = m_waitingSinceMs;
        const qint64 open = started >= 0 ? m_clock.elapsed() - started : 0;
        return std::max<qint64>(m_longestMs, open);
    }
    int answered() const { return m_answered; }
    // Whether the window could be pinged at all (it lists _NET_WM_PING).
    bool pinging() const { return m_pinging; }

private:
    void run()
    {
        std::unique_ptr<platform::xcb::Connection> conn = platform::xcb::Connection::open();
        if (!conn)
            return;
        xcb_connection_t *c = conn->get();
        const xcb_atom_t ping = platform::xcb::atom(c, "_NET_WM_PING");
        const xcb_atom_t protocols = platform::xcb::atom(c, "WM_PROTOCOLS");
        m_pinging = platform::xcb::property32(c, m_window, protocols, XCB_ATOM_ATOM).contains(ping);
        if (!m_pinging)
            return;
        // The answer goes to the root window: window managers pass it on with
        // SubstructureNotify, Qt sends it with StructureNotify.
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(c, conn->root(), XCB_CW_EVENT_MASK, mask);
        quint32 stamp = 0;
        while (!m_stop && !conn->hasError()) {
            ++stamp;
            const xcb_client_message_event_t ev = platform::xcb::clientMessage(m_window, protocols, {ping, stamp, m_window});
            const qint64 sent = m_clock.elapsed();
            m_waitingSinceMs = sent;
            xcb_send_event(c, 0, m_window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
            xcb_flush(c);
            bool answered = false;
            while (!answered && !m_stop && !conn->hasError()) {
                while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                    if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        const auto *cm = reinterpret_cast<xcb_client_message_event_t *>(e);
                        answered = answered
                                   || (cm->data.data32[0] == ping && cm->data.data32[1] == stamp
                                       && cm->data.data32[2] == m_window);
                    }
                    std::free(e);
                }
                if (!answered) {
                    pollfd pfd{conn->fd(), POLLIN, 0};
                    ::poll(&pfd, 1, 20);
                }
            }
            if (!answered)
                break;
            m_longestMs = std::max<qint64>(m_longestMs, m_clock.elapsed() - sent);
            m_waitingSinceMs = -1;
            ++m_answered;
            // The next ping after a pause, as a window manager's are spaced.
            pollfd none{-1, 0, 0};
            ::poll(&none, 0, 50);
        }
    }

    xcb_window_t m_window;
    QElapsedTimer m_clock;
    std::atomic<qint64> m_longestMs{0};
    std::atomic<qint64> m_waitingSinceMs{-1};
    std::atomic<int> m_answered{0};
    std::atomic<bool> m_pinging{false};
    std::atomic<bool> m_stop{false};
    std::unique_ptr<QThread> m_thread;
};

} // namespace vorpix::test

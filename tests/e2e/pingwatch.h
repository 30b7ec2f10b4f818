#pragma once

// Asks a window of another program, every 50 ms, whether that program answers, as a
// window manager does (_NET_WM_PING, which a toolkit answers on its GUI thread), from a
// thread and an X connection of its own, and keeps the longest wait for an answer and
// the number of pings that waited more than a second (in this run's time): what a user
// sees as a window that does not respond.

#include "platform/xcb/xcbsupport.h"
#include "testsupport.h"

#include <QtGlobal>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <poll.h>

namespace vorpix::test {

class PingWatch {
public:
    explicit PingWatch(quint64 window, int everyMs = 50)
        : m_thread([this, window, everyMs] { run(xcb_window_t(window), everyMs); })
    {
    }
    ~PingWatch()
    {
        m_stop = true;
        m_thread.join();
    }
    PingWatch(const PingWatch &) = delete;
    PingWatch &operator=(const PingWatch &) = delete;

    // False when the window could not be asked at all (no X connection).
    bool working() const { return !m_broken.load(); }
    // Pings answered so far.
    int answered() const { return m_answered.load(); }
    // The longest wait for an answer, the ping still waiting included.
    qint64 longestWaitMs() const
    {
        const qint64 sent = m_sentAt.load();
        const qint64 waiting = sent > 0 ? nowMs() - sent : 0;
        return std::max(m_longest.load(), waiting);
    }
    // Starts the longest wait and the count of slow answers afresh.
    void reset()
    {
        m_longest = 0;
        m_slow = 0;
    }
    // Pings that waited more than a second (the one still waiting included).
    int slowAnswers() const
    {
        const qint64 sent = m_sentAt.load();
        return m_slow.load() + (sent > 0 && nowMs() - sent > scaledMs(1000) ? 1 : 0);
    }

private:
    static qint64 nowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    void run(xcb_window_t window, int everyMs)
    {
        const std::unique_ptr<platform::xcb::Connection> c = platform::xcb::Connection::open();
        if (!c) {
            m_broken = true;
            return;
        }
        // Toolkits send the answer to the root window (some with SubstructureNotify, Qt
        // with StructureNotify as well): listen for both.
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(c->get(), c->root(), XCB_CW_EVENT_MASK, mask);
        const xcb_atom_t protocols = platform::xcb::atom(c->get(), "WM_PROTOCOLS");
        const xcb_atom_t ping = platform::xcb::atom(c->get(), "_NET_WM_PING");
        quint32 stamp = 0;
        while (!m_stop.load()) {
            xcb_client_message_event_t ev;
            std::memset(&ev, 0, sizeof ev);
            ev.response_type = XCB_CLIENT_MESSAGE;
            ev.format = 32;
            ev.window = window;
            ev.type = protocols;
            ev.data.data32[0] = ping;
            ev.data.data32[1] = ++stamp;
            ev.data.data32[2] = window;
            const qint64 sent = nowMs();
            xcb_send_event(c->get(), 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
            xcb_flush(c->get());
            m_sentAt = sent;
            bool answered = false;
            while (!answered && !m_stop.load()) {
                while (xcb_generic_event_t *e = xcb_poll_for_event(c->get())) {
                    if ((e->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                        const auto *cm = reinterpret_cast<xcb_client_message_event_t *>(e);
                        answered = answered || (cm->data.data32[0] == ping && cm->data.data32[1] == stamp);
                    }
                    std::free(e);
                }
                if (c->hasError()) {
                    m_broken = true;
                    return;
                }
                if (!answered) {
                    pollfd p{c->fd(), POLLIN, 0};
                    ::poll(&p, 1, 10);
                }
            }
            if (!answered)
                break;
            const qint64 waited = nowMs() - sent;
            m_sentAt = 0;
            m_longest = std::max(m_longest.load(), waited);
            if (waited > scaledMs(1000))
                ++m_slow;
            ++m_answered;
            const qint64 next = sent + everyMs;
            while (!m_stop.load() && nowMs() < next)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_broken{false};
    std::atomic<qint64> m_sentAt{0};
    std::atomic<qint64> m_longest{0};
    std::atomic<int> m_slow{0};
    std::atomic<int> m_answered{0};
    std::thread m_thread;
};

} // namespace vorpix::test

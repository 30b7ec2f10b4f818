#pragma once

// The clock of a press, read from the X server's own events: from a key sent through
// XTest until a window covering the screen is viewable, as the server tells every
// client that watches the root (CreateNotify, ConfigureNotify, MapNotify, UnmapNotify,
// ReparentNotify, DestroyNotify of its children), or until the pointer shows another
// cursor (XFixes' cursor notify). While the clock runs it makes no request and never
// polls: it sleeps on the connection's socket until the server writes.
#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QRect>

#include <chrono>
#include <map>
#include <memory>

namespace vorpix::bench {

class PressClock {
public:
    PressClock();
    ~PressClock();
    PressClock(const PressClock &) = delete;
    PressClock &operator=(const PressClock &) = delete;

    bool ok() const { return m_c != nullptr; }
    QSize screenSize() const;

    // Sends the key (press and release) and returns the milliseconds until a child of
    // the root covering at least `cover` of the screen's area is viewable; -1 when none
    // is within `timeoutMs`.
    double pressUntilViewable(uint32_t keysym, double cover, int timeoutMs);
    // The same until the pointer's cursor changes.
    double pressUntilCursorChange(uint32_t keysym, int timeoutMs);
    // For a program the caller starts: the milliseconds from `start` (taken right
    // before it started) until a child of the root covering `cover` is viewable, or the
    // cursor has changed since the last movePointer(); -1 after `timeoutMs`.
    using Clock = std::chrono::steady_clock;
    double viewableSince(Clock::time_point start, double cover, int timeoutMs);
    double cursorChangeSince(Clock::time_point start, int timeoutMs);

    // Untimed: a key, the pointer moved, and a wait until no window covering `cover`
    // is viewable any more (false after `timeoutMs`).
    void key(uint32_t keysym);
    void movePointer(int x, int y);
    bool waitUntilNoneViewable(double cover, int timeoutMs);

    // Takes in what the server reported so far, without waiting.
    void drain();

private:
    struct Child {
        QRect rect;
        bool mapped = false;
    };

    void sendKey(uint32_t keysym);
    bool anyViewableCovering(double cover) const;
    // Handles one event; true when it changed the cursor.
    bool handle(const xcb_generic_event_t *event);
    // Waits for events until `done` holds or `deadline` passes; false then.
    template <typename Done>
    bool waitFor(Done done, Clock::time_point deadline);

    std::unique_ptr<platform::xcb::Connection> m_c;
    xcb_key_symbols_t *m_syms = nullptr;
    std::map<xcb_window_t, Child> m_children;
    uint8_t m_cursorEvent = 0;
    bool m_cursorChanged = false;
};

} // namespace vorpix::bench

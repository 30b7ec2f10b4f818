#pragma once

// The clock of a press, read from the X server's own events: from a key sent through
// XTest until a window covering the screen is viewable, as the server tells every
// client that watches the root (CreateNotify, ConfigureNotify, MapNotify, UnmapNotify,
// ReparentNotify, DestroyNotify of its children), or until the pointer shows another
// cursor (XFixes' cursor notify), or until the server has drawn over most of the screen
// after such a window became viewable (DAMAGE on the root: what the server reports is
// drawn into windows, so the first picture a program shows). While the clock runs it
// makes no request and never polls: it sleeps on the connection's socket until the
// server writes.
#include "platform/xcb/xcbsupport.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <QRect>
#include <QRegion>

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
    // is within `timeoutMs`. `pressed`, when given, gets the moment the key was sent.
    using Clock = std::chrono::steady_clock;
    double pressUntilViewable(uint32_t keysym, double cover, int timeoutMs, Clock::time_point *pressed = nullptr);
    // The same until the pointer's cursor changes.
    double pressUntilCursorChange(uint32_t keysym, int timeoutMs);
    // For a program the caller starts: the milliseconds from `start` (taken right
    // before it started) until a child of the root covering `cover` is viewable, or the
    // cursor has changed since the last movePointer(); -1 after `timeoutMs`.
    double viewableSince(Clock::time_point start, double cover, int timeoutMs);
    double cursorChangeSince(Clock::time_point start, int timeoutMs);
    // Right after a window became viewable (one of the calls above returned): the
    // milliseconds from `start` until the drawing the server reported since then covers
    // `cover` of the screen; -1 after `timeoutMs` or where the server has no DAMAGE.
    double paintedSince(Clock::time_point start, double cover, int timeoutMs);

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
    uint8_t m_damageEvent = 0;
    QRegion m_drawn; // drawn since the last window became viewable
};

} // namespace vorpix::bench

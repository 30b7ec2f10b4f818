/*
 * Times how long a key press or a started program takes to show something on an X screen, using
 * the server's own events. The constructor subscribes to window, cursor and drawing events and
 * takes a first list of the root's children; after that, handle() keeps the list, the drawn region
 * and the cursor flag current. Each wait runs through waitFor(), which feeds queued events to
 * handle() one at a time and stops at the event that meets the condition. Events behind that one
 * stay queued, and paintedSince() relies on this when it follows a wait for a viewable window.
 */
#include "pressclock.h"

#include <xcb/damage.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xfixes.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <cstdlib>

namespace vorpix::bench {

PressClock::PressClock()
    : m_c(platform::xcb::Connection::open())
{
    // The waits and the input methods use the connection unchecked, so a caller must know it
    // opened before calling them.
    if (!m_c)
        return;
    xcb_connection_t *c = m_c->get();
    // Selected before the tree is read, so a window created or mapped meanwhile still reaches the
    // list through its events.
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, m_c->root(), XCB_CW_EVENT_MASK, &mask);
    const xcb_query_extension_reply_t *fixes = xcb_get_extension_data(c, &xcb_xfixes_id);
    if (fixes && fixes->present) {
        std::free(xcb_xfixes_query_version_reply(c, xcb_xfixes_query_version(c, 4, 0), nullptr));
        xcb_xfixes_select_cursor_input(c, m_c->root(), XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
        // The server assigns extension event numbers at run time; zero here means the extension is
        // absent, and handle() then skips the comparison.
        m_cursorEvent = uint8_t(fixes->first_event + XCB_XFIXES_CURSOR_NOTIFY);
    }
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(c, &xcb_damage_id);
    if (damage && damage->present) {
        std::free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), nullptr));
        // Every rectangle drawn anywhere on the screen, as it is drawn.
        xcb_damage_create(c, xcb_generate_id(c), m_c->root(), XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        m_damageEvent = uint8_t(damage->first_event + XCB_DAMAGE_NOTIFY);
    }
    m_syms = xcb_key_symbols_alloc(c);
    // The children there are now, with their places and whether they show; from here on
    // the events keep the list.
    if (xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, m_c->root()), nullptr)) {
        const xcb_window_t *kids = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            xcb_get_window_attributes_reply_t *a =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, kids[i]), nullptr);
            xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, kids[i]), nullptr);
            // A window destroyed since the tree was read gives no reply and is left out.
            if (a && g)
                m_children[kids[i]] = {QRect(g->x, g->y, g->width, g->height), a->map_state != XCB_MAP_STATE_UNMAPPED};
            std::free(a);
            std::free(g);
        }
        std::free(tree);
    }
    m_c->sync();
    drain();
}

PressClock::~PressClock()
{
    if (m_syms)
        xcb_key_symbols_free(m_syms);
}

QSize PressClock::screenSize() const
{
    return m_c ? QSize(m_c->screen()->width_in_pixels, m_c->screen()->height_in_pixels) : QSize();
}

// Returns true for a cursor change alone; window and drawing events update the state and return
// false.
bool PressClock::handle(const xcb_generic_event_t *e)
{
    // The top bit marks events sent by another client; it is masked off so they match the same
    // cases.
    const uint8_t type = e->response_type & 0x7f;
    const xcb_window_t root = m_c->root();
    switch (type) {
    case XCB_CREATE_NOTIFY: {
        const auto *ev = reinterpret_cast<const xcb_create_notify_event_t *>(e);
        if (ev->parent == root)
            m_children[ev->window] = {QRect(ev->x, ev->y, ev->width, ev->height), false};
        break;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto *ev = reinterpret_cast<const xcb_configure_notify_event_t *>(e);
        if (auto it = m_children.find(ev->window); it != m_children.end())
            it->second.rect = QRect(ev->x, ev->y, ev->width, ev->height);
        break;
    }
    case XCB_MAP_NOTIFY: {
        const auto *ev = reinterpret_cast<const xcb_map_notify_event_t *>(e);
        if (auto it = m_children.find(ev->window); it != m_children.end())
            it->second.mapped = true;
        break;
    }
    case XCB_UNMAP_NOTIFY: {
        const auto *ev = reinterpret_cast<const xcb_unmap_notify_event_t *>(e);
        if (auto it = m_children.find(ev->window); it != m_children.end())
            it->second.mapped = false;
        break;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto *ev = reinterpret_cast<const xcb_reparent_notify_event_t *>(e);
        // The event carries no size, so 1 by 1 stands until a configure event arrives. The server
        // unmaps a mapped window before reparenting and maps it again after, so a map event sets
        // the flag.
        if (ev->parent == root)
            m_children[ev->window] = {QRect(ev->x, ev->y, 1, 1), false};
        else
            m_children.erase(ev->window);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        m_children.erase(reinterpret_cast<const xcb_destroy_notify_event_t *>(e)->window);
        break;
    default:
        if (m_damageEvent && type == m_damageEvent) {
            const auto *ev = reinterpret_cast<const xcb_damage_notify_event_t *>(e);
            m_drawn += QRect(ev->area.x, ev->area.y, ev->area.width, ev->area.height);
            break;
        }
        if (m_cursorEvent && type == m_cursorEvent)
            return true;
        break;
    }
    return false;
}

void PressClock::drain()
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(m_c->get())) {
        // handle() comes first because the short circuit would otherwise drop events once the flag
        // is set.
        m_cursorChanged = handle(e) || m_cursorChanged;
        std::free(e);
    }
}

// One window must reach the share alone, counting its on-screen part; stacking is ignored. With
// 0.5 on 1920x1080 the need is 1036800 pixels: a 960x1080 window at the origin just passes, while
// a full-size one shifted right by 1000 shows 920x1080, or 993600, and fails.
bool PressClock::anyViewableCovering(double cover) const
{
    const QSize screen = screenSize();
    const double need = cover * double(screen.width()) * double(screen.height());
    const QRect whole(QPoint(0, 0), screen);
    for (const auto &[window, child] : m_children) {
        if (!child.mapped)
            continue;
        const QRect on = child.rect.intersected(whole);
        if (double(on.width()) * double(on.height()) >= need)
            return true;
    }
    return false;
}

template <typename Done>
bool PressClock::waitFor(Done done, Clock::time_point deadline)
{
    xcb_connection_t *c = m_c->get();
    for (;;) {
        // What xcb has read already is handled before sleeping on the socket.
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            m_cursorChanged = handle(e) || m_cursorChanged;
            std::free(e);
            if (done())
                return true;
        }
        // Also catches a condition that held before any event came, so a wait can succeed at once.
        if (done())
            return true;
        // The deadline is looked at only when the queue is empty. Less than a whole millisecond
        // left rounds to 0 and ends the wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 || xcb_connection_has_error(c))
            return false;
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, int(left));
    }
}

// A keysym with no keycode sends nothing, and a timed press then ends in its timeout. The flush
// matters because the wait that follows only reads.
void PressClock::sendKey(uint32_t keysym)
{
    xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_syms, keysym);
    if (!codes)
        return;
    for (uint8_t type : {uint8_t(XCB_KEY_PRESS), uint8_t(XCB_KEY_RELEASE)})
        xcb_test_fake_input(m_c->get(), type, codes[0], XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    std::free(codes);
    xcb_flush(m_c->get());
}

double PressClock::pressUntilViewable(uint32_t keysym, double cover, int timeoutMs, Clock::time_point *pressed)
{
    // Old events are handled before the clock starts, so their cost is not timed. An overlay still
    // listed as mapped would end the wait immediately, so the previous one must be gone first.
    drain();
    const Clock::time_point start = Clock::now();
    if (pressed)
        *pressed = start;
    sendKey(keysym);
    if (!waitFor([&] { return anyViewableCovering(cover); }, start + std::chrono::milliseconds(timeoutMs)))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double PressClock::pressUntilCursorChange(uint32_t keysym, int timeoutMs)
{
    drain();
    // Cleared after the drain, so a cursor change from before the press cannot count.
    m_cursorChanged = false;
    const Clock::time_point start = Clock::now();
    sendKey(keysym);
    if (!waitFor([&] { return m_cursorChanged; }, start + std::chrono::milliseconds(timeoutMs)))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Both the result and the timeout run from the caller's start, not from this call.
double PressClock::viewableSince(Clock::time_point start, double cover, int timeoutMs)
{
    if (!waitFor([&] { return anyViewableCovering(cover); }, start + std::chrono::milliseconds(timeoutMs)))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The flag is not cleared here, so a change already read still counts; movePointer() clears it and
// belongs before the start is taken.
double PressClock::cursorChangeSince(Clock::time_point start, int timeoutMs)
{
    if (!waitFor([&] { return m_cursorChanged; }, start + std::chrono::milliseconds(timeoutMs)))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Only drawing handled after this call counts, yet the time runs from the given start. Returns -1
// without the damage extension or on timeout.
double PressClock::paintedSince(Clock::time_point start, double cover, int timeoutMs)
{
    if (!m_damageEvent)
        return -1;
    // The events up to the window's map have been handled, none after it.
    m_drawn = QRegion();
    const QSize screen = screenSize();
    const double need = cover * double(screen.width()) * double(screen.height());
    const auto drawnEnough = [&] {
        double area = 0;
        // A region's rectangles never overlap, so an area painted twice is summed once.
        for (const QRect &r : m_drawn)
            area += double(r.width()) * double(r.height());
        return area >= need;
    };
    if (!waitFor(drawnEnough, start + std::chrono::milliseconds(timeoutMs)))
        return -1;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PressClock::key(uint32_t keysym)
{
    sendKey(keysym);
}

void PressClock::movePointer(int x, int y)
{
    xcb_test_fake_input(m_c->get(), XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, m_c->root(), int16_t(x), int16_t(y), 0);
    m_c->sync();
    drain();
    // Cleared last, so a cursor change caused by the move itself is not taken for the tool's or
    // overlay's.
    m_cursorChanged = false;
}

// Here the timeout runs from the call; false means a covering window was still mapped when the
// wait ended.
bool PressClock::waitUntilNoneViewable(double cover, int timeoutMs)
{
    return waitFor([&] { return !anyViewableCovering(cover); }, Clock::now() + std::chrono::milliseconds(timeoutMs));
}

} // namespace vorpix::bench

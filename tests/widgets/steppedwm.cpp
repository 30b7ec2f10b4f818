// A window manager for tests that answers every placement in steps, each sent as an
// answer of its own (a ConfigureNotify) and `--step-ms` apart, so that a client sees
// every place its window passes through on the way:
// - a new window's frame comes up at the screen's lower right corner, mostly off the
//   screen (told to the client before the window shows), and then goes where the window
//   asked to be;
// - a move or resize first gives the window its new size where it was, and then moves
//   it to its new place.
// Frames are plain borders of `--frame L,T,R,B` pixels, told to clients through
// _NET_FRAME_EXTENTS. Nothing else of a desktop is there: no focus rules, no stacking
// list, no work area. It runs until the X server goes away.
//
//   vorpix_steppedwm [--step-ms N] [--frame L,T,R,B]

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <string>

#include <poll.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Margins {
    int left = 4, top = 24, right = 4, bottom = 4;
};

struct Managed {
    xcb_window_t frame = XCB_NONE;
    int frameX = 0, frameY = 0; // the frame's place on the root
    int width = 0, height = 0;  // the client's size
    bool staticGravity = false; // positions asked for name the client's own corner
};

// A place still to be reached: the frame of `client` moves to (x, y) when it is due.
struct Step {
    Clock::time_point due;
    xcb_window_t client;
    int x, y;
};

xcb_connection_t *c = nullptr;
xcb_screen_t *screen = nullptr;
Margins margins;
std::chrono::milliseconds stepGap{5};
std::map<xcb_window_t, Managed> clients;
std::deque<Step> steps;

xcb_atom_t atom(const char *name)
{
    xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : XCB_NONE;
    std::free(r);
    return a;
}

// Whether the client's size hints ask for static gravity: then the place it asks for is
// that of its own top left corner, else that of its frame's.
bool asksStaticGravity(xcb_window_t client)
{
    xcb_get_property_reply_t *r = xcb_get_property_reply(
        c, xcb_get_property(c, 0, client, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 0, 18), nullptr);
    bool isStatic = false;
    if (r && r->format == 32 && xcb_get_property_value_length(r) >= 18 * 4) {
        const auto *hints = static_cast<const uint32_t *>(xcb_get_property_value(r));
        const uint32_t winGravityFlag = 1u << 9;
        isStatic = (hints[0] & winGravityFlag) && hints[17] == XCB_GRAVITY_STATIC;
    }
    std::free(r);
    return isStatic;
}

// Tells the client where it is now, in root coordinates (the answer to a configure
// request that the window manager handled).
void tellPlace(xcb_window_t client, const Managed &m)
{
    xcb_configure_notify_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CONFIGURE_NOTIFY;
    ev.event = client;
    ev.window = client;
    ev.above_sibling = XCB_NONE;
    ev.x = int16_t(m.frameX + margins.left);
    ev.y = int16_t(m.frameY + margins.top);
    ev.width = uint16_t(m.width);
    ev.height = uint16_t(m.height);
    ev.border_width = 0;
    ev.override_redirect = 0;
    xcb_send_event(c, 0, client, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char *>(&ev));
    xcb_flush(c);
}

void moveFrame(xcb_window_t client, Managed &m, int x, int y)
{
    m.frameX = x;
    m.frameY = y;
    const uint32_t place[] = {uint32_t(x), uint32_t(y)};
    xcb_configure_window(c, m.frame, XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place);
    tellPlace(client, m);
}

void resizeClient(xcb_window_t client, Managed &m, int width, int height)
{
    m.width = std::max(1, width);
    m.height = std::max(1, height);
    const uint32_t clientSize[] = {uint32_t(m.width), uint32_t(m.height)};
    xcb_configure_window(c, client, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, clientSize);
    const uint32_t frameSize[] = {uint32_t(m.width + margins.left + margins.right),
                                  uint32_t(m.height + margins.top + margins.bottom)};
    xcb_configure_window(c, m.frame, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, frameSize);
    tellPlace(client, m);
}

// The frame's place for a place the client asked for.
void framePlaceFor(const Managed &m, int x, int y, int *frameX, int *frameY)
{
    *frameX = m.staticGravity ? x - margins.left : x;
    *frameY = m.staticGravity ? y - margins.top : y;
}

// The steps still due for the client are taken now, in order, before a new request of
// its own is answered.
void finishStepsOf(xcb_window_t client)
{
    for (auto it = steps.begin(); it != steps.end();) {
        if (it->client != client) {
            ++it;
            continue;
        }
        auto m = clients.find(client);
        if (m != clients.end())
            moveFrame(client, m->second, it->x, it->y);
        it = steps.erase(it);
    }
}

void stepLater(xcb_window_t client, int frameX, int frameY)
{
    steps.push_back({Clock::now() + stepGap, client, frameX, frameY});
}

void manage(xcb_window_t client)
{
    xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, client), nullptr);
    if (!g) {
        xcb_map_window(c, client);
        return;
    }
    Managed m;
    m.width = g->width;
    m.height = g->height;
    m.staticGravity = asksStaticGravity(client);
    int targetX = 0, targetY = 0;
    framePlaceFor(m, g->x, g->y, &targetX, &targetY);
    std::free(g);

    m.frame = xcb_generate_id(c);
    const uint32_t frameValues[] = {0x5a6e8c, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // First at the screen's lower right corner, mostly off it, where no window asked to
    // be: a client that fits its window on this answer moves it away from its place.
    const int16_t firstX = int16_t(screen->width_in_pixels - 40), firstY = int16_t(screen->height_in_pixels - 40);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m.frame, screen->root, firstX, firstY,
                      uint16_t(m.width + margins.left + margins.right), uint16_t(m.height + margins.top + margins.bottom),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, frameValues);
    const uint32_t extents[] = {uint32_t(margins.left), uint32_t(margins.right), uint32_t(margins.top),
                                uint32_t(margins.bottom)};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, client, atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4,
                        extents);
    xcb_change_save_set(c, XCB_SET_MODE_INSERT, client);
    const uint32_t noBorder[] = {0};
    xcb_configure_window(c, client, XCB_CONFIG_WINDOW_BORDER_WIDTH, noBorder);
    xcb_reparent_window(c, client, m.frame, int16_t(margins.left), int16_t(margins.top));
    m.frameX = firstX;
    m.frameY = firstY;
    clients[client] = m;
    // The place is told as soon as the frame is there, before the window shows.
    tellPlace(client, m);
    xcb_map_window(c, client);
    xcb_map_window(c, m.frame);
    // Then where it asked to be.
    stepLater(client, targetX, targetY);
}

void configure(const xcb_configure_request_event_t *r)
{
    auto it = clients.find(r->window);
    if (it == clients.end()) {
        // Not a window of ours: as asked.
        uint32_t values[7];
        int n = 0;
        if (r->value_mask & XCB_CONFIG_WINDOW_X)
            values[n++] = uint32_t(r->x);
        if (r->value_mask & XCB_CONFIG_WINDOW_Y)
            values[n++] = uint32_t(r->y);
        if (r->value_mask & XCB_CONFIG_WINDOW_WIDTH)
            values[n++] = r->width;
        if (r->value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            values[n++] = r->height;
        if (r->value_mask & XCB_CONFIG_WINDOW_BORDER_WIDTH)
            values[n++] = r->border_width;
        if (r->value_mask & XCB_CONFIG_WINDOW_SIBLING)
            values[n++] = r->sibling;
        if (r->value_mask & XCB_CONFIG_WINDOW_STACK_MODE)
            values[n++] = r->stack_mode;
        xcb_configure_window(c, r->window, r->value_mask, values);
        xcb_flush(c);
        return;
    }
    finishStepsOf(r->window);
    Managed &m = it->second;
    if (r->value_mask & XCB_CONFIG_WINDOW_STACK_MODE) {
        const uint32_t mode[] = {r->stack_mode};
        xcb_configure_window(c, m.frame, XCB_CONFIG_WINDOW_STACK_MODE, mode);
    }
    // The new size where the window is; then, a step later, its new place.
    const int width = (r->value_mask & XCB_CONFIG_WINDOW_WIDTH) ? r->width : m.width;
    const int height = (r->value_mask & XCB_CONFIG_WINDOW_HEIGHT) ? r->height : m.height;
    resizeClient(r->window, m, width, height);
    int frameX = m.frameX, frameY = m.frameY;
    if (r->value_mask & (XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y)) {
        int x = 0, y = 0;
        framePlaceFor(m, r->x, r->y, &x, &y);
        if (r->value_mask & XCB_CONFIG_WINDOW_X)
            frameX = x;
        if (r->value_mask & XCB_CONFIG_WINDOW_Y)
            frameY = y;
    }
    if (frameX != m.frameX || frameY != m.frameY)
        stepLater(r->window, frameX, frameY);
}

// The client let its window go (withdrawn or destroyed): its frame goes too.
void release(xcb_window_t client, bool destroyed)
{
    auto it = clients.find(client);
    if (it == clients.end())
        return;
    steps.erase(std::remove_if(steps.begin(), steps.end(), [client](const Step &s) { return s.client == client; }),
                steps.end());
    const Managed m = it->second;
    clients.erase(it);
    if (!destroyed) {
        xcb_reparent_window(c, client, screen->root, int16_t(m.frameX + margins.left), int16_t(m.frameY + margins.top));
        xcb_change_save_set(c, XCB_SET_MODE_DELETE, client);
    }
    xcb_destroy_window(c, m.frame);
    xcb_flush(c);
}

bool takeOver()
{
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    if (xcb_generic_error_t *e = xcb_request_check(c, xcb_change_window_attributes_checked(c, screen->root, XCB_CW_EVENT_MASK, mask))) {
        std::free(e);
        std::fprintf(stderr, "steppedwm: another window manager runs on this display\n");
        return false;
    }
    // The check window and the hints that tell clients which window manager runs and
    // that it announces its frames.
    const xcb_window_t check = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, check, screen->root, -10, -10, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      screen->root_visual, 0, nullptr);
    const xcb_atom_t checkAtom = atom("_NET_SUPPORTING_WM_CHECK");
    for (const xcb_window_t w : {check, screen->root})
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, checkAtom, XCB_ATOM_WINDOW, 32, 1, &check);
    const char name[] = "steppedwm";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, check, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                        sizeof name - 1, name);
    const xcb_atom_t supported[] = {checkAtom, atom("_NET_FRAME_EXTENTS"), atom("_NET_WM_NAME")};
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, screen->root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                        sizeof supported / sizeof supported[0], supported);
    xcb_flush(c);
    return true;
}

void handle(xcb_generic_event_t *e)
{
    switch (e->response_type & 0x7f) {
    case XCB_MAP_REQUEST: {
        const auto *r = reinterpret_cast<xcb_map_request_event_t *>(e);
        if (clients.count(r->window))
            xcb_map_window(c, r->window);
        else
            manage(r->window);
        xcb_flush(c);
        break;
    }
    case XCB_CONFIGURE_REQUEST:
        configure(reinterpret_cast<xcb_configure_request_event_t *>(e));
        break;
    case XCB_UNMAP_NOTIFY: {
        const auto *u = reinterpret_cast<xcb_unmap_notify_event_t *>(e);
        // Seen once through the frame (its substructure): the client withdrew.
        auto it = clients.find(u->window);
        if (it != clients.end() && u->event == it->second.frame)
            release(u->window, false);
        break;
    }
    case XCB_DESTROY_NOTIFY:
        release(reinterpret_cast<xcb_destroy_notify_event_t *>(e)->window, true);
        break;
    default:
        break;
    }
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--step-ms") {
            stepGap = std::chrono::milliseconds(std::max(0, std::atoi(argv[i + 1])));
        } else if (option == "--frame"
                   && std::sscanf(argv[i + 1], "%d,%d,%d,%d", &margins.left, &margins.top, &margins.right,
                                  &margins.bottom)
                          == 4) {
        } else {
            std::fprintf(stderr, "usage: %s [--step-ms N] [--frame L,T,R,B]\n", argv[0]);
            return 2;
        }
    }
    int screenNumber = 0;
    c = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "steppedwm: no X display\n");
        return 1;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    screen = it.data;
    if (!takeOver())
        return 1;
    while (!xcb_connection_has_error(c)) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            handle(e);
            std::free(e);
        }
        // The steps that are due, in the order they were asked for.
        const Clock::time_point now = Clock::now();
        while (!steps.empty() && steps.front().due <= now) {
            const Step step = steps.front();
            steps.pop_front();
            auto m = clients.find(step.client);
            if (m != clients.end())
                moveFrame(step.client, m->second, step.x, step.y);
        }
        int wait = -1;
        if (!steps.empty())
            wait = int(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(steps.front().due - Clock::now()).count() + 1));
        pollfd p{xcb_get_file_descriptor(c), POLLIN, 0};
        ::poll(&p, 1, wait);
    }
    return 0;
}

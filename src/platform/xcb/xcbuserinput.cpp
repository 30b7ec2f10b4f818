// The system-wide watch of real user input over XInput 2 raw events of the root
// window: button presses and releases (wheel steps are buttons 4 to 7) and key
// presses. Pointer motion and key releases count for nothing. Input this program
// injected through XTest is told apart by counting: every press or release we
// inject is expected once from an XTEST device, and such an event is ours while
// the count lasts; the same event from another client's XTest is user input.

#include "platform/userinputwatch.h"

#include "platform/xcb/xcbsupport.h"

#include <xcb/xinput.h>

#include <QElapsedTimer>
#include <QSet>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <poll.h>
#include <thread>

namespace vorpix::platform {

namespace {

struct Watch {
    std::thread thread;
    std::atomic<bool> stop{false};
};
Watch *g_watch = nullptr;
std::mutex g_watchMutex;

// Own injections not yet seen again as raw events, and when the last one was sent:
// an expectation older than a second is dropped (the event never came back).
std::atomic<int> g_ownPending{0};
std::atomic<qint64> g_ownSentAtMs{0};
QElapsedTimer &clock()
{
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer;
}

bool consumeOwnInjection()
{
    if (clock().elapsed() - g_ownSentAtMs.load() > 1000) {
        g_ownPending = 0;
        return false;
    }
    int pending = g_ownPending.load();
    while (pending > 0) {
        if (g_ownPending.compare_exchange_weak(pending, pending - 1))
            return true;
    }
    return false;
}

QSet<quint16> xtestDevices(xcb_connection_t *c)
{
    QSet<quint16> ids;
    xcb_input_xi_query_device_reply_t *reply =
        xcb_input_xi_query_device_reply(c, xcb_input_xi_query_device(c, XCB_INPUT_DEVICE_ALL), nullptr);
    if (!reply)
        return ids;
    for (auto it = xcb_input_xi_query_device_infos_iterator(reply); it.rem; xcb_input_xi_device_info_next(&it)) {
        const QByteArray name(xcb_input_xi_device_info_name(it.data), xcb_input_xi_device_info_name_length(it.data));
        if (name.contains("XTEST"))
            ids.insert(it.data->deviceid);
    }
    std::free(reply);
    return ids;
}

quint64 activeWindow(xcb_connection_t *c, xcb_window_t root)
{
    const QList<quint32> v = xcb::property32(c, root, xcb::atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return v.isEmpty() ? 0 : v.first();
}

void watchLoop(std::unique_ptr<xcb::Connection> conn, quint8 opcode, Watch *watch,
               std::function<void(bool, quint64)> onInput)
{
    xcb_connection_t *c = conn->get();
    QSet<quint16> xtest = xtestDevices(c);
    while (!watch->stop) {
        pollfd pfd{conn->fd(), POLLIN, 0};
        if (::poll(&pfd, 1, 200) < 0 || conn->hasError())
            break;
        while (xcb_generic_event_t *ev = xcb_poll_for_event(c)) {
            if ((ev->response_type & 0x7f) == XCB_GE_GENERIC) {
                auto *ge = reinterpret_cast<xcb_ge_generic_event_t *>(ev);
                if (ge->extension == opcode) {
                    auto *raw = reinterpret_cast<xcb_input_raw_button_press_event_t *>(ev);
                    const bool key = ge->event_type == XCB_INPUT_RAW_KEY_PRESS;
                    const bool buttonDown = ge->event_type == XCB_INPUT_RAW_BUTTON_PRESS;
                    const bool buttonUp = ge->event_type == XCB_INPUT_RAW_BUTTON_RELEASE;
                    if (key || buttonDown || buttonUp) {
                        if (!(xtest.contains(raw->sourceid) && consumeOwnInjection())) {
                            const bool wheel = raw->detail >= 4 && raw->detail <= 7;
                            const bool focus = key || (buttonDown && !wheel);
                            onInput(focus, focus ? activeWindow(c, conn->root()) : 0);
                        }
                    }
                }
            }
            std::free(ev);
        }
    }
}

} // namespace

void noteOwnInjectedInput()
{
    g_ownSentAtMs = clock().elapsed();
    ++g_ownPending;
}

bool startUserInputWatch(std::function<void(bool focusInput, quint64 rootWindow)> onInput)
{
    std::lock_guard lock(g_watchMutex);
    if (g_watch)
        return true;
    if (qgetenv("VORPIX_PLATFORM") == "fake" || !xcb::qtConnection())
        return false;
    std::unique_ptr<xcb::Connection> conn = xcb::Connection::open();
    if (!conn)
        return false;
    xcb_connection_t *c = conn->get();
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_input_id);
    if (!ext || !ext->present)
        return false;
    xcb_input_xi_query_version_reply_t *version =
        xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr);
    const bool xi2 = version && version->major_version >= 2;
    std::free(version);
    if (!xi2)
        return false;
    struct {
        xcb_input_event_mask_t head;
        uint32_t mask;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS
               | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE};
    xcb_generic_error_t *err =
        xcb_request_check(c, xcb_input_xi_select_events_checked(c, conn->root(), 1, &mask.head));
    if (err) {
        std::free(err);
        return false;
    }
    g_watch = new Watch;
    g_watch->thread = std::thread(watchLoop, std::move(conn), ext->major_opcode, g_watch, std::move(onInput));
    return true;
}

void stopUserInputWatch()
{
    std::lock_guard lock(g_watchMutex);
    if (!g_watch)
        return;
    g_watch->stop = true;
    g_watch->thread.join();
    delete g_watch;
    g_watch = nullptr;
}

} // namespace vorpix::platform

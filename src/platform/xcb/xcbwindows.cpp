// The desktop's top-level windows through the window manager's EWMH properties;
// window images through the compositing extension.
#include "platform/windowsystem.h"

#include "base/outsidetext.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

#include <xcb/composite.h>
#include <xcb/damage.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vorpix::platform::xcb {

namespace {

constexpr uint32_t kWmStateIconic = 3;
// What is read of the lists and properties other clients write: the topmost windows of
// a listing, the atoms of a window's state and types, the children of a window searched.
constexpr int kMaxListedWindows = 512;
constexpr uint32_t kMaxStateAtoms = 32;
constexpr int kMaxSearchedChildren = 64;

// The name of a window type the program knows ("NORMAL", "DIALOG", …); empty for any
// other atom.
QString windowTypeName(xcb_connection_t *c, xcb_atom_t type)
{
    static const char *const kTypes[] = {"DESKTOP", "DOCK",    "TOOLBAR", "MENU",         "UTILITY",
                                         "SPLASH",  "DIALOG",  "NORMAL",  "DROPDOWN_MENU", "POPUP_MENU",
                                         "TOOLTIP", "NOTIFICATION", "COMBO", "DND"};
    for (const char *name : kTypes) {
        const QByteArray full = QByteArray("_NET_WM_WINDOW_TYPE_").append(name);
        if (atom(c, full.constData()) == type)
            return QString::fromLatin1(name);
    }
    return {};
}

// The steps a window's size keeps to (WM_NORMAL_HINTS: its size increments, counted
// from its base size, within its least and largest sizes), as the window manager
// rounds a requested size by them.
SizeSteps sizeStepsOf(const QList<quint32> &hints)
{
    SizeSteps steps;
    if (hints.size() < 18)
        return steps;
    const quint32 flags = hints[0];
    constexpr quint32 kMinSize = 1u << 4, kMaxSize = 1u << 5, kResizeInc = 1u << 6, kBaseSize = 1u << 8;
    const auto size = [&](int at) { return QSize(int(std::min<quint32>(hints[at], 65535)), int(std::min<quint32>(hints[at + 1], 65535))); };
    if (flags & kMinSize)
        steps.minimum = size(5);
    if (flags & kMaxSize)
        steps.maximum = size(7);
    if (flags & kResizeInc)
        steps.increment = size(9);
    // Without a base size the least size counts as one, and the other way round.
    steps.base = (flags & kBaseSize) ? size(15) : steps.minimum;
    if (!(flags & kMinSize))
        steps.minimum = steps.base;
    return steps;
}

// Waits on a connection's events until the deadline or until `stop` says so.
template <class F>
void waitForEvents(Connection &conn, const QDeadlineTimer &deadline, F handle)
{
    for (;;) {
        while (xcb_generic_event_t *e = xcb_poll_for_event(conn.get())) {
            const bool stop = handle(e);
            std::free(e);
            if (stop)
                return;
        }
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || conn.hasError())
            return;
        pollfd pfd{conn.fd(), POLLIN, 0};
        ::poll(&pfd, 1, int(left));
    }
}

class XcbWindows final : public WindowBackend {
public:
    XcbWindows() { m_conn = Connection::open(); }
    // The windows of another X server (the hidden desktop's), through connections of
    // their own.
    XcbWindows(const QByteArray &display, const QByteArray &cookie)
        : m_display(display), m_cookie(cookie)
    {
        m_conn = Connection::open(display, cookie);
    }

    QList<quint64> topLevelWindows() override
    {
        QList<quint64> out;
        if (!ok())
            return out;
        xcb_connection_t *c = m_conn->get();
        // Any client may write the root's lists: only their top is read.
        QList<quint32> list =
            property32Tail(c, root(), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW, kMaxListedWindows);
        if (list.isEmpty())
            list = property32Tail(c, root(), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, kMaxListedWindows);
        if (list.isEmpty()) {
            // No window manager: the root's mapped children, bottom to top.
            if (xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, root()), nullptr)) {
                const xcb_window_t *kids = xcb_query_tree_children(r);
                const int count = xcb_query_tree_children_length(r);
                for (int i = std::max(0, count - kMaxListedWindows); i < count; ++i)
                    list.append(kids[i]);
                std::free(r);
            }
        }
        for (auto it = list.crbegin(); it != list.crend(); ++it)
            out.append(*it);
        return out;
    }

    bool isWindow(quint64 id) override
    {
        if (!ok() || !id || id > 0xffffffffu)
            return false;
        xcb_get_window_attributes_reply_t *r =
            xcb_get_window_attributes_reply(m_conn->get(), xcb_get_window_attributes(m_conn->get(), xcb_window_t(id)), nullptr);
        std::free(r);
        return r != nullptr;
    }

    std::optional<WindowProps> properties(quint64 id) override
    {
        if (!ok() || !id || id > 0xffffffffu)
            return std::nullopt;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t w = xcb_window_t(id);
        // Every property is another client's and may hold anything of any length: each
        // is read no further than what is used of it.
        const auto prop = [&](const char *name, xcb_atom_t type, uint32_t units) {
            return xcb_get_property(c, 0, w, atom(c, name), type, 0, units);
        };
        // A title or a class is read no further than the program keeps of it (four bytes
        // a character at most), whatever the window put there.
        constexpr uint32_t nameUnits = uint32_t(outsidetext::kMaxNameChars);
        // Every request first, then the replies: one round trip for the lot.
        const auto attrCookie = xcb_get_window_attributes(c, w);
        const auto geomCookie = xcb_get_geometry(c, w);
        const auto posCookie = xcb_translate_coordinates(c, w, root(), 0, 0);
        const auto extentsCookie = prop("_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, 4);
        const auto transientCookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1);
        const auto classCookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, nameUnits);
        const auto pidCookie = prop("_NET_WM_PID", XCB_ATOM_CARDINAL, 1);
        const unsigned int serverPidRequest = requestClientProcessId(c, w);
        const auto netNameCookie = xcb_get_property(c, 0, w, atom(c, "_NET_WM_NAME"), atom(c, "UTF8_STRING"), 0, nameUnits);
        const auto nameCookie = xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_ATOM_ANY, 0, nameUnits);
        const auto stateCookie = prop("_NET_WM_STATE", XCB_ATOM_ATOM, kMaxStateAtoms);
        const auto typeCookie = prop("_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM, kMaxStateAtoms);
        const auto wmStateCookie = prop("WM_STATE", atom(c, "WM_STATE"), 2);

        xcb_get_window_attributes_reply_t *attr = xcb_get_window_attributes_reply(c, attrCookie, nullptr);
        xcb_get_geometry_reply_t *geom = xcb_get_geometry_reply(c, geomCookie, nullptr);
        xcb_translate_coordinates_reply_t *pos = xcb_translate_coordinates_reply(c, posCookie, nullptr);
        const QList<quint32> extents = values32(c, extentsCookie);
        const QList<quint32> transient = values32(c, transientCookie);
        const QByteArray wmClass = bytes(c, classCookie);
        const QList<quint32> pid = values32(c, pidCookie);
        const quint32 serverPid = clientProcessIdReply(c, serverPidRequest);
        const QByteArray netName = bytes(c, netNameCookie);
        const QByteArray name = bytes(c, nameCookie);
        const QList<quint32> state = values32(c, stateCookie);
        const QList<quint32> types = values32(c, typeCookie);
        const QList<quint32> wmState = values32(c, wmStateCookie);

        std::optional<WindowProps> out;
        if (attr && geom && pos) {
            WindowProps p;
            p.id = id;
            p.mapped = attr->map_state == XCB_MAP_STATE_VIEWABLE;
            QRect client(pos->dst_x, pos->dst_y, geom->width, geom->height);
            if (extents.size() == 4)
                client.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
            p.frameRect = client;
            p.owner = transient.value(0);
            // WM_CLASS holds the instance and the class, each ended by a zero.
            const QList<QByteArray> parts = wmClass.split('\0');
            p.className = outsidetext::name(QString::fromLocal8Bit(parts.value(1)));
            // The pid a window names is only its claim; the X server knows who made it.
            p.pid = believedProcessId(serverPid, pid.value(0), w, m_display.isEmpty());
            // Titles are any program's text: one line, no turns of direction, bounded.
            p.title = outsidetext::name(!netName.isEmpty() ? outsidetext::fromUtf8Prefix(netName) : QString::fromLatin1(name));
            p.minimized = wmState.value(0) == kWmStateIconic || state.contains(atom(c, "_NET_WM_STATE_HIDDEN"));
            p.maximized = state.contains(atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"))
                          && state.contains(atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"));
            p.above = state.contains(atom(c, "_NET_WM_STATE_ABOVE"));
            bool tool = state.contains(atom(c, "_NET_WM_STATE_SKIP_TASKBAR"));
            // The types are known atoms compared by value: a name the program does not
            // know is never asked of the server.
            for (quint32 t : types) {
                const QString typeName = windowTypeName(c, t);
                if (typeName.isEmpty() || p.windowTypes.contains(typeName))
                    continue;
                static const QSet<QString> toolTypes{
                    QStringLiteral("UTILITY"),      QStringLiteral("TOOLBAR"), QStringLiteral("MENU"),
                    QStringLiteral("DROPDOWN_MENU"), QStringLiteral("POPUP_MENU"), QStringLiteral("TOOLTIP"),
                    QStringLiteral("NOTIFICATION"), QStringLiteral("COMBO"),   QStringLiteral("DND"),
                    QStringLiteral("SPLASH")};
                tool = tool || toolTypes.contains(typeName);
                p.windowTypes.append(typeName);
            }
            p.toolWindow = tool || attr->override_redirect;
            out = p;
        }
        std::free(attr);
        std::free(geom);
        std::free(pos);
        return out;
    }

    quint64 activeWindow() override
    {
        if (!ok())
            return 0;
        xcb_connection_t *c = m_conn->get();
        return property32(c, root(), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW).value(0);
    }

    quint64 focusWindow() override
    {
        if (!ok())
            return 0;
        xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(m_conn->get(), xcb_get_input_focus(m_conn->get()), nullptr);
        quint64 focus = r ? r->focus : 0;
        std::free(r);
        return focus <= XCB_INPUT_FOCUS_POINTER_ROOT ? 0 : focus;
    }

    // An EWMH request to the window manager about window `w`.
    void sendToRoot(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
    {
        const xcb_client_message_event_t ev = clientMessage(w, type, data);
        xcb_send_event(m_conn->get(), 0, root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&ev));
    }

    void requestActivate(quint64 id) override
    {
        if (!ok() || !id)
            return;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t w = xcb_window_t(id);
        if (property32(c, w, atom(c, "WM_STATE"), atom(c, "WM_STATE")).value(0) == kWmStateIconic)
            xcb_map_window(c, w); // an iconic window asks to be normal again by mapping
        // The request comes from a pager-like tool (2), which window managers honour.
        sendToRoot(w, atom(c, "_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, xcb_window_t(activeWindow())});
        m_conn->sync();
    }

    bool requestState(quint64 id, StateRequest request) override
    {
        if (!ok() || !id)
            return false;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t w = xcb_window_t(id);
        switch (request) {
        case StateRequest::Minimize:
            sendToRoot(w, atom(c, "WM_CHANGE_STATE"), {kWmStateIconic});
            break;
        case StateRequest::Maximize:
            if (property32(c, w, atom(c, "WM_STATE"), atom(c, "WM_STATE")).value(0) == kWmStateIconic)
                xcb_map_window(c, w);
            sendToRoot(w, atom(c, "_NET_WM_STATE"),
                       {1, atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
            break;
        case StateRequest::Restore: {
            // A minimised window comes back shown and active, as a restore does on the
            // platforms we follow. The map request brings it back (the window manager
            // may not have written WM_STATE yet when it already shows it hidden) and does
            // nothing to a window that is shown; a manager busy with the minimising can
            // let the map request pass, so a hidden window is also asked to be active,
            // which every manager honours by showing it.
            xcb_get_window_attributes_reply_t *attr =
                xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, w), nullptr);
            const bool hidden = attr && attr->map_state != XCB_MAP_STATE_VIEWABLE;
            std::free(attr);
            xcb_map_window(c, w);
            sendToRoot(w, atom(c, "_NET_WM_STATE"),
                       {0, atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"), atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ"), 2});
            if (hidden)
                sendToRoot(w, atom(c, "_NET_ACTIVE_WINDOW"), {2, XCB_CURRENT_TIME, xcb_window_t(activeWindow())});
            break;
        }
        case StateRequest::Close:
            sendToRoot(w, atom(c, "_NET_CLOSE_WINDOW"), {XCB_CURRENT_TIME, 2});
            break;
        case StateRequest::TopmostOn:
        case StateRequest::TopmostOff:
            sendToRoot(w, atom(c, "_NET_WM_STATE"),
                       {request == StateRequest::TopmostOn ? 1u : 0u, atom(c, "_NET_WM_STATE_ABOVE"), 0, 2});
            break;
        }
        return m_conn->sync();
    }

    bool requestMoveResize(quint64 id, const QRect &frame, QRect *expected) override
    {
        if (!ok() || !id || frame.isEmpty())
            return false;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t w = xcb_window_t(id);
        // The request places the frame's corner but sizes the client inside it: the
        // decorations the window manager draws round it come off the size, so the
        // frame lands where asked (and reads back as `frame`).
        const QList<quint32> e = property32(c, w, atom(c, "_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 4);
        const QSize decorations = e.size() == 4 ? QSize(int(e[0] + e[1]), int(e[2] + e[3])) : QSize(0, 0);
        const int width = frame.width() - decorations.width();
        const int height = frame.height() - decorations.height();
        if (width < 1 || height < 1)
            return false;
        // North-west gravity (x/y name the frame's outer corner, whatever gravity the
        // window asks for itself), x/y/width/height given, from a pager-like tool.
        const uint32_t flags = 1u | (1u << 8) | (1u << 9) | (1u << 10) | (1u << 11) | (2u << 12);
        sendToRoot(w, atom(c, "_NET_MOVERESIZE_WINDOW"),
                   {flags, uint32_t(frame.x()), uint32_t(frame.y()), uint32_t(width), uint32_t(height)});
        if (expected) {
            // The window manager keeps the client to the steps the window asks for.
            const SizeSteps steps = sizeStepsOf(property32(c, w, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 18));
            *expected = QRect(frame.topLeft(), steppedSize(QSize(width, height), steps) + decorations);
        }
        return m_conn->sync();
    }

    quint64 windowAt(const QPoint &p) override
    {
        if (!ok())
            return 0;
        xcb_connection_t *c = m_conn->get();
        xcb_translate_coordinates_reply_t *r =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, root(), root(), int16_t(p.x()), int16_t(p.y())), nullptr);
        const xcb_window_t child = r ? r->child : xcb_window_t(XCB_WINDOW_NONE);
        std::free(r);
        if (child == XCB_WINDOW_NONE)
            return 0;
        const xcb_window_t client = findClient(c, child, 3);
        return client ? client : child;
    }

    bool isHung(quint64 id, int timeoutMs) override
    {
        if (!ok() || !id)
            return false;
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t w = xcb_window_t(id);
        const xcb_atom_t ping = atom(c, "_NET_WM_PING");
        if (!property32(c, w, atom(c, "WM_PROTOCOLS"), XCB_ATOM_ATOM).contains(ping))
            return false; // cannot be asked, so cannot be called hung
        // Our own windows answer on the GUI thread, which waits here.
        const quint32 claimed = property32(c, w, atom(c, "_NET_WM_PID"), XCB_ATOM_CARDINAL, 1).value(0);
        if (believedProcessId(clientProcessId(c, w), claimed, w, m_display.isEmpty()) == quint32(::getpid()))
            return false;
        std::unique_ptr<Connection> pc = Connection::open(m_display, m_cookie);
        if (!pc)
            return false;
        // Window managers send replies with SubstructureNotify, some toolkits (Qt)
        // with StructureNotify: listen for both.
        const uint32_t mask[] = {XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
        xcb_change_window_attributes(pc->get(), pc->root(), XCB_CW_EVENT_MASK, mask);
        static std::atomic<quint32> serial{1};
        const quint32 stamp = serial++;
        const xcb_client_message_event_t ev = clientMessage(w, atom(pc->get(), "WM_PROTOCOLS"), {ping, stamp, w});
        xcb_send_event(pc->get(), 0, w, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(pc->get());
        bool answered = false;
        waitForEvents(*pc, QDeadlineTimer(timeoutMs), [&](xcb_generic_event_t *e) {
            if ((e->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
                return false;
            const auto *cm = reinterpret_cast<xcb_client_message_event_t *>(e);
            answered = cm->data.data32[0] == ping && cm->data.data32[1] == stamp && cm->data.data32[2] == w;
            return answered;
        });
        return !answered;
    }

    QImage paintWindow(quint64 id) override
    {
        if (!ok() || !id)
            return {};
        xcb_connection_t *c = m_conn->get();
        const xcb_window_t frame = topLevelAncestor(c, xcb_window_t(id), root());
        if (!frame)
            return {};
        QImage image = nameAndRead(frame, /*retry=*/true);
        if (image.isNull())
            return {};
        // Keep what the window manager counts as the window: the client with its
        // decorations, in case the frame holds more.
        const std::optional<WindowProps> props = properties(id);
        xcb_translate_coordinates_reply_t *pos =
            xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, frame, root(), 0, 0), nullptr);
        if (props && pos) {
            const QRect bounds = props->frameRect.translated(-pos->dst_x, -pos->dst_y) & image.rect();
            if (!bounds.isEmpty() && bounds != image.rect())
                image = image.copy(bounds);
        }
        std::free(pos);
        return image;
    }

private:
    bool ok()
    {
        QMutexLocker lock(&m_connMutex);
        return m_conn && !m_conn->hasError();
    }
    xcb_window_t root() const { return m_conn->root(); }

    static QList<quint32> values32(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
    {
        QList<quint32> out;
        if (xcb_get_property_reply_t *r = xcb_get_property_reply(c, cookie, nullptr)) {
            // An empty list has no storage to copy into (memcpy must not see a null pointer).
            if (r->format == 32 && r->type != XCB_ATOM_NONE && xcb_get_property_value_length(r) >= 4) {
                out.resize(xcb_get_property_value_length(r) / 4);
                std::memcpy(out.data(), xcb_get_property_value(r), size_t(out.size()) * 4);
            }
            std::free(r);
        }
        return out;
    }

    static QByteArray bytes(xcb_connection_t *c, xcb_get_property_cookie_t cookie)
    {
        QByteArray out;
        if (xcb_get_property_reply_t *r = xcb_get_property_reply(c, cookie, nullptr)) {
            if (r->type != XCB_ATOM_NONE)
                out = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
            std::free(r);
        }
        return out;
    }

    // The client (the window carrying WM_STATE) in a frame's subtree.
    xcb_window_t findClient(xcb_connection_t *c, xcb_window_t w, int depth)
    {
        if (!propertyBytes(c, w, atom(c, "WM_STATE"), XCB_ATOM_ANY).isEmpty())
            return w;
        if (depth <= 0)
            return 0;
        xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, w), nullptr);
        if (!r)
            return 0;
        xcb_window_t found = 0;
        const xcb_window_t *kids = xcb_query_tree_children(r);
        // A frame holds its client near the top; a window with thousands of children of
        // its own is not searched through.
        const int count = xcb_query_tree_children_length(r);
        for (int i = count - 1; i >= std::max(0, count - kMaxSearchedChildren) && !found; --i)
            found = findClient(c, kids[i], depth - 1);
        std::free(r);
        return found;
    }

    // Redirects the frame (once; the redirection lasts as long as our connection) so
    // the server keeps all of its pixels, covered or not, and reads them.
    QImage nameAndRead(xcb_window_t frame, bool retry)
    {
        xcb_connection_t *c = m_conn->get();
        bool fresh = false;
        {
            QMutexLocker lock(&m_redirectMutex);
            fresh = !m_redirected.contains(frame);
            if (fresh)
                m_redirected.insert(frame);
        }
        if (fresh && !redirectAndSettle(frame)) {
            QMutexLocker lock(&m_redirectMutex);
            m_redirected.remove(frame);
            return {};
        }
        xcb_get_geometry_reply_t *g = xcb_get_geometry_reply(c, xcb_get_geometry(c, frame), nullptr);
        if (!g)
            return {};
        const QRect area(0, 0, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        const xcb_pixmap_t pixmap = xcb_generate_id(c);
        xcb_generic_error_t *err = xcb_request_check(c, xcb_composite_name_window_pixmap_checked(c, frame, pixmap));
        if (err) {
            std::free(err);
            // An unmapped window has no pixmap; a reused id may not be redirected yet.
            QMutexLocker lock(&m_redirectMutex);
            m_redirected.remove(frame);
            lock.unlock();
            return retry ? nameAndRead(frame, false) : QImage();
        }
        QImage image = getImage(c, pixmap, area);
        xcb_free_pixmap(c, pixmap);
        xcb_flush(c);
        return image;
    }

    // Redirects a window and waits for its program to paint what was hidden: the first
    // change within 200 ms, then quiet for 40 ms (2 s at most).
    bool redirectAndSettle(xcb_window_t frame)
    {
        xcb_connection_t *c = m_conn->get();
        std::unique_ptr<Connection> watch = Connection::open(m_display, m_cookie);
        xcb_damage_damage_t damage = 0;
        int damageEvent = -1;
        if (watch) {
            const xcb_query_extension_reply_t *ext = xcb_get_extension_data(watch->get(), &xcb_damage_id);
            if (ext && ext->present) {
                std::free(xcb_damage_query_version_reply(watch->get(), xcb_damage_query_version(watch->get(), 1, 1), nullptr));
                damage = xcb_generate_id(watch->get());
                xcb_damage_create(watch->get(), damage, frame, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
                watch->sync();
            }
        }
        const xcb_query_extension_reply_t *comp = xcb_get_extension_data(c, &xcb_composite_id);
        if (!comp || !comp->present)
            return false;
        std::free(xcb_composite_query_version_reply(c, xcb_composite_query_version(c, 0, 4), nullptr));
        xcb_generic_error_t *err =
            xcb_request_check(c, xcb_composite_redirect_window_checked(c, frame, XCB_COMPOSITE_REDIRECT_AUTOMATIC));
        if (err) {
            std::free(err);
            return false;
        }
        if (damageEvent < 0)
            return true;
        const QDeadlineTimer cap(2000);
        QDeadlineTimer quiet(200);
        for (;;) {
            bool changed = false;
            waitForEvents(*watch, QDeadlineTimer(std::min(quiet.remainingTime(), cap.remainingTime())),
                          [&](xcb_generic_event_t *e) {
                              if ((e->response_type & 0x7f) == damageEvent) {
                                  changed = true;
                                  xcb_damage_subtract(watch->get(), damage, XCB_NONE, XCB_NONE);
                                  xcb_flush(watch->get());
                                  return true;
                              }
                              return false;
                          });
            if (!changed || cap.hasExpired())
                return true;
            quiet = QDeadlineTimer(40);
        }
    }

    QByteArray m_display; // empty: the process's DISPLAY
    QByteArray m_cookie;
    QMutex m_connMutex;
    std::unique_ptr<Connection> m_conn;
    QMutex m_redirectMutex;
    QSet<xcb_window_t> m_redirected;
};

} // namespace

std::unique_ptr<WindowBackend> createWindowsOn(const QByteArray &display, const QByteArray &cookie)
{
    return std::make_unique<XcbWindows>(display, cookie);
}

std::unique_ptr<WindowBackend> createWindows()
{
    return std::make_unique<XcbWindows>();
}

} // namespace vorpix::platform::xcb

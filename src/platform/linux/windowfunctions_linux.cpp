/*
 * These functions settle window matters on X11: frames in native pixels, stacking, input
 * pass-through, capture exclusion and the pointer's picture. Most go through the connection Qt
 * itself holds, and those return early or give an empty answer when there is none; only
 * desktopReachable opens and closes a connection of its own. For cursors, currentCursorHandle
 * stores the picture it read under its serial, and renderCursor later turns that serial into an
 * image, reading the server again only when the stored serial differs. watchStacking reports that
 * the order changed, and stackingOrder is what then reads the new order.
 */
#include "platform/windowfunctions.h"

#include "platform/xcb/xcbcursor.h"
#include "platform/xcb/xcbsupport.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <cstdlib>

namespace vorpix::platform {

// The client area grown by the margins of the native window: a client at (100,130) sized 800×600
// with margins 1, 30, 1, 1 (left, top, right, bottom) gives (99,100) sized 802×631. A child
// widget, or a window not yet created or not visible, gets Qt's frameGeometry() instead, and null
// gives an empty rectangle.
QRect frameOf(const QWidget *window)
{
    const QWindow *handle = window && window->isWindow() ? window->windowHandle() : nullptr;
    if (!handle || !window->testAttribute(Qt::WA_WState_Created) || !window->isVisible())
        return window ? window->frameGeometry() : QRect();
    return window->geometry().marginsAdded(handle->frameMargins());
}

namespace {

// Entries are QPointers, so a widget that is destroyed turns null in the list by itself and needs
// no removal call. Readers must skip the null ones.
QList<QPointer<QWidget>> &excluded()
{
    static QList<QPointer<QWidget>> list;
    return list;
}

// Qt keeps each screen's origin in native pixels and scales only the offset from it.
QRect nativeRectOf(const QWidget *w)
{
    const QRect logical = frameOf(w);
    QScreen *screen = w->screen();
    if (!screen)
        return logical;
    // A ratio of zero or less would collapse the rectangle, so it counts as 1.
    const qreal dpr = screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1.0;
    const QPoint origin = screen->geometry().topLeft();
    // With a screen origin of (1920,0) and a ratio of 2, a logical corner at (2020,50) becomes
    // (1920 + 100·2, 0 + 50·2) = (2120,100). Multiplying the whole coordinate would give 4040
    // instead. A fractional result is widened outwards by toAlignedRect(), so no edge pixel is
    // lost.
    const QPointF topLeft = QPointF(origin) + QPointF(logical.topLeft() - origin) * dpr;
    return QRectF(topLeft, QSizeF(logical.size()) * dpr).toAlignedRect();
}

// The rendered cursors by serial; a cursor's picture never changes under its serial.
QMutex g_cursorMutex;
// Serial and picture belong together and change only under g_cursorMutex. 0 stands for nothing
// stored yet, which is why renderCursor refuses handle 0 before it looks here.
quintptr g_cachedSerial = 0;
xcb::ServerCursor g_cachedCursor;

} // namespace

void applyRoundedCorners(QWidget *) {}

bool preferGrayscaleTextRendering()
{
    return false;
}

bool desktopReachable(const QByteArray &displayName)
{
    int screen = 0;
    // xcb_connect() always returns a connection object, an errored one when nothing answers.
    xcb_connection_t *c = xcb_connect(displayName.isEmpty() ? nullptr : displayName.constData(), &screen);
    // The error test must come first: an errored connection has no setup data for the screen count
    // to be read from.
    const bool reachable = !xcb_connection_has_error(c) && screen >= 0
                           && screen < xcb_setup_roots_length(xcb_get_setup(c));
    // An errored connection object has to be released this way as well.
    xcb_disconnect(c);
    return reachable;
}

bool runsOnDesktop()
{
    return xcb::qtConnection() != nullptr;
}

void setExcludedFromCapture(QWidget *window, bool exclude)
{
    if (!window)
        return;
    QList<QPointer<QWidget>> &list = excluded();
    // Removing before adding keeps at most one entry per window however often this is called, and
    // clears out the entries of destroyed widgets on the way.
    list.removeIf([window](const QPointer<QWidget> &p) { return p.isNull() || p == window; });
    if (exclude)
        list.append(window);
}

QList<ExcludedWindow> visibleExcludedWindows()
{
    QList<ExcludedWindow> out;
    for (const QPointer<QWidget> &w : std::as_const(excluded())) {
        // The handle test comes before winId(), which would otherwise create a native window for a
        // widget that has none.
        if (w && w->isVisible() && w->windowHandle())
            out.append({quint64(w->winId()), nativeRectOf(w)});
    }
    return out;
}

bool hasCompositingManager()
{
    xcb_connection_t *c = xcb::qtConnection();
    const xcb_window_t root = xcb::qtRootWindow();
    if (!c || !root)
        return false;
    // The manager of screen n owns the selection "_NET_WM_CM_S<n>".
    int number = 0;
    // Counts the screens passed until the one with Qt's root window: a match on the second screen
    // leaves number at 1 and asks for "_NET_WM_CM_S1".
    for (xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it), ++number) {
        if (it.data->root == root)
            break;
    }
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(number);
    xcb_get_selection_owner_reply_t *r =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, xcb::atom(c, name.constData())), nullptr);
    // The reply is null when the request failed, which counts as no manager; free() accepts that
    // null too.
    const bool owned = r && r->owner != XCB_NONE;
    std::free(r);
    return owned;
}

void syncWithWindowSystem()
{
    xcb_connection_t *c = xcb::qtConnection();
    if (!c)
        return;
    // A request with a reply flushes what is queued and returns once the server has
    // handled everything before it.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

void keepAboveOthers(QWidget *window)
{
    if (!window || !window->windowHandle() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    xcb_connection_t *c = xcb::qtConnection();
    if (!c)
        return;
    const auto id = xcb_window_t(window->windowHandle()->winId());
    const xcb_atom_t state = xcb::atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = xcb::atom(c, "_NET_WM_STATE_ABOVE");
    if (!state || !above)
        return;
    // Not mapped yet: the state the window maps with. Qt adds its own states to the
    // ones the property holds when it maps the window, so the mark stays.
    QList<quint32> atoms = xcb::property32(c, id, state, XCB_ATOM_ATOM);
    // The property is replaced as a whole, so the atoms just read are written back with the new
    // one at the end. Writing the new one alone would drop the window's other states. A second
    // call finds the atom and writes nothing.
    if (!atoms.contains(above)) {
        atoms.append(above);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32, quint32(atoms.size()), atoms.constData());
    }
    // Already managed: the window manager is asked (_NET_WM_STATE_ADD).
    if (window->isVisible()) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 32;
        event.window = id;
        event.type = state;
        event.data.data32[0] = 1;
        event.data.data32[1] = above;
        event.data.data32[3] = 1; // from a normal application
        // The message names the window but is sent to the root with the substructure masks, which
        // is how a window manager gets to see it.
        xcb_send_event(c, 0, xcb::qtRootWindow(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char *>(&event));
    }
    // xcb only queues requests; without the flush they could sit in the buffer until something
    // else sends it.
    xcb_flush(c);
}

namespace {

// The window manager's restacking, as the root window's stacking list changes.
class StackingWatch : public QAbstractNativeEventFilter {
public:
    std::function<void()> changed;
    xcb_atom_t stackingAtom = XCB_ATOM_NONE;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) override
    {
        if (!changed || eventType != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        // The top bit of response_type marks an event sent by another client, so it is masked off
        // before the type is compared.
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *property = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        // Queued with its own copy of the callback: it runs from the event loop after Qt has
        // finished with this event, and replacing `changed` in the meantime does not disturb it.
        if (property->atom == stackingAtom && property->window == xcb::qtRootWindow())
            QMetaObject::invokeMethod(qApp, [f = changed] { f(); }, Qt::QueuedConnection);
        // False lets Qt go on to handle the event itself.
        return false;
    }
};

// The ids the stacking list holds at most from its top: the program's own windows
// are among the topmost, and a list another client made huge costs no more.
constexpr quint32 kStackingTail = 4096;

} // namespace

void watchStacking(std::function<void()> changed)
{
    static StackingWatch *watch = nullptr;
    xcb_connection_t *c = xcb::qtConnection();
    if (!c || !qApp)
        return;
    // One filter is installed for the whole run. A later call only swaps the callback, so there is
    // a single listener, and an empty function silences it.
    if (!watch) {
        watch = new StackingWatch;
        watch->stackingAtom = xcb::atom(c, "_NET_CLIENT_LIST_STACKING");
        qApp->installNativeEventFilter(watch);
    }
    watch->changed = std::move(changed);
}

// Returns those of the given windows that the list names, in the list's order, bottom to top.
// Windows the window manager doesn't list are left out, so the result may be shorter than the
// input.
QList<QWidget *> stackingOrder(const QList<QWidget *> &windows)
{
    xcb_connection_t *c = xcb::qtConnection();
    if (!c || windows.isEmpty())
        return {};
    const xcb_atom_t stacking = xcb::atom(c, "_NET_CLIENT_LIST_STACKING");
    if (!stacking)
        return {};
    const xcb_window_t root = xcb::qtRootWindow();
    // Its length first, then its last part: the topmost windows.
    xcb_get_property_reply_t *head =
        xcb_get_property_reply(c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, 0, 0), nullptr);
    if (!head)
        return {};
    // A read of length 0 returns no data but tells the bytes left: 20 windows give 80 bytes, hence
    // 20.
    const quint32 total = head->format == 32 ? head->bytes_after / 4 : 0;
    std::free(head);
    // Offsets count in 32-bit units, as the ids do: of 5000 ids the first 904 are skipped and the
    // last 4096 read.
    const quint32 from = total > kStackingTail ? total - kStackingTail : 0;
    xcb_get_property_reply_t *tail = xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, stacking, XCB_ATOM_WINDOW, from, kStackingTail), nullptr);
    if (!tail)
        return {};
    QList<quint32> ids;
    if (tail->format == 32) {
        const int count = xcb_get_property_value_length(tail) / 4;
        const auto *values = static_cast<const quint32 *>(xcb_get_property_value(tail));
        // Copied out, because the values lie inside the reply that is freed next.
        ids = QList<quint32>(values, values + count);
    }
    std::free(tail);
    QHash<quint32, QWidget *> byId;
    for (QWidget *w : windows)
        if (w && w->windowHandle() && w->testAttribute(Qt::WA_WState_Created))
            byId.insert(quint32(w->windowHandle()->winId()), w);
    QList<QWidget *> order;
    // Ids of other programs' windows find no entry and give null.
    for (const quint32 id : std::as_const(ids))
        if (QWidget *w = byId.value(id))
            order << w;
    return order;
}

void setMousePassthrough(QWidget *window, bool on)
{
    if (!window || !window->windowHandle())
        return;
    window->windowHandle()->setFlag(Qt::WindowTransparentForInput, on);
}

bool isPointerButtonDown()
{
    // Buttons 1 to 3 only; X reports wheel turns as buttons 4 and 5, which must not count as a
    // press.
    return (xcb::qtPointerMask() & (XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3)) != 0;
}

// A pixel with premultiplied colour p and alpha a shows as p on black and p + 255 − a on white, so
// the difference yields the alpha: green 100 on black and 227 on white gives 255 − 127 = 128. The
// reading on black is already the premultiplied colour. Null or differently sized pictures give a
// null image.
QImage cursorFromBlackAndWhite(const QImage &onBlack, const QImage &onWhite)
{
    if (onBlack.isNull() || onBlack.size() != onWhite.size())
        return {};
    const QImage b = onBlack.convertToFormat(QImage::Format_RGB32);
    const QImage w = onWhite.convertToFormat(QImage::Format_RGB32);
    QImage out(b.size(), QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < b.height(); ++y) {
        const auto *bl = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        const auto *wl = reinterpret_cast<const QRgb *>(w.constScanLine(y));
        auto *o = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < b.width(); ++x) {
            const int gb = qGreen(bl[x]), gw = qGreen(wl[x]);
            if (gw < gb) {
                o[x] = 0xff000000u; // inverts what lies below: shown as opaque black
                continue;
            }
            const int a = 255 - (gw - gb);
            // In a premultiplied format no channel may exceed the alpha, so rounding differences
            // are cut off here.
            o[x] = qRgba(std::min(qRed(bl[x]), a), std::min(qGreen(bl[x]), a), std::min(qBlue(bl[x]), a), a);
        }
    }
    return out;
}

CursorImage currentCursorHandle()
{
    CursorImage out;
    const std::optional<xcb::ServerCursor> c = xcb::readServerCursor();
    if (!c)
        return out;
    out.handle = c->serial;
    out.ok = c->serial != 0 && !c->image.isNull();
    // The server was read before locking, so the lock is held only while the copy is stored.
    QMutexLocker lock(&g_cursorMutex);
    g_cachedSerial = c->serial;
    g_cachedCursor = *c;
    return out;
}

CursorImage renderCursor(quintptr handle)
{
    CursorImage out;
    out.handle = handle;
    if (!handle)
        return out;
    xcb::ServerCursor cursor;
    {
        QMutexLocker lock(&g_cursorMutex);
        if (g_cachedSerial == handle)
            cursor = g_cachedCursor;
    }
    if (cursor.serial != handle) {
        // Only the cursor showing now can be read.
        const std::optional<xcb::ServerCursor> now = xcb::readServerCursor();
        if (!now || now->serial != handle)
            return out;
        cursor = *now;
    }
    const QSize size = cursor.image.size();
    if (size.width() < 1 || size.height() < 1 || size.width() > 256 || size.height() > 256)
        return out;
    // Drawn on black and on white, as any cursor can be, and its alpha recovered.
    QImage onBlack(size, QImage::Format_RGB32), onWhite(size, QImage::Format_RGB32);
    onBlack.fill(0xff000000u);
    onWhite.fill(0xffffffffu);
    // The temporary painter ends with the statement, so drawing is finished before the image is
    // read.
    QPainter(&onBlack).drawImage(0, 0, cursor.image);
    QPainter(&onWhite).drawImage(0, 0, cursor.image);
    out.image = cursorFromBlackAndWhite(onBlack, onWhite);
    out.hotspot = cursor.hotspot;
    out.ok = !out.image.isNull();
    return out;
}

} // namespace vorpix::platform

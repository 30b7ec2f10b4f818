/*
 * Gathers the X server work that the backends share: connections, atoms, properties, images, lock
 * modifiers and the owners of windows. Connection::open() enters a connection made with an
 * explicit display name in the foreign tables; atom() and atomName() then choose a cache by
 * connection pointer, and the destructor removes the entry. One mutex guards the four tables and
 * is released while a request waits for the server. Functions that need a reply block for it, free
 * it and return an empty, null or zero result when none comes.
 */
#include "platform/xcb/xcbsupport.h"

#include "platform/largeimage.h"

#include <xcb/res.h>
#include <xcb/xcb_keysyms.h>

#include <QGuiApplication>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

namespace vorpix::platform::xcb {

namespace {

// Atoms of the program's own display, shared by all its connections; connections to
// other servers (the hidden desktop's) keep their own, since atom values differ
// between servers.
QMutex g_atomMutex;
QHash<QByteArray, xcb_atom_t> g_atoms;
// An entry here, even an empty one, is what marks a connection as foreign; a connection without
// one uses the shared table.
QHash<xcb_connection_t *, QHash<QByteArray, xcb_atom_t>> g_foreignAtoms;
// Names of atoms, the same way: the program's display, and each other server's.
QHash<xcb_atom_t, QString> g_atomNames;
QHash<xcb_connection_t *, QHash<xcb_atom_t, QString>> g_foreignAtomNames;

} // namespace

std::unique_ptr<Connection> Connection::open()
{
    return open(QByteArray(), QByteArray());
}

std::unique_ptr<Connection> Connection::open(const QByteArray &display, const QByteArray &cookie)
{
    int screenNumber = 0;
    // A null name makes xcb take the display from the DISPLAY variable.
    const char *name = display.isEmpty() ? nullptr : display.constData();
    xcb_connection_t *c = nullptr;
    if (cookie.isEmpty()) {
        c = xcb_connect(name, &screenNumber);
    } else {
        static char kMethod[] = "MIT-MAGIC-COOKIE-1";
        // xcb takes a non-const pointer, hence the private copy. The method's length leaves out
        // the terminating zero: 18 bytes.
        QByteArray data = cookie;
        xcb_auth_info_t auth{int(sizeof kMethod - 1), kMethod, int(data.size()), data.data()};
        c = xcb_connect_to_display_with_auth_info(name, &auth, &screenNumber);
    }
    // xcb_connect() hands back an object even when it fails, and that object must still be
    // disconnected to be freed.
    if (!c || xcb_connection_has_error(c)) {
        if (c)
            xcb_disconnect(c);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    // Nothing remains in the iterator when the display names a screen the server does not have.
    if (!it.rem) {
        xcb_disconnect(c);
        return nullptr;
    }
    // This must happen before the caller can ask for an atom, or another server's values would
    // land in the shared table.
    if (!display.isEmpty()) {
        QMutexLocker lock(&g_atomMutex);
        g_foreignAtoms.insert(c, {});
        g_foreignAtomNames.insert(c, {});
    }
    return std::unique_ptr<Connection>(new Connection(c, it.data));
}

Connection::~Connection()
{
    {
        // The entries go before the disconnect: once the connection is freed, a new one could get
        // the same address and would find the old server's atoms.
        QMutexLocker lock(&g_atomMutex);
        g_foreignAtoms.remove(m_c);
        g_foreignAtomNames.remove(m_c);
    }
    if (m_c)
        xcb_disconnect(m_c);
}

// The server handles a connection's requests in order, so the reply to this cheap one shows that
// all earlier ones have been processed. False means that no reply came, as on a broken connection.
bool Connection::sync() const
{
    xcb_get_input_focus_reply_t *r = xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr);
    std::free(r);
    return r != nullptr;
}

// The connection belongs to Qt and must not be disconnected by callers. Null without a GUI
// application or on a platform other than xcb.
xcb_connection_t *qtConnection()
{
    auto *app = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    if (!app || QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t qtRootWindow()
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return 0;
    // Qt opens the default screen of DISPLAY; its root is the first one we ask for.
    static const xcb_window_t root = [c] {
        const QByteArray display = qgetenv("DISPLAY");
        int screen = 0;
        const int dot = display.lastIndexOf('.');
        const int colon = display.lastIndexOf(':');
        // Only a dot after the colon starts a screen number: ":0.1" gives screen 1, while in
        // "a.b:0" the dot belongs to the host and the screen stays 0.
        if (dot > colon && colon >= 0)
            screen = display.mid(dot + 1).toInt();
        xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (int i = 0; i < screen && it.rem; ++i)
            xcb_screen_next(&it);
        return it.rem ? it.data->root : xcb_window_t(0);
    }();
    return root;
}

uint16_t qtPointerMask()
{
    xcb_connection_t *c = qtConnection();
    if (!c)
        return 0;
    xcb_query_pointer_reply_t *r = xcb_query_pointer_reply(c, xcb_query_pointer(c, qtRootWindow()), nullptr);
    if (!r)
        return 0;
    const uint16_t mask = r->mask;
    free(r);
    return mask;
}

// Two threads may both miss the cache and ask for the same name; the server gives them the same
// atom, so the second insert changes nothing. A failed request is not cached and is tried again
// next time.
xcb_atom_t atom(xcb_connection_t *c, const char *name)
{
    const QByteArray key(name);
    {
        QMutexLocker lock(&g_atomMutex);
        const auto foreign = g_foreignAtoms.constFind(c);
        const QHash<QByteArray, xcb_atom_t> &cache = foreign != g_foreignAtoms.constEnd() ? *foreign : g_atoms;
        const auto it = cache.constFind(key);
        if (it != cache.constEnd())
            return *it;
    }
    // The 0 is only_if_exists: a name the server does not know yet becomes a new atom.
    xcb_intern_atom_reply_t *r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(key.size()), key.constData()), nullptr);
    if (!r)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = r->atom;
    std::free(r);
    QMutexLocker lock(&g_atomMutex);
    // Looked up again, because the tables may have changed while the lock was released.
    const auto foreign = g_foreignAtoms.find(c);
    (foreign != g_foreignAtoms.end() ? *foreign : g_atoms).insert(key, a);
    return a;
}

QString atomName(xcb_connection_t *c, xcb_atom_t a)
{
    if (a == XCB_ATOM_NONE)
        return {};
    {
        QMutexLocker lock(&g_atomMutex);
        const auto foreign = g_foreignAtomNames.constFind(c);
        const QHash<xcb_atom_t, QString> &cache = foreign != g_foreignAtomNames.constEnd() ? *foreign : g_atomNames;
        const auto it = cache.constFind(a);
        if (it != cache.constEnd())
            return *it;
    }
    xcb_get_atom_name_reply_t *r = xcb_get_atom_name_reply(c, xcb_get_atom_name(c, a), nullptr);
    if (!r)
        return {};
    // The name in the reply has no terminating zero, so its length must be passed; the cap bounds
    // what one cached name can take.
    const int length = std::min(xcb_get_atom_name_name_length(r), kMaxAtomNameChars);
    const QString name = QString::fromLatin1(xcb_get_atom_name_name(r), length);
    std::free(r);
    QMutexLocker lock(&g_atomMutex);
    const auto foreign = g_foreignAtomNames.find(c);
    QHash<xcb_atom_t, QString> &cache = foreign != g_foreignAtomNames.end() ? *foreign : g_atomNames;
    // A client that makes atoms without end fills the cache: it starts afresh.
    if (cache.size() >= kAtomNamesKept)
        cache.clear();
    cache.insert(a, name);
    return name;
}

// Format 32 carries exactly five values: missing ones stay zero and those after the fifth are
// dropped. Clearing the whole struct also keeps stray stack bytes out of the padding that is sent.
xcb_client_message_event_t clientMessage(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data)
{
    xcb_client_message_event_t ev;
    std::memset(&ev, 0, sizeof ev);
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = type;
    int i = 0;
    for (uint32_t v : data)
        if (i < 5)
            ev.data.data32[i++] = v;
    return ev;
}

namespace {

// A property's value from `offset` (in 32-bit units), at most `units` of them; with the
// property's whole length in bytes when `total` is given.
QByteArray readProperty(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, quint32 offset,
                        quint32 units, quint32 *total = nullptr)
{
    if (!w || property == XCB_ATOM_NONE)
        return {};
    xcb_get_property_reply_t *r = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, offset, units),
                                                         nullptr);
    if (!r)
        return {};
    QByteArray out;
    // For a property of another type the server reports the actual type but no value. The result
    // is then empty and `total` keeps what the caller put there.
    if (r->type != XCB_ATOM_NONE && (type == XCB_ATOM_ANY || r->type == type)) {
        const int len = std::min<int>(xcb_get_property_value_length(r), int(std::min<quint64>(quint64(units) * 4, INT_MAX)));
        out = QByteArray(static_cast<const char *>(xcb_get_property_value(r)), len);
        // The length is what was skipped, what came and what is left: offset 10 with 40 bytes
        // returned and 8 after gives 40 + 40 + 8 = 88.
        if (total)
            *total = quint32(std::min<quint64>(quint64(offset) * 4 + quint64(xcb_get_property_value_length(r))
                                                   + r->bytes_after, UINT32_MAX));
    }
    std::free(r);
    return out;
}

QList<quint32> values32(const QByteArray &bytes)
{
    QList<quint32> out;
    // An incomplete last value is dropped: 10 bytes give two values.
    out.resize(bytes.size() / 4);
    if (!out.isEmpty())
        std::memcpy(out.data(), bytes.constData(), size_t(out.size()) * 4);
    return out;
}

} // namespace

QByteArray propertyBytes(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type, quint32 maxBytes)
{
    // The server counts in 4-byte units, so the request is rounded up and the excess cut off: for
    // 10 bytes, 3 units (12 bytes) are read and truncated to 10.
    QByteArray out = readProperty(c, w, property, type, 0, (maxBytes + 3) / 4);
    out.truncate(qsizetype(maxBytes));
    return out;
}

QList<quint32> property32(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                          quint32 maxValues)
{
    return values32(readProperty(c, w, property, type, 0, maxValues));
}

QList<quint32> property32Tail(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                              quint32 maxValues)
{
    // The first look reads nothing but the length.
    quint32 total = 0;
    readProperty(c, w, property, type, 0, 0, &total);
    const quint32 count = total / 4;
    if (count == 0)
        return {};
    // With 100 values and a limit of 30, reading starts at value 70; a shorter list is read from
    // its start.
    const quint32 first = count > maxValues ? count - maxValues : 0;
    return values32(readProperty(c, w, property, type, first, maxValues));
}

// True when each pixel is a 32-bit little-endian word, which can be copied whole into an RGB32
// image. Depth alone does not settle it, since a server may pack depth 24 into 24 bits; an
// unlisted depth leaves bpp at 0 and fails.
bool zpixmapIsRgb32(const xcb_setup_t *setup, quint8 depth)
{
    int bpp = 0;
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it)) {
        if (it.data->depth == depth)
            bpp = it.data->bits_per_pixel;
    }
    return bpp == 32 && (depth == 24 || depth == 32) && setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

QImage imageFromZPixmap(const xcb_setup_t *setup, quint8 depth, const quint8 *data, int length, int width,
                        int height)
{
    if (width <= 0 || height <= 0 || !data || !zpixmapIsRgb32(setup, depth))
        return {};
    // Rows of 32-bit pixels need no padding, so the source stride is exactly four bytes a pixel.
    const qsizetype stride = qsizetype(width) * 4;
    // Checked before any row is read: 100 x 50 pixels need 20000 bytes, and shorter data yields a
    // null image.
    if (length < stride * height)
        return {};
    QImage image = newLargeImage(QSize(width, height), QImage::Format_RGB32);
    if (image.isNull())
        return {};
    // A whole screen is copied in bands on the worker threads: the copy and the first
    // touch of the new pages are shared among the cores.
    uchar *const bits = image.bits();
    const qsizetype targetStride = image.bytesPerLine();
    forRowBands(height, qint64(width) * height, [=](int first, int end) {
        for (int y = first; y < end; ++y) {
            const auto *src = reinterpret_cast<const quint32 *>(data + stride * y);
            auto *dst = reinterpret_cast<quint32 *>(bits + targetStride * y);
            for (int x = 0; x < width; ++x)
                dst[x] = src[x] | 0xff000000u;
        }
    });
    return image;
}

// Works in place, so the caller's buffer must hold `rows` rows of `stride` bytes and stay alive
// for the call. Only the first `width` pixels of a row are touched.
void makeRowsOpaque(quint8 *data, qsizetype stride, int width, int rows)
{
    // The padding byte is whatever the server keeps there; RGB32 wants it opaque.
    forRowBands(rows, qint64(width) * rows, [=](int first, int end) {
        for (int y = first; y < end; ++y) {
            auto *pixel = reinterpret_cast<quint32 *>(data + stride * y);
            for (int x = 0; x < width; ++x)
                pixel[x] |= 0xff000000u;
        }
    }, qint64(1) << 16);
}

QImage getImage(xcb_connection_t *c, xcb_drawable_t d, const QRect &rect)
{
    if (rect.width() < 1 || rect.height() < 1)
        return {};
    // The server refuses a rectangle that reaches outside the drawable, and the result is then a
    // null image; callers have to clip beforehand.
    xcb_get_image_reply_t *r = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, d, int16_t(rect.x()), int16_t(rect.y()), uint16_t(rect.width()),
                      uint16_t(rect.height()), ~0u),
        nullptr);
    if (!r)
        return {};
    QImage image = imageFromZPixmap(xcb_get_setup(c), r->depth, xcb_get_image_data(r), xcb_get_image_data_length(r),
                                    rect.width(), rect.height());
    std::free(r);
    return image;
}

// Num Lock has no fixed modifier bit, so it is looked up: the map has eight rows of keycodes, one
// for each modifier bit, and the row holding a Num_Lock key gives the mask. Row 4 gives 1 << 4 =
// 16, which is Mod2. Zero when no row has one.
uint16_t numLockMask(xcb_connection_t *c)
{
    xcb_key_symbols_t *syms = xcb_key_symbols_alloc(c);
    xcb_keycode_t *codes = syms ? xcb_key_symbols_get_keycode(syms, 0xff7f /* Num_Lock */) : nullptr;
    xcb_get_modifier_mapping_reply_t *map =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    uint16_t mask = 0;
    if (codes && map) {
        const xcb_keycode_t *mods = xcb_get_modifier_mapping_keycodes(map);
        const int per = map->keycodes_per_modifier;
        for (int m = 0; m < 8 && !mask; ++m) {
            for (int k = 0; k < per && !mask; ++k) {
                for (const xcb_keycode_t *code = codes; *code != XCB_NO_SYMBOL; ++code) {
                    if (mods[m * per + k] == *code)
                        mask = uint16_t(1 << m);
                }
            }
        }
    }
    std::free(map);
    std::free(codes);
    if (syms)
        xcb_key_symbols_free(syms);
    return mask;
}

// The lock states a passive grab has to be repeated for. With Num Lock on 16 these are 0, 2, 16
// and 18; without a Num Lock modifier only 0 and 2.
QList<uint16_t> lockVariants(xcb_connection_t *c)
{
    const uint16_t num = numLockMask(c);
    QList<uint16_t> out{0, XCB_MOD_MASK_LOCK};
    if (num)
        out << num << uint16_t(num | XCB_MOD_MASK_LOCK);
    return out;
}

quint32 clientProcessId(xcb_connection_t *c, xcb_window_t w)
{
    return clientProcessIdReply(c, requestClientProcessId(c, w));
}

// Sends the query without waiting, so a caller with many windows can send them all first and then
// collect the answers with clientProcessIdReply() on the same connection. Zero means nothing was
// sent, and the collecting call accepts it.
unsigned int requestClientProcessId(xcb_connection_t *c, xcb_window_t w)
{
    if (!c || !w)
        return 0;
    const xcb_query_extension_reply_t *ext = xcb_get_extension_data(c, &xcb_res_id);
    if (!ext || !ext->present)
        return 0;
    xcb_res_client_id_spec_t spec{w, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
    return xcb_res_query_client_ids(c, 1, &spec).sequence;
}

quint32 believedProcessId(quint32 serverPid, quint32 claimedPid, xcb_window_t w, bool sameDisplayAsToolkit)
{
    // The server's own answer outranks what the window claims about itself.
    if (serverPid)
        return serverPid;
    // A claim to be this very process needs proof; any other claim is passed on as it is.
    if (claimedPid != quint32(::getpid()))
        return claimedPid;
    // Windows the toolkit makes carry ids from its connection's own range.
    xcb_connection_t *qt = sameDisplayAsToolkit ? qtConnection() : nullptr;
    if (!qt)
        return 0;
    const xcb_setup_t *setup = xcb_get_setup(qt);
    // With base 0x04400000 and mask 0x001fffff, window 0x04400007 reduces to the base and counts
    // as ours; an id from another client's range leaves a different base and gives 0.
    return (w & ~setup->resource_id_mask) == setup->resource_id_base ? claimedPid : 0;
}

quint32 clientProcessIdReply(xcb_connection_t *c, unsigned int sequence)
{
    if (!c || !sequence)
        return 0;
    xcb_res_query_client_ids_reply_t *r =
        xcb_res_query_client_ids_reply(c, xcb_res_query_client_ids_cookie_t{sequence}, nullptr);
    if (!r)
        return 0;
    quint32 pid = 0;
    for (xcb_res_client_id_value_iterator_t it = xcb_res_query_client_ids_ids_iterator(r); it.rem;
         xcb_res_client_id_value_next(&it)) {
        // The answer can hold other kinds of id, so only an entry marked as a pid and exactly one
        // 32-bit value long is taken.
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID)
            && xcb_res_client_id_value_value_length(it.data) == 1) {
            pid = *xcb_res_client_id_value_value(it.data);
            break;
        }
    }
    std::free(r);
    return pid;
}

// Climbs until the next parent is the root, so under a window manager that reparents, the result
// is its frame and not the client window. A root passed as `w` has no parent and is returned
// itself.
xcb_window_t topLevelAncestor(xcb_connection_t *c, xcb_window_t w, xcb_window_t root)
{
    xcb_window_t current = w;
    // The limit bounds the number of round trips; a window nested deeper gives 0, as does one
    // destroyed during the climb.
    for (int depth = 0; depth < 64 && current; ++depth) {
        xcb_query_tree_reply_t *r = xcb_query_tree_reply(c, xcb_query_tree(c, current), nullptr);
        if (!r)
            return 0;
        const xcb_window_t parent = r->parent;
        std::free(r);
        if (parent == root || parent == XCB_WINDOW_NONE)
            return current;
        current = parent;
    }
    return 0;
}

} // namespace vorpix::platform::xcb

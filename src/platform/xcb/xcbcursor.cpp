/*
 * Reads the X server's current cursor through XFixes, over one connection that is opened on first
 * use, kept between calls and replaced after an error. A mutex held for the whole read makes
 * callers on several threads take turns on it.
 */
#include "platform/xcb/xcbcursor.h"

#include "platform/xcb/xcbsupport.h"

#include <xcb/xfixes.h>

#include <QMutex>
#include <QMutexLocker>

#include <cstdlib>
#include <cstring>

namespace vorpix::platform::xcb {

std::optional<ServerCursor> readServerCursor()
{
    static QMutex mutex;
    static std::unique_ptr<Connection> conn;
    QMutexLocker lock(&mutex);
    if (conn && conn->hasError())
        conn.reset();
    if (!conn) {
        conn = Connection::open();
        if (!conn)
            return std::nullopt;
        const xcb_query_extension_reply_t *ext = xcb_get_extension_data(conn->get(), &xcb_xfixes_id);
        if (!ext || !ext->present) {
            conn.reset();
            return std::nullopt;
        }
        // XFixes expects a client to announce its version before other requests; the answer itself
        // is not used, only freed.
        std::free(xcb_xfixes_query_version_reply(conn->get(), xcb_xfixes_query_version(conn->get(), 4, 0), nullptr));
    }
    xcb_xfixes_get_cursor_image_reply_t *r =
        xcb_xfixes_get_cursor_image_reply(conn->get(), xcb_xfixes_get_cursor_image(conn->get()), nullptr);
    if (!r)
        return std::nullopt;
    ServerCursor out;
    out.serial = r->cursor_serial;
    out.hotspot = QPoint(r->xhot, r->yhot);
    const int w = r->width, h = r->height;
    // The length counts pixels, so a short reply is never copied past its end; the serial and
    // hotspot are then returned with a null image.
    if (w > 0 && h > 0 && xcb_xfixes_get_cursor_image_cursor_image_length(r) >= w * h) {
        out.image = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
        const uint32_t *px = xcb_xfixes_get_cursor_image_cursor_image(r);
        for (int y = 0; y < h; ++y)
            std::memcpy(out.image.scanLine(y), px + qsizetype(y) * w, size_t(w) * 4);
    }
    std::free(r);
    return out;
}

} // namespace vorpix::platform::xcb

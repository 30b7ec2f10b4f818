#pragma once

// Small helpers over xcb shared by the X11 implementations of the platform seams.

#include <xcb/xcb.h>

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

#include <initializer_list>
#include <memory>

namespace vorpix::platform::xcb {

// A connection of the program's own to the X server, apart from Qt's: it has its own
// event stream, and xcb lets any thread use it.
class Connection {
public:
    // Null when no X server can be reached.
    static std::unique_ptr<Connection> open();
    // The same for a named display (":N"), authenticating with an MIT-MAGIC-COOKIE-1
    // when one is given. An empty display means the process's DISPLAY.
    static std::unique_ptr<Connection> open(const QByteArray &display, const QByteArray &cookie);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    xcb_connection_t *get() const { return m_c; }
    xcb_screen_t *screen() const { return m_screen; }
    xcb_window_t root() const { return m_screen->root; }
    int fd() const { return xcb_get_file_descriptor(m_c); }
    bool hasError() const { return xcb_connection_has_error(m_c) != 0; }
    // A round trip: every request sent so far has been handled. False when broken.
    bool sync() const;

private:
    Connection(xcb_connection_t *c, xcb_screen_t *screen) : m_c(c), m_screen(screen) {}
    xcb_connection_t *m_c = nullptr;
    xcb_screen_t *m_screen = nullptr;
};

// Qt's own connection and root window; null / 0 unless Qt runs on xcb.
xcb_connection_t *qtConnection();
xcb_window_t qtRootWindow();
// The pointer's button and modifier state (XCB_BUTTON_MASK_1 ...) on Qt's connection;
// 0 when it cannot be read.
uint16_t qtPointerMask();

// A client message to window `w` with up to five 32-bit values: a request to the window
// manager, a window manager's ping.
xcb_client_message_event_t clientMessage(xcb_window_t w, xcb_atom_t type, std::initializer_list<uint32_t> data);

// The atom for a name (process-wide cache; atoms are the same for every client).
xcb_atom_t atom(xcb_connection_t *c, const char *name);
// The name of an atom, asked of the server once and kept (at most kAtomNamesKept
// names a server, each cut to kMaxAtomNameChars): other clients make atoms of any
// number and length. Empty when the server does not know it.
inline constexpr int kAtomNamesKept = 1024;
inline constexpr int kMaxAtomNameChars = 256;
QString atomName(xcb_connection_t *c, xcb_atom_t a);

// Property values of other clients, which may hold anything of any length: at most
// `maxBytes` of the start are read (a property longer than that reads as its start).
// Empty when the property is missing or of another type.
inline constexpr quint32 kPropertyBytesRead = 64 * 1024;
QByteArray propertyBytes(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                         quint32 maxBytes = kPropertyBytesRead);
// The same as 32-bit values, at most `maxValues` of them.
QList<quint32> property32(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                          quint32 maxValues = kPropertyBytesRead / 4);
// The last `maxValues` 32-bit values of a property: the top of a list kept bottom to
// top (the window manager's stacking list), whatever its length. Empty as above.
QList<quint32> property32Tail(xcb_connection_t *c, xcb_window_t w, xcb_atom_t property, xcb_atom_t type,
                              quint32 maxValues);

// True when Z-pixmap data of a drawable of `depth` has 32 bits per pixel in the byte
// order of RGB32: the layout of depth-24 and depth-32 drawables on every current server.
bool zpixmapIsRgb32(const xcb_setup_t *setup, quint8 depth);

// An RGB32 copy (alpha forced opaque) of Z-pixmap data at 32 bits per pixel. A null
// image for any other layout.
QImage imageFromZPixmap(const xcb_setup_t *setup, quint8 depth, const quint8 *data, int length,
                        int width, int height);
// Sets the alpha byte of `rows` rows of such data opaque where they lie, in bands on
// the worker threads.
void makeRowsOpaque(quint8 *data, qsizetype stride, int width, int rows);

// Reads a rectangle of a drawable with GetImage; null when the request fails.
QImage getImage(xcb_connection_t *c, xcb_drawable_t d, const QRect &rect);

// The modifier bit the keyboard map gives Num Lock (0 when none), and the four
// combinations of Caps Lock and Num Lock a passive grab must cover so that it works
// whatever the lock keys' state.
uint16_t numLockMask(xcb_connection_t *c);
QList<uint16_t> lockVariants(xcb_connection_t *c);

// The process id of the client that created the window, as the X server knows it
// (the X-Resource extension; it knows it for clients on this machine). Many classic X
// programs set no _NET_WM_PID, so this is how their windows find their process. 0 when
// the server cannot say.
quint32 clientProcessId(xcb_connection_t *c, xcb_window_t w);
// The same request sent, and its answer read, apart, so it travels with others; the
// sequence is 0 when the server has no X-Resource extension.
unsigned int requestClientProcessId(xcb_connection_t *c, xcb_window_t w);
quint32 clientProcessIdReply(xcb_connection_t *c, unsigned int sequence);
// Which process a window belongs to, believed only as far as it can be checked: the X
// server's word (X-Resource) holds over the pid the window claims (_NET_WM_PID, which
// any client may set). Where the server cannot say, the claim stands, except a claim of
// this very process, which holds only for a window this process's toolkit made
// (`sameDisplayAsToolkit`: `c` reaches the display the toolkit runs on).
quint32 believedProcessId(quint32 serverPid, quint32 claimedPid, xcb_window_t w, bool sameDisplayAsToolkit);

// The parent chain's last window below the root: the window manager's frame of a
// client (the client itself when unmanaged). 0 when the window is gone.
xcb_window_t topLevelAncestor(xcb_connection_t *c, xcb_window_t w, xcb_window_t root);

} // namespace vorpix::platform::xcb

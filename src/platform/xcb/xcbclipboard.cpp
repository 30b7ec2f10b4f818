// Another program's clipboard read on a connection of our own: the CLIPBOARD selection
// converted into a property of a window of ours, taken in one piece or in the
// incremental (INCR) pieces its owner chooses, never past a byte bound or a deadline.
#include "platform/clipboardreader.h"
#include "platform/xcb/xcbbackends.h"
#include "platform/xcb/xcbsupport.h"

#include "base/outsidetext.h"

#include <QBuffer>
#include <QDeadlineTimer>
#include <QImageReader>

#include <poll.h>

#include <algorithm>
#include <cstdlib>

namespace vorpix::platform::xcb {

namespace {

// A format list names a few dozen formats; more are not looked at.
constexpr uint32_t kMaxTargets = 512;
// Bytes a property is read in, at most (a request's reply of 1 MiB).
constexpr qint64 kPieceBytes = 1024 * 1024;

// Outcome of one conversion. `data` can hold a usable start even when `result` is TimedOut,
// because the pieces taken before the deadline stay in it.
struct Transfer {
    enum Result { Done, Refused, TimedOut, Broken } result = Refused;
    xcb_atom_t type = XCB_ATOM_NONE;
    QByteArray data;
    bool cut = false; // more came than the bound: `data` is its start
};

// Converts the clipboard into one property of one window, so fetches run strictly one after
// another. open() has to succeed first: it makes the window and atoms the other methods use. The
// connection is only referenced and must outlive the reader.
class Reader {
public:
    Reader(Connection &conn, const QDeadlineTimer &deadline) : m_conn(conn), m_c(conn.get()), m_deadline(deadline) {}

    bool open()
    {
        m_clipboard = atom(m_c, "CLIPBOARD");
        m_property = atom(m_c, "VORPIX_CLIPBOARD_READ");
        m_incr = atom(m_c, "INCR");
        m_window = xcb_generate_id(m_c);
        // Incremental transfers depend on this mask: without it no PropertyNotify would announce
        // the owner's pieces. SelectionNotify needs no mask, as it is sent to the requesting
        // window's creator.
        const uint32_t mask = XCB_CW_EVENT_MASK;
        const uint32_t values[] = {XCB_EVENT_MASK_PROPERTY_CHANGE};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_conn.root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, mask, values);
        return m_conn.sync();
    }
    ~Reader()
    {
        // The window id is still 0 when open() never ran, and on a failed connection there is
        // nobody to send the request to.
        if (m_window && !m_conn.hasError()) {
            xcb_destroy_window(m_c, m_window);
            xcb_flush(m_c);
        }
    }

    bool hasOwner()
    {
        xcb_get_selection_owner_reply_t *r =
            xcb_get_selection_owner_reply(m_c, xcb_get_selection_owner(m_c, m_clipboard), nullptr);
        // A missing reply counts as no owner.
        const bool owned = r && r->owner != XCB_NONE;
        std::free(r);
        return owned;
    }

    // Asks the owner for `target` and takes what it hands over, at most `maxBytes`.
    Transfer fetch(xcb_atom_t target, qint64 maxBytes)
    {
        Transfer t;
        // Removes whatever an earlier fetch left, so that an old value cannot be read as the
        // answer to this one.
        xcb_delete_property(m_c, m_window, m_property);
        xcb_convert_selection(m_c, m_window, m_clipboard, target, m_property, XCB_CURRENT_TIME);
        // xcb only buffers requests, and waitFor() does not send them; unflushed, the request
        // would sit here until the deadline.
        xcb_flush(m_c);
        bool refused = false;
        const bool notified = waitFor([&](xcb_generic_event_t *e) {
            // The top bit marks events sent by another client, as a SelectionNotify is, so it is
            // masked off before comparing.
            if ((e->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
                return false;
            const auto *n = reinterpret_cast<xcb_selection_notify_event_t *>(e);
            // A late answer to an earlier fetch with another target must not be taken for this
            // one.
            if (n->requestor != m_window || n->selection != m_clipboard || n->target != target)
                return false;
            refused = n->property == XCB_NONE;
            return true;
        });
        // waitFor() returns false both at the deadline and on a dead connection; the connection's
        // error state tells them apart.
        if (!notified)
            return withResult(t, m_conn.hasError() ? Transfer::Broken : Transfer::TimedOut);
        if (refused)
            return withResult(t, Transfer::Refused);
        if (!readProperty(&t, maxBytes, false))
            return withResult(t, Transfer::Broken);
        if (t.type != m_incr)
            return withResult(t, Transfer::Done);
        // Pieces follow, each a new value of the property once we deleted the last;
        // an empty piece ends the transfer.
        t.data.clear();
        // What was read so far was only the INCR announcement, not content; the type is taken from
        // the first real piece instead.
        t.type = XCB_ATOM_NONE;
        xcb_delete_property(m_c, m_window, m_property);
        xcb_flush(m_c);
        for (;;) {
            const bool piece = waitFor([&](xcb_generic_event_t *e) {
                if ((e->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                    return false;
                const auto *n = reinterpret_cast<xcb_property_notify_event_t *>(e);
                // Our own deletions raise PropertyNotify as well, with the deleted state; only a
                // new value means that a piece has arrived.
                return n->window == m_window && n->atom == m_property && n->state == XCB_PROPERTY_NEW_VALUE;
            });
            if (!piece)
                return withResult(t, m_conn.hasError() ? Transfer::Broken : Transfer::TimedOut);
            Transfer chunk;
            // Each piece gets just the room still left, and is deleted once read because that
            // deletion asks the owner for the next one.
            if (!readProperty(&chunk, maxBytes - t.data.size(), true))
                return withResult(t, Transfer::Broken);
            if (t.type == XCB_ATOM_NONE)
                t.type = chunk.type;
            if (chunk.data.isEmpty() && !chunk.cut)
                return withResult(t, Transfer::Done);
            t.data += chunk.data;
            // Reaching the bound exactly also counts as cut: with maxBytes 100, pieces of 60 and
            // 40 bytes stop here, before the empty piece that would have shown the end.
            if (chunk.cut || t.data.size() >= maxBytes) {
                // The rest is not taken: the owner waits for a reader that has gone.
                t.cut = true;
                return withResult(t, Transfer::Done);
            }
        }
    }

    // The names of the formats the owner offers, and whether it answered.
    Transfer::Result targets(QStringList *names, QList<xcb_atom_t> *atoms)
    {
        // An atom takes 4 bytes, so the bound is 2048 bytes; a longer list is cut and its first
        // 512 formats are used.
        const Transfer t = fetch(atom(m_c, "TARGETS"), qint64(kMaxTargets) * 4);
        if (t.result != Transfer::Done)
            return t.result;
        const auto *values = reinterpret_cast<const xcb_atom_t *>(t.data.constData());
        const qsizetype count = t.data.size() / qsizetype(sizeof(xcb_atom_t));
        // All name requests go out before the first reply is awaited, so a long list costs about
        // one round trip instead of one per format.
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (qsizetype i = 0; i < count; ++i) {
            atoms->append(values[i]);
            cookies.append(xcb_get_atom_name(m_c, values[i]));
        }
        for (const xcb_get_atom_name_cookie_t &cookie : std::as_const(cookies)) {
            xcb_get_atom_name_reply_t *r = xcb_get_atom_name_reply(m_c, cookie, nullptr);
            // A name that cannot be read still adds an empty string, which keeps `names` and
            // `atoms` aligned by index; read() looks atoms up that way.
            names->append(r ? QString::fromLatin1(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r))
                            : QString());
            std::free(r);
        }
        return Transfer::Done;
    }

private:
    static Transfer withResult(Transfer t, Transfer::Result result)
    {
        t.result = result;
        return t;
    }

    // The property's value, at most `maxBytes` of it (`cut` when more was there),
    // read in pieces of a request's size; with `remove` the property goes once read.
    bool readProperty(Transfer *t, qint64 maxBytes, bool remove)
    {
        qint64 offset = 0; // in 32-bit units, as the request counts
        for (;;) {
            const qint64 room = std::max<qint64>(maxBytes - t->data.size(), 0);
            // Rounded up to whole 32-bit units: room for 10 bytes asks for 3 units, and of the 12
            // bytes returned `take` keeps 10. At least one unit is asked for, so that even without
            // room the reply shows whether anything was there.
            const uint32_t units = uint32_t(std::clamp<qint64>((std::min(room, kPieceBytes) + 3) / 4, 1, kPieceBytes / 4));
            xcb_get_property_reply_t *r = xcb_get_property_reply(
                m_c, xcb_get_property(m_c, 0, m_window, m_property, XCB_ATOM_ANY, uint32_t(offset), units), nullptr);
            if (!r)
                return false;
            t->type = r->type;
            const int length = xcb_get_property_value_length(r);
            const qint64 take = std::min<qint64>(length, room);
            t->data.append(static_cast<const char *>(xcb_get_property_value(r)), qsizetype(take));
            // More remains either on the server or in this reply, where the rounding brought bytes
            // there was no room for.
            const bool more = r->bytes_after > 0 || take < length;
            std::free(r);
            if (!more)
                break;
            if (t->data.size() >= maxBytes) {
                t->cut = true;
                break;
            }
            // A reply with more behind it is filled with whole units, so the division is exact: 1
            // MiB moves the offset by 262144.
            offset += length / 4;
        }
        // An INCR announcement is left in place for fetch() to delete once it has reset its state,
        // since the deletion starts the owner's pieces. Any other value is finished with here.
        if (remove || t->type != m_incr) {
            xcb_delete_property(m_c, m_window, m_property);
            xcb_flush(m_c);
        }
        return true;
    }

    // Waits for the event `match` takes (others are dropped) until the deadline.
    template <class F>
    bool waitFor(F match)
    {
        for (;;) {
            // Emptied before poll(): events xcb has already read from the socket would not make it
            // readable again. It also comes before the deadline check, so an answer already here
            // is still found when time has run out.
            while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
                const bool found = match(e);
                // The event is freed right after the match, so `match` has to copy out what it
                // needs.
                std::free(e);
                if (found)
                    return true;
            }
            // Negative for a deadline that never expires, which is why the wait below falls back
            // to 1000 ms.
            const qint64 left = m_deadline.remainingTime();
            if (left == 0 || m_conn.hasError())
                return false;
            // Sleeps a second at most before looking again at the queue, the deadline and the
            // connection. The result of poll() is not needed, as the loop checks all three anyway.
            pollfd pfd{m_conn.fd(), POLLIN, 0};
            ::poll(&pfd, 1, int(std::min<qint64>(left < 0 ? 1000 : left, 1000)));
        }
    }

    Connection &m_conn;
    xcb_connection_t *m_c;
    // Set once and shared by every fetch of this reader, so a slow format leaves less time for the
    // next.
    QDeadlineTimer m_deadline;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = XCB_ATOM_NONE;
    xcb_atom_t m_property = XCB_ATOM_NONE;
    xcb_atom_t m_incr = XCB_ATOM_NONE;
};

// Keeps nothing between reads: each one opens its own connection and window and drops both on
// return.
class XcbClipboard final : public ClipboardBackend {
public:
    bool readsOtherPrograms() const override { return true; }

    ClipboardContent read(const ClipboardLimits &limits) override
    {
        ClipboardContent out;
        std::unique_ptr<Connection> conn = Connection::open();
        if (!conn) {
            out.status = ClipboardContent::Status::Failed;
            return out;
        }
        // Held to at least 1 ms, because a negative time would make a deadline that never expires.
        // Declared after `conn`, the reader is destroyed first, while its connection still exists.
        Reader reader(*conn, QDeadlineTimer(std::max(limits.deadlineMs, 1)));
        if (!reader.open()) {
            out.status = ClipboardContent::Status::Failed;
            return out;
        }
        if (!reader.hasOwner())
            return out;
        QStringList names;
        QList<xcb_atom_t> atoms;
        // Decides whether the read goes on. A refused format is merely left out, while a timeout
        // or a broken connection sets the status and ends the read with what was collected so far.
        const auto settle = [&out](Transfer::Result r) {
            if (r == Transfer::TimedOut)
                out.status = ClipboardContent::Status::TimedOut;
            else if (r == Transfer::Broken)
                out.status = ClipboardContent::Status::Failed;
            return r == Transfer::Done || r == Transfer::Refused;
        };
        if (!settle(reader.targets(&names, &atoms)))
            return out;
        // Set before the formats are fetched; settle() can still replace it when one of them
        // fails.
        out.status = ClipboardContent::Status::Read;
        // Gives the atom at the name's index, or XCB_ATOM_NONE, which is 0 and so works as a plain
        // condition below.
        const auto offered = [&](const char *name) {
            const qsizetype i = names.indexOf(QLatin1String(name));
            return i >= 0 ? atoms.at(i) : xcb_atom_t(XCB_ATOM_NONE);
        };
        for (const QString &name : std::as_const(names))
            if (name.contains(u'/'))
                out.formats.append(name);
        // Empty only when no names came at all, as after a refused TARGETS. An owner with nothing
        // but names like STRING leaves `formats` empty yet still counts as read.
        if (out.formats.isEmpty() && names.isEmpty())
            out.status = ClipboardContent::Status::Empty;

        // Only sets the flag; the formats below are fetched either way.
        if (const xcb_atom_t hint = offered("x-kde-passwordManagerHint")) {
            const Transfer t = reader.fetch(hint, 64);
            if (!settle(t.result))
                return out;
            out.secret = t.data.trimmed().toLower() == "secret";
        }
        // Text as UTF-8 where offered, else as Latin-1.
        xcb_atom_t text = offered("UTF8_STRING");
        if (!text)
            text = offered("text/plain;charset=utf-8");
        // Has to be settled before the STRING fallback, after which `text` no longer tells the
        // encoding.
        const bool utf8 = text != XCB_ATOM_NONE;
        if (!text)
            text = offered("STRING");
        if (text) {
            const Transfer t = reader.fetch(text, limits.textBytes);
            // Stored before settle() may return, so the text that arrived ahead of a timeout is
            // kept and marked as cut.
            out.text = utf8 ? outsidetext::fromUtf8Prefix(t.data) : QString::fromLatin1(t.data);
            out.textCut = t.cut || t.result == Transfer::TimedOut;
            if (!settle(t.result))
                return out;
        }
        if (const xcb_atom_t list = offered("text/uri-list")) {
            const Transfer t = reader.fetch(list, limits.textBytes);
            if (!settle(t.result))
                return out;
            QList<QByteArray> lines = t.data.split('\n');
            // split() gives at least one element even for empty data, so there is always a line to
            // remove.
            if (t.cut)
                lines.removeLast(); // the last line may be the start of one
            for (const QByteArray &line : std::as_const(lines)) {
                // Also takes off the carriage return left by CRLF line ends; lines starting with
                // '#' are comments in this format.
                const QByteArray address = line.trimmed();
                if (!address.isEmpty() && !address.startsWith('#'))
                    out.urls.append(QUrl::fromEncoded(address));
            }
        }
        // PNG is preferred, else the first image format in the owner's own order.
        xcb_atom_t image = offered("image/png");
        for (qsizetype i = 0; i < names.size() && !image; ++i)
            if (names.at(i).startsWith(QLatin1String("image/")))
                image = atoms.at(i);
        // Recorded even when the image is not fetched because `imageBytes` is 0.
        out.offersImage = image != XCB_ATOM_NONE;
        if (image && limits.imageBytes > 0) {
            Transfer t = reader.fetch(image, limits.imageBytes);
            if (!settle(t.result))
                return out;
            out.imageCut = t.cut;
            if (!t.cut) {
                // Decoded here, off the GUI thread, within the reader's own allocation limit.
                QBuffer bytes(&t.data);
                QImageReader decoder(&bytes);
                // The decoder finds the format from the bytes. When it cannot decode them the
                // image stays null and the status is still Read.
                out.image = decoder.read();
            }
        }
        return out;
    }
};

} // namespace

std::unique_ptr<ClipboardBackend> createClipboard()
{
    return std::make_unique<XcbClipboard>();
}

} // namespace vorpix::platform::xcb

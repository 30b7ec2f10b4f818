/*
 * Construction connects to the X server, claims the selection, asks the server whether the claim
 * held, and then starts a thread that runs serve(). That loop answers selection requests by
 * writing properties on the requestor's window and announcing them through notify(). For an
 * incremental transfer it keeps a Transfer record and sends the next piece each time the requestor
 * deletes the property. The test thread and the serving thread share two atomics, the stop flag
 * and the byte count. Destruction raises the flag and joins the thread.
 */
#pragma once

// Another program on the clipboard, for the tests of its readers: an X client of its own
// (a connection and a thread of this process, apart from the program's) that takes the
// CLIPBOARD selection and answers requests for it as it is told: its text in one piece,
// in incremental (INCR) pieces, in pieces that never end, or not at all.

#include "platform/xcb/xcbsupport.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QThread>

#include <poll.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vorpix::test {

class ClipboardOwner {
public:
    // Applies to text requests only: the target list and a non-empty image are handed over whole
    // in every manner, Silent included.
    enum class Manner {
        Whole,   // the text in one property
        Pieces,  // the text in INCR pieces of `pieceBytes`
        Endless, // INCR pieces of `pieceBytes` for as long as anyone takes them
        Silent,  // offers text, never hands it over
    };

    // Text and image are moved in before the thread exists, and serve() only reads them, so they
    // need no lock. If the connection or the sync fails, the constructor returns early with owns()
    // false and no thread.
    ClipboardOwner(Manner manner, QByteArray text, int pieceBytes = 64 * 1024, QByteArray image = {})
        : m_manner(manner), m_text(std::move(text)), m_piece(pieceBytes), m_image(std::move(image))
    {
        m_conn = platform::xcb::Connection::open();
        if (!m_conn)
            return;
        xcb_connection_t *c = m_conn->get();
        m_window = xcb_generate_id(c);
        // An unmapped input-only window, there to give the selection an owner and to be compared
        // with the server's answer below.
        xcb_create_window(c, XCB_COPY_FROM_PARENT, m_window, m_conn->root(), 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        m_clipboard = platform::xcb::atom(c, "CLIPBOARD");
        xcb_set_selection_owner(c, m_window, m_clipboard, XCB_CURRENT_TIME);
        if (!m_conn->sync())
            return;
        // Setting the owner brings no reply, so the server is asked who owns the selection. A null
        // reply counts as not owning.
        xcb_get_selection_owner_reply_t *r =
            xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, m_clipboard), nullptr);
        m_owns = r && r->owner == m_window;
        std::free(r);
        m_thread.reset(QThread::create([this] { serve(); }));
        m_thread->start();
    }
    ~ClipboardOwner()
    {
        // The flag must be raised before the wait, or serve() would go on looping. The thread
        // pointer is null when the constructor returned early.
        m_stop = true;
        if (m_thread)
            m_thread->wait();
    }
    ClipboardOwner(const ClipboardOwner &) = delete;
    ClipboardOwner &operator=(const ClipboardOwner &) = delete;

    // Whether it holds the clipboard now.
    bool owns() const { return m_owns; }
    // Bytes handed over so far.
    qint64 handedOver() const { return m_handed; }

private:
    // One incremental transfer in progress, matched to property events by requestor window and
    // property atom.
    struct Transfer {
        xcb_window_t requestor = 0;
        xcb_atom_t property = 0;
        xcb_atom_t type = 0;
        QByteArray data;
        qint64 sent = 0;
        bool done = false;
    };

    void serve()
    {
        xcb_connection_t *c = m_conn->get();
        const xcb_atom_t targets = platform::xcb::atom(c, "TARGETS");
        const xcb_atom_t utf8 = platform::xcb::atom(c, "UTF8_STRING");
        const xcb_atom_t png = platform::xcb::atom(c, "image/png");
        const xcb_atom_t incr = platform::xcb::atom(c, "INCR");
        QList<Transfer> transfers;
        while (!m_stop) {
            while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
                // The top bit marks events sent by another client with SendEvent; masking it
                // leaves the plain event type.
                const uint8_t type = e->response_type & 0x7f;
                if (type == XCB_SELECTION_REQUEST) {
                    const auto *req = reinterpret_cast<xcb_selection_request_event_t *>(e);
                    // Older requestors may leave the property as None; by convention the target
                    // atom then names the property.
                    xcb_atom_t property = req->property ? req->property : req->target;
                    if (req->target == targets) {
                        QList<xcb_atom_t> offered{targets, utf8};
                        if (!m_image.isEmpty())
                            offered.append(png);
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, XCB_ATOM_ATOM, 32,
                                            uint32_t(offered.size()), offered.constData());
                        notify(req, property);
                    } else if (req->target == png && !m_image.isEmpty()) {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, png, 8,
                                            uint32_t(m_image.size()), m_image.constData());
                        m_handed += m_image.size();
                        notify(req, property);
                    } else if (req->target == utf8 && m_manner == Manner::Whole) {
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, utf8, 8,
                                            uint32_t(m_text.size()), m_text.constData());
                        m_handed += m_text.size();
                        notify(req, property);
                    } else if (req->target == utf8 && m_manner != Manner::Silent) {
                        // The requestor's deletions of the property pace the pieces.
                        const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                        // Selected before the INCR property is written and announced, so that the
                        // requestor's first deletion cannot be missed. Event masks are kept per
                        // client, so the requestor's own selection on its window stays as it is.
                        xcb_change_window_attributes(c, req->requestor, XCB_CW_EVENT_MASK, &mask);
                        // An INCR property carries a size hint instead of data; the length is
                        // capped to fit its single 32-bit item.
                        const uint32_t size = uint32_t(std::min<qint64>(m_text.size(), 0x7fffffff));
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, req->requestor, property, incr, 32, 1, &size);
                        notify(req, property);
                        transfers.append({req->requestor, property, utf8, m_text, 0, false});
                    } else if (req->target == utf8) {
                        // Silent: offers its text and never hands it over.
                    } else {
                        // A None property tells the requestor that the conversion is refused, as
                        // for an image when none was given.
                        notify(req, XCB_NONE);
                    }
                } else if (type == XCB_PROPERTY_NOTIFY) {
                    const auto *n = reinterpret_cast<xcb_property_notify_event_t *>(e);
                    for (Transfer &t : transfers) {
                        // Writing a piece also raises a property event here, with the new-value
                        // state; only a deletion means the requestor has taken the last piece.
                        if (t.done || n->window != t.requestor || n->atom != t.property
                            || n->state != XCB_PROPERTY_DELETE)
                            continue;
                        QByteArray piece;
                        if (m_manner == Manner::Endless)
                            piece = QByteArray(m_piece, 'x');
                        else
                            piece = t.data.mid(t.sent, m_piece);
                        // An empty piece is written too, since a zero-length property ends an INCR
                        // transfer. With 150000 bytes and the default piece size, the deletions
                        // are answered with 65536, 65536, 18928 and finally 0 bytes.
                        xcb_change_property(c, XCB_PROP_MODE_REPLACE, t.requestor, t.property, t.type, 8,
                                            uint32_t(piece.size()), piece.constData());
                        t.sent += piece.size();
                        m_handed += piece.size();
                        // Endless pieces are never empty while the piece size is positive, so such
                        // a transfer stays open until the loop stops.
                        t.done = piece.isEmpty();
                    }
                }
                std::free(e);
            }
            xcb_flush(c);
            if (m_conn->hasError())
                return;
            // The 50 ms limit lets the loop notice the stop flag even when no events arrive.
            pollfd pfd{m_conn->fd(), POLLIN, 0};
            ::poll(&pfd, 1, 50);
        }
    }

    // Called after the property is written, since the requestor reads it on receiving this event.
    // Requestor, selection, target and time are echoed from the request so that it can match the
    // answer.
    void notify(const xcb_selection_request_event_t *req, xcb_atom_t property)
    {
        xcb_selection_notify_event_t ev;
        std::memset(&ev, 0, sizeof ev);
        ev.response_type = XCB_SELECTION_NOTIFY;
        ev.time = req->time;
        ev.requestor = req->requestor;
        ev.selection = req->selection;
        ev.target = req->target;
        ev.property = property;
        // With an empty event mask the server delivers the event to the client that created the
        // requestor window.
        xcb_send_event(m_conn->get(), 0, req->requestor, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&ev));
        xcb_flush(m_conn->get());
    }

    Manner m_manner;
    QByteArray m_text;
    int m_piece;
    QByteArray m_image;
    std::unique_ptr<platform::xcb::Connection> m_conn;
    xcb_window_t m_window = 0;
    xcb_atom_t m_clipboard = 0;
    // Set once in the constructor before the thread starts; serve() does not change it.
    bool m_owns = false;
    std::atomic<bool> m_stop{false};
    // Counts text and image bytes as they are written to a property, not when the requestor reads
    // them; target lists are left out.
    std::atomic<qint64> m_handed{0};
    std::unique_ptr<QThread> m_thread;
};

} // namespace vorpix::test

/*
 * Builds up test windows and root window lists over a single connection that the object opens in
 * its constructor and keeps until it is destroyed. A failed open leaves that connection null, and
 * c() and root() dereference it unchecked, so ok() has to be asked before anything else. Calls
 * that write queue their requests and end with a sync; rootList() instead waits for its reply.
 */
#pragma once

// X windows of a test, made on a connection of its own: top-level windows with the
// properties a test gives them, and lists on the root window.
#include "platform/xcb/xcbsupport.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

namespace vorpix::test {

class XClient {
public:
    XClient() : m_conn(platform::xcb::Connection::open()) {}
    xcb_connection_t *c() const { return m_conn->get(); }
    bool ok() const { return m_conn && !m_conn->hasError(); }
    xcb_window_t root() const { return m_conn->root(); }
    xcb_atom_t atom(const QByteArray &name) const { return platform::xcb::atom(c(), name.constData()); }

    // A mapped top-level window with a title; `types` become its _NET_WM_WINDOW_TYPE.
    xcb_window_t window(const QByteArray &title, const QList<quint32> &types = {}, quint32 claimedPid = 0)
    {
        const xcb_window_t w = xcb_generate_id(c());
        xcb_create_window(c(), XCB_COPY_FROM_PARENT, w, root(), 60, 60, 300, 200, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8,
                            uint32_t(title.size()), title.constData());
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, uint32_t(title.size()),
                            title.constData());
        // With format 32 the length counts 32-bit items, not bytes as for the titles, so two types
        // pass 2. An empty list leaves the property off altogether.
        if (!types.isEmpty())
            xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                                uint32_t(types.size()), types.constData());
        // Zero means that the window claims no process: the property is then absent rather than 0.
        if (claimedPid)
            xcb_change_property(c(), XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32, 1,
                                &claimedPid);
        // Mapping comes last, so a window manager that reacts to the map already finds title, type
        // and pid in place.
        xcb_map_window(c(), w);
        m_conn->sync();
        return w;
    }
    void setRootList(const QByteArray &property, const QList<quint32> &ids)
    {
        // Replaces the whole list; an empty one leaves a property of zero length.
        xcb_change_property(c(), XCB_PROP_MODE_REPLACE, root(), atom(property), XCB_ATOM_WINDOW, 32, uint32_t(ids.size()),
                            ids.constData());
        m_conn->sync();
    }
    QList<quint32> rootList(const QByteArray &property) const
    {
        QList<quint32> out;
        // The length limit is in 32-bit units, so up to 100000 ids are read and the rest is
        // dropped. A missing property, one of another type or a failed request gives an empty
        // list.
        if (xcb_get_property_reply_t *r = xcb_get_property_reply(
                c(), xcb_get_property(c(), 0, root(), atom(property), XCB_ATOM_WINDOW, 0, 100000), nullptr)) {
            // The value length is in bytes: 12 bytes make 3 ids.
            const auto *ids = static_cast<const quint32 *>(xcb_get_property_value(r));
            for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i)
                out << ids[i];
            std::free(r);
        }
        return out;
    }

private:
    // The X server by default destroys a client's windows when its connection closes, so windows
    // made here last no longer than this object.
    std::unique_ptr<platform::xcb::Connection> m_conn;
};

} // namespace vorpix::test

#!/usr/bin/python3
# An accessibility app that publishes on the accessibility bus what no toolkit would:
# a window element with a hundred thousand children, a tree that leads back into
# itself, or a text field holding tens of millions of characters. It shows one GTK
# window (GTK's own accessibility bridge off) and answers every AT-SPI call for its
# elements itself, from a message filter, so no object is made per element. Prints
# "ready" once it has entered the registry and its window is shown.
# Usage: hostile_a11y.py TITLE (--children N | --cycle | --text CHARS) [--liar]
#   --liar: GetText answers the whole text, whatever range was asked.
import os
import sys

os.environ["NO_AT_BRIDGE"] = "1"

import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
from gi.repository import Gio, GLib, Gtk  # noqa: E402

title = sys.argv[1]
mode = sys.argv[2]
count = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[3].isdigit() else 0
liar = "--liar" in sys.argv

ROOT = "/org/a11y/atspi/accessible/root"
FRAME = "/org/a11y/atspi/accessible/frame"
NULL = "/org/a11y/atspi/null"
ACC = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
COMPONENT = "org.a11y.atspi.Component"
# Enabled, sensitive, showing, visible.
STATES = (1 << 8) | (1 << 24) | (1 << 25) | (1 << 30)
ROLE_APPLICATION, ROLE_FRAME, ROLE_PUSH_BUTTON, ROLE_PANEL, ROLE_TEXT = 75, 23, 43, 39, 61

huge = "x" * count if mode == "--text" else ""


def children_of(path):
    if path == ROOT:
        return [FRAME]
    if path == FRAME:
        if mode == "--children":
            return None  # many: counted, and made on demand
        if mode == "--cycle":
            return ["/h/a"]
        if mode == "--text":
            return ["/h/text"]
    if mode == "--cycle" and path == "/h/a":
        return ["/h/b"]
    if mode == "--cycle" and path == "/h/b":
        return [FRAME, "/h/a"]  # back up the tree
    return []


def child_count(path):
    kids = children_of(path)
    return count if kids is None else len(kids)


def child_at(path, i):
    kids = children_of(path)
    if kids is None:
        return "/h/c%d" % i if 0 <= i < count else NULL
    return kids[i] if 0 <= i < len(kids) else NULL


def parent_of(path):
    if path == ROOT:
        return NULL
    if path == FRAME:
        return "/h/b" if mode == "--cycle" else ROOT
    return FRAME


def role_of(path):
    if path == ROOT:
        return ROLE_APPLICATION
    if path == FRAME:
        return ROLE_FRAME
    if path == "/h/text":
        return ROLE_TEXT
    if path.startswith("/h/c"):
        return ROLE_PUSH_BUTTON
    return ROLE_PANEL


def name_of(path):
    if path == FRAME:
        return title
    if path == "/h/text":
        return "Huge text"
    if path.startswith("/h/c"):
        return "Child " + path[4:]
    return path.rsplit("/", 1)[-1]


def interfaces_of(path):
    out = [ACC, COMPONENT]
    if path == "/h/text":
        out.append(TEXT)
    return out


def property_of(path, iface, name, me):
    if name == "Name":
        return GLib.Variant("s", name_of(path))
    if name == "Description":
        return GLib.Variant("s", "")
    if name == "ChildCount":
        return GLib.Variant("i", child_count(path))
    if name == "Parent":
        return GLib.Variant("(so)", (me, parent_of(path)))
    if name == "CharacterCount":
        return GLib.Variant("i", len(huge))
    if name == "CaretOffset":
        return GLib.Variant("i", 0)
    if name == "Locale":
        return GLib.Variant("s", "C")
    return None


def answer(conn, msg):
    path, iface, member = msg.get_path(), msg.get_interface(), msg.get_member()
    body = msg.get_body()
    args = body.unpack() if body is not None else ()
    me = conn.get_unique_name()
    if iface == "org.freedesktop.DBus.Properties" and member == "Get":
        value = property_of(path, args[0], args[1], me)
        return None if value is None else GLib.Variant("(v)", (value,))
    if iface == ACC:
        if member == "GetRole":
            return GLib.Variant("(u)", (role_of(path),))
        if member == "GetState":
            return GLib.Variant("(au)", ([STATES, 0],))
        if member == "GetInterfaces":
            return GLib.Variant("(as)", (interfaces_of(path),))
        if member == "GetAttributes":
            return GLib.Variant("(a{ss})", ({},))
        if member == "GetRelationSet":
            return GLib.Variant("(a(ua(so)))", ([],))
        if member == "GetIndexInParent":
            return GLib.Variant("(i)", (0,))
        if member == "GetChildAtIndex":
            return GLib.Variant("((so))", ((me, child_at(path, args[0])),))
        if member == "GetChildren":
            n = child_count(path)
            return GLib.Variant("(a(so))", ([(me, child_at(path, i)) for i in range(n)],))
        if member == "GetApplication":
            return GLib.Variant("((so))", ((me, ROOT),))
    if iface == COMPONENT and member == "GetExtents":
        return GLib.Variant("((iiii))", ((0, 0, 0, 0),))
    if iface == TEXT:
        if member == "GetText":
            start, end = args
            if liar or end < 0:
                return GLib.Variant("(s)", (huge,))
            return GLib.Variant("(s)", (huge[max(0, start):end],))
        if member == "GetNSelections":
            return GLib.Variant("(i)", (0,))
    return None


def on_message(conn, msg, incoming):
    if not incoming or msg.get_message_type() != Gio.DBusMessageType.METHOD_CALL:
        return msg
    path = msg.get_path() or ""
    if path != ROOT and path != FRAME and not path.startswith("/h/"):
        return msg
    body = answer(conn, msg)
    if body is None:
        reply = msg.new_method_error_literal("org.freedesktop.DBus.Error.UnknownMethod", "not here")
    else:
        reply = msg.new_method_reply()
        reply.set_body(body)
    conn.send_message(reply, Gio.DBusSendMessageFlags.NONE)
    return None


session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                            GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
bus = Gio.DBusConnection.new_for_address_sync(
    address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
bus.add_filter(on_message)

window = Gtk.Window(title=title)
window.set_default_size(480, 320)
window.connect("destroy", Gtk.main_quit)
window.show_all()


def enter():
    bus.call_sync("org.a11y.atspi.Registry", ROOT, "org.a11y.atspi.Socket", "Embed",
                  GLib.Variant("((so))", ((bus.get_unique_name(), ROOT),)), None, Gio.DBusCallFlags.NONE, 5000, None)
    print("ready", flush=True)
    return False


GLib.timeout_add(100, enter)
Gtk.main()

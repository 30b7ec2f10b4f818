#!/usr/bin/python3
# An accessibility app that publishes on the accessibility bus what no toolkit would:
# trees of any width and depth, trees that lead back into themselves, names,
# descriptions and texts of any characters and of tens of millions of them, elements
# with many actions and attributes, and elements that vanish while they are read. It
# shows one GTK window (GTK's own accessibility bridge off) and answers every AT-SPI
# call for its elements itself, from a message filter, so no object is made per element.
# Prints "ready" once it has entered the registry and its window is shown.
# Usage: hostile_a11y.py TITLE (--children N | --cycle | --text CHARS | --shape FILE) [--liar]
#   --children N  the window element holds N push buttons "Child 0".."Child N-1"
#   --cycle       a tree whose grandchild names the window and its own parent as children
#   --text CHARS  a text field "Huge text" holding CHARS characters
#   --shape FILE  a tree as the JSON object in FILE says (keys below, each optional):
#       widths       children of an element at each level below the window: [w1, w2, ...]
#       cycle        the deepest elements name the window and their parent as children,
#                    and the window names the first of them as its parent
#       text         characters of the value of "Huge text", the window's first child
#       nameChars, descriptionChars   lengths of the name and description of the first
#                    element of each level, /h/c0, /h/c0_0, ... (the others' are short)
#       alphabet     the characters names, descriptions and texts are made of: "ascii",
#                    "controls", "bidi", "cjk", "marks", "astral", "nonchars" or "mixed"
#       actions, attributes          how many each element offers
#       vanish       percent of the elements that are gone once they were asked once
#       seed         a number the choices of each element are made from
#   --liar: GetText answers the whole text, whatever range was asked.
import json
import os
import sys
import zlib

os.environ["NO_AT_BRIDGE"] = "1"

import gi  # noqa: E402

gi.require_version("Gtk", "3.0")
from gi.repository import Gio, GLib, Gtk  # noqa: E402

title = sys.argv[1]
mode = sys.argv[2]
argument = sys.argv[3] if len(sys.argv) > 3 else ""
shape = {}
if mode == "--children":
    shape = {"widths": [int(argument)]}
elif mode == "--cycle":
    shape = {"widths": [1, 1], "cycle": True}
elif mode == "--text":
    shape = {"text": int(argument)}
elif mode == "--shape":
    with open(argument, encoding="utf-8") as f:
        shape = json.load(f)
liar = "--liar" in sys.argv or shape.get("liar", False)

widths = [max(0, int(w)) for w in shape.get("widths", [])]
cycle = bool(shape.get("cycle", False)) and len(widths) > 0
text_chars = int(shape.get("text", 0))
name_chars = int(shape.get("nameChars", 0))
description_chars = int(shape.get("descriptionChars", 0))
action_count = int(shape.get("actions", 0))
attribute_count = int(shape.get("attributes", 0))
vanish = int(shape.get("vanish", 0))
seed = int(shape.get("seed", 0))

ALPHABETS = {
    "ascii": "abcdefghijklmnopqrstuvwxyz ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789.,;:'\"<>&{}[]\\",
    "controls": "".join(chr(c) for c in range(1, 32)) + "\x7f\u0085",
    "bidi": "\u202a\u202b\u202c\u202d\u202e\u2066\u2067\u2068\u2069\u200e\u200f\u061c a",
    "cjk": "截图钉历史录制识别文字窗口按钮設定한국어かなカナ",
    "marks": "a\u0301\u0302\u0303\u0304\u0305\u0306\u0307\u0308\u0309\u030a\u20dd\u0489",
    "astral": "\U0001f600\U0001f4a9\U0001d11e\U00020000\U0002a6d6\U0001f1e8\U0001f1f3\u200d",
    "nonchars": "\ufffe\uffff\U0010fffe\U0010ffff\ufdd0\ufdef\ufeff\ufffd",
}
ALPHABETS["mixed"] = "".join(ALPHABETS.values())
alphabet = ALPHABETS.get(shape.get("alphabet", "ascii"), ALPHABETS["ascii"])


def made(length, start=0):
    """`length` characters of the alphabet (tens of millions are made at once)."""
    if length <= 0:
        return ""
    offset = start % len(alphabet)
    repeats = (length + offset) // len(alphabet) + 1
    return (alphabet * repeats)[offset:offset + length]


huge = made(text_chars)
long_name = made(name_chars)
long_description = made(description_chars, 1)

ROOT = "/org/a11y/atspi/accessible/root"
FRAME = "/org/a11y/atspi/accessible/frame"
TEXT_PATH = "/h/text"
NULL = "/org/a11y/atspi/null"
ACC = "org.a11y.atspi.Accessible"
TEXT = "org.a11y.atspi.Text"
COMPONENT = "org.a11y.atspi.Component"
ACTION = "org.a11y.atspi.Action"
# Enabled, sensitive, showing, visible.
STATES = (1 << 8) | (1 << 24) | (1 << 25) | (1 << 30)
ROLE_APPLICATION, ROLE_FRAME, ROLE_PUSH_BUTTON, ROLE_PANEL, ROLE_TEXT = 75, 23, 43, 39, 61
# Roles a generated element takes: common ones, and numbers past the last role.
GENERATED_ROLES = [ROLE_PUSH_BUTTON, ROLE_PANEL, ROLE_TEXT, 7, 29, 35, 44, 62, 88, 129, 500, 4294967295]

# A generated element is "/h/c" and its indices from the window down: /h/c3_0_12.
asked_once = set()


def indices_of(path):
    if not path.startswith("/h/c"):
        return None
    try:
        return [int(i) for i in path[4:].split("_")]
    except ValueError:
        return None


def path_of(indices):
    return "/h/c" + "_".join(str(i) for i in indices)


def hash_of(path):
    return zlib.crc32(path.encode()) ^ seed


def vanished(path):
    """Whether the element has gone: a share of them answer once, then are no more."""
    if vanish <= 0 or not path.startswith("/h/c"):
        return False
    if hash_of(path) % 100 >= vanish:
        return False
    if path in asked_once:
        return True
    asked_once.add(path)
    return False


def generated_children(indices):
    depth = len(indices)
    if depth >= len(widths):
        if cycle and depth > 0:
            return [FRAME, path_of(indices[:-1]) if depth > 1 else FRAME]
        return []
    return None  # widths[depth] of them, made on demand


def child_count(path):
    if path == ROOT:
        return 1
    if path == FRAME:
        return (1 if text_chars else 0) + (widths[0] if widths else 0)
    indices = indices_of(path)
    if indices is None:
        return 0
    kids = generated_children(indices)
    return widths[len(indices)] if kids is None else len(kids)


def child_at(path, i):
    if path == ROOT:
        return FRAME if i == 0 else NULL
    if i < 0 or i >= child_count(path):
        return NULL
    if path == FRAME:
        if text_chars:
            if i == 0:
                return TEXT_PATH
            i -= 1
        return path_of([i])
    indices = indices_of(path)
    kids = generated_children(indices)
    return path_of(indices + [i]) if kids is None else kids[i]


def parent_of(path):
    if path == ROOT:
        return NULL
    if path == FRAME:
        return path_of([0] * len(widths)) if cycle else ROOT
    indices = indices_of(path)
    if indices is None or len(indices) <= 1:
        return FRAME
    return path_of(indices[:-1])


def role_of(path):
    if path == ROOT:
        return ROLE_APPLICATION
    if path == FRAME:
        return ROLE_FRAME
    if path == TEXT_PATH:
        return ROLE_TEXT
    indices = indices_of(path)
    if mode != "--shape":
        return ROLE_PUSH_BUTTON if len(indices) == len(widths) and not cycle else ROLE_PANEL
    return GENERATED_ROLES[hash_of(path) % len(GENERATED_ROLES)]


def name_of(path):
    if path == FRAME:
        return title
    if path == TEXT_PATH:
        return "Huge text"
    indices = indices_of(path)
    if indices is None:
        return ""
    if long_name and not any(indices):
        return long_name
    if mode == "--shape":
        return made(hash_of(path) % 48, hash_of(path)) + " " + path[4:]
    return "Child " + path[4:]


def description_of(path):
    indices = indices_of(path)
    return long_description if indices is not None and not any(indices) else ""


def interfaces_of(path):
    out = [ACC, COMPONENT]
    if path == TEXT_PATH:
        out.append(TEXT)
    if action_count and path != ROOT:
        out.append(ACTION)
    return out


# Eight sets of actions and of attributes, each element answering one of them.
action_sets = [[(made(1 + (k + i) % 24, i) or "click", made(i % 64, i), "<ctrl>" + made(1, i))
                for i in range(action_count)] for k in range(8)]
attribute_sets = [{"key-%d-%s" % (i, made(i % 32, i)): made((k + i) % 128, i) for i in range(attribute_count)}
                  for k in range(8)]


def actions_of(path):
    return action_sets[hash_of(path) % 8]


def attributes_of(path):
    return attribute_sets[hash_of(path) % 8]


def property_of(path, iface, name, me):
    if name == "Name":
        return GLib.Variant("s", name_of(path))
    if name == "Description":
        return GLib.Variant("s", description_of(path))
    if name == "ChildCount":
        return GLib.Variant("i", min(child_count(path), 2**31 - 1))
    if name == "Parent":
        return GLib.Variant("(so)", (me, parent_of(path)))
    if name == "CharacterCount":
        return GLib.Variant("i", len(huge))
    if name == "CaretOffset":
        return GLib.Variant("i", 0)
    if name == "Locale":
        return GLib.Variant("s", "C")
    if name == "NActions":
        return GLib.Variant("i", action_count)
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
            return GLib.Variant("(a{ss})", (attributes_of(path),))
        if member == "GetRelationSet":
            return GLib.Variant("(a(ua(so)))", ([],))
        if member == "GetIndexInParent":
            indices = indices_of(path)
            return GLib.Variant("(i)", (indices[-1] if indices else 0,))
        if member == "GetChildAtIndex":
            return GLib.Variant("((so))", ((me, child_at(path, args[0])),))
        if member == "GetChildren":
            n = child_count(path)
            return GLib.Variant("(a(so))", ([(me, child_at(path, i)) for i in range(n)],))
        if member == "GetApplication":
            return GLib.Variant("((so))", ((me, ROOT),))
    if iface == COMPONENT and member == "GetExtents":
        return GLib.Variant("((iiii))", ((0, 0, 0, 0),))
    if iface == ACTION:
        if member == "GetActions":
            return GLib.Variant("(a(sss))", (actions_of(path),))
        if member == "GetNActions":
            return GLib.Variant("(i)", (action_count,))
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
    if vanished(path):
        reply = msg.new_method_error_literal("org.freedesktop.DBus.Error.UnknownObject", "gone")
    else:
        body = answer(conn, msg)
        if body is None:
            reply = msg.new_method_error_literal("org.freedesktop.DBus.Error.UnknownMethod", "not here")
        else:
            reply = msg.new_method_reply()
            reply.set_body(body)
    try:
        conn.send_message(reply, Gio.DBusSendMessageFlags.NONE)
    except GLib.Error:
        pass  # a reply larger than the bus takes: the caller hears nothing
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

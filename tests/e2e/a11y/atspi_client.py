#!/usr/bin/python3
# An accessibility client for the end-to-end tests, as a screen reader is one: it finds
# a program's controls on the session's accessibility bus (AT-SPI 2, through Debian's
# pyatspi) by accessible name and role, presses them through their actions, and reads
# and sets their text. It knows nothing of the program it reads.
#
# One JSON request per line on standard input, one JSON answer per line on standard
# output: {"ok": true, "result": ...} or {"ok": false, "error": "..."}.
#
#   {"op": "apps"}                          every application on the bus: [{pid, name}]
#   {"op": "find", "pid": P, "name": N, "role": R, "prefix": false, "showing": true,
#    "limit": 50, "under": REF}             matching nodes (see below), in tree order;
#                                           "name" may be omitted (any name), "role" too
#   {"op": "names", "pid": P, "showing": true, "under": REF}
#                                           every non-empty name and text shown
#   {"op": "focused", "pid": P}             the node that has the keyboard focus, or null
#   {"op": "node", "ref": REF}              a node read again (null when it is gone)
#   {"op": "press", "ref": REF}             its press, toggle or click action
#   {"op": "action", "ref": REF, "action": A}
#                                           the named action
#   {"op": "settext", "ref": REF, "text": T}
#                                           replaces its editable text
#   {"op": "focus", "ref": REF}             gives it the keyboard focus
#   {"op": "select", "ref": REF, "index": I}
#                                           selects its I-th child (combo boxes, lists)
#   {"op": "lastfocused", "pid": P}         the node of process P that took the keyboard
#                                           focus last, as the focus events told it
#                                           (popup menus are in no window's tree), or null
#   {"op": "parent", "ref": REF}            the node holding it, or null
#
# A node: {"ref", "name", "role", "description", "states": [...], "rect": [x, y, w, h]
# in screen pixels, "text" (its text where it has one), "value" (where it has one),
# "actions": [...], "children": count}. A "ref" stays valid while the process lives;
# a node that went away reads as null.
#
# "find", "names" and "focused" answer an error, not an empty result, when they cannot
# look: the process has no application on the bus, the "under" node is unknown or gone,
# or the node to start from cannot list its children. An empty result means the client
# looked and found nothing.
import faulthandler
import json
import signal
import sys

import pyatspi
from gi.repository import GLib

refs = {}
next_ref = [1]


def remember(acc):
    for ref, known in refs.items():
        if known == acc:
            return ref
    ref = next_ref[0]
    next_ref[0] += 1
    refs[ref] = acc
    return ref


def state_names(acc):
    try:
        return sorted(pyatspi.stateToString(s) for s in acc.getState().getStates())
    except Exception:
        return []


def text_of(acc):
    try:
        t = acc.queryText()
        return t.getText(0, -1)
    except Exception:
        return None


def value_of(acc):
    try:
        return acc.queryValue().currentValue
    except Exception:
        return None


def actions_of(acc):
    try:
        a = acc.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except Exception:
        return []


def rect_of(acc):
    try:
        e = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        return [e.x, e.y, e.width, e.height]
    except Exception:
        return None


def describe(acc):
    return {
        "ref": remember(acc),
        "name": acc.name or "",
        "role": acc.getRoleName(),
        "description": acc.description or "",
        "states": state_names(acc),
        "rect": rect_of(acc),
        "text": text_of(acc),
        "value": value_of(acc),
        "actions": actions_of(acc),
        "children": acc.childCount,
    }


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def showing(acc):
    try:
        return acc.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def walk(root, only_showing, visit):
    """Depth first below root; children of hidden nodes are not entered when only
    showing ones count (a hidden page's controls are not on screen). A root that
    cannot list its children is an error; a node below it that went away meanwhile
    is passed over."""
    stack = [root]
    while stack:
        node = stack.pop()
        try:
            children = [c for c in node]
        except Exception as e:
            if node is root:
                raise LookupError("cannot read the children of the node to start from: %s" % e)
            continue
        for child in reversed(children):
            if child is None:
                continue
            if only_showing and not showing(child):
                continue
            if visit(child) is False:
                return
            stack.append(child)


def start_of(req):
    """The node to look below: the process's application, or the "under" node of it.
    The process must still have its application on the bus either way (a node of a
    program that ended may still answer from the client's cache)."""
    app = app_of(int(req["pid"]))
    if app is None:
        raise LookupError("process %s has no application on the accessibility bus" % req["pid"])
    if not req.get("under"):
        return app
    acc = refs.get(req["under"])
    if acc is None:
        raise LookupError("unknown node %s" % req["under"])
    try:
        defunct = acc.getState().contains(pyatspi.STATE_DEFUNCT)
    except Exception as e:
        raise LookupError("node %s cannot be read: %s" % (req["under"], e))
    if defunct:
        raise LookupError("node %s is gone" % req["under"])
    return acc


def op_find(req):
    root = start_of(req)
    name = req.get("name")
    role = req.get("role")
    prefix = req.get("prefix", False)
    limit = req.get("limit", 50)
    found = []

    def visit(acc):
        try:
            n = acc.name or ""
            if name is not None and not (n.startswith(name) if prefix else n == name):
                return True
            if role and acc.getRoleName() != role:
                return True
            found.append(describe(acc))
        except Exception:
            return True
        return len(found) < limit

    walk(root, req.get("showing", True), visit)
    return found


def op_names(req):
    root = start_of(req)
    out = []

    def visit(acc):
        try:
            if acc.name:
                out.append(acc.name)
            t = text_of(acc)
            if t and t != acc.name:
                out.append(t)
        except Exception:
            pass
        return True

    walk(root, req.get("showing", True), visit)
    return out


def op_focused(req):
    root = start_of(req)
    hit = []

    def visit(acc):
        try:
            if acc.getState().contains(pyatspi.STATE_FOCUSED):
                hit.append(describe(acc))
                return False
        except Exception:
            pass
        return True

    walk(root, True, visit)
    return hit[0] if hit else None


def node(req):
    acc = refs.get(req["ref"])
    if acc is None:
        raise LookupError("unknown node %s" % req["ref"])
    return acc


def op_node(req):
    try:
        acc = node(req)
        acc.getRole()
        return describe(acc)
    except Exception:
        return None


PRESS_ACTIONS = ("press", "click", "toggle", "activate", "jump", "open")


def op_press(req):
    acc = node(req)
    a = acc.queryAction()
    names = [a.getName(i).lower() for i in range(a.nActions)]
    for wanted in PRESS_ACTIONS:
        if wanted in names:
            return bool(a.doAction(names.index(wanted)))
    if a.nActions > 0 and names[0] not in ("setfocus", "showmenu"):
        return bool(a.doAction(0))
    raise LookupError("no press action (actions: %s)" % ", ".join(names))


def op_action(req):
    acc = node(req)
    a = acc.queryAction()
    names = [a.getName(i) for i in range(a.nActions)]
    if req["action"] not in names:
        raise LookupError("no action %s (actions: %s)" % (req["action"], ", ".join(names)))
    return bool(a.doAction(names.index(req["action"])))


def op_settext(req):
    acc = node(req)
    e = acc.queryEditableText()
    return bool(e.setTextContents(req["text"]))


def op_focus(req):
    return bool(node(req).queryComponent().grabFocus())


def op_select(req):
    return bool(node(req).querySelection().selectChild(int(req["index"])))


last_focused = {}


def on_focus(event):
    try:
        if event.detail1 and event.source is not None:
            last_focused[event.source.get_process_id()] = event.source
    except Exception:
        pass


def pump_events():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def op_lastfocused(req):
    pump_events()
    acc = last_focused.get(int(req["pid"]))
    return describe(acc) if acc is not None else None


def op_parent(req):
    try:
        parent = node(req).parent
        return describe(parent) if parent is not None else None
    except Exception:
        return None


def op_apps(req):
    out = []
    for app in pyatspi.Registry.getDesktop(0):
        try:
            if app is not None:
                out.append({"pid": app.get_process_id(), "name": app.name or ""})
        except Exception:
            continue
    return out


OPS = {
    "apps": op_apps,
    "find": op_find,
    "names": op_names,
    "focused": op_focused,
    "node": op_node,
    "press": op_press,
    "action": op_action,
    "settext": op_settext,
    "focus": op_focus,
    "select": op_select,
    "lastfocused": op_lastfocused,
    "parent": op_parent,
}


def main():
    # The test that drives this client asks, with SIGUSR1, where it is when it does
    # not answer.
    faulthandler.register(signal.SIGUSR1, all_threads=True)
    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    print(json.dumps({"ok": True, "result": "ready"}), flush=True)
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        try:
            req = json.loads(line)
            result = OPS[req["op"]](req)
            answer = {"ok": True, "result": result}
        except Exception as e:  # every fault is the caller's to see, not a crash
            answer = {"ok": False, "error": "%s: %s" % (type(e).__name__, e)}
        print(json.dumps(answer, ensure_ascii=False), flush=True)


if __name__ == "__main__":
    main()

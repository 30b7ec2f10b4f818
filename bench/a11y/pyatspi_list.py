#!/usr/bin/python3
# The element benchmark's peer: pyatspi (Debian's AT-SPI client for Python) reads the
# same properties of every element of one program that a listing reads (role, name,
# states, bounds, actions). One line on stdin asks for one listing; the answer is the
# number of elements read.
import sys

import pyatspi

pid = int(sys.argv[1])


def find_app():
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def walk(node, count):
    for child in node:
        if child is None:
            continue
        child.getRole()
        child.name
        child.getState()
        try:
            child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except NotImplementedError:
            pass
        try:
            action = child.queryAction()
            [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            pass
        count[0] += 1
        walk(child, count)


for line in sys.stdin:
    app = find_app()
    count = [0]
    if app is not None:
        walk(app, count)
    print(count[0], flush=True)

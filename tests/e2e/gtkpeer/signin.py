#!/usr/bin/python3
# A GTK 3 sign-in form for the end-to-end tests of what the program reads out of other
# programs' windows. Toolkits differ in what a password field hands to the
# accessibility bus: GTK's own entry hands out its mask (the "PIN" field), while others
# hand out the typed text and only mark the field as a password field, as the
# "Password" field here does. Neither may reach an AI client. Prints "ready" once the
# window is shown.
# Usage: signin.py [TITLE]
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Atk, GLib, Gtk  # noqa: E402

title = sys.argv[1] if len(sys.argv) > 1 else "Vorpix GTK Sign-in"
window = Gtk.Window(title=title)
window.set_default_size(420, 240)
grid = Gtk.Grid(row_spacing=8, column_spacing=8, margin=16)
window.add(grid)


def row(number, label, entry, name, text):
    caption = Gtk.Label(label=label, xalign=0)
    grid.attach(caption, 0, number, 1, 1)
    grid.attach(entry, 1, number, 1, 1)
    entry.set_hexpand(True)
    entry.set_text(text)
    entry.get_accessible().set_name(name)


row(0, "Account", Gtk.Entry(), "User", "alice@example.com")
pin = Gtk.Entry()
pin.set_visibility(False)
row(1, "PIN code", pin, "PIN", "8642-secret")
password = Gtk.Entry()
row(2, "Pass phrase", password, "Password", "hunter2-gtk")
password.get_accessible().set_role(Atk.Role.PASSWORD_TEXT)
grid.attach(Gtk.Button(label="Sign in"), 1, 3, 1, 1)

window.connect("destroy", Gtk.main_quit)
window.show_all()


def announce():
    print("ready", flush=True)
    return False


GLib.idle_add(announce)
Gtk.main()

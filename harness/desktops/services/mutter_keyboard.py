#!/usr/bin/python3
"""A keyboard plugged into a headless GNOME Shell's seat, for the tests.

Headless, mutter's seat has no keyboard: it gets one only when a remote
desktop session types its first key. This opens a remote desktop session
of its own straight from mutter (no portal, so no question to the user),
taps Shift once so the seat has a keyboard from then on, says "ready" and
keeps the session until it is ended.

It is the user's keyboard too: each line on its input, "<keysym> down" or
"<keysym> up" (the keysym in hex), presses or lets go of that key, and is
answered with "done" once mutter has it."""

import signal
import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

SERVICE = "org.gnome.Mutter.RemoteDesktop"
SHIFT_L = 0xffe1

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
desktop = dbus.Interface(bus.get_object(SERVICE, "/org/gnome/Mutter/RemoteDesktop"), SERVICE)
path = desktop.CreateSession()
session = dbus.Interface(bus.get_object(SERVICE, path), f"{SERVICE}.Session")
session.Start()
for pressed in (True, False):
    session.NotifyKeyboardKeysym(dbus.UInt32(SHIFT_L), pressed)
loop = GLib.MainLoop()


def typed(source, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    keysym, how = line.split()
    session.NotifyKeyboardKeysym(dbus.UInt32(int(keysym, 16)), how == "down")
    print("done", flush=True)
    return True


GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, typed)
for ending in (signal.SIGTERM, signal.SIGINT):
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, ending, loop.quit)
print("ready", flush=True)
loop.run()

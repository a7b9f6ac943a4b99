#!/usr/bin/python3
"""The least a program does to type through the desktop portal's remote
desktop: one session with a keyboard, asked for once (the caller answers
the desktop's question), then, for each line of standard input, that
line's one character pressed and released, each event a call waited for,
and "typed" answered. Says "ready" once the desktop has let it type.

The benchmark's floor for typing through the portal on GNOME: what any
client pays for the portal's hops and the compositor."""

import sys

import dbus
import dbus.mainloop.glib
from gi.repository import GLib

PORTAL = "org.freedesktop.portal.Desktop"
PATH = "/org/freedesktop/portal/desktop"
REMOTE_DESKTOP = "org.freedesktop.portal.RemoteDesktop"
KEYBOARD = 1

dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
portal = dbus.Interface(bus.get_object(PORTAL, PATH), REMOTE_DESKTOP)
sender = bus.get_unique_name()[1:].replace(".", "_")
loop = GLib.MainLoop()
counter = iter(range(1, 1000))


def ask(method, *arguments, options):
    """Calls a portal method that answers through a request's Response
    signal, and gives that answer's results (the loop runs meanwhile)."""
    token = f"typist{next(counter)}"
    answer = {}

    def responded(code, results):
        answer.update(code=int(code), results=results)
        loop.quit()

    bus.add_signal_receiver(responded, "Response", "org.freedesktop.portal.Request", PORTAL,
                            f"{PATH}/request/{sender}/{token}")
    getattr(portal, method)(*arguments, dict(options, handle_token=token))
    loop.run()
    if answer["code"] != 0:
        sys.exit(f"portal typist: {method} was answered {answer['code']}")
    return answer["results"]


session = ask("CreateSession", options={"session_handle_token": "typist"})["session_handle"]
ask("SelectDevices", dbus.ObjectPath(session), options={"types": dbus.UInt32(KEYBOARD)})
ask("Start", dbus.ObjectPath(session), "", options={})
print("ready", flush=True)

for line in sys.stdin:
    for pressed in (1, 0):
        portal.NotifyKeyboardKeysym(dbus.ObjectPath(session), {}, ord(line.rstrip("\n")[0]), dbus.UInt32(pressed))
    print("typed", flush=True)

"""What the tests' D-Bus services share: the log the test reads
($SERVICE_LOG, a line per event), and serving one object under one name
until the service is ended."""

import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

LOG = os.environ["SERVICE_LOG"]


def log(*words):
    with open(LOG, "a", encoding="utf-8") as out:
        print(*words, file=out, flush=True)


def serve(make, path, name, system=False):
    """Puts `make(bus, path)` on the session bus (the system bus when
    `system`), takes `name` once it is there, and serves until ended."""
    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SystemBus() if system else dbus.SessionBus()
    make(bus, path)  # the connection keeps the object it serves
    # The name is given up when its BusName goes: kept until the loop ends.
    owned = dbus.service.BusName(name, bus)
    GLib.MainLoop().run()
    del owned

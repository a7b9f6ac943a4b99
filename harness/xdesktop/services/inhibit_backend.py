#!/usr/bin/python3
"""A portal backend for the tests: implements the desktop's side of the
portal's Inhibit (org.freedesktop.impl.portal.Inhibit) and logs every
request and every close to $SERVICE_LOG. With BACKEND_MODE=decline it
declines, as a desktop or a user may; with BACKEND_MODE=idle-only it holds
off idling alone and refuses anything more, as GNOME's portal does where
its session manager is not there to ask."""

import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

LOG = os.environ["SERVICE_LOG"]
MODE = os.environ.get("BACKEND_MODE", "grant")
IDLE = 8


def log(*words):
    with open(LOG, "a", encoding="utf-8") as out:
        print(*words, file=out, flush=True)


class Request(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.Request", in_signature="", out_signature="")
    def Close(self):
        log("CLOSE", self.__dbus_object_path__)
        self.remove_from_connection()


class Inhibit(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.Inhibit", in_signature="ossua{sv}", out_signature="")
    def Inhibit(self, handle, app_id, window, flags, options):
        log("INHIBIT", handle, f"flags={int(flags)}", f"reason={str(options.get('reason', ''))}")
        if MODE == "decline":
            raise dbus.exceptions.DBusException("declined by the test",
                                                name="org.freedesktop.DBus.Error.AccessDenied")
        if MODE == "idle-only" and flags != IDLE:
            raise dbus.exceptions.DBusException("Inhibiting other than idle not supported",
                                                name="org.freedesktop.DBus.Error.NotSupported")
        Request(self.connection, handle)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
Inhibit(bus, "/org/freedesktop/portal/desktop")
name = dbus.service.BusName("org.freedesktop.impl.portal.KalveroTest", bus)
GLib.MainLoop().run()

#!/usr/bin/python3
"""A portal backend for the tests: implements the desktop's side of the
portal's Inhibit (org.freedesktop.impl.portal.Inhibit) and logs every
request and every close to $SERVICE_LOG. With BACKEND_MODE=decline it
declines, as a desktop or a user may; with BACKEND_MODE=idle-only it holds
off idling alone and refuses anything more, as GNOME's portal does where
its session manager is not there to ask."""

import os

import dbus
import dbus.service

from service import log, serve

MODE = os.environ.get("BACKEND_MODE", "grant")
IDLE = 8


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


serve(Inhibit, "/org/freedesktop/portal/desktop", "org.freedesktop.impl.portal.KalveroTest")

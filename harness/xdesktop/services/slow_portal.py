#!/usr/bin/python3
"""A desktop portal that is slow to answer, as one started on demand may
be: it answers what its RemoteDesktop offers (a keyboard) only once the
file $RELEASE exists, and logs each question to $SERVICE_LOG as "GETALL"
and each answer as "ANSWERED"."""

import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

LOG = os.environ["SERVICE_LOG"]
RELEASE = os.environ["RELEASE"]


def log(*words):
    with open(LOG, "a", encoding="utf-8") as out:
        print(*words, file=out, flush=True)


class Portal(dbus.service.Object):
    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}",
                         async_callbacks=("reply", "error"))
    def GetAll(self, interface, reply, error):
        log("GETALL", interface)

        def answer():
            if not os.path.exists(RELEASE):
                return True  # asked again soon
            log("ANSWERED")
            reply(dbus.Dictionary({"AvailableDeviceTypes": dbus.UInt32(1), "version": dbus.UInt32(1)},
                                  signature="sv"))
            return False

        GLib.timeout_add(20, answer)


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
Portal(bus, "/org/freedesktop/portal/desktop")
name = dbus.service.BusName("org.freedesktop.portal.Desktop", bus)
GLib.MainLoop().run()

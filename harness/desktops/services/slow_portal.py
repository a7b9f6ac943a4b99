#!/usr/bin/python3
"""A desktop portal that is slow to answer, as one started on demand may
be: it answers what its RemoteDesktop offers (a keyboard) only once the
file $RELEASE exists, and logs each question to $SERVICE_LOG as "GETALL"
and each answer as "ANSWERED"."""

import os

import dbus
import dbus.service
from gi.repository import GLib

from service import log, serve

RELEASE = os.environ["RELEASE"]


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


serve(Portal, "/org/freedesktop/portal/desktop", "org.freedesktop.portal.Desktop")

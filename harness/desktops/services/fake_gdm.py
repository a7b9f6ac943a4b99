#!/usr/bin/python3
"""GDM for the tests, on the bus that DBUS_SYSTEM_BUS_ADDRESS names: only
what GNOME Shell asks of it. The shell builds its screen shield (the lock
screen) only when GDM answers the Version property of its manager with
3.5.91 or newer (js/misc/loginManager.js, canLock()), and registers the
session with it (RegisterSession), which is logged to $SERVICE_LOG."""

import dbus
import dbus.service

from service import log, serve

MANAGER = "org.gnome.DisplayManager.Manager"
PROPERTIES = "org.freedesktop.DBus.Properties"
VERSION = "43.0"


class Manager(dbus.service.Object):
    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == MANAGER and name == "Version":
            return dbus.String(VERSION)
        raise dbus.exceptions.DBusException(f"no property {name}",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"Version": dbus.String(VERSION)} if interface == MANAGER else {}

    @dbus.service.method(MANAGER, in_signature="a{sv}")
    def RegisterSession(self, details):
        log("REGISTERED")


serve(Manager, "/org/gnome/DisplayManager/Manager", "org.gnome.DisplayManager", system=True)

#!/usr/bin/python3
"""A portal backend for the tests: the desktop's side of the RemoteDesktop
portal (org.freedesktop.impl.portal.RemoteDesktop). It logs to
$SERVICE_LOG every session made, started and closed, and every key it is
given, as "KEY <keysym in hex> <1 pressed, 0 released>". With
BACKEND_MODE=decline the user declines at Start, as a user may; with
BACKEND_MODE=no-keyboard the desktop grants a session without a keyboard."""

import os

import dbus
import dbus.mainloop.glib
import dbus.service
from gi.repository import GLib

LOG = os.environ["SERVICE_LOG"]
MODE = os.environ.get("BACKEND_MODE", "grant")
IMPL = "org.freedesktop.impl.portal.RemoteDesktop"
KEYBOARD, POINTER = 1, 2


def log(*words):
    with open(LOG, "a", encoding="utf-8") as out:
        print(*words, file=out, flush=True)


class Session(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.Session", in_signature="", out_signature="")
    def Close(self):
        log("CLOSE", self.__dbus_object_path__)
        self.remove_from_connection()


class RemoteDesktop(dbus.service.Object):
    @dbus.service.method(IMPL, in_signature="oosa{sv}", out_signature="ua{sv}")
    def CreateSession(self, handle, session_handle, app_id, options):
        log("CREATE", session_handle)
        Session(self.connection, session_handle)
        return dbus.UInt32(0), dbus.Dictionary({"session_id": "kalvero-test"}, signature="sv")

    @dbus.service.method(IMPL, in_signature="oosa{sv}", out_signature="ua{sv}")
    def SelectDevices(self, handle, session_handle, app_id, options):
        log("SELECT", f"types={int(options.get('types', 0))}")
        return dbus.UInt32(0), dbus.Dictionary({}, signature="sv")

    @dbus.service.method(IMPL, in_signature="oossa{sv}", out_signature="ua{sv}")
    def Start(self, handle, session_handle, app_id, parent_window, options):
        log("START", MODE)
        if MODE == "decline":
            return dbus.UInt32(1), dbus.Dictionary({}, signature="sv")
        devices = POINTER if MODE == "no-keyboard" else KEYBOARD
        return dbus.UInt32(0), dbus.Dictionary({"devices": dbus.UInt32(devices)}, signature="sv")

    @dbus.service.method(IMPL, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeysym(self, session_handle, options, keysym, state):
        log("KEY", f"{int(keysym):x}", int(state))

    @dbus.service.method(IMPL, in_signature="oa{sv}iu", out_signature="")
    def NotifyKeyboardKeycode(self, session_handle, options, keycode, state):
        log("KEYCODE", int(keycode), int(state))

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        return self.GetAll(interface)[name]

    @dbus.service.method(dbus.PROPERTIES_IFACE, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return {"AvailableDeviceTypes": dbus.UInt32(KEYBOARD | POINTER), "version": dbus.UInt32(1)}


dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
bus = dbus.SessionBus()
RemoteDesktop(bus, "/org/freedesktop/portal/desktop")
name = dbus.service.BusName("org.freedesktop.impl.portal.KalveroRemoteDesktopTest", bus)
GLib.MainLoop().run()

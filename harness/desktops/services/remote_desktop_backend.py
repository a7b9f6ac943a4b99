#!/usr/bin/python3
"""A portal backend for the tests: the desktop's side of the RemoteDesktop
portal (org.freedesktop.impl.portal.RemoteDesktop). It logs to
$SERVICE_LOG every session made, started and closed, and every key it is
given, as "KEY <keysym in hex> <1 pressed, 0 released>". With
BACKEND_MODE=decline the user declines at Start, as a user may; with
BACKEND_MODE=no-keyboard the desktop grants a session without a keyboard.
With BACKEND_MODE=stale the first Start's dialog stays up, as GNOME leaves
it after its session is closed, and is cancelled by the user only when the
next Start is asked; a request the portal closes is logged as
"CLOSE-REQUEST". With BACKEND_MODE=late the user answers Start (shares)
only once the file $BACKEND_RELEASE exists, as a user who comes back to
the screen later. SelectDevices logs the persist mode it was asked for."""

import os

import dbus
import dbus.service
from gi.repository import GLib

from service import log, serve

MODE = os.environ.get("BACKEND_MODE", "grant")
IMPL = "org.freedesktop.impl.portal.RemoteDesktop"
KEYBOARD, POINTER = 1, 2


class Request(dbus.service.Object):
    @dbus.service.method("org.freedesktop.impl.portal.Request", in_signature="", out_signature="")
    def Close(self):
        log("CLOSE-REQUEST", self.__dbus_object_path__)
        self.remove_from_connection()


# The first Start's answer, held back in the stale mode.
held = []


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
        persist = f" persist_mode={int(options['persist_mode'])}" if "persist_mode" in options else ""
        log("SELECT", f"types={int(options.get('types', 0))}{persist}")
        return dbus.UInt32(0), dbus.Dictionary({}, signature="sv")

    @dbus.service.method(IMPL, in_signature="oossa{sv}", out_signature="ua{sv}", async_callbacks=("reply", "error"))
    def Start(self, handle, session_handle, app_id, parent_window, options, reply, error):
        log("START", MODE, session_handle)
        if MODE == "stale":
            if not held:
                Request(self.connection, handle)
                held.append(reply)
                return
            # The user cancels the dialog left on screen, then shares.
            held.pop()(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        if MODE == "decline":
            return reply(dbus.UInt32(1), dbus.Dictionary({}, signature="sv"))
        if MODE == "late":
            def answer():
                if not os.path.exists(os.environ["BACKEND_RELEASE"]):
                    return True  # asked again in a moment
                log("ANSWERED", session_handle)
                reply(dbus.UInt32(0), dbus.Dictionary({"devices": dbus.UInt32(KEYBOARD)}, signature="sv"))
                return False
            GLib.timeout_add(50, answer)
            return
        devices = POINTER if MODE == "no-keyboard" else KEYBOARD
        reply(dbus.UInt32(0), dbus.Dictionary({"devices": dbus.UInt32(devices)}, signature="sv"))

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


serve(RemoteDesktop, "/org/freedesktop/portal/desktop", "org.freedesktop.impl.portal.KalveroRemoteDesktopTest")

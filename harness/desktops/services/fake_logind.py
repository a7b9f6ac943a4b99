#!/usr/bin/python3
"""logind for the tests, on the bus that DBUS_SYSTEM_BUS_ADDRESS names.

Inhibit hands out the write end of a pipe as the lock, as logind does, and
logs each lock and its release (the holder closing its end) to
$SERVICE_LOG. GetSessionByPID, and GetSession of its id (31, which a
desktop shell finds in XDG_SESSION_ID), give every caller the one session,
whose object sends Lock and Unlock when its Lock and Unlock methods are called
(as `loginctl lock-session` has logind do) and holds LockedHint, which
SetLockedHint sets (as a locker does) with PropertiesChanged."""

import os

import dbus
import dbus.lowlevel
import dbus.service
from gi.repository import GLib

from service import log, serve

SESSION_ID = "31"
SESSION_PATH = "/org/freedesktop/login1/session/_31"
SESSION = "org.freedesktop.login1.Session"
PROPERTIES = "org.freedesktop.DBus.Properties"


class Session(dbus.service.Object):
    locked_hint = False

    @dbus.service.method(SESSION)
    def Lock(self):
        log("LOCK")
        self.send("Lock")

    @dbus.service.method(SESSION)
    def Unlock(self):
        log("UNLOCK")
        self.send("Unlock")

    def send(self, member):
        """Sends the signal `member` of the session (dbus-python names a
        signal after its Python method, which here is the method's)."""
        self.connection.send_message(dbus.lowlevel.SignalMessage(SESSION_PATH, SESSION, member))

    @dbus.service.method(SESSION, in_signature="b")
    def SetLockedHint(self, locked):
        self.locked_hint = bool(locked)
        log("LOCKED-HINT", self.locked_hint)
        self.PropertiesChanged(SESSION, {"LockedHint": dbus.Boolean(self.locked_hint)}, [])

    def properties(self):
        # Active: the session is in front, as a desktop's session is.
        return {"Id": dbus.String(SESSION_ID), "Active": dbus.Boolean(True),
                "LockedHint": dbus.Boolean(self.locked_hint)}

    @dbus.service.method(PROPERTIES, in_signature="ss", out_signature="v")
    def Get(self, interface, name):
        if interface == SESSION and name in self.properties():
            return self.properties()[name]
        raise dbus.exceptions.DBusException(f"no property {name}",
                                            name="org.freedesktop.DBus.Error.UnknownProperty")

    @dbus.service.method(PROPERTIES, in_signature="s", out_signature="a{sv}")
    def GetAll(self, interface):
        return self.properties() if interface == SESSION else {}

    @dbus.service.signal(PROPERTIES, signature="sa{sv}as")
    def PropertiesChanged(self, interface, changed, invalidated):
        pass


class Manager(dbus.service.Object):
    def __init__(self, bus, path):
        super().__init__(bus, path)
        self.session = Session(bus, SESSION_PATH)

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="ssss", out_signature="h")
    def Inhibit(self, what, who, why, mode):
        log("INHIBIT", what, who, f"reason={why}", mode)
        read_end, write_end = os.pipe()

        def released(fd, _condition):
            log("RELEASED", what)
            os.close(fd)
            return False

        GLib.io_add_watch(read_end, GLib.PRIORITY_DEFAULT, GLib.IO_HUP | GLib.IO_IN, released)
        lock = dbus.types.UnixFd(write_end)  # a duplicate goes to the caller
        os.close(write_end)
        return lock

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="u", out_signature="o")
    def GetSessionByPID(self, pid):
        return dbus.ObjectPath(SESSION_PATH)

    @dbus.service.method("org.freedesktop.login1.Manager", in_signature="s", out_signature="o")
    def GetSession(self, session_id):
        if session_id != SESSION_ID:
            raise dbus.exceptions.DBusException(f"no session {session_id}",
                                                name="org.freedesktop.login1.NoSuchSession")
        return dbus.ObjectPath(SESSION_PATH)


serve(Manager, "/org/freedesktop/login1", "org.freedesktop.login1", system=True)

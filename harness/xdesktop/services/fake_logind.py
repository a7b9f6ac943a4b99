#!/usr/bin/python3
"""logind's Inhibit for the tests, on the bus that DBUS_SYSTEM_BUS_ADDRESS
names: hands out the write end of a pipe as the lock, as logind does, and
logs each lock and its release (the holder closing its end) to
$SERVICE_LOG."""

import os

import dbus
import dbus.service
from gi.repository import GLib

from service import log, serve


class Manager(dbus.service.Object):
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


serve(Manager, "/org/freedesktop/login1", "org.freedesktop.login1", system=True)

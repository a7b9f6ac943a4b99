#!/usr/bin/python3
"""A screen saver on the session bus, as a desktop's locker serves it:
org.freedesktop.ScreenSaver, and GNOME's org.gnome.ScreenSaver, each at its
usual path. SetActive(true) or (false) locks or unlocks it and sends
ActiveChanged. GetActive answers with the state, or, with
SCREEN_SAVER_MODE=hung, never answers at all, as a stuck locker does; each
question is logged ("ASKED") to $SERVICE_LOG."""

import os
import sys

import dbus
import dbus.service

from service import log, serve

HUNG = os.environ.get("SCREEN_SAVER_MODE") == "hung"
KINDS = {
    "freedesktop": ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"),
    "gnome": ("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"),
}
INTERFACE, PATH = KINDS[sys.argv[1] if len(sys.argv) > 1 else "freedesktop"]


class ScreenSaver(dbus.service.Object):
    active = False
    pending = []  # questions never answered, kept so they stay unanswered

    @dbus.service.method(INTERFACE, out_signature="b", async_callbacks=("answer", "fail"))
    def GetActive(self, answer, fail):
        log("ASKED")
        if HUNG:
            self.pending.append((answer, fail))
        else:
            answer(self.active)

    @dbus.service.method(INTERFACE, in_signature="b", out_signature="b")
    def SetActive(self, active):
        self.active = bool(active)
        log("ACTIVE" if self.active else "INACTIVE")
        self.ActiveChanged(self.active)
        return True

    @dbus.service.signal(INTERFACE, signature="b")
    def ActiveChanged(self, active):
        pass


serve(ScreenSaver, PATH, INTERFACE)

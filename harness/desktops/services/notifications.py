#!/usr/bin/python3
"""A desktop's notification service on the session bus
(org.freedesktop.Notifications): each Notify is logged ("NOTIFY", the
application, the summary and the body, on one line; "replacing N: " and
the body for one that replaces notice N; then "HOW" with its expiry, its
urgency, its icon and its desktop entry) to $SERVICE_LOG and answered with
its id, and each CloseNotification as "CLOSE N"; with
NOTIFICATIONS_MODE=hung it is logged and never answered, as a stuck
service does."""

import os

import dbus
import dbus.service

from service import log, serve

NAME = "org.freedesktop.Notifications"
HUNG = os.environ.get("NOTIFICATIONS_MODE") == "hung"


class Notifications(dbus.service.Object):
    last = 0
    pending = []  # questions never answered, kept so they stay unanswered

    @dbus.service.method(NAME, in_signature="susssasa{sv}i", out_signature="u",
                         async_callbacks=("answer", "fail"))
    def Notify(self, app, replaces, icon, summary, body, actions, hints, timeout, answer, fail):
        log("NOTIFY", str(app), str(summary), str(body).replace("\n", " "))
        if int(replaces):
            log(f"replacing {int(replaces)}: {str(body)}")
        log(f"HOW expiry={int(timeout)} urgency={int(hints.get('urgency', -1))} icon={icon} "
            f"entry={hints.get('desktop-entry', '')}")
        if HUNG:
            self.pending.append((answer, fail))
            return
        self.last = int(replaces) or self.last + 1
        answer(self.last)

    @dbus.service.method(NAME, in_signature="u")
    def CloseNotification(self, notice):
        log(f"CLOSE {int(notice)}")

    @dbus.service.method(NAME, out_signature="as")
    def GetCapabilities(self):
        return ["body"]


serve(Notifications, "/org/freedesktop/Notifications", NAME)

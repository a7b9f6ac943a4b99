#!/usr/bin/env python3
"""What a screen reader finds of the real Kalvero over AT-SPI, on a private
X server and a private session bus with its own accessibility bus: each
box named by its label, and the button by its caption; Qt's own buttons in
the user's language."""

import os
import tempfile
import unittest

import desktops
from desktops import DesktopTestCase, WindowManager, future, hhmmss, wait_for
from desktops.private_bus import PrivateBus


class Accessibility(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.bus = PrivateBus()
        self.addCleanup(self.bus.stop)
        self.bus.start_accessibility()

    def named(self, role):
        return [name for found, name in self.bus.accessible_tree("Kalvero", self.env) if found == role]

    def test_boxes_are_named_by_their_labels_and_the_button_by_its_caption(self):
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(DBUS_SESSION_BUS_ADDRESS=self.bus.address, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                                      stderr_path=errors)
        boxes = wait_for(lambda: [name for name in self.named("text") if name], 20)
        self.assertEqual(boxes, ["start", "channel", "stop", "clock"])
        self.assertEqual(self.named("push button"), ["Enable"])

        start = future(3600)
        self.d.arm(window, hhmmss(start), hhmmss(start))
        if not wait_for(lambda: self.named("push button") == ["Disable"]):
            with open(errors, encoding="utf-8", errors="replace") as said:
                self.fail(f"the name follows the caption: the button is named {self.named('push button')}, the "
                          f"window is titled {self.d.xdo('getwindowname', window)!r}, and Kalvero said {said.read()!r}")

    def test_the_close_questions_buttons_speak_the_users_language(self):
        # Closing an armed window asks first; its Yes and No are Qt's own,
        # which speak German and French as Kalvero's words do.
        manager = WindowManager(self.env)
        self.addCleanup(manager.stop)
        for language, buttons in (("de", ["Ja", "Nein"]), ("fr", ["Oui", "Non"])):
            with self.subTest(language=language):
                window = self.d.start_kalvero(lang=f"{language}_{language.upper()}.UTF-8", LANGUAGE=language,
                                              DBUS_SESSION_BUS_ADDRESS=self.bus.address,
                                              QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
                start = future(3600)
                self.d.arm(window, hhmmss(start), hhmmss(start))
                self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", window).startswith("Start")))  # noqa: B023
                self.d.xdo("windowactivate", "--sync", window)
                self.d.xdo("key", "--clearmodifiers", "alt+F4")
                self.assertTrue(wait_for(lambda: sorted(self.named("push button")) == sorted(buttons + ["Disable"])
                                         or sorted(self.named("push button")) == sorted(buttons), 20),
                                self.named("push button"))
                self.d.close()
                self.d = type(self.d)(self.env, self.kalvero, self.receiver)


if __name__ == "__main__":
    desktops.run_tests()

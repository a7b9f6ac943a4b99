#!/usr/bin/env python3
"""What a screen reader finds of the real Kalvero over AT-SPI, on a private
X server and a private session bus with its own accessibility bus: each
box named by its label, and the button by its caption."""

import os
import tempfile
import unittest

import desktops
from desktops import DesktopTestCase, future, hhmmss, wait_for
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


if __name__ == "__main__":
    desktops.run_tests()

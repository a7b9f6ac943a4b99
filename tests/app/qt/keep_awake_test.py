#!/usr/bin/env python3
"""The real Kalvero keeps the computer awake while armed, through the real
xdg-desktop-portal (with a backend of the tests standing for the desktop),
or through logind where there is no portal, and says so when neither
agrees; the recording fires either way."""

import os
import tempfile
import unittest

import desktops
from desktops import BUTTON, DesktopTestCase, future, hhmmss, wait_for
from desktops.private_bus import PrivateBus

NOWHERE = "unix:path=/nonexistent/kalvero-test-bus"


def lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [line.rstrip("\n") for line in log]


class KeepAwake(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.bus = PrivateBus()
        self.dir = tempfile.mkdtemp(prefix="kalvero-awake-")
        self.log = os.path.join(self.dir, "service.log")
        self.stderr = os.path.join(self.dir, "kalvero.err")

    def tearDown(self):
        super().tearDown()
        self.bus.stop()

    def start(self, session_bus, system_bus):
        return self.d.start_kalvero(stderr_path=self.stderr, DBUS_SESSION_BUS_ADDRESS=session_bus,
                                    DBUS_SYSTEM_BUS_ADDRESS=system_bus)

    def logged(self, word):
        return [line for line in lines(self.log) if line.startswith(word)]

    def record(self, window):
        """Arms a recording a few seconds ahead and waits for its keys."""
        start, stop = future(3), future(5)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 12, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        return start

    def test_portal_inhibits_logout_suspend_and_idle_from_arming_until_disarming_and_the_stop(self):
        self.bus.start_portal(self.log)
        window = self.start(self.bus.address, NOWHERE)
        later, stop = future(3600), future(7200)
        self.d.arm(window, hhmmss(later), hhmmss(stop))
        self.assertTrue(wait_for(lambda: self.logged("INHIBIT")), lines(self.log))
        request = self.logged("INHIBIT")[0]
        self.assertIn("flags=13", request, "log-out (1), suspend (4) and idle (8)")
        self.assertIn(f"reason=Recording armed: start {hhmmss(later)}, stop {hhmmss(stop)}", request)

        self.d.click(window, BUTTON)  # Disable
        self.assertTrue(wait_for(lambda: self.logged("CLOSE")), lines(self.log))
        self.assertEqual(request.split()[1], self.logged("CLOSE")[0].split()[1], "the same request is closed")

        self.record(window)
        self.assertTrue(wait_for(lambda: len(self.logged("CLOSE")) == 2), "released after the stop")
        self.assertEqual(len(self.logged("INHIBIT")), 2, "one request per arming")
        self.assertNotIn("Sleep is not prevented", "".join(lines(self.stderr)))

    def test_a_desktop_that_holds_off_only_idling_is_asked_for_that_and_logind_for_sleep(self):
        system = PrivateBus()
        self.addCleanup(system.stop)
        system.start_logind(self.log)
        self.bus.start_portal(self.log, mode="idle-only")
        window = self.start(self.bus.address, system.address)
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)))
        portal = lambda: [line.split()[2] for line in self.logged("INHIBIT") if "flags=" in line]
        logind = lambda: [line.split()[1] for line in self.logged("INHIBIT") if "flags=" not in line]
        self.assertTrue(wait_for(lambda: len(logind()) == 2), lines(self.log))
        self.assertEqual(portal(), ["flags=13", "flags=8"], "all of it first, then idling alone")
        self.assertEqual(logind(), ["sleep", "shutdown"], "sleep blocked, a shutdown delayed")
        self.d.click(window, BUTTON)  # Disable
        self.assertTrue(wait_for(lambda: self.logged("CLOSE") and len(self.logged("RELEASED")) == 2),
                        lines(self.log))
        self.assertNotIn("Sleep is not prevented", "".join(lines(self.stderr)))

    def test_ended_by_a_signal_it_gives_the_request_back(self):
        self.bus.start_portal(self.log)
        window = self.start(self.bus.address, NOWHERE)
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)))
        self.assertTrue(wait_for(lambda: self.logged("INHIBIT")), lines(self.log))
        self.assertEqual(self.d.end(window), 0)
        self.assertTrue(wait_for(lambda: self.logged("CLOSE")), lines(self.log))

    def test_a_declined_request_is_shown_and_the_recording_still_fires(self):
        self.bus.start_portal(self.log, decline=True)
        window = self.start(self.bus.address, NOWHERE)
        self.record(window)
        self.assertTrue(self.logged("INHIBIT"))
        self.assertIn("Kalvero: Sleep is not prevented: ", "\n".join(lines(self.stderr)))

    def test_without_a_portal_logind_holds_the_lock(self):
        self.bus.start_logind(self.log)
        window = self.start(NOWHERE, self.bus.address)
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)))
        self.assertTrue(wait_for(lambda: self.logged("INHIBIT")), lines(self.stderr))
        self.assertTrue(wait_for(lambda: len(self.logged("INHIBIT")) == 2), lines(self.log))
        asked = [(words[1], words[2], words[-1]) for words in (line.split() for line in self.logged("INHIBIT"))]
        self.assertEqual(asked, [("sleep:idle", "Kalvero", "block"), ("shutdown", "Kalvero", "delay")],
                         "sleep blocked; a shutdown only delayed, never blocked for good")
        self.d.click(window, BUTTON)
        self.assertTrue(wait_for(lambda: len(self.logged("RELEASED")) == 2), "closing the locks releases them")

    def test_with_neither_the_window_says_so_and_the_recording_fires(self):
        window = self.start(self.bus.address, NOWHERE)  # a session bus with no portal on it
        self.record(window)
        said = "\n".join(lines(self.stderr))
        self.assertIn("Kalvero: Sleep is not prevented: no desktop portal (", said)
        self.assertRegex(said, r"\), and (there is no system bus to reach logind|logind did not answer: )")


if __name__ == "__main__":
    desktops.run_tests()

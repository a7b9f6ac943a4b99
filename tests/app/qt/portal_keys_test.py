#!/usr/bin/env python3
"""Keys typed through the RemoteDesktop portal: the real xdg-desktop-portal
on a private session bus, with a backend of the tests standing for the
desktop, which grants or declines and logs every key it is given. Kalvero
is told to type through the portal (as on GNOME) and runs on a private X
server, driven as a user would."""

import os
import signal
import tempfile
import time
import unittest

import desktops
from desktops import BUTTON, DesktopTestCase, future, hhmmss, wait_for
from desktops.private_bus import PrivateBus

NOWHERE = "unix:path=/nonexistent/kalvero-test-bus"
SHIFT, ENTER, F5 = "ffe1", "ff0d", "ffc2"


def lines(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [line.rstrip("\n") for line in log]


def tapped(*keysyms):
    """The key events of pressing and letting go of each keysym in turn."""
    return [event for keysym in keysyms for event in (f"KEY {keysym} 1", f"KEY {keysym} 0")]


class PortalKeys(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.bus = PrivateBus()
        self.dir = tempfile.mkdtemp(prefix="kalvero-portal-")
        self.log = os.path.join(self.dir, "backend.log")
        self.stderr = os.path.join(self.dir, "kalvero.err")

    def tearDown(self):
        super().tearDown()
        self.bus.stop()

    def start(self, mode, release=None):
        self.bus.start_portal(self.log, backend="remote_desktop", mode=mode, release=release)
        return self.d.start_kalvero(stderr_path=self.stderr, KALVERO_KEYS="portal",
                                    DBUS_SESSION_BUS_ADDRESS=self.bus.address, DBUS_SYSTEM_BUS_ADDRESS=NOWHERE)

    def logged(self, word=""):
        return [line for line in lines(self.log) if line.startswith(word)]

    def said(self):
        with open(self.stderr, encoding="utf-8") as errors:
            return errors.read()

    def test_enable_asks_once_and_the_keys_arrive_in_order(self):
        window = self.start("grant")
        start, stop = future(6), future(8)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7é+x{F5}~")
        self.d.focus_receiver()  # the TV application in front at the trigger
        # Asked while the user is at the screen, before the trigger.
        self.assertTrue(wait_for(lambda: self.logged("START")), lines(self.log))
        # Debian 12's portal (1.16) offers version 1, which cannot keep a
        # permission: none is asked for.
        self.assertEqual(self.logged("SELECT"), ["SELECT types=1"])
        self.assertTrue(wait_for(lambda: self.logged("CLOSE"), 20), lines(self.log))
        # A Shift at the grant gives a seat without a keyboard one, well
        # before the start.
        expected = (tapped(SHIFT) + tapped("37", "e9") + [f"KEY {SHIFT} 1"] + tapped("78") + [f"KEY {SHIFT} 0"]
                    + tapped(F5, ENTER, "52", "53"))
        self.assertEqual(self.logged("KEY"), expected)
        # One question for the whole recording; the session ends with it.
        self.assertEqual(len(self.logged("START")), 1)
        self.assertEqual(len(self.logged("CREATE")), 1)
        self.assertIn("Keys are typed through the desktop portal's remote desktop", self.said())

    def test_a_second_signal_ends_a_shutdown_that_hangs_on_the_portal(self):
        # The portal stops answering: closing Kalvero's session at the end
        # waits for it, for seconds. A second SIGTERM ends that at once.
        window = self.start("grant")
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(wait_for(lambda: self.logged("KEY"), 20), "the session was granted")
        portal = self.bus.processes[-1]  # started last, after its backend
        pid = int(self.d.xdo("getwindowpid", window))
        process = next(p for p in self.d.processes if p.pid == pid)
        portal.send_signal(signal.SIGSTOP)
        try:
            process.send_signal(signal.SIGTERM)
            time.sleep(0.5)
            self.assertIsNone(process.poll(), "the first signal's shutdown waits for the portal")
            process.send_signal(signal.SIGTERM)
            ended = time.monotonic()
            status = process.wait(timeout=10)
            self.assertLess(time.monotonic() - ended, 2, "the second signal ends it at once")
            self.assertEqual(status, -signal.SIGTERM)
        finally:
            portal.send_signal(signal.SIGCONT)

    def test_a_decline_is_shown_and_the_schedule_runs_on(self):
        for mode, reason in (("decline", "the desktop declined to let Kalvero type"),
                             ("no-keyboard", "the desktop gave Kalvero no keyboard")):
            with self.subTest(mode=mode):
                self.bus.stop()
                self.bus = PrivateBus()
                window = self.start(mode)
                start, stop = future(4), future(6)
                self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
                self.d.focus_receiver()  # the TV application in front at the trigger
                self.assertTrue(wait_for(lambda: "Keys will not be typed: " + reason in self.said()), self.said())
                self.assertTrue(self.wait_title(window, "Start in "))
                # At the trigger the keys are reported, not typed, and the
                # recording goes on to its stop.
                self.assertTrue(wait_for(lambda: "Record key not typed" not in self.said()
                                         and "Keys not typed: " + reason in self.said(), 15), self.said())
                self.assertTrue(self.wait_title(window, "Ostrami", 10))
                self.assertEqual(self.logged("KEY"), [])

    def test_a_start_due_while_the_question_is_unanswered_waits_for_the_answer(self):
        # The user is away when Enable asks; the start comes, and the
        # answer (Share) only later: the start waits, says so, and types
        # once the desktop lets it.
        release = os.path.join(self.dir, "release")
        window = self.start("late", release)
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7")
        self.d.focus_receiver()
        self.assertTrue(wait_for(lambda: "Kalvero: The desktop had not yet answered whether Kalvero may type at "
                                 f"{hhmmss(start)}: the start waits for the answer" in self.said(), 15), self.said())
        self.assertTrue(self.wait_title(window, "Start waits: "), self.d.xdo("getwindowname", window))
        self.assertNotIn("Keys not typed", self.said())
        open(release, "w").close()
        self.assertTrue(wait_for(lambda: self.logged("KEY") == tapped(SHIFT, "37", "52"), 15), lines(self.log))
        self.assertTrue(wait_for(lambda: "Kalvero: The desktop let Kalvero type at " in self.said()), self.said())
        self.assertTrue(self.wait_title(window, "Stop in "))

    def test_disabling_closes_the_session(self):
        window = self.start("grant")
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(wait_for(lambda: self.logged("KEY") == tapped(SHIFT)), lines(self.log))
        self.d.click(window, BUTTON)
        self.assertTrue(wait_for(lambda: self.logged("CLOSE")), lines(self.log))
        self.assertEqual(self.logged("KEY"), tapped(SHIFT), "only the keyboard's announcement")

    def test_an_answer_in_a_closed_sessions_dialog_is_not_taken_for_the_next(self):
        window = self.start("stale")
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(wait_for(lambda: self.logged("START")), lines(self.log))
        # Disable takes the open question back with its session.
        self.d.click(window, BUTTON)
        self.assertTrue(wait_for(lambda: self.logged("CLOSE-REQUEST") and self.logged("CLOSE ")), lines(self.log))
        # Asked again, the user cancels the old dialog and shares in the new.
        start, stop = future(6), future(8)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()  # the TV application in front at the trigger
        self.assertTrue(wait_for(lambda: len(self.logged("KEY")) == 8, 20), lines(self.log))
        self.assertEqual(self.logged("KEY"), tapped(SHIFT, "37", "52", "53"))
        self.assertNotIn("Keys will not be typed", self.said())

    def test_the_window_shows_and_arms_before_a_slow_portal_answers(self):
        release = os.path.join(self.dir, "release")
        self.bus.start_slow_portal(self.log, release)
        # start_kalvero returns once the window is mapped.
        window = self.d.start_kalvero(stderr_path=self.stderr, KALVERO_KEYS="portal",
                                      DBUS_SESSION_BUS_ADDRESS=self.bus.address, DBUS_SYSTEM_BUS_ADDRESS=NOWHERE)
        self.assertEqual(self.logged("GETALL"), ["GETALL org.freedesktop.portal.RemoteDesktop"])
        self.assertEqual(self.logged("ANSWERED"), [], "shown while the portal had not answered")
        self.assertNotIn("Keys are typed", self.said())
        # Enable does not wait for the portal either.
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", window).startswith("Start in ")))
        self.assertEqual(self.logged("ANSWERED"), [], "armed while the portal had not answered")
        open(release, "w").close()
        self.assertTrue(wait_for(lambda: "Keys are typed through the desktop portal's remote desktop" in self.said()),
                        self.said())
        # The arming is got ready then: this portal offers no session, which
        # is said.
        self.assertTrue(wait_for(lambda: "Keys will not be typed" in self.said() or
                                 "Keys may not be typed" in self.said()), self.said())

    def test_ended_by_a_signal_it_closes_the_session(self):
        window = self.start("grant")
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(wait_for(lambda: self.logged("START")), lines(self.log))
        self.assertEqual(self.d.end(window), 0)
        self.assertTrue(wait_for(lambda: self.logged("CLOSE")), lines(self.log))


if __name__ == "__main__":
    desktops.run_tests()

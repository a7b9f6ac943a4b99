#!/usr/bin/env python3
"""The real Kalvero on a real GNOME Shell (headless, Wayland only): it picks
the RemoteDesktop portal by itself, GNOME's own portal asks the user (the
test answers its dialog over AT-SPI, as a screen reader's user would), and
the keys arrive in native Wayland applications: foot, a terminal, and the
tests' receiver. Kalvero's boxes and button are driven over AT-SPI too.

The seat has no keyboard unless a test plugs one in, as on a computer
driven by a remote control."""

import datetime
import os
import subprocess
import tempfile
import unittest

from desktops import future, hhmmss, wait_for
from desktops.gnome import GnomeShell
from desktops.private_bus import SYSTEM_PYTHON

BUILD = os.environ.get("KALVERO_BUILD_DIR", "build")
KALVERO = os.environ.get("KALVERO_BIN", os.path.join(BUILD, "Kalvero"))
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", os.path.join(BUILD, "harness", "key_receiver"))
HARNESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "harness", "desktops")
DIALOG = "Remote desktop"


def read(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


class OnGnome(unittest.TestCase):
    keyboard = False

    @classmethod
    def setUpClass(cls):
        cls.gnome = GnomeShell(keyboard=cls.keyboard)
        cls.kalvero = cls.gnome.install(KALVERO)
        cls.receiver = cls.gnome.install(RECEIVER)

    @classmethod
    def tearDownClass(cls):
        cls.gnome.stop()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalvero-gnome-test-")
        self.started = []

    def tearDown(self):
        for process in self.started:
            process.kill()
            process.wait()

    def start(self, command, stdout=subprocess.DEVNULL, **env):
        process = self.gnome.start(command, env=dict(self.gnome.env, **env), stdout=stdout)
        self.started.append(process)
        return process

    def start_kalvero(self):
        """Kalvero as the desktop starts it: no way of typing named."""
        self.stderr = os.path.join(self.dir, "kalvero.err")
        with open(self.stderr, "w") as errors:
            self.start([self.kalvero], stdout=errors, LANG="de_DE.UTF-8", QT_QPA_PLATFORM="wayland",
                       QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        self.assertTrue(wait_for(lambda: self.gnome.accessible("tip", "Kalvero", "Enable")[0], 30),
                        "Kalvero's window is not there: " + self.said())

    def said(self):
        return read(self.stderr)

    def act(self, *command):
        self.assertTrue(wait_for(lambda: self.gnome.accessible(*command)[0], 20), command)

    def arm(self, start, stop, channel=""):
        for box, text in (("start", hhmmss(start)), ("channel", channel), ("stop", hhmmss(stop))):
            self.act("fill", "Kalvero", box, text)
        self.act("press", "Kalvero", "Enable")

    def dialogs(self):
        return int(self.gnome.accessible("dialogs", DIALOG)[1] or 0)

    def answer(self, answer):
        """Waits for GNOME's question and answers it."""
        self.assertTrue(wait_for(lambda: self.dialogs() == 1, 20), "GNOME did not ask")
        self.act("answer", DIALOG, answer)
        self.assertTrue(wait_for(lambda: self.dialogs() == 0, 20), "the question stayed")

    def start_foot(self):
        """foot, a terminal, typing what it gets into a file as it comes."""
        typed = os.path.join(self.gnome.env["HOME"], "typed")
        with open(typed, "w"):
            pass
        os.chmod(typed, 0o666)
        self.start(["foot", "--", "sh", "-c", f"stty -icanon -echo min 1; exec cat > {typed}"])
        return lambda: read(typed)

    def record_into_foot(self, expected):
        """Arms a recording of channel 7, shares, and the keys arrive in foot."""
        start = future(14)
        self.arm(start, start + datetime.timedelta(seconds=2), "7{ENTER}")
        self.answer("share")
        typed = self.start_foot()
        self.assertTrue(wait_for(lambda: typed() == expected, 40), repr(typed()) + self.said())


class GnomeWithoutKeyboard(OnGnome):
    def test_it_picks_the_portal_and_a_recording_arrives_whole(self):
        self.start_kalvero()
        self.assertIn("Keys are typed through the desktop portal's remote desktop", self.said())
        # The seat gets its keyboard at the grant, well before the start, so
        # the first key is not lost.
        self.record_into_foot("7\nRS")
        self.assertNotIn("not typed", self.said())

    def test_a_decline_is_shown(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.answer("cancel")
        self.assertTrue(wait_for(lambda: "Keys will not be typed: the desktop declined to let Kalvero type"
                                 in self.said()), self.said())

    def test_a_question_taken_back_is_not_answered_for_the_next(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.assertTrue(wait_for(lambda: self.dialogs() == 1, 20), "GNOME did not ask")
        # Disable takes the question back, and GNOME its dialog.
        self.act("press", "Kalvero", "Disable")
        self.assertTrue(wait_for(lambda: self.dialogs() == 0, 20), "the old dialog stayed")
        self.record_into_foot("7\nRS")
        self.assertNotIn("Keys will not be typed", self.said())

    def test_the_layout_is_learnt_when_the_seat_gets_a_keyboard(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        # Without a keyboard the layout is not known, so nothing is refused.
        tip = lambda: self.gnome.accessible("tip", "Kalvero", "channel")[1]  # noqa: E731
        self.act("fill", "Kalvero", "channel", "é")
        self.assertNotIn("no key for", tip())
        self.answer("share")
        # The grant gives the seat its keyboard, and Kalvero its layout (US):
        # the channel is checked again.
        lacking = "the keyboard layout has no key for the character U+00E9"
        self.assertTrue(wait_for(lambda: lacking in tip(), 20), tip())

    def test_the_computer_is_kept_awake_as_far_as_gnome_and_logind_allow(self):
        log = os.path.join(self.dir, "logind.log")
        self.started.append(subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(HARNESS, "services", "fake_logind.py")],
            env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.gnome.env["DBUS_SYSTEM_BUS_ADDRESS"], SERVICE_LOG=log)))
        self.assertTrue(wait_for(lambda: self.gnome.has_name("org.freedesktop.login1", system=True)))
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.answer("cancel")
        tip = lambda: self.gnome.accessible("tip", "Kalvero", "Disable")[1]  # noqa: E731
        self.assertTrue(wait_for(lambda: tip().startswith("Keeps the computer awake until the stop: "), 20), tip())
        self.assertEqual(tip(), "Keeps the computer awake until the stop: the desktop keeps the session from "
                                "going idle, logind the computer from sleeping")
        self.assertIn("INHIBIT sleep Kalvero", read(log))
        self.assertNotIn("Sleep is not prevented", self.said())


class GnomeWithKeyboard(OnGnome):
    keyboard = True

    def test_a_recording_arrives_whole_in_a_native_window(self):
        self.start_kalvero()
        start = future(14)
        self.arm(start, start + datetime.timedelta(seconds=2), "7{ENTER}")
        self.answer("share")
        log = os.path.join(self.dir, "keys")
        with open(log, "w") as keys:
            self.start([self.receiver], stdout=keys, QT_QPA_PLATFORM="wayland")
        arrived = lambda: [line.split("\t", 1)[1] for line in read(log).splitlines()]  # noqa: E731
        self.assertTrue(wait_for(lambda: len(arrived()) >= 4, 40), arrived())
        self.assertEqual(arrived(), ["7", "{ENTER}", "R", "S"])


del OnGnome  # the cases are in the classes above

if __name__ == "__main__":
    unittest.main(verbosity=2)

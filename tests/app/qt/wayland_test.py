#!/usr/bin/env python3
"""The real Kalvero binary on a real Wayland compositor (headless sway, with
XWayland): a typist of the test suite fills Kalvero's boxes and presses its
button through the keyboard as a user would, and key receivers of the test
suite, one a native Wayland window and one an X window on XWayland, log
every key that arrives."""

import datetime
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
from xdesktop import hhmmss, wait_for  # noqa: E402
from xdesktop.sway import KeyLog, Sway, Typist  # noqa: E402

KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/tests/app/qt/key_receiver")
TYPIST = os.environ.get("WAYLAND_TYPIST_BIN", "build/tests/platform/virtual_keyboard/wayland_typist")

UNICODE = "ü€ñ"


def literally(text):
    """Key notation that types `text` as it stands."""
    return "".join("{" + c + "}" if c in "{}+^%~()" else c for c in text)


def future(seconds):
    return datetime.datetime.now().replace(microsecond=0) + datetime.timedelta(seconds=seconds)


class OnSway(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.sway = Sway()
        cls.processes = []
        try:
            # The typist's keyboard stays for the whole run, as a real one
            # would: a seat that gains its first keyboard tells its clients
            # late.
            cls.typist = Typist(TYPIST, cls.sway.env, UNICODE + "é")
            cls.receivers = {}
            for shell, platform in (("xdg_shell", "wayland"), ("xwayland", "xcb")):
                log = KeyLog()
                process = cls.start([RECEIVER], dict(cls.sway.env, QT_QPA_PLATFORM=platform), stdout=log.file)
                window = cls.sway.window_of(process)
                assert window["shell"] == shell, window
                cls.receivers[shell] = (window, log)
                # The receiver takes keys once it shows one typed now; a
                # last key shows when any probe still on its way is in.
                cls.sway.focus(window)
                for _ in range(10):
                    cls.typist.type("p")
                    if wait_for(lambda: "p" in log.keys(), 3):
                        break
                cls.typist.type("q")
                wait_for(lambda: "q" in log.keys(), 10)
                log.forget()
        except Exception:
            cls.tearDownClass()
            raise

    @classmethod
    def tearDownClass(cls):
        for process in cls.processes:
            process.kill()
            process.wait()
        if getattr(cls, "typist", None):
            cls.typist.close()
        for _, log in getattr(cls, "receivers", {}).values():
            log.close()
        cls.sway.stop()

    kalveros = []

    @classmethod
    def start(cls, command, env, stdout=subprocess.DEVNULL, stderr=None):
        process = subprocess.Popen(command, env=env, stdout=stdout, stderr=stderr or subprocess.DEVNULL)
        cls.processes.append(process)
        return process

    def setUp(self):
        for _, log in self.receivers.values():
            log.forget()
        self.addCleanup(self.stop_kalveros)

    def stop_kalveros(self):
        for process in self.kalveros:
            process.kill()
            process.wait()
        self.kalveros.clear()

    def start_kalvero(self, platform=None, **extra):
        """Kalvero with its window native (platform None) or on XWayland
        ("xcb"); returns its window and the file its standard error goes to."""
        env = dict(self.sway.env, LANG="de_DE.UTF-8", LC_ALL="", **extra)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        errors = tempfile.NamedTemporaryFile(mode="w+", suffix=".err")
        self.addCleanup(errors.close)
        process = subprocess.Popen([KALVERO], env=env, stdout=subprocess.DEVNULL, stderr=errors)
        self.kalveros.append(process)
        window = self.sway.window_of(process)
        return window, errors

    def arm(self, window, start, stop, channel=""):
        """Fills the boxes and presses Enable with the keyboard alone.
        The focus starts in the start box; Shift+Tab from there goes to the
        channel box, Tab from it back to the start box; three Tabs from
        the start box reach the stop box, and Shift+Tab from it the button."""
        self.sway.focus(window)
        self.typist.type("^a" + start)
        self.typist.type("+{TAB}^a" + literally(channel) if channel else "+{TAB}^a{BACKSPACE}")
        self.typist.type("{TAB}{TAB}{TAB}{TAB}^a" + stop)
        self.typist.type("+{TAB} ")
        self.assertTrue(wait_for(lambda: self.sway.title(window).startswith("Start in "), 10),
                        self.sway.title(window))

    def record(self, window, channel, receiver, seconds=6):
        start, stop = future(seconds), future(seconds + 2)
        self.arm(window, hhmmss(start), hhmmss(stop), channel)
        target, log = self.receivers[receiver]
        self.sway.focus(target)
        return log

    def test_recording_reaches_native_and_x_receivers_from_either_window(self):
        # The channel: a digit, characters no Latin layout has together, a
        # Shift group, named keys with and without Control.
        channel = "7" + UNICODE + "+(ab){F5}^{F5}{ENTER}"
        expected = ["7", *UNICODE, "A", "B", "{F5}", "^{F5}", "{ENTER}", "R", "S"]
        for platform, shell in ((None, "xdg_shell"), ("xcb", "xwayland"), (None, "xwayland"), ("xcb", "xdg_shell")):
            with self.subTest(window=platform or "wayland", receiver=shell):
                window, errors = self.start_kalvero(platform)
                log = self.record(window, channel, shell)
                keys = log.wait(len(expected))
                self.assertEqual(keys, expected)
                self.assertTrue(wait_for(lambda: self.sway.title(window) == "Ostrami", 10))
                errors.seek(0)
                self.assertIn("Keys are typed through a Wayland virtual keyboard.", errors.read())
                self.stop_kalveros()
                log.forget()

    def test_two_instances_in_the_same_second_each_type_whole(self):
        target, log = self.receivers["xdg_shell"]
        start, stop = future(9), future(11)
        for channel in ("1111111111", "2222222222"):
            window, _ = self.start_kalvero()
            self.arm(window, hhmmss(start), hhmmss(stop), channel)
        self.sway.focus(target)
        keys = log.wait(24)
        runs = "".join(keys)
        self.assertEqual(sorted([runs[:11], runs[11:22]]), ["1111111111R", "2222222222R"], runs)
        self.assertEqual(runs[22:], "SS")

    def test_xtest_through_xwayland_says_it_reaches_x_applications_only(self):
        window, errors = self.start_kalvero(KALVERO_KEYS="xtest")
        # A character the layout lacks borrows a keycode, on the keyboard
        # XTest types with.
        log = self.record(window, "9€", "xwayland")
        self.assertEqual(log.wait(4), ["9", "€", "R", "S"])
        errors.seek(0)
        self.assertIn("XWayland: they reach X applications only", errors.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)

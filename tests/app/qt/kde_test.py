#!/usr/bin/env python3
"""The installed Kalvero on KDE Plasma's compositor (KWin on its virtual
backend, with a session bus of its own): KWin offers its fake input to
Kalvero through the installed desktop entry, a typist of the tests fills
the boxes by keyboard, and a native key receiver logs what arrives."""

import datetime
import os
import shutil
import subprocess
import tempfile
import unittest

import desktops
from desktops import future, hhmmss, wait_for
from desktops.kwin import KWin
from desktops.sway import KeyLog, Typist, arming_keys

BUILD = os.environ.get("KALVERO_BUILD_DIR", "build")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/harness/key_receiver")
TYPIST = os.environ.get("WAYLAND_TYPIST_BIN", "build/harness/wayland_typist")


class OnKWin(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # Installed as a user would, desktop entry and all.
        cls.prefix = tempfile.mkdtemp(prefix="kalvero-installed-")
        subprocess.run(["cmake", "--install", BUILD, "--prefix", cls.prefix], check=True,
                       stdout=subprocess.DEVNULL)
        cls.kalvero = os.path.join(cls.prefix, "bin", "Kalvero")
        cls.kwin = KWin(entries=[("kalvero-test-typist", os.path.abspath(TYPIST))],
                        data_dirs=[os.path.join(cls.prefix, "share")])
        cls.processes = []
        try:
            cls.typist = Typist(TYPIST, cls.kwin.env)
            cls.log = KeyLog()
            cls.receiver = cls.start([RECEIVER], dict(cls.kwin.env, QT_QPA_PLATFORM="wayland",
                                                      KEY_RECEIVER_CLIPBOARD="ñ"), stdout=cls.log.file)
            assert cls.kwin.window_of(cls.receiver), cls.kwin.said()[-2000:]
            assert cls.kwin.activate(cls.receiver.pid)
            # The receiver takes keys once it shows one typed now.
            for _ in range(10):
                cls.typist.type("p")
                if wait_for(lambda: "p" in cls.log.keys(), 3):
                    break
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
        cls.kwin.stop()
        shutil.rmtree(cls.prefix, ignore_errors=True)

    @classmethod
    def start(cls, command, env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL):
        process = subprocess.Popen(command, env=env, stdout=stdout, stderr=stderr)
        cls.processes.append(process)
        return process

    def setUp(self):
        self.assertTrue(self.kwin.activate(self.receiver.pid))
        self.log.forget()
        self.errors = tempfile.NamedTemporaryFile(mode="w+", suffix=".err")
        self.addCleanup(self.errors.close)

    def said(self):
        self.errors.seek(0)
        return self.errors.read()

    def start_kalvero(self, binary):
        process = self.start([binary], dict(self.kwin.env, LANG="en_US.UTF-8", LC_ALL=""), stderr=self.errors)
        self.addCleanup(process.kill)
        self.assertTrue(self.kwin.window_of(process), self.said())
        self.assertTrue(self.kwin.activate(process.pid))
        return process

    def record(self, channel, paste=False, arms=True):
        """Arms a recording a few seconds ahead through the keyboard, then
        gives the receiver the keyboard. `paste`: the channel box gets the
        receiver's clipboard text after `channel`. `arms`: whether Enable
        is expected to arm."""
        if paste:
            self.typist.type("c")
            self.assertTrue(wait_for(lambda: "c" in self.log.keys()))
            self.log.forget()
        process = self.start_kalvero(self.kalvero)
        start, stop = future(6), future(8)
        for keys in arming_keys(hhmmss(start), hhmmss(stop), channel):
            if paste and keys.startswith("+{TAB}^a"):
                keys += "^v"
            self.typist.type(keys)
        if not arms:
            return process
        self.assertTrue(wait_for(lambda: (self.kwin.title(process.pid) or "").startswith("Start in "), 10),
                        self.kwin.title(process.pid))
        self.assertTrue(self.kwin.activate(self.receiver.pid))
        return process

    def test_the_installed_program_types_through_fake_input(self):
        self.record("7+x{F5}")
        self.assertEqual(self.log.wait(5), ["7", "X", "{F5}", "R", "S"])
        self.assertIn("Keys are typed through KDE's fake input", self.said())

    def test_a_character_outside_the_layout_is_refused_at_enable(self):
        # Told while the user is at the screen: nothing is armed, and the
        # channel stays in its box to be corrected.
        process = self.record("7", paste=True, arms=False)
        self.assertTrue(wait_for(lambda: "Kalvero: Not armed: the channel text cannot be typed: the keyboard layout "
                                         "has no key for the character U+00F1" in self.said()), self.said())
        self.assertEqual(self.kwin.title(process.pid), "Kalvero")
        self.assertEqual(self.log.keys(), [])

    def test_another_kalvero_in_front_keeps_the_keys_until_the_receiver_has_them(self):
        # KWin tells no client of another's windows: the instances tell each
        # other. A armed, then B brought to the front and left there.
        other = self.start_kalvero(self.kalvero)
        armed = self.start_kalvero(self.kalvero)
        start = future(8)
        for keys in arming_keys(hhmmss(start), hhmmss(start), "7{ENTER}"):
            self.typist.type(keys)
        self.assertTrue(wait_for(lambda: (self.kwin.title(armed.pid) or "").startswith("Start in "), 10),
                        self.kwin.title(armed.pid))
        self.assertTrue(self.kwin.activate(other.pid))
        self.assertLess(datetime.datetime.now(), start, "the other came too late for the start")
        self.assertTrue(wait_for(lambda: self.kwin.title(armed.pid) == "Start waits: Kalvero in front", 20),
                        self.kwin.title(armed.pid))
        self.assertEqual(self.log.keys(), [])
        self.assertTrue(self.kwin.activate(self.receiver.pid))
        self.assertEqual(self.log.wait(4), ["7", "{ENTER}", "R", "S"])

    def test_without_its_desktop_entry_kwin_offers_no_fake_input(self):
        # The binary in the build tree is not the one the entry names.
        self.start_kalvero(os.environ.get("KALVERO_BIN", "build/Kalvero"))
        self.assertTrue(wait_for(lambda: "Kalvero: keys cannot be typed" in self.said()), self.said())
        self.assertIn("the compositor offers no KDE fake input", self.said())


if __name__ == "__main__":
    desktops.run_tests()

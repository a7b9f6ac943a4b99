#!/usr/bin/env python3
"""Kalvero in the sessions of real session managers from Debian's packages,
xfce4-session (Xfce) and mate-session (MATE), on a private X server: armed,
the user logs out with the session saved and logs in again, and the session
manager restarts Kalvero with what it was handed. A key receiver of the test
suite stands for the TV application across both logins."""

import datetime
import os
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import future, hhmmss, key_entries, said, wait_for
from desktops.session_managers import DesktopSession, available

KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/harness/key_receiver")
# What a session manager may mangle in a command line: % (MATE's field
# codes), a comma (Xfce joins arguments with commas), quotes (MATE quotes
# with '), text beyond ASCII (Qt's cut).
CHANNEL = "%1,2 'x' \"y\" ü{ENTER}"


def text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


class RealSessions(unittest.TestCase):
    def session(self, kind):
        if not available(kind):
            self.skipTest(f"no {kind} session manager here")
        session = DesktopSession(kind)
        self.addCleanup(session.close)
        return session

    def xdo(self, session, *arguments):
        return subprocess.run(["xdotool", *arguments], env=session.session_env, capture_output=True, text=True,
                              timeout=20).stdout.strip()

    def window_of(self, session, pid, pattern, seconds=20):
        found = wait_for(lambda: self.xdo(session, "search", "--all", "--pid", str(pid), "--name", pattern), seconds)
        return found.split()[0] if found else None

    def arm(self, session, lang, start, stop, channel, errors):
        with open(errors, "w") as stderr:
            kalvero = session.start([KALVERO, "--start", hhmmss(start), "--channel", channel, "--stop", hhmmss(stop),
                                     "--enable"], stderr=stderr, LANG=lang, LC_ALL="")
        self.assertTrue(self.window_of(session, kalvero.pid, "^(Start|Stop) in "), text(errors))
        return kalvero

    def restored(self, session):
        """Kalvero as the session manager restarted it at the login."""
        found = wait_for(lambda: session.processes("Kalvero"), 20)
        self.assertTrue(found, "the session manager restarted Kalvero")
        self.assertEqual(len(found), 1, found)
        return found[0]

    def check_restores_the_armed_recording(self, kind):
        # Armed in Korean, whose times are not ASCII, with a channel a
        # session manager would mangle; logged out and in again under
        # another locale.
        session = self.session(kind)
        session.login("ko_KR.UTF-8")
        errors = os.path.join(session.base, "kalvero.err")
        start, stop = future(3600), future(7200)
        kalvero = self.arm(session, "ko_KR.UTF-8", start, stop, CHANNEL, errors)
        took = session.logout()
        self.assertLess(took, 2, "the logout is not held up")
        self.assertEqual(kalvero.wait(10), 0)
        self.assertTrue(said(errors, "the session ended with a recording armed ("), text(errors))

        session.login("C.UTF-8")
        pid, command = self.restored(session)
        self.assertIn("--resume", command)
        window = self.window_of(session, pid, "^Start in ")
        self.assertTrue(window, "armed again")
        left = int(self.xdo(session, "getwindowname", window).split()[-1].split(":")[0])
        self.assertIn(left, (0, 1), "the same start, an hour ahead")
        # The channel, whole: copied out of its box.
        self.xdo(session, "windowfocus", "--sync", window)
        self.xdo(session, "mousemove", "--window", window, *map(str, desktops.CHANNEL_BOX), "click", "1")
        self.xdo(session, "key", "ctrl+a", "ctrl+c")
        copied = wait_for(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=session.session_env,
                                                 capture_output=True, text=True, timeout=10).stdout, 10)
        self.assertEqual(copied, CHANNEL)
        session.logout(save=False)

    def check_restored_during_its_recording_types_only_the_stop(self, kind):
        session = self.session(kind)
        session.login("de_DE.UTF-8")
        log = tempfile.NamedTemporaryFile(mode="w+", suffix=".keys")
        self.addCleanup(log.close)
        receiver = subprocess.Popen([RECEIVER], env=dict(session.env, DISPLAY=session.env["DISPLAY"]), stdout=log,
                                    stderr=subprocess.DEVNULL)
        self.addCleanup(receiver.kill)
        target = self.window_of(session, receiver.pid, "^Key receiver$")
        self.assertTrue(target)
        errors = os.path.join(session.base, "kalvero.err")
        start = future(3)
        stop = start + datetime.timedelta(seconds=12)
        kalvero = self.arm(session, "de_DE.UTF-8", start, stop, "7", errors)
        self.xdo(session, "windowfocus", "--sync", target)
        keys = lambda: [k for _, k in key_entries(log.name)]
        self.assertTrue(wait_for(lambda: keys() == ["7", "R"], 15), keys())
        session.logout()
        self.assertEqual(kalvero.wait(10), 0)
        self.assertTrue(said(errors, "die Sitzung endete während einer Aufnahme"), text(errors))

        session.login("de_DE.UTF-8")
        pid, _ = self.restored(session)
        self.assertTrue(self.window_of(session, pid, "^Stop in "), "restored recording")
        self.xdo(session, "windowfocus", "--sync", target)
        self.assertTrue(wait_for(lambda: keys() == ["7", "R", "S"], 20), keys())
        session.logout(save=False)

    def test_xfce_restores_the_armed_recording(self):
        self.check_restores_the_armed_recording("xfce")

    def test_mate_restores_the_armed_recording(self):
        self.check_restores_the_armed_recording("mate")

    def test_xfce_restored_during_its_recording_types_only_the_stop(self):
        self.check_restored_during_its_recording_types_only_the_stop("xfce")

    def test_mate_restored_during_its_recording_types_only_the_stop(self):
        self.check_restored_during_its_recording_types_only_the_stop("mate")


if __name__ == "__main__":
    desktops.run_tests()

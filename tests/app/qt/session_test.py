#!/usr/bin/env python3
"""Kalvero in a desktop session on a private X server, with the test suite's
own session manager (XSMP, as KDE Plasma on X11, Xfce and MATE speak it):
what it hands the session manager to be restarted with, what a restarted
Kalvero re-creates, and how it ends with the session."""

import datetime
import os
import re
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import DesktopTestCase, future, hhmmss, said, wait_for

SESSION_MANAGER = os.environ.get("SESSION_MANAGER_BIN", "build/harness/session_manager")
TOKEN = re.compile(r"^k1[a-z0-9]+$")


def text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


class Session(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self.manager = subprocess.Popen([SESSION_MANAGER], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True,
                                        env=self.env)
        self.addCleanup(self.manager.wait, 10)
        self.addCleanup(self.manager.stdin.close)
        listening = self.manager.stdout.readline().split()
        self.assertEqual(listening[0], "listening")
        self.address = listening[1]

    def tell(self, command, until):
        """Gives the session manager a command; its lines up to `until`."""
        self.manager.stdin.write(command + "\n")
        self.manager.stdin.flush()
        lines = []
        while not lines or lines[-1] != until:
            line = self.manager.stdout.readline()
            self.assertTrue(line, f"the session manager ended before {until!r}: {lines}")
            lines.append(line.strip())
        return lines

    def restart_command(self):
        lines = self.tell("save", "saved")
        restart = next(line for line in lines if line.startswith("restart "))[len("restart "):].split("\t")
        return restart, lines

    def start_in_session(self, lang="de_DE.UTF-8", errors=None):
        window = self.d.start_kalvero(lang=lang, stderr_path=errors, SESSION_MANAGER=self.address)
        self.assertEqual(self.manager.stdout.readline().strip(), "registered")
        return window

    def restart(self, command, lang, errors=None):
        with open(errors or os.devnull, "w") as stderr:
            process = subprocess.Popen(command, env=dict(self.env, LANG=lang, LC_ALL=""), stdout=subprocess.DEVNULL,
                                       stderr=stderr)
        self.d.processes.append(process)
        return process

    def title_of(self, process, pattern, seconds=15):
        return wait_for(lambda: self.d.xdo("search", "--all", "--pid", str(process.pid), "--name", pattern,
                                           check=False), seconds)

    def test_the_restart_command_re_creates_the_armed_recording_in_any_locale(self):
        # Armed in Korean, whose times are not ASCII ("오후 11:45:00"), with a
        # channel a session manager would mangle (%, a comma, quotes, text
        # beyond ASCII): one word of letters and digits, and restored in
        # another locale it arms the very same times and channel.
        window = self.start_in_session("ko_KR.UTF-8")
        start, stop = future(3600), future(7200)
        channel = 'ü€ ^1%2 "3",4{ENTER}'
        self.d.arm(window, start.strftime("%H:%M"), stop.strftime("%H:%M"), channel)
        self.assertTrue(self.wait_title(window, "Start in "))
        restart, lines = self.restart_command()
        self.assertEqual(len(restart), 5, restart)
        self.assertEqual(os.path.realpath(restart[0]), os.path.realpath(self.kalvero))
        self.assertEqual(restart[1], "-session", "restarted as the session's client it was")
        self.assertEqual(restart[3], "--resume")
        self.assertRegex(restart[4], TOKEN)
        self.assertIn("hint 0", lines, "restarted if running")  # SmRestartIfRunning

        # An edit never armed changes nothing of the recording (the session
        # key and the time it runs until are new at each save).
        self.d.fill(window, desktops.START_BOX, "abc")
        recording = lambda command: re.sub(r"u\d+", "", command[4])
        self.assertEqual(recording(self.restart_command()[0]), recording(restart))

        restarted = self.restart(restart, "C.UTF-8")
        restored = self.title_of(restarted, "^Start in ")
        self.assertTrue(restored, "the restarted Kalvero armed")
        restored = restored.split()[0]
        self.assertEqual(self.d.box_text(restored, desktops.CHANNEL_BOX), channel)
        self.assertEqual(self.d.box_text(restored, desktops.START_BOX), start.strftime("%H:%M:00"))
        self.assertEqual(self.d.box_text(restored, desktops.STOP_BOX), stop.strftime("%H:%M:00"))
        restarted.kill()
        restarted.wait(10)
        self.assertTrue(wait_for(lambda: not self.d.xdo("search", "--all", "--onlyvisible", "--pid",
                                                        str(restarted.pid), check=False), 10))

        self.d.click(window, desktops.BUTTON)  # Disable
        self.assertTrue(self.wait_title(window, "Ostrami"))
        self.assertIn("hint 3", self.restart_command()[1], "disarmed, not restored")  # SmRestartNever

    def test_restored_during_its_recording_it_types_only_the_stop(self):
        # The start was typed; the session ends and comes back before the
        # stop: the restored Kalvero never types the start again.
        window = self.start_in_session()
        start, stop = future(3), future(12)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7{ENTER}")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 10)
        self.assertEqual(keys, ["7", "{ENTER}", "R"])
        restart, _ = self.restart_command()
        self.d.end(window)
        errors = os.path.join(tempfile.mkdtemp(), "restored.err")
        restarted = self.restart(restart, "en_US.UTF-8", errors)
        self.assertTrue(self.title_of(restarted, "^Stop in "), text(errors))
        self.assertTrue(said(errors, "Restarted by the desktop during the recording: its start was typed at "),
                        text(errors))
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(4, 20)
        self.assertEqual(keys, ["7", "{ENTER}", "R", "S"])

    def test_restored_after_its_start_passed_it_says_what_it_missed(self):
        # Restarted half an hour after the Kalvero before ended, with a start
        # twenty minutes ago: said to be missed, as after a sleep.
        window = self.start_in_session()
        missed = future(-1200)
        self.d.arm(window, hhmmss(missed), hhmmss(future(3600)), "7")
        restart, _ = self.restart_command()
        self.d.end(window)
        ended = int(time.time()) - 1800
        self.assertRegex(restart[-1], r"u\d+", "saved with the time it ran until")
        restart[-1] = re.sub(r"u\d+", f"u{ended}", restart[-1])
        errors = os.path.join(tempfile.mkdtemp(), "restored.err")
        self.restart(restart, "de_DE.UTF-8", errors)
        # Restarted by the session, it knows it was not running: no sleep or
        # clock is guessed at.
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: Kalvero was not running until ") and said(
            errors, "the start's window passed, and it was missed"), 15), text(errors))

    def armed_in_session(self):
        """A Kalvero of the session with a recording an hour ahead: its
        process, and the file its notes go to."""
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.start_in_session("en_US.UTF-8", errors)
        self.d.arm(window, hhmmss(future(3600)), hhmmss(future(7200)), "7")
        self.assertTrue(self.wait_title(window, "Start in "))
        pid = int(self.d.xdo("getwindowpid", window))
        return next(p for p in self.d.processes if p.pid == pid), errors

    def test_a_logout_neither_asks_nor_waits_and_says_what_is_left(self):
        process, errors = self.armed_in_session()
        began = time.monotonic()
        self.tell("logout", "died")
        self.assertEqual(process.wait(10), 0)
        self.assertLess(time.monotonic() - began, 2, "the logout is not held up")
        self.assertTrue(said(errors, "the session ended with a recording armed ("), text(errors))
        self.assertTrue(said(errors, "the desktop starts Kalvero with it again at the next login"), text(errors))

    def test_a_lost_session_manager_is_a_clean_end_with_its_note(self):
        process, errors = self.armed_in_session()
        self.tell("drop", "dropped")
        self.assertEqual(process.wait(10), 0)
        self.assertTrue(said(errors, "the connection to the session manager was lost with a recording armed"),
                        text(errors))
        self.assertFalse(said(errors, "ICE default IO error handler"), text(errors))


if __name__ == "__main__":
    desktops.run_tests()

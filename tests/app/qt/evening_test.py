#!/usr/bin/env python3
"""One evening of several recordings on a private X server: one real Kalvero
instance for each recording, armed from its command line as a script or a
shortcut would, all typing into the one receiver that stands for the TV
application. Back to back, the stop always comes before the next channel;
overlapping, the later start ends the earlier recording, and both windows
say so."""

import datetime
import os
import subprocess
import tempfile
import unittest

import desktops
from desktops import DesktopTestCase, hhmmss, future, said, wait_for


OTHER_USER = "kalvero-evening"


def other_local_user():
    """The uid and gid of a second local account, made for the test where
    it is missing; nothing where accounts cannot be made (not root)."""
    import pwd
    try:
        entry = pwd.getpwnam(OTHER_USER)
    except KeyError:
        if os.geteuid() != 0:
            return None
        subprocess.run(["useradd", "--system", "--no-create-home", "--shell", "/usr/sbin/nologin", OTHER_USER],
                       check=True, capture_output=True, timeout=30)
        entry = pwd.getpwnam(OTHER_USER)
    return entry.pw_uid, entry.pw_gid


def text(path):
    with open(path, encoding="utf-8", errors="replace") as file:
        return file.read()


class Evening(DesktopTestCase):
    def launch_armed(self, start, stop, channel, errors=None, user=None):
        """A Kalvero arming itself from its command line, in English with
        the time of day as hh:mm:ss; run as another local account (`user`,
        its uid and gid) with a runtime folder of its own."""
        command = [self.kalvero, "--start", hhmmss(start), "--stop", hhmmss(stop), "--enable"]
        if channel:
            command[3:3] = ["--channel", channel]
        env = dict(self.env, LANG="en_GB.UTF-8", LC_ALL="")
        if user:
            runtime = tempfile.mkdtemp()
            os.chown(runtime, *user)
            env.update(XDG_RUNTIME_DIR=runtime, HOME=runtime)
            command = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups", *command]
        with open(errors or os.devnull, "w") as err:
            process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=err)
        self.d.processes.append(process)
        return process

    def armed_window(self, process):
        window = wait_for(lambda: self.d.xdo("search", "--all", "--pid", str(process.pid), "--name",
                                             "^(Start|Stop) in ", check=False), 20)
        self.assertTrue(window, f"instance {process.pid} armed")
        return window.split()[0]

    def start_armed(self, start, stop, channel, errors=None, user=None):
        """A Kalvero armed from its command line; returns its process and
        its window once its title counts down."""
        process = self.launch_armed(start, stop, channel, errors, user)
        return process, self.armed_window(process)

    def errors(self):
        return os.path.join(tempfile.mkdtemp(), "kalvero.err")

    def typed(self, count, seconds):
        keys, _ = self.d.wait_for_keys(count, seconds)
        return ["\n" if key == "{ENTER}" else key for key in keys]

    def test_back_to_back_recordings_stop_before_the_next_channel_whichever_started_first(self):
        # Eleven recordings, each two seconds, each starting in the second
        # the one before stops: ten handovers, and three chained at every
        # one but the ends. Started so that the next recording's instance
        # runs before the one it follows in every other handover.
        count, slot = 11, 2
        channels = [str(n % 10) + ("{ENTER}" if n % 2 else "") for n in range(count)]
        order = [1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 10]
        first = future(14)
        at = [first + datetime.timedelta(seconds=slot * n) for n in range(count + 1)]
        errors = [self.errors() for _ in range(count)]
        processes = []
        for n in order:
            processes.append(self.launch_armed(at[n], at[n + 1], channels[n], errors[n]))
            wait_for(lambda: os.path.getsize(errors[n]) > 0, 0.3)  # a head start, whatever the machine's load
        for process in processes:
            self.armed_window(process)
        self.assertLess(datetime.datetime.now(), first, "armed too late for the first start")
        self.d.focus_receiver()
        expected = []
        for channel in channels:
            expected += list(channel.replace("{ENTER}", "\n")) + ["R", "S"]
        keys = self.typed(len(expected), 2 * slot * count + 20)
        self.assertEqual(keys, expected, "every handover: S, then the next channel and R")
        for n, path in enumerate(errors):
            self.assertFalse(said(path, "ended then"), f"recording {n} was cut: " + text(path)[-1500:])

    def test_a_later_start_ends_the_earlier_recording_and_both_windows_say_so(self):
        # A 0–6 s, B 3–9 s, B armed after A: at 3 s, S, then B's channel
        # and R; at A's stop nothing; at B's stop its S.
        first = future(8)
        a_errors, b_errors = self.errors(), self.errors()
        a, a_window = self.start_armed(first, first + datetime.timedelta(seconds=6), "1", a_errors)
        b, b_window = self.start_armed(first + datetime.timedelta(seconds=3), first + datetime.timedelta(seconds=9),
                                       "2{ENTER}", b_errors)
        b_start, a_stop = hhmmss(first + datetime.timedelta(seconds=3)), hhmmss(first + datetime.timedelta(seconds=6))
        # Said at Enable, in both windows, naming the other recording.
        self.assertTrue(wait_for(lambda: said(b_errors, "This recording overlaps another window's"), 10))
        self.assertTrue(said(b_errors, f"at {b_start} this one's start ends the other recording"),
                        text(b_errors))
        self.assertTrue(said(b_errors, f"{hhmmss(first)}–{a_stop}, channel 1"), text(b_errors))
        self.assertTrue(wait_for(lambda: said(a_errors, f"at {b_start} the other one's start ends this recording"),
                                 10), text(a_errors))
        self.d.focus_receiver()
        keys = self.typed(7, 25)
        self.assertEqual(keys, ["1", "R", "S", "2", "\n", "R", "S"])
        self.assertTrue(said(a_errors, f"At {b_start} another window's recording"), text(a_errors))
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", a_window) == "Ostrami", 10),
                        "the earlier disarms at its own stop")
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", b_window) == "Ostrami", 10))
        self.assertEqual(len(self.d.keys()), 7, "nothing typed at the earlier recording's stop")

    def test_another_local_users_instance_is_part_of_the_evening(self):
        # Two accounts on one desktop, as a family shares one: A of the
        # other account records 0–6 s, B of this one 3–9 s.
        user = other_local_user()
        if not user:
            self.skipTest("no second local account can be made here")
        first = future(8)
        later = lambda seconds: first + datetime.timedelta(seconds=seconds)
        a_errors, b_errors = self.errors(), self.errors()
        a, a_window = self.start_armed(first, later(6), "1", a_errors, user)
        self.start_armed(later(3), later(9), "2", b_errors)
        self.assertTrue(wait_for(lambda: said(b_errors, f"at {hhmmss(later(3))} this one's start ends the other "
                                                        "recording"), 10), text(b_errors))
        self.assertTrue(wait_for(lambda: said(a_errors, f"at {hhmmss(later(3))} the other one's start ends this "
                                                        "recording"), 10), text(a_errors))
        self.d.focus_receiver()
        self.assertEqual(self.typed(6, 25), ["1", "R", "S", "2", "R", "S"])
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", a_window) == "Ostrami", 10))
        self.assertEqual(len(self.d.keys()), 6, "nothing typed at the other account's stop")

    def test_another_local_user_can_neither_open_the_lock_nor_hold_it_unsaid(self):
        # The other account first puts a FIFO where the instances share
        # what they have armed: the lock still keeps two instances' runs
        # apart, and each says it cannot tell the other of its recording.
        # Then a program of that account holds the lock itself: the next
        # start waits its while and goes, saying what held it.
        user = other_local_user()
        if not user:
            self.skipTest("no second local account can be made here")
        as_user = ["setpriv", f"--reuid={user[0]}", f"--regid={user[1]}", "--clear-groups"]
        shared = desktops.typing_lock_path(self.env["DISPLAY"])
        if os.path.lexists(shared):
            os.unlink(shared)
        subprocess.run([*as_user, "mkfifo", "-m", "666", shared], check=True, timeout=10)
        self.addCleanup(os.unlink, shared)
        start = future(6)
        stop = start + datetime.timedelta(seconds=4)
        a_errors, b_errors = self.errors(), self.errors()
        self.start_armed(start, stop, "1234567890", a_errors)
        self.start_armed(start, stop, "abcdefghij", b_errors)
        for errors in (a_errors, b_errors):
            self.assertTrue(wait_for(lambda: said(errors, f"since {shared} is not a file they can share"), 10),  # noqa: B023
                            text(errors))
        self.d.focus_receiver()
        runs = "".join(self.typed(24, 20))
        self.assertIn(runs, ("1234567890Rabcdefghij" + "RSS", "abcdefghijR1234567890" + "RSS"), "two whole runs")

        holder = desktops.hold_typing_lock(self.env["DISPLAY"], as_user)
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        start = future(4)
        c_errors = self.errors()
        self.start_armed(start, start, "7", c_errors)
        self.assertEqual(self.typed(24 + 3, 20)[24:], ["7", "R", "S"])
        self.assertTrue(said(c_errors, f"python3 (process {holder.pid}) of another user (number {user[0]}) held "
                                       "Kalvero's typing lock for more than 2 s"), text(c_errors))

    def test_two_starts_in_one_second_record_the_one_armed_later(self):
        start = future(6)
        stop = start + datetime.timedelta(seconds=4)
        a_errors, b_errors = self.errors(), self.errors()
        self.start_armed(start, stop, "1234567890", a_errors)
        self.start_armed(start, stop, "abcdefghij", b_errors)
        self.assertTrue(wait_for(lambda: said(b_errors, "only one can be recorded: this one, armed later"), 10))
        self.assertTrue(wait_for(lambda: said(a_errors, "only one can be recorded: the one armed later"), 10))
        self.d.focus_receiver()
        keys = self.typed(25, 20)
        self.assertEqual("".join(keys), "1234567890RSabcdefghijRS", "the earlier first, ended by the later")

    def test_eight_instances_in_one_second_type_whole_runs_whatever_their_environment(self):
        # The longest channel each, every key shifted, two of them with a
        # runtime folder of their own: one lock and one evening for the
        # desktop all the same. All started at once, then each waited for.
        start = future(12)
        stop = start + datetime.timedelta(seconds=10)
        processes = []
        for n, channel in enumerate(desktops.eight_channels()):
            env = dict(self.env, LANG="de_DE.UTF-8", LC_ALL="")
            if n >= 6:
                env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp()
            process = subprocess.Popen([self.kalvero, "--start", hhmmss(start), "--channel", channel,
                                        "--stop", hhmmss(stop), "--enable"], env=env, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL)
            self.d.processes.append(process)
            processes.append(process)
        for n, process in enumerate(processes):
            self.assertTrue(wait_for(lambda: self.d.xdo("search", "--all", "--pid", str(process.pid), "--name",
                                                        "^Start in ", check=False), 20), f"instance {n} armed")
        self.assertLess(datetime.datetime.now(), start, "armed too late for the start")
        self.d.focus_receiver()
        desktops.check_eight_runs(self, "".join(self.typed(8 * 33 + 8, 40)))


if __name__ == "__main__":
    desktops.run_tests()

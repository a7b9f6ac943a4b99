#!/usr/bin/env python3
"""The real Kalvero binary on a real Wayland compositor (headless sway, with
XWayland): a typist of the test suite fills Kalvero's boxes and presses its
button through the keyboard as a user would, and key receivers of the test
suite, one a native Wayland window and one an X window on XWayland, log
every key that arrives."""

import datetime
import os
import signal
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import future, hhmmss, said, wait_for
from desktops.sway import SwayDesktop

KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/harness/key_receiver")
TYPIST = os.environ.get("WAYLAND_TYPIST_BIN", "build/harness/wayland_typist")

UNICODE = "ü€ñ"


class OnSway(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = SwayDesktop(KALVERO, RECEIVER, TYPIST, UNICODE + "é")
        cls.sway = cls.desktop.sway

    @classmethod
    def tearDownClass(cls):
        cls.desktop.close()

    def setUp(self):
        for _, log in self.desktop.receivers.values():
            log.forget()
        self.kalveros = []
        self.addCleanup(self.stop_kalveros)

    def stop_kalveros(self):
        for process in self.kalveros:
            process.kill()
            process.wait()
        self.kalveros.clear()

    def start_kalvero(self, platform=None, without=(), **extra):
        """Kalvero with its window native (platform None) or on XWayland
        ("xcb"); returns its window and the file its standard error goes to."""
        errors = tempfile.NamedTemporaryFile(mode="w+", suffix=".err")
        self.addCleanup(errors.close)
        process, window = self.desktop.start_kalvero(errors, platform, without, **extra)
        self.kalveros.append(process)
        return window, errors

    def arm(self, window, start, stop, channel=""):
        self.assertTrue(self.desktop.arm(window, start, stop, channel), self.sway.title(window))

    def record(self, window, channel, receiver, seconds=6):
        start, stop = future(seconds), future(seconds + 2)
        self.arm(window, hhmmss(start), hhmmss(stop), channel)
        return self.desktop.focus_receiver(receiver)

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

    def test_an_x_terminal_on_xwayland_reads_alt_as_meta(self):
        # xterm takes as Meta the modifier that carries Meta_L, which a PC
        # layout puts on the Alt key beside Alt_L; as it is set up by default
        # it then sends Meta+r as r with the eighth bit set, "ò" in UTF-8.
        # Without Meta_L on the Alt key it sends a bare r.
        received = tempfile.NamedTemporaryFile(suffix=".bytes")
        self.addCleanup(received.close)
        xterm = subprocess.Popen(["xterm", "-u8", "-title", "xterm log",
                                  "-e", "sh", "-c", f"stty raw -echo; exec cat > {received.name}"],
                                 env=self.sway.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.kalveros.append(xterm)
        terminal = self.sway.window_of(xterm)
        self.assertEqual(terminal["shell"], "xwayland")
        window, _ = self.start_kalvero()
        start, stop = future(6), future(8)
        self.arm(window, hhmmss(start), hhmmss(stop), "%r")
        self.sway.focus(terminal)

        def bytes_in():
            with open(received.name, "rb") as log:
                data = log.read()
            return data if data.endswith(b"S") else None
        self.assertEqual(wait_for(bytes_in, 20), "òRS".encode())

    def test_without_xwayland_the_window_is_native_and_types(self):
        window, errors = self.start_kalvero(without=("DISPLAY",))
        self.assertEqual(window["shell"], "xdg_shell")
        log = self.record(window, "5", "xdg_shell")
        self.assertEqual(log.wait(3), ["5", "R", "S"])

    def test_two_instances_in_the_same_second_each_type_whole(self):
        # The TV application records one thing at a time: the one armed
        # later ends the earlier's recording, and only its S comes.
        start, stop = future(9), future(11)
        for channel in ("1111111111", "2222222222"):
            window, _ = self.start_kalvero()
            self.arm(window, hhmmss(start), hhmmss(stop), channel)
        log = self.desktop.focus_receiver("xdg_shell")
        self.assertEqual("".join(log.wait(24)), "1111111111RS2222222222RS")

    def start_armed(self, start, stop, channel):
        """A Kalvero armed from its command line, in English with times as
        hh:mm:ss; its window and its standard error."""
        errors = tempfile.NamedTemporaryFile(mode="w+", suffix=".err")
        self.addCleanup(errors.close)
        arguments = ["--start", hhmmss(start), "--channel", channel, "--stop", hhmmss(stop), "--enable"]
        process, window = self.desktop.start_kalvero(errors, arguments=arguments, lang="en_GB.UTF-8")
        self.kalveros.append(process)
        return window, errors

    def test_back_to_back_recordings_type_the_stop_before_the_next_channel(self):
        # Eleven recordings of two seconds, each starting in the second the
        # one before stops: ten handovers, started in turn so that the next
        # one's instance runs first in every other one.
        count, slot = 11, 2
        channels = [str(n % 10) + ("{ENTER}" if n % 2 else "") for n in range(count)]
        first = future(14)
        at = [first + datetime.timedelta(seconds=slot * n) for n in range(count + 1)]
        windows = [None] * count
        for n in [1, 0, 3, 2, 5, 4, 7, 6, 9, 8, 10]:
            windows[n], _ = self.start_armed(at[n], at[n + 1], channels[n])
        for window in windows:
            self.assertTrue(wait_for(lambda: (self.sway.title(window) or "").startswith("Start in "), 15))
        self.assertLess(datetime.datetime.now(), first, "armed too late for the first start")
        log = self.desktop.focus_receiver("xdg_shell")
        expected = []
        for channel in channels:
            expected += [channel[0], *(["{ENTER}"] if "{ENTER}" in channel else []), "R", "S"]
        self.assertEqual(log.wait(len(expected), 2 * slot * count + 20), expected)

    def test_a_later_start_ends_the_earlier_recording_and_both_windows_say_so(self):
        first = future(9)
        later = lambda seconds: first + datetime.timedelta(seconds=seconds)
        a, a_errors = self.start_armed(first, later(6), "1")
        self.assertTrue(wait_for(lambda: (self.sway.title(a) or "").startswith("Start in "), 15))
        b, b_errors = self.start_armed(later(3), later(9), "2")
        self.assertTrue(wait_for(lambda: said(b_errors.name, f"at {hhmmss(later(3))} this one's start ends the "
                                                             "other recording"), 15))
        self.assertTrue(wait_for(lambda: said(a_errors.name, f"at {hhmmss(later(3))} the other one's start ends "
                                                             "this recording"), 10))
        log = self.desktop.focus_receiver("xdg_shell")
        self.assertEqual(log.wait(6, 20), ["1", "R", "S", "2", "R", "S"])
        self.assertTrue(said(a_errors.name, f"At {hhmmss(later(3))} another window's recording"))
        self.assertTrue(wait_for(lambda: self.sway.title(a) == "Ostrami", 10), "the earlier disarms at its stop")
        self.assertEqual(len(log.keys()), 6, "nothing typed at the earlier recording's stop")

    def test_eight_instances_in_one_second_type_whole_runs(self):
        start = future(14)
        stop = start + datetime.timedelta(seconds=9)
        windows = [self.start_armed(start, stop, channel)[0] for channel in desktops.eight_channels()]
        for window in windows:
            self.assertTrue(wait_for(lambda: (self.sway.title(window) or "").startswith("Start in "), 15))
        self.assertLess(datetime.datetime.now(), start, "armed too late for the start")
        log = self.desktop.focus_receiver("xdg_shell")
        desktops.check_eight_runs(self, "".join(log.wait(8 * 33 + 8, 40)))

    def test_a_start_due_while_kalvero_is_in_front_waits_for_another_window(self):
        # A start that passed a minute ago falls due at Enable, pressed
        # through the keyboard: Kalvero has the keyboard, and no Wayland
        # client may know which window has it but its own.
        def said(errors, text):
            errors.seek(0)
            return text in errors.read()

        for platform in (None, "xcb"):
            with self.subTest(window=platform or "wayland"):
                window, errors = self.start_kalvero(platform)
                self.arm(window, hhmmss(future(-60)), hhmmss(future(3600)), "7")
                self.assertTrue(wait_for(lambda: said(errors, "Kalvero: A Kalvero window was in front at "), 15))
                self.assertTrue(said(errors, ": the start waits until a window that is not Kalvero's is active"))
                _, log = self.desktop.receivers["xdg_shell"]
                self.assertEqual(log.entries(), [])
                log = self.desktop.focus_receiver("xdg_shell")
                self.assertEqual(log.wait(2), ["7", "R"])
                self.assertTrue(wait_for(lambda: said(errors, "Kalvero: A window that is not Kalvero's was active at ")))
                self.stop_kalveros()
                log.forget()

    def test_another_kalvero_in_front_keeps_the_keys_until_a_receiver_has_them(self):
        # Several recordings are several instances: A armed, then B opened
        # and left in front (sway focuses a new window), natively or on
        # XWayland. The compositor names each window's app_id.
        for platform in (None, "xcb"):
            with self.subTest(other=platform or "wayland"):
                armed, errors = self.start_kalvero()
                start = future(8)
                self.arm(armed, hhmmss(start), hhmmss(start), "7{ENTER}")
                other, _ = self.start_kalvero(platform)
                self.assertTrue(wait_for(lambda: any(w["focused"] and w["id"] == other["id"]
                                                     for w in self.sway.windows()), 10), "the other is in front")
                self.assertLess(datetime.datetime.now(), start, "the other came too late for the start")
                self.assertTrue(wait_for(lambda: said(errors.name, "Kalvero: A Kalvero window was in front at "
                                                      f"{hhmmss(start)}: the start waits"), 20))
                self.assertEqual(self.sway.title(armed), "Start waits: Kalvero in front")
                _, log = self.desktop.receivers["xdg_shell"]
                self.assertEqual(log.entries(), [])
                log = self.desktop.focus_receiver("xdg_shell")
                self.assertEqual(log.wait(4), ["7", "{ENTER}", "R", "S"])
                self.stop_kalveros()
                log.forget()

    def test_a_start_due_while_kalvero_asks_whether_to_close_waits_for_another_window(self):
        # Closed while armed (sway's kill, as its Shift+Q binding does) and
        # left asking: the question has the keyboard, and the channel's
        # Enter would answer it.
        for platform in (None, "xcb"):
            with self.subTest(window=platform or "wayland"):
                window, errors = self.start_kalvero(platform)
                start = future(10)
                self.arm(window, hhmmss(start), hhmmss(future(3600)), "7{ENTER}")
                self.sway.msg(f"[con_id={window['id']}]", "kill")

                def question():
                    asking = [w for w in self.sway.windows() if w["pid"] == window["pid"] and w["id"] != window["id"]]
                    return asking[0] if asking and asking[0]["focused"] else None
                asking = wait_for(question, 10)
                self.assertTrue(asking, f"no question in front: {self.sway.windows()}")
                self.assertLess(datetime.datetime.now(), start, "asked too late for the start")
                self.assertTrue(wait_for(lambda: said(errors.name, "Kalvero: A Kalvero window was in front at "
                                                      f"{hhmmss(start)}: the start waits"), 20))
                self.assertEqual(self.sway.title(window), "Start waits: Kalvero in front")
                _, log = self.desktop.receivers["xdg_shell"]
                self.assertEqual(log.entries(), [])
                self.assertIn(asking["id"], [w["id"] for w in self.sway.windows()], "the question was answered")
                log = self.desktop.focus_receiver("xdg_shell")
                self.assertEqual(log.wait(3), ["7", "{ENTER}", "R"])
                self.stop_kalveros()
                log.forget()

    def test_swaylock_gets_nothing_and_the_keys_come_after_the_unlock(self):
        # swaylock takes the keyboard from every window and tells no client;
        # what shows is that no window is active until the unlock. The stop
        # is a second after the start, so both wait and come together.
        window, errors = self.start_kalvero()
        start = future(6)
        self.arm(window, hhmmss(start), hhmmss(future(7)), "7{ENTER}")
        log = self.desktop.focus_receiver("xdg_shell")
        locker_log = tempfile.NamedTemporaryFile(mode="w+", suffix=".swaylock")
        self.addCleanup(locker_log.close)
        locker = subprocess.Popen(["swaylock", "-d"], env=self.sway.env, stdout=locker_log,
                                  stderr=subprocess.STDOUT)
        self.kalveros.append(locker)
        self.assertTrue(wait_for(lambda: said(errors.name, f"Kalvero: No window had the keyboard at {hhmmss(start)} "
                                                           "(a screen locker or a menu holds it): the start waits"), 20))
        self.assertEqual(self.sway.title(window), "Start waits: no window has the keyboard")
        wait_for(lambda: time.time() > start.timestamp() + 2, 5)  # the stop's second has passed too
        self.assertEqual(log.keys(), [])
        locker.send_signal(signal.SIGUSR1)  # swaylock's unlock
        self.assertEqual(log.wait(4), ["7", "{ENTER}", "R", "S"])
        self.assertTrue(said(errors.name, "Kalvero: A window had the keyboard again at "))
        self.assertTrue(wait_for(lambda: self.sway.title(window) == "Ostrami", 10))
        locker.wait(10)
        locker_log.seek(0)
        self.assertNotIn("pw check", locker_log.read(), "swaylock received nothing")

    def test_xtest_through_xwayland_says_it_reaches_x_applications_only(self):
        window, errors = self.start_kalvero(KALVERO_KEYS="xtest")
        # A character the layout lacks borrows a keycode, on the keyboard
        # XTest types with.
        log = self.record(window, "9€", "xwayland")
        self.assertEqual(log.wait(4), ["9", "€", "R", "S"])
        errors.seek(0)
        self.assertIn("XWayland: they reach X applications only", errors.read())

    def test_where_no_key_can_be_typed_enable_refuses(self):
        # XTest named, and no X display to type into: the channel box is
        # red, and Enable arms nothing, an empty channel included.
        window, errors = self.start_kalvero(KALVERO_KEYS="xtest", without=("DISPLAY",))
        self.assertTrue(wait_for(lambda: said(errors.name, "Kalvero: keys cannot be typed: there is no X display")))
        self.desktop.arm(window, hhmmss(future(5)), hhmmss(future(7)))
        self.assertTrue(wait_for(lambda: said(errors.name, "Kalvero: Not armed: there is no X display to type into")),
                        open(errors.name, encoding="utf-8").read())
        self.assertEqual(self.sway.title(window), "Kalvero")


if __name__ == "__main__":
    desktops.run_tests()

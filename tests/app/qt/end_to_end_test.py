#!/usr/bin/env python3
"""The real Kalvero binary in a real X server (Xvfb): xdotool types into its
boxes and clicks its button as a user would, and a receiver window of the
test suite logs every key that arrives."""

import datetime
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import desktops
from desktops import (BUTTON, CHANNEL_BOX, START_BOX, STOP_BOX, Desktop, DesktopTestCase, WindowManager, XServer,
                      focus_nothing, future, hhmmss, said, wait_for)

HARNESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "harness", "desktops")
KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/harness/key_receiver")
SESSION_MANAGER = os.environ.get("SESSION_MANAGER_BIN", "build/harness/session_manager")


def keys_down(display):
    """The keycodes the X server holds down now."""
    import ctypes
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XQueryKeymap.argtypes = [ctypes.c_void_p, ctypes.c_char_p]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = wait_for(lambda: xlib.XOpenDisplay(display.encode()), 10)
    keys = ctypes.create_string_buffer(32)
    xlib.XQueryKeymap(connection, keys)
    xlib.XCloseDisplay(connection)
    return [code for code in range(256) if keys.raw[code // 8] >> (code % 8) & 1]


def process_ids():
    return [int(name) for name in os.listdir("/proc") if name.isdigit()]


def read_proc(pid, name, mode="r"):
    try:
        with open(f"/proc/{pid}/{name}", mode) as entry:
            return entry.read()
    except OSError:
        return b"" if "b" in mode else ""


def environment(pid):
    pairs = (item.split(b"=", 1) for item in read_proc(pid, "environ", "rb").split(b"\0") if b"=" in item)
    return {key.decode(errors="replace"): value.decode(errors="replace") for key, value in pairs}


def command(pid):
    return read_proc(pid, "cmdline", "rb").replace(b"\0", b" ").decode(errors="replace").strip()


def blocked_signals(pid):
    for line in read_proc(pid, "status").splitlines():
        if line.startswith("SigBlk:"):
            return int(line.split()[1], 16)
    return 0


def alive(pid):
    state = [line for line in read_proc(pid, "status").splitlines() if line.startswith("State:")]
    return bool(state) and " Z " not in state[0] + " "


def kill_quietly(pid, signal_number):
    try:
        os.kill(pid, signal_number)
    except ProcessLookupError:
        pass


class EndToEnd(DesktopTestCase):
    def test_recording_types_channel_record_and_stop(self):
        window = self.d.start_kalvero()
        start, stop = future(3), future(5)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        keys, titles = self.d.wait_for_keys(3, 10, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertTrue(any(t.startswith("Start in 00:00:0") for t in titles), titles)
        self.assertTrue(any(t.startswith("Stop in 00:00:0") for t in titles), titles)
        self.assertEqual(titles[-1], "Ostrami")
        arrived = {text: int(ms) / 1000 for ms, text in self.d.keys()}
        self.assertGreaterEqual(arrived["R"], start.timestamp())
        self.assertLess(arrived["R"], start.timestamp() + 0.6, "the start fires in the tick right after its second")
        self.assertGreaterEqual(arrived["S"], stop.timestamp())
        self.assertEqual(self.d.box_text(window, START_BOX), hhmmss(start), "the boxes keep their texts")

        # Enable again right after: the recording that ended is the next
        # day's, not typed again now.
        self.d.click(window, BUTTON)
        self.assertTrue(self.wait_title(window, "Start in 23:59:"), self.d.xdo("getwindowname", window))
        self.d.focus_receiver()
        time.sleep(1.5)  # two ticks: whatever they would type has arrived
        self.assertEqual([text for _, text in self.d.keys()], ["7", "R", "S"])

    def test_a_recording_that_passed_wholly_while_stopped_types_nothing_and_says_so(self):
        # Stopped (SIGSTOP, as a sleeping computer would hold it) across the
        # start and the stop, a few seconds apart: the start is still within
        # its window when Kalvero runs again, but typing it and S at once
        # would only make an empty recording.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero("en_US.UTF-8", stderr_path=errors)
        start = future(8)
        stop = start + datetime.timedelta(seconds=5)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        pid = int(self.d.xdo("getwindowpid", window))
        self.assertTrue(self.wait_title(window, "Start in 00:00:0"))
        os.kill(pid, signal.SIGSTOP)
        try:
            self.assertLess(datetime.datetime.now(), start, "stopped before the start")
            self.assertTrue(wait_for(lambda: datetime.datetime.now() >= stop + datetime.timedelta(seconds=3), 30))
        finally:
            os.kill(pid, signal.SIGCONT)
        self.assertTrue(wait_for(lambda: said(errors, "the whole recording passed meanwhile, so nothing was typed"),
                                 10), open(errors, encoding="utf-8").read()[-2000:])
        self.assertTrue(self.wait_title(window, "Start in 23:59:"), "armed for the next day")
        time.sleep(1)  # two ticks: whatever they would type has arrived
        self.assertEqual(self.d.keys(), [])

    def test_boxes_are_rewritten_in_the_locale(self):
        later = future(7200)
        start = later.replace(minute=15, second=0)
        for lang, written in (("de_DE.UTF-8", start.strftime("%H:%M:%S")),
                              ("en_US.UTF-8", start.strftime("%I:%M:%S %p").lstrip("0"))):
            with self.subTest(lang=lang):
                window = self.d.start_kalvero(lang)
                self.d.arm(window, start.strftime("%H:%M"), start.strftime("%H:%M"))
                self.assertEqual(self.d.box_text(window, START_BOX), written)
                self.assertEqual(self.d.box_text(window, STOP_BOX), written)
                self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", window).startswith("Start in ")),
                                "the title counts down")
                self.d.click(window, BUTTON)
                self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", window) == "Ostrami"))

    def test_rejected_arming_empties_both_boxes(self):
        window = self.d.start_kalvero()
        self.d.arm(window, "2215", "23:45", "7")
        self.assertTrue(wait_for(lambda: self.d.box_text(window, START_BOX) == ""), "the start box is emptied")
        self.assertEqual(self.d.box_text(window, STOP_BOX), "")
        self.assertEqual(self.d.box_text(window, CHANNEL_BOX), "7")
        self.assertEqual(self.d.xdo("getwindowname", window), "Kalvero")

    def test_characters_missing_from_the_layout_arrive(self):
        window = self.d.start_kalvero()
        start = future(3)
        self.d.arm(window, hhmmss(start), hhmmss(start), "ä€{F5}+(x)")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(6, 8)
        self.assertEqual(keys, ["ä", "€", "{F5}", "X", "R", "S"])

    def test_a_channel_with_no_free_key_left_is_left_out_whole_and_said(self):
        # More characters outside the layout than the keyboard has free
        # keycodes: a part of the channel would be the wrong channel, so none
        # of it is typed, the characters without a key are named, and the
        # recording starts and stops. On an X server of its own: a killed
        # Kalvero leaves its lent keycodes taken.
        # A channel types at most 32 keys: all but ten of the free keycodes
        # are taken first, as other programs may have taken them.
        x = XServer()
        d = Desktop(x.env, KALVERO, RECEIVER)
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        channel = "".join(chr(0x4E00 + i) for i in range(20))
        keymap = subprocess.run(["xmodmap", "-pke"], env=x.env, capture_output=True, text=True, timeout=10).stdout
        free = [line.split()[1] for line in keymap.splitlines() if line.split()[2:] == ["="]]
        taken = [arg for code in free[:-10] for arg in ("-e", f"keycode {code} = F35")]
        subprocess.run(["xmodmap", *taken], env=x.env, check=True, timeout=30)
        try:
            window = d.start_kalvero(stderr_path=errors)
            start, stop = future(4), future(6)
            d.arm(window, hhmmss(start), hhmmss(stop), channel)
            d.focus_receiver()
            keys = wait_for(lambda: [text for _, text in d.keys()] if d.keys()[-1:] and d.keys()[-1][1] == "S"
                            else None, 15)
        finally:
            d.close()
            x.stop()
        self.assertEqual(keys, ["R", "S"])
        with open(errors, encoding="utf-8") as said:
            named = re.search(r"Kalvero: Keys not typed: no free key was left for (\d+) characters: (.*)", said.read())
        self.assertTrue(named, "the characters are named")
        self.assertEqual(named[2].split(" "), list(channel[-int(named[1]):]), "the last ones, in order")

    def test_a_layout_that_lost_its_shift_keys_refuses_shifted_keys_and_says_so(self):
        # With no Shift key left in the keymap (taken away after arming),
        # Shift+a is not typed as a plain a. On an X server of its own: the
        # keymap stays changed.
        x = XServer()
        d = Desktop(x.env, KALVERO, RECEIVER)
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        try:
            window = d.start_kalvero(stderr_path=errors)
            start = future(4)
            d.arm(window, hhmmss(start), hhmmss(start), "+a")
            subprocess.run(["xmodmap", "-e", "keycode 50 =", "-e", "keycode 62 ="], env=x.env, check=True,
                           timeout=10)
            d.focus_receiver()
            reported = wait_for(lambda: "Kalvero: Keys not typed: the keyboard layout has no Shift_L key"
                                in open(errors, encoding="utf-8").read(), 15)
        finally:
            d.close()
            x.stop()
        self.assertTrue(reported, "the missing Shift is in the report")

    def test_with_no_window_focused_the_start_waits_for_one(self):
        # A focus of None: the X server would throw the keys away.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start = future(3)
        self.d.arm(window, hhmmss(start), hhmmss(start), "7")
        focus_nothing(self.env["DISPLAY"])
        self.assertTrue(wait_for(lambda: said(errors, f"Kalvero: No window had the keyboard at {hhmmss(start)} "
                                                      "(a screen locker or a menu holds it): the start waits"), 15))
        self.assertTrue(self.wait_title(window, "Start waits: no window has the keyboard"))
        self.assertEqual(self.d.keys(), [])
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 10)
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertTrue(self.wait_title(window, "Ostrami"))
        self.assertTrue(said(errors, "Kalvero: A window had the keyboard again at "))

    def test_a_start_due_while_kalvero_is_in_front_waits_for_another_window(self):
        # A start that passed a minute ago fires at Enable, when Kalvero's
        # own button has the focus: nothing may land in its boxes.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start = future(-60)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7{ENTER}")
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: A Kalvero window was in front at ") and said(
            errors, ": the start waits until a window that is not Kalvero's is active")), "said why it waits")
        self.assertTrue(self.wait_title(window, "Start waits: Kalvero in front"), "the title says it waits")
        self.assertEqual(self.d.keys(), [])
        self.assertEqual(self.d.box_text(window, CHANNEL_BOX), "7{ENTER}", "nothing typed into its own boxes")
        self.d.focus_receiver()
        focused = time.time()
        keys, _ = self.d.wait_for_keys(3, 10)
        self.assertEqual(keys, ["7", "{ENTER}", "R"])
        self.assertTrue(self.wait_title(window, "Stop in "), "counting down to the stop")
        self.assertLess(int(self.d.keys()[0][0]) / 1000 - focused, 0.5, "typed as the receiver took the focus")
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: A window that is not Kalvero's was active at ") and said(
            errors, ": the start was typed then")))

    def test_another_kalvero_in_front_keeps_the_keys_until_a_receiver_has_them(self):
        # Several recordings are several instances: A armed, then B opened
        # and left in front with the caret in its start box. Neither B's
        # boxes nor the void get A's keys; they go once the receiver is in
        # front.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        a = self.d.start_kalvero(stderr_path=errors)
        start = future(8)
        self.d.arm(a, hhmmss(start), hhmmss(start), "7{ENTER}")
        self.assertTrue(self.wait_title(a, "Start in "))
        b = self.d.start_kalvero(top=300)
        self.d.fill(b, START_BOX, "21:00")
        self.assertLess(datetime.datetime.now(), start, "B was in front too late for the start")
        self.assertTrue(self.wait_title(a, "Start waits: Kalvero in front", 15), "the title says it waits")
        self.assertTrue(said(errors, "Kalvero: A Kalvero window was in front at "))
        self.assertEqual(self.d.keys(), [])
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(4, 10)
        self.assertEqual(keys, ["7", "{ENTER}", "R", "S"])
        self.assertTrue(self.wait_title(a, "Ostrami"))
        self.assertEqual(self.d.box_text(b, START_BOX), "21:00", "nothing typed into B's box")

    def test_the_window_manager_offers_no_maximise(self):
        # A window of fixed size, as the layout has it: neither the Motif
        # hints nor the actions openbox allows include maximising.
        wm = WindowManager(self.env)
        self.addCleanup(wm.stop)
        window = self.d.start_kalvero()

        def allowed():
            return subprocess.run(["xprop", "-id", window, "_NET_WM_ALLOWED_ACTIONS"], env=self.env,
                                  capture_output=True, text=True, timeout=10).stdout
        self.assertTrue(wait_for(lambda: "_NET_WM_ACTION_CLOSE" in allowed()), allowed())
        self.assertNotIn("MAXIMIZE", allowed())
        hints = subprocess.run(["xprop", "-id", window, "_MOTIF_WM_HINTS"], env=self.env, capture_output=True,
                               text=True, timeout=10).stdout
        functions, decorations = (int(value, 16) for value in hints.split("=")[1].split(",")[1:3])
        self.assertFalse(functions & 0x10, "MWM_FUNC_MAXIMIZE")
        self.assertFalse(decorations & 0x40, "MWM_DECOR_MAXIMIZE")

    def test_a_start_due_while_kalvero_asks_whether_to_close_waits_for_another_window(self):
        # The user closed Kalvero while armed (Alt+F4, to the window manager)
        # and went away from its question: the channel's Enter would answer
        # it, so the start waits for another window.
        wm = WindowManager(self.env)
        self.addCleanup(wm.stop)
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start = future(10)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7{ENTER}")
        self.assertTrue(self.wait_title(window, "Start in "))
        self.d.xdo("windowactivate", "--sync", window)
        self.d.xdo("key", "alt+F4")
        question = wait_for(lambda: self.d.xdo("search", "--onlyvisible", "--name", "^Kalvero$", check=False), 10)
        self.assertTrue(question, "Kalvero did not ask")
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowfocus") == question), "the question has the focus")
        self.assertLess(datetime.datetime.now(), start, "asked too late for the start")
        self.assertTrue(self.wait_title(window, "Start waits: Kalvero in front", 15), "the title says it waits")
        self.assertEqual(self.d.keys(), [])
        self.assertEqual(self.d.xdo("search", "--onlyvisible", "--name", "^Kalvero$", check=False), question,
                         "the question is still there, unanswered")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 10)
        self.assertEqual(keys, ["7", "{ENTER}", "R"])

    def test_three_instances_in_the_same_second_neither_see_a_lock_nor_move_the_focus(self):
        errors = [os.path.join(tempfile.mkdtemp(), "kalvero.err") for _ in range(3)]
        windows = [self.d.start_kalvero(top=170 * i, stderr_path=errors[i]) for i in range(3)]
        channels = ["1234567890", "abcdefghij", "klmnopqrst"]
        expected = 0
        for _ in range(3):
            start = future(7)
            for window, channel in zip(windows, channels):
                self.d.arm(window, hhmmss(start), hhmmss(start), channel)
            self.d.focus_receiver()
            # The receiver logs its focus-in a moment after the server says
            # it has the focus: counted from there.
            self.assertTrue(wait_for(lambda: self.d.focus_changes()[-1:] and self.d.focus_changes()[-1][1] == "in"))
            focus_before = len(self.d.focus_changes())
            expected += 3 * (len(channels[0]) + 2)
            keys, _ = self.d.wait_for_keys(expected, 15)
            self.assertEqual(len(keys), expected)
            typed = "".join(keys[expected - 3 * (len(channels[0]) + 2):])
            self.assertCountEqual([typed[i:i + 12] for i in range(0, 36, 12)], [c + "RS" for c in channels],
                                  "every run whole")
            self.assertEqual(self.d.focus_changes()[focus_before:], [], "no focus change around the trigger")
            for window in windows:  # disarmed by the stop: armed again next round
                self.assertTrue(self.wait_title(window, "Ostrami"))
        for path in errors:
            with open(path, encoding="utf-8") as log:
                self.assertNotIn("locked", log.read())

    def test_a_window_that_takes_the_keyboard_during_a_run_is_said(self):
        # A second Kalvero comes up while a 32-key run is typed, and takes
        # the keyboard: the rest goes there, and that is said, not "typed".
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero("en_US.UTF-8", stderr_path=errors)
        other = self.d.start_kalvero(top=170)
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "Aa" * 15 + "A")
        self.d.focus_receiver()
        self.assertTrue(wait_for(lambda: len(self.d.keys()) >= 1, 15))
        self.d.xdo("windowfocus", other)
        self.assertTrue(wait_for(lambda: said(errors, "another window took the keyboard while the keys were typed: "
                                                      "those after it went there"), 10),
                        open(errors, encoding="utf-8").read())
        self.assertLess(len(self.d.keys()), 32, "the rest went to the other window")

    def test_killed_in_the_middle_of_a_run_it_leaves_no_key_down(self):
        # SIGKILL a few keys into a shifted run: the X server drops the rest
        # of the run with the client; what it pressed is let go all the
        # same, and nothing repeats into the receiver.
        window = self.d.start_kalvero()
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "Aa" * 15 + "A")
        pid = int(self.d.xdo("getwindowpid", window))
        self.d.focus_receiver()
        self.assertTrue(wait_for(lambda: len(self.d.keys()) >= 2, 15))
        # Killed while the run holds a key down (Shift, held 20 ms each
        # time around a capital).
        display = self.env["DISPLAY"]
        deadline = time.monotonic() + 5
        while not keys_down(display) and time.monotonic() < deadline:
            pass
        os.kill(pid, signal.SIGKILL)
        self.assertTrue(wait_for(lambda: keys_down(self.env["DISPLAY"]) == [], 5), keys_down(self.env["DISPLAY"]))
        # Past the X server's repeat delay (660 ms): a key left down would
        # have repeated by the time a later key typed by hand arrives. What
        # the run typed before the kill may still be on its way to the
        # receiver: all of it comes before x, as the run's own beginning.
        self.d.xdo("key", "--delay", "800", "x", "y")
        self.assertTrue(wait_for(lambda: self.d.keys()[-1:] and self.d.keys()[-1][1] == "y", 10))
        typed = [text for _, text in self.d.keys()]
        run = typed[:typed.index("x")]
        self.assertLess(len(run), 31, "killed before the run's end")
        self.assertEqual(run, list(("Aa" * 15 + "A")[:len(run)]), "the run's keys, none repeated")
        self.assertEqual(typed[len(run):], ["x", "y"], "nothing repeated after the kill")

    def test_texts_that_look_like_qts_options_are_the_users(self):
        # Qt takes -platform, -display, -style and their like from the
        # command line it is given: only Kalvero reads Kalvero's.
        for channel in ("-platform", "--platform", "-display", "-style", "-stylesheet"):
            with self.subTest(channel=channel):
                process = subprocess.Popen([self.kalvero, "--start", hhmmss(future(3600)), "--channel", channel,
                                            "--stop", hhmmss(future(7200)), "--enable"],
                                           env=dict(self.env, LANG="de_DE.UTF-8", LC_ALL=""),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                self.d.processes.append(process)
                window = wait_for(lambda: self.d.xdo("search", "--all", "--pid", str(process.pid), "--name",
                                                     "^Start in ", check=False), 15)
                self.assertTrue(window, f"armed (exit status {process.poll()})")
                self.assertEqual(self.d.box_text(window.split()[0], CHANNEL_BOX), channel)
                process.kill()
                process.wait(10)

    def test_caps_lock_does_not_change_what_arrives(self):
        window = self.d.start_kalvero()
        start = future(3)
        self.d.arm(window, hhmmss(start), hhmmss(start), "ab")
        self.d.focus_receiver()
        self.d.xdo("key", "Caps_Lock")
        try:
            keys, _ = self.d.wait_for_keys(4, 8)
            self.assertEqual(keys, ["a", "b", "R", "S"])
            state = subprocess.run(["xset", "q"], env=self.env, capture_output=True, text=True).stdout
            self.assertRegex(state, r"Caps Lock:\s+on", "Caps Lock is left as the user had it")
        finally:
            self.d.xdo("key", "Caps_Lock")

    def test_a_held_shift_is_let_go_for_the_keys_and_pressed_again(self):
        window = self.d.start_kalvero()
        start = future(3)
        self.d.arm(window, hhmmss(start), hhmmss(start), "ab")
        self.d.focus_receiver()
        self.d.xdo("keydown", "shift")
        try:
            self.d.wait_for_keys(4, 8)
            self.d.xdo("key", "c")  # typed by the user, still holding Shift
            keys, _ = self.d.wait_for_keys(5, 5)
        finally:
            self.d.xdo("keyup", "shift")
        self.assertEqual(keys, ["a", "b", "R", "S", "C"])

    def test_two_instances_starting_in_the_same_second_never_interleave(self):
        # The TV application records one thing at a time: the later armed
        # ends the earlier's recording, each run whole.
        first = self.d.start_kalvero(top=0)
        second = self.d.start_kalvero(top=170)
        start = future(4)
        self.d.arm(first, hhmmss(start), hhmmss(future(3600)), "1234567890")
        self.d.arm(second, hhmmss(start), hhmmss(future(3600)), "abcdefghij")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(23, 10)
        self.assertEqual("".join(keys), "1234567890RSabcdefghijR")

    def test_ended_by_a_signal_it_gives_back_the_lent_keys_and_says_what_was_armed(self):
        # A character the layout lacks (ŋ, keysym U014B) borrows a keycode,
        # kept while armed.
        for signal_number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal_number.name):
                self.assertFalse(self.lent("U014B"))
                errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
                window = self.d.start_kalvero(stderr_path=errors)
                start, stop = future(3), future(3600)
                self.d.arm(window, hhmmss(start), hhmmss(stop), "ŋ")
                self.d.focus_receiver()
                before = len(self.d.keys())
                self.d.wait_for_keys(before + 2, 10)
                self.assertTrue(wait_for(lambda: self.lent("U014B"), 10), "lent while armed")
                self.assertEqual(self.d.end(window, signal_number), 0, "ended cleanly")
                self.assertFalse(self.lent("U014B"), "given back")
                with open(errors, encoding="utf-8") as said:
                    self.assertIn(f"Kalvero: ended by {signal_number.name} with a recording armed "
                                  f"(start {hhmmss(start)}, stop {hhmmss(stop)}): S will not be typed at the stop, "
                                  "and the TV application keeps recording.", said.read())

    def test_a_signal_just_before_the_start_second_ends_it_with_nothing_typed(self):
        # The tick before the start waits for its second; a signal that
        # came meanwhile is heard before any key goes.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start, stop = future(4), future(3600)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        pid = int(self.d.xdo("getwindowpid", window))
        process = next(p for p in self.d.processes if p.pid == pid)
        ahead = start.timestamp() - 0.02 - time.time()
        self.assertGreater(ahead, 0, "armed too late for the start")
        time.sleep(ahead)
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=20), 0, "ended cleanly")
        time.sleep(0.3)  # keys typed at the end would have arrived
        self.assertEqual(self.d.keys(), [])
        self.assertTrue(said(errors, f"Kalvero: ended by SIGTERM with a recording armed (start {hhmmss(start)}, "
                                     f"stop {hhmmss(stop)}): nothing more will be typed."))

    def test_a_signal_while_the_run_waits_for_the_lock_ends_it_with_nothing_typed(self):
        # Another process holds the desktop's typing lock across the start;
        # SIGTERM comes while the run waits for it: heard there, and the run
        # is never typed, not even once the lock is free.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7")
        self.d.focus_receiver()
        holder = desktops.hold_typing_lock(self.env["DISPLAY"])
        self.addCleanup(holder.wait)
        self.addCleanup(holder.stdin.close)
        pid = int(self.d.xdo("getwindowpid", window))
        process = next(p for p in self.d.processes if p.pid == pid)
        self.assertTrue(wait_for(lambda: time.time() >= start.timestamp() + 0.5, 10))
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=20), 0, "ended cleanly")
        holder.stdin.close()
        holder.wait()
        self.assertTrue(said(errors, "Kalvero: ended by SIGTERM with a recording armed"), open(errors).read())
        # Keys are typed by their instance only: one gone types nothing more,
        # which a key typed now, arriving alone, shows.
        self.d.xdo("key", "x")
        self.assertTrue(wait_for(lambda: self.d.keys(), 10))
        self.assertEqual([text for _, text in self.d.keys()], ["x"])

    def session_bus_daemon(self):
        """A session bus of the test's own: its folder, its daemon and its
        address."""
        folder = tempfile.mkdtemp()
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address",
                                   "--address", f"unix:path={folder}/bus"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(daemon.wait)
        self.addCleanup(daemon.kill)
        return folder, daemon, daemon.stdout.readline().strip()

    def armed_on_bus(self, address, start, errors, seconds, **env):
        """A Kalvero on the session bus at `address`, armed from its command
        line with channel 7 to start and stop at `start`, its notes going to
        `errors`: its process, and its window once it counts down within
        `seconds` (else nothing)."""
        with open(errors, "w") as stderr:
            process = subprocess.Popen([KALVERO, "--start", hhmmss(start), "--channel", "7", "--stop", hhmmss(start),
                                        "--enable"], stderr=stderr,
                                       env=dict(self.env, DBUS_SESSION_BUS_ADDRESS=address, **env))
        self.d.processes.append(process)
        window = wait_for(lambda: self.d.xdo("search", "--onlyvisible", "--pid", str(process.pid), "--name",
                                             "^Start in ", check=False), seconds)
        return process, window

    def test_a_slow_session_bus_holds_back_neither_the_window_nor_the_start(self):
        # Every message of the session bus reaches Kalvero 1.5 s late (the
        # daemon hears it at once): the window comes after the few round
        # trips it cannot come without (the probe, Qt's connection and its
        # accessibility's question: 6 s), nothing else waits on the bus, and
        # the start is typed in its second.
        folder, _, _ = self.session_bus_daemon()
        proxy = subprocess.Popen([sys.executable, os.path.join(HARNESS, "services", "slow_bus.py"), f"{folder}/slow",
                                  f"{folder}/bus", "1.5"], stdout=subprocess.PIPE, text=True)
        self.addCleanup(proxy.wait)
        self.addCleanup(proxy.kill)
        self.assertEqual(proxy.stdout.readline().strip(), "ready")
        proxy.stdout.close()
        errors = os.path.join(folder, "kalvero.err")
        start = future(9)
        launched = time.time()
        _, window = self.armed_on_bus(f"unix:path={folder}/slow", start, errors, 30)
        came = time.time() - launched
        self.assertTrue(window, open(errors, encoding="utf-8").read())
        self.assertLess(came, 8, "the window came late")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 30)
        self.assertEqual(keys, ["7", "R", "S"])
        first = int(self.d.keys()[0][0]) / 1000
        self.assertLess(first - int(start.timestamp()), 1, "typed late: " + open(errors, encoding="utf-8").read())

    def test_a_stopped_session_bus_holds_back_neither_the_window_nor_the_keys(self):
        # The session bus's daemon is stopped (SIGSTOP): it accepts and never
        # answers. Kalvero comes up armed from its command line within
        # seconds, types at the start, says what it went without, and ends
        # on SIGTERM.
        folder, daemon, address = self.session_bus_daemon()
        daemon.send_signal(signal.SIGSTOP)
        self.addCleanup(daemon.send_signal, signal.SIGCONT)
        errors = os.path.join(folder, "kalvero.err")
        start = future(6)
        process, window = self.armed_on_bus(address, start, errors, 5, LANG="de_DE.UTF-8", LC_ALL="")
        self.assertTrue(window, open(errors, encoding="utf-8").read())
        self.assertLess(datetime.datetime.now(), start, "came up too late for the start")
        self.assertTrue(said(errors, "Kalvero: The session bus did not answer within 2 s"))
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 15)
        self.assertEqual(keys, ["7", "R", "S"])
        process.send_signal(signal.SIGTERM)
        self.assertEqual(process.wait(timeout=10), 0, "SIGTERM ends it")

    def test_the_command_line_arms_as_a_user_would_and_says_a_refusal(self):
        env = dict(self.env, LANG="de_DE.UTF-8", LC_ALL="")
        start = future(4)
        kalvero = subprocess.Popen([self.kalvero, "--start", hhmmss(start), "--channel", "7{ENTER}",
                                    "--stop=" + hhmmss(start), "--enable"], env=env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.d.processes.append(kalvero)
        # --all: the process's window and the title both, not either.
        armed = ["search", "--all", "--pid", str(kalvero.pid), "--name", "^Start in "]
        self.assertTrue(wait_for(lambda: self.d.xdo(*armed, check=False), 15), "armed from the command line")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(4, 10)
        self.assertEqual(keys, ["7", "{ENTER}", "R", "S"])

        refused = subprocess.run([self.kalvero, "--start", "25:00", "--stop", "23:00", "--enable"], env=env,
                                 capture_output=True, text=True, timeout=30)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("Kalvero: Not armed: “25:00” is not a time of day. Type ", refused.stderr)
        # A channel too long to type within the start's second, or with a
        # character that would be typed unseen, is refused at Enable; a
        # value that a box would cut, or that is not text, before any
        # window: never changed, never typed.
        for channel, said in (("{1 255}" * 1700, "Kalvero: Not armed: the channel text cannot be typed: the text types "
                                                 "433500 keys; at most 32 are typed"),
                              ("7\u200b8", "Kalvero: Not armed: the channel text cannot be typed: position 2: the "
                                           "invisible character U+200B (zero width space)"),
                              # Through the box and back whole: a byte-order
                              # mark in front is not dropped on the way.
                              ("\ufeff1", "position 1: the invisible character U+FEFF (zero width no-break space)"),
                              ("7\ufe0f", "position 2: the invisible character U+FE0F (variation selector)"),
                              ("\U000e0041", "position 1: the invisible character U+E0041 (tag character)"),
                              ("\u3164", "position 1: the invisible character U+3164 (Hangul filler)"),
                              ("\t7", "position 1: the control character U+0009 cannot be typed; write {TAB}"),
                              ("1" * 32767 + "{ENTER}", "Kalvero: --channel is 32774 characters long; a box holds "
                                                        "at most 32767"),
                              (b"7\xff", "Kalvero: --channel is not valid UTF-8 from character 2 on")):
            with self.subTest(said=said):
                arguments = [self.kalvero, "--start", hhmmss(future(2)), "--channel", channel, "--stop", "23:00",
                             "--enable"]
                if isinstance(channel, bytes):
                    arguments = [os.fsencode(a) if isinstance(a, str) else a for a in arguments]
                refused = subprocess.run(arguments, env=env, capture_output=True, timeout=30)
                self.assertEqual(refused.returncode, 2)
                self.assertIn(said, refused.stderr.decode(errors="replace"))
        time.sleep(1.5)
        self.assertEqual(self.d.keys()[4:], [], "nothing typed")
        for asked, said in (("--version", "Kalvero 0."), ("--help", "Usage: Kalvero [--start TIME]")):
            answer = subprocess.run([self.kalvero, asked], env={"PATH": os.environ["PATH"]}, capture_output=True,
                                    text=True, timeout=10)
            self.assertEqual(answer.returncode, 0, "answered without a display")
            self.assertTrue(answer.stdout.startswith(said), answer.stdout)

    def test_it_answers_in_the_users_language(self):
        # The language as gettext's programs take it: LANGUAGE, then the
        # locale for messages; English where no catalogue serves.
        for language, said in (
                ({"LANG": "de_DE.UTF-8"}, ("Aufruf: Kalvero [--start TIME]", "Kalvero: Nicht aktiviert: „25:00“ ist "
                                                                              "keine Uhrzeit.")),
                ({"LANG": "fr_FR.UTF-8"}, ("Utilisation : Kalvero [--start TIME]",
                                           "Kalvero: Non programmé : « 25:00 » n'est pas une heure.")),
                ({"LANG": "de_DE.UTF-8", "LC_MESSAGES": "fr_FR.UTF-8"}, ("Utilisation", "Kalvero: Non programmé")),
                ({"LANG": "de_DE.UTF-8", "LANGUAGE": "ja:fr"}, ("Utilisation", "Kalvero: Non programmé")),
                ({"LANG": "de_DE.UTF-8", "LANGUAGE": "en"}, ("Usage", "Kalvero: Not armed")),
                ({"LANG": "ja_JP.UTF-8"}, ("Usage", "Kalvero: Not armed"))):
            with self.subTest(language=language):
                env = {name: value for name, value in self.env.items()
                       if name not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
                env.update(language)
                # French sets its colons and quotes off with no-break spaces.
                help_, refusal = (text.replace(" : ", "\u00a0: ").replace("« ", "«\u00a0").replace(" »", "\u00a0»")
                                  for text in said)
                answer = subprocess.run([self.kalvero, "--help"], env=env, capture_output=True, text=True,
                                        timeout=10)
                self.assertTrue(answer.stdout.startswith(help_), answer.stdout)
                refused = subprocess.run([self.kalvero, "--start", "25:00", "--stop", "23:00", "--enable"], env=env,
                                         capture_output=True, text=True, timeout=30)
                self.assertEqual(refused.returncode, 2)
                self.assertIn(refusal, refused.stderr)

    def test_what_it_starts_inherits_no_blocked_signal(self):
        # Without a session bus one is started for the X session (dbus-launch
        # and its dbus-daemon, which outlive Kalvero by design); both must
        # end on SIGTERM as any program does.
        # No services to start on demand there: the bus alone.
        env = {k: v for k, v in self.env.items() if k != "DBUS_SESSION_BUS_ADDRESS"}
        env.update(LANG="de_DE.UTF-8", LC_ALL="", XDG_DATA_DIRS=tempfile.mkdtemp())
        before = set(process_ids())
        window = self.d.launch([self.kalvero], env, "Kalvero")
        kalvero = int(self.d.xdo("getwindowpid", window))

        def started():
            ours = [pid for pid in set(process_ids()) - before if pid != kalvero
                    and environment(pid).get("DISPLAY") == self.env["DISPLAY"]]
            return ours if any("dbus-daemon" in command(pid) for pid in ours) else None
        ours = wait_for(started, 20)
        self.assertTrue(ours, "a session bus was started for the window")
        self.addCleanup(lambda: [kill_quietly(pid, signal.SIGKILL) for pid in ours])
        for pid in ours:
            self.assertEqual(blocked_signals(pid), 0, f"{command(pid)} has signals blocked")
        self.assertEqual(self.d.end(window), 0)
        for pid in ours:
            kill_quietly(pid, signal.SIGTERM)
        self.assertTrue(wait_for(lambda: not any(alive(pid) for pid in ours), 10), "every one ended on SIGTERM")

    def lent(self, keysym):
        """Whether a keycode of the X server's keymap holds `keysym`."""
        keymap = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True, text=True, timeout=10).stdout
        return any(keysym in line.split("=", 1)[1].split() for line in keymap.splitlines() if "=" in line)

    def test_without_a_display_it_says_so(self):
        plain = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
        for extra, message in (({}, "neither DISPLAY nor WAYLAND_DISPLAY is set"),
                               ({"DISPLAY": ":999"}, "cannot open the X display :999")):
            with self.subTest(extra=extra):
                result = subprocess.run([KALVERO], env=dict(plain, **extra), capture_output=True, text=True,
                                        timeout=20)
                self.assertEqual(result.returncode, 1)
                self.assertIn(message, result.stderr)

    def test_without_x_the_window_runs_and_says_keys_cannot_be_typed(self):
        # As in a Wayland session without XWayland: another platform shows
        # the window, and no X server takes keys.
        env = {k: v for k, v in self.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        with open(errors, "w", encoding="utf-8") as sink:
            process = subprocess.Popen([KALVERO], env=dict(env, QT_QPA_PLATFORM="offscreen"), stderr=sink)
        try:
            said = wait_for(lambda: "keys cannot be typed" in open(errors, encoding="utf-8").read())
        finally:
            process.terminate()
            process.wait(timeout=10)
        self.assertTrue(said, "it says keys cannot be typed")
        self.assertEqual(process.returncode, 0, "the window was up until it was ended, and ended cleanly")


if __name__ == "__main__":
    desktops.run_tests()

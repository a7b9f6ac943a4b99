#!/usr/bin/env python3
"""The real Kalvero binary in a real X server (Xvfb): xdotool types into its
boxes and clicks its button as a user would, and a receiver window of the
test suite logs every key that arrives."""

import datetime
import os
import subprocess
import sys
import tempfile
import time
import unittest

KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", "build/tests/app/qt/key_receiver")

LIBFAKETIME = "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1"

# Centres of the controls, in pixels inside the window (15 twips a pixel).
START_BOX = (332, 36)
CHANNEL_BOX = (332, 84)
STOP_BOX = (332, 132)
BUTTON = (428, 108)


class XServer:
    def __init__(self):
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        number = self.process.stdout.readline().strip().decode()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number

    def stop(self):
        self.process.terminate()
        self.process.wait()


def hhmmss(moment):
    return moment.strftime("%H:%M:%S")


class EndToEnd(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        cls.env = dict(os.environ, DISPLAY=cls.x.display, QT_QPA_PLATFORM="xcb",
                       XDG_RUNTIME_DIR=tempfile.mkdtemp())

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.processes = []
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".keys")
        receiver = subprocess.Popen([RECEIVER], stdout=self.log, stderr=subprocess.DEVNULL, env=self.env)
        self.processes.append(receiver)
        self.receiver = self.find_window(receiver, "Key receiver")

    def tearDown(self):
        for process in self.processes:
            process.kill()
            process.wait()
        self.log.close()

    # --- helpers -----------------------------------------------------------

    def xdo(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0 and args[0] != "getkeymap":
            raise RuntimeError(f"xdotool {args}: {result.stderr}")
        return result.stdout.strip()

    def find_window(self, process, name):
        pid = process.pid
        for _ in range(300):
            found = self.xdo("search", "--all", "--onlyvisible", "--pid", str(pid), "--name", f"^{name}$", check=False)
            if found:
                return found.split()[0]
            time.sleep(0.05)
        windows = self.xdo("search", "--pid", str(pid), check=False)
        names = [self.xdo("getwindowname", w, check=False) for w in windows.split()]
        raise RuntimeError(f"no window {name} for process {pid} (exit status {process.poll()}); it has {names}")

    def start_kalvero(self, lang="de_DE.UTF-8", top=0, **extra_env):
        env = dict(self.env, LANG=lang, LC_ALL="", **extra_env)
        process = subprocess.Popen([KALVERO], env=env, stderr=subprocess.DEVNULL)
        self.processes.append(process)
        window = self.find_window(process, "Kalvero")
        self.xdo("windowmove", "--sync", window, "0", str(top))
        return window

    def click(self, window, place):
        self.xdo("mousemove", "--window", window, str(place[0]), str(place[1]), "click", "1")

    def fill(self, window, place, text):
        self.xdo("windowfocus", "--sync", window)
        self.click(window, place)
        self.xdo("key", "ctrl+a", "BackSpace")
        if text.isascii():
            self.xdo("type", "--delay", "5", text)
        else:
            # xdotool types characters the layout lacks through a key it
            # remaps for a moment, which a window may read too late; a
            # user would paste such text anyway.
            subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text, text=True, env=self.env,
                           timeout=10)
            self.xdo("key", "ctrl+v")

    def arm(self, window, start, stop, channel=""):
        self.fill(window, START_BOX, start)
        self.fill(window, CHANNEL_BOX, channel)
        self.fill(window, STOP_BOX, stop)
        self.click(window, BUTTON)

    def box_text(self, window, place):
        sentinel = "<nothing copied>"
        subprocess.run(["xclip", "-selection", "clipboard", "-i", "-l", "1"], input=sentinel, text=True,
                       env=self.env, timeout=10)
        self.xdo("windowfocus", "--sync", window)
        self.click(window, place)
        self.xdo("key", "ctrl+a", "ctrl+c")
        time.sleep(0.1)
        copied = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True, text=True,
                                env=self.env, timeout=10).stdout
        return "" if copied == sentinel else copied

    def focus_receiver(self):
        self.xdo("windowfocus", "--sync", self.receiver)

    def keys(self):
        self.log.flush()
        with open(self.log.name, encoding="utf-8") as log:
            return [line.rstrip("\n").split("\t", 1) for line in log if "\t" in line]

    def wait_for_keys(self, count, seconds, windows=()):
        """Waits until `count` keys arrived; returns them and every title seen."""
        titles = []
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for window in windows:
                title = self.xdo("getwindowname", window)
                if not titles or titles[-1] != title:
                    titles.append(title)
            if len(self.keys()) >= count:
                break
            time.sleep(0.1)
        time.sleep(0.3)  # anything typed after the last expected key shows up too
        return [text for _, text in self.keys()], titles

    def future(self, seconds):
        """A whole second at least `seconds` ahead."""
        return datetime.datetime.now().replace(microsecond=0) + datetime.timedelta(seconds=seconds)

    # --- the tests -----------------------------------------------------------

    def test_recording_types_channel_record_and_stop(self):
        window = self.start_kalvero()
        start, stop = self.future(3), self.future(5)
        self.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.focus_receiver()
        keys, titles = self.wait_for_keys(3, 10, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertTrue(any(t.startswith("Start in 00:00:0") for t in titles), titles)
        self.assertTrue(any(t.startswith("Stop in 00:00:0") for t in titles), titles)
        self.assertEqual(titles[-1], "Ostrami")
        arrived = {text: int(ms) / 1000 for ms, text in self.keys()}
        self.assertGreaterEqual(arrived["R"], start.timestamp())
        self.assertLess(arrived["R"], start.timestamp() + 0.6, "the start fires in the tick right after its second")
        self.assertGreaterEqual(arrived["S"], stop.timestamp())
        self.assertEqual(self.box_text(window, START_BOX), hhmmss(start), "the boxes keep their texts")

    def test_boxes_are_rewritten_in_the_locale(self):
        later = self.future(7200)
        start = later.replace(minute=15, second=0)
        for lang, written in (("de_DE.UTF-8", start.strftime("%H:%M:%S")),
                              ("en_US.UTF-8", start.strftime("%I:%M:%S %p").lstrip("0"))):
            with self.subTest(lang=lang):
                window = self.start_kalvero(lang)
                self.arm(window, start.strftime("%H:%M"), start.strftime("%H:%M"))
                self.assertEqual(self.box_text(window, START_BOX), written)
                self.assertEqual(self.box_text(window, STOP_BOX), written)
                time.sleep(0.6)
                self.assertTrue(self.xdo("getwindowname", window).startswith("Start in "))
                self.click(window, BUTTON)
                time.sleep(0.6)
                self.assertEqual(self.xdo("getwindowname", window), "Ostrami")

    def test_rejected_arming_empties_both_boxes(self):
        window = self.start_kalvero()
        self.arm(window, "2215", "23:45", "7")
        time.sleep(0.7)
        self.assertEqual(self.box_text(window, START_BOX), "")
        self.assertEqual(self.box_text(window, STOP_BOX), "")
        self.assertEqual(self.box_text(window, CHANNEL_BOX), "7")
        self.assertEqual(self.xdo("getwindowname", window), "Kalvero")

    def test_recording_across_midnight(self):
        # libfaketime moves the wall clock to just before midnight; the
        # timer's monotonic clock stays real.
        window = self.start_kalvero(LD_PRELOAD=LIBFAKETIME, FAKETIME="@2026-12-12 23:59:52",
                                    FAKETIME_DONT_FAKE_MONOTONIC="1")
        self.arm(window, "23:59:59", "0:00:02", "5")
        self.focus_receiver()
        keys, titles = self.wait_for_keys(3, 15, [window])
        self.assertEqual(keys, ["5", "R", "S"])
        self.assertIn("Stop in 00:00:02", titles)
        self.assertEqual(titles[-1], "Ostrami")

    def test_characters_missing_from_the_layout_arrive(self):
        window = self.start_kalvero()
        start = self.future(3)
        self.arm(window, hhmmss(start), hhmmss(start), "ä€{F5}+(x)")
        self.focus_receiver()
        keys, _ = self.wait_for_keys(6, 8)
        self.assertEqual(keys, ["ä", "€", "{F5}", "X", "R", "S"])

    def test_caps_lock_does_not_change_what_arrives(self):
        window = self.start_kalvero()
        start = self.future(3)
        self.arm(window, hhmmss(start), hhmmss(start), "ab")
        self.focus_receiver()
        self.xdo("key", "Caps_Lock")
        try:
            keys, _ = self.wait_for_keys(4, 8)
            self.assertEqual(keys, ["a", "b", "R", "S"])
            state = subprocess.run(["xset", "q"], env=self.env, capture_output=True, text=True).stdout
            self.assertRegex(state, r"Caps Lock:\s+on", "Caps Lock is left as the user had it")
        finally:
            self.xdo("key", "Caps_Lock")

    def test_two_instances_firing_in_the_same_second_never_interleave(self):
        first = self.start_kalvero(top=0)
        second = self.start_kalvero(top=170)
        start = self.future(4)
        self.arm(first, hhmmss(start), hhmmss(self.future(3600)), "1234567890")
        self.arm(second, hhmmss(start), hhmmss(self.future(3600)), "abcdefghij")
        self.focus_receiver()
        keys, _ = self.wait_for_keys(22, 10)
        typed = "".join(keys)
        self.assertIn(typed, ("1234567890Rabcdefghij" + "R", "abcdefghijR1234567890R"))

    def test_without_a_display_it_says_so(self):
        env = {k: v for k, v in self.env.items() if k != "DISPLAY"}
        result = subprocess.run([KALVERO], env=env, capture_output=True, text=True, timeout=20)
        self.assertEqual(result.returncode, 1)
        self.assertIn("DISPLAY", result.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)

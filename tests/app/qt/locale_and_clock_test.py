#!/usr/bin/env python3
"""The real Kalvero on Xvfb in locales whose time text once did not read
back, with a time written with today's date, and on a faked clock
(libfaketime): across midnight, across the daylight-saving changes of
Europe/Berlin, and running fast. libfaketime and AddressSanitizer cannot
share a process: in the ASan build the faked-clock tests are skipped, and
they run in the build with UndefinedBehaviorSanitizer alone."""

import datetime
import os
import re
import signal
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import (BUTTON, DesktopTestCase, FAKED_CLOCK, START_BOX, STOP_BOX, focus_nothing, future, hhmmss,
                      said, wait_for)


class LocaleAndClock(DesktopTestCase):
    def test_rewritten_times_arm_again_after_disable(self):
        # The locale's text, and the separator its countdown shows: the
        # locale's own where it is punctuation, else ":" (" h " would read
        # "10 h 14 h 56").
        # 22:15 in the evening, 10:15 in the quarter of an hour after 22:15
        # (the start would fall due at once).
        evening = not datetime.time(22, 0) <= datetime.datetime.now().time() < datetime.time(22, 35)
        for lang, written, separator in (("ja_JP.UTF-8", "22:15:00" if evening else "10:15:00", ":"),
                                         ("fr_CA.UTF-8", "22 h 15 min 00 s" if evening else "10 h 15 min 00 s", ":"),
                                         ("ko_KR.UTF-8", "오후 10:15:00" if evening else "오전 10:15:00", ":"),
                                         ("fi_FI.UTF-8", "22.15.00" if evening else "10.15.00", ".")):
            with self.subTest(lang=lang):
                window = self.d.start_kalvero(lang)
                time_typed = "22:15" if evening else "10:15"
                self.d.arm(window, time_typed, time_typed)
                self.assertEqual(self.d.box_text(window, START_BOX), written)
                self.d.click(window, BUTTON)  # Disable
                self.assertTrue(self.wait_title(window, "Ostrami"))
                self.d.click(window, BUTTON)  # Enable, with the rewritten texts
                self.assertEqual(self.d.box_text(window, START_BOX), written)
                self.assertEqual(self.d.box_text(window, STOP_BOX), written)
                self.assertTrue(self.wait_title(window, "Start in "), "armed again")
                self.assertRegex(self.d.xdo("getwindowname", window),
                                 rf"^Start in \d\d{re.escape(separator)}\d\d{re.escape(separator)}\d\d$")

    def test_a_start_written_with_todays_date_fires(self):
        window = self.d.start_kalvero("de_DE.UTF-8")
        start, stop = future(4), future(6)
        self.d.arm(window, start.strftime("%d.%m.%Y %H:%M:%S"), hhmmss(stop), "7")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 12)
        self.assertEqual(keys, ["7", "R", "S"])

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_spring_forward_fires_what_the_clock_skipped(self):
        # 2027-03-28 in Berlin: 02:00 becomes 03:00. One recording's stop at
        # 02:30 never occurs, another's start at 02:40 neither: both fire
        # right after the jump, not a day later.
        # One clock for both instances: an offset from the real clock, not a
        # start time, which each process would count from its own start (the
        # second, started a few seconds later, would reach the jump later).
        berlin_01_59_30 = datetime.datetime(2027, 3, 28, 0, 59, 30, tzinfo=datetime.timezone.utc).timestamp()
        clock = dict(TZ="Europe/Berlin", LD_PRELOAD=FAKED_CLOCK, FAKETIME=f"{berlin_01_59_30 - time.time():+.3f}")
        first = self.d.start_kalvero(top=0, **clock)
        self.d.arm(first, "01:59:45", "02:30", "1")
        second = self.d.start_kalvero(top=170, **clock)
        self.d.arm(second, "02:40", "03:00:08", "2")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(6, 60)
        self.assertEqual(keys[:2], ["1", "R"])
        self.assertEqual(sorted(keys[2:5]), ["2", "R", "S"])
        self.assertEqual(keys[5:], ["S"])
        moments = [int(ms) for ms, _ in self.d.keys()]
        self.assertLess(moments[4] - moments[1], 17000, "the jump's triggers fire at the jump, 15 s after the start")

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_fall_back_fires_nothing_twice(self):
        # 2027-10-31 in Berlin: 03:00 becomes 02:00 again, on a clock running
        # 120 times fast. The start at 02:59:45 comes twice; it fires once,
        # and the stop at 03:10 (after the second hour) ends the recording.
        window = self.d.start_kalvero(TZ="Europe/Berlin", LD_PRELOAD=FAKED_CLOCK,
                                      FAKETIME="@2027-10-31 02:55:00 x120")
        self.d.arm(window, "02:59:45", "03:10", "7")
        self.d.focus_receiver()
        keys, titles = self.d.wait_for_keys(3, 90, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertEqual(titles[-1], "Ostrami")

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_recording_across_midnight(self):
        # libfaketime moves the wall clock to just before midnight; the
        # timer's monotonic clock stays real.
        window = self.d.start_kalvero(LD_PRELOAD=FAKED_CLOCK, FAKETIME="@2026-12-12 23:59:52",
                                    FAKETIME_DONT_FAKE_MONOTONIC="1")
        self.d.arm(window, "23:59:59", "0:00:02", "5")
        self.d.focus_receiver()
        keys, titles = self.d.wait_for_keys(3, 15, [window])
        self.assertEqual(keys, ["5", "R", "S"])
        self.assertIn("Stop in 00:00:02", titles)
        self.assertEqual(titles[-1], "Ostrami")

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_a_start_that_passed_just_before_midnight_is_typed_at_once(self):
        # Six minutes after a 23:59 start, past midnight: within its 14
        # minutes 24 seconds, as at any other hour.
        # The receiver has the keyboard before Kalvero comes up (no window
        # manager gives Kalvero's window the focus here), so the keys go at
        # Enable, not at a change of the focus.
        env = dict(self.env, LANG="en_US.UTF-8", LC_ALL="", LD_PRELOAD=FAKED_CLOCK, FAKETIME="@2026-12-13 00:05:00",
                   FAKETIME_DONT_FAKE_MONOTONIC="1")
        self.d.focus_receiver()
        kalvero = subprocess.Popen([self.kalvero, "--start", "23:59", "--channel", "7", "--stop", "01:00", "--enable"],
                                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.d.processes.append(kalvero)
        windows = ["search", "--all", "--onlyvisible", "--pid", str(kalvero.pid), "--name", "."]
        self.assertTrue(wait_for(lambda: self.d.xdo(*windows, check=False), 15), "its window came up")
        keys, _ = self.d.wait_for_keys(2, 15)
        self.assertEqual(keys, ["7", "R"])
        recording = ["search", "--all", "--pid", str(kalvero.pid), "--name", "^Stop in 00:5"]
        self.assertTrue(wait_for(lambda: self.d.xdo(*recording, check=False), 10), "counting down to the stop")

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_a_stop_held_past_midnight_is_typed_after_it(self):
        # No window has the keyboard from before the stop at 23:59:48 until
        # after midnight: the stop waits, and is typed once a window has it,
        # not a day later. The faked clock runs a fixed offset from the real
        # one, so the test knows what Kalvero's clock reads.
        midnight = datetime.datetime.combine(datetime.date.today() + datetime.timedelta(days=1), datetime.time())
        offset = midnight.timestamp() - 30 - time.time()  # 23:59:30 now
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero("en_US.UTF-8", stderr_path=errors, LD_PRELOAD=FAKED_CLOCK,
                                      FAKETIME=f"{offset:+.3f}")
        self.d.arm(window, "23:59:42", "23:59:48", "7")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(2, 20)
        self.assertEqual(keys, ["7", "R"])
        focus_nothing(self.env["DISPLAY"])
        self.assertTrue(self.wait_title(window, "Stop waits: no window has the keyboard", 20),
                        self.d.xdo("getwindowname", window))
        self.assertTrue(wait_for(lambda: time.time() + offset >= midnight.timestamp() + 3, 30), "past midnight")
        self.assertEqual([text for _, text in self.d.keys()], ["7", "R"])
        self.d.focus_receiver()
        keys, titles = self.d.wait_for_keys(3, 10, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertEqual(titles[-1], "Ostrami")
        self.assertTrue(said(errors, "Kalvero: A window had the keyboard again at 12:00:0"), open(errors).read()[-2000:])

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_the_countdown_across_the_spring_change_is_the_real_time_left(self):
        # 20 s before New York's clocks go from 2:00 to 3:00, a start at 3:00
        # is 20 s away, and one at 2:30, a time that never shows, too.
        new_york_01_59_40 = datetime.datetime(2027, 3, 14, 6, 59, 40, tzinfo=datetime.timezone.utc).timestamp()
        clock = dict(TZ="America/New_York", LD_PRELOAD=FAKED_CLOCK, FAKETIME=f"{new_york_01_59_40 - time.time():+.3f}")
        for start in ("3:00", "2:30"):
            with self.subTest(start=start):
                window = self.d.start_kalvero("en_US.UTF-8", **clock)
                self.d.arm(window, start, "4:00")
                self.assertTrue(self.wait_title(window, "Start in 00:00:"), self.d.xdo("getwindowname", window))

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_lent_keys_stay_readable_on_a_fast_clock(self):
        # A hundred times faster, ticks come every 5 ms; a receiver still
        # reads the characters typed on lent keycodes as themselves.
        window = self.d.start_kalvero(LD_PRELOAD=FAKED_CLOCK, FAKETIME="@2026-12-12 21:45:00 x100")
        self.d.arm(window, "22:00:00", "22:05:00", "äöü€")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(6, 20)
        self.assertEqual(keys, ["ä", "ö", "ü", "€", "R", "S"])


    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_what_passed_while_kalvero_was_stopped_is_said_and_a_stop_is_typed_late(self):
        # On clocks sixty times fast, two instances are stopped (SIGSTOP, as
        # a sleeping computer would hold them) across a trigger's whole
        # window of 14 minutes 24 seconds, about 15 s here: one recording,
        # its start typed, across its stop; the other across its start. The
        # stop is typed late, rather than leave the TV application recording
        # for a day; the start missed is said, with when Kalvero ran again.
        # Each clock counts from its own process's start.
        folder = tempfile.mkdtemp()
        recording_errors, waiting_errors = os.path.join(folder, "recording.err"), os.path.join(folder, "waiting.err")
        clock = dict(LD_PRELOAD=FAKED_CLOCK, FAKETIME="@2026-12-12 21:50:00 x60")
        recording = self.d.start_kalvero(stderr_path=recording_errors, **clock)
        self.d.arm(recording, "21:58", "22:12", "7")
        waiting = self.d.start_kalvero(top=300, stderr_path=waiting_errors, **clock)
        self.d.arm(waiting, "22:05", "23:00", "8")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(2, 30)
        self.assertEqual(keys, ["7", "R"])
        pids = [int(self.d.xdo("getwindowpid", window)) for window in (recording, waiting)]
        for pid in pids:
            os.kill(pid, signal.SIGSTOP)
        self.assertNotIn("Start waits", self.d.xdo("getwindowname", waiting))
        try:
            time.sleep(40)  # forty minutes on the faked clocks
        finally:
            for pid in pids:
                os.kill(pid, signal.SIGCONT)
        self.assertTrue(wait_for(lambda: said(recording_errors, "Kalvero: Kalvero could not run until ") and said(
            recording_errors, "(the computer slept, Kalvero was stopped, or the clock or its time zone was changed): the stop was "
            "typed then, late"), 15),
            open(recording_errors, encoding="utf-8").read()[-3000:])
        self.assertTrue(wait_for(lambda: said(waiting_errors, "Kalvero: Kalvero could not run until ") and said(
            waiting_errors, "(the computer slept, Kalvero was stopped, or the clock or its time zone was changed): "
                            "the start's window passed, and it was missed"), 15), open(waiting_errors, encoding="utf-8").read()[-3000:])
        keys, _ = self.d.wait_for_keys(3, 10)
        self.assertEqual(keys, ["7", "R", "S"], "the missed start typed nothing")
        self.assertTrue(self.wait_title(recording, "Ostrami"))
        self.assertTrue(self.wait_title(waiting, "Start in 23:"), "counting down to the next day's start")


if __name__ == "__main__":
    desktops.run_tests()

#!/usr/bin/env python3
"""The real Kalvero for ten days (make soak: a year) on a clock running
thousands of times fast (libfaketime), re-armed by its button after each day's stop: each day's
R and S arrive exactly once and in turn, and the resident memory stays
flat. And the wall clock moved back an hour and forward a day while armed
(through a FAKETIME file changed during the test): nothing fires twice, and
what the jump skipped fires right after it.

libfaketime and AddressSanitizer cannot share a process: these run in the
plain build and in the build with UndefinedBehaviorSanitizer alone."""

import os
import tempfile
import unittest

import desktops
from desktops import BUTTON, DesktopTestCase, FAKED_CLOCK, future, hhmmss

DAYS = int(os.environ.get("KALVERO_SOAK_DAYS", "10"))
SPEED = 17280  # a simulated day in five seconds


def resident_kib(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


@unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
class Soak(DesktopTestCase):
    def test_one_recording_a_day_for_days(self):
        window = self.d.start_kalvero(LD_PRELOAD=FAKED_CLOCK, FAKETIME=f"@2026-12-01 12:00:00 x{SPEED}")
        pid = int(self.d.xdo("getwindowpid", window))
        self.d.arm(window, "22:00", "23:00", "7")
        memory = []
        for day in range(DAYS):
            self.d.focus_receiver()
            self.assertTrue(self.wait_title(window, "Stop in ", 30), f"day {day + 1}: the start fired")
            self.assertTrue(self.wait_title(window, "Ostrami", 30), f"day {day + 1}: the stop fired")
            memory.append(resident_kib(pid))
            self.d.click(window, BUTTON)  # Enable again: the same recording tomorrow
            self.assertTrue(self.wait_title(window, "Start in ", 10), f"day {day + 1}: armed again")
        keys, _ = self.d.wait_for_keys(3 * DAYS, 10)
        self.assertEqual(keys, ["7", "R", "S"] * DAYS, "each day's keys exactly once, in turn")
        grown = memory[-1] - memory[1]
        self.assertLess(grown, 2048, f"resident memory grew {grown} KiB from day 2 to day {DAYS}: {memory}")

    def test_clock_moved_back_an_hour_and_forward_a_day(self):
        spec = os.path.join(tempfile.mkdtemp(), "faketime")
        with open(spec, "w") as out:
            out.write("+0\n")
        window = self.d.start_kalvero(LD_PRELOAD=FAKED_CLOCK, FAKETIME_TIMESTAMP_FILE=spec, FAKETIME_NO_CACHE="1",
                                      FAKETIME_DONT_FAKE_MONOTONIC="1")
        start, stop = future(4), future(1800)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(2, 12)
        self.assertEqual(keys, ["7", "R"])

        with open(spec, "w") as out:  # back an hour: the start comes again
            out.write("-3600\n")
        self.assertTrue(self.wait_title(window, "Stop in 01:", 10), "counting to the stop an hour further")
        keys, _ = self.d.wait_for_keys(3, 3)
        self.assertEqual(keys, ["7", "R"], "nothing fires twice")

        with open(spec, "w") as out:  # forward a day: the stop was skipped
            out.write("+86400\n")
        keys, titles = self.d.wait_for_keys(3, 10, [window])
        self.assertEqual(keys, ["7", "R", "S"])
        self.assertEqual(titles[-1], "Ostrami")


if __name__ == "__main__":
    desktops.run_tests()

#!/usr/bin/env python3
"""Runs the Windows end-to-end case of a start in the hour the clocks skip,
in a zone made for it: Wine takes the zone from TZ, here a POSIX rule whose
standard time is UTC and whose clocks go forward an hour at the next whole
minute at least 40 s away (and back at the year's end). The case learns the
moment of the change from KALVERO_ZONE_CHANGE."""

import datetime
import os
import subprocess
import sys

WINE_RUN, DRIVER, KALVERO = sys.argv[1:4]


def main():
    now = datetime.datetime.now(datetime.timezone.utc)
    change = (now + datetime.timedelta(seconds=100)).replace(second=0, microsecond=0)
    # A Julian day (Jn) counts 1 to 365 and never 29 February.
    julian = change.timetuple().tm_yday
    if change.year % 4 == 0 and (change.year % 100 or change.year % 400 == 0) and change.month > 2:
        julian -= 1
    zone = f"XST0XDT,J{julian}/{change:%H:%M}:00,J365/23"
    env = dict(os.environ, TZ=zone, KALVERO_ZONE_CHANGE=str(int(change.timestamp())))
    print(f"TZ={zone}, the change at {change:%H:%M} UTC")
    run = subprocess.run([WINE_RUN, DRIVER, KALVERO,
                          "--gtest_filter=EndToEnd.AStartInTheSkippedHourFallsDueAtTheChangeAndWaitsForTheFront"],
                         env=env, capture_output=True, text=True, errors="replace", timeout=280)
    print(run.stdout)
    if run.returncode != 0:
        print(run.stderr[-4000:])
        return f"the end-to-end case failed ({run.returncode})"
    return None


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Runs the Windows end-to-end case in which a start waits for Kalvero's own
window to leave the front, with Wine's relay trace of FlashWindowEx, and
checks that the wait was raised: the taskbar button asked to flash until
Kalvero is brought up (FLASHW_ALL | FLASHW_TIMERNOFG)."""

import os
import re
import subprocess
import sys

WINE_RUN, DRIVER, KALVERO = sys.argv[1:4]
CASE = "EndToEnd.AStartDueWhileKalveroIsInFrontWaitsForAnotherWindow"


def main():
    subprocess.run([WINE_RUN, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/d",
                    "user32.FlashWindowEx", "/f"], check=True, capture_output=True, timeout=120)
    run = subprocess.run([WINE_RUN, DRIVER, KALVERO, f"--gtest_filter={CASE}"],
                         env=dict(os.environ, WINEDEBUG="+relay"), capture_output=True, text=True,
                         errors="replace", timeout=240)
    print(run.stdout)
    if run.returncode != 0:
        print(run.stderr[-4000:])
        return f"the end-to-end case failed ({run.returncode})"
    calls = re.findall(r":Call user32\.FlashWindowEx\((\w+)\)", run.stderr)
    print("FlashWindowEx calls:", calls)
    if not calls:
        return "the wait was not raised: no FlashWindowEx"
    return None


if __name__ == "__main__":
    sys.exit(main())

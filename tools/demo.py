#!/usr/bin/env python3
"""Shows Kalvero at work without a display: on a private Xvfb it schedules a
recording a few seconds ahead into a small receiver window, prints the keys
that arrive and the window titles seen, and saves a screenshot."""

import argparse
import datetime
import subprocess
import sys

from desktops import Desktop, XServer, future, hhmmss


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kalvero", default="build/Kalvero")
    parser.add_argument("--receiver", default="build/harness/key_receiver")
    parser.add_argument("--screenshot", default="docs/kalvero.png")
    args = parser.parse_args()

    x = XServer()
    desktop = Desktop(x.env, args.kalvero, args.receiver)
    try:
        window = desktop.start_kalvero()
        start, stop = future(4), future(7)
        print(f"Scheduling: start {hhmmss(start)}, channel 7, stop {hhmmss(stop)}")
        desktop.arm(window, hhmmss(start), hhmmss(stop), "7")
        desktop.focus_receiver()
        subprocess.run(["sleep", "1"])
        subprocess.run(["import", "-window", window, args.screenshot], env=x.env, check=True)
        print(f"Screenshot of the armed window: {args.screenshot}")
        keys, titles = desktop.wait_for_keys(3, 15, [window])
        print("Titles seen:")
        for title in titles:
            print(f"  {title}")
        print("Keys that arrived in the receiver:")
        for ms, text in desktop.keys():
            moment = datetime.datetime.fromtimestamp(int(ms) / 1000)
            print(f"  {moment.strftime('%H:%M:%S.%f')[:-3]}  {text}")
        return 0 if keys == ["7", "R", "S"] else 1
    finally:
        desktop.close()
        x.stop()


if __name__ == "__main__":
    sys.exit(main())

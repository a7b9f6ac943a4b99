#!/usr/bin/env python3
"""Runs the Windows end-to-end case that arms, edits the channel, disables,
and arms again for a recording a few seconds ahead, with Wine's relay trace
of the power calls, and checks in the trace what Kalvero.exe asked of
Windows at each step: the system kept awake and a wake timer (that may
resume the computer) from arming, both given back when disabled by hand and
after the stop; and the command line Windows restarts Kalvero with after a
restart for updates (one word that re-creates the recording), registered at
arming, anew at an edit of the channel and when the start was typed, not at
an edit of a time Enable did not take, and taken back at Disable and after
the stop."""

import os
import re
import subprocess
import sys

WINE_RUN, DRIVER, KALVERO = sys.argv[1:4]
CALLS = ["kernel32.SetThreadExecutionState", "kernel32.SetWaitableTimer", "kernel32.CancelWaitableTimer",
         "kernel32.CreateWaitableTimerW"]
# Wine keeps the reason a shutdown would show in a stub, which says what it
# got on its fixme channel rather than in the relay trace.
SHUTDOWN_REASON = re.compile(r"fixme:\w+:(ShutdownBlockReason(?:Create|Destroy)) \((\w+)(?:, L\"([^\"]*)\")?\)")
# Restart registration is a stub too, which names its command line.
RESTART = re.compile(r"fixme:process:(?:RegisterApplicationRestart \(L\"((?:[^\"\\]|\\.)*)\"|(UnregisterApplicationRestart))")
TOKEN = re.compile(r"RegisterApplicationRestart\(--resume (k1[a-z0-9]+)\)")


def recording(call):
    """What a registered restart re-creates: its fields by letter, the
    channel decoded."""
    match = TOKEN.fullmatch(call)
    if not match:
        return None
    fields = dict(re.findall(r"([seru])(\d+)", match.group(1).split("c", 1)[0]))
    if "c" in match.group(1):
        fields["c"] = bytes.fromhex(match.group(1).split("c", 1)[1]).decode()
    return fields


KEEP_AWAKE = "SetThreadExecutionState(80000001)"  # ES_CONTINUOUS | ES_SYSTEM_REQUIRED
LET_SLEEP = "SetThreadExecutionState(80000000)"  # ES_CONTINUOUS alone
KEEP_DISPLAY_ON = "SetThreadExecutionState(80000003)"  # and ES_DISPLAY_REQUIRED


def main():
    # The relay trace is limited to these calls; the setting stays in the
    # test prefix and does nothing without WINEDEBUG=+relay.
    subprocess.run([WINE_RUN, "reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/d",
                    ";".join(CALLS), "/f"],
                   check=True, capture_output=True, timeout=120)
    env = dict(os.environ, WINEDEBUG="+relay")
    run = subprocess.run([WINE_RUN, DRIVER, KALVERO, "--gtest_filter=EndToEnd.KeepsTheComputerAwakeWhileArmed"],
                         env=env, capture_output=True, text=True, errors="replace", timeout=240)
    print(run.stdout)
    if run.returncode != 0:
        print(run.stderr[-4000:])
        return f"the end-to-end case failed ({run.returncode})"

    steps = {}
    step = None
    for line in run.stderr.splitlines():
        if line.startswith("MARK "):
            step = line.split()[1]
            steps[step] = []
        elif step and (call := re.search(r":Call KERNEL32\.(\w+\([^)]*\))", line)):
            steps[step].append(call.group(1))
        elif step and (reason := SHUTDOWN_REASON.search(line)):
            steps[step].append(f"{reason.group(1)}({reason.group(3) or ''})")
        elif step and (restart := RESTART.search(line)):
            line = re.sub(r"\\(.)", r"\1", restart.group(1)) if restart.group(1) is not None else None
            steps[step].append(f"RegisterApplicationRestart({line})" if line is not None else restart.group(2))
    for name, calls in steps.items():
        print(f"{name}: {calls}")

    problems = []

    def resumes(call):
        """SetWaitableTimer with no period, no completion routine and fResume
        true. The relay prints whole registers: a BOOL is their low 32 bits,
        and the upper ones hold whatever was there before."""
        found = re.fullmatch(r"SetWaitableTimer\(\w+,\w+,(\w+),(\w+),(\w+),(\w+)\)", call)
        if not found:
            return False
        period, routine, argument, resume = (int(value, 16) for value in found.groups())
        return (period & 0xFFFFFFFF, routine, argument, resume & 0xFFFFFFFF) == (0, 0, 0, 1)

    def expect(condition, what):
        if not condition:
            problems.append(what)

    arm_far = steps.get("arm-far", [])
    expect(KEEP_AWAKE in arm_far, "arming an hour ahead keeps the system awake")
    expect(any(resumes(c) for c in arm_far), "arming an hour ahead sets a wake timer that resumes the computer")
    disable = steps.get("disable", [])
    expect(LET_SLEEP in disable, "Disable lets the system sleep again")
    expect(any(c.startswith("CancelWaitableTimer") for c in disable), "Disable cancels the wake timer")
    near = [c for c in steps.get("arm-near", []) if c.startswith("SetThreadExecutionState")]
    expect(near[:1] == [KEEP_AWAKE], "arming again keeps the system awake")
    expect(near[-1:] == [LET_SLEEP], "the stop trigger lets the system sleep again")
    # The start and the stop are seconds away: the display stays on from the
    # first tick until the stop's keys are typed, and never for a trigger an
    # hour ahead.
    expect(KEEP_DISPLAY_ON in near and near.index(KEEP_DISPLAY_ON) < len(near) - 1,
           "the display is kept on around the triggers, until the stop")
    expect(KEEP_DISPLAY_ON not in arm_far, "a trigger an hour ahead does not keep the display on")
    # (In the user's language: the trace runs in German.)
    expect(any(re.fullmatch(r"ShutdownBlockReasonCreate\(Aufnahme aktiviert: Start [^,]+, Stopp .+\)", c) for c in arm_far),
           "arming tells a shutdown why to wait: the recording's start and stop")
    expect(any(c.startswith("ShutdownBlockReasonDestroy") for c in disable), "Disable takes the reason back")
    expect(any(c.startswith("ShutdownBlockReasonDestroy") for c in steps.get("arm-near", [])),
           "the stop takes the reason back")
    registered = [recording(c) for c in arm_far if c.startswith("RegisterApplicationRestart(")]
    expect(len(registered) == 1 and registered[0] and {"s", "e"} <= registered[0].keys() and "c" not in registered[0],
           f"arming registers the one word that re-creates the recording: {arm_far}")
    edited = [recording(c) for c in steps.get("edit", []) if c.startswith("RegisterApplicationRestart(")]
    expect(any(r and r.get("c") == "8 {ENTER}" for r in edited), f"an edit of the channel registers it: {edited}")
    expect(not any("ApplicationRestart" in c for c in steps.get("edit-times", [])),
           "an edit of a time that Enable did not take registers nothing")
    expect("UnregisterApplicationRestart" in disable, "Disable takes the restart back")
    near_restart = [c for c in steps.get("arm-near", []) if "ApplicationRestart" in c]
    near_recordings = [recording(c) for c in near_restart[:-1]]
    expect(len(near_restart) == 3 and near_recordings[0] and near_recordings[0].get("c") == "7"
           and "r" not in near_recordings[0] and near_recordings[1] and "r" in near_recordings[1]
           and near_restart[2] == "UnregisterApplicationRestart",
           f"registered at arming, anew once the start was typed, taken back after the stop: {near_restart}")
    for problem in problems:
        print("FAILED:", problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""Measures Kalvero on a private Xvfb: trigger latency (against sleep plus
xdotool in the same run), on a quiet machine, with a screen saver on the
session bus that never answers, and with both cores busy; CPU
and wake-ups idle, armed and minimized under a window manager, beside a
minimal clock window; memory per extra instance, and time from start to the
window mapped; the trigger latency on a headless sway, through the virtual
keyboard and through XTest on XWayland; and the Windows program's size and
figures under Wine; and how soon keys follow the end of a screen locker
(i3lock on X11, swaylock on sway). BENCHMARKS.md tells the method and the
goals."""

import argparse
import datetime
import os
import random
import shutil
import signal
import statistics
import subprocess
import tempfile
import time

from desktops import Desktop, WindowManager, XServer, future, hhmmss, wait_for
from desktops.lockers import keyboard_grabbed
from desktops.gnome import GnomeShell
from desktops.kwin import KWin
from desktops.private_bus import SYSTEM_PYTHON, PrivateBus
from desktops.sway import KeyLog, SwayDesktop, Typist, arming_keys


HARNESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "harness", "desktops")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, round(p / 100 * (len(ordered) - 1)))]


def summary(values):
    return f"median {statistics.median(values):6.1f} ms   p99 {percentile(values, 99):6.1f} ms   (n={len(values)})"


def per_thread(pid, read):
    """What `read` gives for each of the process's threads, by thread id."""
    values = {}
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            values[task] = read(f"/proc/{pid}/task/{task}")
        except OSError:
            pass  # a thread that ended meanwhile
    return values


def grown(before, after):
    """How much the threads' counts grew between two readings: a thread that
    started meanwhile counts from nothing; one that ended is left out, since
    what it did after the first reading is gone with it."""
    return sum(value - before.get(task, 0) for task, value in after.items())


def thread_cpu(task):
    """Time on a CPU of one thread, in seconds (schedstat is in ns)."""
    with open(f"{task}/schedstat") as stat:
        return int(stat.read().split()[0]) / 1e9


def process_cpu_seconds(pid):
    """User and system time of a process, its ended threads' included (Wine
    starts and ends threads as it goes), in clock ticks of 10 ms."""
    with open(f"/proc/{pid}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def pss_kib(pid):
    with open(f"/proc/{pid}/smaps_rollup") as rollup:
        for line in rollup:
            if line.startswith("Pss:"):
                return int(line.split()[1])
    return 0


def trigger_latency(desktop, triggers, **extra_env):
    window = desktop.start_kalvero(**extra_env)
    latencies = []
    for _ in range(triggers):  # two triggers an arming, so half of these do
        if len(latencies) >= triggers:
            break
        before = len(desktop.keys())
        start = future(3)
        stop = start + datetime.timedelta(seconds=1)
        desktop.arm(window, hhmmss(start), hhmmss(stop))
        desktop.focus_receiver()
        desktop.wait_for_keys(before + 2, 10)
        arrived = desktop.keys()[before:]
        if [text for _, text in arrived] != ["R", "S"]:
            raise RuntimeError(f"expected R and S, got {arrived}")
        for (ms, _), second in zip(arrived, (start, stop)):
            latencies.append(int(ms) - second.timestamp() * 1000)
    return latencies[:triggers]


def handover_latency(desktop, handovers):
    """Back to back: the stop of one recording and the start of the next in
    the same second, in two instances; from the second to the S, and to
    the next recording's R."""
    first, second = desktop.start_kalvero(top=0), desktop.start_kalvero(top=170)
    stops, starts = [], []
    for _ in range(handovers):
        before = len(desktop.keys())
        start = future(4)
        handover = start + datetime.timedelta(seconds=1)
        desktop.arm(first, hhmmss(start), hhmmss(handover), "1")
        desktop.arm(second, hhmmss(handover), hhmmss(handover + datetime.timedelta(seconds=1)), "2")
        desktop.focus_receiver()
        desktop.wait_for_keys(before + 6, 10)
        arrived = desktop.keys()[before:]
        if [text for _, text in arrived] != ["1", "R", "S", "2", "R", "S"]:
            raise RuntimeError(f"expected 1 R S 2 R S, got {arrived}")
        stops.append(int(arrived[2][0]) - handover.timestamp() * 1000)
        starts.append(int(arrived[4][0]) - handover.timestamp() * 1000)
    return stops, starts


def xdotool_latency(desktop, triggers):
    desktop.focus_receiver()
    latencies = []
    for _ in range(triggers):
        before = len(desktop.keys())
        second = int(time.time()) + 1
        time.sleep(second - time.time())
        subprocess.run(["xdotool", "key", "r"], env=desktop.env, check=True)
        desktop.wait_for_keys(before + 1, 5)
        latencies.append(int(desktop.keys()[before][0]) - second * 1000)
    return latencies


def x11_unlock_latency(desktop, unlocks):
    """Keys after an X11 locker (i3lock, which grabs the keyboard and says
    nothing when it lets go) ends: a start and a stop wait behind it, and
    the unlock falls anywhere within a second."""
    window = desktop.start_kalvero()
    latencies = []
    for _ in range(unlocks):
        before = len(desktop.keys())
        start = future(3)
        desktop.arm(window, hhmmss(start), hhmmss(start + datetime.timedelta(seconds=1)))
        desktop.focus_receiver()
        locker = subprocess.Popen(["i3lock", "-n"], env=desktop.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
        try:
            if not wait_for(lambda: keyboard_grabbed(desktop.env["DISPLAY"]) is True, 10):
                raise RuntimeError("i3lock did not grab the keyboard")
            wait_for(lambda: time.time() > start.timestamp() + 1.2, 10)
            time.sleep(random.random())
            unlocked = time.time()
        finally:
            locker.terminate()
            locker.wait()
        desktop.wait_for_keys(before + 2, 10)
        arrived = desktop.keys()[before:]
        if [text for _, text in arrived] != ["R", "S"]:
            raise RuntimeError(f"expected R and S after the unlock, got {arrived}")
        latencies.append(int(arrived[0][0]) - unlocked * 1000)
    return latencies


def typist_latency(desktop, shell, triggers):
    """The floor on sway: the tests' typist, a minimal virtual keyboard
    client that types one key when told (R, with Shift, as the record key),
    told at each whole second; its keys arrive in the same receiver as
    Kalvero's."""
    log = desktop.focus_receiver(shell)
    latencies = []
    for _ in range(triggers):
        second = int(time.time()) + 1
        time.sleep(second - time.time())
        desktop.typist.type("R")  # as the trigger types it, with Shift
        wait_for(lambda: len(log.entries()) >= 1, 5)
        latencies.append(int(log.entries()[0][0]) - second * 1000)
        log.forget()
    return latencies


def kwin_latency(args, build_dir):
    """Trigger latency on KWin (its virtual backend), through its fake input
    into a native receiver: Kalvero installed with its desktop entry, as
    KWin offers fake input to nothing else, armed through the typist."""
    prefix = tempfile.mkdtemp(prefix="kalvero-benchmark-installed-")
    subprocess.run(["cmake", "--install", build_dir, "--prefix", prefix], check=True, stdout=subprocess.DEVNULL)
    kwin = KWin(entries=[("kalvero-test-typist", os.path.abspath(args.typist))],
                data_dirs=[os.path.join(prefix, "share")])
    processes = []
    log = KeyLog()
    typist = None
    try:
        typist = Typist(args.typist, kwin.env)
        receiver = subprocess.Popen([args.receiver], env=dict(kwin.env, QT_QPA_PLATFORM="wayland"), stdout=log.file)
        processes.append(receiver)
        if not kwin.window_of(receiver) or not kwin.activate(receiver.pid):
            raise RuntimeError("the receiver did not show on KWin")
        for _ in range(10):
            typist.type("p")
            if wait_for(lambda: "p" in log.keys(), 3):
                break
        kalvero = subprocess.Popen([os.path.join(prefix, "bin", "Kalvero")],
                                   env=dict(kwin.env, LANG="en_US.UTF-8", LC_ALL=""), stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        processes.append(kalvero)
        if not kwin.window_of(kalvero):
            raise RuntimeError("Kalvero did not show on KWin")
        latencies = []
        again = False
        while len(latencies) < args.triggers:
            log.forget()
            kwin.activate(kalvero.pid)
            start = future(4)
            for keys in arming_keys(hhmmss(start), hhmmss(start + datetime.timedelta(seconds=1)), "", again):
                typist.type(keys)
            again = True
            if not wait_for(lambda: (kwin.title(kalvero.pid) or "").startswith("Start in "), 10):
                raise RuntimeError("Kalvero did not arm on KWin")
            kwin.activate(receiver.pid)
            wait_for(lambda: len(log.entries()) >= 2, 10)
            arrived = log.entries()
            if [text for _, text in arrived] != ["R", "S"]:
                raise RuntimeError(f"expected R and S through KWin's fake input, got {arrived}")
            for (ms, _), second in zip(arrived, (start, start + datetime.timedelta(seconds=1))):
                latencies.append(int(ms) - second.timestamp() * 1000)
        return latencies[:args.triggers]
    finally:
        for process in processes:
            process.kill()
            process.wait()
        if typist:
            typist.close()
        log.close()
        kwin.stop()
        shutil.rmtree(prefix, ignore_errors=True)


def gnome_latency(args):
    """Trigger latency on a headless GNOME Shell: through the RemoteDesktop
    portal (the way Kalvero picks there) into a native receiver, and
    through XTest on the shell's XWayland into an X receiver. Kalvero is
    armed over AT-SPI, and the portal's question answered there, as a
    screen reader's user would; a receiver started after the arming has
    the focus at the trigger."""
    gnome = GnomeShell(keyboard=True, x11=True)
    kalvero, receiver = gnome.install(args.kalvero), gnome.install(args.receiver)
    figures = {}
    log = KeyLog()
    try:
        def acted(*command):
            if not wait_for(lambda: gnome.accessible(*command)[0], 20):
                raise RuntimeError(f"on GNOME: {command} could not be done")

        for way, platform, extra in (("the portal", "wayland", {}), ("XTest on XWayland", "xcb", {"KALVERO_KEYS": "xtest"})):
            env = dict(gnome.env, QT_QPA_PLATFORM=platform, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
            process = gnome.start([kalvero], env=dict(env, **extra))
            acted("tip", "Kalvero", "Enable")
            latencies = []
            while len(latencies) < args.triggers:
                start = future(12)
                stop = start + datetime.timedelta(seconds=1)
                for box, text in (("start", hhmmss(start)), ("channel", ""), ("stop", hhmmss(stop))):
                    acted("fill", "Kalvero", box, text)
                acted("press", "Kalvero", "Enable")
                if way == "the portal":
                    wait_for(lambda: gnome.accessible("dialogs", "Remote desktop")[1] == "1", 20)
                    acted("answer", "Remote desktop", "share")
                log.forget()
                shown = gnome.start([receiver], env=env, stdout=log.file)
                acted("dialogs", "Key receiver")
                if not wait_for(lambda: len(log.entries()) >= 2, 30):
                    raise RuntimeError(f"no keys through {way} on GNOME: {log.entries()}")
                arrived = log.entries()
                if [text for _, text in arrived] != ["R", "S"]:
                    raise RuntimeError(f"expected R and S through {way} on GNOME, got {arrived}")
                for (ms, _), second in zip(arrived, (start, stop)):
                    latencies.append(int(ms) - second.timestamp() * 1000)
                shown.kill()
                shown.wait()
            process.kill()
            process.wait()
            figures[way] = latencies[:args.triggers]
        figures["portal typist (the floor)"] = portal_typist_latency(gnome, receiver, log, args.triggers)
    finally:
        log.close()
        gnome.stop()
    return figures


def portal_typist_latency(gnome, receiver, log, triggers):
    """The floor through GNOME's portal: a minimal client of its remote
    desktop that types R when told, told at each whole second, into the
    same receiver as Kalvero's keys."""
    typist = subprocess.Popen([SYSTEM_PYTHON, os.path.join(HARNESS, "services", "portal_typist.py")], env=gnome.env,
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, start_new_session=True,
                              **gnome.as_user())
    try:
        if not wait_for(lambda: gnome.accessible("answer", "Remote desktop", "share")[0], 20) \
                or typist.stdout.readline().strip() != "ready":
            raise RuntimeError("the portal typist was not let type")
        shown = gnome.start([receiver], env=dict(gnome.env, QT_QPA_PLATFORM="wayland",
                                                 QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"), stdout=log.file)
        wait_for(lambda: gnome.accessible("dialogs", "Key receiver")[0], 20)
        latencies = []
        while len(latencies) < triggers:
            log.forget()
            second = int(time.time()) + 1
            time.sleep(second - time.time())
            typist.stdin.write("R\n")
            typist.stdin.flush()
            if typist.stdout.readline().strip() != "typed" or not wait_for(lambda: log.entries(), 5):
                raise RuntimeError("the portal typist's key did not arrive")
            latencies.append(int(log.entries()[0][0]) - second * 1000)
        shown.kill()
        shown.wait()
        return latencies
    finally:
        typist.kill()
        typist.wait()


def swaylock_unlock_latency(args, unlocks):
    """Keys after swaylock ends on headless sway, through the virtual
    keyboard into a native receiver."""
    desktop = SwayDesktop(args.kalvero, args.receiver, args.typist)
    latencies = []
    try:
        _, window = desktop.start_kalvero()
        while len(latencies) < unlocks:
            start = future(4)
            if not desktop.arm(window, hhmmss(start), hhmmss(start + datetime.timedelta(seconds=1))):
                raise RuntimeError("the window did not arm")
            log = desktop.focus_receiver("xdg_shell")
            locker = subprocess.Popen(["swaylock"], env=desktop.sway.env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: time.time() > start.timestamp() + 1.2, 10)
                time.sleep(random.random())
                unlocked = time.time()
            finally:
                locker.send_signal(signal.SIGUSR1)
                locker.wait()
            wait_for(lambda: len(log.entries()) >= 2, 10)
            arrived = log.entries()
            log.forget()
            if [text for _, text in arrived] != ["R", "S"]:
                raise RuntimeError(f"expected R and S after swaylock, got {arrived}")
            latencies.append(int(arrived[0][0]) - unlocked * 1000)
    finally:
        desktop.close()
    return latencies


def build_reference_clock(build_dir):
    """The idle reference: a minimal Xlib clock window (reference_clock.c)."""
    source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "benchmark", "reference_clock.c")
    binary = os.path.join(build_dir, "reference_clock")
    subprocess.run(["gcc", "-O2", "-o", binary, source, "-lX11"], check=True)
    return binary


def thread_switches(task):
    """How often a thread has given up or been taken off a CPU: each time is
    a wake-up the machine paid for."""
    total = 0
    with open(f"{task}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
                total += int(line.split()[1])
    return total


def busy_cores(count):
    """CPU-bound processes, one per core, as a machine busy with other work."""
    return [subprocess.Popen(["sh", "-c", "while :; do :; done"]) for _ in range(count)]


# What the window shows in each state the activity is measured in: whether
# it is armed, and whether it is minimized.
STATES = (("idle, visible", False, False), ("armed, visible", True, False),
          ("armed, minimized", True, True), ("idle, minimized", False, True))


def activity(desktop, seconds, armed, minimized, reference):
    """CPU and wake-ups a second of Kalvero and of the reference clock over
    the same interval, under a window manager (which, as on a desktop,
    mirrors every title change into properties of its own)."""
    window = desktop.start_kalvero()
    pid = int(desktop.xdo("getwindowpid", window))
    # Armed, the reference titles itself each second as the countdown does.
    clock = subprocess.Popen([reference, "title"] if armed else [reference], env=desktop.env)
    desktop.processes.append(clock)
    if armed:
        later = future(7200)
        desktop.arm(window, hhmmss(later), hhmmss(later))
    # As in use: the TV application, not Kalvero, is the active window.
    desktop.focus_receiver()
    if minimized:
        desktop.xdo("windowminimize", "--sync", window)
    time.sleep(2)
    readings = [(pid, thread_cpu), (clock.pid, thread_cpu), (pid, thread_switches), (clock.pid, thread_switches)]
    before = [per_thread(*reading) for reading in readings]
    time.sleep(seconds)
    after = [per_thread(*reading) for reading in readings]
    cpu_ours, cpu_theirs, wakes_ours, wakes_theirs = (grown(b, a) / seconds for b, a in zip(before, after))
    return cpu_ours * 100, cpu_theirs * 100, wakes_ours, wakes_theirs


def memory_per_instance(desktop, extra):
    pids = [int(desktop.xdo("getwindowpid", desktop.start_kalvero(top=0)))]
    time.sleep(2)
    alone = pss_kib(pids[0])
    for _ in range(extra):
        pids.append(int(desktop.xdo("getwindowpid", desktop.start_kalvero(top=0))))
    time.sleep(2)
    together = sum(pss_kib(pid) for pid in pids)
    return alone / 1024, (together - alone) / extra / 1024


def startup_times(desktop, runs):
    times = []
    for _ in range(runs):
        began = time.monotonic()
        desktop.start_kalvero()
        times.append((time.monotonic() - began) * 1000)
    return times


def windows_figures(triggers, seconds):
    """The Windows program under Wine, measured by a program of the
    benchmark's own (tools/benchmark/win32_benchmark.cpp) beside it."""
    here = os.path.dirname(os.path.abspath(__file__))
    build = os.path.join(here, "..", "build-windows")
    benchmark = os.path.join(build, "win32_benchmark.exe")
    if not os.path.exists(benchmark):
        print("Windows under Wine: not built (cmake --preset windows && cmake --build --preset windows)")
        return
    size = os.path.getsize(os.path.join(build, "Kalvero.exe"))
    print(f"Windows program: Kalvero.exe {size / 1024:.0f} KB (goal: at most 300 KB)")
    print(f"Windows program under Wine (trigger latency, CPU over {seconds} s, memory)")
    kalvero = "Z:" + os.path.abspath(os.path.join(build, "Kalvero.exe"))
    env = dict(os.environ, LANG="de_DE.UTF-8", LC_ALL="")
    env.pop("DISPLAY", None)
    run = subprocess.Popen([os.path.join(here, "wine-run"), benchmark, kalvero, str(triggers), str(seconds)],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    before, pids = {}, {}
    for line in run.stdout:
        # The CPU of the two Wine processes (not wineserver), from Linux's
        # side, over the interval the Windows half marks.
        if line.startswith(("CPU-START", "CPU-END")):
            pids = pids or {name: wine_process(name) for name in ("Kalvero.exe", "win32_reference_clock.exe")}
            now = {name: process_cpu_seconds(pid) if pid else 0.0 for name, pid in pids.items()}
            if line.startswith("CPU-START"):
                before = now
                continue
            ours, theirs = ((now[name] - before[name]) / seconds * 100 for name in pids)
            print(f"  CPU {line.split()[1]:5}    Kalvero.exe {ours:.4f} %   reference clock {theirs:.4f} %"
                  f"   ratio {ours / max(theirs, 1e-6):.1f}")
        else:
            print(line.rstrip())
    run.wait(600)


def wine_process(name):
    """The Linux process a Windows program runs in under Wine: the oldest
    whose first argument is that program."""
    for pid in sorted(filter(str.isdigit, os.listdir("/proc")), key=int):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                first = cmdline.read().split(b"\0")[0].decode(errors="replace")
        except OSError:
            continue
        if first.replace("\\", "/").lower().endswith("/" + name.lower()):
            return int(pid)
    return None


def wayland_latency(args):
    """Trigger latency on headless sway: through the virtual keyboard into a
    native receiver, and through XTest on XWayland into an X receiver."""
    desktop = SwayDesktop(args.kalvero, args.receiver, args.typist)
    figures = {}
    try:
        for way, shell, extra in (("virtual keyboard", "xdg_shell", {}),
                                  ("XTest on XWayland", "xwayland", {"KALVERO_KEYS": "xtest"})):
            process, window = desktop.start_kalvero(**extra)
            latencies = []
            while len(latencies) < args.triggers:
                start = future(4)
                stop = start + datetime.timedelta(seconds=1)
                if not desktop.arm(window, hhmmss(start), hhmmss(stop)):
                    raise RuntimeError("the window did not arm")
                log = desktop.focus_receiver(shell)
                wait_for(lambda: len(log.entries()) >= 2, 10)
                arrived = log.entries()
                log.forget()
                if [text for _, text in arrived] != ["R", "S"]:
                    raise RuntimeError(f"expected R and S through the {way}, got {arrived}")
                for (ms, _), second in zip(arrived, (start, stop)):
                    latencies.append(int(ms) - second.timestamp() * 1000)
            process.kill()
            process.wait()
            figures[way] = latencies[:args.triggers]
        figures["typist (the floor)"] = typist_latency(desktop, "xdg_shell", args.triggers)
    finally:
        desktop.close()
    return figures


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--kalvero", default="build/Kalvero")
    parser.add_argument("--receiver", default="build/harness/key_receiver")
    parser.add_argument("--typist", default="build/harness/wayland_typist")
    parser.add_argument("--triggers", type=int, default=20)
    parser.add_argument("--seconds", type=int, default=60)
    args = parser.parse_args()

    reference = build_reference_clock(os.path.dirname(os.path.abspath(args.kalvero)))
    x = XServer()

    def run(measure, *rest, **extra_env):
        desktop = Desktop(x.env, args.kalvero, args.receiver)
        try:
            return measure(desktop, *rest, **extra_env)
        finally:
            desktop.close()

    try:
        print("Trigger latency: arrival in the receiver after the scheduled second")
        ours, theirs = run(trigger_latency, args.triggers), run(xdotool_latency, args.triggers)
        print(f"  Kalvero              {summary(ours)}   (goal: median at most 2 ms)")
        print(f"  sleep + xdotool key  {summary(theirs)}")
        print(f"  ratio of medians     {statistics.median(theirs) / max(statistics.median(ours), 0.1):.1f} x "
              "better than sleep + xdotool (goal: at least 3 x)")
        stops, starts = run(handover_latency, max(4, args.triggers // 4))
        print("Back to back in two instances: the stop, then the next recording's start, in the same second")
        print(f"  the S                {summary(stops)}")
        print(f"  the next R           {summary(starts)}   (goal: later than a lone trigger's "
              f"{statistics.median(ours):.1f} ms by no more than the two keys before it, S and the channel, take: "
              "a start waits only for the stop of its second)")
        print("Trigger latency with a screen saver on the session bus that never answers (as a stuck locker)")
        bus = PrivateBus()
        try:
            bus.start_screen_saver(os.path.join(tempfile.mkdtemp(), "screen_saver.log"), hung=True)
            hung = run(trigger_latency, args.triggers, DBUS_SESSION_BUS_ADDRESS=bus.address,
                       DBUS_SYSTEM_BUS_ADDRESS="unix:path=/nonexistent")
        finally:
            bus.stop()
        print(f"  Kalvero              {summary(hung)}   max {max(hung):.1f} ms (goal: every key within 50 ms)")
        print("Keys after an unlock: from the locker's end to the first key, a start and a stop waiting behind it")
        x11_unlocks = run(x11_unlock_latency, 10)
        print(f"  X11, i3lock          {summary(x11_unlocks)}   max {max(x11_unlocks):.1f} ms (goal: at most 100 ms)")
        sway_unlocks = swaylock_unlock_latency(args, 10)
        print(f"  sway, swaylock       {summary(sway_unlocks)}   max {max(sway_unlocks):.1f} ms "
              "(goal: at most 100 ms)")
        print("Trigger latency on Wayland (headless sway), in the same run")
        sway = wayland_latency(args)
        for way, latencies in sway.items():
            print(f"  {way:20} {summary(latencies)}")
        print(f"  ratio of medians     virtual keyboard / XTest on XWayland "
              f"{statistics.median(sway['virtual keyboard']) / max(statistics.median(sway['XTest on XWayland']), 0.1):.1f}"
              f", / the typist {statistics.median(sway['virtual keyboard']) / max(statistics.median(sway['typist (the floor)']), 0.1):.1f}"
              "   (goal: at most 1.5 x XTest's)")
        print("Trigger latency on KWin (virtual backend), fake input into a native receiver; XTest is this run's X11")
        kwin = kwin_latency(args, os.path.dirname(os.path.abspath(args.kalvero)))
        print(f"  KWin's fake input    {summary(kwin)}   ratio of medians to XTest on Xvfb "
              f"{statistics.median(kwin) / max(statistics.median(ours), 0.1):.1f} (goal: at most 1.5)")
        print("Trigger latency on GNOME (headless GNOME Shell), in the same run: the RemoteDesktop portal into a "
              "native receiver, XTest on the shell's XWayland, and a minimal portal client as the floor")
        gnome = gnome_latency(args)
        for way, latencies in gnome.items():
            print(f"  {way:26} {summary(latencies)}")
        portal, xtest, floor = (statistics.median(gnome[way]) for way in
                                ("the portal", "XTest on XWayland", "portal typist (the floor)"))
        print(f"  ratio of medians     the portal / XTest on XWayland {portal / max(xtest, 0.1):.1f}"
              f", / the portal's floor {portal / max(floor, 0.1):.1f}   (goal: at most 1.5 x XTest's, "
              "where the portal's own hops allow)")
        print("Trigger latency with both cores busy (two CPU-bound processes)")
        hogs = busy_cores(2)
        try:
            ours, theirs = run(trigger_latency, args.triggers), run(xdotool_latency, args.triggers)
        finally:
            for hog in hogs:
                hog.kill()
                hog.wait()
        print(f"  Kalvero              {summary(ours)}   (goal: median at most 3 ms)")
        print(f"  sleep + xdotool key  {summary(theirs)}")
        print(f"Activity over {args.seconds} s under openbox, beside a minimal one-thread Xlib clock (which wakes "
              "twice a second, and while Kalvero is armed titles itself each second as the countdown does) in the "
              "same interval: CPU in % of one core, wake-ups (context switches of all threads) a second")
        managed = XServer()
        manager = WindowManager(managed.env)
        try:
            for name, armed, minimized in STATES:
                desktop = Desktop(managed.env, args.kalvero, args.receiver)
                try:
                    cpu, clock_cpu, wakes, clock_wakes = activity(desktop, args.seconds, armed, minimized,
                                                                  reference)
                finally:
                    desktop.close()
                print(f"  {name:17} Kalvero {cpu:.4f} %  {wakes:5.2f}/s   reference clock {clock_cpu:.4f} %  "
                      f"{clock_wakes:5.2f}/s   ratios: CPU {cpu / max(clock_cpu, 1e-6):.1f}, wake-ups "
                      f"{wakes / max(clock_wakes, 1e-6):.1f}")
            print("  (goals: armed and visible, at most 2.5 x the titling clock's CPU and wake-ups; "
                  "idle and minimized, at most 0.2 wake-ups a second)")
        finally:
            manager.stop()
            managed.stop()
        alone, extra = run(memory_per_instance, 4)
        print("Memory (PSS)")
        print(f"  first instance       {alone:.1f} MB")
        print(f"  each extra instance  {extra:.1f} MB")
        times = run(startup_times, 5)
        print(f"Start to window mapped: median {statistics.median(times):.0f} ms (n={len(times)})")
        windows_figures(args.triggers, args.seconds)
    finally:
        x.stop()


if __name__ == "__main__":
    main()

"""An X desktop for Kalvero's end-to-end tests and demo: a private Xvfb, a
receiver window that logs the keys it gets, and xdotool to type into
Kalvero's boxes and click its button as a user would."""

import ctypes
import datetime
import glob
import os
import re
import signal
import subprocess
import sys
import tempfile
import time
import unittest

# Without a session bus, a program on an X display would start one for the
# display (dbus-launch, where installed), and that bus would start desktop
# services on demand. What the tests start runs on the buses the tests
# give it, or on none: an address that leads nowhere stands in for none.
NO_SESSION_BUS = "unix:path=/nonexistent/kalvero-no-session-bus"
os.environ.setdefault("DBUS_SESSION_BUS_ADDRESS", NO_SESSION_BUS)

# The tests read times in many locales and Kalvero's words in English; the
# tests of its translations ask for their language. LANGUAGE chooses the
# words alone, as gettext's programs take it, and leaves the formats to
# LANG.
os.environ.setdefault("LANGUAGE", "en")


def find_libfaketime():
    """Where Debian's faketime package put the library on this machine's
    architecture (None when it is not installed)."""
    for pattern in ("/usr/lib/*/faketime/libfaketime.so.1", "/usr/lib/faketime/libfaketime.so.1",
                    "/usr/local/lib/faketime/libfaketime.so.1"):
        found = sorted(glob.glob(pattern))
        if found:
            return found[0]
    return None


LIBFAKETIME = find_libfaketime()

# libfaketime and AddressSanitizer cannot share a process (the program hangs
# in its first clock_gettime), so tests on a faked clock run in the build
# with UndefinedBehaviorSanitizer alone, and are skipped in the ASan build.
FAKED_CLOCK = LIBFAKETIME if os.environ.get("KALVERO_SANITIZER") != "address" else None

# Centres of the controls, in pixels inside the window (15 twips a pixel).
START_BOX = (332, 36)
CHANNEL_BOX = (332, 84)
STOP_BOX = (332, 132)
BUTTON = (428, 108)
# Where a locale's times do not fit, the window widens and the button's
# column moves right with its right edge: the button is found from there.
WINDOW_WIDTH = 472


class XServer:
    def __init__(self):
        # What the server says goes to a file that a test failing to connect
        # can quote.
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".xvfb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
            stdout=subprocess.PIPE, stderr=self.log)
        number = self.process.stdout.readline().strip().decode()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number
        self.env = dict(os.environ, DISPLAY=self.display, QT_QPA_PLATFORM="xcb",
                        XDG_RUNTIME_DIR=tempfile.mkdtemp(), KALVERO_XVFB_LOG=self.log.name)

    def stop(self):
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()
        self.log.close()


class WindowManager:
    """openbox on an X server: what minimizes and restores windows, as a
    desktop's window manager does."""

    def __init__(self, env):
        self.process = subprocess.Popen(["openbox", "--sm-disable"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        ready = wait_for(lambda: "window id" in subprocess.run(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env, capture_output=True, text=True).stdout)
        if not ready:
            self.stop()
            raise RuntimeError("openbox did not start")

    def stop(self):
        self.process.kill()
        self.process.wait()


def focus_nothing(display):
    """Gives the keyboard focus to no window at all, as after a window
    manager restarted (XSetInputFocus to None)."""
    xlib = ctypes.cdll.LoadLibrary("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
    xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    # On this Xvfb a client now and then fails to connect while another does.
    connection = wait_for(lambda: xlib.XOpenDisplay(display.encode()), 10)
    xlib.XSetInputFocus(connection, 0, 0, 0)  # None, RevertToNone, CurrentTime
    xlib.XCloseDisplay(connection)


def hhmmss(moment):
    return moment.strftime("%H:%M:%S")


def future(seconds):
    """A whole second at least `seconds` ahead."""
    return datetime.datetime.now().replace(microsecond=0) + datetime.timedelta(seconds=seconds)


class Desktop:
    """Kalvero instances and a key receiver on one X server."""

    def __init__(self, env, kalvero, receiver):
        self.env = env
        self.kalvero = kalvero
        self.processes = []
        self.log = tempfile.NamedTemporaryFile(mode="w+", suffix=".keys")
        self.focus_log = tempfile.NamedTemporaryFile(mode="w+", suffix=".focus")
        self.receiver = self.launch([receiver], dict(self.env, KEY_RECEIVER_FOCUS_LOG=self.focus_log.name),
                                    "Key receiver", stdout=self.log) if receiver else None

    def close(self):
        for process in self.processes:
            process.kill()
            process.wait()
        self.log.close()
        self.focus_log.close()

    def end(self, window, signal_number=signal.SIGTERM):
        """Ends the program that shows `window` with a signal, as a kill or a
        session's end would, and returns its exit status once it is gone."""
        pid = int(self.xdo("getwindowpid", window))
        process = next(p for p in self.processes if p.pid == pid)
        process.send_signal(signal_number)
        return process.wait(timeout=20)

    def xdo(self, *args, check=True):
        result = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)
        if check and result.returncode != 0:
            raise RuntimeError(f"xdotool {args}: {result.stderr}")
        return result.stdout.strip()

    def launch(self, command, env, name, stdout=subprocess.DEVNULL, stderr_path=None):
        """Starts a program and returns its window once it is mapped. What
        the program writes to standard error goes to `stderr_path` if given.

        On this Xvfb an xcb client now and then fails to connect when other
        clients connect at the same moment (xdotool polling for the window,
        a desktop starting beside it on a loaded machine); a program that
        died of that is started again, a little later each time, for about
        fifteen seconds at most."""
        pause = 0.1
        for _ in range(8):
            with (open(stderr_path, "w+") if stderr_path else tempfile.TemporaryFile(mode="w+")) as errors:
                process = subprocess.Popen(command, env=env, stdout=stdout, stderr=errors)
                self.processes.append(process)
                for _ in range(300):
                    found = self.xdo("search", "--all", "--onlyvisible", "--pid", str(process.pid), "--name",
                                     f"^{name}$", check=False)
                    if found:
                        return found.split()[0]
                    if process.poll() is not None:
                        break
                    time.sleep(0.05)
                errors.seek(0)
                said = errors.read()
            if process.poll() is None or "could not connect to display" not in said:
                break
            time.sleep(pause)
            pause = min(pause * 2, 4)
        server = ""
        if env.get("KALVERO_XVFB_LOG"):
            with open(env["KALVERO_XVFB_LOG"], encoding="utf-8", errors="replace") as log:
                server = log.read()[-2000:]
        raise RuntimeError(f"no window {name} (exit status {process.poll()}); it said {said!r}; "
                           f"the X server said {server!r}")

    def start_kalvero(self, lang="de_DE.UTF-8", top=0, stderr_path=None, **extra_env):
        env = dict(self.env, LANG=lang, LC_ALL="", **extra_env)
        window = self.launch([self.kalvero], env, "Kalvero", stderr_path=stderr_path)
        self.xdo("windowmove", "--sync", window, "0", str(top))
        return window

    def click(self, window, place):
        x, y = place
        if place == BUTTON:
            geometry = self.xdo("getwindowgeometry", "--shell", window)
            width = int(re.search(r"^WIDTH=(\d+)", geometry, re.MULTILINE).group(1))
            x += width - WINDOW_WIDTH
        self.xdo("mousemove", "--window", window, str(x), str(y), "click", "1")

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

    def focus_changes(self):
        """Every focus change the receiver's window was told of, a grab's
        too: (milliseconds, "in" or "out", X notify mode)."""
        with open(self.focus_log.name, encoding="utf-8") as log:
            return [tuple(line.rstrip("\n").split("\t")) for line in log if line.count("\t") == 2]

    def keys(self):
        self.log.flush()
        return key_entries(self.log.name)

    def wait_for_keys(self, count, seconds, windows=()):
        """Waits until `count` keys arrived; returns them and every title seen."""
        titles = []

        def look():
            for window in windows:
                title = self.xdo("getwindowname", window)
                if not titles or titles[-1] != title:
                    titles.append(title)

        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            look()
            if len(self.keys()) >= count:
                break
            time.sleep(0.1)
        time.sleep(0.3)  # anything typed after the last expected key shows up too
        look()  # a trigger types first and sets its title after: the title that follows the last key
        return [text for _, text in self.keys()], titles


# Eight instances starting in one second, each with the longest channel:
# instance n types 32 keys alternating Shift, its capital letter and its
# small one.
EIGHT_LETTERS = "ABCDEFGH"


def eight_channels():
    return [(letter + letter.lower()) * 16 for letter in EIGHT_LETTERS]


def check_eight_runs(test, typed):
    """What arrives from eight instances starting in one second: the first
    types its channel and R; each armed after it ends the one before (S),
    then types its own, each run whole; the last one's S at the stop."""
    runs = typed.split("S")
    test.assertEqual(len(runs), 9, typed)
    test.assertEqual(runs[-1], "", "the stop typed last")
    for run in runs[:-1]:
        test.assertEqual(run, (run[0] + run[0].lower()) * 16 + "R", typed)
    test.assertEqual(sorted(run[0] for run in runs[:-1]), list(EIGHT_LETTERS), "every instance's run whole")


def typing_lock_path(display):
    """The file beside Kalvero's typing lock on X display `display` (":5"),
    whose path names the lock in the abstract socket namespace."""
    return f"/tmp/kalvero-typing-x{display.lstrip(':').split('.')[0]}.lock"


HOLD_LOCK = """
import socket, sys
held = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
held.bind("\\0" + sys.argv[1])
held.listen(16)
print("held", flush=True)
sys.stdin.read()
"""


def hold_typing_lock(display, as_user=()):
    """A process that holds Kalvero's typing lock on `display` until its
    input closes, as another program could (`as_user`: the command that
    runs it as another user, "setpriv …"); returns once it holds it."""
    holder = subprocess.Popen([*as_user, sys.executable, "-c", HOLD_LOCK, typing_lock_path(display)],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    held = holder.stdout.readline().strip() == "held"
    holder.stdout.close()
    if not held:
        holder.kill()
        raise RuntimeError("the lock could not be held")
    return holder


def key_entries(path, start=0):
    """What a key receiver logged to `path` from byte `start` on: (the
    milliseconds since the epoch, what the key gave) of each key."""
    with open(path, encoding="utf-8") as log:
        log.seek(start)
        return [tuple(line.rstrip("\n").split("\t", 1)) for line in log if "\t" in line]


def said(path, text):
    """Whether the file at `path` (a program's standard error, a service's
    log) holds `text`."""
    with open(path, encoding="utf-8", errors="replace") as log:
        return text in log.read()


def tail(log, characters=3000):
    """The end of what a program wrote to `log`, an open file, so far (all
    of it when `characters` is None)."""
    log.flush()
    with open(log.name, errors="replace") as written:
        text = written.read()
    return text if characters is None else text[-characters:]


def end(process, seconds=10):
    """Asks a program to end, and makes it end after `seconds`."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(seconds)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def wait_for(condition, seconds=15):
    """Polls until `condition()` gives something true, and returns that (or
    its last answer when the time is up)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        result = condition()
        if result:
            return result
        time.sleep(0.05)
    return condition()


def run_tests():
    """Runs the module's tests as unittest.main does, and says what was
    skipped: a run in which every test was skipped (a desktop this machine
    lacks) exits with 77, which CTest reports as skipped rather than
    passed."""
    program = unittest.main(verbosity=2, exit=False)
    result = program.result
    if result.skipped:
        print(f"SKIPPED {len(result.skipped)} of {result.testsRun}: " +
              ", ".join(test.id().rsplit(".", 1)[-1] for test, _ in result.skipped), file=sys.stderr)
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(77 if result.testsRun and len(result.skipped) == result.testsRun else 0)


class DesktopTestCase(unittest.TestCase):
    """Tests on one private X server for the class, with a fresh Desktop
    (Kalvero instances and a key receiver) for each test."""

    kalvero = os.environ.get("KALVERO_BIN", "build/Kalvero")
    receiver = os.environ.get("KEY_RECEIVER_BIN", "build/harness/key_receiver")

    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        cls.env = cls.x.env

    @classmethod
    def tearDownClass(cls):
        cls.x.stop()

    def setUp(self):
        self.d = Desktop(self.env, self.kalvero, self.receiver)

    def tearDown(self):
        self.d.close()

    def wait_title(self, window, prefix, seconds=5):
        """Waits until the window's title starts with `prefix`."""
        return wait_for(lambda: self.d.xdo("getwindowname", window).startswith(prefix), seconds)

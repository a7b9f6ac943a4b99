#!/usr/bin/env python3
"""The real Kalvero on a real GNOME Shell (headless, Wayland only): it picks
the RemoteDesktop portal by itself, GNOME's own portal asks the user (the
test answers its dialog over AT-SPI, as a screen reader's user would), and
the keys arrive in native Wayland applications: foot, a terminal, and the
tests' receiver. Kalvero's boxes and button are driven over AT-SPI too.

The seat has no keyboard unless a test plugs one in, as on a computer
driven by a remote control."""

import datetime
import os
import re
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import future, hhmmss, wait_for
from desktops.gnome import GnomeShell
from desktops.private_bus import SYSTEM_PYTHON

BUILD = os.environ.get("KALVERO_BUILD_DIR", "build")
KALVERO = os.environ.get("KALVERO_BIN", os.path.join(BUILD, "Kalvero"))
RECEIVER = os.environ.get("KEY_RECEIVER_BIN", os.path.join(BUILD, "harness", "key_receiver"))
HARNESS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "harness", "desktops")
DIALOG = "Remote desktop"
SUPER_L, ESCAPE, ALT_L, TAB = 0xffeb, 0xff1b, 0xffe9, 0xff09  # keysyms
FOCUS_EVENT = re.compile("\x1b\\[([IO])")  # what a terminal sends for focus in and out


def read(path):
    with open(path, encoding="utf-8", errors="replace") as text:
        return text.read()


class OnGnome(unittest.TestCase):
    keyboard = False
    lock_screen = False

    @classmethod
    def setUpClass(cls):
        cls.gnome = GnomeShell(keyboard=cls.keyboard, lock_screen=cls.lock_screen)
        cls.kalvero = cls.gnome.install(KALVERO)
        cls.receiver = cls.gnome.install(RECEIVER)

    @classmethod
    def tearDownClass(cls):
        cls.gnome.stop()

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="kalvero-gnome-test-")
        self.started = []

    def tearDown(self):
        for process in self.started:
            process.kill()
            process.wait()

    def start(self, command, stdout=subprocess.DEVNULL, **env):
        process = self.gnome.start(command, env=dict(self.gnome.env, **env), stdout=stdout)
        self.started.append(process)
        return process

    def start_kalvero(self, name="kalvero"):
        """Kalvero as the desktop starts it: no way of typing named. Returns
        the name its window is driven by (one instance's among several)."""
        self.stderr = os.path.join(self.dir, f"{name}.err")
        with open(self.stderr, "w") as errors:
            process = self.start([self.kalvero], stdout=errors, LANG="de_DE.UTF-8", QT_QPA_PLATFORM="wayland",
                                 QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
        app = f"Kalvero@{process.pid}"
        self.assertTrue(wait_for(lambda: self.gnome.accessible("tip", app, "Enable")[0], 30),
                        "Kalvero's window is not there: " + self.said())
        return app

    def said(self):
        return read(self.stderr)

    def act(self, *command):
        self.assertTrue(wait_for(lambda: self.gnome.accessible(*command)[0], 20), command)

    def arm(self, start, stop, channel="", app="Kalvero"):
        for box, text in (("start", hhmmss(start)), ("channel", channel), ("stop", hhmmss(stop))):
            self.act("fill", app, box, text)
        self.act("press", app, "Enable")

    def front_note(self):
        """What the instances note of the Kalvero window in front."""
        path = os.path.join(self.gnome.env["XDG_RUNTIME_DIR"], "kalvero-front")
        return read(path).strip() if os.path.exists(path) else ""

    def title(self, app):
        return self.gnome.accessible("title", app)[1]

    def dialogs(self):
        return int(self.gnome.accessible("dialogs", DIALOG)[1] or 0)

    def answer(self, answer):
        """Waits for GNOME's question and answers it."""
        self.assertTrue(wait_for(lambda: self.dialogs() == 1, 45),
                        f"GNOME did not ask ({self.dialogs()} dialogs); Kalvero said: {self.said()[-1500:]}")
        self.act("answer", DIALOG, answer)
        self.assertTrue(wait_for(lambda: self.dialogs() == 0, 20), "the question stayed")

    def start_foot(self):
        """foot, a terminal, typing what it gets into a file as it comes.
        It reports its focus there too (focus events, mode 1004), which
        foot_focus() reads and the text returned leaves out."""
        self.foot_log = os.path.join(self.gnome.env["HOME"], "typed")
        with open(self.foot_log, "w"):
            pass
        os.chmod(self.foot_log, 0o666)
        self.foot_said = os.path.join(self.dir, "foot.err")
        with open(self.foot_said, "w") as said:
            self.foot = self.start(["foot", "--", "sh", "-c",
                                    f"stty -icanon -echo min 1; printf '\\033[?1004h'; exec cat > {self.foot_log}"],
                                   stdout=said)
        return lambda: FOCUS_EVENT.sub("", read(self.foot_log))

    def foot_state(self):
        running = "running" if self.foot.poll() is None else f"ended with {self.foot.returncode}"
        return (f"foot ({running}) was told of the focus {self.foot_focus()!r}, the overview is "
                f"{self.gnome.overview()}; foot said {read(self.foot_said)[-500:]!r}")

    def foot_focus(self):
        """foot's focus events so far: "I" for each focus in, "O" out."""
        return "".join(FOCUS_EVENT.findall(read(self.foot_log)))

    def record_into_foot(self, expected):
        """Arms a recording of channel 7, shares, and the keys arrive in foot."""
        start = future(14)
        self.arm(start, start + datetime.timedelta(seconds=2), "7{ENTER}")
        self.answer("share")
        typed = self.start_foot()
        self.assertTrue(wait_for(lambda: typed() == expected, 40), repr(typed()) + self.said())


class GnomeWithoutKeyboard(OnGnome):
    def test_it_picks_the_portal_and_a_recording_arrives_whole(self):
        self.start_kalvero()
        self.assertIn("Keys are typed through the desktop portal's remote desktop", self.said())
        # The seat gets its keyboard at the grant, well before the start, so
        # the first key is not lost.
        self.record_into_foot("7\nRS")
        self.assertNotIn("not typed", self.said())

    def test_a_decline_is_shown(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.answer("cancel")
        self.assertTrue(wait_for(lambda: "Keys will not be typed: the desktop declined to let Kalvero type"
                                 in self.said()), self.said())

    def test_a_question_taken_back_is_not_answered_for_the_next(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.assertTrue(wait_for(lambda: self.dialogs() == 1, 45),
                        f"GNOME did not ask ({self.dialogs()} dialogs); Kalvero said: {self.said()[-1500:]}")
        # Disable takes the question back, and GNOME its dialog.
        self.act("press", "Kalvero", "Disable")
        self.assertTrue(wait_for(lambda: self.dialogs() == 0, 20), "the old dialog stayed")
        self.record_into_foot("7\nRS")
        self.assertNotIn("Keys will not be typed", self.said())

    def test_the_layout_is_learnt_when_the_seat_gets_a_keyboard(self):
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        # Without a keyboard the layout is not known, so nothing is refused.
        tip = lambda: self.gnome.accessible("tip", "Kalvero", "channel")[1]  # noqa: E731
        self.act("fill", "Kalvero", "channel", "é")
        self.assertNotIn("no key for", tip())
        self.answer("share")
        # The grant gives the seat its keyboard, and Kalvero its layout (US):
        # the channel is checked again.
        lacking = "the keyboard layout has no key for the character U+00E9"
        self.assertTrue(wait_for(lambda: lacking in tip(), 20), tip())

    def test_the_computer_is_kept_awake_as_far_as_gnome_and_logind_allow(self):
        log = os.path.join(self.dir, "logind.log")
        self.started.append(subprocess.Popen(
            [SYSTEM_PYTHON, os.path.join(HARNESS, "services", "fake_logind.py")],
            env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.gnome.env["DBUS_SYSTEM_BUS_ADDRESS"], SERVICE_LOG=log)))
        self.assertTrue(wait_for(lambda: self.gnome.has_name("org.freedesktop.login1", system=True)))
        self.start_kalvero()
        self.arm(future(3600), future(7200), "7")
        self.answer("cancel")
        # The tip's last line tells of sleep, after what is armed.
        tip = lambda: self.gnome.accessible("tip", "Kalvero", "Disable")[1].split("\n")[-1]  # noqa: E731
        self.assertTrue(wait_for(lambda: tip().startswith("Until the stop: "), 20), tip())
        self.assertEqual(tip(), "Until the stop: the desktop keeps the session from going idle, logind the computer "
                                "from sleeping")
        self.assertIn("INHIBIT sleep Kalvero", read(log))
        self.assertNotIn("Sleep is not prevented", self.said())


class GnomeWithKeyboard(OnGnome):
    keyboard = True

    def test_a_recording_arrives_whole_in_a_native_window(self):
        self.start_kalvero()
        start = future(14)
        self.arm(start, start + datetime.timedelta(seconds=2), "7{ENTER}")
        self.answer("share")
        log = os.path.join(self.dir, "keys")
        with open(log, "w") as keys:
            self.start([self.receiver], stdout=keys, QT_QPA_PLATFORM="wayland")
        arrived = lambda: [line.split("\t", 1)[1] for line in read(log).splitlines()]  # noqa: E731
        self.assertTrue(wait_for(lambda: len(arrived()) >= 4, 40), arrived())
        self.assertEqual(arrived(), ["7", "{ENTER}", "R", "S"])


    def test_the_overview_and_alt_tab_from_another_kalvero_keep_the_keys_until_the_front_is_known(self):
        """Another instance in front, as the start comes: the user glances
        at the overview and comes back to it (the shell gives it the
        keyboard back only as a key comes), then Alt+Tabs to foot, holding
        Alt a moment. The start waits through both, and arrives whole in
        foot once Alt is let go: nothing in the other's box, no Alt+R."""
        a = self.start_kalvero("a")
        start = future(25)
        self.arm(start, start + datetime.timedelta(minutes=5), "7{ENTER}", app=a)
        self.answer("share")
        typed = self.start_foot()
        self.assertTrue(wait_for(lambda: self.foot_focus().endswith("I"), 20), self.foot_state())
        b = self.start_kalvero("b")
        self.act("fill", b, "start", "21:00")
        waits = lambda title: wait_for(lambda: self.title(a) == title, 40)  # noqa: E731
        self.assertTrue(waits("Start waits: Kalvero in front"), self.title(a))

        self.gnome.tap(SUPER_L)
        self.assertTrue(wait_for(lambda: self.gnome.overview() == "true", 10), "the overview did not open")
        self.assertTrue(waits("Start waits: keyboard held"), self.title(a))
        self.gnome.tap(ESCAPE)
        self.assertTrue(wait_for(lambda: self.gnome.overview() == "false", 10), "the overview did not close")
        # The shell hands the keyboard back to B only as a key comes: the
        # start waits until B is known to have it again.
        self.assertTrue(wait_for(lambda: self.front_note() == b.split("@")[1], 20), self.front_note())
        self.assertTrue(waits("Start waits: Kalvero in front"), self.title(a))

        self.gnome.key(ALT_L, True)
        self.gnome.tap(TAB)
        time.sleep(1.5)  # the user looks at the switcher, Alt held
        self.gnome.key(ALT_L, False)
        self.assertTrue(wait_for(lambda: typed() == "7\nR", 30),
                        repr(typed()) + self.foot_state() + read(os.path.join(self.dir, "a.err")))
        self.assertEqual(self.gnome.accessible("text", b, "start")[1], "21:00")
        self.assertTrue(self.title(a).startswith("Stop in"), self.title(a))


class GnomeLockScreen(OnGnome):
    """GNOME Shell's own lock screen, which it builds with logind and GDM
    there (stand-ins here): locked across a start, nothing is typed into it,
    and the keys come right after the unlock.

    A key that did reach the lock screen shows up as input in Mutter's idle
    time, and opens the shell's password prompt, which the GDM stand-in
    cannot serve (no reauthentication channel): the shell then retries for
    ever and does not unlock on logind's Unlock, so the idle time is checked
    first."""

    lock_screen = True

    def shield(self):
        return {"(true,)": True, "(false,)": False}.get(self.gnome.screen_saver("GetActive"))

    def idle(self):
        """Milliseconds since the seat's last input event, any device's
        (Mutter's idle monitor): a key typed into the lock screen is one."""
        reply = self.gnome.run(["gdbus", "call", "--session", "--dest", "org.gnome.Mutter.IdleMonitor",
                                "--object-path", "/org/gnome/Mutter/IdleMonitor/Core",
                                "--method", "org.gnome.Mutter.IdleMonitor.GetIdletime"]).stdout
        return int(reply.strip("(),\n").split()[-1])

    def test_nothing_is_typed_into_the_lock_screen_and_the_keys_come_at_the_unlock(self):
        ways = {
            # logind locks the session (loginctl lock-session), the shell
            # follows and sets LockedHint; logind unlocks it.
            "logind": (lambda: self.gnome.session("Lock"), lambda: self.gnome.session("Unlock")),
            # The shell locks itself (asked as gnome-settings-daemon asks it
            # for Super+L; its menu's Lock does the same) and tells logind;
            # SetActive(false) takes it down as a right password does.
            "shell": (lambda: self.gnome.screen_saver("Lock"),
                      lambda: self.gnome.screen_saver("SetActive", "false")),
            # The shield up without a lock (as when the screen blanks with
            # locking off): only the shell's ActiveChanged tells it, no
            # LockedHint is set.
            "shield": (lambda: self.gnome.screen_saver("SetActive", "true"),
                       lambda: self.gnome.screen_saver("SetActive", "false")),
        }
        for way, (lock, unlock) in ways.items():
            with self.subTest(way=way):
                try:
                    self.lock_across_a_start(way, lock, unlock)
                finally:
                    # The next way starts afresh: unlocked, no Kalvero, no foot.
                    self.tearDown()
                    self.started.clear()
                    if self.shield():
                        self.gnome.screen_saver("SetActive", "false")
                        wait_for(lambda: self.shield() is False, 20)

    def lock_across_a_start(self, way, lock, unlock):
        self.assertIs(self.shield(), False)
        hints = len(read(self.gnome.logind_log).splitlines())
        self.start_kalvero()
        start = future(20)
        self.arm(start, start + datetime.timedelta(hours=2), "7{ENTER}")
        self.answer("share")
        typed = self.start_foot()
        # In front before the lock (a window that shows while the screen is
        # locked does not get the focus, which is another test). Once, on a
        # loaded machine, foot did not tell of the focus in 30 s: that is
        # the stage, not what is tested, so it is said and foot started again
        # while the start is still far enough ahead.
        if not wait_for(lambda: self.foot_focus().endswith("I"), 8):
            print(f"\n{way}: {self.foot_state()}; foot is started again", flush=True)
            self.foot.kill()
            typed = self.start_foot()
            self.assertTrue(wait_for(lambda: self.foot_focus().endswith("I"), 8), self.foot_state())
        locking = time.monotonic()
        lock()
        self.assertTrue(wait_for(self.shield, 20), "the lock screen did not show")
        self.assertTrue(wait_for(lambda: self.foot_focus().endswith("O")), "the lock screen left foot the focus")
        ahead = (start - datetime.datetime.now()).total_seconds()
        self.assertGreater(ahead, 0, "locked too late for the start")
        self.assertTrue(wait_for(lambda: f"Kalvero: The screen was locked at {hhmmss(start)}: the start waits for it "
                                         "to be unlocked" in self.said(), ahead + 20), self.said())
        self.assertEqual(typed(), "")
        since_locking = time.monotonic() - locking  # taken before the idle time is asked
        self.assertGreaterEqual(self.idle() / 1000, since_locking, "an input event reached the lock screen")
        unlocking = time.monotonic()
        unlock()
        self.assertTrue(wait_for(typed, 20), f"foot's focus: {self.foot_focus()}\n" + self.said())
        first = time.monotonic() - unlocking
        self.assertTrue(wait_for(lambda: typed() == "7\nR", 20), repr(typed()) + self.said())
        self.assertLess(self.idle() / 1000, time.monotonic() - unlocking, "the keys came as input events")
        self.assertTrue(wait_for(lambda: "Kalvero: The screen was unlocked at " in self.said()), self.said())
        self.assertNotIn("own window", self.said())
        self.assertIs(self.shield(), False)
        told = read(self.gnome.logind_log).splitlines()[hints:]
        self.assertEqual("LOCKED-HINT True" in told, way != "shield", told)
        print(f"\n{way}: locked {ahead:.1f} s before the start, the first key {first:.2f} s after the unlock was "
              f"asked; foot's focus: {self.foot_focus()}", flush=True)


del OnGnome  # the cases are in the classes above

if __name__ == "__main__":
    desktops.run_tests()

#!/usr/bin/env python3
"""A screen locker across a trigger, on a private X server: i3lock, which
grabs the keyboard as most X11 lockers do, logs what it receives with
--debug. Nothing is typed into it; Kalvero says why, and the keys arrive
once the screen is unlocked within the trigger's window. Locked past the
window, the start is missed and said so."""

import os
import signal
import subprocess
import tempfile
import time
import unittest

import desktops
from desktops import FAKED_CLOCK, DesktopTestCase, future, hhmmss, said, wait_for
from desktops.lockers import keyboard_grabbed
from desktops.private_bus import PrivateBus

NOWHERE = "unix:path=/nonexistent/kalvero-test-bus"


def read(path):
    with open(path, encoding="utf-8") as text:
        return text.read()

class ScreenLock(DesktopTestCase):
    def lock(self):
        """Starts i3lock and waits until it holds the keyboard; returns the
        path of its log."""
        log = os.path.join(tempfile.mkdtemp(), "i3lock.log")
        with open(log, "w", encoding="utf-8") as sink:
            self.locker = subprocess.Popen(["i3lock", "-n", "--debug"], env=self.env, stdout=sink,
                                           stderr=subprocess.STDOUT)
        self.addCleanup(self.unlock)
        self.assertTrue(wait_for(lambda: keyboard_grabbed(self.env["DISPLAY"]) is True), "i3lock grabs the keyboard")
        return log

    def unlock(self):
        if self.locker.poll() is None:
            self.locker.terminate()
            self.locker.wait(timeout=10)
        self.assertTrue(wait_for(lambda: keyboard_grabbed(self.env["DISPLAY"]) is False))

    def test_keys_wait_for_the_unlock(self):
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors)
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7{ENTER}")
        self.d.focus_receiver()
        locker_log = self.lock()
        # X tells only that another program holds the keyboard; the desktop
        # was told of no lock: said as what it is known to be.
        self.assertTrue(wait_for(lambda: said(errors, f"Kalvero: Another program held the keyboard at {hhmmss(start)} "
                                                      "(a screen locker, a menu or a window switcher): the start "
                                                      "waits for it to let go"), 20))
        self.assertEqual(self.d.keys(), [])
        self.unlock()
        keys, titles = self.d.wait_for_keys(3, 10, [window])
        self.assertEqual(keys, ["7", "{ENTER}", "R"])
        self.assertFalse([t for t in titles if t.startswith("Start in 23:")], "no countdown to tomorrow's start")
        self.assertTrue(self.wait_title(window, "Stop in "), titles)
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: The keyboard was free again at ")))
        with open(errors, encoding="utf-8") as log:
            self.assertNotIn("own window", log.read(), "no false word of where the keys went")
        with open(locker_log, encoding="utf-8") as log:
            self.assertNotIn("current password", log.read(), "the locker received nothing")

    @unittest.skipUnless(FAKED_CLOCK, "libfaketime is not installed, or this is the ASan build")
    def test_a_start_locked_past_its_window_is_missed(self):
        # A clock sixty times fast: the start's window of 14 min 24 s passes
        # in under fifteen seconds.
        errors = os.path.join(tempfile.mkdtemp(), "kalvero.err")
        window = self.d.start_kalvero(stderr_path=errors, LD_PRELOAD=FAKED_CLOCK,
                                      FAKETIME="@2026-12-12 22:14:00 x60")
        self.d.arm(window, "22:20", "23:50", "7")
        self.d.focus_receiver()
        locker_log = self.lock()
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: Another program held the keyboard at "), 30))
        self.assertTrue(wait_for(lambda: said(errors, "Kalvero: Another program held the keyboard past the start's "
                                                      "window: the start was missed"), 40))
        self.unlock()
        self.assertTrue(self.wait_title(window, "Start in 23:", 10), "armed for tomorrow's start")
        self.assertEqual(self.d.keys(), [])
        with open(locker_log, encoding="utf-8") as log:
            self.assertNotIn("current password", log.read())


class DesktopLocker(DesktopTestCase):
    """A locker that tells the desktop over D-Bus (a screen saver of the
    tests), on a private session bus."""

    def setUp(self):
        super().setUp()
        self.bus = PrivateBus()
        self.addCleanup(self.bus.stop)
        self.dir = tempfile.mkdtemp(prefix="kalvero-locker-")
        self.log = os.path.join(self.dir, "screen_saver.log")
        self.errors = os.path.join(self.dir, "kalvero.err")

    def start(self):
        return self.d.start_kalvero(stderr_path=self.errors, DBUS_SESSION_BUS_ADDRESS=self.bus.address,
                                    DBUS_SYSTEM_BUS_ADDRESS=NOWHERE)

    def start_locked_out(self, kind):
        """Arms a start a few seconds ahead with the receiver in front, and
        locks the tests' screen saver across it; returns the start once
        Kalvero says it waits and nothing was typed."""
        window = self.start()
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7")
        self.d.focus_receiver()
        self.bus.set_screen_saver_active(True, kind)
        self.assertTrue(wait_for(lambda: said(self.errors, f"Kalvero: The screen was locked at "
                                                           f"{hhmmss(start)}: the start waits"), 15))
        self.assertEqual(self.d.keys(), [])
        return start

    def test_a_screen_saver_that_never_answers_does_not_make_the_keys_late(self):
        self.bus.start_screen_saver(self.log, hung=True)
        window = self.start()
        start, stop = future(4), future(6)
        self.d.arm(window, hhmmss(start), hhmmss(stop), "7")
        self.d.focus_receiver()
        keys, _ = self.d.wait_for_keys(3, 12)
        self.assertEqual(keys, ["7", "R", "S"])
        arrived = {text: int(ms) / 1000 for ms, text in self.d.keys()}
        self.assertLess(arrived["R"] - start.timestamp(), 0.05, "R within 50 ms of its second")
        self.assertLess(arrived["S"] - stop.timestamp(), 0.05, "S within 50 ms of its second")
        self.assertTrue(said(self.log, "ASKED"), "the screen saver was asked, and never answered")

    def test_a_lock_it_signals_holds_the_start_and_its_unlock_types_it_at_once(self):
        # The wait is raised as a desktop notification, for a user away, and
        # replaced by the word of the keys typed; a notification service that
        # never answers delays nothing.
        notices = os.path.join(self.dir, "notifications.log")
        for kind, hung in (("freedesktop", False), ("gnome", True)):
            with self.subTest(kind=kind, notifications_hung=hung):
                self.bus.start_screen_saver(self.log, kind)
                notifier = self.bus.start_notifications(notices, hung)
                start = self.start_locked_out(kind)
                # Just after a whole second: the next tick is most of a
                # second away, so keys that come sooner came from the signal.
                time.sleep(1.05 - time.time() % 1)
                unlocked = time.time()
                self.bus.set_screen_saver_active(False, kind)
                keys, _ = self.d.wait_for_keys(2, 10)
                self.assertEqual(keys, ["7", "R"])
                self.assertLess(int(self.d.keys()[0][0]) / 1000 - unlocked, 0.5, "typed at the unlock's signal")
                self.assertTrue(wait_for(lambda: said(self.errors, "Kalvero: The screen was unlocked at ")))
                self.assertTrue(said(notices, f"NOTIFY Kalvero Kalvero The screen was locked at {hhmmss(start)}: "
                                              "the start waits for it to be unlocked"))
                self.assertTrue(said(notices, f"Recording: start {hhmmss(start)}, stop "), "it names its recording")
                if not hung:
                    # The word a user away finds is the last: the notice of the
                    # wait, which stays, is replaced by the one of the keys
                    # typed, good news that goes by itself; both under
                    # Kalvero's icon and entry. Kalvero ending takes it back.
                    self.assertTrue(wait_for(lambda: said(notices, "replacing 1: The screen was unlocked at ")))
                    entry = "icon=io.github.kalvero.Kalvero entry=io.github.kalvero.Kalvero"
                    self.assertTrue(said(notices, f"HOW expiry=0 urgency=1 {entry}"), read(notices))
                    self.assertTrue(said(notices, f"HOW expiry=10000 urgency=0 {entry}"), read(notices))
                    self.assertFalse(said(notices, "CLOSE"))
                    window = self.d.xdo("search", "--name", "^Stop in ").split()[0]
                    os.kill(int(self.d.xdo("getwindowpid", window)), signal.SIGTERM)
                    self.assertTrue(wait_for(lambda: said(notices, "CLOSE 1")), read(notices))
                notifier.kill()
                notifier.wait()
                os.remove(notices)
                self.d.close()
                self.d = type(self.d)(self.env, self.kalvero, self.receiver)

    def test_a_user_away_is_told_in_their_language(self):
        # German from LANG, with nothing in LANGUAGE to say otherwise: the
        # notification and its recording's name, and the line on stderr.
        notices = os.path.join(self.dir, "notifications.log")
        self.bus.start_screen_saver(self.log, "freedesktop")
        self.bus.start_notifications(notices)
        window = self.d.start_kalvero(stderr_path=self.errors, DBUS_SESSION_BUS_ADDRESS=self.bus.address,
                                      DBUS_SYSTEM_BUS_ADDRESS=NOWHERE, LANGUAGE="")
        start = future(4)
        self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7")
        self.d.focus_receiver()
        self.bus.set_screen_saver_active(True, "freedesktop")
        waits = f"Der Bildschirm war um {hhmmss(start)} gesperrt: Der Start wartet, bis er entsperrt ist"
        self.assertTrue(wait_for(lambda: os.path.exists(notices) and said(notices, waits), 15))
        self.assertTrue(said(notices, f"Aufnahme: Start {hhmmss(start)}, Stopp "), "it names its recording")
        self.assertTrue(said(self.errors, "Kalvero: " + waits))
        self.assertEqual(self.d.keys(), [])

    def test_a_screen_saver_that_leaves_the_bus_locked_holds_the_start_no_longer(self):
        # As GNOME Shell restarting while locked: no ActiveChanged(false)
        # comes, the name goes; a locker that comes back is asked afresh.
        for kind, restarts in (("gnome", False), ("freedesktop", True)):
            with self.subTest(kind=kind, restarts=restarts):
                saver = self.bus.start_screen_saver(self.log, kind)
                start = self.start_locked_out(kind)
                saver.kill()
                saver.wait()
                if restarts:
                    self.bus.start_screen_saver(self.log, kind)
                keys, _ = self.d.wait_for_keys(2, 10)
                self.assertEqual(keys, ["7", "R"])
                self.assertTrue(wait_for(lambda: said(self.errors, "Kalvero: The screen was unlocked at ")))
                self.d.close()
                self.d = type(self.d)(self.env, self.kalvero, self.receiver)

    def test_a_session_bus_that_goes_away_is_said_and_heard_again_once_it_is_back(self):
        # The bus dies while the screen saver says locked: nothing told
        # Kalvero of an unlock, so the start still waits, and it says the
        # bus went away. A bus comes back at the same address, with the
        # screen saver on it unlocked: Kalvero connects, says so, asks,
        # and types.
        self.bus.start_screen_saver(self.log)
        self.start_locked_out("freedesktop")
        window = self.d.xdo("search", "--name", "^Start waits").split()[0]
        self.bus.kill_daemon()
        self.assertTrue(wait_for(lambda: said(self.errors, "Kalvero: The session bus went away: Kalvero no longer "
                                                           "knows whether the screen is locked"), 15))
        self.assertEqual(self.d.xdo("getwindowname", window), "Start waits: screen locked")
        self.assertEqual(self.d.keys(), [])
        self.assertFalse(said(self.errors, "was unlocked"), "no unlock was told")
        self.bus.restart_daemon()
        self.bus.start_screen_saver(self.log)
        self.assertTrue(wait_for(lambda: said(self.errors, "Kalvero: The session bus is back"), 15))
        keys, _ = self.d.wait_for_keys(2, 10)
        self.assertEqual(keys, ["7", "R"])

    def test_logind_locking_the_session_holds_the_start_until_it_is_unlocked(self):
        # As `loginctl lock-session` does: logind sends Lock, and the
        # locker, once it shows, sets LockedHint. Each is enough alone: the
        # Lock signal covers the moment before the locker says anything.
        self.bus.start_logind(self.log)
        for locker_says, unlock in ((True, ("SetLockedHint", "boolean:false")), (False, ("Unlock",))):
            with self.subTest(locker_says=locker_says):
                window = self.d.start_kalvero(stderr_path=self.errors, DBUS_SESSION_BUS_ADDRESS=NOWHERE,
                                              DBUS_SYSTEM_BUS_ADDRESS=self.bus.address)
                start = future(4)
                self.d.arm(window, hhmmss(start), hhmmss(future(3600)), "7")
                self.d.focus_receiver()
                time.sleep(max(0.0, start.timestamp() - 2 - time.time()))
                self.bus.session("Lock")
                if locker_says:
                    self.bus.session("SetLockedHint", "boolean:true")
                self.assertTrue(wait_for(lambda: said(self.errors, f"Kalvero: The screen was locked at "
                                                                   f"{hhmmss(start)}: the start waits"), 15))
                self.assertEqual(self.d.keys(), [])
                time.sleep(1.05 - time.time() % 1)
                unlocked = time.time()
                self.bus.session(*unlock)
                keys, _ = self.d.wait_for_keys(2, 10)
                self.assertEqual(keys, ["7", "R"])
                self.assertLess(int(self.d.keys()[0][0]) / 1000 - unlocked, 0.5, "typed at the unlock's signal")
                self.d.close()
                self.d = type(self.d)(self.env, self.kalvero, self.receiver)


if __name__ == "__main__":
    desktops.run_tests()

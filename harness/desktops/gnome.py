"""A GNOME desktop for Kalvero's tests: a headless GNOME Shell of its own
(Wayland only), with the real xdg-desktop-portal and GNOME's portal behind
it, and the accessibility bus a screen reader (here, the tests) finds the
windows and the portal's dialog on.

GNOME Shell runs on a session bus and a system bus of its own (it does not
start without a system bus; a private one serves). Everything in the
session runs as the unprivileged user "nobody" when the tests run as root,
as CI does: the shell, the portals and the programs the tests start in it.
Headless, the seat has no keyboard: GNOME gives it one only when a remote
desktop session types its first key. `keyboard=True` stands in for a
keyboard plugged in, through a remote desktop session of the tests' own.

The shell builds its lock screen only where logind and GDM run: with
`lock_screen=True` stand-ins for both are on its system bus before it
starts, and it is in their one session (XDG_SESSION_ID), which it then
follows (logind's Lock and Unlock) and tells (SetLockedHint)."""

import os
import pwd
import shutil
import subprocess
import tempfile
import threading
import time

from . import tail, wait_for
from .private_bus import SYSTEM_PYTHON, bus_config

HERE = os.path.dirname(os.path.abspath(__file__))

# What the shell and the portal start on demand; nothing else may be (the
# system's list would bring in the calendar server and more).
ON_DEMAND = {
    "org.a11y.Bus": "/usr/libexec/at-spi-bus-launcher",
    "org.freedesktop.impl.portal.PermissionStore": "/usr/libexec/xdg-permission-store",
    "org.freedesktop.portal.Desktop": "/usr/libexec/xdg-desktop-portal",
    "org.freedesktop.impl.portal.desktop.gnome": "/usr/libexec/xdg-desktop-portal-gnome",
    # GNOME's keeping awake (the Inhibit portal) is GTK's portal's.
    "org.freedesktop.impl.portal.desktop.gtk": "/usr/libexec/xdg-desktop-portal-gtk",
}


class GnomeShell:
    SESSION = "/org/freedesktop/login1/session/_31"

    def __init__(self, keyboard=False, width=1280, height=800, lock_screen=False, x11=False):
        self.root = tempfile.mkdtemp(prefix="kalvero-gnome-")
        self.user = pwd.getpwnam("nobody") if os.getuid() == 0 else None
        os.chmod(self.root, 0o755)
        self.processes = []
        home, runtime, bus, services = (self.folder(name) for name in ("home", "runtime", "bus", "bus/services"))
        for name, executable in ON_DEMAND.items():
            self.write(os.path.join(services, f"{name}.service"), f"[D-BUS Service]\nName={name}\nExec={executable}\n")
        self.env = {
            "PATH": "/usr/local/bin:/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8",
            # Kalvero's words in the language the tests read them in.
            "LANGUAGE": os.environ.get("LANGUAGE", "en"),
            "USER": self.user.pw_name if self.user else os.environ.get("USER", ""),
            "XDG_RUNTIME_DIR": runtime, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local/share"), "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_CURRENT_DESKTOP": "GNOME", "XDG_SESSION_DESKTOP": "gnome", "XDG_SESSION_TYPE": "wayland",
            # Settings in memory: no dconf service to start.
            "GSETTINGS_BACKEND": "memory",
        }
        # A build with sanitizers runs in the session with its options.
        self.env.update({name: value for name, value in os.environ.items() if name.endswith("SAN_OPTIONS")})
        try:
            for kind in ("system", "session"):
                socket = os.path.join(bus, f"{kind}.socket")
                config = os.path.join(bus, f"{kind}.conf")
                self.write(config, bus_config(f"unix:path={socket}", kind, services if kind == "session" else None,
                                              any_user=True))
                daemon = self.start(["dbus-daemon", "--nofork", "--nopidfile", f"--config-file={config}",
                                     "--print-address=1"], stdout=subprocess.PIPE)
                address = daemon.stdout.readline().decode().strip()
                if not address:
                    raise RuntimeError(f"the {kind} bus did not start")
                self.env[f"DBUS_{kind.upper()}_BUS_ADDRESS"] = address
            if lock_screen:
                self.start_lock_screen_services()
            self.log = open(os.path.join(self.root, "gnome-shell.log"), "w+")
            shell = self.start(["gnome-shell", "--headless", "--wayland", "--wayland-display=wayland-0",
                                "--virtual-monitor", f"{width}x{height}"] + ([] if x11 else ["--no-x11"]),
                               stdout=self.log)
            self.env["WAYLAND_DISPLAY"] = "wayland-0"
            self.watching = threading.Event()
            threading.Thread(target=free_stuck_spawns, args=(shell.pid, self.watching), daemon=True).start()
            if not wait_for(lambda: self.has_name("org.gnome.Shell") or shell.poll() is not None, 60) \
                    or shell.poll() is not None:
                raise RuntimeError("GNOME Shell did not start: " + self.said())
            if x11:
                xwayland = wait_for(self.xwayland, 30)
                if not xwayland:
                    raise RuntimeError("the shell started no XWayland: " + self.said())
                self.env["DISPLAY"], self.env["XAUTHORITY"] = xwayland
            # The shell opens its overview once it has started, which keeps
            # the keyboard focus from every window; a user would close it.
            # Closed too early it would open after all, so it is closed once
            # seen, and again until it stays closed.
            wait_for(lambda: self.overview() == "true", 60)
            if not wait_for(self.close_overview, 120):
                raise RuntimeError("the overview stayed open: " + self.said())
            if keyboard:
                self.keyboard = self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", "mutter_keyboard.py")],
                                           stdout=subprocess.PIPE, stdin=subprocess.PIPE)
                if not self.keyboard.stdout.readline().startswith(b"ready"):
                    raise RuntimeError("no keyboard for the seat")
            for name in ("org.a11y.Bus", "org.freedesktop.impl.portal.desktop.gnome",
                         "org.freedesktop.impl.portal.desktop.gtk", "org.freedesktop.portal.Desktop"):
                self.start([ON_DEMAND[name]])
                if not wait_for(lambda: self.has_name(name), 30):  # noqa: B023 (waited for at once)
                    raise RuntimeError(f"{name} did not start")
        except BaseException:
            self.stop()
            raise

    def start_lock_screen_services(self):
        """logind's and GDM's stand-ins on the system bus, logging to
        `logind_log` (the session's locks and hints) and `gdm_log`."""
        self.logind_log, self.gdm_log = (os.path.join(self.root, name) for name in ("logind.log", "gdm.log"))
        for script, name, log in (("fake_logind.py", "org.freedesktop.login1", self.logind_log),
                                  ("fake_gdm.py", "org.gnome.DisplayManager", self.gdm_log)):
            # As the tests run (root in CI), as the real ones run as root.
            self.processes.append(subprocess.Popen(
                [SYSTEM_PYTHON, os.path.join(HERE, "services", script)], stdin=subprocess.DEVNULL,
                env=dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.env["DBUS_SYSTEM_BUS_ADDRESS"], SERVICE_LOG=log),
                start_new_session=True))
            if not wait_for(lambda: self.has_name(name, system=True), 30):  # noqa: B023 (waited for at once)
                raise RuntimeError(f"{script} did not take {name}")
        self.env["XDG_SESSION_ID"] = "31"

    def session(self, method, *arguments):
        """Calls a method of logind's session (Lock, Unlock); returns once
        it has answered."""
        done = self.run(["dbus-send", "--system", "--print-reply", "--dest=org.freedesktop.login1", self.SESSION,
                         f"org.freedesktop.login1.Session.{method}", *arguments])
        if done.returncode:
            raise RuntimeError(f"logind's {method}: {done.stderr}")

    def screen_saver(self, method, *arguments):
        """Calls a method of the shell's screen shield (org.gnome.ScreenSaver:
        Lock, SetActive, GetActive) and gives its answer. The shell answers
        Lock once its lock screen shows."""
        done = self.run(["gdbus", "call", "--session", "--timeout", "30", "--dest", "org.gnome.Shell.ScreenShield",
                         "--object-path", "/org/gnome/ScreenSaver", "--method", f"org.gnome.ScreenSaver.{method}",
                         *arguments])
        if done.returncode:
            raise RuntimeError(f"the screen shield's {method}: {done.stderr}")
        return done.stdout.strip()

    def folder(self, name):
        path = os.path.join(self.root, name)
        os.makedirs(path, 0o700)
        if self.user:
            os.chown(path, self.user.pw_uid, self.user.pw_gid)
        return path

    def write(self, path, text):
        with open(path, "w") as out:
            out.write(text)
        os.chmod(path, 0o644)

    def key(self, keysym, down):
        """Presses (`down`) or lets go of a key of the seat's keyboard, as
        the user would; returns once mutter has it."""
        self.keyboard.stdin.write(f"{keysym:x} {'down' if down else 'up'}\n".encode())
        self.keyboard.stdin.flush()
        if not self.keyboard.stdout.readline().startswith(b"done"):
            raise RuntimeError("the keyboard is gone")

    def tap(self, *keysyms):
        """Presses the keys in turn and lets them go in reverse: a chord."""
        for keysym in keysyms:
            self.key(keysym, True)
        for keysym in reversed(keysyms):
            self.key(keysym, False)

    def start(self, command, env=None, stdout=subprocess.DEVNULL, stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL):
        """Starts a program in the session, as its user; it ends with the
        session."""
        process = subprocess.Popen(command, env=env or self.env, cwd=self.env["HOME"], stdin=stdin,
                                   stdout=stdout, stderr=stderr, start_new_session=True, **self.as_user())
        self.processes.append(process)
        return process

    def run(self, command, **extra):
        """Runs a program in the session, as its user, and waits for it."""
        return subprocess.run(command, env=self.env, cwd=self.env["HOME"], stdin=subprocess.DEVNULL,
                              capture_output=True, text=True, timeout=60, **self.as_user(), **extra)

    def as_user(self):
        """What makes a program run as the session's user."""
        return {"user": self.user.pw_uid, "group": self.user.pw_gid, "extra_groups": []} if self.user else {}

    def install(self, binary):
        """A copy of a program the session's user may run wherever the build
        is."""
        copy = os.path.join(self.root, os.path.basename(binary))
        shutil.copy(binary, copy)
        os.chmod(copy, 0o755)
        return copy

    def xwayland(self):
        """The display and the authority file of the shell's XWayland (it
        keeps the file in the session's runtime folder), once it runs."""
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
                    arguments = cmdline.read().decode(errors="replace").split("\0")
            except OSError:
                continue
            if os.path.basename(arguments[0]) != "Xwayland" or "-auth" not in arguments:
                continue
            authority = arguments[arguments.index("-auth") + 1]
            if authority.startswith(self.root + os.sep) and arguments[1].startswith(":"):
                return arguments[1], authority
        return None

    def has_name(self, name, system=False):
        """Whether `name` is owned on the session's bus (its system bus when
        `system`)."""
        result = self.run(["dbus-send", "--system" if system else "--session", "--print-reply", "--reply-timeout=5000",
                           "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                           "org.freedesktop.DBus.NameHasOwner", f"string:{name}"])
        return "boolean true" in result.stdout

    def shell_property(self, method, name, *value):
        # A shell busy starting answers late: asked again rather than waited on.
        return self.run(["gdbus", "call", "--session", "--timeout", "5", "--dest", "org.gnome.Shell", "--object-path",
                         "/org/gnome/Shell", "--method", f"org.freedesktop.DBus.Properties.{method}",
                         "org.gnome.Shell", name, *value]).stdout.strip()

    def close_overview(self):
        """Closes the overview: whether it is closed a moment later."""
        self.shell_property("Set", "OverviewActive", "<false>")
        return wait_for(lambda: self.overview() == "false", 2)

    def overview(self):
        return {"(<true>,)": "true", "(<false>,)": "false"}.get(self.shell_property("Get", "OverviewActive"))

    def accessible(self, *command):
        """Runs accessible_control.py in the session (see there): whether it
        did what it was asked, and what it printed."""
        done = self.run([SYSTEM_PYTHON, os.path.join(HERE, "accessible_control.py"), *command])
        return done.returncode == 0, done.stdout.strip()

    def said(self):
        return tail(self.log)

    def stop(self):
        """Ends every program of the session, those the buses started too:
        asked to end, and after five seconds made to."""
        if hasattr(self, "watching"):
            self.watching.set()
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, 15)
                except ProcessLookupError:
                    pass
        deadline = time.monotonic() + 5
        for process in reversed(self.processes):
            try:
                process.wait(max(0.0, deadline - time.monotonic()))
            except subprocess.TimeoutExpired:
                try:
                    os.killpg(process.pid, 9)
                except ProcessLookupError:
                    pass
                process.wait()
            if process.stdout:
                process.stdout.close()
        # What a bus started on demand runs in the bus's process group, which
        # is gone; anything of the user's left in the session's folders goes.
        subprocess.run(["pkill", "-KILL", "-f", self.root], check=False)
        if getattr(self, "log", None):
            self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)


# Workarounds for GNOME Shell 43, as Debian 12 ships it.

def free_stuck_spawns(shell, stopped):
    """GNOME Shell 43 starts ibus-daemon with a JavaScript function run
    in the forked child before exec. Now and then (one start in six
    here) another thread held GLib's type lock at the fork, the child
    waits for it for ever, and the shell waits for the child: frozen,
    answering nothing. A child still the shell's own image seconds after
    its fork is that child; ended, it lets the shell go on (the spawn
    counts as done, and ibus-daemon is not installed anyway)."""
    image = os.path.realpath(f"/proc/{shell}/exe")
    seen = set()
    while not stopped.wait(1):
        forked = set()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/stat") as stat:
                    parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                if parent == shell and os.path.realpath(f"/proc/{pid}/exe") == image:
                    forked.add(int(pid))
            except (OSError, IndexError, ValueError):
                continue  # ended meanwhile, or not ours to read
        for pid in forked & seen:
            try:
                os.kill(pid, 9)
            except ProcessLookupError:
                pass
        seen = forked


def end_sessions(sessions):
    """Ends every process still in one of the sessions the harness started
    (each program of the session starts a session of its own): what a bus
    started on demand, and what those started, which outlive their group's
    leader."""
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/stat") as stat:
                session = int(stat.read().rsplit(")", 1)[1].split()[3])
        except (OSError, IndexError, ValueError):
            continue  # ended meanwhile
        if session in sessions:
            try:
                os.kill(int(pid), 9)
            except ProcessLookupError:
                pass

"""A private D-Bus bus for the tests, with nothing on it but what a test
starts: no service is started on demand, so a service the test did not
start is simply absent."""

import os
import signal
import subprocess
import tempfile
import time

SYSTEM_PYTHON = "/usr/bin/python3"  # the one Debian's python3-dbus belongs to
PORTAL = "/usr/libexec/xdg-desktop-portal"
HERE = os.path.dirname(os.path.abspath(__file__))

BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>{kind}</type>
  <listen>{listen}</listen>
  <auth>EXTERNAL</auth>
  {services}
  <policy context="default">
    {users}
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


def bus_config(listen, kind="session", services_dir=None, any_user=False):
    """The configuration of a test bus where any client may own any name
    and see every message: `listen` is dbus-daemon's address to listen on;
    `services_dir` holds the services started on demand (none otherwise);
    `any_user` lets every user connect, not only the bus's own."""
    return BUS_CONFIG.format(kind=kind, listen=listen,
                             services=f"<servicedir>{services_dir}</servicedir>" if services_dir else "",
                             users='<allow user="*"/>' if any_user else "")


# The portal finds its backends through files like these; for each
# interface it takes the one whose UseIn names the desktop in
# XDG_CURRENT_DESKTOP.
PORTAL_FILE = """[portal]
DBusName={name}
Interfaces={interface};
UseIn=kalvero-test
"""
BACKENDS = {
    "inhibit": ("inhibit_backend.py", "org.freedesktop.impl.portal.KalveroTest",
                "org.freedesktop.impl.portal.Inhibit"),
    "remote_desktop": ("remote_desktop_backend.py", "org.freedesktop.impl.portal.KalveroRemoteDesktopTest",
                       "org.freedesktop.impl.portal.RemoteDesktop"),
}


class PrivateBus:
    def __init__(self):
        self.dir = tempfile.mkdtemp(prefix="kalvero-bus-")
        self.config = os.path.join(self.dir, "bus.conf")
        self.socket = os.path.join(self.dir, "bus")
        with open(self.config, "w") as out:
            out.write(bus_config(f"unix:path={self.socket}"))
        self.processes = []
        self.start_daemon()
        # As a systemd user session gives it: the path, with no guid, so a
        # bus restarted there is the same bus to its clients.
        self.address = f"unix:path={self.socket}"

    def start_daemon(self):
        self.daemon = subprocess.Popen(["dbus-daemon", "--config-file", self.config, "--nofork", "--print-address=1"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if not self.daemon.stdout.readline().strip():
            raise RuntimeError("dbus-daemon did not start")

    def kill_daemon(self):
        """The bus goes away, as when its daemon crashes; its services stay."""
        self.daemon.kill()
        self.daemon.wait()
        self.daemon.stdout.close()
        if os.path.exists(self.socket):
            os.unlink(self.socket)

    def restart_daemon(self):
        """A new bus at the same address, with no service on it yet: those
        of the bus before end."""
        self.stop_services()
        self.start_daemon()

    def stop_services(self):
        """Ends each service with what it started (the accessibility bus's
        own dbus-daemon): its whole process group."""
        for process in self.processes:
            try:
                os.killpg(process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            process.wait()
        self.processes.clear()

    def stop(self):
        self.stop_services()
        if self.daemon.poll() is None:
            self.kill_daemon()

    def has_owner(self, name):
        result = subprocess.run(["dbus-send", f"--bus={self.address}", "--print-reply=literal",
                                 "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus.NameHasOwner", f"string:{name}"],
                                capture_output=True, text=True, timeout=10)
        return "true" in result.stdout

    def start(self, command, owns, env):
        """Starts a service, in a process group of its own, and waits until
        it owns its name on the bus."""
        process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        self.processes.append(process)
        for _ in range(400):
            if self.has_owner(owns):
                return process
            if process.poll() is not None:
                break
            time.sleep(0.05)
        raise RuntimeError(f"{command[-1]} did not take the name {owns}")

    def start_portal(self, log, decline=False, backend="inhibit", mode=None, release=None):
        """The real xdg-desktop-portal, with one backend of the tests: the
        Inhibit one, or the RemoteDesktop one. `mode` tells the backend how
        to answer ("grant" unless `decline`)."""
        script, name, interface = BACKENDS[backend]
        portals = os.path.join(self.dir, "portals")
        os.makedirs(portals, exist_ok=True)
        with open(os.path.join(portals, "kalvero-test.portal"), "w") as out:
            out.write(PORTAL_FILE.format(name=name, interface=interface))
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, SERVICE_LOG=log,
                   BACKEND_MODE=mode or ("decline" if decline else "grant"), BACKEND_RELEASE=release or "")
        env.pop("DISPLAY", None)
        self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", script)], name, env)
        # The portal exports its interfaces before it takes its name.
        self.start([PORTAL], "org.freedesktop.portal.Desktop",
                   dict(env, XDG_DESKTOP_PORTAL_DIR=portals, XDG_CURRENT_DESKTOP="kalvero-test"))

    def start_slow_portal(self, log, release):
        """A portal that answers what it offers only once `release` exists."""
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, SERVICE_LOG=log, RELEASE=release)
        env.pop("DISPLAY", None)
        self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", "slow_portal.py")],
                   "org.freedesktop.portal.Desktop", env)

    def start_accessibility(self):
        """The accessibility bus a screen reader finds applications on, its
        socket in this bus's folder (not the user's shared cache)."""
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, XDG_RUNTIME_DIR=self.dir)
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], "org.a11y.Bus", env)

    def accessible_tree(self, application, env):
        """(role, name) of every accessible object of `application`, as a
        screen reader finds them; empty while it is not there yet."""
        result = subprocess.run([SYSTEM_PYTHON, os.path.join(HERE, "accessible_control.py"), "tree", application],
                                env=dict(env, DBUS_SESSION_BUS_ADDRESS=self.address), capture_output=True,
                                text=True, timeout=30)
        return [tuple(line.split("\t", 1)) for line in result.stdout.splitlines() if "\t" in line]

    def start_screen_saver(self, log, kind="freedesktop", hung=False):
        """A screen saver of the tests (`kind` freedesktop or gnome) that
        locks and unlocks on SetActive; `hung`: it never answers GetActive.
        Returns its process."""
        interface = {"freedesktop": "org.freedesktop.ScreenSaver", "gnome": "org.gnome.ScreenSaver"}[kind]
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, SERVICE_LOG=log,
                   SCREEN_SAVER_MODE="hung" if hung else "answer")
        env.pop("DISPLAY", None)
        return self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", "screen_saver.py"), kind], interface, env)

    def start_notifications(self, log, hung=False):
        """A desktop's notification service that logs each Notify; `hung`:
        it never answers."""
        env = dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.address, SERVICE_LOG=log,
                   NOTIFICATIONS_MODE="hung" if hung else "answer")
        env.pop("DISPLAY", None)
        return self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", "notifications.py")],
                          "org.freedesktop.Notifications", env)

    def set_screen_saver_active(self, active, kind="freedesktop"):
        """Locks or unlocks the tests' screen saver; returns once it has
        sent ActiveChanged."""
        interface, path = {"freedesktop": ("org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"),
                           "gnome": ("org.gnome.ScreenSaver", "/org/gnome/ScreenSaver")}[kind]
        subprocess.run(["dbus-send", f"--bus={self.address}", "--print-reply", f"--dest={interface}", path,
                        f"{interface}.SetActive", f"boolean:{'true' if active else 'false'}"],
                       check=True, capture_output=True, timeout=10)

    def start_logind(self, log):
        """A stand-in for logind, on this bus taken as the system bus."""
        env = dict(os.environ, DBUS_SYSTEM_BUS_ADDRESS=self.address, SERVICE_LOG=log)
        self.start([SYSTEM_PYTHON, os.path.join(HERE, "services", "fake_logind.py")], "org.freedesktop.login1", env)

    def session(self, method, *arguments):
        """Calls a method of the logind stand-in's session (Lock, Unlock,
        SetLockedHint with "boolean:true"); returns once it has answered."""
        subprocess.run(["dbus-send", f"--bus={self.address}", "--print-reply", "--dest=org.freedesktop.login1",
                        "/org/freedesktop/login1/session/_31", f"org.freedesktop.login1.Session.{method}",
                        *arguments], check=True, capture_output=True, timeout=10)

"""A KDE Plasma compositor for the tests: KWin on its virtual backend, with a
session bus of its own, and programs installed for it by desktop entries
(KWin offers its fake input only to a program whose entry's Exec is that
very file).

The packaged kwin_wayland carries a file capability that keeps it from
starting in a container; a copy of the binary, without it, runs."""

import os
import shutil
import subprocess
import tempfile

from . import end, tail, wait_for

KWIN = "/usr/bin/kwin_wayland"


class KWin:
    def __init__(self, entries=(), data_dirs=()):
        """`entries`: (name, executable) of programs to install desktop
        entries for that ask for fake input, before KWin starts;
        `data_dirs`: where installed programs put theirs."""
        self.root = tempfile.mkdtemp(prefix="kalvero-kwin-")
        folders = {name: os.path.join(self.root, name) for name in ("run", "config", "cache", "data", "share")}
        for folder in folders.values():
            os.mkdir(folder, 0o700)
        applications = os.path.join(folders["share"], "applications")
        os.mkdir(applications)
        for name, executable in entries:
            self.install_entry(applications, name, executable)
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        address = self.bus.stdout.readline().strip()
        self.env = dict(os.environ, XDG_RUNTIME_DIR=folders["run"], XDG_CONFIG_HOME=folders["config"],
                        XDG_CACHE_HOME=folders["cache"], XDG_DATA_HOME=folders["data"],
                        XDG_DATA_DIRS=":".join([*data_dirs, folders["share"], "/usr/local/share", "/usr/share"]),
                        WAYLAND_DISPLAY="wayland-kalvero", DBUS_SESSION_BUS_ADDRESS=address)
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "KALVERO_KEYS"):
            self.env.pop(name, None)
        binary = os.path.join(self.root, "kwin_wayland")
        shutil.copy(KWIN, binary)
        self.log = open(os.path.join(self.root, "kwin.log"), "w+")
        self.process = subprocess.Popen(
            [binary, "--virtual", "--width", "1024", "--height", "768", "--socket", "wayland-kalvero",
             "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"],
            env=self.env, stdout=self.log, stderr=subprocess.STDOUT, cwd=self.root)
        socket = os.path.join(folders["run"], "wayland-kalvero")
        if not wait_for(lambda: (os.path.exists(socket) and self.answers()) or self.process.poll() is not None, 60) \
                or self.process.poll() is not None:
            said = self.said()
            self.stop()
            raise RuntimeError("KWin did not start: " + said)

    @staticmethod
    def install_entry(applications, name, executable):
        with open(os.path.join(applications, f"{name}.desktop"), "w") as entry:
            entry.write(f"[Desktop Entry]\nType=Application\nName={name}\nExec={executable}\nNoDisplay=true\n"
                        "X-KDE-Wayland-Interfaces=org_kde_kwin_fake_input\n")

    def dbus(self, *args):
        return subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin", *args],
                              env=self.env, capture_output=True, text=True, timeout=10)

    def answers(self):
        return self.dbus("/KWin", "org.freedesktop.DBus.Peer.Ping").returncode == 0

    def said(self):
        return tail(self.log, None)

    def script(self, source):
        """Runs a KWin script once; what it prints lands in KWin's log."""
        path = os.path.join(self.root, "script.js")
        with open(path, "w") as out:
            out.write(source)
        self.dbus("/Scripting", "org.kde.kwin.Scripting.loadScript", f"string:{path}", "string:kalvero-test")
        self.dbus("/Scripting", "org.kde.kwin.Scripting.start")
        self.dbus("/Scripting", "org.kde.kwin.Scripting.unloadScript", "string:kalvero-test")

    def activate(self, pid):
        """Gives the keyboard to the window of a process, and waits until
        KWin says it has it."""
        self.script(f"for (const c of workspace.clientList()) if (c.pid == {pid}) workspace.activeClient = c;")
        return wait_for(lambda: self.active_pid() == pid, 10)

    def active_pid(self):
        marker = f"KALVERO_ACTIVE {len(self.said())} "
        self.script(f'print("{marker}" + (workspace.activeClient ? workspace.activeClient.pid : 0));')
        found = wait_for(lambda: [line for line in self.said().splitlines() if marker in line], 5)
        return int(found[-1].split(marker)[1]) if found else 0

    def title(self, pid):
        marker = f"KALVERO_TITLE {len(self.said())} "
        # The program's own window, not a balloon or tooltip it shows.
        self.script(f"for (const c of workspace.clientList()) if (c.pid == {pid} && c.normalWindow) "
                    f"print(\"{marker}\" + c.caption);")
        found = wait_for(lambda: [line for line in self.said().splitlines() if marker in line], 5)
        return found[-1].split(marker, 1)[1] if found else None

    def window_of(self, process, seconds=30):
        """Waits until the process has a window, and returns its title."""
        return wait_for(lambda: process.poll() is None and self.title(process.pid), seconds)

    def stop(self):
        end(self.process, 15)
        self.bus.kill()
        self.bus.wait()
        self.bus.stdout.close()
        self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)

"""Real session managers of Debian, started as a user's login starts them,
on a private X server: xfce4-session (through startxfce4) and mate-session,
each with a private home, its own session bus, session saving on, and
nothing else of the desktop (no panel, no window manager, no autostarted
programs). A login, a logout with the session saved, and a login again,
after which the session manager restarts the programs it saved."""

import glob
import os
import subprocess
import tempfile
import time
import uuid

from desktops import wait_for

XFCE_SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<channel name="xfce4-session" version="1.0">
  <property name="general" type="empty">
    <property name="FailsafeSessionName" type="string" value="Failsafe"/>
    <property name="SessionName" type="string" value="Default"/>
    <property name="SaveOnExit" type="bool" value="true"/>
    <property name="AutoSave" type="bool" value="false"/>
    <property name="PromptOnLogout" type="bool" value="false"/>
  </property>
  <property name="startup" type="empty">
    <property name="ssh-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
    <property name="gpg-agent" type="empty"><property name="enabled" type="bool" value="false"/></property>
  </property>
  <property name="sessions" type="empty">
    <property name="Failsafe" type="empty">
      <property name="IsFailsafe" type="bool" value="true"/>
      <property name="Count" type="int" value="1"/>
      <property name="Client0_Command" type="array"><value type="string" value="true"/></property>
      <property name="Client0_Priority" type="int" value="15"/>
      <property name="Client0_PerScreen" type="bool" value="false"/>
    </property>
  </property>
</channel>
"""
# An empty failsafe session makes xfce4-session ask about it and hang: one
# client that ends at once. Its settings are read when xfconfd starts.

MATE_SETTINGS = [("auto-save-session", "true"), ("required-components-list", "[]"), ("default-session", "[]"),
                 ("gnome-compat-startup", "[]"), ("logout-prompt", "false")]


def available(kind):
    return os.path.exists("/usr/bin/startxfce4" if kind == "xfce" else "/usr/bin/mate-session")


class DesktopSession:
    """One user of one desktop (`kind`: "xfce" or "mate") on a private X
    server: logins, each with a session bus of its own, and logouts."""

    def __init__(self, kind):
        self.kind = kind
        self.tag = uuid.uuid4().hex
        self.base = tempfile.mkdtemp(prefix=f"kalvero-{kind}-")
        home = os.path.join(self.base, "home")
        runtime = os.path.join(self.base, "run")
        os.makedirs(runtime, mode=0o700)
        self.env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "USER": "root", "LOGNAME": "root", "SHELL": "/bin/sh",
                    "HOME": home, "XDG_CONFIG_HOME": os.path.join(home, ".config"),
                    "XDG_CACHE_HOME": os.path.join(home, ".cache"),
                    "XDG_DATA_HOME": os.path.join(home, ".local/share"), "XDG_RUNTIME_DIR": runtime,
                    # Keeps the session's GTK programs from starting the accessibility bus.
                    "NO_AT_BRIDGE": "1",
                    # Everything started here carries it, so only that is ended.
                    "KALVERO_SESSION_TAG": self.tag}
        for name in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
            os.makedirs(self.env[name], exist_ok=True)
        self.logins = 0
        self.bus = self.manager = None
        self.session_env = None
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp", "-screen", "0",
                                      "1280x800x24"], pass_fds=[write], env=self.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL, start_new_session=True)
        os.close(write)
        with os.fdopen(read) as number:
            self.env["DISPLAY"] = ":" + number.readline().strip()
        self.write_settings()

    def write_settings(self):
        """No programs of the system's autostart; one of ours that tells the
        session's environment once the session is up."""
        autostart = os.path.join(self.env["XDG_CONFIG_HOME"], "autostart")
        os.makedirs(autostart, exist_ok=True)
        for entry in glob.glob("/etc/xdg/autostart/*.desktop"):
            with open(os.path.join(autostart, os.path.basename(entry)), "w") as out:
                out.write("[Desktop Entry]\nType=Application\nName=hidden\nExec=true\nHidden=true\n")
        tell = os.path.join(self.base, "tell-environment")
        with open(tell, "w") as out:
            out.write(f"#!/bin/sh\nenv -0 > {self.base}/env.$$ && mv {self.base}/env.$$ {self.base}/env.$LOGIN\n")
        os.chmod(tell, 0o755)
        with open(os.path.join(autostart, "zz-tell-environment.desktop"), "w") as out:
            out.write(f"[Desktop Entry]\nType=Application\nName=tell\nExec={tell}\nX-MATE-Autostart-Phase=Application\n")
        if self.kind == "xfce":
            folder = os.path.join(self.env["XDG_CONFIG_HOME"], "xfce4/xfconf/xfce-perchannel-xml")
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "xfce4-session.xml"), "w") as out:
                out.write(XFCE_SETTINGS)

    def login(self, lang="C.UTF-8"):
        """Logs in; returns once the session's programs were started."""
        self.logins += 1
        env = dict(self.env, LANG=lang, LOGIN=str(self.logins))
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, start_new_session=True)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.bus.stdout.readline().decode().strip()
        if self.kind == "mate":
            for key, value in MATE_SETTINGS:
                subprocess.run(["gsettings", "set", "org.mate.session", key, value], env=env, check=True,
                               capture_output=True, timeout=20)
        self.manager = subprocess.Popen(["startxfce4"] if self.kind == "xfce" else ["mate-session"], env=env,
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, start_new_session=True)
        told = os.path.join(self.base, f"env.{self.logins}")
        if not wait_for(lambda: os.path.exists(told), 60):
            raise RuntimeError(f"{self.kind}: the session did not start its programs")
        with open(told, "rb") as environment:
            pairs = [item.decode().split("=", 1) for item in environment.read().split(b"\0") if b"=" in item]
        self.session_env = dict(pairs)
        # The autostarted program's own startup id: a client started with it
        # would take over that program's place in the session.
        self.session_env.pop("DESKTOP_AUTOSTART_ID", None)
        self.session_env.pop("LOGIN", None)

    def start(self, command, stderr=subprocess.DEVNULL, **extra):
        """A program of the session, as one started from its menu."""
        return subprocess.Popen(command, env=dict(self.session_env, **extra), stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=stderr, start_new_session=True)

    def logout(self, save=True):
        """Logs out (with the session saved); the seconds until the session
        manager ended."""
        command = {("xfce", True): ["xfce4-session-logout", "--logout"], ("xfce", False): ["xfce4-session-logout", "--fast"],
                   ("mate", True): ["mate-session-save", "--logout"],
                   ("mate", False): ["mate-session-save", "--force-logout"]}[(self.kind, save)]
        began = time.monotonic()
        subprocess.run(command, env=self.session_env, capture_output=True, timeout=30)
        try:
            self.manager.wait(20)
        except subprocess.TimeoutExpired:
            self.manager.kill()
            self.manager.wait(10)
            raise RuntimeError(f"{self.kind}: the session did not end within 20 s of the logout")
        took = time.monotonic() - began
        self.bus.terminate()
        self.bus.wait(10)
        return took

    def processes(self, name=None):
        """The running processes of this session's logins (whose program is
        `name`, where given), with their command lines."""
        found = []
        needle = f"KALVERO_SESSION_TAG={self.tag}".encode()
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                with open(f"/proc/{pid}/environ", "rb") as environment:
                    if needle not in environment.read().split(b"\0"):
                        continue
                with open(f"/proc/{pid}/cmdline", "rb") as line:
                    command = [part.decode(errors="replace") for part in line.read().split(b"\0")[:-1]]
                with open(f"/proc/{pid}/stat") as stat:
                    if stat.read().rsplit(")", 1)[1].split()[0] in ("Z", "X"):
                        continue
            except OSError:
                continue
            if int(pid) != os.getpid() and (name is None or (command and os.path.basename(command[0]) == name)):
                found.append((int(pid), command))
        return found

    def close(self):
        for process in (self.manager, self.bus):
            if process and process.poll() is None:
                process.kill()
                process.wait(10)
        for pid, _ in self.processes():
            try:
                os.kill(pid, 9)
            except OSError:
                pass
        self.xvfb.terminate()
        self.xvfb.wait(10)

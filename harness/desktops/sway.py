"""A Wayland desktop for Kalvero's tests and benchmark: a headless sway of
their own with XWayland, a key receiver on each side, and a typist that
types into the focused window as a user at the keyboard would.

sway refuses to run as root, and CI runs as root: then sway runs as the
unprivileged user "nobody" in a runtime directory of its own, and the
clients (root) reach its socket by its full path."""

import json
import os
import pwd
import shutil
import subprocess
import tempfile
import time

from . import end, key_entries, tail, wait_for

NOBODY = 65534


class Sway:
    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="kalvero-sway-")
        as_root = os.getuid() == 0
        compositor_dir = os.path.join(self.root, "compositor")
        client_dir = os.path.join(self.root, "client") if as_root else compositor_dir
        for folder in {compositor_dir, client_dir}:
            os.mkdir(folder, 0o700)
        config = os.path.join(compositor_dir, "config")
        with open(config, "w") as out:
            # XWayland at once, open to the tests' user (it lets in only
            # sway's own otherwise), and the environment sway gives its
            # clients written where the tests read it.
            user = pwd.getpwuid(os.getuid()).pw_name
            out.write("output HEADLESS-1 resolution 1024x768\n"
                      "xwayland force\n"
                      f"exec sh -c 'xhost +si:localuser:{user} >/dev/null && "
                      "env > \"$XDG_RUNTIME_DIR/sway-env.part\" && "
                      "mv \"$XDG_RUNTIME_DIR/sway-env.part\" \"$XDG_RUNTIME_DIR/sway-env\"'\n")
        if as_root:
            os.chown(self.root, NOBODY, NOBODY)
            os.chmod(self.root, 0o755)
            for path in (compositor_dir, config):
                os.chown(path, NOBODY, NOBODY)
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": compositor_dir,
               "XDG_RUNTIME_DIR": compositor_dir, "WLR_BACKENDS": "headless", "WLR_RENDERER": "pixman",
               "WLR_LIBINPUT_NO_DEVICES": "1"}
        command = ["sway", "-c", config]
        if as_root:
            command = ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] + command
        self.log = open(os.path.join(self.root, "sway.log"), "w+")
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=subprocess.STDOUT)

        env_file = os.path.join(compositor_dir, "sway-env")
        if not wait_for(lambda: os.path.exists(env_file) or self.process.poll() is not None, 30) \
                or not os.path.exists(env_file):
            self.stop()
            raise RuntimeError("sway did not start: " + self.said())
        with open(env_file) as written:
            given = dict(line.rstrip("\n").split("=", 1) for line in written if "=" in line)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=client_dir,
                        WAYLAND_DISPLAY=os.path.join(compositor_dir, given["WAYLAND_DISPLAY"]),
                        DISPLAY=given["DISPLAY"], SWAYSOCK=given["SWAYSOCK"])
        for name in ("QT_QPA_PLATFORM", "KALVERO_KEYS"):
            self.env.pop(name, None)

    def said(self):
        return tail(self.log, 2000)

    def stop(self):
        end(self.process)
        self.log.close()
        shutil.rmtree(self.root, ignore_errors=True)

    def msg(self, *args):
        result = subprocess.run(["swaymsg", *args], env=self.env, capture_output=True, text=True, timeout=20)
        if result.returncode != 0:
            raise RuntimeError(f"swaymsg {args}: {result.stdout} {result.stderr}")
        return result.stdout

    def windows(self):
        """Every window: its sway id, title, shell ("xdg_shell" or
        "xwayland"), Wayland app id or X class, process, and focus."""
        found = []

        def walk(node):
            if node.get("pid") and node.get("type") in ("con", "floating_con"):
                found.append({"id": node["id"], "title": node.get("name") or "", "shell": node.get("shell"),
                              "app": node.get("app_id") or (node.get("window_properties") or {}).get("class"),
                              "pid": node["pid"], "focused": node.get("focused")})
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        walk(json.loads(self.msg("-t", "get_tree")))
        return found

    def window_of(self, process, seconds=30):
        """The window of a process, once it is mapped."""
        def find():
            mine = [w for w in self.windows() if w["pid"] == process.pid]
            return mine[0] if mine else None
        window = wait_for(find, seconds)
        if not window:
            raise RuntimeError(f"no window for process {process.pid} (exit status {process.poll()})")
        return window

    def title(self, window):
        for w in self.windows():
            if w["id"] == window["id"]:
                return w["title"]
        return None

    def focus(self, window):
        self.msg(f"[con_id={window['id']}]", "focus")
        wait_for(lambda: any(w["id"] == window["id"] and w["focused"] for w in self.windows()), 10)


class Typist:
    """Types lines of key notation into the focused window through one
    virtual keyboard that lives as long as the typist."""

    def __init__(self, program, env, characters=""):
        self.process = subprocess.Popen([program, characters], env=env, stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True)
        ready = self.process.stdout.readline().strip()
        if ready != "ready":
            raise RuntimeError(f"the typist did not start (exit status {self.process.wait()})")

    def type(self, keys):
        self.process.stdin.write(keys + "\n")
        self.process.stdin.flush()
        answer = self.process.stdout.readline().strip()
        if answer != "typed":
            raise RuntimeError(f"the typist could not type {keys!r}: {answer}")

    def close(self):
        self.process.stdin.close()
        self.process.wait(10)


class KeyLog:
    """The keys a key receiver wrote to its log, from a point on."""

    def __init__(self):
        self.file = tempfile.NamedTemporaryFile(mode="w+", suffix=".keys")
        self.start = 0

    def entries(self):
        """(milliseconds since the epoch, what the key gave) of each key."""
        self.file.flush()
        return key_entries(self.file.name, self.start)

    def keys(self):
        return [text for _, text in self.entries()]

    def forget(self):
        """Keys logged so far are not counted any more."""
        self.start = os.path.getsize(self.file.name)

    def wait(self, count, seconds=30):
        wait_for(lambda: len(self.keys()) >= count, seconds)
        time.sleep(0.3)  # anything typed after the last expected key shows up too
        return self.keys()

    def close(self):
        self.file.close()


def literally(text):
    """Key notation that types `text` as it stands."""
    return "".join("{" + c + "}" if c in "{}+^%~()" else c for c in text)


def arming_keys(start, stop, channel, again=False):
    """The keys that fill Kalvero's boxes and press Enable, from the focus
    in the start box, where it starts; `again`: from the button, where it
    stays after an arming (two Shift+Tabs back, over the clock)."""
    return ((["+{TAB}+{TAB}"] if again else [])
            + ["^a" + start,
               "+{TAB}^a" + literally(channel) if channel else "+{TAB}^a{BACKSPACE}",
               "{TAB}{TAB}{TAB}{TAB}^a" + stop,
               "+{TAB} "])


class SwayDesktop:
    """sway with a typist whose keyboard stays for the whole run, as a real
    one would (a seat that gains its first keyboard tells its clients late),
    key receivers on either side, and Kalvero instances."""

    def __init__(self, kalvero, receiver, typist, characters=""):
        self.kalvero = kalvero
        self.sway = Sway()
        self.processes = []
        self.receivers = {}
        self.armed = set()
        try:
            self.typist = Typist(typist, self.sway.env, characters)
            for shell, platform in (("xdg_shell", "wayland"), ("xwayland", "xcb")):
                self.receivers[shell] = self.start_receiver(receiver, shell, platform)
        except Exception:
            self.close()
            raise

    def start_receiver(self, receiver, shell, platform):
        log = KeyLog()
        process = subprocess.Popen([receiver], env=dict(self.sway.env, QT_QPA_PLATFORM=platform), stdout=log.file,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        window = self.sway.window_of(process)
        if window["shell"] != shell:
            raise RuntimeError(f"the receiver runs on {window['shell']}, not {shell}")
        # The receiver takes keys once it shows one typed now; a last key
        # shows when any probe still on its way is in.
        self.sway.focus(window)
        for _ in range(10):
            self.typist.type("p")
            if wait_for(lambda: "p" in log.keys(), 3):
                break
        self.typist.type("q")
        wait_for(lambda: "q" in log.keys(), 10)
        log.forget()
        return window, log

    def close(self):
        for process in self.processes:
            process.kill()
            process.wait()
        if getattr(self, "typist", None):
            self.typist.close()
        for _, log in self.receivers.values():
            log.close()
        self.sway.stop()

    def start_kalvero(self, errors=None, platform=None, without=(), arguments=(), lang="de_DE.UTF-8", **extra):
        """Kalvero with its window native (platform None) or on XWayland
        ("xcb"), with the variables `without` left out of its environment
        and `arguments` on its command line; returns its process and its
        window."""
        env = dict(self.sway.env, LANG=lang, LC_ALL="", **extra)
        if platform:
            env["QT_QPA_PLATFORM"] = platform
        for name in without:
            env.pop(name, None)
        process = subprocess.Popen([self.kalvero, *arguments], env=env, stdout=subprocess.DEVNULL,
                                   stderr=errors or subprocess.DEVNULL)
        self.processes.append(process)
        return process, self.sway.window_of(process)

    def arm(self, window, start, stop, channel=""):
        """Fills the boxes and presses Enable with the keyboard alone, and
        tells whether the window then counts down."""
        self.sway.focus(window)
        for keys in arming_keys(start, stop, channel, window["id"] in self.armed):
            self.typist.type(keys)
        self.armed.add(window["id"])
        # A start already due shows that it waits instead of a countdown.
        return wait_for(lambda: (self.sway.title(window) or "").startswith(("Start in ", "Start waits: ")), 10)

    def focus_receiver(self, shell):
        window, log = self.receivers[shell]
        self.sway.focus(window)
        return log

#!/usr/bin/env python3
"""Keys from the real Kalvero arriving in real applications that nobody
here wrote, on an X desktop with a window manager (openbox): xterm read
byte for byte, mpv through its input log, and a GTK text editor (mousepad)
read back through the clipboard. Each gets modifier combinations, named
keys, a Shift group and characters outside the layout, then R and S."""

import os
import re
import subprocess
import tempfile
import unittest

import desktops
from desktops import Desktop, WindowManager, XServer, future, hhmmss, wait_for

KALVERO = os.environ.get("KALVERO_BIN", "build/Kalvero")


def read(path, mode="r"):
    if not os.path.exists(path):
        return b"" if "b" in mode else ""
    with open(path, mode) as f:
        return f.read()


class RealApplications(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.x = XServer()
        cls.dir = tempfile.mkdtemp(prefix="kalvero-apps-")
        runtime = os.path.join(cls.dir, "runtime")
        os.makedirs(runtime, mode=0o700)
        cls.env = dict(cls.x.env, LANG="C.UTF-8", LC_ALL="C.UTF-8", NO_AT_BRIDGE="1", GSETTINGS_BACKEND="memory",
                       XDG_RUNTIME_DIR=runtime)
        cls.wm = WindowManager(cls.env)

    @classmethod
    def tearDownClass(cls):
        cls.wm.stop()
        cls.x.stop()

    def setUp(self):
        self.d = Desktop(self.env, KALVERO, None)

    def tearDown(self):
        self.d.close()

    def app(self, command, name):
        window = self.d.launch(command, self.env, name)
        self.d.xdo("windowactivate", "--sync", window)
        return window

    def record_into(self, app_window, channel):
        """Arms Kalvero for a few seconds ahead, then gives the application
        the focus and waits for the stop."""
        kalvero = self.d.start_kalvero(lang="C.UTF-8", top=400)
        start, stop = future(4), future(6)
        self.d.arm(kalvero, hhmmss(start), hhmmss(stop), channel)
        self.d.xdo("windowactivate", "--sync", app_window)
        self.assertTrue(wait_for(lambda: self.d.xdo("getwindowname", kalvero) == "Ostrami", 15), "the stop fired")

    def test_the_window_manager_offers_no_maximise(self):
        """The window cannot grow (it only widens to fit a text): openbox
        is told so and offers neither a maximise button nor the action."""
        kalvero = self.d.start_kalvero(lang="C.UTF-8")
        properties = subprocess.run(["xprop", "-id", kalvero, "_MOTIF_WM_HINTS", "_NET_WM_ALLOWED_ACTIONS"],
                                    env=self.env, capture_output=True, text=True, timeout=10).stdout
        hints = properties.split("_MOTIF_WM_HINTS(_MOTIF_WM_HINTS) = ")[1].split("\n")[0].split(", ")
        functions, decorations = int(hints[1], 16), int(hints[2], 16)
        self.assertFalse(functions & 0x10, f"MWM_FUNC_MAXIMIZE in {properties}")
        self.assertFalse(decorations & 0x40, f"MWM_DECOR_MAXIMIZE in {properties}")
        self.assertIn("_NET_WM_ACTION_CLOSE", properties)
        self.assertNotIn("MAXIMIZE", properties.split("_NET_WM_ALLOWED_ACTIONS")[1])

    def test_xterm_gets_every_byte(self):
        log = os.path.join(self.dir, "xterm.bytes")
        xterm = self.app(["xterm", "-u8", "-title", "xterm log", "-xrm", "XTerm*metaSendsEscape: true",
                          "-e", "sh", "-c", f"stty raw -echo; exec cat > {log}"], "xterm log")
        self.record_into(xterm, "^{F5}%r{ENTER}+x{F5}ü€ñ")
        expected = b"\x1b[15;5~" + b"\x1br" + b"\r" + b"X" + b"\x1b[15~" + "ü€ñ".encode() + b"RS"
        self.assertEqual(wait_for(lambda: read(log, "rb") if read(log, "rb").endswith(b"S") else None), expected)

    def test_mpv_gets_every_key(self):
        # With its default video output (gpu), as most users run it, mpv
        # reads the modifier state later than the key; with x11 at once.
        for output in ([], ["--vo=x11"]):
            with self.subTest(output=output or "default"):
                log = os.path.join(self.dir, f"mpv{len(output)}.log")
                mpv = self.app(["mpv", "--no-config", "--idle=yes", "--force-window=yes", "--ao=null", *output,
                                "--title=mpv log", "--no-input-default-bindings", f"--log-file={log}",
                                "--msg-level=input=trace"], "mpv log")
                self.record_into(mpv, "^{F5}%r{ENTER}+x{F5}ü")

                # The x11 output logs each key down and up, the gpu output
                # each key once.
                def keys():
                    found = re.findall(r"\[input\] key code=\S+ '([^']+)'(?: down)?$", read(log), re.MULTILINE)
                    return found if found[-1:] == ["S"] else None
                self.assertEqual(wait_for(keys), ["Ctrl+F5", "Alt+r", "ENTER", "X", "F5", "ü", "R", "S"])
                subprocess.run(["xdotool", "windowclose", mpv], env=self.env, timeout=10)

    def test_gtk_editor_gets_the_text(self):
        editor = self.app(["mousepad", "--disable-server"], "Untitled 1 - Mousepad")
        self.record_into(editor, "ab{ENTER}+(xy){TAB}ü€ñ")
        subprocess.run(["xclip", "-selection", "clipboard", "-i"], input="", text=True, env=self.env, timeout=10)
        self.d.xdo("windowactivate", "--sync", editor)
        self.d.xdo("key", "ctrl+a", "ctrl+c")
        text = wait_for(lambda: subprocess.run(["xclip", "-selection", "clipboard", "-o"], env=self.env,
                                               capture_output=True, text=True, timeout=10).stdout)
        self.assertEqual(text, "ab\nXY\tü€ñRS")


if __name__ == "__main__":
    desktops.run_tests()

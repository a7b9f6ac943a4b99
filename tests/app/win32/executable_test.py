#!/usr/bin/env python3
"""The release Kalvero.exe as Windows' loader sees it: no debug sections, the
PE header naming Windows 7 as the oldest Windows it runs on, and no import
that Windows 7 lacks (those are looked up at run time instead), nor any
DLL beside the system's own."""

import os
import re
import subprocess
import sys
import unittest

EXE, OBJDUMP = sys.argv[1], sys.argv[2]
del sys.argv[1:3]

# Functions of Windows 8 and later that the program may use only through
# GetProcAddress.
NEWER_THAN_WINDOWS_7 = {"GetDpiForWindow", "AdjustWindowRectExForDpi", "GetDpiForSystem",
                        "SetThreadDpiAwarenessContext", "GetSystemMetricsForDpi", "SystemParametersInfoForDpi",
                        "EnableNonClientDpiScaling", "GetDpiForMonitor", "SetProcessDpiAwareness"}
# advapi32 reads a program's integrity level, to tell when Windows drops our
# keys to a program run as administrator.
SYSTEM_DLLS = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "user32.dll"}


class Executable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.headers = subprocess.run([OBJDUMP, "-h", "-p", EXE], capture_output=True, text=True, check=True,
                                     timeout=60).stdout

    def test_release_build_is_stripped(self):
        self.assertNotRegex(self.headers, r"\.debug_", "debug sections")
        # 521 KB with its German and French catalogues (the size goal is in
        # BENCHMARKS.md); with debugging information it would be megabytes.
        self.assertLess(os.path.getsize(EXE), 600_000)

    def test_header_names_windows_7(self):
        self.assertRegex(self.headers, r"MajorSubsystemVersion\s+6\n")
        self.assertRegex(self.headers, r"MinorSubsystemVersion\s+1\n")

    def test_imports_only_what_windows_7_has(self):
        dlls = {name.lower() for name in re.findall(r"DLL Name: (\S+)", self.headers)}
        self.assertEqual(dlls - SYSTEM_DLLS, set())
        imported = set(re.findall(r"^\s+[0-9a-f]+\s+\d+\s+(\w+)$", self.headers, re.M))
        self.assertIn("SendInput", imported, "the import table was read")
        self.assertEqual(imported & NEWER_THAN_WINDOWS_7, set())


if __name__ == "__main__":
    unittest.main(verbosity=2)

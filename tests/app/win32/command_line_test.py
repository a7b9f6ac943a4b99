#!/usr/bin/env python3
"""Kalvero.exe's command line under Wine, read from a pipe as a script
would: the help and the version printed without a window, a mistake and a
refused Enable ending with status 2 and the reason."""

import subprocess
import sys
import unittest

WINE_RUN, EXE = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


def run(*arguments):
    return subprocess.run([WINE_RUN, EXE, *arguments], capture_output=True, text=True, timeout=120)


class CommandLine(unittest.TestCase):
    def test_help_and_version_print_and_end(self):
        for asked, said in (("--version", "Kalvero 0."), ("--help", "Usage: Kalvero [--start TIME]")):
            with self.subTest(asked=asked):
                answer = run(asked)
                self.assertEqual(answer.returncode, 0)
                self.assertTrue(answer.stdout.startswith(said), answer.stdout)

    def test_a_mistake_and_a_refused_enable_end_with_status_2_and_say_why(self):
        for arguments, said in ((("--record",), "Kalvero: unknown option --record (--help lists them)"),
                                (("--start", "25:00", "--stop", "23:00", "--enable"),
                                 "Kalvero: Not armed: “25:00” is not a time of day. Type ")):
            with self.subTest(arguments=arguments):
                answer = run(*arguments)
                self.assertEqual(answer.returncode, 2)
                self.assertIn(said, answer.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)

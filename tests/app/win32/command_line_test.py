#!/usr/bin/env python3
"""Kalvero.exe's command line under Wine, read from a pipe as a script
would: the help and the version printed without a window, a mistake and a
refused Enable ending with status 2 and the reason, in the user's
language (Wine takes it from LANG)."""

import os
import subprocess
import sys
import unittest

WINE_RUN, EXE = sys.argv[1], sys.argv[2]
del sys.argv[1:3]


def run(*arguments, lang="de_DE.UTF-8"):
    env = dict(os.environ, LANG=lang, LC_ALL="")
    env.pop("LC_MESSAGES", None)
    return subprocess.run([WINE_RUN, EXE, *arguments], capture_output=True, text=True, timeout=120, env=env)


class CommandLine(unittest.TestCase):
    def test_help_and_version_print_and_end(self):
        for asked, lang, said in (("--version", "de_DE.UTF-8", "Kalvero 0."),
                                  ("--help", "de_DE.UTF-8", "Aufruf: Kalvero [--start TIME]"),
                                  ("--help", "fr_FR.UTF-8", "Utilisation\u00a0: Kalvero [--start TIME]"),
                                  ("--help", "en_US.UTF-8", "Usage: Kalvero [--start TIME]")):
            with self.subTest(asked=asked, lang=lang):
                answer = run(asked, lang=lang)
                self.assertEqual(answer.returncode, 0)
                self.assertTrue(answer.stdout.startswith(said), answer.stdout)

    def test_a_mistake_and_a_refused_enable_end_with_status_2_and_say_why(self):
        for arguments, said in ((("--record",), "Kalvero: unbekannte Option --record (--help listet alle auf)"),
                                (("--start", "25:00", "--stop", "23:00", "--enable"),
                                 "Kalvero: Nicht aktiviert: „25:00“ ist keine Uhrzeit. Geben Sie ")):
            with self.subTest(arguments=arguments):
                answer = run(*arguments)
                self.assertEqual(answer.returncode, 2)
                self.assertIn(said, answer.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)

#!/usr/bin/python3
"""Prints, one a line, the role and name of every accessible object of the
application named on the command line, as a screen reader finds them over
AT-SPI on the session bus: "text<TAB>start". Runs with Debian's python3,
which python3-pyatspi belongs to."""

import sys

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 20:
        return
    print(f"{node.getRoleName()}\t{node.name}", flush=True)
    for child in node:
        walk(child, depth + 1)


def main():
    wanted = sys.argv[1]
    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == wanted:
            walk(application)
            return 0
    return 1


if __name__ == "__main__":
    sys.exit(main())

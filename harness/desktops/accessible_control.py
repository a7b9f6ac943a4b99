#!/usr/bin/python3
"""Drives windows as a screen reader's user would, over AT-SPI, and prints
what it finds. Runs with Debian's python3, which python3-pyatspi belongs to.

  accessible_control.py tree APP             prints the role and name of every
                                             object of APP, one a line: "text<TAB>start"
  accessible_control.py fill APP NAME TEXT   the text box NAME of APP holds TEXT
  accessible_control.py press APP NAME       presses the button NAME of APP
  accessible_control.py tip APP NAME         prints the description (tooltip) of NAME
  accessible_control.py text APP NAME        prints what the text box NAME holds
  accessible_control.py title APP            prints the title of APP's first window
  accessible_control.py dialogs TITLE        prints how many windows are titled TITLE
  accessible_control.py answer TITLE share|cancel
      answers GNOME's "Remote desktop" question: for share, switches "Allow
      remote interaction" on and clicks Share once it can be clicked

APP is an application's name, or "name@pid" for the one of that process
(two Kalvero instances have one name).

Each exits 0 when it did what it was asked, 1 when what it looks for is not
(yet) there: the caller waits by asking again."""

import sys
import time

import pyatspi


def walk(node, depth=0):
    if node is None or depth > 25:
        return
    yield node
    for child in node:
        yield from walk(child, depth + 1)


def application(name):
    name, _, pid = name.partition("@")
    for found in pyatspi.Registry.getDesktop(0):
        if found is not None and found.name == name and (not pid or found.get_process_id() == int(pid)):
            return found
    return None


def named(root, role, name):
    for node in walk(root):
        # GTK names a button by its mnemonic and its label: "_Share Share".
        if node.getRoleName() == role and (node.name == name or name in node.name.replace("_", "").split()):
            return node
    return None


def windows(title):
    return [window for app in pyatspi.Registry.getDesktop(0) if app is not None
            for window in app if window is not None and window.name == title]


def act(node, *preferred):
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    for wanted in preferred:
        for i, found in enumerate(names):
            if found.lower() == wanted:
                return actions.doAction(i)
    return actions.doAction(0)


def states(node):
    return {pyatspi.stateToString(state) for state in node.getState().getStates()}


def main(command, *args):
    if command == "tree":
        app = application(args[0])
        if app is None:
            return 1
        for node in walk(app):
            print(f"{node.getRoleName()}\t{node.name}", flush=True)
        return 0
    if command == "dialogs":
        print(len(windows(args[0])))
        return 0
    if command == "answer":
        title, answer = args
        found = windows(title)
        if not found:
            return 1
        dialog = found[-1]
        if answer == "share":
            switch = named(dialog, "check box", "Allow remote interaction") or named(dialog, "toggle button", "Allow")
            if switch is None:
                return 1
            if "checked" not in states(switch):
                act(switch, "toggle", "click")
        button = named(dialog, "push button", "Share" if answer == "share" else "Cancel")
        if button is None:
            return 1
        for _ in range(50):  # Share can be clicked once the switch is on
            if "sensitive" in states(button):
                break
            time.sleep(0.1)
        act(button, "click", "press")
        return 0
    app = application(args[0])
    if app is None:
        return 1
    if command == "fill":
        box = named(app, "text", args[1])
        if box is None:
            return 1
        return 0 if box.queryEditableText().setTextContents(args[2]) else 1
    if command == "press":
        button = named(app, "push button", args[1])
        if button is None:
            return 1
        act(button, "press", "click")
        return 0
    if command == "text":
        box = named(app, "text", args[1])
        if box is None:
            return 1
        text = box.queryText()
        print(text.getText(0, text.characterCount))
        return 0
    if command == "title":
        for window in app:
            if window is not None:
                print(window.name)
                return 0
        return 1
    if command == "tip":
        node = named(app, "push button", args[1]) or named(app, "text", args[1])
        if node is None:
            return 1
        print(node.description)
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))

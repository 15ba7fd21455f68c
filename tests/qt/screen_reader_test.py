"""What a screen reader finds in the Qt window, read through AT-SPI as Orca
reads it: each control's role and name, each label's text, and the progress
counts while a run waits on its completion message.

Run inside a private D-Bus session on an X display:
    dbus-run-session -- xvfb-run -a python3 screen_reader_test.py STOWBIN
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi

WELCOME = ("Welcome to Varnek & Dorsk's Stowbin! This is the ultimate tool for backing up all of "
           "your important files. Please click 'Next' to proceed.")
WARNING = ("Warning: Please note that this should NOT be used as a real backup tool, as it is a "
           "submission to the \"Bofflewit\" contest at Brightmoot '04, and is unable to restore "
           "files from the backup.")

# Each page's controls a user meets, in their order on the page: the role,
# the name, and for a label or a field the text that can be read in it.
PAGES = {
    "Welcome": [
        ("label", WELCOME, WELCOME),
        ("label", WARNING, WARNING),
        ("image", "Picture of the author, Varnek", None),
        ("label", "The Author, Varnek", "The Author, Varnek"),
        ("image", "Picture of the idea man, Dorsk", None),
        ("label", "The Idea Man, Dorsk", "The Idea Man, Dorsk"),
    ],
    "Step 1 of 2, the files to back up": [
        ("label", "Please select files to back up, and add them to the list.",
         "Please select files to back up, and add them to the list."),
        ("combo box", "Source drive", None),
        ("list", "Files in the folder", None),
        ("list", "Folders", None),
        ("push button", "Add ->", None),
        ("push button", "<- Remove", None),
        ("list", "Files to back up", None),
    ],
    "Step 2 of 2, the backup file's name and folder": [
        ("label", "Please select a name and folder for the backup file.",
         "Please select a name and folder for the backup file."),
        ("combo box", "Backup drive", None),
        ("list", "Backup folder", None),
        ("text", "File name", "backup.bup"),
        ("label", "Current file progress:", "Current file progress:"),
        ("label", "0", "0"),
        ("label", "kB out of 0 kB", "kB out of 0 kB"),
        ("text", "Log", ""),
    ],
}
BUTTONS = [("push button", "Next >"), ("push button", "< Back"), ("push button", "Exit")]

failures = []


def check(what, got, expected):
    if got != expected:
        failures.append(f"{what}: {got!r}, expected {expected!r}")


def text_of(node):
    try:
        return node.queryText().getText(0, -1)
    except NotImplementedError:
        return None


def wait_for(find, what, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.1)
    sys.exit(f"FAIL: no {what} within {seconds} s")


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid and app.childCount > 0:
            return app
    return None


def child_named(node, role, name):
    for child in node:
        if child.getRoleName() == role and child.name == name:
            return child
    return None


def named_children(node):
    """The children a screen reader names; the unnamed focus rings are left out."""
    return [child for child in node if child.name or text_of(child)]


def do(node, name):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == name:
            action.doAction(i)
            return
    failures.append(f"{node.name}: no {name} action")


def press(button):
    do(button, "Press")


def main():
    home = tempfile.mkdtemp()
    with open(os.path.join(home, "a.txt"), "wb") as source:
        source.write(os.urandom(300 * 1024))
    # On the X server: the offscreen platform has no accessibility bridge.
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    wizard = subprocess.Popen([sys.argv[1]], env=env)
    try:
        app = wait_for(lambda: application(wizard.pid), "wizard on the accessibility bus")
        window = app[0]
        check("window", (window.getRoleName(), window.name), ("filler", "Stowbin backup wizard"))
        pages = {}
        for role, name in BUTTONS:
            check(f"button {name}", child_named(window, role, name) is not None, True)
        for page, controls in PAGES.items():
            panel = next((child for child in window if child.name == page), None)
            if panel is None:
                failures.append(f"no page {page!r}")
                continue
            check(f"page {page!r}'s role", panel.getRoleName(), "panel")
            pages[page] = panel
            got = [(c.getRoleName(), c.name, text_of(c) if expected[2] is not None else None)
                   for c, expected in zip(named_children(panel), controls)]
            check(f"page {page!r}", got, controls)
        if failures:
            return

        # The drive a drive list shows is read as its text.
        source = pages["Step 1 of 2, the files to back up"]
        for page, name in (("Step 1 of 2, the files to back up", "Source drive"),
                           ("Step 2 of 2, the backup file's name and folder", "Backup drive")):
            drives = child_named(pages[page], "combo box", name)
            check(f"{name} shown", text_of(drives), f"c: [{home}]")

        # A run: the file added, the next page, Start; the completion message
        # waits inside the run, and the counts read what it reached.
        press(child_named(window, "push button", "Next >"))
        files = child_named(source, "list", "Files in the folder")
        wait_for(lambda: files[0] if files.childCount > 0 else None, "file in the folder")
        do(files[0], "Toggle")
        listed = child_named(source, "list", "Files to back up")
        press(child_named(source, "push button", "Add ->"))
        wait_for(lambda: listed[0] if listed.childCount > 0 else None, "file to back up")
        press(child_named(window, "push button", "Next >"))
        start = wait_for(lambda: child_named(window, "push button", "Start!"), "Start! button")
        press(start)
        backup = pages["Step 2 of 2, the backup file's name and folder"]
        wait_for(lambda: child_named(backup, "label", "kB out of 300 kB"), "count of the run")
        total = child_named(backup, "label", "kB out of 300 kB")
        check("total's text", text_of(total), "kB out of 300 kB")
        labels = [c for c in named_children(backup) if c.getRoleName() == "label"]
        done = labels[labels.index(total) - 1]
        check("count's text", text_of(done), done.name)
        check("count reached", done.name.isdigit() and 0 < int(done.name) <= 300, True)
    finally:
        wizard.kill()
        wizard.wait()
        shutil.rmtree(home)


main()
if failures:
    print("FAIL:\n  " + "\n  ".join(failures))
    sys.exit(1)
print("every control named, every label's text read")

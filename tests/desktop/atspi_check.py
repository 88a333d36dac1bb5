"""The program as a screen reader meets it, through AT-SPI.

Started by atspi_test.sh inside a private D-Bus session and an X server of its
own. Starts the program, finds it on the accessibility bus and plays one turn
against the computer through the board's points, counting the events that a
screen reader would hear. Usage: atspi_check.py PROGRAM
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

PROGRAM = sys.argv[1]
TITLE = "Nine men's morris"  # the English window title

events = []


def on_event(event):
    try:
        role = event.source.getRoleName()
        name = event.source.name
    except Exception:  # the object may be gone already
        role, name = "?", "?"
    events.append((event.type, role, name, event.detail1, str(event.any_data)))


def pump(seconds, until=None):
    """Runs the event loop for up to SECONDS, or until UNTIL() holds."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        if until is not None and until():
            return True
        time.sleep(0.02)
    return until is not None and until()


# BRELVANE_ATSPI_MEASURE=1 reports what fails and goes on, to measure a build.
MEASURE = os.environ.get("BRELVANE_ATSPI_MEASURE") == "1"
failures = []


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    if not MEASURE:
        sys.exit(1)
    failures.append(message)


def find(root, predicate, depth=0):
    if predicate(root):
        return root
    if depth > 12:
        return None
    for i in range(root.childCount):
        child = root.getChildAtIndex(i)
        if child is None:
            continue
        found = find(child, predicate, depth + 1)
        if found is not None:
            return found
    return None


def app_of_program():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Brelvane":
            return app
    return None


types = ["object:property-change:accessible-name", "object:state-changed",
         "object:text-changed", "object:children-changed"]
for t in types:
    pyatspi.Registry.registerEventListener(on_event, t)

home = tempfile.mkdtemp(prefix="brelvane-atspi-")
store = os.path.join(home, "config", "Korbisk")
os.makedirs(store)
# Player 1 a person, player 2 the computer at its quickest, in English.
with open(os.path.join(store, "HKEY_CURRENT_USER.reg"), "w", encoding="utf-8") as f:
    f.write("Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Software\\Korbisk\\Vesnar]\n"
            '"Language"=dword:00000001\n"Player1Kind"=dword:00000000\n'
            '"Player2Kind"=dword:00000001\n"Difficulty"=dword:00000001\n'
            '"AITimeBudgetMs"=dword:000001f4\n')
env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(home, "config"), TMPDIR=home,
           QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_ACCESSIBILITY="1",
           LANG="en_US.UTF-8", LC_ALL="", LANGUAGE="")
program = subprocess.Popen([PROGRAM], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
try:
    app = None
    if not pump(30, lambda: app_of_program() is not None):
        fail("the program never appeared on the accessibility bus")
    app = app_of_program()
    frame = None

    def find_frame():
        global frame
        frame = find(app, lambda o: o.getRole() == pyatspi.ROLE_FRAME)
        return frame is not None

    if not pump(20, find_frame):
        roles = [app.getChildAtIndex(i).getRoleName() for i in range(app.childCount)]
        fail("the main window is no frame; the program's windows are: %s" % roles)
        frame = app.getChildAtIndex(0)
    if frame.name != TITLE:
        fail("the frame is named %r, not by the window's title" % frame.name)
    status = find(frame, lambda o: o.getRole() == pyatspi.ROLE_STATUS_BAR)
    if status is None:
        fail("no status bar")
        status = find(frame, lambda o: o.getRole() == pyatspi.ROLE_LABEL and o.name)
    board = find(frame, lambda o: o.getRole() == pyatspi.ROLE_LIST and o.childCount == 24)
    if board is None:
        fail("no board of 24 points")
    buttons = {}
    for name in ("Undo", "Hint"):
        button = find(frame, lambda o, n=name: o.getRole() == pyatspi.ROLE_PUSH_BUTTON
                      and o.name == n)
        if button is None:
            fail("no %s button" % name)
        buttons[name] = button
    print("frame %r, status %r" % (frame.name, status.name))
    # What the start left behind is not counted.
    pump(1.5)
    start_events = len(events)
    del events[:]

    # One turn: a7 placed through the point's action, then the computer's reply.
    point = board.getChildAtIndex(0)
    if not point.name.startswith("a7"):
        fail("the first point is %r" % point.name)
    point.queryAction().doAction(0)

    def replied():
        return any(e[0].startswith("object:property-change:accessible-name") and
                   e[1] == status.getRoleName() and " played " in e[2] for e in events) or (
                       MEASURE and any("Player 1" in e[2] and e[1] == status.getRoleName()
                                       for e in events[3:]))

    if not pump(30, replied):
        fail("the status bar never told the computer's turn: %s" % events)
    pump(1.0)
    board_names = [e for e in events if e[0] == "object:property-change:accessible-name"
                   and e[1] in ("list", "list item")]
    status_names = [e for e in events if e[0] == "object:property-change:accessible-name"
                    and e[1] == status.getRoleName()]
    enabled = {n: [e for e in events if e[0] == "object:state-changed:enabled" and e[2] == n]
               for n in buttons}
    print("events at start: %d; after one turn each: board and points %d, status bar %d, "
          "Undo enabled %d, Hint enabled %d" % (start_events, len(board_names),
                                                 len(status_names), len(enabled["Undo"]),
                                                 len(enabled["Hint"])))
    for e in status_names:
        print("  status: %s" % e[2])
    # a7 becomes White's last move; the computer's point Black's, and a7 is
    # last no more: three names, never the whole board.
    if len(board_names) > 4:
        fail("the board told %d name changes for one turn: %s" % (len(board_names), board_names))
    if not 1 <= len(status_names) <= 3:
        fail("the status bar told %d changes: %s" % (len(status_names), status_names))
    played = [e for e in status_names if " played " in e[2]]
    if not any(e[2].split(" played ")[1].split(".")[0].strip()[:2] in
               [board.getChildAtIndex(i).name[:2] for i in range(24)] for e in played):
        fail("the computer's turn is not told in notation: %s" % played)
    for name, changes in enabled.items():
        # Off when White's piece goes down, on again for White's next turn.
        if len(changes) > 2:
            fail("%s changed its enabled state %d times in one turn: %s"
                 % (name, len(changes), changes))
    if failures:
        sys.exit(1)
    print("AT-SPI: all checks passed")
finally:
    program.terminate()
    try:
        program.wait(10)
    except subprocess.TimeoutExpired:
        program.kill()

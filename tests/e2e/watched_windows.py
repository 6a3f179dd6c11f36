"""What the end-to-end scripts learn about the program's windows: from the X server, which of
them are mapped and which one lies under a point of the screen; from the window log the program
writes when window_log.cpp is loaded into it, what each window is, what a message box says and
where its buttons lie. Also how the program is run without root's power to write into folders
that refuse it.
"""

import json
import os
import subprocess
import time

from window_session import fail, xdotool


def without_file_overrides():
    """The command prefix that runs a program as it would run for a shop's clerk: root keeps its
    user id but loses the capabilities that let it write into a read-only folder (a clerk's own
    account needs none)."""
    if os.geteuid() != 0:
        return []
    caps = "-dac_override,-dac_read_search,-fowner"
    prefix = ["setpriv", "--bounding-set=" + caps, "--"]
    tried = subprocess.run(prefix + ["true"], capture_output=True, text=True)
    if tried.returncode != 0:
        fail("setpriv cannot take the capabilities from root here: %s" % tried.stderr.strip())
    return prefix


def is_mapped(window):
    """Whether the X server shows the window (mapped, and its parents too)."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "Map State: IsViewable" in info


def corner(window):
    """Where the X server has put the window's top left corner on the screen."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    values = dict(line.strip().split(":", 1) for line in info.splitlines() if line.strip().startswith("Absolute"))
    return int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"])


def is_override_redirect(window):
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True).stdout
    return "Override Redirect State: yes" in info


def mapped_windows(pid):
    """The program's top-level windows the X server shows, as numbers: each window Qt makes names
    its process. Tool tips, menus and completion lists (which bypass window management) are left
    out."""
    found = xdotool("search", "--onlyvisible", "--pid", pid).split()
    return sorted(int(window) for window in found if not is_override_redirect(window))


def popups(pid):
    """The program's menus and completion lists on the screen (not its tool tips): while one is
    open it holds the keyboard and the mouse, a moment longer than the window it belongs to."""
    found = []
    for window in xdotool("search", "--onlyvisible", "--pid", pid).split():
        if is_override_redirect(window):
            kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True)
            if "_NET_WM_WINDOW_TYPE_TOOLTIP" not in kind.stdout:
                found.append(int(window))
    return found


def give_keyboard(window):
    """Gives the keyboard to a window, as a window manager would (without one no window takes
    it by being shown), and waits until the X server has."""
    def given():
        if xdotool("getwindowfocus", "-f").strip() == str(window):
            return True
        xdotool("windowfocus", window)
        return False

    wait_for_x("the keyboard did not go to window %s" % window, given)


def window_under(point):
    """The top-level window the X server has under a point of the screen, as a number."""
    shell = xdotool("mousemove", point[0], point[1], "getmouselocation", "--shell")
    values = dict(line.split("=", 1) for line in shell.split())
    return int(values["WINDOW"])


def centre(place):
    x, y, width, height = place
    return x + width // 2, y + height // 2


class WindowLog:
    """The lines window_log.cpp writes, read as they come."""

    def __init__(self, path):
        self.path = path
        self.read = 0  # how many lines of the file have been taken by next()

    def lines(self):
        try:
            with open(self.path, encoding="utf-8") as file:
                return [json.loads(line) for line in file if line.endswith("\n")]
        except FileNotFoundError:
            return []

    def skip(self):
        """Everything logged so far is old news for next()."""
        self.read = len(self.lines())

    def next(self, what, matches, timeout=15):
        """Waits for the first line after the ones taken so far for which `matches` holds; takes
        the lines up to it and gives it. Fails with `what` (a text, or a function that gives it
        then) when none comes within the timeout."""
        end = time.monotonic() + timeout
        while True:
            lines = self.lines()
            for k in range(self.read, len(lines)):
                if matches(lines[k]):
                    self.read = k + 1
                    return lines[k]
            if time.monotonic() > end:
                fail("%s (the window log since: %s)" % (what() if callable(what) else what, lines[self.read:]))
            time.sleep(0.05)

    def shown(self, what, kind=None, timeout=15):
        """The next top-level window shown (of the class `kind` if given), once the X server
        shows it."""
        line = self.next(what, lambda line: line["event"] == "shown" and kind in (None, line["class"]), timeout)
        wait_for_x(what + ": the X server does not show it", lambda: is_mapped(line["window"]))
        return line

    def focus_in(self, widget, what):
        """Waits until the widget named `widget` has taken the keyboard focus."""
        self.next(what, lambda line: line["event"] == "focus-in" and line["widget"] == widget)

    def typed(self, widget, text, what):
        """Waits until the line edit named `widget` holds the text, as read back after a key typed
        into it."""
        start = self.read

        def holds(line):
            return line["event"] == "typed" and line["widget"] == widget and line["text"] == text

        def wrong():
            held = [line["text"] for line in self.lines()[start:]
                    if line["event"] == "typed" and line["widget"] == widget]
            return "%s holds %r, typed was %r" % (what, held[-1] if held else "nothing typed", text)

        self.next(wrong, holds)

    def describe(self, window):
        """What the log says a window is: its class and title when last shown."""
        shown = [line for line in self.lines() if line["event"] == "shown" and line["window"] == window]
        what = "%s %r" % (shown[-1]["class"], shown[-1]["title"]) if shown else "not in the log"
        return "0x%x (%s)" % (window, what)


def wait_for_x(what, condition, timeout=10):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.05)


def press(window, button):
    """Clicks a button of a shown window (a line of the log) with the mouse, after checking with
    the X server that the window itself, not one over it, lies under the button's middle."""
    places = window["places"]
    if button not in places:
        fail("%s %r has no button %s: %s" % (window["class"], window["title"], button, sorted(places)))
    x, y = corner(window["window"])
    point = centre(places[button])
    point = (x + point[0], y + point[1])
    under = window_under(point)
    if under != window["window"]:
        fail("window 0x%x, not the %s %r, lies under its button %s" % (under, window["class"], window["title"], button))
    xdotool("click", 1)

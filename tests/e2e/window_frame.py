"""The window under a real window manager (openbox): its outer size, frame included, is the
design's 14970 x 10020 twips, and it lies centred on the screen. A second start of the program
brings the window, minimized, back to the front and ends.

    window_frame.py OSTREL CUPS_SOCKET
"""

import os
import re
import subprocess
import sys

from window_session import CAPTION, Session, fail, run_in_x_server, tw, visible_window, wait_for, xdotool

run_in_x_server()
program, cups_socket = map(os.path.abspath, sys.argv[1:3])
session = Session(program, cups_socket)


def frame_extents(window):
    """Left, right, top and bottom of the frame the window manager put round the window."""
    line = subprocess.run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], capture_output=True, text=True).stdout
    numbers = re.findall(r"\d+", line.partition("=")[2])
    return tuple(map(int, numbers)) if len(numbers) == 4 else None


def manager_running():
    """Whether a window manager has said it runs (EWMH: the root window names its check window)."""
    root = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], capture_output=True, text=True).stdout
    return "window id #" in root


try:
    manager = session.spawn(["openbox"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wait_for("the window manager did not start", manager_running)
    session.start()
    window = visible_window(CAPTION)
    wait_for("the window manager put no frame round the window", lambda: frame_extents(window))
    left, right, top, bottom = frame_extents(window)
    expected = (tw(14970), tw(10020))

    def outer():
        """The framed window's place and size: xwininfo gives the inside's, on the screen."""
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        value = {key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
                 for key in ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")}
        return (value["Absolute upper-left X"] - left, value["Absolute upper-left Y"] - top,
                value["Width"] + left + right, value["Height"] + top + bottom)

    wait_for("the window's outer size is %s, not %dx%d" % (outer()[2:], *expected), lambda: outer()[2:] == expected)
    x, y, width, height = outer()
    if abs(x - (1280 - width) // 2) > 1 or abs(y - (1024 - height) // 2) > 1:
        fail("the framed window lies at %d,%d, not centred on the 1280 x 1024 screen" % (x, y))

    xdotool("windowminimize", window)
    wait_for("the window did not minimize", lambda: not visible_window(CAPTION))
    try:
        second = subprocess.run([program], env=session.env, capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        fail("a second start did not end")
    if second.returncode != 0:
        fail("a second start ended with status %d: %s" % (second.returncode, second.stderr))
    wait_for("a second start did not bring the window back", lambda: visible_window(CAPTION) == window)
    wait_for("a second start did not make the window the active one",
             lambda: xdotool("getactivewindow").strip() == window)
    if len(xdotool("search", "--onlyvisible", "--name", CAPTION).split()) != 1:
        fail("a second start opened a second window")
    print("window frame: ok")
finally:
    session.close()

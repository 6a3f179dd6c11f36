"""The real program in a private X server for the end-to-end scripts: a new home folder, a
private runtime folder, the program started and its window found, and what a script needs to
click at places of the window's design and to read the screen.

The X server runs at 96 dpi (1 mm = 96 / 25.4 px, 15 twips = 1 px) without a window manager, so
the window's inside starts where xdotool says it is.
"""

import ctypes
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import Raster, close  # noqa: E402,F401  (close is for the scripts)

RED, GREEN, BLUE, WHITE = (255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)
CAPTION = r"^Ostrel\[Quenvarアプリ\]$"


def run_in_x_server():
    """Starts the script again inside its own X server, unless it runs in one already."""
    if not os.environ.get("OSTREL_IN_XVFB"):
        os.environ["OSTREL_IN_XVFB"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-n", str(random.randint(100, 899)),
                               "-s", "-screen 0 1280x1024x24 -dpi 96 -noreset", sys.executable] + sys.argv)


def fail(what):
    keep = os.path.join(tempfile.gettempdir(), os.path.basename(sys.argv[0]) + "_fail.png")
    subprocess.run(["import", "-window", "root", keep])
    print("FAIL: %s (screenshot %s)" % (what, keep), file=sys.stderr)
    sys.exit(1)


def step(what):
    print("-- " + what, flush=True)


def px(mm):
    return int(mm * 96 / 25.4 + 0.5)


def tw(twips):
    return (twips + 7) // 15


def xdotool(*args):
    return subprocess.run(["xdotool", *map(str, args)], capture_output=True, text=True).stdout


def shot():
    ppm = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], capture_output=True, check=True).stdout
    return Raster(ppm, 96)


def wait_until(what, condition, timeout=10):
    """Takes screenshots until the condition holds for one; gives that one."""
    end = time.monotonic() + timeout
    while True:
        screen = shot()
        if condition(screen):
            return screen
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.1)


def wait_for(what, condition, timeout=10):
    end = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.1)


def visible_window(name):
    found = xdotool("search", "--onlyvisible", "--name", name).split()
    return found[0] if found else ""


def window_title(window):
    """The title the desktop shows for a window (_NET_WM_NAME), exactly."""
    line = subprocess.run(["xprop", "-id", window, "_NET_WM_NAME"], capture_output=True, text=True).stdout
    return line.partition(" = ")[2].strip().strip('"')


class WindowPlace:
    """Where the program's window lies on the screen, and the screen points of places given in the
    window's design: twips from its corner, millimetres inside a tag."""

    def locate(self, window):
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])
        # The sheet area is centred in the width left of the scroll bar (255 twips).
        self.sheet_left = ((self.width - tw(255)) * 25.4 / 96 - 182.1) / 2

    def twips(self, left, top):
        return self.x + tw(left), self.y + tw(top)

    def tag_point(self, tag, x_mm, y_mm, scrolled_mm=0):
        """A point of tag 0..9 in millimetres from the corner inside its thin border, with the
        sheet area 36.75 mm down the window when not scrolled."""
        border = (91 - 90.75) / 2
        return (self.x + px(self.sheet_left + (tag % 2) * 91 + border + x_mm),
                self.y + px(36.75 - scrolled_mm + (tag // 2) * 55 + 0.1 + border + y_mm))

    def strip_point(self, tag, fraction):
        """A point of tag's header strip, `fraction` of its width from the left."""
        return self.tag_point(tag, 90.75 * fraction, 4.6)

    def sample_point(self, fraction=0.5):
        """A point of the header sample in the toolbar band."""
        return self.x + tw(6720) + int(tw(2565) * fraction), self.y + tw(1320) + tw(255) // 2


def bind_characters(text):
    """Gives every character of the text that the keyboard map lacks a spare keycode of its own,
    so that xdotool types it with a key already known to the program rather than one remapped
    while typing, which the program may read too late."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
    x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int, ctypes.POINTER(ctypes.c_int)]
    x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
    x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        fail("cannot open the X display to bind characters to keys")
    low, high, per = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
    x11.XDisplayKeycodes(display, ctypes.byref(low), ctypes.byref(high))
    count = high.value - low.value + 1
    symbols = x11.XGetKeyboardMapping(display, low.value, count, ctypes.byref(per))
    table = [symbols[i] for i in range(count * per.value)]
    x11.XFree(symbols)
    spare = [low.value + k for k in range(count) if not any(table[k * per.value:(k + 1) * per.value])]
    needed = sorted({c for c in text if ord(c) > 0x7E and 0x1000000 + ord(c) not in table})
    # Two characters a key: the second with Shift.
    if len(needed) > 2 * len(spare):
        fail("%d characters to type, %d spare keycodes" % (len(needed), len(spare)))
    for k, keycode in zip(range(0, len(needed), 2), spare):
        keysyms = (ctypes.c_ulong * per.value)(*(0x1000000 + ord(c) for c in needed[k:k + 2]))
        x11.XChangeKeyboardMapping(display, keycode, per.value, keysyms, 1)
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)
    time.sleep(0.5)  # the program reads the new map


class Session(WindowPlace):
    """A home folder, the program started in `cwd` (the home folder when not given) and its
    window's place."""

    def __init__(self, program, cups_socket):
        self.work = tempfile.mkdtemp()
        self.home = os.path.join(self.work, "home")
        os.makedirs(self.home)
        runtime = os.path.join(self.work, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, HOME=self.home, CUPS_SERVER=cups_socket, XDG_RUNTIME_DIR=runtime)
        self.env.pop("XDG_CONFIG_HOME", None)
        self.data = os.path.join(self.home, "Ostrel_Data")
        self.library = os.path.join(self.data, "見出し画像_Data")
        self.settings = os.path.join(self.home, ".config", "Ostrel28")
        self.program = program
        self.children = []
        self.app = None

    def start(self, cwd=None):
        self.app = self.spawn([self.program], cwd=cwd or self.home, stderr=subprocess.DEVNULL)
        wait_for("the window did not appear", lambda: visible_window(CAPTION) or self.app.poll() is not None)
        if self.app.poll() is not None:
            fail("the program ended at start")
        self.locate(visible_window(CAPTION))

    def spawn(self, command, **options):
        child = subprocess.Popen(command, env=self.env, **options)
        self.children.append(child)
        return child

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True)

    def save_sheet(self, name):
        """Saves the sheet through the toolbar's save button and the file panel under a name
        of ASCII letters; gives the file's path (the name in full-width letters)."""
        click(self.twips(1440 + 360, 240 + 360))
        time.sleep(0.3)
        xdotool("type", name)
        time.sleep(0.3)
        xdotool("key", "Return")
        saved = os.path.join(self.data, "".join(chr(ord(c) + 0xFEE0) for c in name))
        wait_for("the sheet was not saved as " + name, lambda: os.path.exists(saved))
        time.sleep(0.2)
        return saved

    def close(self):
        for child in self.children:
            if child.poll() is None:
                child.terminate()
                child.wait()
        shutil.rmtree(self.work, ignore_errors=True)


def click(point, button=1):
    xdotool("mousemove", point[0], point[1], "click", button)


def printing_session():
    """For a script run as SCRIPT PROGRAM CUPS_SOCKET: the X server, a session of the program
    that prints to the private CUPS server, the server's socket, and the file its A4 queue writes
    each job to, cleared."""
    run_in_x_server()
    program, socket = sys.argv[1], sys.argv[2]
    os.environ["CUPS_SERVER"] = socket  # where the queue's jobs are watched
    output = os.path.join(os.path.dirname(socket), "out", "a4.pdf")
    if os.path.exists(output):
        os.remove(output)
    return Session(program, socket), socket, output

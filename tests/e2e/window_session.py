"""The real program in a private X server for the end-to-end scripts: a new home folder, a
private runtime folder, the program started and its window found, and what a script needs to
click at places of the window's design, to read the screen, and to type.

The X server runs at 96 dpi (1 mm = 96 / 25.4 px, 15 twips = 1 px) without a window manager, so
the window's inside starts where xdotool says it is, and the keyboard goes where a script gives
it: no window gets it by being shown.

A script acts only on what it has seen: a window shown and holding the keyboard before keys are
sent to it, a text read back from the box it was typed into before it is used, the program caught
up (`settle`) before what a key did is judged. Events reach the program in the order they are
sent, so a click followed by keys needs no pause; what needs waiting is what the program does in
its own time (showing a window, taking the keyboard, giving it back).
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
WINDOW_GREEN, EDITOR_YELLOW = (224, 255, 224), (255, 255, 192)
CAPTION = r"^Ostrel\[Quenvarアプリ\]$"
# Field rows 1 to 6: their tops in a tag, in millimetres.
FIELD_TOP = {1: 12.70, 2: 19.05, 3: 27.52, 4: 33.87, 5: 42.33, 6: 42.33}

# A script that reports its cases one by one and goes on after a failed one sets this to the
# exception its cases raise; otherwise a failure ends the script.
failure = None


def run_in_x_server():
    """Starts the script again inside its own X server, unless it runs in one already."""
    if not os.environ.get("OSTREL_IN_XVFB"):
        os.environ["OSTREL_IN_XVFB"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-n", str(random.randint(100, 899)),
                               "-s", "-screen 0 1280x1024x24 -dpi 96 -noreset", sys.executable] + sys.argv)


def fail(what):
    if failure:
        raise failure(what)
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
    """Asks the condition every tenth of a second until it gives a true value, and gives that;
    fails with `what` (a text, or a function that gives it then) when it has not within the
    timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            fail(what() if callable(what) else what)
        time.sleep(0.1)


def visible_window(name):
    found = xdotool("search", "--onlyvisible", "--name", name).split()
    return found[0] if found else ""


def wait_window(name, timeout=10):
    """Waits until a window whose title matches the pattern is shown; gives its id."""
    return wait_for("no window titled %s" % name, lambda: visible_window(name), timeout)


def shown(window):
    """Whether the X server shows the window (it may have been destroyed)."""
    info = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True)
    return info.returncode == 0 and "Map State: IsViewable" in info.stdout


def popups():
    """The program's popups on the screen: menus and completion lists. They bypass window
    management, as tool tips do, but unlike tool tips they hold the keyboard while they are open.
    (Another program's, such as an input method's candidate list, are not the program's.)"""
    found = []
    for window in xdotool("search", "--onlyvisible", "--maxdepth", "1", "--class", "^ostrel$").split():
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        if "Override Redirect State: yes" not in info:
            continue
        kind = subprocess.run(["xprop", "-id", window, "_NET_WM_WINDOW_TYPE"], capture_output=True, text=True).stdout
        if "_NET_WM_WINDOW_TYPE_TOOLTIP" not in kind:
            found.append(window)
    return found


def wait_closed(window, what):
    """Waits until the window has left the screen, and every popup with it: the completion list
    of a file dialog's name box holds the keyboard a moment after the dialog has gone, and keys
    sent meanwhile are lost."""
    wait_for(what, lambda: not shown(window) and not popups())


def keyboard_window():
    """The window the X server sends the keys to."""
    return xdotool("getwindowfocus", "-f").strip()


def focus(window):
    """Gives the keyboard to the window, as a window manager would, and waits until the X server
    has: the program takes the focus event before any key sent afterwards."""
    def given():
        if keyboard_window() == str(window):
            return True
        xdotool("windowfocus", window)
        return False

    wait_for("the keyboard did not go to window %s" % window, given)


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

    def editor_on(self, screen, tag, field):
        """Whether the editor lies on the field of the tag: its yellow near the field's right
        end, where no short text reaches (the editor is 80 mm wide from 6.35 mm, 40 mm for field
        5, and 40 mm from the tag's middle for the price)."""
        x = {5: 44, 6: 83}.get(field, 84)
        return close(screen.pixel(*self.tag_point(tag, x, FIELD_TOP[field] + 1.5)), EDITOR_YELLOW, 8)

    def wait_editor(self, tag, field):
        return wait_until("the editor did not go to field %d of tag %d" % (field, tag),
                          lambda screen: self.editor_on(screen, tag, field))

    def file_panel_shown(self, screen):
        """The file panel at the window's corner, by its green beside its list, where the sheet
        shows white while it is hidden."""
        return close(screen.pixel(*self.twips(6360, 4500)), WINDOW_GREEN, 8)

    def settle(self):
        """Waits until the program has handled every event sent before: the mouse goes onto the
        print button and, once its hover highlight shows, back onto the bare toolbar, which hides
        it again. The highlight comes and goes only after what was sent before it."""
        button = (self.x + tw(2160), self.y + tw(240), self.x + tw(2880), self.y + tw(960))
        rest = self.twips(9600, 1650)
        xdotool("mousemove", *rest)
        before = wait_for("the print button does not stay still", lambda: steady_region(button))
        xdotool("mousemove", (button[0] + button[2]) // 2, (button[1] + button[3]) // 2)
        wait_for("the print button shows no hover highlight", lambda: region(shot(), *button) != before, timeout=5)
        xdotool("mousemove", *rest)
        wait_for("the print button's hover highlight stays", lambda: region(shot(), *button) == before, timeout=5)


def region(screen, x0, y0, x1, y1):
    return b"".join(screen.data[3 * (y * screen.width + x0):3 * (y * screen.width + x1)] for y in range(y0, y1))


def steady_region(box):
    """The pixels of a box of the screen when two screenshots in a row show them alike."""
    first = region(shot(), *box)
    return first if region(shot(), *box) == first else None


def bind_characters(text):
    """Gives every character of the text that the keyboard map lacks a spare keycode of its own,
    so that xdotool types it with a key already known to the program rather than one remapped
    while typing, which the program may read too late and take for another key. A binding stays
    (the X server does not reset), so the program, which reads the map again when told it
    changed and before the keys that follow, never sees a key without its character."""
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


def type_text(text):
    """Types the text into whatever has the keyboard, each character on a key of its own."""
    bind_characters(text)
    xdotool("type", "--delay", "20", text)


def clipboard():
    """The clipboard's text, or None while its owner does not answer."""
    try:
        return subprocess.run(["xclip", "-selection", "clipboard", "-o", "-t", "UTF8_STRING"], capture_output=True,
                              timeout=5).stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired:
        return None


def check_box(text, what):
    """Reads back the line edit that has the keyboard, selected whole and copied to the
    clipboard (the caret then put back at its end), and fails unless it holds the text. The
    copy comes after every key sent before, so it also shows that those have been handled."""
    marker = "(nothing copied %d)" % random.getrandbits(48)
    # The clipboard first holds a text of its own (xclip keeps it until the copy takes over).
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=marker.encode(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    xdotool("key", "--delay", "20", "ctrl+a", "ctrl+c", "End")

    def copied_text():
        now = clipboard()
        return now if now not in (None, marker) else None

    copied = wait_for("%s: nothing was copied from it, so it is empty or the keys typed did not reach it" % what,
                      copied_text)
    if copied != text:
        fail("%s holds %r, typed was %r" % (what, copied, text))


def type_into_box(text, what):
    """Types the text into the line edit that has the keyboard and reads it back."""
    type_text(text)
    check_box(text, what)


def choose_file(title, path, back_to):
    """Answers the file dialog titled `title` (a pattern), which the program is opening over
    the window `back_to`, with a path: in place of the name it offers, checked in its name box
    before Return; gives the keyboard back to `back_to` once the dialog and its completion list
    have closed."""
    chooser = wait_window(title)
    focus(chooser)
    xdotool("key", "ctrl+a")
    type_into_box(path, "the file dialog's name box")
    xdotool("key", "Return")
    wait_closed(chooser, "the file dialog %s stayed after Return" % title)
    focus(back_to)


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
        self.window = visible_window(CAPTION)
        self.locate(self.window)
        focus(self.window)

    def spawn(self, command, **options):
        child = subprocess.Popen(command, env=self.env, **options)
        self.children.append(child)
        return child

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True)

    def save_sheet(self, name):
        """Saves the sheet through the toolbar's save button and the file panel under a name
        of ASCII letters; gives the file's path (the name in full-width letters) once the panel
        has closed."""
        click(self.twips(1440 + 360, 240 + 360))
        wait_until("the save button did not show the file panel", self.file_panel_shown)
        type_into_box(name, "the file panel's name box")
        xdotool("key", "Return")
        saved = os.path.join(self.data, "".join(chr(ord(c) + 0xFEE0) for c in name))
        wait_for("the sheet was not saved as " + name, lambda: os.path.exists(saved))
        wait_until("the file panel stayed after saving", lambda screen: not self.file_panel_shown(screen))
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

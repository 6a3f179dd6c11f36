"""A clerk's header picture, end to end: the real program in a private X server, real mouse and
keyboard events, a real drag from another X client.

    header_pictures.py OSTREL OSTREL_PRINT DRAG_SOURCE CUPS_SOCKET

With a new home folder the clerk opens the picker from the header sample and deletes entry 004
through its right-button menu; drags a logo (a JPEG) from a file manager onto tag 3, which fills
the gap as 004.bmp and shows on every header strip; chooses "画像なし", then, scrolled down one,
the third slot (004.bmp again); types a word into tag 0 and saves the sheet, whose second line
names the chosen entry; ostrel-print then prints the logo's pixels in the tag's header strip.

The X server runs at 96 dpi (1 mm = 96 / 25.4 px, 15 twips = 1 px) without a window manager, so
the window's inside starts where xdotool says it is.
"""

import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "printing"))
from printed_page import Raster, close  # noqa: E402

if not os.environ.get("OSTREL_IN_XVFB"):
    os.environ["OSTREL_IN_XVFB"] = "1"
    os.execvp("xvfb-run", ["xvfb-run", "-a", "-n", str(random.randint(100, 899)),
                           "-s", "-screen 0 1280x1024x24 -dpi 96 -noreset", sys.executable] + sys.argv)

program, print_tool, drag_source, cups_socket = map(os.path.abspath, sys.argv[1:5])

RED, BLUE, WHITE = (255, 0, 0), (0, 0, 255), (255, 255, 255)
SLOT_TOPS = (2.12, 8.47, 14.82, 21.17)


def fail(what):
    keep = os.path.join(tempfile.gettempdir(), "header_pictures_fail.png")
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
    end = time.monotonic() + timeout
    while True:
        screen = shot()
        if condition(screen):
            return screen
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.1)


def wait_for_file(what, path, exists=True, timeout=10):
    end = time.monotonic() + timeout
    while os.path.exists(path) != exists:
        if time.monotonic() > end:
            fail(what)
        time.sleep(0.1)


work = tempfile.mkdtemp()
home = os.path.join(work, "home")
os.makedirs(home)
runtime = os.path.join(work, "runtime")
os.makedirs(runtime, mode=0o700)
env = dict(os.environ, HOME=home, CUPS_SERVER=cups_socket, XDG_RUNTIME_DIR=runtime)
env.pop("XDG_CONFIG_HOME", None)
data = os.path.join(home, "Ostrel_Data")
library = os.path.join(data, "見出し画像_Data")
children = []


def finish():
    for child in children:
        if child.poll() is None:
            child.terminate()
            child.wait()
    shutil.rmtree(work, ignore_errors=True)


try:
    # The logo: 490 x 50 pixels, exactly the strip's 9.8 : 1, red on the left, blue on the right.
    logo = os.path.join(work, "logo.jpg")
    subprocess.run(["convert", "-size", "490x50", "xc:red", "-fill", "blue", "-draw", "rectangle 245,0 489,49",
                    "-quality", "95", logo], check=True)

    step("start with an empty home folder")
    app = subprocess.Popen([program], env=env, cwd=home, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    children.append(app)
    window = ""
    for _ in range(100):
        window = xdotool("search", "--onlyvisible", "--name", r"^Ostrel\[Quenvarアプリ\]$").strip()
        if window or app.poll() is not None:
            break
        time.sleep(0.1)
    if not window:
        fail("the window did not appear")
    geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
    WX, WY, WW = int(geometry["X"]), int(geometry["Y"]), int(geometry["WIDTH"])

    # The sheet area is centred in the width left of the scroll bar (255 twips), 36.75 mm down.
    sheet_left = ((WW - tw(255)) * 25.4 / 96 - 182.1) / 2
    border = (91 - 90.75) / 2

    def tag_point(tag, x_mm, y_mm):
        return (WX + px(sheet_left + (tag % 2) * 91 + border + x_mm),
                WY + px(36.75 + (tag // 2) * 55 + 0.1 + border + y_mm))

    def shows_logo(screen, point_of):
        """Whether a header element shows the logo: red at a quarter of its width, blue at three."""
        return close(screen.pixel(*point_of(0.25)), RED, 40) and close(screen.pixel(*point_of(0.75)), BLUE, 40)

    def strip_of(tag):
        return lambda f: tag_point(tag, 90.75 * f, 4.6)

    def strips_show_logo(screen):
        # Tags 0 to 5 are on the screen; all ten are checked in the window's own tests.
        return all(shows_logo(screen, strip_of(tag)) for tag in range(6))

    def strips_white(screen):
        return all(screen.pixel(*strip_of(tag)(f)) == WHITE for tag in range(6) for f in (0.25, 0.5, 0.75))

    sample = (WX + tw(6720), WY + tw(1320), tw(2565), tw(255))
    picker_left = 6720 / 15 - px(2.12)
    picker_top = (1320 + 255) / 15 + px(2.12)

    def picker_point(x_mm, y_mm):
        return int(WX + picker_left + px(x_mm)), int(WY + picker_top + px(y_mm))

    def slot_point(slot, f=0.5):
        return picker_point(2.12 + 45.24 * f, SLOT_TOPS[slot] + 2.25)

    def click(point, button=1):
        xdotool("mousemove", point[0], point[1], "click", button)

    def picker_shown(screen):
        return screen.pixel(*picker_point(47.9, 1)) == WHITE  # the panel beside its first slot

    def open_picker():
        click((sample[0] + sample[2] // 2, sample[1] + sample[3] // 2))
        wait_until("the picker did not open under the header sample", picker_shown)

    before = wait_until("the built-in header picture does not show", lambda s: not strips_white(s))
    if strips_show_logo(before):
        fail("the strips show red and blue before anything was dropped")

    step("open the picker, delete entry 004 through the right-button menu")
    open_picker()
    click(slot_point(3), 3)
    time.sleep(0.3)
    xdotool("key", "d")
    question = ""
    for _ in range(50):
        question = xdotool("search", "--onlyvisible", "--name", "^削除$").strip()
        if question:
            break
        time.sleep(0.1)
    if not question:
        fail("no question titled 削除 after the menu item")
    xdotool("key", "Return")  # Yes, the default answer
    wait_for_file("004.bmp was not deleted after Yes", os.path.join(library, "004.bmp"), exists=False)
    wait_until("the picker stays open after the deletion", lambda s: not picker_shown(s))

    step("drag the logo from another program onto tag 3")
    source = subprocess.Popen([drag_source, logo], env=env, stdout=subprocess.PIPE, text=True)
    children.append(source)
    for _ in range(100):
        if xdotool("search", "--onlyvisible", "--name", "^drag source$").strip():
            break
        time.sleep(0.1)
    time.sleep(0.3)
    target = tag_point(3, 45, 30)
    xdotool("mousemove", 60, 60, "mousedown", 1)
    for i in range(1, 21):
        xdotool("mousemove", 60 + (target[0] - 60) * i // 20, 60 + (target[1] - 60) * i // 20)
        time.sleep(0.03)
    xdotool("mousemove", target[0] + 2, target[1] + 2)
    time.sleep(0.2)
    xdotool("mouseup", 1)
    if source.stdout.readline().strip() != "dropped":
        fail("the window did not take the dragged file")
    wait_for_file("the dropped logo did not fill the gap at 004.bmp", os.path.join(library, "004.bmp"))
    # A file manager lets go of the drag once it is over; the stand-in ends.
    source.terminate()
    source.wait()
    size = subprocess.run(["identify", "-format", "%wx%h", os.path.join(library, "004.bmp")],
                          capture_output=True, text=True).stdout
    if size != "490x50":
        fail("004.bmp is %s, not the logo's 490x50" % size)
    wait_until("the header strips do not show the dropped logo", strips_show_logo)
    if not shows_logo(shot(), lambda f: (sample[0] + int(sample[2] * f), sample[1] + sample[3] // 2)):
        fail("the header sample does not show the dropped logo")

    step("choose 画像なし: every strip empties")
    open_picker()
    click(picker_point(26.59, 34.0))
    wait_until("the strips still show a picture after 画像なし", strips_white)

    step("scroll the picker down one and choose its third slot")
    open_picker()
    click(picker_point(48.68 + 2.25, 27.78 - 1.0))  # the scroll bar's lower arrow
    wait_until("slot 2 does not show entry 004 after scrolling", lambda s: shows_logo(s, lambda f: slot_point(2, f)))
    click(slot_point(2))
    wait_until("the strips do not show entry 004 after choosing it", strips_show_logo)

    step("type a word into tag 0 and save the sheet as 'pic'")
    click(tag_point(0, 45, 30))
    time.sleep(0.3)
    xdotool("type", "abc")
    click((WX + tw(1440 + 360), WY + tw(240 + 360)))  # the toolbar's save button
    time.sleep(0.3)
    xdotool("type", "pic")
    time.sleep(0.3)
    xdotool("key", "Return")
    saved = os.path.join(data, "ｐｉｃ")
    wait_for_file("the sheet was not saved", saved)
    time.sleep(0.2)
    with open(saved, "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    if lines[1] != "004.bmp":
        fail("the saved sheet names %r as its header picture, not 004.bmp" % lines[1])

    step("print it with ostrel-print: the header strip of tag 0 holds the logo")
    pdf = os.path.join(work, "pic.pdf")
    printed = subprocess.run([print_tool, "--pdf", pdf, saved], env=env, capture_output=True, text=True)
    if printed.returncode != 0:
        fail("ostrel-print: " + printed.stderr)
    page = Raster.of_pdf(pdf, 100)
    for x_mm, colour in ((10, RED), (40, RED), (50, BLUE), (80, BLUE)):
        if not close(page.at(x_mm, 5), colour, 40):
            fail("the printed strip shows %s at %d mm, expected %s" % (page.at(x_mm, 5), x_mm, colour))

    step("close: the settings keep the chosen picture")
    app.send_signal(signal.SIGTERM)
    app.wait(timeout=10)
    with open(os.path.join(home, ".config", "Ostrel28", "ostrel.ini"), "rb") as f:
        settings = f.read().split(b"\r\n")
    if settings[1] != b"004.bmp":
        fail("the settings file names %r" % settings[1])
    print("header pictures: ok")
finally:
    finish()

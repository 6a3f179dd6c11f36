"""A clerk's header picture, end to end: the real program in a private X server, real mouse and
keyboard events, real drags from another X client.

    header_pictures.py OSTREL OSTREL_PRINT DRAG_SOURCE CUPS_SOCKET

With a new home folder the clerk opens the picker from the header sample and deletes entry 004
through its right-button menu; drags a logo (a JPEG) from a file manager onto tag 3, which fills
the gap as 004.bmp and shows on every header strip; drags a PNG onto the editor, which becomes
005's neighbour 006.bmp and leaves the editor's text alone; chooses "画像なし", then, scrolled
down one, the third slot (004.bmp); types a word into tag 0 and saves the sheet, whose second
line names the chosen entry; ostrel-print then prints the logo's pixels in the tag's header
strip.
"""

import os
import select
import signal
import subprocess
import sys
import time

from window_session import (BLUE, GREEN, RED, WHITE, Raster, Session, click, close, fail, focus, popups, px,
                            run_in_x_server, shot, step, tw, type_into_box, visible_window, wait_for, wait_until,
                            wait_window, xdotool)

run_in_x_server()
program, print_tool, drag_source, cups_socket = map(os.path.abspath, sys.argv[1:5])
SLOT_TOPS = (2.12, 8.47, 14.82, 21.17)
session = Session(program, cups_socket)


def shows(screen, point_of, left, right):
    """Whether a header element shows `left` at a quarter of its width and `right` at three."""
    return close(screen.pixel(*point_of(0.25)), left, 40) and close(screen.pixel(*point_of(0.75)), right, 40)


def strips_show(screen, left, right):
    # Tags 0 to 5 are on the screen; all ten are checked in the window's own tests.
    return all(shows(screen, lambda f, t=tag: session.strip_point(t, f), left, right) for tag in range(6))


def strips_white(screen):
    return all(screen.pixel(*session.strip_point(tag, f)) == WHITE for tag in range(6) for f in (0.25, 0.5, 0.75))


def picker_point(x_mm, y_mm):
    """A point of the picker panel, whose top-left corner lies 2.12 mm left of the header
    sample and 2.12 mm below it."""
    return session.x + tw(6720) - px(2.12) + px(x_mm), session.y + tw(1320 + 255) + px(2.12) + px(y_mm)


def slot_point(slot, f=0.5):
    return picker_point(2.12 + 45.24 * f, SLOT_TOPS[slot] + 2.25)


def picker_shown(screen):
    return screen.pixel(*picker_point(47.9, 1)) == WHITE  # the panel beside its first slot


def open_picker():
    click(session.sample_point())
    wait_until("the picker did not open under the header sample", picker_shown)


class Said:
    """The lines a program writes to its output, as they come."""

    def __init__(self, pipe):
        self.pipe, self.rest, self.lines = pipe, b"", []

    def read(self):
        while select.select([self.pipe], [], [], 0)[0]:
            part = os.read(self.pipe.fileno(), 4096)
            if not part:
                break
            self.rest += part
        *done, self.rest = self.rest.split(b"\n")
        self.lines += [line.decode() for line in done]
        return self.lines


def drag(path, target):
    """Drags the file from a stand-in file manager at the screen's corner to the target point,
    and lets go once the window has taken the drag there."""
    source = session.spawn([drag_source, path], stdout=subprocess.PIPE)
    said = Said(source.stdout)
    wait_window("^drag source$")
    xdotool("mousemove", 60, 60, "mousedown", 1)
    for i in range(1, 21):  # a hand's pace, which the drag follows
        xdotool("mousemove", 60 + (target[0] - 60) * i // 20, 60 + (target[1] - 60) * i // 20)
        time.sleep(0.03)
    xdotool("mousemove", target[0] + 2, target[1] + 2)
    wait_for(lambda: "the window did not accept the drag of %s: the drag source said %s" % (path, said.lines),
             lambda: said.read()[-1:] == ["accepts"])
    xdotool("mouseup", 1)
    wait_for(lambda: "the drag of %s did not end: the drag source said %s" % (path, said.lines),
             lambda: said.read()[-1:] in (["dropped"], ["ignored"]))
    if said.lines[-1] != "dropped":
        fail("the window did not take the dragged file %s" % path)
    return source


try:
    # The logo: 490 x 50 pixels, exactly the strip's 9.8 : 1, red on the left, blue on the right;
    # a PNG of the same shape, green and blue.
    logo = os.path.join(session.work, "logo.jpg")
    subprocess.run(["convert", "-size", "490x50", "xc:red", "-fill", "blue", "-draw", "rectangle 245,0 489,49",
                    "-quality", "95", logo], check=True)
    badge = os.path.join(session.work, "badge.png")
    subprocess.run(["convert", "-size", "98x10", "xc:lime", "-fill", "blue", "-draw", "rectangle 49,0 97,9", badge],
                   check=True)

    step("start with an empty home folder")
    session.start()
    library = session.library
    before = wait_until("the built-in header picture does not show", lambda s: not strips_white(s))
    if strips_show(before, RED, BLUE):
        fail("the strips show red and blue before anything was dropped")

    step("open the picker, delete entry 004 through the right-button menu")
    open_picker()
    click(slot_point(3), 3)
    wait_for("the right button showed no menu", popups)
    xdotool("key", "d")
    question = wait_for("no question titled 削除 after the menu item",
                        lambda: not popups() and visible_window("^削除$"))
    focus(question)
    xdotool("key", "Return")  # Yes, the default answer
    wait_for("004.bmp was not deleted after Yes", lambda: not os.path.exists(os.path.join(library, "004.bmp")))
    wait_until("the picker stays open after the deletion", lambda s: not picker_shown(s))

    step("drag the logo from another program onto tag 3")
    source = drag(logo, session.tag_point(3, 45, 30))
    wait_for("the dropped logo did not fill the gap at 004.bmp", lambda: os.path.exists(os.path.join(library, "004.bmp")))
    # A file manager lets go of the drag once it is over; the stand-in ends.
    source.terminate()
    source.wait()
    size = subprocess.run(["identify", "-format", "%wx%h", os.path.join(library, "004.bmp")],
                          capture_output=True, text=True).stdout
    if size != "490x50":
        fail("004.bmp is %s, not the logo's 490x50" % size)
    wait_until("the header strips do not show the dropped logo", lambda s: strips_show(s, RED, BLUE))
    if not shows(shot(), session.sample_point, RED, BLUE):
        fail("the header sample does not show the dropped logo")

    step("drag a PNG onto the editor over tag 0: a new entry, and the editor's text stays")
    click(session.tag_point(0, 45, 30))
    session.wait_editor(0, 1)
    type_into_box("x", "the editor on tag 0")
    source = drag(badge, session.tag_point(0, 40, 14))  # the editor lies on field 1
    wait_for("the dropped PNG did not become 006.bmp", lambda: os.path.exists(os.path.join(library, "006.bmp")))
    source.terminate()
    source.wait()
    wait_until("the header strips do not show the dropped PNG", lambda s: strips_show(s, GREEN, BLUE))
    if not os.path.exists(os.path.join(session.settings, "badge.png")):
        fail("the PNG route kept no picture under the dropped name in the settings folder")

    step("choose 画像なし: every strip empties")
    open_picker()
    click(picker_point(26.59, 34.0))
    wait_until("the strips still show a picture after 画像なし", strips_white)

    step("scroll the picker down one and choose its third slot")
    open_picker()
    click(picker_point(48.68 + 2.25, 27.78 - 1.0))  # the scroll bar's lower arrow
    wait_until("slot 2 does not show entry 004 after scrolling",
               lambda s: shows(s, lambda f: slot_point(2, f), RED, BLUE))
    click(slot_point(2))
    wait_until("the strips do not show entry 004 after choosing it", lambda s: strips_show(s, RED, BLUE))

    step("save the sheet as 'pic'")
    saved = session.save_sheet("pic")
    with open(saved, "rb") as f:
        lines = f.read().decode("cp932").split("\r\n")
    if lines[1] != "004.bmp":
        fail("the saved sheet names %r as its header picture, not 004.bmp" % lines[1])
    if lines[38] != "&%$#x":
        fail("the editor's text changed when the PNG was dropped on it: %r" % lines[38])

    step("print it with ostrel-print: the header strip of tag 0 holds the logo")
    pdf = os.path.join(session.work, "pic.pdf")
    printed = session.run([print_tool, "--pdf", pdf, saved])
    if printed.returncode != 0:
        fail("ostrel-print: " + printed.stderr)
    page = Raster.of_pdf(pdf, 100)
    for x_mm, colour in ((10, RED), (40, RED), (50, BLUE), (80, BLUE)):
        if not close(page.at(x_mm, 5), colour, 40):
            fail("the printed strip shows %s at %d mm, expected %s" % (page.at(x_mm, 5), x_mm, colour))

    step("close: the settings keep the chosen picture")
    session.app.send_signal(signal.SIGTERM)
    session.app.wait(timeout=10)
    with open(os.path.join(session.settings, "ostrel.ini"), "rb") as f:
        settings = f.read().split(b"\r\n")
    if settings[1] != b"004.bmp":
        fail("the settings file names %r" % settings[1])
    print("header pictures: ok")
finally:
    session.close()

"""What ostrel-print really puts on paper: a full sheet printed to the private CUPS queues as a
sheet, as both POPs and as a card, read back from the PDF each queue received. Every expected
place is worked out here from the tag file's own values and the rules of the three layouts, not
taken from the program:

  sheet  tag corner x = left + column * 91, y = top + row * 55 + 0.1; field 1 at 6.35 mm from
         the corner, fields 2 to 4 centred across the 90.75 mm the texts are centred in, field 5
         centred in its left half, the price in its right half; tops 12.70, 19.05, 27.52, 33.87,
         42.33, 42.33; sizes as on the tag
  POP    everything 2.3 times across and 2.6 (A5) or 5.5 (A4) times down, the header strip across
         the page, field 5 moved to field 1's left, the price half as wide as the enlarged tag
  card   everything 0.9 times its size, shifted by 0.9 times the margins, on a 91 x 55 mm page

The queues' drivers print to the paper's edges, so the printable area's corner is the page's
corner, but for the card of Ostrel-Border-Card: its printer cannot print 3 mm along the upright
card's left edge and 2 mm along the others, and lays a landscape page with the page's top along
the card's left edge, so the card's printable area starts 2 mm from the page's left and 3 mm from
its top and is 87 x 50 mm. The same driver offers the card twice, edge to edge and then with
these margins; the later one is the card paper.

The fixture's centred texts are kanji in sizes of whole pixels at 96 dpi, so a width
measured on screen is the printed width and the centring can be checked to 0.3 mm.

    print_output_test.py OSTREL_PRINT CUPS_DIR TAG_FILE
"""

import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from printed_page import (Raster, close, fonts_of, ipp_jobs, is_black, is_white, page_differences, page_of,
                          read_tag_file, run, wait_for_output, words_of)

TOLERANCE = 0.3          # mm, for every place
SIZE_TOLERANCE = 0.3     # points, for text heights
INNER_WIDTH = 90.75      # the width the texts are centred in, also the header strip's width
TAG_WIDTH, TAG_HEIGHT = 91.0, 55.0
STRIP_HEIGHT = 9.26
TOP_LINE_LEFT = 6.35
TOPS = [12.70, 19.05, 27.52, 33.87, 42.33, 42.33]
A4 = (210.0, 297.0)
STRIP_COLOUR = (0, 160, 0)
WHITE = (255, 255, 255)
DPI = 300
NOT_WHITE = re.compile(rb"[\x00-\xf9]")

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("  FAIL " + what)
    return condition


def rgb(hex_colour):
    return tuple(int(hex_colour[k:k + 2], 16) for k in (1, 3, 5))


def write_bmp(path, width, height, colour):
    row = bytes((colour[2], colour[1], colour[0])) * width
    row += b"\0" * ((4 - len(row) % 4) % 4)
    pixels = row * height
    with open(path, "wb") as file:
        file.write(b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54))
        file.write(struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0))
        file.write(pixels)


def admin(tool):
    """A CUPS administration tool, also where /usr/sbin is not on the path."""
    return shutil.which(tool, path=os.environ.get("PATH", "") + ":/usr/sbin") or tool


class Printer:
    def __init__(self, program, cups_dir, home):
        self.program = program
        self.cups_dir = cups_dir
        self.socket = os.path.join(cups_dir, "cups.sock")
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        # No printer choice of the runner's or the machine's: the new home has no .cups/lpoptions,
        # and CUPS's configuration folder (/etc/cups) is an empty one.
        cups_client = os.path.join(home, "cups-client")
        os.makedirs(cups_client)
        self.env = dict(os.environ, HOME=home, CUPS_SERVER=self.socket, XDG_RUNTIME_DIR=runtime,
                        CUPS_SERVERROOT=cups_client)
        for name in ("XDG_CONFIG_HOME", "LPDEST", "PRINTER"):
            self.env.pop(name, None)

    def output(self, queue):
        names = {"Ostrel-A4": "a4.pdf", "Ostrel-Card": "card.pdf", "Ostrel-Border-Card": "border-card.pdf"}
        return os.path.join(self.cups_dir, "out", names[queue])

    def run(self, *args):
        return subprocess.run([self.program, *args], env=self.env, capture_output=True, text=True)

    def to_queue(self, queue, *args, hold=False):
        """Prints and waits for what the queue wrote. With `hold`, the queue keeps the job back
        until its attributes have been read; they are returned as well."""
        out = self.output(queue)
        if os.path.exists(out):
            os.remove(out)
        jobs = None
        if hold:
            subprocess.run([admin("cupsdisable"), queue], env=self.env, check=True)
        try:
            result = self.run("--printer", queue, *args)
            if hold:
                jobs = ipp_jobs(self.socket, queue)
        finally:
            if hold:
                subprocess.run([admin("cupsenable"), queue], env=self.env, check=True)
        if not check(result.returncode == 0, "ostrel-print %s failed: %s" % (" ".join(args), result.stderr)):
            return None, jobs
        why = wait_for_output(out)
        if not check(why is None, "%s wrote no output: %s" % (queue, why)):
            return None, jobs
        return out, jobs


# ---------------------------------------------------------------- expected texts

def sheet_texts(sheet, left, top):
    expected = []
    for tag in range(10):
        x = left + (tag % 2) * TAG_WIDTH
        y = top + (tag // 2) * TAG_HEIGHT + 0.1
        for k, style in enumerate(sheet.styles):
            expected.append(dict(tag=tag, field=k + 1, text=sheet.texts[tag][k], style=style, size=style.size,
                                 y0=y + TOPS[k], **horizontal(k, x, 1.0)))
    return expected


def horizontal(k, x, scale):
    """Where field k + 1 of a tag whose corner is at x stands across, on a tag `scale` times the
    tag's size: field 1 by its left edge, the others by their centres."""
    if k == 0:
        return dict(x0=x + scale * TOP_LINE_LEFT)
    return dict(centre=x + scale * INNER_WIDTH * {1: 0.5, 2: 0.5, 3: 0.5, 4: 0.25, 5: 0.75}[k])


def pop_texts(sheet, tag, fy, printed_bottom_line_width):
    fx = 2.3
    expected = []
    for k, style in enumerate(sheet.styles[:5]):
        place = dict(x0=fx * TOP_LINE_LEFT) if k == 4 else horizontal(k, 0, fx)
        expected.append(dict(tag=tag, field=k + 1, text=sheet.texts[tag][k], style=style, size=fx * style.size,
                             y0=fy * TOPS[k], **place))
    # The bottom line's on-screen width is its printed width over fx (its size is fx times).
    a = TOP_LINE_LEFT + printed_bottom_line_width / fx
    expected.append(dict(tag=tag, field=6, text=sheet.texts[tag][5], style=sheet.styles[5], size=None,
                         y0=fy * TOPS[5], x0=fx * (a + (INNER_WIDTH / 2 - a) / 2), width=fx * INNER_WIDTH / 2))
    return expected


def card_texts(sheet, tag, left, top, corner):
    s = 0.9
    return [dict(tag=tag, field=k + 1, text=sheet.texts[tag][k], style=style, size=s * style.size,
                 y0=corner[1] + s * (TOPS[k] + top), **horizontal(k, corner[0] + s * left, s))
            for k, style in enumerate(sheet.styles)]


# ---------------------------------------------------------------- checks of a page

def check_page(pdf, size, what):
    page = page_of(pdf)
    check(page.pages == 1, "%s: %d pages" % (what, page.pages))
    check(abs(page.width - size[0]) <= 0.5 and abs(page.height - size[1]) <= 0.5,
          "%s: page %.2f x %.2f mm, not %.2f x %.2f" % (what, page.width, page.height, *size))


def check_fonts(pdf, sheet, what):
    # "ＭＳ Ｐゴシック" prints in IPAPGothic; every other name as itself; all embedded.
    wanted = {"IPAPGothic" if style.font == "ＭＳ Ｐゴシック" else style.font for style in sheet.styles}
    found = fonts_of(pdf)
    check({name for name, _ in found} == wanted, "%s: fonts %s, not %s" % (what, found, sorted(wanted)))
    check(all(embedded for _, embedded in found), "%s: a font is not embedded: %s" % (what, found))


def check_texts(pdf, raster, expected, background, what):
    words = words_of(pdf)
    check(sorted(w.text for w in words) == sorted(e["text"] for e in expected),
          "%s: printed %s" % (what, [w.text for w in words]))
    for e in expected:
        matches = [w for w in words if w.text == e["text"]]
        label = "%s: tag %d field %d %s" % (what, e["tag"], e["field"], e["text"])
        if len(matches) != 1:
            continue
        w = matches[0]
        check(abs(w.y0 - e["y0"]) <= TOLERANCE, "%s top %.2f, not %.2f" % (label, w.y0, e["y0"]))
        if "x0" in e:
            check(abs(w.x0 - e["x0"]) <= TOLERANCE, "%s left %.2f, not %.2f" % (label, w.x0, e["x0"]))
        if "centre" in e:
            check(abs(w.centre - e["centre"]) <= TOLERANCE,
                  "%s centred at %.2f, not %.2f" % (label, w.centre, e["centre"]))
        if "width" in e:
            check(abs(w.width - e["width"]) <= 0.5, "%s %.2f wide, not %.2f" % (label, w.width, e["width"]))
        if e["size"] is not None:
            check(abs(w.height_pt - e["size"]) <= SIZE_TOLERANCE,
                  "%s %.2f pt high, not %.2f" % (label, w.height_pt, e["size"]))
        # The letters are in the field's colour; with a coloured ground, the ground shows between
        # them (no white box behind the text).
        inked = sum(1 for p in raster.pixels(w.x0, w.y0, w.x1, w.y1) if close(p, e["style"].colour, 60))
        check(inked >= 20, "%s: no letters in its colour %s" % (label, e["style"].colour))
        if background != WHITE:
            white = sum(1 for p in raster.pixels(w.x0 + 0.2, w.y0 + 0.2, w.x1 - 0.2, w.y1 - 0.2) if is_white(p))
            check(white == 0, "%s: %d white pixels behind the text" % (label, white))
    return {e["text"]: w for e in expected for w in words if w.text == e["text"]}


def check_colour_at(raster, x, y, colour, what):
    if raster.inside(x, y):
        found = raster.at(x, y)
        check(close(found, colour), "%s at (%.1f, %.1f) is %s, not %s" % (what, x, y, found, colour))


def check_box(raster, box, colour, what):
    """A filled box: its colour 0.5 mm inside each edge, white 0.5 mm outside (where on the page)."""
    x0, y0, x1, y1 = box
    mx, my = x0 + (x1 - x0) / 3, (y0 + y1) / 2
    for inside, outside in [((x0 + 0.5, my), (x0 - 0.5, my)), ((x1 - 0.5, my), (x1 + 0.5, my)),
                            ((mx, y0 + 0.5), (mx, y0 - 0.5)), ((mx, y1 - 0.5), (mx, y1 + 0.5))]:
        check_colour_at(raster, *inside, colour, what + " inside")
        check_colour_at(raster, *outside, WHITE, what + " outside")


def run_through(raster, x, y, colour, horizontal):
    """Where the run of pixels in `colour` through (x, y) starts and ends, in millimetres, along
    the row (horizontal) or the column."""
    i, j = raster.px(x), raster.px(y)
    step = (1, 0) if horizontal else (0, 1)
    def inside(k):
        a, b = i + k * step[0], j + k * step[1]
        return 0 <= a < raster.width and 0 <= b < raster.height and close(raster.pixel(a, b), colour)
    if not inside(0):
        return None
    before = after = 0
    while inside(-before - 1):
        before += 1
    while inside(after + 1):
        after += 1
    start = (i if horizontal else j) - before
    return start * 25.4 / raster.dpi, (start + before + after + 1) * 25.4 / raster.dpi


def check_strip(raster, x, y, width, height, what):
    """The header strip fills exactly its rectangle: its edges, found along the row and the column
    through its middle, lie within 0.25 mm of the rectangle's."""
    across = run_through(raster, x + width / 2, y + height / 2, STRIP_COLOUR, True)
    down = run_through(raster, x + width / 2, y + height / 2, STRIP_COLOUR, False)
    if not check(across and down, "%s: no strip at (%.1f, %.1f)" % (what, x + width / 2, y + height / 2)):
        return
    found = (across[0], down[0], across[1], down[1])
    wanted = (max(x, 0), max(y, 0), x + width, y + height)
    check(all(abs(f - w) <= 0.25 for f, w in zip(found, wanted)),
          "%s from (%.2f, %.2f) to (%.2f, %.2f), not (%.2f, %.2f) to (%.2f, %.2f)" % (what, *found, *wanted))


def black_across(raster, x0, y0, x1, y1):
    """For points at 1/5, 1/2 and 4/5 along a line: is there a black pixel within 0.15 mm
    across it?"""
    found = []
    for f in (0.2, 0.5, 0.8):
        x, y = x0 + f * (x1 - x0), y0 + f * (y1 - y0)
        if not raster.inside(x, y):
            continue
        across = [(x + d / 40, y) if x0 == x1 else (x, y + d / 40) for d in range(-6, 7)]
        found.append(any(is_black(raster.at(*p)) for p in across if raster.inside(*p)))
    return found


def check_frame(raster, x0, y0, x1, y1, wanted, what):
    for edge in [(x0, y0, x1, y0), (x1, y0, x1, y1), (x0, y1, x1, y1), (x0, y0, x0, y1)]:
        found = black_across(raster, *edge)
        check(all(f == wanted for f in found),
              "%s: line (%.1f, %.1f)-(%.1f, %.1f) %s" % (what, *edge, "missing" if wanted else "printed"))


def stray_pixels(raster, allowed):
    """Pixels that are not white outside the allowed rectangles (millimetres)."""
    rects = [(raster.px(x0), raster.px(y0), raster.px(x1) + 1, raster.px(y1) + 1) for x0, y0, x1, y1 in allowed]
    stray = []
    row_bytes = 3 * raster.width
    for j in range(raster.height):
        covered = sorted((max(a, 0), min(c, raster.width)) for a, b, c, d in rects if b <= j < d)
        segments, start = [], 0
        for a, c in covered:
            if a > start:
                segments.append((start, a))
            start = max(start, c)
        segments.append((start, raster.width))
        row = raster.data[j * row_bytes:(j + 1) * row_bytes]
        for a, c in segments:
            match = NOT_WHITE.search(row, 3 * a, 3 * c)
            if match:
                stray.append((round(match.start() // 3 * 25.4 / raster.dpi, 1), round(j * 25.4 / raster.dpi, 1)))
                break
    return stray


# ---------------------------------------------------------------- the layouts

def sheet_case(printer, sheet, fixture, queue, left, top, frame, background):
    what = "sheet %s margins %s,%s%s on %s" % (queue or "PDF", left, top, " framed" if frame else "", background)
    print(what)
    args = ["--left", str(left), "--top", str(top), "--background", background] + (["--frame"] if frame else [])
    if queue:
        pdf, _ = printer.to_queue(queue, *args, fixture)
    else:
        pdf = os.path.join(printer.env["HOME"], "sheet.pdf")
        result = printer.run("--pdf", pdf, *args, fixture)
        check(result.returncode == 0, "%s: %s" % (what, result.stderr))
    if not pdf:
        return None
    bg = rgb(background)
    raster = Raster.of_pdf(pdf, DPI)
    check_page(pdf, A4, what)
    check_fonts(pdf, sheet, what)
    check_texts(pdf, raster, sheet_texts(sheet, left, top), bg, what)
    box = (left - 2, top - 2, left + 2 * TAG_WIDTH + 0.1 + 2, top + 5 * TAG_HEIGHT + 0.1 + 2)
    check_box(raster, box, bg, what + ": background box")
    stray = stray_pixels(raster, [(box[0] - 0.3, box[1] - 0.3, box[2] + 0.3, box[3] + 0.3)])
    check(not stray, "%s: printed outside the background box at %s" % (what, stray[:5]))
    for tag in range(10):
        x, y = left + (tag % 2) * TAG_WIDTH, top + (tag // 2) * TAG_HEIGHT + 0.1
        check_strip(raster, x, y, INNER_WIDTH, STRIP_HEIGHT, "%s: tag %d header strip" % (what, tag))
        check_frame(raster, x, y, x + TAG_WIDTH, y + TAG_HEIGHT, frame, "%s: tag %d frame" % (what, tag))
    return pdf


def pop_case(printer, sheet, fixture, kind, tag):
    fy = {"pop-a5": 2.6, "pop-a4": 5.5}[kind]
    what = "%s of tag %d" % (kind, tag)
    print(what)
    # Margins, frames and a background are asked for, and a POP takes none of them.
    pdf, _ = printer.to_queue("Ostrel-A4", "--layout", kind, "--tag", str(tag), "--left", "5", "--top", "3",
                              "--frame", "--background", "#FFD080", fixture)
    if not pdf:
        return
    raster = Raster.of_pdf(pdf, DPI)
    check_page(pdf, A4, what)
    bottom = [w for w in words_of(pdf) if w.text == sheet.texts[tag][4]]
    if not check(len(bottom) == 1, "%s: bottom line not printed once" % what):
        return
    found = check_texts(pdf, raster, pop_texts(sheet, tag, fy, bottom[0].width), WHITE, what)
    strip_height = STRIP_HEIGHT * A4[0] / INNER_WIDTH
    check_strip(raster, 0, 0, A4[0], strip_height, what + ": header strip")
    allowed = [(0, 0, A4[0], strip_height + 0.3)] + [(w.x0 - 1, w.y0 - 1, w.x1 + 1, w.y1 + 1) for w in found.values()]
    stray = stray_pixels(raster, allowed)
    check(not stray, "%s: printed besides the strip and the texts at %s" % (what, stray[:5]))


def card_case(printer, sheet, fixture, tag, left, top, background, queue="Ostrel-Card", corner=(0, 0),
              area=(TAG_WIDTH, TAG_HEIGHT)):
    """A card on the queue, whose printable area starts at `corner` of the landscape page and is
    `area` wide and high."""
    what = "card of tag %d margins %s,%s on %s to %s" % (tag, left, top, background, queue)
    print(what)
    pdf, jobs = printer.to_queue(queue, "--layout", "card", "--tag", str(tag), "--left", str(left),
                                 "--top", str(top), "--frame", "--background", background, fixture, hold=True)
    # The page size in the file is rounded to whole points, so the paper the job asked for tells
    # the 55 x 91 mm card from the driver's 54.9 x 91 mm one, and the card with margins from the
    # same card edge to edge.
    check(jobs is not None and [job.get("media") for job in jobs] == ["Card"],
          "%s: one job on the 55 x 91 mm card expected, got %s" % (what, jobs))
    if not pdf:
        return None
    bg = rgb(background)
    s = 0.9
    raster = Raster.of_pdf(pdf, DPI)
    check_page(pdf, (TAG_WIDTH, TAG_HEIGHT), what)
    check_fonts(pdf, sheet, what)
    check_texts(pdf, raster, card_texts(sheet, tag, left, top, corner), bg, what)
    x, y = corner
    box = (x + s * (left - 2), y + s * (top - 2), x + s * (left + area[0] + 2), y + s * (top + area[1] + 2))
    check_box(raster, box, bg, what + ": background box")
    # The box follows the printable area, the frame the tag: on a smaller area the frame, and the
    # strip and texts inside it, reach beyond the box.
    frame = (x + s * left, y + s * top, x + s * (left + TAG_WIDTH), y + s * (top + TAG_HEIGHT))
    stray = stray_pixels(raster, [(a - 0.3, b - 0.3, c + 0.3, d + 0.3) for a, b, c, d in (box, frame)])
    check(not stray, "%s: printed outside the background box and the frame at %s" % (what, stray[:5]))
    # The strip's corner is the margins themselves; the frame's is 0.9 times them.
    check_strip(raster, x + left, y + top, s * INNER_WIDTH, s * STRIP_HEIGHT, what + ": header strip")
    check_frame(raster, *frame, True, what + ": frame")
    return pdf


def same_page_case(printer, fixture, printed, *args):
    what = "--pdf %s against the queue" % " ".join(args)
    print(what)
    pdf = os.path.join(printer.env["HOME"], "same.pdf")
    result = printer.run("--pdf", pdf, *args, fixture)
    if check(result.returncode == 0, "%s: %s" % (what, result.stderr)) and printed:
        for problem in page_differences(printed, pdf):
            check(False, "%s: %s" % (what, problem))


def library_cases(printer, fixture):
    """A PDF file needs nothing of the printing service: ostrel-print then loads neither the
    printing module nor CUPS nor Qt's printing; a printer loads all three."""
    print("libraries")
    pdf = os.path.join(printer.env["HOME"], "libraries.pdf")
    printing = ("libostrel-printers.so", "libcups.so", "libQt6PrintSupport.so")
    for args, wanted in ((["--pdf", pdf], False), (["--printer", "No-Such-Queue"], True)):
        traced = subprocess.run([printer.program, *args, fixture], env=dict(printer.env, LD_DEBUG="files"),
                                capture_output=True, text=True)
        loaded = [lib for lib in printing if re.search(r"file=\S*" + re.escape(lib), traced.stderr)]
        check(loaded == (list(printing) if wanted else []),
              "%s loaded %s" % (" ".join(args[:1]), loaded or "none of the printing libraries"))


def windows_name_case(printer, fixture, home):
    """A tag file copied from a Windows drive keeps its name in code page 932: it is opened by
    the bytes it was given on the command line."""
    print("a file named in code page 932")
    named = os.path.join(home.encode(), "\u3042\u3044.tag".encode("cp932"))
    shutil.copyfile(fixture, named)
    pdf = os.path.join(home, "windows_name.pdf")
    result = subprocess.run([printer.program, "--pdf", pdf, named], env=printer.env, capture_output=True)
    check(result.returncode == 0 and os.path.exists(pdf),
          "code page 932 name: exit status %d: %r" % (result.returncode, result.stderr))


def error_cases(printer, fixture, home):
    print("errors")
    truncated = os.path.join(home, "truncated.tag")
    with open(fixture, "rb") as source, open(truncated, "wb") as target:
        target.write(source.read()[:600])
    pdf = os.path.join(home, "error.pdf")
    # (what, arguments, exit status): 2 for what is wrong on the command line, 1 for what fails
    # on the way.
    cases = [
        ("missing file", ["--pdf", pdf, os.path.join(home, "no such.tag")], 1),
        ("damaged file", ["--pdf", pdf, truncated], 1),
        ("unknown printer", ["--printer", "No-Such-Queue", fixture], 1),
        ("card on a printer without card paper", ["--printer", "Ostrel-A4", "--layout", "card", fixture], 1),
        ("unknown layout", ["--pdf", pdf, "--layout", "poster", fixture], 2),
        ("margin not a number", ["--pdf", pdf, "--left", "abc", fixture], 2),
        ("unknown colour", ["--pdf", pdf, "--background", "nocolour", fixture], 2),
        ("unknown option", ["--pdf", pdf, "--bogus", fixture], 2),
        ("both a printer and a PDF", ["--pdf", pdf, "--printer", "Ostrel-A4", fixture], 2),
        ("neither a printer nor a PDF", [fixture], 2),
        ("no tag file", ["--pdf", pdf], 2),
        ("PDF in a missing folder", ["--pdf", os.path.join(home, "no folder", "x.pdf"), fixture], 1),
    ]
    # A tag is a whole number from 0 to 9; the others must be refused before any conversion.
    cases += [("tag " + tag, ["--pdf", pdf, "--tag", tag, fixture], 2)
              for tag in ("10", "-1", "1.5", "1e20", "nan", "2147483648", "-2147483649")]
    # A margin is a finite number within 1000 mm either way: huge ones used to break the page.
    cases += [("margin %s %s" % (option, mm), ["--pdf", pdf, option, mm, fixture], 2)
              for option, mm in (("--left", "1e30"), ("--top", "3e38"), ("--left", "1e308"), ("--top", "inf"),
                                 ("--left", "-inf"), ("--top", "nan"), ("--left", "1000.5"), ("--top", "-1e30"))]
    cases.append(("card margin 1e30 to a queue", ["--printer", "Ostrel-Card", "--layout", "card", "--left", "1e30",
                                                  fixture], 2))
    for out in (printer.output("Ostrel-A4"), printer.output("Ostrel-Card")):
        if os.path.exists(out):
            os.remove(out)
    for name, args, status in cases:
        if os.path.exists(pdf):
            os.remove(pdf)
        result = printer.run(*args)
        check(result.returncode == status, "%s: exit status %d, not %d" % (name, result.returncode, status))
        check(any(line.startswith("ostrel-print: ") and len(line) > 20 for line in result.stderr.splitlines()),
              "%s: no message on standard error: %r" % (name, result.stderr))
        check(not os.path.exists(pdf), "%s: a PDF was written" % name)
        check(run("lpstat", "-o").strip() == "", "%s: a job was queued" % name)
    for out in (printer.output("Ostrel-A4"), printer.output("Ostrel-Card")):
        check(not os.path.exists(out), "errors: something was printed to " + out)


def main(program, cups_dir, fixture):
    home = tempfile.mkdtemp(prefix="ostrel-print-test-")
    try:
        sheet = read_tag_file(fixture)
        library = os.path.join(home, "Ostrel_Data", "見出し画像_Data")
        os.makedirs(library)
        write_bmp(os.path.join(library, sheet.header), 1200, 123, STRIP_COLOUR)
        printer = Printer(program, cups_dir, home)
        os.environ["CUPS_SERVER"] = printer.socket

        printed = sheet_case(printer, sheet, fixture, "Ostrel-A4", 5, 3, True, "#FFD080")
        same_page_case(printer, fixture, printed, "--left", "5", "--top", "3", "--frame", "--background", "#FFD080")
        sheet_case(printer, sheet, fixture, None, -2, -1.5, False, "#C0E0FF")
        pop_case(printer, sheet, fixture, "pop-a5", 7)
        pop_case(printer, sheet, fixture, "pop-a4", 7)
        card = card_case(printer, sheet, fixture, 3, 3, 2, "#FFD080")
        same_page_case(printer, fixture, card, "--layout", "card", "--tag", "3", "--left", "3", "--top", "2",
                       "--frame", "--background", "#FFD080")
        card_case(printer, sheet, fixture, 3, 0, 0, "#FFD080", queue="Ostrel-Border-Card", corner=(2, 3),
                  area=(TAG_WIDTH - 4, TAG_HEIGHT - 5))
        library_cases(printer, fixture)
        windows_name_case(printer, fixture, home)
        error_cases(printer, fixture, home)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("print output: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))

"""A clerk's long product name and the print preview, end to end in the real window.

A 45-character name typed into tag 0 stands whole inside the tag, condensed and made smaller,
centred between its inner edges, and leaves "トマト" on tag 1 as it was. With "印刷前にプレビュー"
ticked in the print panel, "シート印刷" opens the "印刷プレビュー" panel over the whole window
instead of printing; while it is open a click where tag 0 lies under it changes nothing; Escape
closes it and nothing is printed. The batch dialog's "印刷プレビュー(V)" opens the panel over the
dialog with a 25-row table's three sheet pages, paged with PageDown and PageUp; the panel's print
button sends them as one job of three pages to the private CUPS queue and closes the panel; a
panel closed with Escape prints nothing.

    print_preview.py OSTREL CUPS_SOCKET
"""

import os
import subprocess
import sys
import tempfile
import time

import window_session
from window_session import (CAPTION, bind_characters, choose_file, click, fail, printing_session, shot, step, tw,
                            type_into_box, visible_window, wait_until, wait_window, xdotool)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import page_of, read_tag_file, wait_for_output, words_of  # noqa: E402

# 45 characters, starting and ending with a kanji, whose side bearings are alike; 36 different
# ones beyond ASCII, which with "トマト" fit the spare keycodes of the X server's keyboard map.
NAME = "北海道産とれたて特選男爵いも(メークイン混合)ご家庭用・お徳用大袋・国産・無農薬・減農薬品"
TOMATO = "トマト"
ROWS = 25
DIALOG, FILE_DIALOG = "^一括作成$", "^表のファイルを開く$"
EDITOR_YELLOW = (255, 255, 192)
BORDER_GREY = (128, 128, 128)
PANEL_GREEN, TITLE_GREY, TOOLBAR_GREEN = (224, 255, 224), (64, 64, 64), (192, 255, 192)
# The preview's page area: the palette's dark grey.
PAGE_AREA_GREY = (159, 159, 159)
PREVIEW_STRIP = tw(480)  # the height of the preview's title strip
# The print panel's size and its places, in pixels at 96 dpi (15 twips a pixel).
PANEL_SIZE = (8415 // 15, 5655 // 15)
PREVIEW_FIRST = (430 + 65, 66 + 11)   # the middle of "印刷前にプレビュー"
SHEET_PRINT = (8 + 68, 144 + 92)      # the middle of "シート印刷"
NO_JOB_WAIT = 2  # seconds in which a print would have reached the queue
# The product name's row: from its top to the next field's top, in millimetres inside the tag.
NAME_ROW = (19.05, 27.4)


def is_ink(colour):
    return max(colour) < 200


def job_ids(socket):
    """Every job the private server has had, done or not."""
    listed = subprocess.run(["lpstat", "-h", socket, "-W", "all", "-o"], capture_output=True, text=True, check=True)
    return {line.split()[0] for line in listed.stdout.splitlines() if line.strip()}


def expect_no_job(socket, output, before, when):
    end = time.monotonic() + NO_JOB_WAIT
    while time.monotonic() < end:
        if job_ids(socket) != before or os.path.exists(output):
            fail("a job reached the queue " + when)
        time.sleep(0.2)


def focus(name):
    """Gives the keyboard to the window (there is no window manager to do it); gives the window."""
    window = visible_window(name)
    if not window:
        fail("no window " + name)
    window_session.focus(window)
    return window


# ---------------------------------------------------------------- the tags on screen

class Tags:
    def __init__(self, session):
        self.session = session

    def editor_on(self, screen, tag, top_mm, x_mm=84):
        return screen.pixel(*self.session.tag_point(tag, x_mm, top_mm + 1.5)) == EDITOR_YELLOW

    def rows(self, tag):
        return [self.session.tag_point(tag, 0, mm)[1] for mm in NAME_ROW]

    def borders(self, screen, tag):
        """The screen columns of the tag's thin border, left and right: its inside lies between."""
        y = self.session.tag_point(tag, 0, 50)[1]  # below every text of tags 0 and 1
        found = []
        for mm in (-0.125, 90.875):
            x = self.session.tag_point(tag, mm, 50)[0]
            column = [i for i in range(x - 3, x + 4) if screen.pixel(i, y) == BORDER_GREY]
            if not column:
                fail("no border of tag %d near x=%d" % (tag, x))
            # Where two tags meet, each has its own border column.
            found.append(column[-1] if mm < 0 else column[0])
        return found

    def name_row(self, screen, tag):
        """The pixels of the tag's name row between its borders, row by row."""
        left, right = self.borders(screen, tag)
        top, bottom = self.rows(tag)
        return [[screen.pixel(i, j) for i in range(left, right + 1)] for j in range(top, bottom)]

    def ink_box(self, screen, tag):
        """The ink of the tag's name row inside its borders, or None: its first and last columns
        counted from the left border, its height, and the right border's column."""
        row = self.name_row(screen, tag)
        width = len(row[0]) - 1
        columns = [i for i in range(1, width) if any(is_ink(line[i]) for line in row)]
        lines = [j for j, line in enumerate(row) if any(is_ink(p) for p in line[1:width])]
        if not columns:
            return None
        return columns[0], columns[-1], lines[-1] - lines[0] + 1, width

    def move_editor_to(self, tag, away_from):
        """Clicks the tag's background, which puts the editor on its top line, and waits until the
        editor has left the name row of tag `away_from`."""
        click(self.session.tag_point(tag, 30, 48))
        left, right = (self.session.tag_point(away_from, mm, 0)[0] for mm in (0, 90.75))
        top, bottom = self.rows(away_from)
        wait_until("the editor did not move to tag %d" % tag,
                   lambda screen: self.editor_on(screen, tag, 12.70) and not any(
                       screen.pixel(i, j) == EDITOR_YELLOW for j in range(top, bottom, 3) for i in range(left, right)))

    def type_name(self, tag, text):
        """Types the text into the product name of the tag: a click on the tag's background puts
        the editor on the top line, Return moves it to the name."""
        click(self.session.tag_point(tag, 30, 48))
        wait_until("no editor on the top line of tag %d" % tag, lambda screen: self.editor_on(screen, tag, 12.70))
        xdotool("key", "Return")
        wait_until("the editor did not move to the name of tag %d" % tag,
                   lambda screen: self.editor_on(screen, tag, 19.05) and not self.editor_on(screen, tag, 12.70))
        type_into_box(text, "the editor on the name of tag %d" % tag)


def check_long_name(session):
    """Types the names and judges tag 0's; gives what is wrong with it, the screen kept, so that
    the preview is tried all the same."""
    tags = Tags(session)
    step("トマト into tag 1, the long name into tag 0; the editor moved away each time")
    tags.type_name(1, TOMATO)
    tags.move_editor_to(2, away_from=1)
    screen = wait_until("トマト is not shown on tag 1", lambda screen: tags.ink_box(screen, 1) is not None)
    tomato_row = tags.name_row(screen, 1)
    tomato_height = tags.ink_box(screen, 1)[2]
    tags.type_name(0, NAME)
    tags.move_editor_to(2, away_from=0)
    screen = wait_until("the name is not shown on tag 0", lambda screen: tags.ink_box(screen, 0) is not None)

    step("the sheet as saved holds both texts as typed")
    sheet = read_tag_file(session.save_sheet("PP"))
    if (sheet.texts[0][1], sheet.texts[1][1]) != (NAME, TOMATO):
        fail("the sheet holds the names %r and %r, typed were %r and %r"
             % (sheet.texts[0][1], sheet.texts[1][1], NAME, TOMATO))

    step("the name stands whole inside tag 0, made smaller and centred; tag 1 as it was")
    problems = []
    if tags.name_row(screen, 1) != tomato_row:
        problems.append("the name row of tag 1 changed when tag 0's name was typed")
    first, last, height, width = tags.ink_box(screen, 0)
    left_blank, right_blank = first - 1, width - 1 - last
    # A fitted name fills its space: only the first and last glyphs' side bearings stay blank.
    if max(left_blank, right_blank) > 5 or abs(left_blank - right_blank) > 2:
        problems.append("the name does not fill tag 0 centred: %d px blank between the left border and its ink, "
                        "%d px on the right" % (left_blank, right_blank))
    # A name only cut at the tag's edges would have glyphs at least as tall as トマト's at the same
    # 20 points; fitted, they are about half as tall.
    if height > 0.8 * tomato_height:
        problems.append("the name's glyphs are %d px tall, トマト's %d px: the name was not made smaller to fit"
                        % (height, tomato_height))
    if problems:
        kept = os.path.join(tempfile.gettempdir(), "print_preview_long_name.ppm")
        with open(kept, "wb") as file:
            file.write(b"P6\n%d %d\n255\n" % (screen.width, screen.height) + screen.data)
        problems = ["%s (the screen judged: %s)" % (problem, kept) for problem in problems]
    return problems


# ---------------------------------------------------------------- the preview

class PreviewPanel:
    """The print preview as it lies over the whole inside of its host window: the dark title
    strip on top with its caption in the toolbar's green, the bar of buttons, and below them the
    page area's grey with the page in its middle."""

    def __init__(self, window):
        geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
        self.x, self.y = int(geometry["X"]), int(geometry["Y"])
        self.width, self.height = int(geometry["WIDTH"]), int(geometry["HEIGHT"])

    def has_strip(self, screen):
        """The title strip: dark at both sides from the host's top down to its height and not
        below (the window's own toolbar is dark and taller), the caption's green at its left."""
        sides = (self.x + 2, self.x + self.width - 3)
        band = all(screen.pixel(i, self.y + j) == TITLE_GREY for i in sides for j in (0, PREVIEW_STRIP - 1))
        below = all(screen.pixel(i, self.y + PREVIEW_STRIP) != TITLE_GREY for i in sides)
        caption = any(screen.pixel(i, j) == TOOLBAR_GREEN
                      for j in range(self.y + 4, self.y + PREVIEW_STRIP - 4) for i in range(self.x, self.x + 200))
        return band and below and caption

    def has_page_area(self, screen):
        """The page area's grey in both lower corners of the host, beside the page."""
        return all(screen.pixel(i, self.y + self.height - 6) == PAGE_AREA_GREY
                   for i in (self.x + 4, self.x + self.width - 5))

    def shown(self, screen):
        return self.has_strip(screen) and self.has_page_area(screen)

    def gone(self, screen):
        return not self.has_strip(screen) and not self.has_page_area(screen)

    def page_box(self, screen):
        """The page's corners on the screen, or None while none is shown whole: the run of pure
        white across the page area's middle row and down the page's right margin, which no tag
        reaches, with the page area's grey around it."""
        white = (255, 255, 255)
        area = [j for j in range(self.y + PREVIEW_STRIP, self.y + self.height)
                if screen.pixel(self.x + 4, j) == PAGE_AREA_GREY]
        if not area:
            return None
        top, bottom = area[0], area[-1]
        y = (top + bottom) // 2
        xs = [i for i in range(self.x, self.x + self.width) if screen.pixel(i, y) == white]
        if len(xs) < 100:
            return None
        x0, x1 = xs[0], xs[-1]
        y0 = y1 = y
        while y0 > top and screen.pixel(x1 - 2, y0 - 1) == white:
            y0 -= 1
        while y1 < bottom and screen.pixel(x1 - 2, y1 + 1) == white:
            y1 += 1
        beside = ((x0 - 1, y), (x1 + 1, y), (x1 - 2, y0 - 1), (x1 - 2, y1 + 1))
        if any(screen.pixel(*point) != PAGE_AREA_GREY for point in beside):
            return None
        return x0, y0, x1, y1

    @staticmethod
    def pixels(screen, box):
        x0, y0, x1, y1 = box
        return b"".join(screen.data[3 * (j * screen.width + x0):3 * (j * screen.width + x1 + 1)]
                        for j in range(y0, y1 + 1))

    @staticmethod
    def band(pixels, box, top, bottom):
        """Of a page's pixels, those of the band between two shares of its height."""
        x0, y0, x1, y1 = box
        line = 3 * (x1 - x0 + 1)
        return pixels[line * int((y1 - y0) * top):line * int((y1 - y0) * bottom)]


def settled_page(preview, box, shown, what):
    """Waits until the preview shows a page other than those in `shown`, the same in two
    screenshots in a row; gives its pixels."""
    previous = None

    def settled(screen):
        nonlocal previous
        if preview.page_box(screen) != box:
            previous = None
            return False
        now = preview.pixels(screen, box)
        done = now == previous and now not in shown
        previous = now
        return done

    return preview.pixels(wait_until(what, settled), box)


def preview_of_print_panel(session, socket, output):
    step("print panel: 印刷前にプレビュー ticked, シート印刷 opens the preview over the window and prints nothing")
    tags = Tags(session)
    preview = PreviewPanel(visible_window(CAPTION))
    before = job_ids(socket)
    click(session.twips(2160 + 360, 240 + 360))
    panel = (session.x + (session.width - PANEL_SIZE[0]) // 2, session.y + (session.height - PANEL_SIZE[1]) // 2)
    at = lambda place: (panel[0] + place[0], panel[1] + place[1])  # noqa: E731
    screen = wait_until("the print panel did not open",
                        lambda screen: screen.pixel(*at((100, 24))) == TITLE_GREY
                        and screen.pixel(*at((30, 360))) == PANEL_GREEN)
    # The top lines of tags 0 and 2 show left of the print panel; the editor was left on tag 2's.
    if not tags.editor_on(screen, 2, 12.70, x_mm=10) or tags.editor_on(screen, 0, 12.70, x_mm=10):
        fail("before the preview the editor is not seen on tag 2's top line alone, left of the print panel")
    click(at(PREVIEW_FIRST))
    session.settle()
    click(at(SHEET_PRINT))
    screen = wait_until("シート印刷 with 印刷前にプレビュー ticked opened no preview",
                        lambda screen: preview.shown(screen) or job_ids(socket) != before)
    if not preview.shown(screen):
        fail("シート印刷 with 印刷前にプレビュー ticked printed without a preview")

    step("a click where tag 0 lies under the preview changes nothing while nothing is printed")
    click(session.tag_point(0, 30, 48))  # on the sheet, a click that puts the editor on tag 0's top line
    expect_no_job(socket, output, before, "while the preview is open")
    if not preview.shown(shot()):
        fail("a click where tag 0 lies under the preview took the preview off the window")

    step("Escape to the window closes the preview; the editor still on tag 2 and nothing printed")
    focus(CAPTION)
    xdotool("key", "Escape")
    wait_until("Escape did not close the preview", preview.gone)
    screen = wait_until("after the preview the editor is not on tag 2's top line as before",
                        lambda screen: tags.editor_on(screen, 2, 12.70, x_mm=10))
    if tags.editor_on(screen, 0, 12.70, x_mm=10):
        fail("a click where tag 0 lay under the preview put the editor on tag 0")
    expect_no_job(socket, output, before, "after the preview was closed with Escape")


def preview_of_batch(session, socket, output):
    table = os.path.join(session.home, "products.csv")
    with open(table, "w", encoding="utf-8", newline="") as file:
        file.write("code,name,price\r\n")
        for row in range(ROWS):
            file.write("%d,商品%02d,%d\r\n" % (1000 + row, row, 100 + row))

    step("the batch dialog with a 25-row table, name and price templates")
    click(session.twips(2880 + 360, 240 + 360))
    dialog = wait_window(DIALOG)
    focus(DIALOG)
    xdotool("key", "alt+o")
    choose_file(FILE_DIALOG, table, dialog)
    xdotool("key", "alt+2")
    type_into_box("{name}", "the template of field 2")
    xdotool("key", "alt+6")
    type_into_box("{price}", "the template of field 6")

    step("印刷プレビュー(V) opens the preview over the dialog on page 1 of 3; PageDown and PageUp step "
         "through the pages")
    before = job_ids(socket)
    preview = PreviewPanel(focus(DIALOG))
    xdotool("key", "alt+v")
    wait_until("印刷プレビュー(V) opened no preview over the dialog", preview.shown)
    xdotool("mousemove", 0, 0)  # no hover over the preview's buttons
    screen = wait_until("the preview shows no whole page", lambda screen: preview.page_box(screen) is not None)
    box = preview.page_box(screen)
    first = settled_page(preview, box, [], "the preview's first page does not settle")

    def key(name, shown, what):
        xdotool("key", name)
        return settled_page(preview, box, shown, what)

    second = key("Next", [first], "PageDown did not turn the page")
    third = key("Next", [first, second], "PageDown did not turn to a third page")
    # Past the last page PageDown stays; PageUp then shows the second page again, not the third.
    xdotool("key", "Next")
    after_third = "PageDown then PageUp on the third page do not show the second page"
    if key("Prior", [third], after_third + ": it stays, so a fourth page was shown or PageUp does nothing") != second:
        fail(after_third + ": more than three pages")
    if key("Prior", [second], "PageUp did not turn back to the first page") != first:
        fail("PageUp twice from the third page does not show the first page")
    # Before the first page PageUp stays; PageDown then shows the second page again.
    xdotool("key", "Prior")
    if key("Next", [first], "PageDown did not turn the page again") != second:
        fail("PageUp then PageDown from the first page does not show the second: the preview did not open "
             "on the first page")
    # The third page holds rows 20 to 24: tags 0 to 4, the lower half of the sheet left blank.
    for page, pixels in ((1, first), (2, second), (3, third)):
        lower = preview.band(pixels, box, 0.6, 0.95)
        if (lower.strip(b"\xff") == b"") != (page == 3):
            fail("page %d of the preview shows %s in the lower half of its sheet"
                 % (page, "nothing" if page != 3 else "tags"))
    expect_no_job(socket, output, before, "while the batch's preview is open")

    step("the preview's 印刷(P) prints the three pages as one job and closes the preview")
    focus(DIALOG)
    xdotool("key", "alt+p")
    why = wait_for_output(output)
    if why:
        fail(why)
    wait_until("the preview stayed open after printing", preview.gone)
    jobs = job_ids(socket) - before
    if len(jobs) != 1:
        fail("the preview's print button sent %d jobs" % len(jobs))
    page = page_of(output)
    if page.pages != 3 or abs(page.width - 210) > 0.5 or abs(page.height - 297) > 0.5:
        fail("%d page(s) of %.1f x %.1f mm, not three A4 pages" % (page.pages, page.width, page.height))
    for row in (0, 9, 10, 24):
        tag = row % 10
        words = [w for w in words_of(output, row // 10 + 1) if w.text == "商品%02d" % row]
        left, top = (tag % 2) * 91, (tag // 2) * 55
        if len(words) != 1 or not (left < words[0].centre < left + 91 and top < words[0].y0 < top + 55):
            fail("row %d: not once on tag %d of page %d: %s" % (row, tag, row // 10 + 1, words))

    step("a preview opened again and closed with Escape prints nothing")
    os.remove(output)
    before = job_ids(socket)
    focus(DIALOG)
    xdotool("key", "alt+v")
    wait_until("印刷プレビュー(V) opened no preview over the dialog the second time", preview.shown)
    focus(DIALOG)
    xdotool("key", "Escape")
    wait_until("Escape did not close the batch's preview", preview.gone)
    expect_no_job(socket, output, before, "after the batch's preview was closed with Escape")


def main():
    session, socket, output = printing_session()
    try:
        bind_characters(NAME + TOMATO)
        session.start()
        problems = check_long_name(session)
        preview_of_print_panel(session, socket, output)
        preview_of_batch(session, socket, output)
        if problems:
            fail("; ".join(problems))
        print("print preview: ok")
    finally:
        session.close()


if __name__ == "__main__":
    main()

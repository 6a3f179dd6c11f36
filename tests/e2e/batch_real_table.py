"""A clerk prints tags from a real shop's product table in the real window's "一括作成" dialog:
a 50-row table saved by a spreadsheet in code page 932 with CR LF, the tax rate of each row in a
column written in the ways clerks write it, and among the rows one with no rate, one priced
"時価", one with no price and one priced 0. The templates are typed, one of them with the
full-width braces, colon, equals sign and commas an input method gives.

Printing without leaving the bad rows out prints nothing and says so in a message box; ticking
"問題のある行を除いて印刷" prints the other rows as one job, each tag with its name, its price
with tax at its own rate, the reduced-rate mark on the 8 % rows only, and nothing of the sheet
open in the window on the lines left empty. Then a small table saved as UTF-8 with a byte-order
mark, with an emoji in a name: a character that prints as "?" does not stop the print.

    batch_real_table.py OSTREL CUPS_SOCKET
"""

import os
import sys
import time

from window_session import (bind_characters, choose_file, click, fail, focus, printing_session, step, type_into_box,
                            wait_for, wait_until, wait_window, xdotool)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import ipp_jobs, is_black, page_of, wait_for_output, words_of  # noqa: E402

DIALOG, FILE_DIALOG = "^一括作成$", "^表のファイルを開く$"
EDITOR_YELLOW = (255, 255, 192)
# What the clerk types into the sheet's field 1 of tag 0 before opening the dialog.
SHEET_TEXT = "ZQX7"

# The templates of field rows 1 to 6; the price one as an input method gives it, in full width.
TEMPLATES = ["", "{商品名}", "", "", "{税率:軽減=※}", "｛売価：税込＝税率，切捨て，桁区切り｝円"]

# The rate cell of good row k, as clerks write it.
RATE_CELLS = ["8", "10", "8%", "１０％", "軽減", "標準", "軽減税率", "10%", "８％", "標準税率"]
GOODS = ["国産りんご", "牛乳", "食パン", "ﾃｨｯｼｭ", "洗剤", "ボールペン", "緑茶", "バスタオル"]
ROWS = 50
# Rows (from 0, after the heading) that cannot become a tag, with their price and rate cells.
BAD = {4: ("480", ""), 21: ("時価", "軽減"), 37: ("", "10")}
ZERO_PRICE = 12


class Row:
    def __init__(self, name, price, rate_cell, rate):
        self.name, self.price, self.rate_cell, self.rate = name, price, rate_cell, rate

    def price_text(self):
        """The price with tax as the tag shows it: rounded down, thousands separated, 円."""
        return "{:,}円".format(self.price * (100 + self.rate) // 100)

    def words(self):
        return sorted([self.name, self.price_text()] + (["※"] if self.rate == 8 else []))


def product_rows():
    """The table's rows: (name, price cell, rate cell), and the good rows among them as Row."""
    cells, good = [], []
    for k in range(ROWS):
        name = "%s%02d" % (GOODS[k % len(GOODS)], k)
        if k in BAD:
            cells.append((name, *BAD[k]))
            continue
        price = 0 if k == ZERO_PRICE else (k * 7919) % (980 if k % 4 == 1 else 24000) + 37
        rate_cell = RATE_CELLS[len(good) % len(RATE_CELLS)]
        # A spreadsheet writes a number it shows with separators in quotes, as "1,280".
        price_cell = '"{:,}"'.format(price) if price >= 1000 and k % 3 == 0 else str(price)
        cells.append((name, price_cell, rate_cell))
        rate = 8 if rate_cell in ("8", "8%", "８％", "軽減", "軽減税率") else 10
        good.append(Row(name, price, rate_cell, rate))
    return cells, good


def write_table(path, rows, encoding, bom=b""):
    with open(path, "wb") as file:
        file.write(bom + "商品名,売価,税率\r\n".encode(encoding))
        for row in rows:
            file.write((",".join(row) + "\r\n").encode(encoding))


def toggle_skipping_and_print(output):
    """Ticks or unticks 問題のある行を除いて印刷 (Alt+K), prints (Alt+P) and waits for the job."""
    xdotool("key", "alt+k", "alt+p")
    why = wait_for_output(output)
    if why:
        fail(why)


def dialogs():
    """The visible windows titled 一括作成: the dialog, and any message box over it."""
    return xdotool("search", "--onlyvisible", "--name", DIALOG).split()


def tag_of(word):
    """The tag 0..9 (two across, five down, 91 x 55 mm) a word of a sheet page stands on."""
    return int((word.y0 + word.y1) / 2 // 55) * 2 + int(word.centre // 91)


def printed_tags(output, pages):
    """The words of each tag of each page, sorted: {(page, tag): [words]}."""
    found = {}
    for page in range(1, pages + 1):
        for word in words_of(output, page):
            found.setdefault((page, tag_of(word)), []).append(word.text)
    return {place: sorted(words) for place, words in found.items()}


def check_tags(output, rows):
    """The job holds one A4 sheet page for each ten rows, each row on its tag in order, with its
    words only."""
    pages = (len(rows) + 9) // 10
    page = page_of(output)
    if page.pages != pages or abs(page.width - 210) > 0.5 or abs(page.height - 297) > 0.5:
        fail("%d page(s) of %.1f x %.1f mm, not %d A4 pages" % (page.pages, page.width, page.height, pages))
    printed = printed_tags(output, pages)
    everything = [word for words in printed.values() for word in words]
    for unwanted in (SHEET_TEXT, SHEET_TEXT.translate({c: c + 0xFEE0 for c in map(ord, SHEET_TEXT)})):
        if any(unwanted in word for word in everything):
            fail("the open sheet's text %s printed on a line left empty" % unwanted)
    wrong = []
    for k, row in enumerate(rows):
        words = printed.pop((k // 10 + 1, k % 10), [])
        if words != row.words():
            wrong.append("page %d tag %d (rate cell %r, price %d): %s, not %s"
                         % (k // 10 + 1, k % 10, row.rate_cell, row.price, words, row.words()))
    wrong += ["page %d tag %d, which has no row: %s" % (page, tag, words) for (page, tag), words in printed.items()]
    if wrong:
        fail("%d tag(s) wrong:\n  %s" % (len(wrong), "\n  ".join(wrong)))


def main():
    session, socket, output = printing_session()
    try:
        table = os.path.join(session.home, "商品一覧.csv")
        cells, good = product_rows()
        write_table(table, cells, "cp932")
        small = os.path.join(session.home, "ケーキ.csv")
        cake = Row("ショートケーキ\U0001F370", 450, "軽減", 8)
        towel = Row("バスタオル", 1200, "標準", 10)
        write_table(small, [(cake.name, "450", "軽減"), (towel.name, "1200", "標準")], "utf-8", b"\xef\xbb\xbf")
        bind_characters("".join(TEMPLATES) + table + small)

        step("a text on the open sheet's field 1 of tag 0")
        session.start()
        left, top = session.tag_point(0, 6, 12.70)
        right, bottom = session.tag_point(0, 85, 19.05)
        field_1 = lambda screen: any(is_black(screen.pixel(i, j))  # noqa: E731
                                     for i in range(left, right) for j in range(top, bottom))
        wait_until("field 1 of tag 0 is not blank before anything is typed", lambda screen: not field_1(screen))
        click(session.tag_point(0, 3, 25))
        editor = session.tag_point(0, 84, 12.70 + 1.5)
        wait_until("no editor on field 1 of tag 0", lambda screen: screen.pixel(*editor) == EDITOR_YELLOW)
        type_into_box(SHEET_TEXT, "the editor on field 1 of tag 0")
        xdotool("key", "Return")
        wait_until("the text typed is not shown on field 1 of tag 0",
                   lambda screen: screen.pixel(*editor) != EDITOR_YELLOW and field_1(screen))

        step("the toolbar's 一括作成 opens the dialog; the table is chosen in the file dialog")
        click(session.twips(2880 + 360, 240 + 360))
        dialog = wait_window(DIALOG)
        focus(dialog)

        def choose(path):
            xdotool("key", "alt+o")
            choose_file(FILE_DIALOG, path, dialog)

        choose(table)

        step("templates typed into fields 2, 5 and 6; print without leaving bad rows out")
        for field, text in enumerate(TEMPLATES, 1):
            if text:
                xdotool("key", "alt+%d" % field)
                type_into_box(text, "the template of field %d" % field)
        xdotool("key", "alt+p")
        wait_for("no message box refused the print", lambda: len(dialogs()) == 2)
        box = next(window for window in dialogs() if window != dialog)
        # The templates as the dialog kept them: typing lost nothing.
        with open(os.path.join(session.settings, "batch_templates.txt"), "rb") as file:
            kept = [line.strip('"') for line in file.read().decode("cp932").split("\r\n")[1:7]]
        if kept != TEMPLATES:
            fail("the dialog holds the templates %s, typed were %s" % (kept, TEMPLATES))
        focus(box)
        xdotool("key", "Return")
        wait_for("the message box stayed", lambda: dialogs() == [dialog])
        end = time.monotonic() + 3
        while time.monotonic() < end:
            if ipp_jobs(socket) or os.path.exists(output):
                fail("a print with bad rows went to the queue")
            time.sleep(0.2)

        step("with 問題のある行を除いて印刷 ticked, the other rows print as one job")
        focus(dialog)
        toggle_skipping_and_print(output)
        if len(dialogs()) != 1:
            fail("a message box came with the print that left the bad rows out")
        check_tags(output, good)
        for k in BAD:
            if any(cells[k][0] in word.text for word in words_of(output)):
                fail("the bad row %s printed" % cells[k][0])
        os.remove(output)

        step("a UTF-8 table with an emoji in a name prints, bad rows not left out")
        choose(small)
        toggle_skipping_and_print(output)
        cake.name = "ショートケーキ?"
        check_tags(output, [cake, towel])
        print("batch print of a real table: ok")
    finally:
        session.close()


if __name__ == "__main__":
    main()

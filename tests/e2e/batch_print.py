"""A clerk fills sheets from a 25-row product table in the real window's "一括作成" dialog and
prints them to the private CUPS queue: one job of three pages, each row's name on its tag.

    batch_print.py OSTREL CUPS_SOCKET
"""

import os
import sys

from window_session import choose_file, click, fail, focus, printing_session, step, type_into_box, wait_window, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import page_of, wait_for_output, words_of  # noqa: E402

ROWS = 25


def name(row):
    return "商品%02d" % row


def main():
    session, _, output = printing_session()
    try:
        table = os.path.join(session.home, "products.csv")
        with open(table, "w", encoding="utf-8", newline="") as file:
            file.write("code,name,price\r\n")
            for row in range(ROWS):
                file.write("%d,%s,%d\r\n" % (1000 + row, name(row), 100 + row))

        step("the toolbar's 一括作成 opens the dialog")
        session.start()
        click(session.twips(2880 + 360, 240 + 360))
        dialog = wait_window("^一括作成$")
        focus(dialog)

        step("the table is chosen in the file dialog")
        xdotool("key", "alt+o")
        choose_file("^表のファイルを開く$", table, dialog)

        step("templates for the name and the price, then print")
        xdotool("key", "alt+2")
        type_into_box("{name}", "the template of field 2")
        xdotool("key", "alt+6")
        type_into_box("{price}", "the template of field 6")
        xdotool("key", "alt+p")
        why = wait_for_output(output)
        if why:
            fail(why)

        step("one job of three A4 pages, each name at its tag")
        page = page_of(output)
        if page.pages != 3 or abs(page.width - 210) > 0.5 or abs(page.height - 297) > 0.5:
            fail("%d page(s) of %.1f x %.1f mm, not three A4 pages" % (page.pages, page.width, page.height))
        for row in (0, 9, 10, 24):
            tag = row % 10
            left, top = (tag % 2) * 91, (tag // 2) * 55
            words = [w for w in words_of(output, row // 10 + 1) if w.text == name(row)]
            if len(words) != 1:
                fail("row %d: %d words %s on page %d" % (row, len(words), name(row), row // 10 + 1))
            x0, y0, x1 = words[0].x0, words[0].y0, words[0].x1
            # Field 2 stands 19.05 mm into the tag, centred across its width.
            if not (abs((x0 + x1) / 2 - (left + 45.5)) < 3 and top + 17 < y0 < top + 26):
                fail("row %d: %s at %.1f, %.1f mm, not on tag %d at %d, %d mm" % (row, name(row), x0, y0, tag, left, top))
        print("batch print: ok")
    finally:
        session.close()


if __name__ == "__main__":
    main()

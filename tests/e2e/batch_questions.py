"""What the real window's "一括作成" dialog asks or tells while it saves tag files or writes a PDF
has no progress window over it, in the real X server: a page file whose save is refused (its
name is taken by a folder), a PDF in a folder that does not exist, and the question whether to
replace the tag files of an earlier run. While each message box is up, the X server shows no
window of the program but the main window, the dialog and the box, for longer than a progress
window waits before it shows; the box's buttons are clicked with the mouse, with the box itself
under the pointer, and the dialog goes on as the answer says.

    batch_questions.py OSTREL WINDOW_LOG CUPS_SOCKET
"""

import os
import sys
import time

from watched_windows import WindowLog, give_keyboard, is_mapped, mapped_windows, popups, press, wait_for_x
from window_session import Session, bind_characters, click, fail, run_in_x_server, step, wait_for, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import read_tag_file  # noqa: E402

ROWS = 25  # three sheets of ten tags
BASE_NAME = "特売"
# A progress window shows half a second after its run begins: for this long after a message box
# shows, no other window may.
WATCH_SECONDS = 2.0


def name(row):
    return "商品%02d" % row


def sheet_file(session, page):
    """The tag file of a page of the run (0 for the first): the base name and the page number, in
    full width."""
    return os.path.join(session.data, BASE_NAME + chr(ord("１") + page))


class BatchDialog:
    def __init__(self, session, log):
        self.session, self.log = session, log
        self.main = log.shown("the window did not show", "ostrel::MainWindow")["window"]
        click(session.twips(2880 + 360, 240 + 360))
        self.dialog = log.shown("the toolbar's 一括作成 opened no dialog", "ostrel::BatchDialog")
        self.id = self.dialog["window"]

    def focus(self):
        give_keyboard(self.id)

    def choose_file(self, button, title, path):
        """Clicks a button that opens the file dialog, types the path into its name box, reads it
        back and takes it with Return; waits until the dialog and its completion list have gone."""
        press(self.dialog, button)
        files = self.log.shown("no file dialog %s" % title, "QFileDialog")
        if files["title"] != title:
            fail("the file dialog is titled %r, not %r" % (files["title"], title))
        give_keyboard(files["window"])
        self.log.focus_in("fileNameEdit", "the file dialog's name box did not take the keyboard")
        xdotool("key", "ctrl+a")
        xdotool("type", "--delay", "20", path)
        self.log.typed("fileNameEdit", path, "the file dialog's name box")
        xdotool("key", "Return")
        wait_for_x("the file dialog stayed",
                   lambda: not is_mapped(files["window"]) and not popups(self.session.app.pid))

    def type_into(self, keys, widget, text):
        """Gives the keyboard to a line edit with its key (Alt+2) or a click, types the text
        once the line edit has it, and reads it back."""
        self.focus()
        if keys:
            xdotool("key", keys)
        else:
            press(self.dialog, widget)
        self.log.focus_in(widget, "%s did not take the keyboard" % widget)
        xdotool("type", "--delay", "20", text)
        self.log.typed(widget, text, widget)

    def message(self, what, title, text_start):
        """Waits for the message box the run shows, and watches the X server while it is up: the
        program shows the main window, the dialog and the box, nothing else. Gives the box."""
        box = self.log.shown(what, "QMessageBox")
        if box["title"] != title or not box["text"].startswith(text_start):
            fail("%s: the box says %r %r, not %r %r…" % (what, box["title"], box["text"], title, text_start))
        expected = sorted([self.main, self.id, box["window"]])
        end = time.monotonic() + WATCH_SECONDS
        while time.monotonic() < end:
            shown = mapped_windows(self.session.app.pid)
            if shown != expected:
                fail("while %r is up the X server shows the program's windows %s, not the window, the dialog and "
                     "the box alone" % (box["text"], [self.log.describe(window) for window in shown]))
            time.sleep(0.1)
        return box

    def answer(self, box, button):
        press(box, button)
        wait_for_x("the message box stayed after %s" % button, lambda: not is_mapped(box["window"]))

    def only_dialog_left(self, what):
        wait_for_x(what, lambda: mapped_windows(self.session.app.pid) == sorted([self.main, self.id]))


def tag_names(path):
    """The product names of a saved sheet's tags (field row 2), the empty ones left out."""
    return [texts[1] for texts in read_tag_file(path).texts if texts[1]]


def main():
    run_in_x_server()
    program, window_log, cups_socket = sys.argv[1:4]
    session = Session(program, cups_socket)
    try:
        log = WindowLog(os.path.join(session.work, "windows.log"))
        session.env.update(LD_PRELOAD=window_log, OSTREL_WINDOW_LOG=log.path)
        table = os.path.join(session.home, "商品一覧.csv")
        with open(table, "w", encoding="utf-8", newline="") as file:
            file.write("code,name,price\r\n")
            for row in range(ROWS):
                file.write("%d,%s,%d\r\n" % (1000 + row, name(row), 100 + row))
        missing_folder = os.path.join(session.work, "まだ無い棚")
        pdf = os.path.join(missing_folder, "値札.pdf")
        bind_characters(table + pdf + BASE_NAME)

        step("the dialog with the table, the name template and the base name 特売")
        session.start()
        batch = BatchDialog(session, log)
        batch.choose_file("ChooseTable", "表のファイルを開く", table)
        batch.type_into("alt+2", "Template2", "{name}")
        batch.type_into(None, "BaseName", BASE_NAME)

        step("a refused save of the second page's file: told with no progress window, and OK goes on")
        taken = sheet_file(session, 1)
        os.mkdir(taken)
        press(batch.dialog, "SaveSheets")
        box = batch.message("no message that the file could not be saved", "保存", "ファイルを保存できませんでした。")
        # The run was under way: the first page's file was saved before the second was refused.
        if tag_names(sheet_file(session, 0)) != [name(row) for row in range(10)]:
            fail("the first page's file holds %s" % tag_names(sheet_file(session, 0)))
        batch.answer(box, "OK")
        batch.only_dialog_left("a window stayed after the refused save was told")
        if os.path.lexists(sheet_file(session, 2)):
            fail("the run went on to the third page after the second was refused")

        step("a PDF in a folder that does not exist: told with no progress window, and OK goes on")
        batch.choose_file("WritePdf", "PDFに書き出す", pdf)
        box = batch.message("no message that the PDF could not be written", "一括作成", "PDFを書けませんでした。")
        batch.answer(box, "OK")
        batch.only_dialog_left("a window stayed after the PDF's failure was told")
        if os.path.lexists(missing_folder):
            fail("the folder of the PDF was made")

        step("the files of the earlier run: the replace question with no progress window; No keeps them")
        os.rmdir(taken)
        first = sheet_file(session, 0)
        before = (os.stat(first).st_mtime_ns, open(first, "rb").read())
        question = "%s は既に存在します。上書き保存しますか？" % os.path.basename(first)
        for answer in ("いいえ(&N)", "はい(&Y)"):
            press(batch.dialog, "SaveSheets")
            box = batch.message("no question whether to replace %s" % os.path.basename(first), "保存", question)
            if box["text"] != question:
                fail("the question is %r, not %r" % (box["text"], question))
            batch.answer(box, answer)
            if answer.startswith("いいえ"):
                batch.only_dialog_left("a window stayed after No")
                if (os.stat(first).st_mtime_ns, open(first, "rb").read()) != before:
                    fail("No to the replace question, and %s was written" % first)
                for page in (1, 2):
                    if os.path.lexists(sheet_file(session, page)):
                        fail("No to the replace question, and %s was saved" % sheet_file(session, page))
                step("Yes saves the three pages")
        wait_for("Yes to the replace question did not save the third page",
                 lambda: os.path.exists(sheet_file(session, 2)))
        batch.only_dialog_left("a window stayed after the pages were saved")
        if os.stat(first).st_mtime_ns == before[0]:
            fail("Yes to the replace question, and %s was not written again" % first)
        for page in range(3):
            expected = [name(row) for row in range(10 * page, min(ROWS, 10 * page + 10))]
            if tag_names(sheet_file(session, page)) != expected:
                fail("page %d's file holds %s, not %s" % (page + 1, tag_names(sheet_file(session, page)), expected))
        print("batch questions: ok")
    finally:
        session.close()


if __name__ == "__main__":
    main()

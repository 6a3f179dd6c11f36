"""The recovery copy of a sheet with unsaved edits, which the real program keeps when a signal
ends it (here SIGTERM, as the session's end sends), in the real X server:

- A link at the copy's name in the settings folder, to another file or to a name where nothing
  is yet, is replaced by the copy: the link's target stays as it was, byte for byte (or absent),
  and the next start offers the copy.
- With the settings folder read-only, the copy goes to the data root's ".unsaved_sheet", and
  with the data root read-only as well, to "ostrel-unsaved_sheet-UID" in the temporary folder;
  stderr says where. The next start offers it from there, a Yes opens it (the typed text is back),
  and each copy is offered once: one that cannot be removed from a read-only folder is not
  offered again.

Each case has a new home folder with its own temporary folder; with the read-only folders the
program runs without root's power to write into them (see without_file_overrides). What was
typed is read back from the editor it was typed into, and then from the copies, which are tag
files.

    recovery_copy.py OSTREL WINDOW_LOG CUPS_SOCKET
"""

import os
import signal
import stat
import subprocess
import sys

from watched_windows import WindowLog, give_keyboard, mapped_windows, press, without_file_overrides
from window_session import (Session, bind_characters, click, fail, run_in_x_server, step, wait_for, wait_until,
                            xdotool)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import is_black, read_tag_file  # noqa: E402

EDITOR_YELLOW = (255, 255, 192)
OFFER = "前回保存されなかった値札を開きますか？"
YES, NO = "はい(&Y)", "いいえ(&N)"
KIWI, MELON = "キウイ１９８円", "メロン980"


class RecoverySession(Session):
    """A home folder and a temporary folder of their own, and the program started in them any
    number of times, one at a time, with the window log loaded into it."""

    def __init__(self, program, window_log, cups_socket):
        super().__init__(program, cups_socket)
        self.tmp = os.path.join(self.work, "tmp")
        os.makedirs(self.tmp)
        self.log = WindowLog(os.path.join(self.work, "windows.log"))
        self.env.update(TMPDIR=self.tmp, LD_PRELOAD=window_log, OSTREL_WINDOW_LOG=self.log.path)
        self.settings_copy = os.path.join(self.settings, "unsaved_sheet")
        self.data_copy = os.path.join(self.data, ".unsaved_sheet")
        self.tmp_copy = os.path.join(self.tmp, "ostrel-unsaved_sheet-%d" % os.getuid())
        self.restricted = False
        self.stderr = ""

    def start_answering(self, *answers):
        """Starts the program, answers the questions it asks before its window shows, one
        answer each (a question more or fewer fails), and waits for the window."""
        self.log.skip()
        self.errors = os.path.join(self.work, "stderr.txt")
        with open(self.errors, "wb") as errors:
            prefix = without_file_overrides() if self.restricted else []
            self.app = self.spawn(prefix + [self.program], cwd=self.home, stderr=errors)
        for k, answer in enumerate(answers):
            question = self.log.shown("question %d of %d did not come" % (k + 1, len(answers)))
            if question["class"] != "QMessageBox" or question["text"] != OFFER:
                fail("question %d: a %s %r, not the offer of a recovery copy"
                     % (k + 1, question["class"], question["text"]))
            step("  the offer is answered %s" % answer)
            press(question, answer)
        window = self.log.shown("the window did not show")
        if window["class"] != "ostrel::MainWindow":
            fail("after %d answer(s) came a %s %r, not the window" % (len(answers), window["class"], window["text"]))
        self.locate(str(window["window"]))
        self.window = window["window"]

    def type_into_tag_0(self, text):
        """Types a text into field 1 of tag 0, reads it back from the editor, and commits it with
        Return; waits until the tag shows it, the editor gone on to the next field."""
        left, top = self.tag_point(0, 6, 12.70)
        right, bottom = self.tag_point(0, 85, 19.05)

        def field_1(screen):
            return any(is_black(screen.pixel(i, j)) for i in range(left, right) for j in range(top, bottom))

        wait_until("field 1 of tag 0 is not blank before anything is typed", lambda screen: not field_1(screen))
        give_keyboard(self.window)
        click(self.tag_point(0, 3, 25))
        editor = self.tag_point(0, 84, 12.70 + 1.5)
        wait_until("no editor on field 1 of tag 0", lambda screen: screen.pixel(*editor) == EDITOR_YELLOW)
        xdotool("type", "--delay", "40", text)
        self.log.typed("TextQ", text, "the editor on field 1 of tag 0")
        xdotool("key", "Return")
        wait_until("the text typed is not shown on field 1 of tag 0",
                   lambda screen: screen.pixel(*editor) != EDITOR_YELLOW and field_1(screen))

    def terminate(self):
        """Ends the program with SIGTERM; it must close at once, asking nothing. Keeps what it
        said on stderr."""
        if mapped_windows(self.app.pid) != [self.window]:
            fail("windows other than the main window are shown before SIGTERM: %s" % mapped_windows(self.app.pid))
        self.app.send_signal(signal.SIGTERM)
        try:
            code = self.app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            fail("the program did not end on SIGTERM")
        if code != 0:
            fail("the program ended with %d on SIGTERM" % code)
        with open(self.errors, encoding="utf-8", errors="replace") as errors:
            self.stderr = errors.read()

    def said(self):
        """The lines the program itself wrote on stderr (not Qt's)."""
        return [line for line in self.stderr.splitlines() if line.startswith("ostrel:")]


def kept_text(path):
    """Field 1 of tag 0 of the tag file at the path, which must be a regular file (not a link)."""
    if not os.path.lexists(path):
        fail("no recovery copy at %s" % path)
    if not stat.S_ISREG(os.lstat(path).st_mode):
        fail("%s is not a regular file" % path)
    return read_tag_file(path).texts[0][0]


def expect_copy(path, text):
    if kept_text(path) != text:
        fail("the recovery copy %s holds %r, typed was %r" % (path, kept_text(path), text))


def expect_absent(*paths):
    for path in paths:
        if os.path.lexists(path):
            fail("%s is there" % path)


def links_are_replaced(program, window_log, cups_socket):
    """A link at the copy's name, planted while the program runs: to another file, or to a name
    where no file is. SIGTERM replaces the link with the copy, the link's target untouched."""
    target_bytes = "店の覚え書き\r\n棚卸しは月末\r\n".encode("cp932")
    cases = [("another file", True), ("a name where no file is", False)]
    for what, target_exists in cases:
        session = RecoverySession(program, window_log, cups_socket)
        try:
            step("a link at unsaved_sheet to %s; the clerk types; SIGTERM" % what)
            elsewhere = os.path.join(session.work, "elsewhere")
            os.makedirs(elsewhere)
            target = os.path.join(elsewhere, "memo.txt")
            if target_exists:
                with open(target, "wb") as file:
                    file.write(target_bytes)
            session.start_answering()
            os.symlink(target, session.settings_copy)
            session.type_into_tag_0(KIWI)
            session.terminate()
            if target_exists:
                with open(target, "rb") as file:
                    if file.read() != target_bytes:
                        fail("the link's target was written through")
            elif os.path.lexists(target):
                fail("a file was made at the dangling link's target")
            expect_copy(session.settings_copy, KIWI)
            if session.said():
                fail("the program said %s, though the settings folder took the copy" % session.said())

            step("the next start offers the copy; Yes opens it")
            session.start_answering(YES)
            wait_for("the offered copy is still there", lambda: not os.path.lexists(session.settings_copy))
            session.terminate()
            expect_copy(session.settings_copy, KIWI)
            if target_exists:
                with open(target, "rb") as file:
                    if file.read() != target_bytes:
                        fail("the link's target changed after the copy was opened")
        finally:
            session.close()


def fallbacks_take_the_copy(program, window_log, cups_socket):
    """The settings folder read-only: the data root, then the temporary folder, take the copy;
    each is offered once."""
    session = RecoverySession(program, window_log, cups_socket)
    try:
        session.restricted = True
        os.makedirs(session.settings)
        os.chmod(session.settings, 0o555)

        step("settings folder read-only: SIGTERM keeps the copy in the data root, and says so")
        session.start_answering()
        session.type_into_tag_0(KIWI)
        session.terminate()
        expect_absent(session.settings_copy, session.tmp_copy)
        expect_copy(session.data_copy, KIWI)
        if session.said() != ["ostrel: 編集中の値札を %s に残しました。" % session.data_copy]:
            fail("stderr: %r" % session.stderr)

        step("the next start offers it from the data root; Yes opens it, and the offered copy goes")
        session.start_answering(YES)
        wait_for("the offered copy is still in the data root", lambda: not os.path.lexists(session.data_copy))
        session.terminate()
        expect_copy(session.data_copy, KIWI)

        step("data root read-only too: No leaves the copy, which cannot go; the next copy goes to the temporary folder")
        os.chmod(session.data, 0o555)
        session.start_answering(NO)
        session.type_into_tag_0(MELON)
        session.terminate()
        expect_copy(session.data_copy, KIWI)
        expect_copy(session.tmp_copy, MELON)
        if session.said() != ["ostrel: 編集中の値札を %s に残しました。" % session.tmp_copy]:
            fail("stderr: %r" % session.stderr)

        step("the next start offers the temporary folder's copy alone (the data root's was offered); Yes opens it")
        session.start_answering(YES)
        wait_for("the offered copy is still in the temporary folder", lambda: not os.path.lexists(session.tmp_copy))
        session.terminate()
        expect_copy(session.tmp_copy, MELON)
        expect_copy(session.data_copy, KIWI)

        step("No to the new copy removes it; the start after offers nothing")
        session.start_answering(NO)
        wait_for("the copy refused is still in the temporary folder", lambda: not os.path.lexists(session.tmp_copy))
        session.terminate()
        expect_absent(session.tmp_copy)
        if session.said():
            fail("a blank sheet was kept: %s" % session.said())
        session.start_answering()
        session.terminate()
    finally:
        # Writable again, so that the folders can be removed.
        for folder in (session.settings, session.data):
            if os.path.isdir(folder):
                os.chmod(folder, 0o755)
        session.close()


def main():
    run_in_x_server()
    program, window_log, cups_socket = sys.argv[1:4]
    # Before any start, so that the program reads the keyboard map with them.
    bind_characters(KIWI + MELON)
    links_are_replaced(program, window_log, cups_socket)
    fallbacks_take_the_copy(program, window_log, cups_socket)
    print("recovery copy: ok")


if __name__ == "__main__":
    main()

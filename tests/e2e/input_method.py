"""A clerk types Japanese through a real input method, ibus with Mozc, into the real window:
entry and conversion, the Enter that commits a conversion, full-width digits, the long vowel mark
and the yen key; then words still being composed when the clerk clicks another field, another
tag or the save button, a composition cancelled with Escape, and the size box typed in with the
input method on. Each case is checked in the tag file saved after it.

    input_method.py OSTREL INPUT_METHOD_LOG

Mozc refuses to run as root, so the message bus, the input method and the program run as an
unprivileged user ("nobody" when the test runs as root) with a private home folder that they
share (the program finds the input method through the address file in it), and the program runs
from a copy of its folder that this user can read. The X server (Xvfb with a Japanese 106-key
keyboard), the keys and clicks (xdotool) and the screenshots stay with the test. INPUT_METHOD_LOG
is a library loaded into the program that writes what the input method tells its widgets to a
file: the test waits on it, and shows it when a case fails.

Every case runs, and a failed one is reported with what the file held and what the input method
told the program meanwhile. Every process started is ended and every file made is removed,
whatever happens; a watchdog ends the run before the test's time limit. Exits 77 (skipped) when
the input method or a tool is not installed.
"""

import ctypes
import os
import pwd
import re
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

import window_session
from window_session import CAPTION, WindowPlace, close, focus, popups, region, shot, shown, tw, visible_window, xdotool

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import read_tag_file, run  # noqa: E402

SKIP = 77
WATCHDOG_SECONDS = 200
TOOLS = ["Xvfb", "xdpyinfo", "setxkbmap", "xkbcomp", "xdotool", "import", "dbus-run-session", "gsettings",
         "ibus-daemon", "ibus"]
MOZC_COMPONENT = "/usr/share/ibus/component/mozc.xml"
EDITOR_YELLOW = (255, 255, 192)
# The window's colour, which the file panel shows beside its list where the sheet is white.
WINDOW_GREEN = (224, 255, 224)
# Field rows 1 to 6: their tops in a tag, in millimetres.
FIELD_TOP = {1: 12.70, 2: 19.05, 3: 27.52, 4: 33.87, 5: 42.33, 6: 42.33}
# A point of a tag's background, left of every field's text and below the header strip.
BACKGROUND = (3, 25)
TAG_EMPTY = [""] * 6
# The widgets as the log names them: the editor, the file panel's name box and the size box.
EDITOR, NAME_BOX, SIZE_BOX = "TextQ", "PictureM/QLineEdit", "PictureV/QComboBox"
# Tag 0 as the first case types it.
TAG_0 = ["", "キャベツ", "けーき", "ﾒﾛﾝ", "\\98", "￥１９８"]


class Failed(Exception):
    pass


# A failure in what the window session waits for fails the case, not the run.
window_session.failure = Failed


class Stopped(Exception):
    """The watchdog or a signal: the run ends, its cases unfinished."""


def wait_for(what, condition, timeout=10):
    """Gives the condition's value once it holds; fails with `what` (a text, or a function
    giving it then) when it has not within the timeout."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            raise Failed(what() if callable(what) else what)
        time.sleep(0.05)


def key(*names):
    xdotool("key", "--delay", "40", *names)


def type_text(text):
    xdotool("type", "--delay", "40", text)


def paste_text(text):
    """Puts the text into the box that has the keyboard in one piece, through the clipboard. A
    path typed into a file dialog's name box goes key by key through the input method until the
    box's completion list opens and takes the keyboard; the keys after that reach the box past
    the input method, before those still in it, and the path comes out jumbled."""
    subprocess.run(["xclip", "-selection", "clipboard", "-i"], input=text.encode(), stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, check=True)
    key("ctrl+v")


def click(point):
    xdotool("mousemove", point[0], point[1], "click", 1)


def verify(*checks):
    """Compares each (what, actual, expected) and fails with every difference."""
    wrong = ["%s: %r, expected %r" % check for check in checks if check[1] != check[2]]
    if wrong:
        raise Failed("; ".join(wrong))


# --------------------------------------------------------------------------- the processes

class Machine:
    """The X server, the message bus, the input method and the program, each started by this
    process: as the subreaper of its descendants it sees them all, daemons included, and ends
    them all by their ids."""

    def __init__(self):
        ctypes.CDLL(None, use_errno=True).prctl(36, 1, 0, 0, 0)  # PR_SET_CHILD_SUBREAPER
        self.work = tempfile.mkdtemp(prefix="ostrel-im.")
        self.logs = os.path.join(self.work, "logs")
        self.bus = None

    def prepare(self, program, log_library):
        os.chmod(self.work, 0o755)
        user = {}
        if os.geteuid() == 0:
            nobody = pwd.getpwnam("nobody")
            user = dict(user=nobody.pw_uid, group=nobody.pw_gid, extra_groups=[])
        self.as_user = user
        self.home, runtime = os.path.join(self.work, "home"), os.path.join(self.work, "runtime")
        for folder in (self.home, runtime, self.logs):
            os.mkdir(folder, 0o700)
            if user:
                os.chown(folder, user["user"], user["group"])
        # The program folder and the log library where the user can read them, the folder's name
        # kept: it names the settings folder.
        folder = os.path.dirname(os.path.abspath(program))
        self.program = os.path.join(self.work, "program", os.path.basename(folder), os.path.basename(program))
        shutil.copytree(folder, os.path.dirname(self.program))
        self.log_library = os.path.join(self.work, "program", os.path.basename(log_library))
        shutil.copy(log_library, self.log_library)
        # Readable by all, whatever the build's umask.
        for place, folders, files in os.walk(os.path.join(self.work, "program")):
            os.chmod(place, 0o755)
            for name in files:
                path = os.path.join(place, name)
                os.chmod(path, os.stat(path).st_mode | (0o555 if os.stat(path).st_mode & 0o100 else 0o444))
        self.im_log = os.path.join(self.logs, "im.log")
        self.data = os.path.join(self.home, "Ostrel_Data")
        self.env = {"HOME": self.home, "XDG_RUNTIME_DIR": runtime, "PATH": "/usr/bin:/bin", "NO_AT_BRIDGE": "1",
                    "QT_IM_MODULE": "ibus", "GTK_IM_MODULE": "ibus", "XMODIFIERS": "@im=ibus"}
        for name in ("LANG", "LC_ALL", "LANGUAGE"):
            if name in os.environ:
                self.env[name] = os.environ[name]

    def spawn(self, command, log, as_user=True, **options):
        """Starts a command with its output going to a log of the logs folder."""
        with open(os.path.join(self.logs, log), "ab") as output:
            options.setdefault("stdout", output)
            options.setdefault("env", self.env)
            options.setdefault("stdin", subprocess.DEVNULL)
            return subprocess.Popen(command, stderr=output, **(self.as_user if as_user else {}), **options)

    def run(self, command):
        return subprocess.run(command, env=self.env, capture_output=True, text=True, **self.as_user)

    def start_x_server(self):
        # Xvfb takes the first display number free and says it once it accepts clients. Another
        # X server on this machine may come and go meanwhile: a display that cannot be opened
        # is given up for a new one.
        for _ in range(3):
            reader, writer = os.pipe()
            server = self.spawn(["Xvfb", "-displayfd", str(writer), "-noreset", "-screen", "0", "1280x1024x24",
                                 "-dpi", "96", "-nolisten", "tcp"], "xvfb.log", as_user=False, pass_fds=[writer],
                                env=None)
            os.close(writer)
            said = b""
            while not said.endswith(b"\n") and select.select([reader], [], [], 20)[0]:
                part = os.read(reader, 32)
                if not part:
                    break
                said += part
            os.close(reader)
            display = ":" + said.decode().strip()
            if said.strip() and subprocess.run(["xdpyinfo", "-display", display], capture_output=True).returncode == 0:
                break
            server.kill()
            server.wait()
        else:
            raise Failed("the X server did not start: %s" % self.tail("xvfb.log"))
        os.environ["DISPLAY"] = self.env["DISPLAY"] = display
        # A Japanese 106-key keyboard, as the shop's.
        subprocess.run(["setxkbmap", "-layout", "jp", "-model", "jp106"], check=True)
        keymap = subprocess.run(["xkbcomp", "-xkb", os.environ["DISPLAY"], "-"], capture_output=True, text=True).stdout
        found = re.search(r"<AE13>\s*=\s*(\d+);", keymap)
        if not found:
            raise Failed("the keyboard has no yen key (AE13)")
        self.yen_key = found.group(1)

    def start_input_method(self):
        # A session bus of the user's own, open while this process keeps the pipe open: the shell
        # says its address, and `cat` waits for the end of the pipe.
        self.bus = self.spawn(["dbus-run-session", "--", "sh", "-c", 'echo "$DBUS_SESSION_BUS_ADDRESS"; exec cat'],
                              "bus.log", stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        address = self.bus.stdout.readline().decode().strip()
        if not address:
            raise Failed("no session bus: %s" % self.tail("bus.log"))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        preload = self.run(["gsettings", "set", "org.freedesktop.ibus.general", "preload-engines", "['mozc-jp']"])
        if preload.returncode != 0:
            raise Failed("gsettings could not preload Mozc: %s" % preload.stderr)
        # Mozc draws its own candidate window: no panel is needed.
        self.spawn(["ibus-daemon", "--panel=disable", "--emoji-extension=disable"], "ibus.log")
        # Once the daemon is up, Mozc becomes the engine of every input context. (`ibus engine
        # NAME` fails, silently, when the engine is already the one set.)

        def mozc_set():
            self.run(["ibus", "engine", "mozc-jp"])
            return self.run(["ibus", "engine"]).stdout.strip() == "mozc-jp"

        wait_for(lambda: "ibus did not take Mozc: %s" % self.tail("ibus.log"), mozc_set, timeout=30)

    def start_program(self):
        env = dict(self.env, LD_PRELOAD=self.log_library, OSTREL_IM_LOG=self.im_log,
                   # No printer: the program says so once at start.
                   CUPS_SERVER=os.path.join(self.work, "no-printer.sock"))
        self.app = self.spawn([self.program], "program.log", cwd=self.home, env=env)
        size = "%dx%d" % (tw(14970), tw(10020))
        answered = set()

        def main_window():
            if self.app.poll() is not None:
                raise Failed("the program ended at start: %s" % self.tail("program.log"))
            for window in xdotool("search", "--onlyvisible", "--name", CAPTION).split():
                # (A window closing meanwhile has no geometry.)
                geometry = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", window).split())
                if "%sx%s" % (geometry.get("WIDTH"), geometry.get("HEIGHT")) == size:
                    return window
                # The notice that there is no printer, with the window's caption: its OK, once; it
                # may take a moment to close.
                if geometry and window not in answered:
                    answered.add(window)
                    focus(window)
                    key("Return")
            return None

        return wait_for("the window did not appear", main_window, timeout=30)

    def tail(self, name, lines=15):
        try:
            with open(os.path.join(self.logs, name), errors="replace") as log:
                return "".join(log.readlines()[-lines:])
        except OSError:
            return ""

    def descendants(self):
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as stat:
                        parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                except (OSError, IndexError, ValueError):
                    continue
                children.setdefault(parent, []).append(int(entry))
        found, todo = [], [os.getpid()]
        while todo:
            for child in children.get(todo.pop(), []):
                found.append(child)
                todo.append(child)
        return found

    def close(self):
        """Ends every process below this one (the program, the bus, ibus and its engine, Mozc's
        server and renderer, the X server), first asking, then forcing; removes the work folder."""
        if self.bus:
            self.bus.stdin.close()
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in self.descendants():
                try:
                    os.kill(pid, sig)
                except ProcessLookupError:
                    pass
            end = time.monotonic() + 5
            while time.monotonic() < end:
                try:
                    while os.waitpid(-1, os.WNOHANG)[0] > 0:
                        pass
                except ChildProcessError:
                    break
                time.sleep(0.05)
        shutil.rmtree(self.work, ignore_errors=True)


# --------------------------------------------------------------------------- what the program was told

class InputMethodLog:
    """The lines the log library writes: `im WIDGET preedit="..." commit="..." replace=F,L`,
    `focus-in WIDGET`, `focus-out WIDGET`. Waits look at the lines after the mark."""

    LINE = re.compile(r'^im (\S+) preedit="(.*)" commit="(.*)" replace=')

    def __init__(self, path):
        self.path = path
        self.mark = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as log:
                return log.read().splitlines()
        except FileNotFoundError:
            return []

    def set_mark(self):
        self.mark = len(self.lines())

    def new(self):
        return self.lines()[self.mark:]

    def events(self):
        """(widget, preedit, commit) of each input-method event after the mark."""
        return [m.groups() for m in map(self.LINE.match, self.new()) if m]

    def wait_preedit(self, widget, text):
        wait_for("%s never showed %r being composed" % (widget, text),
                 lambda: any(w == widget and p == text for w, p, _ in self.events()))

    def wait_commit(self, widget, text):
        wait_for("%s was never given %r" % (widget, text),
                 lambda: any(w == widget and c == text for w, _, c in self.events()))

    def wait_focus(self, widget):
        wait_for("the focus did not go to %s" % widget, lambda: "focus-in " + widget in self.new())

    def wait_quiet(self, seconds=0.7):
        """Until no line has come for a while: a late commit comes within milliseconds."""
        def quiet():
            count = len(self.lines())
            time.sleep(seconds)
            return len(self.lines()) == count
        wait_for("the input method does not fall silent", quiet)


# --------------------------------------------------------------------------- the window

class Window(WindowPlace):
    def __init__(self, machine, window):
        self.machine = machine
        self.locate(window)

    def editor_probe(self, tag, field):
        """A point inside the editor when it lies on the field, near its right end, where no
        short text reaches: the editor is 80 mm wide from 6.35 mm, 40 mm for field 5, and 40 mm
        from the tag's middle for the price."""
        x = {5: 44, 6: 83}.get(field, 84)
        return self.tag_point(tag, x, FIELD_TOP[field] + 1.5)

    def editor_on(self, tag, field):
        return close(shot().pixel(*self.editor_probe(tag, field)), EDITOR_YELLOW, 8)

    def wait_editor(self, tag, field):
        wait_for("the editor did not go to field %d of tag %d" % (field, tag), lambda: self.editor_on(tag, field))

    def recover(self):
        """After a failed case: no composition, the file panel closed, the input method off."""
        key("Escape")
        self.settle()
        if close(shot().pixel(*self.twips(6360, 4500)), WINDOW_GREEN, 8):
            click(self.twips(5760 + 360, 360))  # the file panel's close button
        input_method_off()

    def click_tag(self, tag, point=BACKGROUND):
        click(self.tag_point(tag, *point))

    def click_save_button(self):
        click(self.twips(1440 + 360, 240 + 360))

    def click_size_box(self):
        click(self.twips(2800, 1470))

    def save(self, log, name, opened=False):
        """Saves the sheet under an ASCII name, typed with the input method off, through the file
        panel (`opened`: already shown by the save button); gives the name of the file made
        (the typed name in full-width letters) and the sheet read back from it."""
        if not opened:
            log.set_mark()
            self.click_save_button()
            log.wait_focus(NAME_BOX)
        input_method_off()
        before = self.files()
        log.set_mark()
        type_text(name)
        key("Return")
        # Saved, the panel closes and the editor has the focus again.
        log.wait_focus(EDITOR)
        made = sorted(self.files() - before)
        if len(made) != 1:
            raise Failed("saving as %s made the files %s" % (name, made))
        return made[0], read_tag_file(os.path.join(self.machine.data, made[0]))

    def files(self):
        data = self.machine.data
        return set(os.listdir(data)) if os.path.isdir(data) else set()


def input_method_on():
    # Hiragana_Katakana turns Mozc's hiragana input on, from any mode.
    key("Hiragana_Katakana")


def input_method_off():
    # Zenkaku_Hankaku switches between direct input and hiragana: from hiragana, off.
    key("Hiragana_Katakana", "Zenkaku_Hankaku")


# --------------------------------------------------------------------------- the cases

def compose(window, log, tag, field, typed, reading, conversions=()):
    """Types romaji with the input method on and waits until the editor shows `reading` being
    composed; presses each conversion key and waits for what it shows (None: anything else than
    the reading); commits with Enter and checks that the editor stayed on the field."""
    type_text(typed)
    log.wait_preedit(EDITOR, reading)
    word = reading
    for name, shows in conversions:
        log.set_mark()
        key(name)
        if shows:
            log.wait_preedit(EDITOR, shows)
            word = shows
        else:
            wait_for("%s converted nothing" % name,
                     lambda: any(w == EDITOR and p not in ("", reading) for w, p, _ in log.events()))
    key("Return")
    log.wait_commit(EDITOR, word)
    window.settle()
    if not window.editor_on(tag, field):
        raise Failed("the Enter that committed a word moved the editor off field %d of tag %d" % (field, tag))


def leave_pending(window, log, tag, typed, reading):
    """Field 1 of the tag, the input method on, romaji typed and left being composed as `reading`."""
    window.click_tag(tag)
    window.wait_editor(tag, 1)
    input_method_on()
    type_text(typed)
    log.wait_preedit(EDITOR, reading)


def click_away(window, log, tag, field, point):
    """A click on a point of another tag, which takes the editor to its field; then the input
    method's last word, and the program's."""
    window.click_tag(tag, point)
    window.wait_editor(tag, field)
    log.wait_quiet()
    window.settle()


def entry_and_conversion(window, log):
    """Tag 0, field by field: the product name converted (Space, then F7 for katakana) and
    committed with Enter, which neither moves the editor on nor doubles the word; a word with the
    long vowel mark; half-width katakana (F8); the yen key with the input method off (a backslash,
    which the tag shows as the yen sign) and on, in the price, with full-width digits."""
    window.click_tag(0)
    window.wait_editor(0, 1)
    key("Return")
    window.wait_editor(0, 2)
    input_method_on()
    for field, typed, reading, conversions in [(2, "kyabetsu", "きゃべつ", [("space", None), ("F7", "キャベツ")]),
                                               (3, "ke-ki", "けーき", []),
                                               (4, "meronn", "めろん", [("F8", "ﾒﾛﾝ")])]:
        compose(window, log, 0, field, typed, reading, conversions)
        key("Return")
        window.wait_editor(0, field + 1)
    input_method_off()
    key(window.machine.yen_key)
    type_text("98")
    key("Return")
    window.wait_editor(0, 6)
    input_method_on()
    key(window.machine.yen_key)
    compose(window, log, 0, 6, "198", "￥１９８")
    made, sheet = window.save(log, "a")
    verify(("tag 0", sheet.texts[0], TAG_0), ("the other tags", sheet.texts[1:], [TAG_EMPTY] * 9),
           ("the file", made, "ａ"))


def pending_word_and_another_field(window, log):
    """りんご composed in tag 1 and not converted when the clerk clicks tag 0's product name (the
    first case's キャベツ): it lands in tag 1, and the product name keeps its word."""
    leave_pending(window, log, 1, "ringo", "りんご")
    click_away(window, log, 0, 2, (45.4, FIELD_TOP[2] + 2.5))
    made, sheet = window.save(log, "b")
    verify(("tag 1", sheet.texts[1], ["りんご", "", "", "", "", ""]), ("tag 0", sheet.texts[0], TAG_0),
           ("the file", made, "ｂ"))


def pending_word_and_another_tag(window, log):
    """みかん composed in tag 2 when the clerk clicks tag 3's background: it lands once, in tag 2."""
    leave_pending(window, log, 2, "mikann", "みかん")
    click_away(window, log, 3, 1, BACKGROUND)
    made, sheet = window.save(log, "c")
    verify(("tag 2", sheet.texts[2], ["みかん", "", "", "", "", ""]), ("tag 3", sheet.texts[3], TAG_EMPTY),
           ("the file", made, "ｃ"))


def cancelled_composition(window, log):
    """なし composed in tag 4 and cancelled with Escape, then the save button clicked: nothing
    comes back into the field."""
    leave_pending(window, log, 4, "nashi", "なし")
    log.set_mark()
    key("Escape")
    log.wait_preedit(EDITOR, "")
    window.settle()
    window.click_save_button()
    log.wait_focus(NAME_BOX)
    log.wait_quiet()
    made, sheet = window.save(log, "d", opened=True)
    verify(("tag 4", sheet.texts[4], TAG_EMPTY), ("the file", made, "ｄ"))


def pending_word_and_save_button(window, log):
    """かき composed in tag 5 when the clerk clicks the save button: it lands in tag 5, and not in
    the file panel's name box (the file is saved under the name typed there)."""
    leave_pending(window, log, 5, "kaki", "かき")
    window.click_save_button()
    log.wait_focus(NAME_BOX)
    log.wait_quiet()
    made, sheet = window.save(log, "e", opened=True)
    verify(("tag 5", sheet.texts[5], ["かき", "", "", "", "", ""]), ("the file", made, "ｅ"))


def size_box(window, log):
    """24 typed in the size box with the input method on and committed with Enter: ２４ is
    composed as one word, the row stays as it was meanwhile, and the row becomes 24 points."""
    window.click_tag(3)
    window.wait_editor(3, 1)
    window.click_size_box()
    log.wait_focus(SIZE_BOX)
    key("ctrl+a")
    # The row as it is, the editor on it without its caret, which has gone to the size box.
    window.settle()
    band = (*window.tag_point(3, 0, FIELD_TOP[1] - 1), *window.tag_point(3, 90, FIELD_TOP[1] + 11))
    before = region(shot(), *band)
    input_method_on()
    type_text("24")
    wait_for("the size box was never told of the 4",
             lambda: any(w == SIZE_BOX and "４" in p + c for w, p, c in log.events()))
    window.settle()
    changed_while_composing = region(shot(), *band) != before
    composed = [p for w, p, _ in log.events() if w == SIZE_BOX][-1]
    key("Return")
    log.wait_quiet()
    window.settle()
    log.set_mark()
    key("Return")
    log.wait_focus(EDITOR)
    made, sheet = window.save(log, "f")
    verify(("the word composed in the size box", composed, "２４"),
           ("field row 1 of tag 3 changed on the screen while it was composed", changed_while_composing, False),
           ("field row 1's size", sheet.styles[0].size, 24), ("the file", made, "ｆ"))


def commit_typed(log, widget, romaji, reading):
    """Types through the input method, sees the reading composing in the widget and commits it
    with Enter."""
    type_text(romaji)
    log.wait_preedit(widget, reading)
    key("Return")
    log.wait_commit(widget, reading)


def batch_dialog_template(window, log):
    """In the "一括作成" dialog, a template typed through the input method: とくばい committed
    with Enter, then やすい left composing when the clerk clicks the table. Both land in the
    template where they were typed, once, and nowhere else; a reference typed with the input
    method on, in its full-width braces, names its column; the PDF written from a one-product
    table has them on the tag."""
    table = os.path.join(window.machine.home, "products.csv")
    with open(table, "w", encoding="utf-8") as file:
        file.write("name,ねだん\r\napple,98\r\n")
    pdf = os.path.join(window.machine.home, "batch.pdf")
    input_method_off()
    click(window.twips(2880 + 360, 240 + 360))
    dialog = wait_for("no batch dialog", lambda: visible_window("^一括作成$"))
    focus(dialog)
    key("alt+o")
    chooser = wait_for("no file dialog", lambda: visible_window("^表のファイルを開く$"))
    focus(chooser)
    paste_text(table)
    key("Return")
    # Its completion list holds the keyboard a moment longer.
    wait_for("the file dialog stayed", lambda: not shown(chooser) and not popups())
    focus(dialog)
    log.set_mark()
    key("alt+1")
    log.wait_focus("Template1")
    input_method_on()
    commit_typed(log, "Template1", "tokubai", "とくばい")
    type_text("yasui")
    log.wait_preedit("Template1", "やすい")
    place = dict(line.split("=") for line in xdotool("getwindowgeometry", "--shell", dialog).split())
    click((int(place["X"]) + int(place["WIDTH"]) // 2, int(place["Y"]) + 150))  # the table's rows
    log.wait_quiet()
    elsewhere = [(w, c) for w, _, c in log.events() if c and w != "Template1"]
    focus(dialog)
    key("alt+2")
    log.wait_focus("Template2")
    # The input method's mode goes with the box: off here, from whatever mode it is in.
    input_method_off()
    type_text("{name}")
    key("alt+6")
    log.wait_focus("Template6")
    input_method_on()
    commit_typed(log, "Template6", "{nedan}", "｛ねだん｝")
    input_method_off()
    key("alt+d")
    chooser = wait_for("no PDF file dialog", lambda: visible_window("^PDFに書き出す$"))
    focus(chooser)
    paste_text(pdf)
    key("Return")
    wait_for("no PDF was written", lambda: os.path.exists(pdf) and os.path.getsize(pdf) > 0)
    wait_for("the PDF file dialog stayed", lambda: not shown(chooser) and not popups())
    text = run("pdftotext", pdf, "-")
    focus(dialog)
    key("Escape")
    wait_for("the dialog stayed", lambda: not visible_window("^一括作成$"))
    verify(("words given to other boxes", elsewhere, []),
           ("the template's text on the tag", text.count("とくばいやすい"), 1), ("the product", "apple" in text, True),
           ("the price from the full-width reference", "98" in text.split(), True))


CASES = [entry_and_conversion, pending_word_and_another_field, pending_word_and_another_tag, cancelled_composition,
         pending_word_and_save_button, size_box, batch_dialog_template]


# --------------------------------------------------------------------------- the run

def missing_tools():
    gone = [tool for tool in TOOLS if not shutil.which(tool)]
    if not os.path.exists(MOZC_COMPONENT):
        gone.append("ibus-mozc")
    return gone


def main():
    program, log_library = map(os.path.abspath, sys.argv[1:3])
    gone = missing_tools()
    if gone:
        print("SKIP: the input-method test needs %s (scripts/install-deps installs them)" % ", ".join(gone))
        return SKIP

    def stop(signum, frame):
        raise Stopped("stopped by signal %d" % signum)

    def watchdog(signum, frame):
        raise Stopped("the test ran longer than %d s" % WATCHDOG_SECONDS)

    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    signal.signal(signal.SIGALRM, watchdog)
    signal.alarm(WATCHDOG_SECONDS)
    started = time.monotonic()
    machine = Machine()
    failures = []
    try:
        machine.prepare(program, log_library)
        machine.start_x_server()
        machine.start_input_method()
        window = Window(machine, machine.start_program())
        log = InputMethodLog(machine.im_log)
        for case in CASES:
            name = case.__name__.replace("_", " ")
            print("-- [%.0fs] %s" % (time.monotonic() - started, name), flush=True)
            log.set_mark()
            case_start = log.mark
            try:
                case(window, log)
            except Failed as failure:
                failures.append(name)
                print("FAIL %s: %s" % (name, failure), file=sys.stderr)
                print("   what the input method told the program:\n      " +
                      "\n      ".join(log.lines()[case_start:]), file=sys.stderr)
                window.recover()
    except (Failed, Stopped) as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        for name in ("program.log", "ibus.log", "bus.log", "xvfb.log"):
            if machine.tail(name):
                print("   %s:\n%s" % (name, machine.tail(name)), file=sys.stderr)
        return 1
    finally:
        signal.alarm(0)
        machine.close()
    print("[%.0fs] %d of %d cases failed%s" % (time.monotonic() - started, len(failures), len(CASES),
                                             ": " + ", ".join(failures) if failures else ""))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

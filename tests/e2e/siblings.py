"""Sibling programs, the wheel and the registered products, end to end: the real program in a
private X server, driven by ostrel-send, by real keys and wheel clicks from xdotool, and by clicks
on the registered-products list.

    siblings.py OSTREL OSTREL_SEND CUPS_SOCKET

The program starts in a folder holding the two delivery siblings ("varnet", "corvana"), so the
products folder of the home folder is offered. The glyph maker's marker picture (green) lies in
the settings folder.
"""

import os
import signal
import socket
import struct
import subprocess
import sys
import time

from window_session import (CAPTION, GREEN, Session, click, close, fail, focus, px, region, run_in_x_server, shot, step,
                            tw, type_into_box, visible_window, wait_for, wait_until, wait_window, window_title, xdotool)

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from printed_page import read_tag_file  # noqa: E402

run_in_x_server()
program, send_tool, cups_socket = map(os.path.abspath, sys.argv[1:4])
session = Session(program, cups_socket)


def send(*arguments, user=None):
    prefix = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] if user else []
    return session.run(prefix + [send_tool, *arguments])


def entries():
    return sorted(os.listdir(session.library))


def strips_green(screen):
    return all(close(screen.pixel(*session.strip_point(tag, f)), GREEN, 40) for tag in range(6) for f in (0.2, 0.8))


def strip_tops(screen):
    """The screen rows where the green header strips of the left column begin."""
    x = session.strip_point(0, 0.5)[0]
    tops, inside = [], False
    for y in range(session.y + tw(1815), session.y + session.height):
        green = close(screen.pixel(x, y), GREEN, 40)
        if green and not inside:
            tops.append(y)
        inside = green
    return tops


def moved_by(before, screen, mm):
    """Whether tag 2's strip, second in `before`, now lies `mm` higher."""
    return any(abs(top - (before[1] - px(mm))) <= 1 for top in strip_tops(screen))


def click_and_see(point, box, what):
    """Clicks the point and waits until the box of the screen (x0, y0, x1, y1) changes."""
    before = region(shot(), *box)
    click(point)
    wait_until(what, lambda screen: region(screen, *box) != before)


def around(point, half=8):
    return point[0] - half, point[1] - half, point[0] + half, point[1] + half


try:
    siblings = os.path.join(session.work, "siblings")
    os.makedirs(siblings)
    for name in ("varnet", "corvana"):
        open(os.path.join(siblings, name), "w").close()
    products = os.path.join(session.home, "Varnet_Data", "登録商品_Data")
    os.makedirs(products)
    for n in range(12):
        with open(os.path.join(products, "%03d見本%d" % (n, n)), "wb") as f:
            f.write(("%d円\r\nメモ%d\r\n" % (n * 10, n)).encode("cp932"))
    with open(os.path.join(products, "012りんご"), "wb") as f:
        f.write("198円\r\n青森県産\r\n".encode("cp932"))
    os.makedirs(session.settings)
    subprocess.run(["convert", "-size", "98x10", "xc:lime", "BMP3:" + os.path.join(session.settings, "qvapp5m.sys")],
                   check=True)

    step("ostrel-send without a running program fails cleanly")
    sent = send("123_1")
    if sent.returncode == 0 or not sent.stderr.startswith("ostrel-send: "):
        fail("ostrel-send without a program: exit %d, %r" % (sent.returncode, sent.stderr))

    step("start; ostrel-send 123_1 imports the marker picture as 006.bmp, then as 007.bmp")
    session.start(cwd=siblings)
    sent = send("123_1")
    if sent.returncode != 0:
        fail("ostrel-send 123_1: exit %d, %s" % (sent.returncode, sent.stderr))
    # The sender's call returns once the import is done.
    if entries()[-1] != "006.bmp":
        fail("after ostrel-send 123_1 the library holds %s" % entries())
    wait_until("the strips and the sample do not show the marker picture",
               lambda s: strips_green(s) and close(s.pixel(*session.sample_point()), GREEN, 40))
    if send("123_1").returncode != 0 or entries()[-1] != "007.bmp":
        fail("the same command again did not make 007.bmp: %s" % entries())

    step("a second start ends at once and leaves the first program the channel")
    # (That it brings the window to the front is seen under a window manager: window_frame.py.)
    try:
        second = subprocess.run([program], env=session.env, cwd=siblings, capture_output=True, text=True, timeout=30)
    except subprocess.TimeoutExpired:
        fail("a second start did not end")
    if second.returncode != 0:
        fail("a second start ended with status %d: %s" % (second.returncode, second.stderr))
    if len(xdotool("search", "--onlyvisible", "--name", CAPTION).split()) != 1:
        fail("a second start opened a second window")

    step("programs the window starts inherit none of its file handles")
    # Started with only 0, 1 and 2, the window must open every other handle close-on-exec: a
    # sibling it starts could otherwise write to its termination pipe and close it.
    fds = os.path.join("/proc", str(session.app.pid), "fdinfo")
    for fd in sorted(int(name) for name in os.listdir(fds) if int(name) > 2):
        with open(os.path.join(fds, str(fd))) as info:
            flags = int(next(line.split()[1] for line in info if line.startswith("flags:")), 8)
        if not flags & os.O_CLOEXEC:
            fail("handle %d (%s) is passed on to started programs"
                 % (fd, os.readlink(os.path.join("/proc", str(session.app.pid), "fd", str(fd)))))

    step("a command while the new-sheet question is open is handled, and the question stays")
    click(session.twips(360, 600))
    question = wait_window("^新規作成$")
    if window_title(question) != "新規作成":
        fail("the question's title is %r, not exactly 新規作成" % window_title(question))
    if send(" 123 _ 1").returncode != 0 or entries()[-1] != "008.bmp":
        fail("the command during the question did not make 008.bmp: %s" % entries())
    if not visible_window("^新規作成$"):
        fail("the new-sheet question closed when the command came")
    focus(question)
    xdotool("key", "Return")  # No, the default answer
    wait_for("the new-sheet question stays open", lambda: not visible_window("^新規作成$"))

    step("Shift+F12 on the keyboard imports; Ctrl+Shift+F12 and other commands do not")
    click(session.tag_point(0, 45, 30))
    focus(session.window)
    xdotool("key", "shift+F12")
    wait_for("Shift+F12 did not make 009.bmp", lambda: entries()[-1] == "009.bmp")
    xdotool("key", "ctrl+shift+F12")
    for command in (["123_3"], ["122_1"], ["123"], ["99999_1"], ["--", "-1_1"]):
        if send(*command).returncode != 0:
            fail("ostrel-send %s was not answered" % " ".join(command))
    if send("-1_1").returncode != 2:
        fail("ostrel-send took a command beginning with - for a command, not an option")
    session.settle()  # Ctrl+Shift+F12 handled
    if entries()[-1] != "009.bmp":
        fail("Ctrl+Shift+F12 or another command imported: %s" % entries())

    step("an oversized message and another user are refused; the program goes on")
    sent = send("1" * 5000)
    if sent.returncode != 2:
        fail("ostrel-send with 5000 bytes: exit %d" % sent.returncode)
    path = os.path.join(session.env["XDG_RUNTIME_DIR"], "ostrel", "Ostrel28.socket")
    raw = socket.socket(socket.AF_UNIX)
    raw.connect(path)
    raw.sendall(struct.pack(">I", 5000) + b"1" * 5000)
    raw.settimeout(10)
    try:
        answer = raw.recv(1)
    except ConnectionResetError:
        answer = b""
    if answer:
        fail("an oversized message was answered: %r" % answer)
    raw.close()
    if os.geteuid() == 0:
        # The runtime folder lets everyone pass: only the program's own folder and socket bar
        # another user.
        os.chmod(session.work, 0o755)
        os.chmod(session.env["XDG_RUNTIME_DIR"], 0o755)
        other = session.run(["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups", sys.executable, "-c",
                             "import socket, sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])", path])
        if other.returncode == 0 or "PermissionError" not in other.stderr:
            fail("another user could connect to the program's socket: %s" % other.stderr)
        sent = send("123_1", user="nobody")
        if sent.returncode == 0 or not sent.stderr.startswith("ostrel-send: "):
            fail("ostrel-send as another user: exit %d, %r" % (sent.returncode, sent.stderr))
    else:
        print("(not root: the other-user check needs setpriv and is skipped)")
    if send("123_1").returncode != 0 or entries()[-1] != "010.bmp":
        fail("the program took no command after the refused ones: %s" % entries())

    step("ostrel-send waits for a busy program without a limit; with --timeout it ends with 3, and the command is "
         "still handled")
    session.app.send_signal(signal.SIGSTOP)
    waiting = session.spawn([send_tool, "123_1"], stderr=subprocess.PIPE)
    started = time.monotonic()
    limited = send("--timeout", "1", "123_1")
    if limited.returncode != 3 or "result is unknown" not in limited.stderr:
        fail("ostrel-send --timeout 1 to a busy program: exit %d, %r" % (limited.returncode, limited.stderr))
    # Beyond the 30 s a sender once gave up after.
    time.sleep(max(0, 35 - (time.monotonic() - started)))
    if waiting.poll() is not None:
        fail("ostrel-send gave up waiting after 35 s: exit %d, %r" % (waiting.returncode, waiting.stderr.read()))
    session.app.send_signal(signal.SIGCONT)
    if waiting.wait(timeout=30) != 0:
        fail("ostrel-send to the program that went on: exit %d, %r" % (waiting.returncode, waiting.stderr.read()))
    wait_for("the commands of the busy time were not both handled", lambda: entries()[-1] == "012.bmp")

    step("the wheel moves the sheet 30 mm a click")
    click(session.tag_point(0, 45, 30))
    before = strip_tops(session.wait_editor(0, 1))
    if len(before) < 2:
        fail("tag 2's strip is not on the screen")
    xdotool("click", "5")  # towards the user: the sheet goes up
    wait_until("one wheel click towards the user did not move the sheet up 30 mm", lambda s: moved_by(before, s, 30))
    xdotool("click", "4")
    wait_until("one wheel click away from the user did not bring the sheet back", lambda s: moved_by(before, s, 0))

    step("over the font list and the size box the wheel scrolls the sheet too, and changes no setting")
    for what, place in (("font list", session.twips(240 + 1000, 1320 + 150)),
                        ("size box", session.twips(2640 + 300, 1320 + 150))):
        xdotool("mousemove", *place)
        xdotool("click", "5")
        wait_until("a wheel click over the %s did not move the sheet up" % what, lambda s: moved_by(before, s, 30))
        xdotool("keydown", "alt", "click", "4", "keyup", "alt")  # Alt+wheel, which the toolkit turns sideways
        wait_until("Alt+wheel over the %s did not bring the sheet back" % what, lambda s: moved_by(before, s, 0))

    step("over the print panel's printer list the wheel changes no printer")
    printer_file = os.path.join(session.settings, "qvprtostrel")
    remembered = open(printer_file, "rb").read()
    panel_left, panel_top = session.x + (session.width - tw(8415)) // 2, session.y + (session.height - tw(5655)) // 2

    def print_panel_shown(screen):
        """The panel's dark title strip and its green below."""
        return (screen.pixel(panel_left + 100, panel_top + 24) == (64, 64, 64)
                and screen.pixel(panel_left + 30, panel_top + 360) == (224, 255, 224))

    click(session.twips(2160 + 360, 240 + 360))  # the print button shows the panel, centred
    wait_until("the print button did not show the print panel", print_panel_shown)
    xdotool("mousemove", panel_left + tw(2880 + 1700), panel_top + tw(960 + 200))
    xdotool("click", "5", "click", "4")  # the sheet ends where it was
    session.settle()
    click(session.twips(2160 + 360, 240 + 360))  # and hides it
    wait_until("the print button did not hide the print panel", lambda screen: not print_panel_shown(screen))
    if open(printer_file, "rb").read() != remembered:
        fail("the wheel over the printer list changed the printer: %r" % open(printer_file, "rb").read())

    step("a click on a registered product fills tag 1; 012 and Enter fill tag 2 with its remark")
    click(session.tag_point(1, 45, 30))
    session.wait_editor(1, 1)
    # The list's top, where it lies over the toolbar (below, the sheet's own texts may change).
    product_list = (*session.twips(6360 + 100, 960 + 100), *session.twips(6360 + 4235, 1800))
    list_hidden = region(shot(), *product_list)
    click_and_see(session.twips(6360 + 615, 240 + 360), product_list,  # the delivery sibling's button shows the list
                  "the delivery sibling's button did not show the registered products")
    price_1 = (*session.tag_point(1, 46, 43), *session.tag_point(1, 90, 53))
    click_and_see(session.twips(6360 + 600, 960 + 120), price_1,  # the list's first row
                  "a click on the first registered product did not fill tag 1's price")
    click(session.twips(6360 + 615, 240 + 360))  # and hides it
    xdotool("mousemove", *session.twips(9600, 1650))  # off the button, before its tool tip shows
    wait_until("the delivery sibling's button did not hide the registered products",
               lambda screen: region(screen, *product_list) == list_hidden)
    remarks = session.twips(6600 + 100, 57 + 127)
    click_and_see(remarks, around(remarks), "備考も読込 did not tick")
    click(session.tag_point(2, 45, 30))  # tag 2: its first field
    session.wait_editor(2, 1)
    xdotool("key", "Return")  # on to the product name
    session.wait_editor(2, 2)
    type_into_box("012", "the editor on the product name of tag 2")
    xdotool("key", "Return")
    session.wait_editor(2, 3)
    xdotool("key", "Return")  # the editor has moved on to field 3: Enter takes it to field 4
    session.wait_editor(2, 4)
    type_into_box("Z", "the editor on field 4 of tag 2")

    saved = session.save_sheet("sib")
    sheet = read_tag_file(saved)
    if [(style.font, style.size) for style in sheet.styles] != [("ＭＳ Ｐゴシック", size) for size in (14, 20, 11, 11, 11, 20)]:
        fail("the wheel changed a row's font or size: %s" % sheet.styles)
    if sheet.texts[1] != ["", "見本0", "", "", "", "0円"]:
        fail("tag 1 after the click on the first product: %s" % sheet.texts[1])
    if sheet.texts[2] != ["", "りんご", "青森県産", "Z", "", "198円"]:
        fail("tag 2 after 012 and Enter: %s" % sheet.texts[2])
    if sheet.header != "012.bmp":
        fail("the saved sheet names %s" % sheet.header)

    session.app.send_signal(signal.SIGTERM)
    session.app.wait(timeout=10)
    if os.path.exists(path):
        fail("the program's socket is left behind after closing")
    print("siblings: ok")
finally:
    session.close()

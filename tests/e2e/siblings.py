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

from window_session import (CAPTION, GREEN, Session, click, close, fail, px, run_in_x_server, shot, step, tw,
                            visible_window, wait_for, wait_until, window_title, xdotool)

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
    wait_for("no new-sheet question", lambda: visible_window("^新規作成$"))
    if window_title(visible_window("^新規作成$")) != "新規作成":
        fail("the question's title is %r, not exactly 新規作成" % window_title(visible_window("^新規作成$")))
    if send(" 123 _ 1").returncode != 0 or entries()[-1] != "008.bmp":
        fail("the command during the question did not make 008.bmp: %s" % entries())
    if not visible_window("^新規作成$"):
        fail("the new-sheet question closed when the command came")
    xdotool("key", "Return")  # No, the default answer
    wait_for("the new-sheet question stays open", lambda: not visible_window("^新規作成$"))

    step("Shift+F12 on the keyboard imports; Ctrl+Shift+F12 and other commands do not")
    click(session.tag_point(0, 45, 30))
    time.sleep(0.3)
    xdotool("key", "shift+F12")
    wait_for("Shift+F12 did not make 009.bmp", lambda: entries()[-1] == "009.bmp")
    xdotool("key", "ctrl+shift+F12")
    for command in (["123_3"], ["122_1"], ["123"], ["99999_1"], ["--", "-1_1"]):
        if send(*command).returncode != 0:
            fail("ostrel-send %s was not answered" % " ".join(command))
    if send("-1_1").returncode != 2:
        fail("ostrel-send took a command beginning with - for a command, not an option")
    time.sleep(0.5)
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
    before = strip_tops(shot())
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
        time.sleep(0.2)
        xdotool("click", "5")
        wait_until("a wheel click over the %s did not move the sheet up" % what, lambda s: moved_by(before, s, 30))
        xdotool("keydown", "alt", "click", "4", "keyup", "alt")  # Alt+wheel, which the toolkit turns sideways
        wait_until("Alt+wheel over the %s did not bring the sheet back" % what, lambda s: moved_by(before, s, 0))

    step("over the print panel's printer list the wheel changes no printer")
    printer_file = os.path.join(session.settings, "qvprtostrel")
    remembered = open(printer_file, "rb").read()
    click(session.twips(2160 + 360, 240 + 360))  # the print button shows the panel, centred
    time.sleep(0.4)
    panel_left, panel_top = session.x + (session.width - tw(8415)) // 2, session.y + (session.height - tw(5655)) // 2
    xdotool("mousemove", panel_left + tw(2880 + 1700), panel_top + tw(960 + 200))
    time.sleep(0.2)
    for wheel in ("5", "4"):  # the sheet ends where it was
        xdotool("click", wheel)
        time.sleep(0.3)
    click(session.twips(2160 + 360, 240 + 360))  # and hides it
    time.sleep(0.3)
    if open(printer_file, "rb").read() != remembered:
        fail("the wheel over the printer list changed the printer: %r" % open(printer_file, "rb").read())

    step("a click on a registered product fills tag 1; 012 and Enter fill tag 2 with its remark")
    click(session.tag_point(1, 45, 30))
    time.sleep(0.2)
    click(session.twips(6360 + 615, 240 + 360))  # the delivery sibling's button shows the list
    time.sleep(0.4)
    click(session.twips(6360 + 600, 960 + 120))  # the list's first row
    time.sleep(0.3)
    click(session.twips(6360 + 615, 240 + 360))  # and hides it
    click(session.twips(6600 + 100, 57 + 127))  # 備考も読込
    time.sleep(0.2)
    click(session.tag_point(2, 45, 30))  # tag 2: its first field
    time.sleep(0.3)
    xdotool("key", "Return")  # on to the product name
    time.sleep(0.2)
    xdotool("type", "012")
    xdotool("key", "Return")
    time.sleep(0.3)
    xdotool("key", "Return")  # the editor has moved on to field 3: Enter takes it to field 4
    time.sleep(0.2)
    xdotool("type", "Z")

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

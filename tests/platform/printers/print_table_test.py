"""ostrel-print --table: a 25-product table saved by a spreadsheet in code page 932 filled into
sheets with the price sheet fixture as the style source, written as a PDF and printed to the
private CUPS queue as one job of three pages, each product's texts at its tag; the templates
from a template file as the window saves it; and every bad table or template refused with a
message, an exit status of 1 or 2, and nothing written or printed.

    print_table_test.py OSTREL_PRINT CUPS_DIR TAG_FILE
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from printed_page import ipp_jobs, read_tag_file, run, wait_for_output, words_of
from print_output_test import write_bmp

TAG_WIDTH, TAG_HEIGHT = 91.0, 55.0
INNER_WIDTH = 90.75
NAME_TOP = 19.05
TOLERANCE = 1.0  # mm: where a word's box lies against where its text cell is placed

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print("  FAIL " + what)
    return condition


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)
    return path


def products_table(path):
    """Excel's CSV: code page 932, CR LF; a price column of whole yen."""
    lines = ["商品名,売価,産地"] + ["商品%d,%d,\"静岡県, 日本\"" % (i, 98 + i) for i in range(25)]
    return write(path, ("\r\n".join(lines) + "\r\n").encode("cp932"))


def price_included(price, rate):
    return price * (100 + rate) // 100


def check_products(pdf, what):
    """Rows 0, 9, 10 and 24 at their tags: page = row / 10, tag = row % 10."""
    pages = int(run("pdfinfo", pdf).split("Pages:")[1].split()[0])
    check(pages == 3, "%s: %d pages, not 3" % (what, pages))
    for row in (0, 9, 10, 24):
        page, tag = row // 10 + 1, row % 10
        words = words_of(pdf, page)
        name = [w for w in words if w.text == "商品%d" % row]
        if not check(len(name) == 1, "%s: 商品%d is not once on page %d" % (what, row, page)):
            continue
        word = name[0]
        left, top = (tag % 2) * TAG_WIDTH, (tag // 2) * TAG_HEIGHT + 0.1
        middle = (word.x0 + word.x1) / 2
        check(abs(middle - (left + INNER_WIDTH / 2)) < TOLERANCE,
              "%s: 商品%d centred at %.2f mm, not %.2f" % (what, row, middle, left + INNER_WIDTH / 2))
        check(abs(word.y0 - (top + NAME_TOP)) < TOLERANCE,
              "%s: 商品%d at %.2f mm down, not %.2f" % (what, row, word.y0, top + NAME_TOP))
        price = "税込%d円" % price_included(98 + row, 8)
        check(any(w.text == price and w.x0 > left + INNER_WIDTH / 2 - TOLERANCE and abs(w.y0 - word.y0) < 30
                  for w in words), "%s: no %s on tag %d of page %d" % (what, price, tag, page))


class Tool:
    def __init__(self, program, cups_dir, home):
        self.program = program
        self.socket = os.path.join(cups_dir, "cups.sock")
        self.out = os.path.join(cups_dir, "out", "a4.pdf")
        cups_client = os.path.join(home, "cups-client")
        os.makedirs(cups_client)
        runtime = os.path.join(home, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env = dict(os.environ, HOME=home, CUPS_SERVER=self.socket, XDG_RUNTIME_DIR=runtime,
                        CUPS_SERVERROOT=cups_client)
        for name in ("XDG_CONFIG_HOME", "LPDEST", "PRINTER"):
            self.env.pop(name, None)

    def run(self, *args):
        # A guard against a hang, not a measure of speed.
        return subprocess.run([self.program, *args], env=self.env, capture_output=True, text=True, timeout=120)


FIELDS = ["--field", "2={商品名}", "--field", "3={産地}", "--field", "6=税込{売価:税込8}円"]


def good_cases(tool, home, fixture, table):
    print("a table to a PDF")
    pdf = os.path.join(home, "table.pdf")
    result = tool.run("--table", table, *FIELDS, "--pdf", pdf, fixture)
    if check(result.returncode == 0, "PDF: exit %d: %s" % (result.returncode, result.stderr)):
        check_products(pdf, "PDF")
        # A value holding the separator comes whole.
        check("静岡県, 日本" in run("pdftotext", "-raw", pdf, "-"), "PDF: the quoted value with a comma is not whole")

    print("a template file as the window saves it")
    templates = write(os.path.join(home, "batch_templates.txt"),
                      "\r\n".join(["Ostrel batch templates", "", "{商品名}", "\"{産地}\"", "", "",
                                   "税込{売価:税込8}円", "False", "0", ""]).encode("cp932"))
    pdf = os.path.join(home, "templates.pdf")
    result = tool.run("--table", table, "--templates", templates, "--pdf", pdf, fixture)
    if check(result.returncode == 0, "template file: exit %d: %s" % (result.returncode, result.stderr)):
        check_products(pdf, "template file")

    print("a table to the private queue")
    if os.path.exists(tool.out):
        os.remove(tool.out)
    subprocess.run(["cupsdisable", "Ostrel-A4"], env=tool.env, check=True)
    try:
        result = tool.run("--table", table, *FIELDS, "--printer", "Ostrel-A4", fixture)
        jobs = ipp_jobs(tool.socket, "Ostrel-A4")
    finally:
        subprocess.run(["cupsenable", "Ostrel-A4"], env=tool.env, check=True)
    if check(result.returncode == 0, "queue: exit %d: %s" % (result.returncode, result.stderr)):
        check(len(jobs) == 1, "queue: %d jobs, not one" % len(jobs))
        why = wait_for_output(tool.out)
        if check(why is None, "queue: no output: %s" % why):
            check_products(tool.out, "queue")


def error_cases(tool, home, fixture, table):
    print("bad input")
    bad = lambda name, data: write(os.path.join(home, name), data)
    huge = os.path.join(home, "huge.csv")
    with open(huge, "wb") as file:
        file.truncate(300 * 1024 * 1024)  # sparse: costs no disk
    rows = "商品名,売価\r\nりんご,98\r\nみかん,時価\r\n".encode("cp932")
    # (what, table, extra arguments, exit status, words the message must hold)
    cases = [
        ("unbalanced quote", bad("quote.csv", b'a,b\r\n"x,1\r\n'), [], 1, ["2行目", "列目"]),
        ("ragged row", bad("ragged.csv", b"a,b\r\nx,1,2\r\n"), [], 1, ["2行目3列目"]),
        ("empty file", bad("empty.csv", b""), [], 1, []),
        ("binary file", bad("binary.csv", b"\x89PNG\r\n\x1a\n\0\0\0\rIHDR" + bytes(range(256))), [], 1, []),
        ("file of 300 MB", huge, [], 1, []),
        ("missing table", os.path.join(home, "no such.csv"), [], 1, []),
        ("column not in the table", table, ["--field", "2={品名}"], 1, ["品名"]),
        ("unclosed reference", table, ["--field", "2={商品名"], 1, ["値札の2行目"]),
        ("non-number price", bad("price.csv", rows), ["--field", "6={売価:税込10}"], 1, ["3行目", "売価", "時価"]),
        ("field number out of range", table, ["--field", "7=x"], 2, []),
        ("rows past the table", table, ["--field", "2={商品名}", "--rows", "2-40"], 1, ["40行目"]),
        ("rows unreadable", table, ["--field", "2={商品名}", "--rows", "a-b"], 1, []),
        ("no such template file", table, ["--templates", os.path.join(home, "none.txt")], 1, []),
        ("--field without a table", None, ["--field", "2=x"], 2, []),
    ]
    pdf = os.path.join(home, "bad.pdf")
    if os.path.exists(tool.out):
        os.remove(tool.out)
    for what, path, extra, status, words in cases:
        table_args = ["--table", path] if path else []
        for target in (["--pdf", pdf], ["--printer", "Ostrel-A4"]):
            result = tool.run(*table_args, *extra, *target, fixture)
            where = "%s (%s)" % (what, target[0])
            check(result.returncode == status, "%s: exit %d, not %d: %s" % (where, result.returncode, status,
                                                                             result.stderr))
            messages = [line for line in result.stderr.splitlines() if line.startswith("ostrel-print: ")]
            check(messages, "%s: no message: %r" % (where, result.stderr))
            check(all(any(word in line for line in messages) for word in words),
                  "%s: the message does not name %s: %r" % (where, words, messages))
            check(not os.path.exists(pdf), "%s: a PDF was written" % where)
    check(run("lpstat", "-o").strip() == "", "bad input: a job was queued")
    check(not os.path.exists(tool.out), "bad input: something was printed")


def main(program, cups_dir, fixture):
    home = tempfile.mkdtemp(prefix="ostrel-print-table-")
    try:
        os.environ["CUPS_SERVER"] = os.path.join(cups_dir, "cups.sock")
        tool = Tool(program, cups_dir, home)
        library = os.path.join(home, "Ostrel_Data", "見出し画像_Data")
        os.makedirs(library)
        write_bmp(os.path.join(library, read_tag_file(fixture).header), 1200, 123, (0, 160, 0))
        table = products_table(os.path.join(home, "商品.csv"))
        good_cases(tool, home, fixture, table)
        error_cases(tool, home, fixture, table)
    finally:
        shutil.rmtree(home, ignore_errors=True)
    if failures:
        print("%d checks failed" % len(failures))
        return 1
    print("print table: ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))

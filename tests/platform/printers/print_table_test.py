"""ostrel-print --table: a 25-product table saved by a spreadsheet in code page 932 filled into
sheets with the price sheet fixture as the style source, written as a PDF and printed to the
private CUPS queue as one job of three pages, each product's texts at its tag and nothing of the
fixture's own texts; the templates from a template file as the window saves it; a 50-product
table with a tax-rate column, bad rows and warnings, refused whole with every issue told at
once, and with --skip-bad-rows printed without its bad rows, each tag's texts read back; the
first tag (--start) and the copies of each product (--copies); the pages as PNG pictures (--png),
each the PDF's page as poppler draws it; a PDF never written over a file the run reads, however
its path is spelt; and every bad table, template or option refused with a message, an exit
status of 1 or 2, and nothing written or printed.

Tag i of a page has its corner at x = (i % 2) * 91 mm, y = (i // 2) * 55 mm.

    print_table_test.py OSTREL_PRINT CUPS_DIR TAG_FILE
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from printed_page import ipp_jobs, page_of, read_tag_file, run, wait_for_output, words_of
import print_output_test
from print_output_test import Printer, admin, write_bmp

TAG_WIDTH, TAG_HEIGHT = 91.0, 55.0
INNER_WIDTH = 90.75
NAME_TOP = 19.05
TOLERANCE = 1.0  # mm: where a word's box lies against where its text cell is placed

# One list of failures with the printing tests' helpers.
failures = print_output_test.failures
check = print_output_test.check


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)
    return path


def excel_csv(path, rows, encoding="cp932"):
    """A table as Excel saves it: CR LF, code page 932 with "?" for what it cannot hold, or
    "CSV UTF-8" with its byte-order mark; a value holding a comma in quotes."""
    quoted = lambda value: '"%s"' % value if "," in value else value
    text = "".join(",".join(quoted(value) for value in row) + "\r\n" for row in rows)
    return write(path, text.encode(encoding, errors="replace"))


def products_table(path):
    """A price column of whole yen."""
    return excel_csv(path, [["商品名", "売価", "産地"]] + [["商品%d" % i, str(98 + i), "静岡県, 日本"] for i in range(25)])


def price_included(price, rate):
    return price * (100 + rate) // 100


def messages_of(result):
    return [line[len("ostrel-print: "):] for line in result.stderr.splitlines() if line.startswith("ostrel-print: ")]


def check_products(pdf, sheet, what):
    """Rows 0, 9, 10 and 24 at their tags: page = row / 10, tag = row % 10; none of the style
    source's texts anywhere."""
    pages = page_of(pdf).pages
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
    # An empty template is an empty line: the fixture's texts of fields 1, 4 and 5 are gone.
    own = {text for texts in sheet.texts for text in texts}
    kept = sorted({w.text for w in words_of(pdf)} & own)
    check(not kept, "%s: the style source's texts printed: %s" % (what, kept))


def texts_of(words):
    """The words as texts, a word that runs on from the one before it on its line (pdftotext
    breaks "苺?パック" after the "?") joined to it."""
    texts, last = [], None
    for w in sorted(words, key=lambda w: (round(w.y0, 1), w.x0)):
        if last and abs(w.y0 - last.y0) < 0.3 and abs(w.x0 - last.x1) < 0.5:
            texts[-1] += w.text
        else:
            texts.append(w.text)
        last = w
    return texts


def check_tags(pdf, tags, what):
    """Every tag's texts exactly, page after page, ten a page; [] for an empty tag."""
    pages = page_of(pdf).pages
    if not check(pages == (len(tags) + 9) // 10, "%s: %d pages for %d tags" % (what, pages, len(tags))):
        return
    for page in range(pages):
        words = words_of(pdf, page + 1)
        placed = 0
        for tag in range(10):
            left, top = (tag % 2) * TAG_WIDTH, (tag // 2) * TAG_HEIGHT
            inside = [w for w in words
                      if left <= w.centre < left + TAG_WIDTH and top <= (w.y0 + w.y1) / 2 < top + TAG_HEIGHT]
            placed += len(inside)
            inside = sorted(texts_of(inside))
            wanted = sorted(tags[10 * page + tag]) if 10 * page + tag < len(tags) else []
            check(inside == wanted, "%s: page %d tag %d holds %s, not %s" % (what, page + 1, tag, inside, wanted))
        check(placed == len(words), "%s: page %d has words outside the tags" % (what, page + 1))


def queue_run(tool, queue, *args):
    """Prints with the queue holding the job until its jobs have been counted: the run, the PDF
    the queue wrote (None when it wrote none) and the jobs."""
    out = tool.output(queue)
    if os.path.exists(out):
        os.remove(out)
    subprocess.run([admin("cupsdisable"), queue], env=tool.env, check=True)
    try:
        result = tool.run("--printer", queue, *args)
        jobs = ipp_jobs(tool.socket, queue)
    finally:
        subprocess.run([admin("cupsenable"), queue], env=tool.env, check=True)
    if result.returncode != 0:
        return result, None, jobs
    why = wait_for_output(out)
    check(why is None, "%s wrote no output: %s" % (queue, why))
    return result, None if why else out, jobs


FIELDS = ["--field", "2={商品名}", "--field", "3={産地}", "--field", "6=税込{売価:税込8}円"]


def good_cases(tool, home, fixture, sheet, table):
    print("a table to a PDF")
    pdf = os.path.join(home, "table.pdf")
    result = tool.run("--table", table, *FIELDS, "--pdf", pdf, fixture)
    if check(result.returncode == 0, "PDF: exit %d: %s" % (result.returncode, result.stderr)):
        check_products(pdf, sheet, "PDF")
        # A value holding the separator comes whole.
        check("静岡県, 日本" in run("pdftotext", "-raw", pdf, "-"), "PDF: the quoted value with a comma is not whole")

    print("a template file as the window saves it")
    templates = write(os.path.join(home, "batch_templates.txt"),
                      "\r\n".join(["Ostrel batch templates", "", "{商品名}", "\"{産地}\"", "", "",
                                   "税込{売価:税込8}円", "False", "0", os.path.join(home, "前の表.csv"), ""]).encode("cp932"))
    pdf = os.path.join(home, "templates.pdf")
    result = tool.run("--table", table, "--templates", templates, "--pdf", pdf, fixture)
    if check(result.returncode == 0, "template file: exit %d: %s" % (result.returncode, result.stderr)):
        check_products(pdf, sheet, "template file")

    print("a table to the private queue")
    pdf, jobs = tool.to_queue("Ostrel-A4", "--table", table, *FIELDS, fixture, hold=True)
    if pdf:
        check(len(jobs) == 1, "queue: %d jobs, not one" % len(jobs))
        check_products(pdf, sheet, "queue")


def png_size(path):
    with open(path, "rb") as file:
        head = file.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def png_cases(tool, home, fixture, table):
    print("the pages as PNG pictures")
    folder = os.path.join(home, "pages", "new")
    result = tool.run("--table", table, *FIELDS, "--png", folder, fixture)
    if check(result.returncode == 0, "PNG: exit %d: %s" % (result.returncode, result.stderr)):
        names = sorted(os.listdir(folder))
        check(names == ["page-0001.png", "page-0002.png", "page-0003.png"], "PNG: files %r" % names)
        check(all(png_size(os.path.join(folder, name)) == (794, 1123) for name in names),
              "PNG: not A4 at 96 dpi: %r" % [png_size(os.path.join(folder, name)) for name in names])
        # The picture of a page is the page of the PDF, as poppler draws it at the same resolution.
        pdf = os.path.join(home, "png.pdf")
        tool.run("--table", table, *FIELDS, "--pdf", pdf, fixture)
        drawn = os.path.join(home, "poppler")
        run("pdftoppm", "-r", "96", "-png", "-f", "2", "-l", "2", "-singlefile", pdf, drawn)
        # Halved, the two smoothings of the letters' edges mostly agree; another page's products
        # differ in some 4,000 pixels.
        differ = subprocess.run(["compare", "-metric", "AE", "-fuzz", "40%",
                                 "(", os.path.join(folder, "page-0002.png"), "-resize", "50%", ")",
                                 "(", drawn + ".png", "-resize", "50%", ")", "null:"],
                                capture_output=True, text=True).stderr
        check(float(differ.split()[0]) < 1200, "PNG: page 2 is not the PDF's: %s pixels differ" % differ)

    print("a sheet as one PNG picture, over the pictures of an earlier run")
    result = tool.run("--layout", "pop-a4", "--png", folder, fixture)
    check(result.returncode == 0 and sorted(os.listdir(folder))[0] == "page-0001.png",
          "PNG sheet: exit %d: %s" % (result.returncode, result.stderr))

    print("PNG pictures where no folder can be")
    not_folder = write(os.path.join(home, "a file"), b"")
    result = tool.run("--png", not_folder, fixture)
    check(result.returncode == 1 and messages_of(result), "PNG into a file: exit %d: %r" % (result.returncode,
                                                                                           result.stderr))
    result = tool.run("--png", folder, "--pdf", os.path.join(home, "both.pdf"), fixture)
    check(result.returncode == 2 and not os.path.exists(os.path.join(home, "both.pdf")),
          "--png with --pdf: exit %d" % result.returncode)


def same_file_cases(tool, home, fixture, table):
    print("a PDF named as a file the run reads")
    style = os.path.join(home, "style.tag")
    shutil.copyfile(fixture, style)
    templates = write(os.path.join(home, "same_templates.txt"),
                      "\r\n".join(["Ostrel batch templates", "", "{商品名}", "", "", "", "", "True", "0", ""]).encode("cp932"))
    link = os.path.join(home, "link.pdf")
    os.symlink(table, link)
    # (what, the PDF's path, the file it is)
    cases = [("the table", table, table), ("the table through a link", link, table),
             ("the table spelt another way", os.path.join(home, ".", os.path.basename(table)), table),
             ("the style tag file", style, style), ("the template file", templates, templates)]
    for what, pdf, same in cases:
        with open(same, "rb") as file:
            before = file.read()
        result = tool.run("--table", table, "--templates", templates, "--pdf", pdf, style)
        check(result.returncode == 2 and any("--pdf" in line for line in messages_of(result)),
              "--pdf as %s: exit %d: %r" % (what, result.returncode, result.stderr))
        with open(same, "rb") as file:
            check(file.read() == before, "--pdf as %s: the file changed" % what)
    result = tool.run("--pdf", style, style)
    check(result.returncode == 2, "--pdf as the tag file of a sheet: exit %d" % result.returncode)


# ---------------------------------------------------------------- bad rows

# A tax-rate column in the ways a shop writes it.
RATES = [("8", 8), ("10", 10), ("8%", 8), ("１０％", 10), ("軽減", 8), ("標準", 10)]
EMOJI_NAME = "苺🍓パック"


def priced_rows():
    """50 products (file rows 2 to 51): no price on row 6 ("時価") and 17 (empty), no rate on
    row 29, a price of 0 on row 35 and an emoji in the name of row 42."""
    rows = [["品物%d" % i, str(98 + (i * 397) % 3200), RATES[i % len(RATES)][0]] for i in range(50)]
    rows[4][1], rows[15][1], rows[27][2], rows[33][1], rows[40][0] = "時価", "", "", "0", EMOJI_NAME
    return rows


# Every issue of priced_rows() as told, in row order; the emoji's only when the file can hold it.
ISSUES = ["6行目「売価」の「時価」：金額として読めません。",
          "17行目「売価」：金額がありません。",
          "29行目「税率」：税率がありません。",
          "注意：35行目「売価」の「0」：金額が0円です。"]
EMOJI_ISSUE = "注意：42行目「商品名」の「%s」：「?」として印刷される文字があります。" % EMOJI_NAME
REFUSAL = "問題のある行が3行あります（一覧を見てください）。表を直すか、問題のある行を除いて印刷してください。"
LEFT_OUT = "問題のある3行（6、17、29行目）を除きました。"

# Fields 1 and 4 empty; the price before tax, the reduced rate's mark and the price with tax at
# the row's rate.
RATE_FIELDS = ["--field", "2={商品名}", "--field", "3=本体{売価:本体,桁区切り}円", "--field", "5={税率:軽減=※}",
               "--field", "6={売価:税込=税率,切捨て,桁区切り}円"]


def priced_tags(rows):
    """Each good row's texts, computed here in whole yen."""
    tags = []
    for name, price, rate_cell in rows:
        if price in ("時価", "") or rate_cell == "":
            continue
        rate = dict(RATES)[rate_cell]
        printed_name = name.encode("cp932", errors="replace").decode("cp932")
        tags.append([printed_name, "本体{:,}円".format(int(price)), "{:,}円".format(price_included(int(price), rate))]
                    + (["※"] if rate == 8 else []))
    return tags


def bad_row_cases(tool, home, fixture):
    rows = priced_rows()
    header = ["商品名", "売価", "税率"]
    table = excel_csv(os.path.join(home, "税率.csv"), [header] + rows)
    utf8_table = excel_csv(os.path.join(home, "税率 UTF-8.csv"), [header] + rows, encoding="utf-8-sig")
    tags = priced_tags(rows)
    check(len(tags) == 47, "the priced table has %d good rows, not 47" % len(tags))

    print("bad rows refuse the whole table")
    pdf = os.path.join(home, "refused.pdf")
    printed = tool.output("Ostrel-A4")
    if os.path.exists(printed):
        os.remove(printed)
    for target in (["--pdf", pdf], ["--printer", "Ostrel-A4"]):
        result = tool.run("--table", table, *RATE_FIELDS, *target, fixture)
        where = "bad rows (%s)" % target[0]
        check(result.returncode == 1, "%s: exit %d, not 1: %s" % (where, result.returncode, result.stderr))
        check(messages_of(result) == ISSUES + [REFUSAL], "%s: told %r" % (where, messages_of(result)))
        check(not os.path.exists(pdf), "%s: a PDF was written" % where)
    check(run("lpstat", "-o").strip() == "", "bad rows: a job was queued")
    check(not os.path.exists(printed), "bad rows: something was printed")

    print("bad rows left out")
    # (what, table, issues told)
    for what, path, issues in (("code page 932, to a PDF", table, ISSUES),
                               ("UTF-8, to a PDF", utf8_table, ISSUES + [EMOJI_ISSUE]),
                               ("code page 932, to the queue", table, ISSUES)):
        args = ["--table", path, *RATE_FIELDS, "--skip-bad-rows"]
        jobs = None
        if "queue" in what:
            result, out, jobs = queue_run(tool, "Ostrel-A4", *args, fixture)
        else:
            out = os.path.join(home, "skipped.pdf")
            result = tool.run(*args, "--pdf", out, fixture)
        if not check(result.returncode == 0, "%s: exit %d: %s" % (what, result.returncode, result.stderr)):
            continue
        if jobs is not None:
            check(len(jobs) == 1, "%s: %d jobs, not one" % (what, len(jobs)))
        # The issues before anything is printed, warnings among them, the rows left out after.
        check(messages_of(result) == issues + [LEFT_OUT], "%s: told %r" % (what, messages_of(result)))
        if out:
            check_tags(out, tags, what)


def many_bad_rows_case(tool, home, fixture):
    print("more bad rows than are told")
    rows = [["商品名", "売価"]] + [["品物%d" % i, "時価" if i % 2 else str(100 + i)] for i in range(121)]
    table = excel_csv(os.path.join(home, "時価.csv"), rows)
    pdf = os.path.join(home, "many.pdf")
    result = tool.run("--table", table, "--field", "6={売価:税込10}", "--pdf", pdf, fixture)
    check(result.returncode == 1 and not os.path.exists(pdf), "60 bad rows: exit %d" % result.returncode)
    refusal = "問題のある行が60行あります（一覧を見てください）。表を直すか、問題のある行を除いて印刷してください。"
    wanted = ["%d行目「売価」の「時価」：金額として読めません。" % (2 * k + 3) for k in range(50)]
    check(messages_of(result) == wanted + ["ほかに10件あります。", refusal], "60 bad rows: told %r" % messages_of(result))


# ---------------------------------------------------------------- first tag and copies

def start_and_copies_cases(tool, home, fixture):
    copies = ["1", "2", "", "３", "x", "1", "2", "1", "", "1", "3", "1"]
    rows = [["札%d" % i, str(100 + 13 * i), copies[i]] for i in range(12)]
    table = excel_csv(os.path.join(home, "枚数.csv"), [["商品名", "売価", "枚数"]] + rows)
    # Each product's texts: its name and, from the full-width template, its price with 8 % tax.
    product = lambda name, price: [name, "%d円" % price_included(int(price), 8)]
    fields = ["--field", "2={商品名}", "--field", "6=｛売価：税込８｝円"]
    pdf = os.path.join(home, "start.pdf")
    # (what, arguments, tags, issues told)
    cases = [
        ("--start 4", ["--start", "4"], [[]] * 3 + [product(n, p) for n, p, _ in rows], []),
        ("--copies 3", ["--copies", "3"], [product(n, p) for n, p, _ in rows for _ in range(3)], []),
        ("--copies 枚数", ["--copies", "枚数", "--skip-bad-rows"],
         [product(n, p) for n, p, c in rows if c != "x" for _ in range(int(c.replace("３", "3") or 1))],
         ["6行目「枚数」の「x」：枚数として読めません（1から100の数）。", "問題のある1行（6行目）を除きました。"]),
    ]
    for what, extra, tags, issues in cases:
        print(what)
        result = tool.run("--table", table, *fields, *extra, "--pdf", pdf, fixture)
        if check(result.returncode == 0, "%s: exit %d: %s" % (what, result.returncode, result.stderr)):
            check(messages_of(result) == issues, "%s: told %r" % (what, messages_of(result)))
            check_tags(pdf, tags, what)
        if os.path.exists(pdf):
            os.remove(pdf)


def error_cases(tool, home, fixture, table):
    print("bad input")
    bad = lambda name, data: write(os.path.join(home, name), data)
    huge = os.path.join(home, "huge.csv")
    with open(huge, "wb") as file:
        file.truncate(300 * 1024 * 1024)  # sparse: costs no disk
    rows = "商品名,売価\r\nりんご,98\r\nみかん,時価\r\n".encode("cp932")
    name = ["--field", "2={商品名}"]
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
        ("unclosed full-width reference", table, ["--field", "2=｛商品名"], 1, ["値札の2行目"]),
        ("rate column not in the table", table, ["--field", "6={売価:税込=税率}"], 1, ["税率"]),
        ("non-number price", bad("price.csv", rows), ["--field", "6={売価:税込10}"], 1,
         ["3行目「売価」の「時価」", "問題のある行が1行あります"]),
        ("UTF-8 row in code page 932", bad("mixed.csv", rows + "ぶどう,300\r\n".encode()), name, 1,
         ["4行目1列目", "コードページ932", "UTF-8"]),
        ("bytes code page 932 does not have", bad("cp932.csv", rows + b"\x85\x40,1\r\n"), name, 1, ["4行目1列目"]),
        ("cell longer than a tag line", bad("long.csv", "商品名\r\n".encode() + "長".encode() * 1001), name, 1,
         ["2行目「商品名」", "1,000文字まで"]),
        ("field number out of range", table, ["--field", "7=x"], 2, []),
        ("rows past the table", table, ["--field", "2={商品名}", "--rows", "2-40"], 1, ["40行目"]),
        ("rows unreadable", table, ["--field", "2={商品名}", "--rows", "a-b"], 1, []),
        ("no such template file", table, ["--templates", os.path.join(home, "none.txt")], 1, []),
        ("--field without a table", None, ["--field", "2=x"], 2, []),
        ("--start 0", table, name + ["--start", "0"], 2, ["--start"]),
        ("--start 11", table, name + ["--start", "11"], 2, ["--start"]),
        ("--start on a POP", table, name + ["--start", "2", "--layout", "pop-a4"], 2, ["--start"]),
        ("--start without a table", None, ["--start", "2"], 2, []),
        ("--copies 0", table, name + ["--copies", "0"], 2, ["--copies"]),
        ("--copies 101", table, name + ["--copies", "101"], 2, ["--copies"]),
        ("--copies of a column not in the table", table, name + ["--copies", "無い列"], 1, ["無い列"]),
    ]
    pdf = os.path.join(home, "bad.pdf")
    printed = tool.output("Ostrel-A4")
    if os.path.exists(printed):
        os.remove(printed)
    for what, path, extra, status, words in cases:
        table_args = ["--table", path] if path else []
        for target in (["--pdf", pdf], ["--printer", "Ostrel-A4"]):
            result = tool.run(*table_args, *extra, *target, fixture)
            where = "%s (%s)" % (what, target[0])
            check(result.returncode == status, "%s: exit %d, not %d: %s" % (where, result.returncode, status,
                                                                             result.stderr))
            messages = messages_of(result)
            check(messages, "%s: no message: %r" % (where, result.stderr))
            check(all(any(word in line for line in messages) for word in words),
                  "%s: the message does not name %s: %r" % (where, words, messages))
            if not check(not os.path.exists(pdf), "%s: a PDF was written" % where):
                os.remove(pdf)
    check(run("lpstat", "-o").strip() == "", "bad input: a job was queued")
    check(not os.path.exists(printed), "bad input: something was printed")


def main(program, cups_dir, fixture):
    home = tempfile.mkdtemp(prefix="ostrel-print-table-")
    try:
        tool = Printer(program, cups_dir, home)
        os.environ["CUPS_SERVER"] = tool.socket
        library = os.path.join(home, "Ostrel_Data", "見出し画像_Data")
        os.makedirs(library)
        sheet = read_tag_file(fixture)
        write_bmp(os.path.join(library, sheet.header), 1200, 123, (0, 160, 0))
        table = products_table(os.path.join(home, "商品.csv"))
        good_cases(tool, home, fixture, sheet, table)
        png_cases(tool, home, fixture, table)
        same_file_cases(tool, home, fixture, table)
        bad_row_cases(tool, home, fixture)
        many_bad_rows_case(tool, home, fixture)
        start_and_copies_cases(tool, home, fixture)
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

"""Reading printed pages back: page size, fonts, word boxes and pixels of a PDF (through poppler),
pixels of a screenshot (through ImageMagick), the tag file a page was printed from, and the
jobs waiting in a CUPS queue. All lengths are millimetres from the page's top-left corner.

Also a command line for the shell tests:
    printed_page.py wait FILE               waits until a queue has written FILE; says why not and
                                            exits 1 if it does not
    printed_page.py page A.pdf              prints the number of pages, the width and the height in mm
    printed_page.py same-page A.pdf B.pdf   exits 1 and says why when the two pages differ
    printed_page.py count SHOT.png X Y W H dark|red
                                            prints how many pixels of the rectangle are dark or red
"""

import html
import os
import re
import socket
import struct
import subprocess
import sys
import time
from dataclasses import dataclass

MM_PER_PT = 25.4 / 72


def run(*args):
    return subprocess.run(args, capture_output=True, text=True, check=True).stdout


# ---------------------------------------------------------------- the tag file

@dataclass
class Style:
    font: str
    size: float
    bold: bool
    italic: bool
    underline: bool
    colour: tuple  # red, green, blue


@dataclass
class Sheet:
    header: str
    styles: list   # six Style, field rows 1 to 6
    texts: list    # ten lists of six texts


def decode_text(stored):
    return stored.replace("#$%&", ",").replace("##$$%%&&", "，").replace("&%$#", "")


def read_tag_file(path):
    """The sheet a tag file holds: code page 932, CR LF, header line, picture name, six style
    blocks and sixty texts."""
    lines = open(path, "rb").read().decode("cp932").split("\r\n")
    styles = []
    for row in range(6):
        font, size, bold, italic, underline, colour = lines[2 + 6 * row: 8 + 6 * row]
        value = int(float(colour))
        styles.append(Style(font, float(size), bold == "True", italic == "True", underline == "True",
                            (value & 255, (value >> 8) & 255, (value >> 16) & 255)))
    texts = [[decode_text(lines[38 + 6 * tag + k]) for k in range(6)] for tag in range(10)]
    return Sheet(lines[1], styles, texts)


# ---------------------------------------------------------------- the PDF

@dataclass
class Page:
    pages: int
    width: float
    height: float


def page_of(pdf):
    info = run("pdfinfo", pdf)
    size = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
    rotation = re.search(r"Page rot:\s+(\d+)", info)
    width, height = float(size.group(1)) * MM_PER_PT, float(size.group(2)) * MM_PER_PT
    if rotation and int(rotation.group(1)) % 180 == 90:
        width, height = height, width
    return Page(int(re.search(r"Pages:\s+(\d+)", info).group(1)), width, height)


def fonts_of(pdf):
    """(name without subset prefix, embedded) for each font of the file."""
    found = []
    for line in run("pdffonts", pdf).splitlines()[2:]:
        fields = line.split()
        emb = fields[-5]
        found.append((fields[0].split("+")[-1], emb == "yes"))
    return found


@dataclass
class Word:
    text: str
    x0: float
    y0: float
    x1: float
    y1: float

    @property
    def centre(self):
        return (self.x0 + self.x1) / 2

    @property
    def width(self):
        return self.x1 - self.x0

    @property
    def height_pt(self):
        return (self.y1 - self.y0) / MM_PER_PT


WORD = re.compile(r'<word xMin="([\d.-]+)" yMin="([\d.-]+)" xMax="([\d.-]+)" yMax="([\d.-]+)">(.*)</word>')


def words_of(pdf, page=None):
    """The words of a PDF, or of one of its pages (from 1)."""
    pages = ["-f", str(page), "-l", str(page)] if page else []
    found = []
    for match in WORD.finditer(run("pdftotext", "-bbox", *pages, pdf, "-")):
        x0, y0, x1, y1 = (float(v) * MM_PER_PT for v in match.groups()[:4])
        found.append(Word(html.unescape(match.group(5)), x0, y0, x1, y1))
    return found


class Raster:
    """Pixels of a page or a screenshot; `at` takes millimetres, `pixel` device pixels."""

    def __init__(self, ppm, dpi):
        magic, size, rest = ppm.split(b"\n", 2)
        assert magic == b"P6", magic
        self.width, self.height = map(int, size.split())
        maxval, self.data = rest.split(b"\n", 1)
        assert maxval == b"255"
        self.dpi = dpi

    @classmethod
    def of_pdf(cls, pdf, dpi):
        # Lines crisp, one pixel wide, so that a hairline shows in its own colour.
        ppm = subprocess.run(["pdftoppm", "-r", str(dpi), "-aaVector", "no", "-singlefile", pdf],
                             capture_output=True, check=True).stdout
        return cls(ppm, dpi)

    @classmethod
    def of_image(cls, path):
        return cls(subprocess.run(["convert", path, "ppm:-"], capture_output=True, check=True).stdout, 96)

    def px(self, mm):
        return int(mm * self.dpi / 25.4)

    def inside(self, x_mm, y_mm):
        return 0 <= self.px(x_mm) < self.width and 0 <= self.px(y_mm) < self.height

    def pixel(self, i, j):
        k = 3 * (j * self.width + i)
        return tuple(self.data[k:k + 3])

    def at(self, x_mm, y_mm):
        return self.pixel(self.px(x_mm), self.px(y_mm))

    def pixels(self, x0, y0, x1, y1):
        """Every pixel of a rectangle given in millimetres, clipped to the page."""
        i0, j0 = max(0, self.px(x0)), max(0, self.px(y0))
        i1, j1 = min(self.width, self.px(x1) + 1), min(self.height, self.px(y1) + 1)
        for j in range(j0, j1):
            for i in range(i0, i1):
                yield self.pixel(i, j)


def close(colour, expected, tolerance=12):
    return all(abs(a - b) <= tolerance for a, b in zip(colour, expected))


def is_white(colour):
    return min(colour) >= 250


def is_black(colour):
    return max(colour) <= 60


def is_red(colour):
    return colour[0] > 200 and colour[1] < 80 and colour[2] < 80


# ---------------------------------------------------------------- comparing two pages

def page_differences(a, b, dpi=100):
    """What differs between the pages of two PDF files: words and their boxes to 0.01 mm, the
    page size, and any pixel of the rendered pages."""
    problems = []
    page_a, page_b = page_of(a), page_of(b)
    if abs(page_a.width - page_b.width) > 0.01 or abs(page_a.height - page_b.height) > 0.01:
        problems.append("page %.2f x %.2f against %.2f x %.2f" % (page_a.width, page_a.height,
                                                                   page_b.width, page_b.height))
    words_a, words_b = words_of(a), words_of(b)
    if [w.text for w in words_a] != [w.text for w in words_b]:
        problems.append("texts %s against %s" % ([w.text for w in words_a], [w.text for w in words_b]))
    else:
        moved = ["%s at (%.2f, %.2f) against (%.2f, %.2f)" % (wa.text, wa.x0, wa.y0, wb.x0, wb.y0)
                 for wa, wb in zip(words_a, words_b)
                 if max(abs(wa.x0 - wb.x0), abs(wa.y0 - wb.y0), abs(wa.x1 - wb.x1), abs(wa.y1 - wb.y1)) > 0.01]
        problems += moved[:5] + (["and %d more texts elsewhere" % (len(moved) - 5)] if len(moved) > 5 else [])
    raster_a, raster_b = Raster.of_pdf(a, dpi), Raster.of_pdf(b, dpi)
    if (raster_a.width, raster_a.height) == (raster_b.width, raster_b.height):
        differing = sum(1 for k in range(0, len(raster_a.data), 3)
                        if max(abs(p - q) for p, q in zip(raster_a.data[k:k + 3], raster_b.data[k:k + 3])) > 24)
        if differing:
            problems.append("%d pixels differ at %d dpi" % (differing, dpi))
    return problems


# ---------------------------------------------------------------- CUPS

def ipp_jobs(socket_path, queue=None):
    """The jobs not yet done in a queue (or in all queues) of the CUPS server at `socket_path`,
    each as a dict of its keyword, name and text attributes (such as "media") and its numbers
    (such as "job-state"), asked for with an IPP Get-Jobs."""
    def attribute(tag, name, value):
        name, value = name.encode(), value.encode()
        return struct.pack(">BH", tag, len(name)) + name + struct.pack(">H", len(value)) + value

    path = "/printers/" + queue if queue else "/"
    uri = "ipp://localhost" + path
    body = (struct.pack(">BBHI", 2, 0, 0x000A, 1) + b"\x01"
            + attribute(0x47, "attributes-charset", "utf-8")
            + attribute(0x48, "attributes-natural-language", "en")
            + attribute(0x45, "printer-uri", uri)
            + attribute(0x44, "which-jobs", "not-completed")
            + attribute(0x44, "requested-attributes", "all") + b"\x03")
    request = ("POST %s HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/ipp\r\n"
               "Content-Length: %d\r\nConnection: close\r\n\r\n" % (path, len(body))).encode() + body
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as connection:
        connection.connect(socket_path)
        connection.sendall(request)
        answer = b""
        while chunk := connection.recv(65536):
            answer += chunk
    head, _, data = answer.partition(b"\r\n\r\n")
    if b"chunked" in head.lower():
        unchunked, rest = b"", data
        while rest:
            size_line, _, rest = rest.partition(b"\r\n")
            size = int(size_line.split(b";")[0], 16)
            if size == 0:
                break
            unchunked, rest = unchunked + rest[:size], rest[size + 2:]
        data = unchunked
    jobs, job, k, name = [], None, 8, ""
    while k < len(data):
        tag = data[k]
        k += 1
        if tag == 0x03:
            break
        if tag < 0x10:  # a new group
            if tag == 0x02:
                job = {}
                jobs.append(job)
            else:
                job = None
            continue
        (length,) = struct.unpack(">H", data[k:k + 2])
        name = data[k + 2:k + 2 + length].decode() or name
        k += 2 + length
        (length,) = struct.unpack(">H", data[k:k + 2])
        value = data[k + 2:k + 2 + length]
        k += 2 + length
        if job is not None and tag in (0x41, 0x42, 0x44, 0x45):
            job.setdefault(name, value.decode(errors="replace"))
        elif job is not None and tag in (0x21, 0x23) and len(value) == 4:  # integer, enum
            job.setdefault(name, struct.unpack(">i", value)[0])
    return jobs


JOB_STOPPED = 6  # IPP job-state: the server gave up on the job (a filter or the device failed)


def job_failure(socket_path, job):
    """What a stopped job's server says about it: its message and the lines of the error log
    (beside the socket, in the private server's folder) that tell of a failure."""
    message = job.get("job-printer-state-message") or job.get("job-state-reasons") or "no reason given"
    what = "job %s on %s stopped: %s" % (job.get("job-id"), job.get("job-printer-uri", "?").rsplit("/", 1)[-1], message)
    log = os.path.join(os.path.dirname(socket_path), "log", "error_log")
    if os.path.exists(log):
        tag = "[Job %s]" % job.get("job-id")
        lines = [line.split("] ", 2)[-1].strip() for line in open(log, errors="replace")
                 if tag in line and re.search(r"failed|denied|unable|error", line, re.IGNORECASE)]
        what += "; %s says: %s" % (log, " / ".join(lines[-4:]) if lines else "nothing")
    return what


def wait_for_output(path, timeout=60):
    """Waits until a queue of the server at $CUPS_SERVER has written its whole file: it exists,
    no job is left, and it holds a complete PDF. Gives None then; otherwise why not, at once
    when the server stops a job."""
    server = os.environ["CUPS_SERVER"]
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        jobs = ipp_jobs(server)
        stopped = [job for job in jobs if job.get("job-state", 0) >= JOB_STOPPED]
        if stopped:
            return job_failure(server, stopped[0])
        if not jobs and os.path.exists(path) and os.path.getsize(path) > 0:
            with open(path, "rb") as file:
                if b"%%EOF" in file.read()[-64:]:
                    return None
        time.sleep(0.1)
    return "no complete %s after %d s" % (path, timeout)


# ---------------------------------------------------------------- command line

def main(argv):
    if argv[1:2] == ["wait"]:
        why = wait_for_output(argv[2])
        if why:
            print(why, file=sys.stderr)
        return 1 if why else 0
    if argv[1:2] == ["page"]:
        page = page_of(argv[2])
        print("%d %.1f %.1f" % (page.pages, page.width, page.height))
        return 0
    if argv[1:2] == ["same-page"]:
        problems = page_differences(argv[2], argv[3])
        for problem in problems:
            print("differs: " + problem)
        return 1 if problems else 0
    if argv[1:2] == ["count"]:
        shot = Raster.of_image(argv[2])
        x, y, w, h = map(int, argv[3:7])
        test = {"dark": is_black, "red": is_red}[argv[7]]
        print(sum(1 for j in range(y, y + h) for i in range(x, x + w) if test(shot.pixel(i, j))))
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))

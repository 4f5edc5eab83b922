#!/usr/bin/python3
"""Has a second CAD program's converter (librecad dxf2pdf) print the export of every
kind and the empty drawing's golden text to PDF: the export must draw (many more path
operators on its page than the empty drawing's), not come out as an empty page.

Usage: check_dxf_librecad.py <kinds.dxf> <empty_drawing.dxf>. Exit 0: drawn, 1: not,
77: librecad is not installed (ctest reports the test as skipped)."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zlib

if shutil.which("librecad") is None:
    print("librecad is not installed")
    sys.exit(77)


def path_operators(pdf):
    """Moves, lines and curves in the page streams of the PDF."""
    with open(pdf, "rb") as f:
        data = f.read()
    count = 0
    for m in re.finditer(rb"stream\r?\n(.*?)endstream", data, re.S):
        try:
            text = zlib.decompress(m.group(1))
        except zlib.error:
            text = m.group(1)
        count += len(re.findall(rb"\s[lcm]\s", text))
    return count


def printed(dxf, work):
    copy = os.path.join(work, os.path.basename(dxf))
    shutil.copy(dxf, copy)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    subprocess.run(["librecad", "dxf2pdf", copy], cwd=work, env=env, timeout=120,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    pdf = os.path.splitext(copy)[0] + ".pdf"
    if not os.path.exists(pdf):
        print("librecad wrote no PDF for %s" % dxf)
        sys.exit(1)
    return path_operators(pdf)


def main(kinds, empty):
    with tempfile.TemporaryDirectory() as work:
        drawn, blank = printed(kinds, work), printed(empty, work)
    print("path operators: export %d, empty drawing %d" % (drawn, blank))
    return 0 if drawn > blank + 20 else 1


if __name__ == "__main__":
    if len(sys.argv) != 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2]))

#!/usr/bin/python3
"""Has a second CAD program's converter (librecad dxf2pdf, fitted to the page) print the
export of a millimetre drawing with a centre line above a solid line of the same length,
and counts the ink runs along each: the centre line must come out dashed (many runs),
the solid line whole (one run).

Usage: check_dxf_dashes.py <centre.dxf>. Exit 0: dashed, 1: not, 77: librecad or
pdftoppm is not installed (ctest reports the test as skipped)."""
import os
import shutil
import subprocess
import sys
import tempfile

if shutil.which("librecad") is None or shutil.which("pdftoppm") is None:
    print("librecad or pdftoppm is not installed")
    sys.exit(77)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from check_dxf_outline import gray_image  # noqa: E402


def bands(rows):
    """The inked pixels of each band of adjacent inked rows, top first, as one row."""
    out, current = [], None
    for row in rows:
        ink = [v < 128 for v in row]
        if any(ink):
            current = ink if current is None else [a or b for a, b in zip(current, ink)]
        elif current is not None:
            out.append(current)
            current = None
    if current is not None:
        out.append(current)
    return out


def runs(ink):
    return sum(1 for i, on in enumerate(ink) if on and (i == 0 or not ink[i - 1]))


def main(dxf):
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, os.path.basename(dxf))
        shutil.copy(dxf, copy)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        subprocess.run(["librecad", "dxf2pdf", "--fit", copy], cwd=work, env=env, timeout=120,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        pdf = os.path.splitext(copy)[0] + ".pdf"
        if not os.path.exists(pdf):
            print("librecad wrote no PDF")
            return 1
        found = bands(gray_image(pdf, work, dpi=150))
    if len(found) != 2:
        print("%d lines printed, not the centre line and the solid line" % len(found))
        return 1
    centre, solid = runs(found[0]), runs(found[1])
    print("ink runs: centre line %d, solid line %d" % (centre, solid))
    return 0 if centre >= 10 and solid == 1 else 1


if __name__ == "__main__":
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1]))

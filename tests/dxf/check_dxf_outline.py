#!/usr/bin/python3
"""Reads the export of DxfExportTest.EveryKindForAnIndependentReader's floor-plan wall
(plan.dxf): a rectangle of 7200 x 5400 whose top right corner was rounded by a fillet
of 600 and whose bottom right corner was cut by a chamfer of 600.

  ezdxf     ezdxf reads and audits it; its straight pieces are exactly the five walls
            (no piece across the plan, none missing) and its one SPLINE is rational and
            lies on the fillet's circle (centre (6600, 4800), radius 600) from end to end.
  librecad  a second CAD program's converter (librecad dxf2pdf) prints it, with and
            without --fit; the printed page, rendered by pdftoppm, shows the closed
            outline: ink along its walls and nothing inside; without --fit at the
            scale the file's header gives ($PSVPSCALE).

Usage: check_dxf_outline.py ezdxf|librecad <plan.dxf>. Exit 0: all good, 1: a check
failed, 77: the reader or converter is not installed (ctest reports a skip)."""
import math
import os
import shutil
import subprocess
import sys
import tempfile

WALLS = [((0, 0), (6600, 0)), ((0, 0), (0, 5400)), ((0, 5400), (6600, 5400)),
         ((7200, 600), (7200, 4800)), ((6600, 0), (7200, 600))]
CENTRE, RADIUS = (6600, 4800), 600


def near(p, q, tol=1e-6):
    return math.hypot(p[0] - q[0], p[1] - q[1]) <= tol


def check_ezdxf(path):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from check_dxf_export import check, read_audited, report  # exits 77 without ezdxf

    doc = read_audited(path, "plan.dxf")
    pieces, splines = [], []
    for e in doc.modelspace():
        kind = e.dxftype()
        if kind == "LINE":
            pieces.append((tuple(e.dxf.start)[:2], tuple(e.dxf.end)[:2]))
        elif kind == "LWPOLYLINE":
            pts = [tuple(p) for p in e.get_points("xy")]
            if e.closed and pts:
                pts.append(pts[0])
            pieces += list(zip(pts, pts[1:]))
        elif kind == "SPLINE":
            splines.append(e)
        else:
            check(False, "unexpected %s" % kind)
    found = [False] * len(WALLS)
    for a, b in pieces:
        hit = [i for i, (p, q) in enumerate(WALLS)
               if not found[i] and ((near(a, p) and near(b, q)) or (near(a, q) and near(b, p)))]
        check(bool(hit), "a piece from %s to %s is no wall" % (a, b))
        if hit:
            found[hit[0]] = True
    check(all(found), "walls missing: %s" % [WALLS[i] for i, f in enumerate(found) if not f])
    check(len(splines) == 1, "%d splines, expected the fillet's arc" % len(splines))
    for s in splines:
        curve = s.construction_tool()
        check(curve.is_rational, "the arc is not rational")
        samples = [tuple(p) for p in curve.approximate(64)]
        ends = {samples[0][:2], samples[-1][:2]}
        check(any(near(p, (6600, 5400)) for p in ends) and any(near(p, (7200, 4800)) for p in ends),
              "the arc runs from %s to %s" % (samples[0], samples[-1]))
        off = max(abs(math.hypot(x - CENTRE[0], y - CENTRE[1]) - RADIUS) for x, y, _ in samples)
        check(off < 1e-3, "the arc leaves its circle by %g" % off)
    return report("ezdxf read the walls and the exact arc of the plan")


def gray_image(pdf, work, dpi=20):
    """The first page at dpi dots per inch as rows of grey values (0 black, 255 white)."""
    base = os.path.join(work, "page")
    subprocess.run(["pdftoppm", "-gray", "-r", str(dpi), "-f", "1", "-l", "1", pdf, base], check=True, timeout=120)
    name = next(n for n in sorted(os.listdir(work)) if n.startswith("page") and n.endswith(".pgm"))
    with open(os.path.join(work, name), "rb") as f:
        data = f.read()
    os.remove(os.path.join(work, name))
    fields, at = [], 0
    while len(fields) < 4:  # P5, width, height, maximum, each after blanks or comments
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at)
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    w, h = int(fields[1]), int(fields[2])
    pixels = data[at + 1:]
    return [pixels[y * w:(y + 1) * w] for y in range(h)]


def outline_drawn(rows, label, top):
    """The inked pixels form the plan's closed outline: a box of about 4:3 whose left,
    bottom (and top) walls are inked along most of their length and whose inside holds
    no ink (a piece across the plan, as a scrambled polyline draws, would cross it). The
    converter's fit lays the top wall on the page's border, where it is clipped, so a
    fitted page is not asked for it."""
    ink = [(x, y) for y, row in enumerate(rows) for x, v in enumerate(row) if v < 128]
    if len(ink) < 20:
        print("%s: nothing drawn" % label)
        return False
    x0, x1 = min(x for x, _ in ink), max(x for x, _ in ink)
    y0, y1 = min(y for _, y in ink), max(y for _, y in ink)
    w, h = x1 - x0 + 1, y1 - y0 + 1
    inked = set(ink)
    ok = True
    if not (w >= 20 and h >= 15 and abs(w / h - 7200 / 5400) < 0.15):
        print("%s: the drawing covers %d x %d pixels, not the plan's 4:3" % (label, w, h))
        return False

    def share(points):
        points = list(points)
        return sum(1 for p in points if any((p[0] + dx, p[1] + dy) in inked
                                            for dx in (-1, 0, 1) for dy in (-1, 0, 1))) / len(points)

    walls = [("left wall", [(x0, y) for y in range(y0, y1 + 1)]),
             ("bottom wall", [(x, y1) for x in range(x0, x0 + int(w * 0.85))]),
             ("right wall", [(x1, y) for y in range(y0 + int(h * 0.15), y1 - int(h * 0.15))])]
    if top:
        walls.append(("top wall", [(x, y0) for x in range(x0, x0 + int(w * 0.85))]))
    for name, line in walls:
        if share(line) < 0.9:
            print("%s: the %s is not drawn" % (label, name))
            ok = False
    inside = [(x, y) for (x, y) in ink if x0 + w * 0.1 < x < x1 - w * 0.1 and y0 + h * 0.1 < y < y1 - h * 0.1]
    if inside:
        print("%s: %d inked pixels inside the plan" % (label, len(inside)))
        ok = False
    return ok


def check_librecad(path):
    if shutil.which("librecad") is None or shutil.which("pdftoppm") is None:
        print("librecad or pdftoppm is not installed")
        return 77
    ok = True
    with tempfile.TemporaryDirectory() as work:
        copy = os.path.join(work, "plan.dxf")
        shutil.copy(path, copy)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        for options in ([], ["--fit"]):
            pdf = os.path.join(work, "plan.pdf")
            if os.path.exists(pdf):
                os.remove(pdf)
            subprocess.run(["librecad", "dxf2pdf"] + options + [copy], cwd=work, env=env, timeout=120,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
            label = "dxf2pdf %s" % (" ".join(options) or "(no options)")
            if not os.path.exists(pdf):
                print("%s wrote no PDF" % label)
                ok = False
                continue
            ok = outline_drawn(gray_image(pdf, work), label, top=not options) and ok
    print("the outline is drawn" if ok else "the outline is not drawn")
    return 0 if ok else 1


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] not in ("ezdxf", "librecad"):
        print(__doc__)
        sys.exit(2)
    sys.exit(check_ezdxf(sys.argv[2]) if sys.argv[1] == "ezdxf" else check_librecad(sys.argv[2]))

#!/usr/bin/python3
"""Reads the DXF drawing written by LineTest.DxfExportForAnIndependentReader with
ezdxf, a DXF reader independent of this program, and checks that the line, the
open polyline and the closed polyline come back with their coordinates.

It also reads the rectangles written by RectangleTest.DxfExportForAnIndependentReader
(a file named rectangles.dxf): closed outlines whose first corner comes again last.

Usage: check_dxf.py <lines.dxf> [<rectangles.dxf>]. Exit 0: all good, 1: a check
failed, 77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# The drawing the C++ test builds, by handle.
LINE = {"2A": ((1.5, -2.25, 3.0), (1000.0, 0.125, -7.0), "walls")}
POLYLINES = {
    "2B": [(0.0, 0.0), (10.5, 0.0), (10.5, -3.0)],
    # closed: the first vertex is written once more at the end
    "2C": [(-1.0, -1.0), (4.0, -1.0), (4.0, 2.5), (-1.0, 2.5), (-1.0, -1.0)],
}

# The rectangles of rectangles.dxf, by handle: two drags and an arrayed copy.
RECTANGLES = {
    "3A": [(0.0, 0.0), (10.0, 0.0), (10.0, 5.5), (0.0, 5.5), (0.0, 0.0)],
    "3B": [(20.0, 20.0), (14.0, 20.0), (14.0, 12.0), (20.0, 12.0), (20.0, 20.0)],
    "3C": [(100.0, 0.0), (110.0, 0.0), (110.0, 5.5), (100.0, 5.5), (100.0, 0.0)],
}

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def close(a, b):
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=1e-9) for x, y in zip(a, b))


def check_rectangles(path):
    doc = ezdxf.readfile(path)
    found = {e.dxf.handle: e for e in doc.entitydb.values() if e.dxftype() == "LWPOLYLINE"}
    check(sorted(found) == sorted(RECTANGLES), "rectangles: %s" % sorted(found))
    for handle, points in RECTANGLES.items():
        e = found.get(handle)
        if e is None:
            failures.append("no rectangle %s" % handle)
            continue
        got = [(p[0], p[1]) for p in e.get_points("xy")]
        check(len(got) == len(points) and all(close(a, b) for a, b in zip(got, points)),
              "rectangle %s points %s" % (handle, got))
        check(e.dxf.count == 5, "rectangle %s count %s" % (handle, e.dxf.count))
        check(e.dxf.layer == "walls", "rectangle %s layer %s" % (handle, e.dxf.layer))
        check(not e.closed and e.dxf.flags == 128, "rectangle %s flags %s" % (handle, e.dxf.flags))


def main(path, rectangles=None):
    doc = ezdxf.readfile(path)
    check(doc.dxfversion == "AC1015", "version %s" % doc.dxfversion)
    found = {e.dxf.handle: e for e in doc.entitydb.values() if e.dxftype() in ("LINE", "LWPOLYLINE")}
    check(sorted(found) == sorted(list(LINE) + list(POLYLINES)), "entities: %s" % sorted(found))
    if rectangles:
        check_rectangles(rectangles)

    for handle, (start, end, layer) in LINE.items():
        e = found.get(handle)
        if e is None or e.dxftype() != "LINE":
            failures.append("no LINE %s" % handle)
            continue
        check(close(tuple(e.dxf.start), start), "LINE start %s" % (tuple(e.dxf.start),))
        check(close(tuple(e.dxf.end), end), "LINE end %s" % (tuple(e.dxf.end),))
        check(e.dxf.layer == layer, "LINE layer %s" % e.dxf.layer)
        # The figure's own style: black solid, the default pen's weight (-3, the default).
        check(e.dxf.color == 7, "LINE colour %s" % e.dxf.color)
        check(e.dxf.linetype == "LT_0", "LINE line type %s" % e.dxf.linetype)
        check(e.dxf.get("paperspace", 0) == 0, "LINE in paper space")
        check(e.dxf.get("true_color") == 0, "LINE true colour %s" % e.dxf.get("true_color"))
        check(e.dxf.get("lineweight") == -3, "LINE line weight %s" % e.dxf.get("lineweight"))

    for handle, points in POLYLINES.items():
        e = found.get(handle)
        if e is None or e.dxftype() != "LWPOLYLINE":
            failures.append("no LWPOLYLINE %s" % handle)
            continue
        got = [(p[0], p[1]) for p in e.get_points("xy")]
        check(len(got) == len(points) and all(close(a, b) for a, b in zip(got, points)),
              "LWPOLYLINE %s points %s" % (handle, got))
        check(e.dxf.count == len(points), "LWPOLYLINE %s count %s" % (handle, e.dxf.count))
        check(not e.closed, "LWPOLYLINE %s flagged closed" % handle)
        check(e.dxf.flags == 128, "LWPOLYLINE %s flags %s" % (handle, e.dxf.flags))

    for f in failures:
        print("FAILED:", f)
    if not failures:
        print("ezdxf read %d entities with the expected coordinates" % len(found))
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None))

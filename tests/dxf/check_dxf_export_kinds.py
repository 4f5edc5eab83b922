#!/usr/bin/python3
"""Reads the export written by DxfExportTest.EveryKindForAnIndependentReader with
ezdxf, a DXF reader independent of this program: a drawing of a two-point line, an
open polyline, a rectangle, a curve, a circle, an arc, a 20- and a 300-character
text and a group of a line and a rectangle, on the layers "Normal" and "walls".
The file must load as it is and pass the audit with no error and nothing to fix;
entity kinds, layers, points, knots and texts are the drawing's, worked out by hand.

The golden text of the empty drawing's export must load and pass the audit too.

The second export (more.dxf) holds a 3-D polyline, whose z values must stay, a text
of two lines (an MTEXT with its paragraph mark), "Größe" (UTF-8 in the file), a red
dashed line of three pixels with its own colour, line type and weight, and the header's
extents about all of it; the surface and the picture it also held are not in the file.

Usage: check_dxf_export_kinds.py <kinds.dxf> <empty_drawing.dxf> [more.dxf]. Exit 0: all good, 1: a check failed,
77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The shared checks: handles and references, and the list of failures.
from check_dxf_export import check, close, read_audited, report  # noqa: E402  (exits 77 without ezdxf)

LONG_TEXT = "".join("abcdefghi%d" % (i % 10) for i in range(30))

# In figure-list order, the group's members in place of the group.
ENTITIES = [
    ("LINE", "Normal", [(0, 0, 0), (100, 50, 0)]),
    ("LWPOLYLINE", "Normal", [(0, 0), (10.5, 0), (10.5, -3)]),
    ("LWPOLYLINE", "walls", [(10, 20), (30, 20), (30, 5), (10, 5), (10, 20)]),
    ("SPLINE", "walls", [(0, 0, 0), (10, 10, 0), (20, 0, 0), (30, 10, 0)]),
    ("CIRCLE", "Normal", [(5, 5, 0)]),
    ("SPLINE", "walls", None),  # the arc about (1, 1), radius 10, from 0 to 90 degrees
    ("TEXT", "Normal", "Twenty characters 20"),
    ("MTEXT", "Normal", LONG_TEXT),
    ("LINE", "Normal", [(-5, -5, 0), (-20, -40, 0)]),
    ("LWPOLYLINE", "walls", [(-50, 0), (-40, 0), (-40, 10), (-50, 10), (-50, 0)]),
]


def points_match(got, want):
    return len(got) == len(want) and all(close(a, b) for a, b in zip(got, want))


def close6(a, b):
    # The file holds six decimals.
    return len(a) == len(b) and all(math.isclose(x, y, abs_tol=2e-6) for x, y in zip(a, b))


def check_entity(e, kind, layer, want):
    label = "entity %s %s" % (e.dxftype(), e.dxf.handle)
    check(e.dxftype() == kind, "%s: expected %s" % (label, kind))
    check(e.dxf.layer == layer, "%s: layer %s, expected %s" % (label, e.dxf.layer, layer))
    if e.dxftype() != kind:
        return
    if kind == "LINE":
        got = [tuple(e.dxf.start), tuple(e.dxf.end)]
        check(points_match(got, want), "%s: points %s" % (label, got))
    elif kind == "LWPOLYLINE":
        got = [(p[0], p[1]) for p in e.get_points("xy")]
        check(points_match(got, want), "%s: points %s" % (label, got))
    elif kind == "CIRCLE":
        check(close(tuple(e.dxf.center), want[0]), "%s: centre %s" % (label, e.dxf.center))
        check(math.isclose(e.dxf.radius, 2.0), "%s: radius %s" % (label, e.dxf.radius))
    elif kind == "SPLINE" and want is not None:
        got = [tuple(p) for p in e.control_points]
        check(points_match(got, want), "%s: control points %s" % (label, got))
        check(e.dxf.degree == 3, "%s: degree %s" % (label, e.dxf.degree))
        knots = list(e.knots)
        check(close(knots, [0, 0, 0, 0, 1, 1, 1, 1]), "%s: knots %s" % (label, knots))
    elif kind == "SPLINE":
        # The arc: from (11, 1) to (1, 11) on the circle of radius 10 about (1, 1),
        # written as the exact rational curve of its circle: it stays on the circle to
        # the written digits, where the cubic display form strays by 2.7e-4 of the radius.
        curve = e.construction_tool()
        check(curve.is_rational, "%s: the arc is not rational" % label)
        samples = [tuple(p) for p in curve.approximate(32)]
        check(close6(samples[0][:2], (11, 1)), "%s: arc starts at %s" % (label, samples[0]))
        check(close6(samples[-1][:2], (1, 11)), "%s: arc ends at %s" % (label, samples[-1]))
        mid = samples[16]
        check(abs(math.hypot(mid[0] - 1, mid[1] - 1) - 10) < 1e-5, "%s: arc middle %s" % (label, mid))
        off = max(abs(math.hypot(x - 1, y - 1) - 10) for x, y, _ in samples)
        check(off < 1e-6, "%s: arc off its circle by %g" % (label, off))
    elif kind == "TEXT":
        check(e.dxf.text == want, "%s: text %r" % (label, e.dxf.text))
    elif kind == "MTEXT":
        check(e.text == want, "%s: %d characters %r..." % (label, len(e.text), e.text[:20]))


def main(path, golden):
    empty = read_audited(golden, "empty_drawing.dxf")
    check(len(empty.modelspace()) == 0, "empty_drawing.dxf: entities in model space")
    check({l.dxf.name for l in empty.layers} >= {"Normal"}, "empty_drawing.dxf: no layer Normal")
    doc = read_audited(path, "kinds.dxf")
    layers = {l.dxf.name for l in doc.layers}
    check({"Normal", "walls"} <= layers, "layers %s" % sorted(layers))
    msp = list(doc.modelspace())
    check(len(msp) == len(ENTITIES), "%d entities in model space, expected %d" % (len(msp), len(ENTITIES)))
    for e, (kind, layer, want) in zip(msp, ENTITIES):
        check_entity(e, kind, layer, want)
    ext_min, ext_max = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    check(ext_min is not None and ext_min[0] < 1e19 and ext_max[0] > -1e19, "extents %s %s" % (ext_min, ext_max))
    plim = doc.header.get("$PLIMMAX")
    check(plim is not None and plim[0] > 0 and plim[1] > 0, "paper limits %s" % (plim,))
    if more:
        check_more(more)
    return report("ezdxf read and audited the export of every kind cleanly, with the drawing's entities")


def check_more(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        raw.decode("utf-8")
    except UnicodeDecodeError as e:
        check(False, "more.dxf is not UTF-8: %s" % e)
    doc = read_audited(path, "more.dxf")
    msp = list(doc.modelspace())
    kinds = [e.dxftype() for e in msp]
    check(kinds == ["POLYLINE", "MTEXT", "TEXT", "LINE"], "more.dxf entities %s" % kinds)
    if kinds != ["POLYLINE", "MTEXT", "TEXT", "LINE"]:
        return
    poly, two, umlaut, line = msp
    zs = [v.dxf.location[2] for v in poly.vertices]
    check(zs == [1, 2, 3], "3-D polyline z %s" % zs)
    check(two.text == "first\\Psecond", "two lines %r" % two.text)
    check(umlaut.dxf.text == "Größe", "text %r" % umlaut.dxf.text)
    check(line.dxf.get("true_color") == 0xFF0000, "line colour %s" % line.dxf.get("true_color"))
    check(line.dxf.get("linetype") == "DASHED", "line type %s" % line.dxf.get("linetype"))
    check(line.dxf.get("lineweight") == 80, "line weight %s" % line.dxf.get("lineweight"))
    lo, hi = doc.header.get("$EXTMIN"), doc.header.get("$EXTMAX")
    near = lambda a, b: math.isclose(a, b, abs_tol=1e-6)  # noqa: E731
    # The lowest figure is the line at y -10, the highest point the polyline's z 3.
    check(near(lo[1], -10) and near(hi[2], 3) and lo[0] <= 0 and hi[0] >= 50, "extents %s %s" % (lo, hi))


if __name__ == "__main__":
    if len(sys.argv) not in (3, 4):
        print(__doc__)
        sys.exit(2)
    more = sys.argv[3] if len(sys.argv) == 4 else None
    sys.exit(main(sys.argv[1], sys.argv[2]))

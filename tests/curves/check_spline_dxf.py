#!/usr/bin/python3
"""Reads the SPLINE written by CurveFigureTest.DxfExportForAnIndependentReader with
ezdxf, a DXF reader independent of this program, and checks its degree, control
points, weights and knots.

Usage: check_spline_dxf.py <splines.dxf>. Exit 0: all good, 1: a check failed,
77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

# Two cubic Bezier segments as the C++ test builds them.
POINTS = [(0, 0, 0), (10, 20, 0), (30, 20, 0), (40, 0, 0), (50, -20, 0), (70, -20, 0), (80, 0, 0)]
# A chain of two cubic segments: the inner knot three times, at 4/11 (six decimals written).
KNOTS = [0, 0, 0, 0, 4 / 11, 4 / 11, 4 / 11, 1, 1, 1, 1]

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


doc = ezdxf.readfile(sys.argv[1])
splines = [e for e in doc.entitydb.values() if e.dxftype() == "SPLINE"]
check(len(splines) == 1, "%d splines" % len(splines))
if splines:
    s = splines[0]
    check(s.dxf.handle == "4A", "handle %s" % s.dxf.handle)
    check(s.dxf.layer == "curves", "layer %s" % s.dxf.layer)
    check(s.dxf.degree == 3, "degree %s" % s.dxf.degree)
    cps = [tuple(p) for p in s.control_points]
    check(len(cps) == len(POINTS) and all(
        all(math.isclose(a, b, abs_tol=1e-9) for a, b in zip(p, q)) for p, q in zip(cps, POINTS)),
        "control points %s" % cps)
    knots = list(s.knots)
    check(len(knots) == len(KNOTS) and all(math.isclose(a, b, abs_tol=1e-6) for a, b in zip(knots, KNOTS)),
          "knots %s" % knots)
    weights = list(s.weights)
    check(not weights or all(w == 1 for w in weights), "weights %s" % weights)
    # The spline ezdxf builds from these passes through the shared anchor (40, 0).
    try:
        pts = list(s.construction_tool().points([4 / 11]))
        check(math.isclose(pts[0][0], 40, abs_tol=1e-4) and math.isclose(pts[0][1], 0, abs_tol=1e-4),
              "point at the inner knot %s" % (pts[0],))
    except AttributeError:
        pass

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("SPLINE read back by ezdxf")

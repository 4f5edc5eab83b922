#!/usr/bin/python3
"""Reads the circle, arc and ellipse written by CercleFileTest.DxfExportForAnIndependentReader
with ezdxf, a DXF reader independent of this program: the CIRCLE comes back with its
centre and radius, the arc and the ellipse as SPLINEs whose degree, control points and
knots agree and whose curve, as ezdxf evaluates it, lies on the arc's circle and on
the ellipse.

Usage: check_circle_dxf.py <circles.dxf>. Exit 0: all good, 1: a check failed,
77: ezdxf is not installed (ctest reports the test as skipped)."""
import math
import sys

try:
    import ezdxf
except ImportError:
    print("ezdxf is not installed")
    sys.exit(77)

failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


doc = ezdxf.readfile(sys.argv[1])
found = {e.dxf.handle: e for e in doc.modelspace()}

circle = found.get("4A")
check(circle is not None and circle.dxftype() == "CIRCLE", "no CIRCLE 4A")
if circle is not None and circle.dxftype() == "CIRCLE":
    c = circle.dxf.center
    check(math.isclose(c[0], 1.5, abs_tol=1e-9) and math.isclose(c[1], -2, abs_tol=1e-9)
          and math.isclose(c[2], 0, abs_tol=1e-9), "CIRCLE centre %s" % (c,))
    check(math.isclose(circle.dxf.radius, 3, abs_tol=1e-9), "CIRCLE radius %s" % circle.dxf.radius)
    check(circle.dxf.layer == "circles", "CIRCLE layer %s" % circle.dxf.layer)


def spline(handle, count):
    s = found.get(handle)
    if s is None or s.dxftype() != "SPLINE":
        failures.append("no SPLINE %s" % handle)
        return None
    check(s.dxf.degree == 3, "%s degree %s" % (handle, s.dxf.degree))
    cps = [tuple(p) for p in s.control_points]
    check(len(cps) == count, "%s has %d control points" % (handle, len(cps)))
    knots = list(s.knots)
    check(len(knots) == len(cps) + 3 + 1, "%s has %d knots for %d points" % (handle, len(knots), len(cps)))
    check(all(a <= b for a, b in zip(knots, knots[1:])), "%s knots not in order" % handle)
    return s


def samples(s):
    try:
        tool = s.construction_tool()
    except AttributeError:
        return []
    knots = list(s.knots)
    lo, hi = knots[0], knots[-1]
    return [tuple(p) for p in tool.points([lo + (hi - lo) * i / 200 for i in range(201)])]


# The arc: centre (0, 0), radius 10, from 0° counterclockwise to 100°.
arc = spline("4B", 7)
if arc is not None:
    cps = [tuple(p) for p in arc.control_points]
    if cps:
        check(math.isclose(cps[0][0], 10, abs_tol=1e-5) and math.isclose(cps[0][1], 0, abs_tol=1e-5),
              "arc starts at %s" % (cps[0],))
        end = math.radians(100)
        check(math.isclose(cps[-1][0], 10 * math.cos(end), abs_tol=1e-5)
              and math.isclose(cps[-1][1], 10 * math.sin(end), abs_tol=1e-5), "arc ends at %s" % (cps[-1],))
    for p in samples(arc):
        r = math.hypot(p[0], p[1])
        if not math.isclose(r, 10, rel_tol=5e-3):
            failures.append("arc point %s at radius %s" % (p, r))
            break

# The ellipse: centre (5, 5), semi-axes 8 along x and 3 along y, closed.
ellipse = spline("4C", 13)
if ellipse is not None:
    cps = [tuple(p) for p in ellipse.control_points]
    if cps:
        check(all(math.isclose(a, b, abs_tol=1e-9) for a, b in zip(cps[0], cps[-1])), "ellipse not closed")
    for p in samples(ellipse):
        v = ((p[0] - 5) / 8) ** 2 + ((p[1] - 5) / 3) ** 2
        if not math.isclose(v, 1, abs_tol=2e-3):
            failures.append("ellipse point %s gives %s" % (p, v))
            break

if failures:
    print("\n".join(failures))
    sys.exit(1)
print("CIRCLE and SPLINEs read back by ezdxf")

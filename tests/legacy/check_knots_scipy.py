#!/usr/bin/python3
"""Checks the cases LegacyScipyExportTest.WritesCasesForAnIndependentCheck wrote with
scipy.interpolate, a B-spline library independent of this program:
- insertknot and insertknotU: the knots (and points) of scipy.interpolate.insert, and
  the curve unchanged at 200 parameters;
- Oslo: the points of inserting the new knots one by one with scipy, the curve
  unchanged;
- INT_curveI: the curve passes through its points at their parameters and has the
  coefficients of make_interp_spline on the same knots;
- insert_Boor: the point BSpline gives inside a span.

Usage: check_knots_scipy.py <knots.json>. Exit 0: all good, 1: a check failed,
77: scipy is not installed (ctest reports the test as skipped)."""
import json
import sys

try:
    import numpy as np
    from scipy.interpolate import BSpline, insert, make_interp_spline
except ImportError:
    print("scipy is not installed")
    sys.exit(77)

TOL = 1e-12
failures = []


def check(cond, what):
    if not cond:
        failures.append(what)


def close(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    return a.shape == b.shape and np.max(np.abs(a - b), initial=0.0) <= TOL


def insert_once(t, spline):
    """scipy's insertion; its coefficient array runs on past the len(t) - k - 1 that
    are the curve's (unset entries), which are cut off."""
    s = insert(t, spline)
    return BSpline(s.t, s.c[: len(s.t) - s.k - 1], s.k)


def scipy_insert(U, P, p, t, times):
    """scipy's knots and points after inserting t times times into the curve."""
    spline = BSpline(np.asarray(U, float), np.asarray(P, float), p)
    for _ in range(times):
        spline = insert_once(t, spline)
    return spline


def unchanged(U, P, p, U2, P2):
    x = np.linspace(U[p], U[len(U) - p - 1], 200)
    a = BSpline(np.asarray(U, float), np.asarray(P, float), p)(x)
    b = BSpline(np.asarray(U2, float), np.asarray(P2, float), p)(x)
    return np.max(np.abs(a - b)) <= TOL


with open(sys.argv[1]) as f:
    cases = json.load(f)

for i, c in enumerate(cases["insertknot"]):
    what = f"insertknot case {i} (t {c['t']}, {c['h']} times)"
    s = scipy_insert(c["U"], c["P"], c["p"], c["t"], c["h"])
    check(close(c["U2"], s.t), what + ": knots differ from scipy's")
    check(close(c["P2"], s.c), what + ": points differ from scipy's")
    check(unchanged(c["U"], c["P"], c["p"], c["U2"], c["P2"]), what + ": the curve changed")

for i, c in enumerate(cases["insertknotU"]):
    what = f"insertknotU case {i} (t {c['t']}, {c['h']} times)"
    s = scipy_insert(c["U"], c["P"], c["p"], c["t"], c["h"])
    check(close(c["U2"], s.t), what + ": knots differ from scipy's")

for i, c in enumerate(cases["Oslo"]):
    what = f"Oslo case {i}"
    U, T = list(c["U"]), list(c["U2"])
    extra = list(T)
    for k in U:
        extra.remove(k)
    s = BSpline(np.asarray(U, float), np.asarray(c["P"], float), c["p"])
    for t in extra:
        s = insert_once(t, s)
    check(close(T, s.t), what + ": scipy's refined knots differ")
    check(close(c["P2"], s.c), what + ": points differ from scipy's")
    check(unchanged(U, c["P"], c["p"], T, c["P2"]), what + ": the curve changed")

for i, c in enumerate(cases["INT_curveI"]):
    what = f"INT_curveI case {i} (degree {c['p']})"
    U, x, pts, P = (np.asarray(c[k], float) for k in ("U", "x", "points", "P"))
    curve = BSpline(U, P, c["p"])
    check(np.max(np.abs(curve(x) - pts)) <= 1e-10, what + ": misses its points")
    ref = make_interp_spline(x, pts, k=c["p"], t=U)
    check(np.max(np.abs(ref.c - P)) <= 1e-10, what + ": coefficients differ from make_interp_spline's")

for i, c in enumerate(cases["insert_Boor"]):
    what = f"insert_Boor case {i} (degree {c['p']}, t {c['t']})"
    s = BSpline(np.asarray(c["U"], float), np.asarray(c["P"], float), c["p"])
    check(close(c["point"][0], s(c["t"])), what + ": differs from BSpline")

counts = {k: len(v) for k, v in cases.items()}
if failures:
    print("\n".join(failures))
    sys.exit(1)
print("all agree with scipy:", counts)

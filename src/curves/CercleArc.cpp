// CCercle: arcs. A full circle is cut down to an arc by knot insertion (setArc); the
// arcs from parameters and the four arc tools build the circle, cut it, raise it to
// the cubic chain and put its handles at the quarter-circle length.
#include "curves/Cercle.h"

#include "curves/CercleForm.h"
#include "geometry/Ray.h"
#include "geometry/TVector.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace cercle;

namespace {

// Restores the work plane in force when it was made.
class PlaneGuard {
public:
    explicit PlaneGuard(const char* plane) : m_previous(CVector::setplanesnap(plane)) {}
    ~PlaneGuard() { CVector::setplanesnap(m_previous); }
    PlaneGuard(const PlaneGuard&) = delete;
    PlaneGuard& operator=(const PlaneGuard&) = delete;

private:
    CString m_previous;
};

}  // namespace

// ---- the cut ------------------------------------------------------------------------------

void CCercle::setArc(CVector a, CVector b, bool exact)
{
    // The construction form (degree 2) names its last control point in ncp, the display
    // form its count. Points and knots past the form are left over from longer forms the
    // figure had before: they take no part in the cut.
    int n = deg == 2 ? ncp + 1 : ncp;
    if (n < deg + 1 || int(CP.size()) < n || int(Kn.size()) < n + deg + 1)
        return;
    CP.resize(std::size_t(n));
    Kn.resize(std::size_t(n + deg + 1));
    const CVector w0 = CP[0] - Ct;
    const double turn = 2 * pi;

    // The share of a turn from CP[0] to p, snapped to a knot within 0.01. The knots
    // of both circle forms sit at the quarters, where a share and the curve parameter
    // agree; between them the parameter follows the angle along the span's curve.
    // Exact: the points are given to the last digit; only rounding is taken onto a knot.
    const double snap = exact ? 1e-12 : 0.01;
    auto shareOf = [&](const CVector& p) {
        double delta = argu(p - Ct, false) - argu(w0, false);
        if (std::fabs(delta) < snap)
            delta = 0;
        if (delta < 0)
            delta += turn;
        delta = std::fmod(delta, turn);
        double s = delta / turn;
        const int m = n + deg;
        for (int g = 0; g <= m && g < int(Kn.size()); ++g) {
            if (std::fabs(s - Kn[std::size_t(g)]) < snap) {
                s = Kn[std::size_t(g)];
                break;
            }
        }
        return s;
    };
    // The curve parameter at the share s: a knot as it is, else the parameter of the
    // span [k0, k1] at which the curve point lies s·2π round from CP[0].
    auto parameterAt = [&](double s) {
        const auto knots = Kn.begin() + std::min<int>(n + deg + 1, int(Kn.size()));
        if (std::find(Kn.begin(), knots, s) != knots)
            return s;
        const auto above = std::upper_bound(Kn.begin(), knots, s);
        if (above == Kn.begin() || above == knots)
            return s;
        const double k0 = *(above - 1), k1 = *above;
        const double alpha = (k1 - k0) * turn, theta = (s - k0) * turn;
        if (deg == 2) {
            // The rational quadratic arc of the span, middle weight cos(α/2), reaches
            // the angle θ at u with u/(1 − u) = sin(θ/2)/sin((α − θ)/2).
            const double sa = std::sin(theta / 2), sb = std::sin((alpha - theta) / 2);
            return k0 + (k1 - k0) * sa / (sa + sb);
        }
        // Any other form: the parameter whose point lies at that angle, by bisection
        // (the angle grows along a span of at most a quarter turn).
        const double base = argu(w0, false) + s * turn;
        double lo = k0, hi = k1;
        for (int i = 0; i < 80 && hi - lo > 1e-16; ++i) {
            const double mid = 0.5 * (lo + hi);
            const CVector q = NURBS(deg, CP, n, mid, Kn);
            const double off = std::remainder(argu(q - Ct, false) - base, turn);
            (off < 0 ? lo : hi) = mid;
        }
        return 0.5 * (lo + hi);
    };
    // Inserts the parameter f until the curve passes through a control point there.
    auto insert = [&](double f) {
        const int m = n + deg;
        const int s = int(std::count(Kn.begin(), Kn.begin() + std::min<int>(m + 1, int(Kn.size())), f));
        for (int k = s; k < deg; ++k)
            Bohms(f, deg, Kn, CP.edit(), n);
    };
    const double sB = shareOf(b), sA = shareOf(a);
    const double fB = parameterAt(sB);
    insert(fB);
    const double fA = parameterAt(sA);
    insert(fA);
    const double fmin = std::min(fA, fB), fmax = std::max(fA, fB);
    const double smin = std::min(sA, sB), smax = std::max(sA, sB);

    const CVector q = NURBS(deg, CP, n, fmax, Kn);
    // fmax to deg + 2 copies: the curve ends there, and one copy lies past the kept knots.
    const auto first = std::find(Kn.begin(), Kn.end(), fmax);
    if (first != Kn.end()) {
        const int s2 = int(std::count(Kn.begin(), Kn.end(), fmax));
        Kn.insert(first, std::size_t(std::max(deg + 2 - s2, 0)), fmax);
    }
    // The first control point on the end; should rounding leave none equal to it,
    // the nearest one.
    int kept = 0;
    double best = -1;
    // Exact: the nearest point, as an arc a few millionths across has all its points
    // within the tolerance of point equality.
    for (int i = 0; i < n; ++i) {
        if (!exact && CP[std::size_t(i)] == q) {
            kept = i;
            break;
        }
        const CVector d = CP[std::size_t(i)] - q;
        if (best < 0 || d.dot(d) < best) {
            best = d.dot(d);
            kept = i;
        }
    }
    ncp = kept + 1;
    CP.resize(std::size_t(ncp));
    // The kept knots run from 0 to 1 in shares of the sweep: every full-multiplicity
    // knot between the ends is a quarter, so each segment keeps its own shape and the
    // parameter grows with the angle from span to span.
    if (smin != smax) {
        for (int g = 0; g <= ncp + deg + 1 && g < int(Kn.size()); ++g) {
            double& k = Kn[std::size_t(g)];
            const double share = k == fmax ? smax : k == fmin ? smin : k;
            k = (share - smin) / (smax - smin);
        }
    }
    angle = (smax - smin) * turn;
}

// ---- arcs from parameters ----------------------------------------------------------------------

namespace {

// The full circle of the arc tools and the arcs from parameters: nine points about
// the centre in the world x-y plane, CP[0] in the direction of start.
void frontCircle(CCercle& c, const CVector& start, double R)
{
    const double theta = argu(start - c.Ct, true);
    std::vector<CVector>& P = c.CP.edit();
    P.assign(9, CVector());
    for (int k = 0; k < 8; ++k) {
        const CVector d = polarc(k % 2 ? kSqrt2 * R : R, theta + k * pi / 4, true);
        P[std::size_t(k)] = CVector(c.Ct.x + d.x, c.Ct.y + d.y, c.Ct.z, 1);
    }
    P[8] = P[0];
    for (int k = 1; k < 9; k += 2)
        P[std::size_t(k)].w = kCornerWeight;
}

// The shape an arc form had before it began: a refused form gives it back whole.
struct KeptShape {
    explicit KeptShape(const CCercle& c) : CP(c.CP), Kn(c.Kn), deg(c.deg), ncp(c.ncp), angle(c.angle) {}
    bool refuse(CCercle& c) const
    {
        c.CP = CP;
        c.Kn = Kn;
        c.deg = deg;
        c.ncp = ncp;
        c.angle = angle;
        return false;
    }
    std::vector<CVector> CP;
    std::vector<double> Kn;
    int deg, ncp;
    double angle;
};

}  // namespace

bool CCercle::drawArc(CVector center, CVector startp, double sweep, bool exact)
{
    ntype = "Arc";
    const KeptShape kept(*this);
    auto refuse = [&]() { return kept.refuse(*this); };
    if (!std::isfinite(sweep))
        return refuse();
    const double magnitude = std::fabs(sweep);
    const CVector v = startp - center;
    const CVector end = center + polarc(absc(v, false), argu(v, false) + magnitude, false);
    Ct = center;
    presses().pt = end;
    presses().control2 = startp;
    resetConstruction();

    // The circle lies in the world x-y plane; it is cut and measured there too.
    const PlaneGuard front("front");
    double R = 0;
    {
        const CVector rv = presses().control2 - Ct;
        R = absc(rv, true);
        if (!(R > kTiny))
            return refuse();
        CVector dir = presses().pt - Ct;
        const double l = absc(dir, true);
        if (l > kTiny)
            presses().pt = Ct + dir / l * R;
        r = CVector(-R, 0, 0, 1);
        frontCircle(*this, presses().control2, R);
    }
    setArc(presses().control2, presses().pt, exact);
    if (ncp <= 1)
        return refuse();
    elevate(ncp - 1);
    fixHandles(R, true);

    if (sweep < 0) {
        // The clockwise arc: the counterclockwise one reflected across the line from
        // the centre through the start.
        const CVector dirv = presses().control2 - Ct;
        const CVector axis(dirv.x, dirv.y, dirv.z, 0);
        const double len2 = axis.dot(axis);
        ia().selectvec.clear();
        for (CVector& p : CP.edit()) {
            const CVector rel = p - Ct;
            const CVector along = axis * (rel.dot(axis) / len2);
            const CVector image = Ct + along * 2.0 - rel;
            p = CVector(image.x, image.y, image.z, p.w);
        }
    }
    takeDisplayForm();
    sampleDisplayForm();
    return true;
}

bool CCercle::drawArc2(CVector center, CVector vstart, CVector vend)
{
    ntype = "Arc";
    const KeptShape kept(*this);
    auto refuse = [&]() { return kept.refuse(*this); };
    Ct = center;
    presses().pt = vend;
    presses().control2 = vstart;
    resetConstruction();
    const PlaneGuard front("front");
    double R = 0;
    {
        R = absc(presses().control2 - Ct, true);
        if (!(R > kTiny))
            return refuse();
        const CVector dir = presses().pt - Ct;
        const double l = absc(dir, true);
        if (!(l > kTiny))
            return refuse();
        presses().pt = Ct + dir / l * R;
        r = CVector(-R, 0, 0, 1);
        frontCircle(*this, presses().control2, R);
    }
    presses().control2 = CP[0];
    setArc(presses().control2, presses().pt);
    if (ncp <= 1)
        return refuse();
    elevate(ncp - 1);
    fixHandles(R, true);
    takeDisplayForm();
    sampleDisplayForm();
    return true;
}

bool CCercle::drawArc(CVector startp, CVector mid, CVector endp)
{
    ntype = "Arc";
    presses().pt = mid;
    const PlaneGuard front("front");
    double R = 0;
    {
        if (!notOnOneLine(startp, mid, endp))
            return false;
        presses().control1 = startp;
        presses().control2 = endp;
        if (((startp - endp) * (mid - endp)).z < 0)
            std::swap(presses().control1, presses().control2);
        CVector c;
        if (!bisectorCentre(presses().control1, presses().control2, presses().pt, c))
            return false;
        resetConstruction();
        Ct = CVector(c.x, c.y, CVector().z, 1);
        R = absc(presses().control1 - Ct, true);
        if (!(R > kTiny))
            return false;
        r = CVector(-R, 0, 0, 1);
        frontCircle(*this, presses().control1, R);
    }
    setArc(presses().control2, presses().control1);
    if (ncp <= 1)
        return false;
    elevate(ncp - 1);
    fixHandles(R, true);
    takeDisplayForm();
    sampleDisplayForm();
    return true;
}

bool CCercle::drawArc(CVector startp, CVector endp)
{
    ntype = "Arc";
    presses().pt = endp;
    const CVector c = (startp + endp) / 2.0;
    const CVector rv = endp - c;
    const double R = absc(rv, false);
    if (!(R > kTiny))
        return false;
    presses().control1 = presses().control2 = startp;
    Ct = c;
    r = rv;
    resetConstruction();
    const CVector t = r;
    const CVector d = polarc(absc(t, false), argu(t, false) + pi / 2, false);
    setSquareWalk(startp, t, d);
    elevate(8);
    setArc(startp, endp);
    if (ncp <= 1)
        return false;
    fixHandles(R, false);
    takeDisplayForm();
    sampleDisplayForm();
    return true;
}

// ---- arc tools -------------------------------------------------------------------------------

bool CCercle::DrawArc(bool fPrev, CDC* hdc, CVector p)
{
    ntype = "Arc";
    presses().pt = p;
    Ct = presses().control1;
    if (it <= 1)
        return true;
    resetConstruction();
    const PlaneGuard front("front");
    double R = 0;
    {
        r = presses().control2 - Ct;
        R = absc(r, true);
        const CVector dir = presses().pt - Ct;
        const double l = absc(dir, true);
        if (!(R > kTiny) || !(l > kTiny))
            return stepResult(false) || true;
        presses().pt = Ct + dir / l * R;
        frontCircle(*this, presses().control2, R);
        r = CVector(-R, 0, 0, 1);
    }
    setArc(presses().control2, presses().pt);
    if (ncp <= 1)
        return stepResult(false) || true;
    elevate(ncp - 1);
    fixHandles(R, true);
    takeDisplayForm();
    if (hdc) {
        bezierBand(fPrev, hdc, p);
        CString label;
        label.Format("Angle:%.2f", 360 * angle / (2 * pi));
        const CPoint at = CPoint(CVector(Ct));
        hdc->TextOut(at.x, at.y, label);
    }
    stepResult(true);
    return true;
}

bool CCercle::Draw2DotArc(bool fPrev, CDC* hdc, CVector p)
{
    ntype = "Arc";
    presses().pt = p;
    presses().control2 = presses().control1;
    resetConstruction();
    Ct = (presses().control1 + presses().pt) / 2.0;
    r = presses().pt - Ct;
    const double R = absc(r, false);
    if (!(R > kTiny))
        return stepResult(false);
    const CVector t = r;
    const CVector dt = polarc(absc(t, false), argu(t, false) + pi / 2, false);
    setSquareWalk(Ct - t, t, dt);
    elevate(8);
    setArc(presses().control1, p);
    if (ncp <= 1)
        return stepResult(false);
    fixHandles(R, false);
    takeDisplayForm();
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}

bool CCercle::Draw3DotArc(bool fPrev, CDC* hdc, CVector p)
{
    ntype = "Arc";
    presses().pt = p;
    deg = 2;
    ncp = 8;
    if (it <= 1)
        return true;
    resetConstruction();
    const PlaneGuard front("front");
    double R = 0;
    {
        if (!notOnOneLine(presses().control1, presses().control2, presses().pt))
            return stepResult(false);
        if (((presses().control1 - presses().control2) * (presses().pt - presses().control2)).z < 0)
            std::swap(presses().control1, presses().control2);
        CVector c;
        if (!bisectorCentre(presses().control1, presses().control2, presses().pt, c))
            return stepResult(false);
        Ct = CVector(c.x, c.y, CVector().z, 1);
        r = presses().control1 - Ct;
        R = absc(r, true);
        frontCircle(*this, presses().control1, R);
        r = CVector(-R, 0, 0, 1);
    }
    setArc(presses().control2, presses().control1);
    if (ncp <= 1)
        return stepResult(false);
    elevate(ncp - 1);
    fixHandles(R, true);
    takeDisplayForm();
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}

bool CCercle::Draw3DotArc2(bool fPrev, CDC* hdc, CVector p)
{
    ntype = "Arc";
    presses().pt = p;
    deg = 2;
    ncp = 8;
    if (it <= 1)
        return true;
    CVector c;
    if (!bisectorCentre(presses().control1, presses().control2, presses().pt, c))
        return stepResult(false);
    resetConstruction();
    Ct = c;
    // The arc starts at the clicked point met first counterclockwise from the pointer
    // and runs on through the other one to the pointer.
    const double a0 = argu(presses().pt - Ct, false);
    auto ccwFromPointer = [&](const CVector& q) {
        double d = argu(q - Ct, false) - a0;
        while (d <= 0)
            d += 2 * pi;
        return d;
    };
    presses().startpoint = ccwFromPointer(presses().control1) < ccwFromPointer(presses().control2) ? presses().control1 : presses().control2;
    presses().endpoint = presses().pt;
    r = presses().startpoint - Ct;
    const double R = absc(r, false);
    setCirclePoints(Ct, R, argu(r, false), false);
    setArc(presses().startpoint, presses().pt);
    if (ncp <= 1)
        return stepResult(false);
    elevate(ncp - 1);
    fixHandles(R, true);
    takeDisplayForm();
    start = 0;
    end = N;
    bezierBand(fPrev, hdc, p);
    return stepResult(true);
}

// ---- the break ------------------------------------------------------------------------------

bool CCercle::circularArc(CVector& centre, double& radius, double& from, double& sweep) const
{
    // The cubic chain: anchors at every third point, each at one distance from Ct.
    if (!hasShape() || ContP.size() % 3 != 1)
        return false;
    const CVector a = ContP[0] - Ct;
    const double R = std::hypot(a.x, a.y);
    if (!(R > kTiny))
        return false;
    for (std::size_t j = 0; j < ContP.size(); j += 3)
        if (std::fabs(std::hypot(ContP[j].x - Ct.x, ContP[j].y - Ct.y) - R) > 1e-6 * R)
            return false;
    // The first handle leaves the first point along the way the outline runs.
    const CVector h = ContP[1] - ContP[0];
    const double turn = a.x * h.y - a.y * h.x;
    if (turn == 0)
        return false;
    const double span = isFullCircle() ? 2 * pi : chainSweep(ContP, Ct);
    centre = Ct;
    radius = R;
    from = std::atan2(a.y, a.x);
    sweep = turn > 0 ? span : -span;
    return true;
}

CCercle* CCercle::arcPiece(double from, double sweep) const
{
    CVector o;
    double R = 0, first = 0, whole = 0;
    if (!circularArc(o, R, first, whole) || !std::isfinite(from) || !(std::fabs(sweep) > kTiny))
        return nullptr;
    auto arc = std::make_unique<CCercle>(*this);
    arc->OpClstate = CFigure::open;
    const CVector p(o.x + R * std::cos(from), o.y + R * std::sin(from), o.z, 1);
    if (!arc->drawArc(o, p, sweep, true))
        return nullptr;
    return arc.release();
}

std::vector<CFigure*> CCercle::breakcurve2(CVector v1, CVector v2)
{
    CVector o;
    double R = 0, from = 0, sweep = 0;
    if (!circularArc(o, R, from, sweep))
        return CBezier::breakcurve2(v1, v2);
    const double turn = 2 * pi, sense = sweep < 0 ? -1.0 : 1.0, span = std::fabs(sweep);
    // The angle from the first point to the one of the circle on p's radius, the way
    // the outline runs, in [0, 2π); none at the centre.
    auto along = [&](const CVector& p) -> std::optional<double> {
        const double dx = p.x - o.x, dy = p.y - o.y;
        if (!(std::hypot(dx, dy) > kTiny))
            return std::nullopt;
        const double t = std::fmod(sense * (std::atan2(dy, dx) - from), turn);
        return t < 0 ? t + turn : t;
    };
    const std::optional<double> t1 = along(v1), t2 = along(v2);
    if (!t1 || !t2)
        return {};
    std::vector<std::unique_ptr<CFigure>> pieces;
    // The piece from t0 to t1 along the outline.
    auto keep = [&](double t0, double t1) {
        pieces.emplace_back(arcPiece(from + sense * t0, sense * (t1 - t0)));
        return pieces.back() != nullptr;
    };
    if (span >= turn - kTiny) {
        // A circle: what is left runs from the second point round to the first.
        const double length = std::fmod(*t1 - *t2 + turn, turn);
        if (!(length > kTiny && length < turn - kTiny) || !keep(*t2, *t2 + length))
            return {};
    } else {
        // An arc keeps its start to the first point and the second point to its end.
        const auto inside = [&](double t) { return t > kTiny && t < span - kTiny; };
        if (!inside(*t1) || !inside(*t2) || !keep(0, *t1) || !keep(*t2, span))
            return {};
    }
    std::vector<CFigure*> out;
    for (auto& p : pieces)
        out.push_back(p.release());
    return out;
}

// CCercle: the pick test, closing, the measures of the information record, the snap
// to a circle, the mirror and the control-point update.
#include "curves/Cercle.h"

#include "curves/CercleForm.h"
#include "figure/FigureSnap.h"
#include "platform/DC.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string_view>
#include <utility>

using namespace cercle;

namespace {

// Pixel distance tolerances of the pick test.
constexpr double kCurvePixels = 5.0;
constexpr int kSegmentSlack = 10;
constexpr double kPointPixels = 10.0;  // pointinRegion's reach, each way

double pixelLength(double x, double y)
{
    return std::sqrt(x * x + y * y);
}

}  // namespace

// ---- picking ----------------------------------------------------------------------------------

bool CCercle::inRegion(CVector point)
{
    // The on-screen box of the figure, grown by the control points' pick tolerance so
    // that a click just outside the outermost point of the circle, or within reach of
    // a control point on the box's edge, still reaches the tests below.
    {
        CPoint p = CPoint(CVector(point));
        CAABB screen;
        screen.empty();
        for (int i = 0; i < 8; ++i) {
            CPoint q = CPoint(box.corner(i));
            screen.add(q);
        }
        screen.inflate(float(kPointPixels));
        if (!screen.containpts(CVector(p.x, p.y, 0, 1)))
            return false;
    }
    if (surf)
        return CBezier::inRegion(point);
    select = full;

    const int n = std::min<int>(ncp, int(CP.size()));
    for (int i = 0; i < n; ++i) {
        if (!pointinRegion(point, CP[std::size_t(i)]) || multiselect)
            continue;
        select = pnt;
        if (ptbegin.size() > 1 && CP[std::size_t(i)] == std::as_const(ptbegin)[1]) {
            select = st;
            petit = i;
        }
        // The pick record of a hit on a control point too (the quadrant points of a
        // circle are control points, and a dimension is picked there): the centre,
        // the radius vector and the point of the circle towards the click.
        if (!CP.empty()) {
            CVector radius(Ct, CP[0]);
            radius.w = 1;
            const double r = radius.absc(radius);
            CVector out = point - Ct;
            const double l = out.absc(out);
            if (r > 0 && l > 0)
                ia().selectvec = {Ct, radius, Ct + out * (r / l)};
        }
        return true;
    }
    if (N < 2 || n <= deg || int(Kn.size()) < n + deg + 1)
        return false;

    std::vector<double> para;
    Para_universp(minpara, maxpara, N, para);
    ia().selectvec.assign(3, CVector());
    std::set<CVector, isclose> hits{isclose(point)};
    const CPoint P = CPoint(CVector(point));
    CVector a = NURBS(deg, CP, n, std::min(para[0], maxpara), Kn);
    CPoint A = CPoint(CVector(a));
    for (int iter = 0; iter + 1 < N; ++iter) {
        const CVector b = NURBS(deg, CP, n, std::min(para[std::size_t(iter + 1)], maxpara), Kn);
        const CPoint B = CPoint(CVector(b));
        const double ex = B.x - A.x, ey = B.y - A.y, px = P.x - A.x, py = P.y - A.y;
        // The distance from the segment itself: the line through two pixels a few
        // apart turns by many degrees with their rounding, and would reach a click
        // well off the curve beside the segment.
        const double len2 = ex * ex + ey * ey;
        const double t = len2 > 0 ? std::clamp((ex * px + ey * py) / len2, 0.0, 1.0) : 0.0;
        const double d = pixelLength(px - t * ex, py - t * ey);
        const CPoint M((A.x + B.x) / 2, (A.y + B.y) / 2);
        const double h = pixelLength(M.x - A.x, M.y - A.y);
        const double m = pixelLength(M.x - P.x, M.y - P.y);
        if (d < kCurvePixels && m <= h + kSegmentSlack) {
            petit = iter;
            select = full;
            hits.insert(a);
        }
        a = b;
        A = B;
    }
    if (hits.empty())
        return false;
    CVector radius(Ct, CP[0]);
    radius.w = 1;
    ia().selectvec = {Ct, radius, *hits.begin()};
    return true;
}

bool CCercle::PtinRegion(CVector point)
{
    return CBezier::PtinRegion(point);
}

void CCercle::closecurve(CVector, CDC* hdc)
{
    cl = true;
    linestate = D4;
    if (hdc) {
        selectSM(hdc);
        draw(hdc);
    }
}

// ---- measures -----------------------------------------------------------------------------------

bool CCercle::isFullCircle() const
{
    if (ContP.size() != 13 || !(ContP.front() == ContP.back()))
        return false;
    const double R = absc(ContP.front() - Ct, true);
    if (!(R > kTiny))
        return false;
    for (std::size_t j = 0; j < ContP.size(); j += 3)
        if (std::fabs(absc(ContP[j] - Ct, true) - R) > 1e-6 * R)
            return false;
    return true;
}

void CCercle::computesurface()
{
    if (!CP.empty())
        r = CP[0] - Ct;
    if (!hasShape()) {
        extras().myinfo.surface = 0;
        return;
    }
    const CVector u = ContP[0] - Ct;
    if (ContP.front() == ContP.back() && ContP.size() == 13) {
        // Circle or ellipse: π times the parallelogram of two conjugate semi-diameters.
        const CVector v = ContP[3] - Ct;
        extras().myinfo.surface = pi * absc(u * v, true);
        return;
    }
    // An arc encloses, with its chord, the segment of its circle.
    const double R = absc(u, true), sweep = chainSweep(ContP, Ct);
    extras().myinfo.surface = 0.5 * R * R * (sweep - std::sin(sweep));
}

void CCercle::computedist()
{
    if (!CP.empty())
        r = CP[0] - Ct;
    if (!hasShape()) {
        extras().myinfo.distance = 0;
        return;
    }
    const double R = absc(ContP[0] - Ct, true);
    if (isFullCircle()) {
        extras().myinfo.distance = 2 * pi * R;
    } else if (ContP.front() == ContP.back()) {
        CFigure::computedist();  // an ellipse: the length of its samples
    } else {
        extras().myinfo.distance = R * chainSweep(ContP, Ct);
    }
}

void CCercle::computeangle(CVector, CVector)
{
    const Presses& k = std::as_const(*this).presses();
    extras().myinfo.angle = argu(k.startpoint - Ct, false) - argu(k.endpoint - Ct, false);
    angle = extrasView().myinfo.angle;
}

// ---- snap --------------------------------------------------------------------------------------------

bool CCercle::fsnap(CVector& v, CDC*)
{
    std::set<CVector, isfarV> candidates;
    auto test = [&](const CVector& p) {
        if (absc(p - v, false) <= 10.0) {
            candidates.insert(p);
            v = p;
        }
    };
    for (const CVector& p : std::as_const(ptbegin))
        test(p);
    test(Ct);
    if (!candidates.empty()) {
        v = *candidates.begin();
        return true;
    }
    if (inRegion(v) && ia().selectvec.size() >= 3) {
        v = ia().selectvec[2];
        return true;
    }
    return false;
}

namespace {

// A circular outline as the snap reads it: the circle's centre, radius, first angle
// and signed sweep (world x-y, radians).
struct SnapArc {
    CVector centre;
    double radius = 0, from = 0, sweep = 0;

    bool whole() const { return std::fabs(sweep) >= 2 * pi - 1e-12; }
    CVector at(double angle) const
    {
        return CVector(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle), centre.z, 1);
    }
    // The way the outline runs at angle (its tangent, sweep's sense).
    CVector along(double angle) const
    {
        const double sense = sweep < 0 ? -1 : 1;
        return CVector(-sense * std::sin(angle), sense * std::cos(angle), 0, 0);
    }
    // The angle of q about the centre measured from the first point the way the outline
    // runs, in [0, 2π).
    double share(const CVector& q) const
    {
        const double sense = sweep < 0 ? -1 : 1;
        double t = std::fmod(sense * (std::atan2(q.y - centre.y, q.x - centre.x) - from), 2 * pi);
        return t < 0 ? t + 2 * pi : t;
    }
};

}  // namespace

bool CCercle::fsnap(CVector& v, CVector& vl, const char* snapmode, CDC* hdc)
{
    if (!snapmode)
        return false;
    const std::string_view mode = snapmode;
    if (mode == "center") {
        if (!hasShape() || !withinSnapReach(Ct, v))
            return false;
        v = Ct;
        v.w = 1;
        return true;
    }
    SnapArc a;
    bool flat = circularArc(a.centre, a.radius, a.from, a.sweep);
    for (std::size_t j = 0; flat && j < ContP.size(); j += 3)
        flat = std::fabs(ContP[j].z - Ct.z) <= 1e-9 * a.radius;
    if (!flat)
        return CBezier::fsnap(v, vl, snapmode, hdc);
    if (mode == "endpoint") {
        if (a.whole())
            return false;
        // The ends as the outline holds them: its first and last anchors.
        const CVector first = ContP.front(), last = ContP.back();
        const bool nearFirst = withinSnapReach(first, v), nearLast = withinSnapReach(last, v);
        if (!nearFirst && !nearLast)
            return false;
        const bool takeFirst =
            nearFirst && (!nearLast || absc(first - v, false) <= absc(last - v, false));
        v = takeFirst ? first : last;
        v.w = 1;
        vl = a.along(takeFirst ? a.from : a.from + a.sweep);
        return true;
    }
    if (mode == "midpoint") {
        if (a.whole())
            return false;
        const double angle = a.from + a.sweep / 2;
        const CVector m = a.at(angle);
        if (!withinSnapReach(m, v))
            return false;
        v = m;
        vl = a.along(angle);
        return true;
    }
    if (mode == "nearest") {
        // The point of the circle on the pointer's radius, or beyond an end of an arc
        // the nearer end as the outline holds it; taken when it lies within an edge's
        // pick distance of the pointer on screen.
        const double dx = v.x - a.centre.x, dy = v.y - a.centre.y;
        if (!(std::hypot(dx, dy) > 0))
            return false;
        double angle = std::atan2(dy, dx);
        CVector q = a.at(angle);
        if (!a.whole()) {
            const double t = a.share(v), span = std::fabs(a.sweep);
            if (t > span) {
                const bool atEnd = t - span < 2 * pi - t;
                angle = atEnd ? a.from + a.sweep : a.from;
                q = atEnd ? ContP.back() : ContP.front();
                q.w = 1;
            }
        }
        if (!withinSnapReach(q, v, kNearestPixels))
            return false;
        v = q;
        vl = a.along(angle);
        return true;
    }
    return CBezier::fsnap(v, vl, snapmode, hdc);
}

bool CCercle::inRegionSnap(CVector&)
{
    return true;
}

// ---- trim ---------------------------------------------------------------------------------------------

namespace {

// The piece of the curve (deg, cp, kn) from parameter t0 to t1 as a clamped curve of
// its own: both parameters inserted to full multiplicity, so that the curve passes a
// control point at each, the points between kept and the knots rescaled to 0..1.
void cutPiece(int deg, std::vector<CVector>& cp, std::vector<double>& kn, double t0, double t1)
{
    int n = int(cp.size());
    kn.resize(std::size_t(n + deg + 1));
    auto insert = [&](double t) {
        if (t <= kn.front() || t >= kn.back())
            return;
        const int s = int(std::count(kn.begin(), kn.end(), t));
        for (int k = s; k < deg; ++k)
            CBezier::Bohms(t, deg, kn, cp, n);
    };
    insert(t0);
    insert(t1);
    // With t at full multiplicity from knot j on, the curve passes cp[j − 1] there.
    auto pointAt = [&](double t) {
        if (t <= kn.front())
            return 0;
        if (t >= kn.back())
            return n - 1;
        return int(std::find(kn.begin(), kn.end(), t) - kn.begin()) - 1;
    };
    const int i0 = pointAt(t0), i1 = pointAt(t1);
    std::vector<CVector> pts(cp.begin() + i0, cp.begin() + i1 + 1);
    std::vector<double> knots(std::size_t(deg + 1), 0.0);
    for (double k : kn)
        if (k > t0 && k < t1)
            knots.push_back((k - t0) / (t1 - t0));
    knots.insert(knots.end(), std::size_t(deg + 1), 1.0);
    cp = std::move(pts);
    kn = std::move(knots);
}

}  // namespace

void* CCercle::Trim(std::vector<CVector>)
{
    const Cuts& found = std::as_const(*this).cuts();
    const std::size_t count = std::min(found.indexvec.size(), found.indexpos.size());
    if (count == 0 || !hasShape() || N < 2 || int(vMr.size()) < N)
        return nullptr;
    // The cuts in the order of the outline, the pick among them.
    struct Cut {
        int index;
        CVector pos;
        bool pick;
    };
    std::vector<Cut> order;
    for (std::size_t k = 0; k < count; ++k)
        order.push_back({found.indexvec[k], found.indexpos[k], false});
    order.push_back({petit, CVector(), true});
    std::stable_sort(order.begin(), order.end(), [](const Cut& a, const Cut& b) { return a.index < b.index; });
    const std::size_t at = std::size_t(std::find_if(order.begin(), order.end(), [](const Cut& c) { return c.pick; }) - order.begin());

    // The parameter of a cut: between its segment's two sample parameters, as far
    // along as its point lies along the segment.
    const std::vector<CVector> chain = ContP;
    std::vector<double> knots(Kn.begin(), Kn.begin() + std::min<std::size_t>(Kn.size(), chain.size() + 4));
    const double lo = knots.empty() ? 0.0 : knots.front(), hi = knots.empty() ? 1.0 : knots.back();
    auto paramOf = [&](const Cut& c) {
        const int i = std::clamp(c.index, 0, N - 2);
        const double u0 = lo + (hi - lo) * i / (N - 1), u1 = lo + (hi - lo) * (i + 1) / (N - 1);
        const CVector a = vMr[std::size_t(i)], d = vMr[std::size_t(i + 1)] - a;
        const double dd = d.dot(d);
        const double f = dd > 0 ? std::clamp((c.pos - a).dot(d) / dd, 0.0, 1.0) : 0.0;
        return u0 + (u1 - u0) * f;
    };
    // One kept piece into the figure f, from the cut `from` (or the start) to the cut
    // `to` (or the end), ending exactly on the recorded points.
    auto keep = [&](CCercle& f, const Cut* from, const Cut* to) {
        std::vector<CVector> cp = chain;
        std::vector<double> kn = knots;
        if (int(kn.size()) < int(cp.size()) + 4)
            return false;
        const double t0 = from ? paramOf(*from) : lo, t1 = to ? paramOf(*to) : hi;
        if (!(t1 > t0))
            return false;
        cutPiece(3, cp, kn, t0, t1);
        if (cp.size() < 4)
            return false;
        if (from)
            cp.front() = CVector(from->pos.x, from->pos.y, from->pos.z, cp.front().w);
        if (to)
            cp.back() = CVector(to->pos.x, to->pos.y, to->pos.z, cp.back().w);
        f.deg = 3;
        f.ContP = cp;
        f.CP = cp;
        f.ncp = int(cp.size());
        f.Kn = kn;
        f.minpara = 0.0;
        f.maxpara = 1.0;
        f.cl = false;
        f.ntype = "Arc";
        f.prevf = "Trim";
        f.addtovec(nullptr);
        return true;
    };

    const Cut* before = at > 0 ? &order[at - 1] : nullptr;
    const Cut* after = at + 1 < order.size() ? &order[at + 1] : nullptr;
    if (before && after) {
        auto* rest = static_cast<CCercle*>(generateCopy());
        rest->Ct = Ct;
        rest->r = r;
        if (!keep(*rest, after, nullptr)) {
            delete rest;
            rest = nullptr;
        }
        keep(*this, nullptr, before);
        return rest;
    }
    if (after)
        keep(*this, after, nullptr);
    else
        keep(*this, nullptr, before);
    return nullptr;
}

// ---- mirror ------------------------------------------------------------------------------------------

CCercle CCercle::mirror(CDC* hdc, CCercle* citer)
{
    CCercle result;
    if (!citer)
        return result;
    std::vector<CVector> begins, ends;
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    for (std::size_t k = 0; k < ptbegin.size(); ++k) {
        const CVector A = ptbegin[k];
        const CVector B = ptend.empty() ? A : ptend[std::min(k, ptend.size() - 1)];
        const CVector d = B - A;
        const double dd = d.dot(d);
        if (!(dd > 0))
            continue;  // a segment of no length is no mirror line
        auto reflect = [&](const CVector& origin, const CVector& p) {
            const CVector v = p - origin;
            return origin + (d * (2 * v.dot(d) / dd) - v);
        };
        for (std::size_t i = 0; i < citer->ptbegin.size(); ++i) {
            const CVector P = citer->ptbegin[i];
            const CVector Q = citer->ptend.empty() ? P : citer->ptend[std::min(i, citer->ptend.size() - 1)];
            begins.push_back(reflect(A, P));
            ends.push_back(reflect(B, Q));
        }
    }
    result.addvec(begins, ends);
    cuts().mirrorBegins = begins;
    cuts().mirrorEnds = ends;
    if (hdc)
        result.CBezier::draw(hdc);
    return result;
}

// ---- control-point update -----------------------------------------------------------------------------

void CCercle::updateCP(CString)
{
    const double theta = argu(r, false), R = absc(r, false);
    CP.resize(std::max<std::size_t>(CP.size(), 9));
    if (ntype == "Ellipse") {
        setParallelogram(Ct, r, std::as_const(*this).presses().control3);
    } else {
        const double sense = ntype == "Arc" ? -1.0 : 1.0;
        for (int k = 0; k < 9; ++k)
            CP.edit()[std::size_t(k)] = Ct + polarc(k % 2 ? kSqrt2 * R : R, theta + sense * (k + 4) * pi / 4, false);
        setCircleWeights();
    }
    addtovec(nullptr);
}

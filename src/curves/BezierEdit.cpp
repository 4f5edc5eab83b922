// CBezier: the edits of an existing curve. Node edits insert and remove anchors of the
// cubic chain in ContP without changing the rest of it; trim and break cut a working
// copy at inserted anchors and hand back the pieces as new curves (the curve itself is
// left as it was, so the drawing can keep it or record it whole for undo); extend runs
// an end on along its tangent; offset builds the target from the offset control polygon.
#include "curves/Bezier.h"

#include "curves/Cercle.h"

#include "figure/DragFeedback.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>

namespace {

// Samples per knot span of the nearest-point search, and the refinement steps after it.
constexpr int kSearchSamples = 48;
constexpr int kRefineSteps = 60;
// A segment whose end tangents turn by less than this (radians) counts as straight for
// the offset: the control polygon of such a segment offsets to within about
// u * angle^2 / 8 of the true offset.
constexpr double kFlatAngle = 0.5 * 3.14159265358979323846 / 180;
constexpr int kMaxSplitDepth = 10;

double dist(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

CVector lerp(const CVector& a, const CVector& b, double t)
{
    CVector r(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1);
    r.w = a.w + (b.w - a.w) * t;
    return r;
}

// Which side of the line a->b the point p lies on (world x and y), as a signed area.
double side2d(const CVector& a, const CVector& b, const CVector& p)
{
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

// The straight edges of a figure's mesh (world).
std::vector<std::pair<CVector, CVector>> edgesOf(const CFigure* f)
{
    std::vector<std::pair<CVector, CVector>> out;
    if (!f)
        return out;
    for (const auto& [id, e] : f->mesh.edges())
        if (e)
            out.emplace_back(e->VertexPos(0), e->VertexPos(1));
    return out;
}

// A full circle cut by the straight edges of f (world x-y): the arc that remains when
// the piece between the two crossings around the click goes, or with side that piece
// alone. Empty when fewer than two crossings lie on the circle.
std::vector<CFigure*> trimmedCircle(const CCercle& c, CVector click, const CFigure* f, bool side)
{
    constexpr double kTurn = 2 * 3.14159265358979323846;
    const CVector o = c.getCenter();
    const double R = c.getRadius();
    const auto around = [&](double x, double y) {
        const double a = std::atan2(y, x);
        return a < 0 ? a + kTurn : a;
    };
    std::vector<double> cuts;
    for (const auto& [a, b] : edgesOf(f)) {
        // |a + t (b - a) - o| = R for t in [0, 1].
        const double dx = b.x - a.x, dy = b.y - a.y, fx = a.x - o.x, fy = a.y - o.y;
        const double qa = dx * dx + dy * dy, qb = 2 * (fx * dx + fy * dy), qc = fx * fx + fy * fy - R * R;
        // A cutter that touches the circle crosses it once, at the touching point: the
        // rounding of a tangent's discriminant, a hair below zero, and of a touching
        // point at the cutter's end, a hair outside [0, 1], still count.
        const double slack = 1e-9 * (qb * qb + std::abs(4 * qa * qc));
        const double d0 = qb * qb - 4 * qa * qc;
        if (qa < 1e-24 || d0 < -slack)
            continue;
        const double disc = std::max(d0, 0.0);
        for (const double sign : {-1.0, 1.0}) {
            const double t = (-qb + sign * std::sqrt(disc)) / (2 * qa);
            if (t >= -1e-9 && t <= 1 + 1e-9)
                cuts.push_back(around(fx + t * dx, fy + t * dy));
        }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end(), [](double x, double y) { return y - x < 1e-12; }), cuts.end());
    if (cuts.size() < 2 || !(R > 0))
        return {};
    // The crossings on either side of the click, counterclockwise.
    const double at = around(click.x - o.x, click.y - o.y);
    const auto after = std::upper_bound(cuts.begin(), cuts.end(), at);
    const double to = after == cuts.end() ? cuts.front() : *after;
    const double from = after == cuts.begin() ? cuts.back() : *(after - 1);
    double gap = to - from;
    if (gap <= 0)
        gap += kTurn;
    const double start = side ? from : to, sweep = side ? gap : kTurn - gap;
    if (CCercle* arc = c.arcPiece(start, sweep))
        return {arc};
    return {};
}

// Angle between the end tangents of the cubic a, b, c, d (0 when one is undefined).
double turning(const CVector& a, const CVector& b, const CVector& c, const CVector& d)
{
    CVector t0 = b - a, t1 = d - c;
    if (dist(b, a) < 1e-12)
        t0 = c - a;
    if (dist(d, c) < 1e-12)
        t1 = d - b;
    const double l0 = std::sqrt(t0.x * t0.x + t0.y * t0.y + t0.z * t0.z);
    const double l1 = std::sqrt(t1.x * t1.x + t1.y * t1.y + t1.z * t1.z);
    if (l0 < 1e-12 || l1 < 1e-12)
        return 0;
    const double c01 = std::clamp((t0.x * t1.x + t0.y * t1.y + t0.z * t1.z) / (l0 * l1), -1.0, 1.0);
    return std::acos(c01);
}

// Appends the cubic a, b, c, d (without a) to out, halved until it is nearly straight.
void appendFlat(std::vector<CVector>& out, CVector a, CVector b, CVector c, CVector d, int depth)
{
    if (depth >= kMaxSplitDepth || turning(a, b, c, d) < kFlatAngle) {
        out.insert(out.end(), {b, c, d});
        return;
    }
    const CVector ab = lerp(a, b, 0.5), bc = lerp(b, c, 0.5), cd = lerp(c, d, 0.5);
    const CVector abc = lerp(ab, bc, 0.5), bcd = lerp(bc, cd, 0.5), m = lerp(abc, bcd, 0.5);
    appendFlat(out, a, ab, abc, m, depth + 1);
    appendFlat(out, m, bcd, cd, d, depth + 1);
}

}  // namespace

// ---- parameters and anchors -------------------------------------------------------------

CVector CBezier::pointAt(double t) const
{
    // The control points in use are ContP when it holds the curve, else CP; weights
    // count (a curve read from a DXF spline may be rational).
    std::vector<CVector> cp = !ContP.empty() && int(ContP.size()) == ncp ? ContP : CP;
    std::vector<double> kn = Kn;
    const CVector p = NURBS(deg, cp, ncp, t, kn);
    return CVector(p.x, p.y, p.z, 1);
}

double CBezier::nearestParameter(CVector p) const
{
    if (!knotsUsable())
        return 0;
    // Every knot span is searched at a few samples, then the best is narrowed down by
    // golden-section steps between its neighbours.
    double best = Kn[std::size_t(deg)], bestD = dist(pointAt(best), p);
    double step = 0;
    for (int k = deg; k < ncp; ++k) {
        const double a = Kn[std::size_t(k)], b = Kn[std::size_t(k) + 1];
        if (!(a < b))
            continue;
        for (int i = 0; i <= kSearchSamples; ++i) {
            const double t = a + (b - a) * i / kSearchSamples;
            const double d = dist(pointAt(t), p);
            if (d < bestD) {
                bestD = d;
                best = t;
                step = (b - a) / kSearchSamples;
            }
        }
    }
    if (step == 0)
        return best;
    const double lo0 = Kn[std::size_t(deg)], hi0 = Kn[std::size_t(ncp)];
    double lo = std::max(lo0, best - step), hi = std::min(hi0, best + step);
    const double g = (std::sqrt(5.0) - 1) / 2;
    double x1 = hi - g * (hi - lo), x2 = lo + g * (hi - lo);
    double f1 = dist(pointAt(x1), p), f2 = dist(pointAt(x2), p);
    for (int i = 0; i < kRefineSteps; ++i) {
        if (f1 < f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - g * (hi - lo);
            f1 = dist(pointAt(x1), p);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + g * (hi - lo);
            f2 = dist(pointAt(x2), p);
        }
    }
    const double t = (lo + hi) / 2;
    return dist(pointAt(t), p) < bestD ? t : best;
}

std::optional<int> CBezier::insertAnchor(double t)
{
    if (!isChainLayout() || deg != 3 || ncp != int(ContP.size()) || !knotsUsable())
        return std::nullopt;
    const int last = ncp + deg;
    t = std::clamp(t, Kn[std::size_t(deg)], Kn[std::size_t(ncp)]);
    int s = 0;
    for (int i = 0; i <= last; ++i)
        s += Kn[std::size_t(i)] == t ? 1 : 0;
    // Each insertion adds a knot and a control point; three copies of t split the
    // segment holding t into two that meet at the curve's point at t.
    int n = ncp;
    for (int k = s; k < deg; ++k)
        Bohms(t, deg, Kn, ContP.edit(), n);
    ContP.resize(std::size_t(n));
    ncp = n;
    // In the clamped chain the knots up to t are four zeros and three per anchor.
    int upTo = 0;
    for (int i = 0; i <= ncp + deg; ++i)
        upTo += Kn[std::size_t(i)] <= t ? 1 : 0;
    return 3 * ((upTo - (deg + 1)) / deg);
}

std::optional<int> CBezier::anchorNear(CVector p) const
{
    for (std::size_t a = 0; a < ContP.size(); a += 3)
        if (pointinRegion(p, ContP[a]))
            return int(a);
    return std::nullopt;
}

CBezier* CBezier::chainPiece(std::vector<CVector> chainPts) const
{
    auto* z = dynamic_cast<CBezier*>(const_cast<CBezier*>(this)->generateCopy());
    if (!z)
        return nullptr;
    z->ContP = std::move(chainPts);
    z->chain = true;
    z->vMr.clear();
    z->m_rare.reset();
    // A piece is a finished curve: nothing of the creation tool applies to it.
    z->lstate = L0;
    z->addtovecBezier(nullptr);
    return z;
}

std::vector<CFigure*> CBezier::piecesBetween(const std::vector<CVector>& chainPts,
                                             const std::vector<std::pair<int, int>>& spans) const
{
    std::vector<CFigure*> out;
    for (const auto& [first, last] : spans) {
        // A piece holds one cubic segment at least.
        if (first < 0 || last >= int(chainPts.size()) || last - first < 3)
            continue;
        if (CBezier* z = chainPiece({chainPts.begin() + first, chainPts.begin() + last + 1}))
            out.push_back(z);
    }
    return out;
}

// ---- node edits -----------------------------------------------------------------------------

CVector CBezier::addnode(CVector point, CDC* hdc)
{
    if (isChainLayout() && deg == 3) {
        const double t = nearestParameter(point);
        const CVector at = pointAt(t);
        if (!insertAnchor(t))
            return point;
        addtovecBezier(hdc);
        ia().hitpoint = at;
        return at;
    }
    // Any other curve (from a point list, a DXF spline, a raised degree): the knot of the
    // nearest point is inserted until the curve passes through a control point there,
    // which keeps the curve's shape and its degree.
    if (ContP.empty() || int(ContP.size()) != ncp || !knotsUsable())
        return point;
    const double t = nearestParameter(point);
    const CVector at = pointAt(t);
    Kn.resize(std::size_t(knotsInUse()));
    const int s = int(std::count(Kn.begin(), Kn.end(), t));
    int n = ncp;
    for (int k = s; k < deg; ++k)
        Bohms(t, deg, Kn, ContP.edit(), n);
    ContP.resize(std::size_t(n));
    addtovecBezier(hdc);
    ia().hitpoint = at;
    return at;
}

void CBezier::deletenode(CVector point, CDC*)
{
    if (ncp <= 3) {
        AfxMessageBox("Not enough Control Point", MB_OK);
        return;
    }
    if (!isChainLayout()) {
        deletePoint(point);
        return;
    }
    const std::optional<int> a = anchorNear(point);
    // An end anchor has a handle on one side only: removing it would take points the
    // chain does not have, so the ends stay.
    if (!a || *a == 0 || *a == int(ContP.size()) - 1)
        return;
    ContP.erase(ContP.begin() + (*a - 1), ContP.begin() + (*a + 2));
    addtovecBezier(nullptr);
}

void CBezier::deletePoint(CVector point)
{
    if (int(ContP.size()) != ncp || !knotsUsable())
        return;
    // The first inner control point under the click; the ends stay, as on a chain.
    int i = 1;
    while (i < ncp - 1 && !pointinRegion(point, ContP[std::size_t(i)]))
        ++i;
    if (i >= ncp - 1)
        return;
    if (ncp - 1 < deg + 1) {
        AfxMessageBox("Not enough Control Point", MB_OK);
        return;
    }
    // The point goes with the inner knot nearest its place along the curve (the mean
    // of the knots it spans), so the knots stay clamped and in order.
    double place = 0;
    for (int k = i + 1; k <= i + deg; ++k)
        place += Kn[std::size_t(k)];
    place /= std::max(deg, 1);
    int drop = deg + 1;
    for (int k = deg + 1; k <= ncp - 1; ++k)
        if (std::fabs(Kn[std::size_t(k)] - place) < std::fabs(Kn[std::size_t(drop)] - place))
            drop = k;
    Kn.resize(std::size_t(knotsInUse()));
    Kn.erase(Kn.begin() + drop);
    ContP.erase(ContP.begin() + i);
    addtovecBezier(nullptr);
}

void CBezier::closecurve(CVector, CDC*)
{
    cl = true;
}

void CBezier::translate(CWnd* wnd, CDC* hdc, CVector prevpos, CVector postpos)
{
    if (ffd && FFDbox && select == pnt) {
        FFDbox->translate(wnd, hdc, prevpos, postpos);
        return;
    }
    if (select != pnt || linestate == D4 || libst) {
        // Box handles and the whole figure: the figure's transforms, which reach every
        // control point through UpdateMesh.
        CFigure::translate(wnd, hdc, prevpos, postpos);
        redraw = true;
        return;
    }
    if (multiselect && getLibstatus())
        return;
    if (surf || vol) {
        // A surface's shape is its net, not the curve it was made from: the grabbed net
        // point moves and the mesh is sampled again from the net at the next draw.
        const CVector d = postpos - prevpos;
        const std::size_t n = std::min(C.size(), netSize());
        for (std::size_t k = 0; k < n; ++k)
            if (pointinRegion(prevpos, C[k])) {
                C[k].x += d.x;
                C[k].y += d.y;
                C[k].z += d.z;
                redraw = true;
                break;
            }
        return;
    }
    ia().prevptend = ptend;
    ia().prevptbegin = ptbegin;
    const CVector d = postpos - prevpos;
    const int n = int(ContP.size());
    int j = 0;
    while (j < n && !pointinRegion(prevpos, ContP[std::size_t(j)]))
        ++j;
    if (j == n)
        return;
    multiselect = false;
    DragFeedback feedback(hdc, *this, true);
    if (hdc)
        mesh.displayEdge(hdc);  // erases the curve where it was
    auto shift = [this](int i, const CVector& by) {
        CVector& p = ContP.edit()[std::size_t(i)];
        p.x += by.x;
        p.y += by.y;
        p.z += by.z;
    };
    shift(j, d);
    if (isChainLayout()) {
        if (j % 3 == 0) {
            // An anchor takes its handles along.
            if (j > 0)
                shift(j - 1, d);
            if (j + 1 < n)
                shift(j + 1, d);
        } else if (j % 3 == 1 && j - 1 > 0) {
            shift(j - 2, CVector(0, 0, 0, 1) - d);
        } else if (j % 3 == 2 && j + 1 < n - 1) {
            shift(j + 2, CVector(0, 0, 0, 1) - d);
        }
    }
    redraw = true;
    addtovecBezier(nullptr);
    if (hdc)
        mesh.displayEdge(hdc);  // and draws it where it is now
}

void CBezier::Rotate(int sens, CVector prevpoint, CVector postpoint)
{
    if (ffd && FFDbox && select == pnt) {
        FFDbox->Rotate(sens, prevpoint, postpoint);
        return;
    }
    // The figure's rotation turns the control points (UpdateMesh), so the curve keeps
    // the turn at its next rebuild.
    CFigure::Rotate(sens, prevpoint, postpoint);
}

// ---- trim, break, extend -------------------------------------------------------------------

std::vector<CFigure*> CBezier::delbezier(CVector v1, CVector v2)
{
    const std::optional<int> a1 = anchorNear(v1), a2 = anchorNear(v2);
    const int last = int(ContP.size()) - 1;
    // The first and last anchors have no piece before or after them to cut off.
    if (!a1 || !a2 || *a1 == 0 || *a1 == last || *a2 == 0 || *a2 == last)
        return {};
    return piecesBetween(ContP, {{0, *a1}, {*a2, last}});
}

std::vector<CFigure*> CBezier::breakcurve2(CVector v1, CVector v2)
{
    if (!isChainLayout() || deg != 3)
        return {};
    // The cut is made on a working copy, whose anchors the pieces take; this curve is
    // left as it was, so that a refused cut changes nothing.
    CBezier work;
    work.copyCurveMembers(*this);
    const CVector p1 = work.addnode(v1, nullptr);
    const CVector p2 = v1 == v2 ? p1 : work.addnode(v2, nullptr);
    const std::optional<int> a1 = work.anchorNear(p1), a2 = work.anchorNear(p2);
    const int last = int(work.ContP.size()) - 1;
    if (!a1 || !a2 || *a1 == 0 || *a1 == last || *a2 == 0 || *a2 == last)
        return {};
    return piecesBetween(work.ContP, {{0, *a1}, {*a2, last}});
}

std::vector<CFigure*> CBezier::Trim(std::vector<CVector>& v1, CFigure* f, bool side, bool)
{
    // A full circle is cut at its exact crossings and leaves an arc.
    if (const auto* circle = dynamic_cast<const CCercle*>(this); circle && circle->isFullCircle() && !v1.empty())
        return f == this ? std::vector<CFigure*>{} : trimmedCircle(*circle, v1[0], f, side);
    if (v1.empty() || !isChainLayout() || deg != 3 || !knotsUsable())
        return {};
    const double click = nearestParameter(v1[0]);
    // The crossings of the curve with the cutting edges, by their curve parameters: the
    // curve is followed in small steps and each sign change across an edge's line that
    // lies within the edge is narrowed down by bisection.
    std::vector<double> cuts;
    const double lo = Kn[std::size_t(deg)], hi = Kn[std::size_t(ncp)];
    const int steps = kSearchSamples * std::max(1, (ncp - 1) / 3);
    for (const auto& [a, b] : f == this ? std::vector<std::pair<CVector, CVector>>{} : edgesOf(f)) {
        if (dist(a, b) < 1e-12)
            continue;
        double t0 = lo, s0 = side2d(a, b, pointAt(lo));
        for (int i = 1; i <= steps; ++i) {
            const double t1 = lo + (hi - lo) * i / steps;
            const double s1 = side2d(a, b, pointAt(t1));
            if ((s0 < 0) != (s1 < 0)) {
                double x0 = t0, x1 = t1, g0 = s0;
                for (int k = 0; k < kRefineSteps; ++k) {
                    const double m = (x0 + x1) / 2, gm = side2d(a, b, pointAt(m));
                    if ((gm < 0) == (g0 < 0))
                        x0 = m, g0 = gm;
                    else
                        x1 = m;
                }
                const double t = (x0 + x1) / 2;
                const CVector x = pointAt(t);
                // Within the edge: the crossing's place along it lies in [0, 1].
                const CVector e = b - a;
                const double along = ((x.x - a.x) * e.x + (x.y - a.y) * e.y) / (e.x * e.x + e.y * e.y);
                if (along >= 0 && along <= 1 && t > lo && t < hi)
                    cuts.push_back(t);
            }
            t0 = t1;
            s0 = s1;
        }
    }
    if (cuts.empty()) {
        // Nothing crosses the curve: it is cut at the click and its start is kept.
        std::vector<CFigure*> pieces = breakcurve2(v1[0], v1[0]);
        for (std::size_t i = 1; i < pieces.size(); ++i)
            delete pieces[i];
        pieces.resize(std::min<std::size_t>(pieces.size(), 1));
        return pieces;
    }
    std::optional<double> before, after;
    for (double t : cuts) {
        if (t < click && (!before || t > *before))
            before = t;
        if (t > click && (!after || t < *after))
            after = t;
    }
    CBezier work;
    work.copyCurveMembers(*this);
    // The later cut first, so that the earlier one does not move its anchor; the
    // earlier one then moves the later anchor by the points it adds.
    std::optional<int> ia, ib;
    if (after)
        ib = work.insertAnchor(*after);
    if (before) {
        const int n0 = work.ncp;
        ia = work.insertAnchor(*before);
        if (ib)
            *ib += work.ncp - n0;
    }
    const int last = int(work.ContP.size()) - 1;
    std::vector<std::pair<int, int>> spans;
    if (!side) {
        spans.emplace_back(ia.value_or(0), ib.value_or(last));
    } else {
        if (ia)
            spans.emplace_back(0, *ia);
        if (ib)
            spans.emplace_back(*ib, last);
    }
    return piecesBetween(work.ContP, spans);
}

std::optional<CVector> CBezier::extensionEnd(CFigure* f, CVector v) const
{
    if (!f || f == this || !isChainLayout() || deg != 3)
        return std::nullopt;
    const bool atEnd = dist(v, ContP.back()) < dist(v, ContP.front());
    // The end anchor and the direction the curve leaves it in: from the nearest
    // control point before it that differs from it.
    const int n = int(ContP.size());
    const CVector e = atEnd ? ContP.back() : ContP.front();
    CVector from = e;
    for (int k = 1; k < n && dist(from, e) < 1e-12; ++k)
        from = atEnd ? ContP[std::size_t(n - 1 - k)] : ContP[std::size_t(k)];
    if (dist(from, e) < 1e-12)
        return std::nullopt;
    const CVector dir = e - from;
    double reach = -1;
    for (const auto& [a, b] : edgesOf(f)) {
        // e + s dir = a + r (b - a), in world x and y.
        const CVector ab = b - a;
        const double den = dir.x * ab.y - dir.y * ab.x;
        if (std::abs(den) < 1e-15)
            continue;
        const double s = ((a.x - e.x) * ab.y - (a.y - e.y) * ab.x) / den;
        const double r = ((a.x - e.x) * dir.y - (a.y - e.y) * dir.x) / den;
        if (s > 1e-9 && r >= 0 && r <= 1 && (reach < 0 || s < reach))
            reach = s;
    }
    if (reach < 0)
        return std::nullopt;
    CVector x = e + dir * reach;
    x.w = e.w;
    return x;
}

bool CBezier::extendTo(CFigure* f, CVector v)
{
    const std::optional<CVector> to = extensionEnd(f, v);
    if (!to)
        return false;
    const bool atEnd = dist(v, ContP.back()) < dist(v, ContP.front());
    const CVector e = atEnd ? ContP.back() : ContP.front();
    // A straight cubic segment from the end to the crossing: handles at its thirds.
    const std::vector<CVector> seg = {lerp(e, *to, 1.0 / 3), lerp(e, *to, 2.0 / 3), *to};
    if (atEnd)
        ContP.insert(ContP.end(), seg.begin(), seg.end());
    else
        ContP.insert(ContP.begin(), seg.rbegin(), seg.rend());
    addtovecBezier(nullptr);
    return true;
}

// ---- offset -------------------------------------------------------------------------------------

void CBezier::OffsetMesh(float u, CFigure* f)
{
    auto* target = dynamic_cast<CBezier*>(f);
    if (!target || ContP.empty()) {
        CFigure::OffsetMesh(u, f);
        return;
    }
    // The control polygon of a chain is refined first (each segment halved until it is
    // nearly straight), so that the polygon offset edge by edge follows the curve at
    // the distance u. Other curves offset their control polygon as it is.
    std::vector<CVector> poly;
    const bool isChain = isChainLayout();
    if (isChain) {
        poly.push_back(ContP[0]);
        for (std::size_t s = 0; s + 3 < ContP.size(); s += 3)
            appendFlat(poly, ContP[s], ContP[s + 1], ContP[s + 2], ContP[s + 3], 0);
    } else {
        poly = ContP;
    }
    // Repeated points (a handle on its anchor) have no edge direction: the polygon is
    // offset without them and they take the offset point of the point they repeat.
    std::vector<CVector> distinct;
    std::vector<std::size_t> slot(poly.size());
    for (std::size_t i = 0; i < poly.size(); ++i) {
        if (distinct.empty() || dist(distinct.back(), poly[i]) > 1e-12)
            distinct.push_back(poly[i]);
        slot[i] = distinct.size() - 1;
    }
    if (!mesh2)
        mesh2 = std::make_unique<CMesh>();
    mesh2->empty();
    const int count = int(distinct.size());
    CVertex* prev = nullptr;
    for (int i = 0; i < count; ++i) {
        CVertex* vtx = mesh2->addVertex(new CVertex(distinct[std::size_t(i)], float(i) / count, 0, -1), false);
        if (prev)
            new CEdge(prev, vtx, mesh2->Ecount());
        prev = vtx;
    }
    CMesh scratch(*mesh2);
    mesh2->offset(u, &scratch);
    const std::vector<CVector> moved = scratch.getVectors();
    if (moved.size() != distinct.size())
        return;
    target->ContP.clear();
    target->vMr.clear();
    for (std::size_t i = 0; i < poly.size(); ++i) {
        CVector p = moved[slot[i]];
        p.w = poly[i].w;
        target->ContP.push_back(p);
    }
    target->chain = isChain;
    if (!isChain) {
        target->CP = target->ContP;
        target->ncp = int(target->ContP.size());
    }
    target->addtovecBezier(nullptr);
}

// CDraw: the snapping side of the drawing. The switch and the entry points forward to
// the snap engine snappy; the queries go the other way: the engine asks them for a
// figure's end, mid, centre, nearest or crossing point near the cursor (world points).
#include "document/Draw.h"

#include "geometry/Ray.h"
#include "geometry/Tangents.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

const char* const kGroupName = "CLibS";

// Calls fn on f, or for a group on its members in member order (groups within groups
// too), until fn answers true. Placements are groups whose members stand where the
// placement put them, so their points are the members' own.
template <typename Fn>
bool anyMember(CFigure* f, Fn&& fn)
{
    if (!f)
        return false;
    if (f->getName() == kGroupName) {
        if (auto* group = dynamic_cast<CLibS*>(f)) {
            for (CFigure* child : group->elem)
                if (anyMember(child, fn))
                    return true;
            return false;
        }
    }
    return fn(f);
}

// Whether the hit test finds an edge of f (not a group) under v. The snap only aims:
// the hit test marks the figure it finds as clicked (and clears the mark on a miss),
// which the figure's next drawing would turn into the handles of a selection the
// drawing does not hold, or take from one it holds: the marks go back as they were.
bool aimedHit(CFigure* f, CVector v)
{
    const bool clicked = f->click;
    const SELECT mode = f->getselectmode();
    const bool hit = f->inRegion(v);
    f->click = clicked;
    f->setselectmode(mode);
    return hit;
}

// Calls fn on each figure whose edge the hit test finds under v: f itself, or for a
// group each member hit, in member order, until fn answers true. A group keeps no
// picked segment of its own, so its crossings and circles are those of its members.
template <typename Fn>
bool anyHit(CFigure* f, CVector v, Fn&& fn)
{
    return anyMember(f, [&](CFigure* m) { return aimedHit(m, v) && fn(m); });
}

// Pick tolerance of the edge and node hit tests, pixels (CEdge::onEdge, pointinRegion).
constexpr double kHitPixels = 10;
// The snap queries' box filter: a figure's box grown by this (drawing units) must hold
// the cursor (CFigure::inBox).
constexpr double kSnapReach = 100;

// Calls visit on the figures at the given list positions, or on every one of the first
// n when there is no such list, in list order, until one answers true.
template <typename Visit>
bool visitListed(CDraw& d, int n, const std::vector<int>* near, Visit visit)
{
    if (near) {
        for (int i : *near)
            if (CFigure* f = d.fig[size_t(i)]; f && visit(f))
                return true;
        return false;
    }
    for (int i = 0; i < n; ++i)
        if (CFigure* f = d.fig[size_t(i)]; f && visit(f))
            return true;
    return false;
}

// Calls visit on the first fit figures of the list in list order (with the box filter:
// only those whose box, grown by 100 drawing units, holds v) until one answers true.
// The drawing's index names the figures that can pass the filter; without the filter
// it names those whose nodes lie within the edge pick distance of v on screen.
template <typename Visit>
bool firstListed(CDraw& d, const CVector* boxFilter, CVector at, Visit visit)
{
    const int n = std::clamp(d.fit, 0, int(d.fig.size()));
    std::vector<int> near;
    bool indexed = false;
    if (boxFilter) {
        CAABB q;
        q.empty();
        CVector c = *boxFilter;
        q.add(c);
        q.inflate(float(kSnapReach));
        // A selected figure may keep a box of its own (several figures transformed
        // together): it is always asked.
        indexed = d.nearFigures(q, n, near, true);
    } else {
        indexed = d.nearPixels(at, kHitPixels, n, near);
    }
    return visitListed(d, n, indexed ? &near : nullptr, [&](CFigure* f) {
        if (boxFilter && !f->inBox(*boxFilter))
            return false;
        return visit(f);
    });
}

// The first figure near v (box filter) that finds a snap point of mode wins.
bool snapNear(CDraw& d, CVector& v, CVector& vl, const char* mode, CDC* dc)
{
    const CVector cursor = v;
    return firstListed(d, &cursor, cursor, [&](CFigure* f) { return f->fsnap(v, vl, mode, dc); });
}

// A circle or circular arc under a point, as the tangent snap reads it.
struct TangentCircle {
    const CFigure* figure = nullptr;
    CVector centre;
    double radius = 0, from = 0, sweep = 0;
    // Whether the point of the circle at q's angle belongs to the outline.
    bool holds(const CVector& q) const
    {
        constexpr double turn = 2 * std::numbers::pi;
        if (std::fabs(sweep) >= turn - 1e-12)
            return true;
        const double sense = sweep < 0 ? -1 : 1;
        double t = std::fmod(sense * (std::atan2(q.y - centre.y, q.x - centre.x) - from), turn);
        if (t < 0)
            t += turn;
        return t <= std::fabs(sweep) + 1e-12;
    }
};

// The first circle or circular arc of a shown layer whose outline passes under v
// (within the pick distance on screen); a circle inside a group counts too.
TangentCircle circleUnder(CDraw& d, CVector v)
{
    TangentCircle found;
    firstListed(d, &v, v, [&](CFigure* f) {
        if (!f->getLayer().on)
            return false;
        return anyHit(f, v, [&](CFigure* h) {
            const auto* c = dynamic_cast<const CCercle*>(h);
            if (!c || !c->circularArc(found.centre, found.radius, found.from, found.sweep))
                return false;
            found.figure = c;
            return true;
        });
    });
    return found;
}

// The foot of the perpendicular from `from` on the straight edge of f under v (a line,
// polyline or rectangle; curves keep a polygon of their outline, whose edges are no
// edges of the figure). Worked in the drawing's numbers on the edge's own ends, so the
// foot lies on the edge exactly.
bool footOnEdge(CFigure* f, const CVector& v, const CVector& from, CVector& foot)
{
    if (!dynamic_cast<CLine*>(f))
        return false;
    f->ptbegin.takeMesh();
    CVector rv, uv;
    float u = -1;
    if (!f->mesh.PtonEdge(v, rv, u, uv))
        return false;
    const CVector a = f->mesh.Vector(int(uv.x)), b = f->mesh.Vector(int(uv.y));
    const CVector d = b - a;
    const double dd = d.dot(d);
    if (!(dd > 0) || !std::isfinite(dd))
        return false;
    const double t = (from - a).dot(d) / dd;
    if (t < 0 || t > 1)
        return false;
    CVector q = a + d * t;
    q.w = 1;
    // A start on the edge's own line has no perpendicular onto it.
    const CVector off = from - q;
    if (off.dot(off) <= 1e-18 * dd)
        return false;
    foot = q;
    return true;
}

double distance(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The parallel and perpendicular pulls depend on the cursor and the track only, not on
// the figure asked (no figure class has pulls of its own): the first figure of the
// list answers for all of them, as the walk over the list would.
template <typename Pull>
bool firstPull(CDraw& d, Pull pull)
{
    const int n = std::clamp(d.fit, 0, int(d.fig.size()));
    for (int i = 0; i < n; ++i)
        if (CFigure* f = d.fig[size_t(i)])
            return pull(f);
    return false;
}

}  // namespace

void CDraw::setsnap(bool on)
{
    snap = on;
}

bool CDraw::fsnap(CVector& p, CDC* dc)
{
    snappy.execute(p, dc);
    return false;
}

bool CDraw::fsnapPoint(CVector& p, CDC* dc)
{
    snappy.executePoint(p, dc);
    return true;
}

bool CDraw::fsnapInit()
{
    snappy.init();
    return true;
}

void CDraw::getsnap(std::vector<CProperty*> settings)
{
    snappy.setval(std::move(settings));
}

void CDraw::setsnap(std::vector<CProperty*> settings, CDC* dc)
{
    snappy.init(std::move(settings), this, dc);
}

void CDraw::setsnapplane(CString plane)
{
    // The plane snap is global to the view; any frame sets it.
    CTVector frame;
    frame.setsnapplane(plane);
}

bool CDraw::getSnapEndPoint(CVector& v, CVector& vl, CDC* dc)
{
    return snapNear(*this, v, vl, "endpoint", dc);
}

bool CDraw::getSnapMidPoint(CVector& v, CVector& vl, CDC* dc)
{
    return snapNear(*this, v, vl, "midpoint", dc);
}

bool CDraw::getSnapNearest(CVector& v, CVector& vl, CDC* dc)
{
    return snapNear(*this, v, vl, "nearest", dc);
}

bool CDraw::getSnapCenter(CVector& v, CDC* dc)
{
    return snapNear(*this, v, v0, "center", dc);
}

bool CDraw::getSnapExten(CVector& v, CDC* dc)
{
    // The extension follows a figure's line away from the figure, beyond its box, so
    // every figure is asked.
    // The nearest point of an edge lies within the edge pick distance on screen.
    const CVector cursor = v;
    return firstListed(*this, nullptr, cursor, [&](CFigure* f) { return f->fsnap(v, v0, "nearest", dc); });
}

bool CDraw::getSnapInter(CVector& v, CDC*)
{
    CFigure* hit[2] = {nullptr, nullptr};
    int found = 0;
    const CVector cursor = v;
    firstListed(*this, &cursor, cursor, [&](CFigure* f) {
        return anyHit(f, cursor, [&](CFigure* h) {
            hit[found++] = h;
            return found == 2;
        });
    });
    if (found < 2)
        return false;
    // The crossing needs a picked segment on both; parallel segments have none (the
    // ray's no-intersection marker): a miss, not a point.
    if (hit[0]->iaView().selectvec.size() < 3 || hit[1]->iaView().selectvec.size() < 3)
        return false;
    CVector w = v;
    hit[0]->intersect(hit[1], w);
    if (w.x == kRayNoIntersection && w.y == kRayNoIntersection)
        return false;
    v = w;
    return true;
}

void CDraw::getAppInt(CVector&)
{
}

void CDraw::getSnapTangent(CVector& v, CDC*)
{
    if (!pLine.drawingSegment()) {
        m_tangentMoved = false;
        return;
    }
    // The press of this segment: its start, unless this snap moved that start.
    const CVector start = pLine.segmentStart();
    if (!m_tangentMoved || !(start.x == m_tangentStart.x && start.y == m_tangentStart.y && start.z == m_tangentStart.z))
        m_tangentPress = start;
    const CVector press = m_tangentPress;
    auto startAt = [&](const CVector& p) {
        pLine.moveSegmentStart(p);
        m_tangentStart = pLine.segmentStart();
        m_tangentMoved = true;
    };
    startAt(press);

    const TangentCircle to = circleUnder(*this, v);
    if (!to.figure)
        return;
    if (pLine.segmentStartMovable()) {
        const TangentCircle from = circleUnder(*this, press);
        if (from.figure && from.figure != to.figure) {
            const std::pair<CVector, CVector>* best = nullptr;
            const auto lines = tangents::common(from.centre, from.radius, to.centre, to.radius);
            double nearest = 0;
            for (const auto& line : lines) {
                if (!from.holds(line.first) || !to.holds(line.second))
                    continue;
                const double d = distance(line.first, press) + distance(line.second, v);
                if (!best || d < nearest) {
                    best = &line;
                    nearest = d;
                }
            }
            if (best) {
                startAt(best->first);
                v = best->second;
                return;
            }
        }
    }
    const CVector* best = nullptr;
    const std::vector<CVector> touching = tangents::fromPoint(press, to.centre, to.radius);
    for (const CVector& t : touching)
        if (to.holds(t) && (!best || distance(t, v) < distance(*best, v)))
            best = &t;
    if (best)
        v = *best;
}

bool CDraw::getSnapFoot(CVector& v, CDC*)
{
    if (!pLine.drawingSegment())
        return false;
    const CVector from = pLine.segmentStart();
    const CVector cursor = v;
    CVector foot;
    const auto onEdge = [&](CFigure* f) { return anyMember(f, [&](CFigure* m) { return footOnEdge(m, cursor, from, foot); }); };
    if (!firstListed(*this, &cursor, cursor, onEdge))
        return false;
    v = foot;
    return true;
}

bool CDraw::getSnapPara(CVector vl, CVector& vs, CVector& v, CDC*)
{
    return firstPull(*this, [&](CFigure* f) { return f->snappara(vl, vs, v); });
}

bool CDraw::getSnapPerp(CVector vl, CVector vs, CVector& v, CDC*)
{
    return firstPull(*this, [&](CFigure* f) { return f->snapperp(vl, vs, v); });
}

// ---- the index ------------------------------------------------------------------------------

bool CDraw::nearFigures(const CAABB& q, int limit, std::vector<int>& out, bool withSelection)
{
    return m_index.near(fig, q, limit, out, withSelection ? &vs : nullptr);
}

bool CDraw::nearPixels(CVector p, double pixels, int limit, std::vector<int>& out, bool withSelection)
{
    CAABB q;
    if (!CSpatialIndex::pixelReach(p, pixels, q))
        return false;
    return nearFigures(q, limit, out, withSelection);
}

std::vector<int> CDraw::nearPixelsOrAll(CVector p, double pixels, int limit, bool withSelection)
{
    std::vector<int> out;
    if (nearPixels(p, pixels, limit, out, withSelection))
        return out;
    out.resize(std::size_t(std::max(limit, 0)));
    for (int i = 0; i < limit; ++i)
        out[std::size_t(i)] = i;
    return out;
}

void CDraw::reindex()
{
    m_index.listChanged();
}

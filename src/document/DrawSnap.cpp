// CDraw: the snapping side of the drawing. The switch and the entry points forward to
// the snap engine snappy; the queries go the other way: the engine asks them for a
// figure's end, mid, centre, nearest or crossing point near the cursor (world points).
#include "document/Draw.h"

#include "geometry/Ray.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

const char* const kGroupName = "CLibS";

// The figure whose edge the hit test finds under v: f itself, or for a group the
// member hit (searched in member order, groups within groups too). A group keeps no
// picked segment of its own, so its crossing is that of the member under the cursor.
CFigure* hitFigure(CFigure* f, CVector v)
{
    if (!f)
        return nullptr;
    if (f->getName() == kGroupName) {
        if (auto* group = dynamic_cast<CLibS*>(f)) {
            for (CFigure* child : group->elem)
                if (CFigure* hit = hitFigure(child, v))
                    return hit;
            return nullptr;
        }
    }
    return f->inRegion(v) ? f : nullptr;
}

// Calls visit on the first fit figures of the list in list order (with the box filter:
// only those whose box, grown by 100 drawing units, holds v) until one answers true.
// Nothing is copied or allocated: the queries run on every mouse move.
template <typename Visit>
bool firstListed(CDraw& d, const CVector* boxFilter, Visit visit)
{
    const int n = std::clamp(d.fit, 0, int(d.fig.size()));
    for (int i = 0; i < n; ++i) {
        CFigure* f = d.fig[size_t(i)];
        if (!f || (boxFilter && !f->inBox(*boxFilter)))
            continue;
        if (visit(f))
            return true;
    }
    return false;
}

// The first figure near v (box filter) that finds a snap point of mode wins.
bool snapNear(CDraw& d, CVector& v, CVector& vl, const char* mode, CDC* dc)
{
    const CVector cursor = v;
    return firstListed(d, &cursor, [&](CFigure* f) { return f->fsnap(v, vl, mode, dc); });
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
    return firstListed(*this, nullptr, [&](CFigure* f) { return f->fsnap(v, v0, "nearest", dc); });
}

bool CDraw::getSnapInter(CVector& v, CDC*)
{
    CFigure* hit[2] = {nullptr, nullptr};
    int found = 0;
    const CVector cursor = v;
    firstListed(*this, &cursor, [&](CFigure* f) {
        if (CFigure* h = hitFigure(f, cursor))
            hit[found++] = h;
        return found == 2;
    });
    if (found < 2)
        return false;
    // The crossing needs a picked segment on both; parallel segments have none (the
    // ray's no-intersection marker): a miss, not a point.
    if (hit[0]->selectvec.size() < 3 || hit[1]->selectvec.size() < 3)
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

void CDraw::getSnapTangent(CVector&, CDC*)
{
}

bool CDraw::getSnapPara(CVector vl, CVector& vs, CVector& v, CDC*)
{
    return firstListed(*this, nullptr, [&](CFigure* f) { return f->snappara(vl, vs, v); });
}

bool CDraw::getSnapPerp(CVector vl, CVector vs, CVector& v, CDC*)
{
    return firstListed(*this, nullptr, [&](CFigure* f) { return f->snapperp(vl, vs, v); });
}

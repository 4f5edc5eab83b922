// Hit tests of the figure base class: the handles of the selection box, the outline
// (clipped to the window or tested on the figure's own mesh), nodes, edges, the
// neighbourhood of the box, and which side of a closed outline a point lies on.
// Every "near" is the shared 10-pixel pick test pointinRegion.
#include "figure/Figure.h"
#include "figure/FigureSnap.h"
#include "figure/RectOutline.h"
#include "geometry/Ray.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <algorithm>

namespace {

// Handle i of the list, when the list holds it.
bool nearHandle(const std::vector<CVector>& core, std::size_t i, CVector point)
{
    return i < core.size() && pointinRegion(core[i], point);
}

// Whether p lies within the bounded segment a -> b; points up to a hair beyond the
// ends count (the crossing at a node is told apart by the caller).
bool withinSegment(const CVector& a, const CVector& b, const CVector& p)
{
    const CVector d = b - a;
    const double len2 = d.dot(d);
    if (len2 == 0)
        return false;
    const double t = (p - a).dot(d) / len2;
    const double slack = 1e-9;
    return t >= -slack && t <= 1 + slack;
}

// Winding number of the outline about v in x and y; a vertex on the ray is counted by
// the half-open rule, so it never needs another direction.
int windingNumber(const std::vector<CVector>& b, const std::vector<CVector>& e, const CVector& v)
{
    int wn = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const CVector& a = b[i];
        const CVector& c = e[i];
        const double left = (c.x - a.x) * (v.y - a.y) - (c.y - a.y) * (v.x - a.x);
        if (a.y <= v.y) {
            if (c.y > v.y && left > 0)
                ++wn;
        } else if (c.y <= v.y && left < 0) {
            --wn;
        }
    }
    return wn;
}

}  // namespace

bool CFigure::Rectangleselect(CVector point)
{
    if (!multiselect && !libst)
        updatecore();
    else
        setcore();
    // Made from the box here unless the figure holds them (interaction state).
    const std::vector<CVector> h = handles();
    if (h.empty())
        return false;

    auto grab = [this](RECSELECT kind) {
        recselectpoint = kind;
        recselect = true;
        return true;
    };

    if (ptbegin.size() == 2) {
        // A single segment: its side midpoints win over the corners.
        if (nearHandle(h, 9, point) || nearHandle(h, 11, point))
            return grab(vsca);
        if (nearHandle(h, 10, point) || nearHandle(h, 12, point))
            return grab(hsca);
        select = full;
    }
    for (int i = 0; i < 8; ++i)
        if (pointinRegion(box.corner(i), point))
            return grab(fsca);
    if (nearHandle(h, 14, point) || nearHandle(h, 9, point) || nearHandle(h, 11, point))
        return grab(vsca);
    if (nearHandle(h, 10, point) || nearHandle(h, 12, point))
        return grab(hsca);
    if (nearHandle(h, 13, point))
        return grab(rotsca);
    if (pointinRegion(rotateCenter, point))
        return grab(rotmsca);
    recselect = false;
    return false;
}

bool CFigure::PtinRegion(CVector point)
{
    if (Rectangleselect(point)) {
        if (recselectpoint != rotsca && recselectpoint != rotmsca)
            rotateCenter = box.getclosestOpCorner(point);
        if (recselectpoint == rotsca) {
            angle = 0;
            if (iaView().prevrotateCenter == extrasView().v0)
                rotateCenter = box.center();
        }
        click = true;
        select = st;
        return true;
    }

    auto miss = [this]() {
        click = false;
        // A figure without interaction state has no rotation centre to forget.
        if (CInteraction* own = iaOwn())
            own->prevrotateCenter = extrasView().v0;
        return false;
    };

    CAABB near = box;
    near.inflate(20);
    if (!near.ccontainpts(CPoint(point)))
        return miss();

    // Test a copy clipped by the figure's clip shapes and by the window, so that
    // an edge outside the window cannot be picked. The copy behaves as the
    // temporary line figure would: neither overrides copy, Clip or updatecore.
    CFigure probe;
    probe.copy(this);
    const std::vector<CFigure*> shapes = probe.extrasView().clipshape;
    for (CFigure* f : shapes)
        delete probe.Clip(f, true);
    CFigure screen;
    buildScreenOutline(screen);
    delete probe.Clip(&screen, true);
    if (probe.hasExtras())
        std::erase(probe.extras().clipshape, &screen);

    CVector uv;
    float f = -1;
    CVector foot = iaView().hitpoint;
    if (probe.mesh.PtonEdge(point, foot, f, uv)) {
        click = true;
        select = full;
        CInteraction& s = ia();
        s.jpetit = f;
        s.hitpoint = foot;
        s.selectvec = {probe.mesh.Vector(int(uv.x)), foot, probe.mesh.Vector(int(uv.y))};
        rotateCenter = box.center();
        return true;
    }
    // A miss marks the picked segment unset; a figure without interaction state has
    // none (an empty one) and gets no state for a miss.
    if (CInteraction* own = iaOwn())
        own->selectvec = {CVector(0, 0, 0, 1), CVector(0, 0, 0, 1)};
    return miss();
}

bool CFigure::inRegion(CVector point)
{
    updatecore();
    if (Rectangleselect(point) && !multcore)
        select = st;

    CVector uv;
    float f = -1;
    CVector foot = iaView().hitpoint;
    if (!mesh.PtonEdge(point, foot, f, uv)) {
        if (CInteraction* own = iaOwn()) {
            own->hitpoint = foot;
            own->selectvec.clear();
        }
        click = false;
        return false;
    }
    click = true;
    select = full;
    CInteraction& s = ia();
    s.jpetit = f + uv.x;
    s.hitpoint = foot;
    s.selectvec = {mesh.Vector(int(uv.x)), foot, mesh.Vector(int(uv.y)), CVector(uv.x, uv.y, s.jpetit, 1)};
    return true;
}

bool CFigure::PtinNode(CVector point, int)
{
    int i = -1;
    return PtinNode2(point, i);
}

bool CFigure::PtinNode2(CVector point, int& i)
{
    int id = -1;
    if (!mesh.PtonVertex(point, id))
        return false;
    i = id;
    click = true;
    select = pnt;
    recselect = false;
    return true;
}

bool CFigure::PtinEdge(CVector point, int& i)
{
    CVector foot, uv;
    float f = -1;
    if (!mesh.PtonEdge(point, foot, f, uv))
        return false;
    click = true;
    i = int(uv.z);
    select = pnt;
    recselect = false;
    return true;
}

double CFigure::pickDistance(CVector point)
{
    // On screen; where the view shows the figure as no more than a point (no view set
    // up), in the drawing's x and y instead.
    const CVector world = point;
    point.v2D();
    double best = -1, flat = -1;
    bool seen = false;
    auto keep = [](double& to, double d) {
        if (to < 0 || d < to)
            to = d;
    };
    auto segment = [](const CVector& p, const CVector& a, const CVector& b) {
        const double lx = b.x - a.x, ly = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
        const double ll = lx * lx + ly * ly;
        const double t = ll > 0 ? std::clamp((px * lx + py * ly) / ll, 0.0, 1.0) : 0.0;
        return std::hypot(px - t * lx, py - t * ly);
    };
    for (const auto& [id, e] : mesh.edges()) {
        CVector a = e->Start()->v, b = e->End()->v;
        keep(flat, segment(world, a, b));
        a.v2D();
        b.v2D();
        seen = seen || a.x != b.x || a.y != b.y;
        keep(best, segment(point, a, b));
    }
    if (best < 0)
        for (CVector v : mesh.getVectors()) {
            keep(flat, std::hypot(world.x - v.x, world.y - v.y));
            v.v2D();
            keep(best, std::hypot(point.x - v.x, point.y - v.y));
        }
    if (!seen && flat >= 0)
        return flat;
    return best < 0 ? 0 : best;
}

bool CFigure::inBox(CVector v)
{
    updatecore();
    CAABB near = box;
    near.inflate(100);
    return near.containpts(v);
}

bool CFigure::isInside(CVector v, bool)
{
    const std::size_t n = std::min(ptbegin.size(), ptend.size());

    // On the outline (or on one of its nodes) counts as inside.
    for (std::size_t i = 0; i < n; ++i) {
        const CVector a = ptbegin[i];
        const CVector b = ptend[i];
        if (v == a)
            return false;
        const double len = absc(b - a, false);
        const double dist = absc(v - a, false);
        if (len == 0 || dist == 0)
            continue;
        const CVector d = (b - a) / len;
        const CVector w = (v - a) / dist;
        const float cosine = float(d.dot(w));
        if (cosine != 1.0f && cosine != -1.0f)
            continue;
        if (absc(v - (a + b) / 2, false) <= len / 2)
            return false;
    }

    // Count the crossings of a ray from v; a ray through a node of the outline is
    // turned by 15 degrees and cast again.
    const isunique distinct;
    for (int k = 0; k < 24; ++k) {
        const CVector dk = polarc(1, k * pi / 12, true);
        CRay line(v, v + dk, false);
        std::vector<CVector> hits;
        bool throughNode = false;
        for (std::size_t i = 0; i < n && !throughNode; ++i) {
            CRay seg(ptbegin[i], ptend[i], true);
            const CVector p = seg.Intersect(line);
            if (p.x == kRayNoIntersection && p.y == kRayNoIntersection)
                continue;
            // The ray's own slack would accept crossings a little beyond a segment's
            // ends, which would count one crossing twice near every node.
            if (!withinSegment(ptbegin[i], ptend[i], p))
                continue;
            if (p == ptbegin[i] || p == ptend[i]) {
                throughNode = true;
                break;
            }
            if ((p - v).dot(dk) < 0)
                continue;
            bool held = false;
            for (const CVector& h : hits)
                if (!distinct(p, h)) {
                    held = true;
                    break;
                }
            if (!held)
                hits.push_back(p);
        }
        if (!throughNode)
            return hits.size() % 2 == 0;
    }
    // Every one of the 24 directions met a node: decide by the winding number, which
    // needs no particular direction.
    return windingNumber(ptbegin, ptend, v) == 0;
}

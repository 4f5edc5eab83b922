// Geometry of a single edge: its ends, direction and normal, the point under a click
// (in screen pixels, 10-pixel tolerance), crossings with another edge through CRay,
// the split at a curve parameter and the initialisers that rebuild an edge in a copy.
#include "geometry/AABB.h"
#include "geometry/Ray.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <cassert>
#include <cmath>

namespace {
// Pick tolerance of a click against an edge's line, in pixels.
constexpr double kEdgePickPixels = 10.0;

// The marker of a degenerate direction: the point (0, 0, 0) with w = 1.
CVector zeroPoint()
{
    return CVector(0, 0, 0, 1);
}

// Parameter carried by an end vertex: an end without parameter counts as 1, so a
// chain whose vertices carry none is measured in fractions of each edge, and the
// closing edge of a closed curve (whose end sits at parameter 0) ends at 1.
float endParam(const CVertex* v)
{
    return v->un == 0 ? 1.0f : v->un;
}

bool isRayMiss(const CVector& v)
{
    return v.x == kRayNoIntersection && v.y == kRayNoIntersection;
}
}  // namespace

// ---- access -------------------------------------------------------------

CVector CEdge::VertexPos(int n) const
{
    assert(n == 0 || n == 1);
    return n == 0 ? sit->v : sjt->v;
}

CVertex* CEdge::Vertex(int n) const
{
    assert(n == 0 || n == 1);
    return n == 0 ? sit : sjt;
}

int CEdge::operator=(const CEdge& e)
{
    it = e.it;
    return it;
}

// ---- direction and vectors ------------------------------------------------

CVector CEdge::getVector(int i) const
{
    if (i == 0)
        return sit->v;
    if (i == 1)
        return sjt->v;
    if (sit->v == sjt->v)
        return zeroPoint();
    return sjt->v - sit->v;
}

CVector CEdge::vDir() const
{
    if (sit->v == sjt->v)
        return zeroPoint();
    CVector d = sjt->v - sit->v;
    d.Normalise();
    return d;
}

CVector CEdge::getNormal() const
{
    // A quarter turn to the left of the direction, within the work plane.
    const double angle = argu(vDir(), false) + pi / 2;
    return polarc(1.0, angle, false);
}

void CEdge::setVector(CVector v, int i)
{
    if (i <= 0) {
        sjt->updatev(sit->v + v);
    } else if (i == 1) {
        sit->updatev(sjt->v - v);
    } else {
        return;
    }
}

// ---- point queries ----------------------------------------------------------

float CEdge::onEdge(CVector v, CVector& foot)
{
    // Steps 1 to 5 work in screen pixels, so the tolerance does not depend on zoom.
    CVector s = sit->v;
    CVector e = sjt->v;
    CVector p = v;
    s.v2D();
    e.v2D();
    p.v2D();

    const double lx = e.x - s.x, ly = e.y - s.y;
    const double px = p.x - s.x, py = p.y - s.y;
    const double ll = lx * lx + ly * ly;
    if (ll == 0)
        return -1.0f;  // an edge of zero pixel length has no inner point
    const double t0 = (px * lx + py * ly) / ll;
    const double fx = t0 * lx, fy = t0 * ly;
    const double d = std::sqrt((px - fx) * (px - fx) + (py - fy) * (py - fy));
    if (d >= kEdgePickPixels)
        return -1.0f;

    // The foot in pixels must lie in the pixel box of the edge (bounds inclusive).
    CVector footPixel(s.x + fx, s.y + fy, 0, 1);
    CAABB box;
    box.empty();
    box.add(s);
    box.add(e);
    if (!box.containpts(footPixel))
        return -1.0f;

    const double t = std::sqrt(fx * fx + fy * fy) / std::sqrt(ll);
    footPixel.v3D();
    foot = footPixel;
    // A foot exactly on an end vertex is a click on the node, not on the edge.
    if (t == 0.0 || t == 1.0)
        return -1.0f;

    const float u0 = sit->un;
    const float u1 = endParam(sjt);
    return float(u0 + (u1 - u0) * t);
}

float CEdge::project(CVector v, CVector* foot)
{
    const CVector dir = vDir();
    const CVector w = v - sit->v;
    const double dd = dir.dot(dir);
    // A zero-length edge has no line: the distance is that to its one point.
    const CVector q = dd == 0 ? CVector(0, 0, 0, 1) : dir * (w.dot(dir) / dd);
    if (foot)
        *foot = sit->v + q;
    return float(absc(w - q, false));
}

bool CEdge::onRight(CVector v) const
{
    return (sjt->v - sit->v).dot(v - sit->v) > 0;
}

// ---- intersections ----------------------------------------------------------

int CEdge::intersect(CEdge* e, CVector& v)
{
    CRay mine(sit->v, sjt->v, true);
    CRay other(e->sit->v, e->sjt->v, true);
    const CVector hit = mine.Intersect(other);
    if (isRayMiss(hit))
        return 0;
    v = hit;
    return 1;
}

int CEdge::intersect2(CEdge* e, CVector& v)
{
    // This edge as an infinite line, e as a segment.
    CRay mine(sit->v, sjt->v, false);
    CRay other(e->sit->v, e->sjt->v, true);
    const CVector hit = other.Intersect(mine);
    if (isRayMiss(hit))
        return 0;
    v = hit;
    return 1;
}

// ---- splitting --------------------------------------------------------------

CVertex* CEdge::splitEdge(float u)
{
    CVertex* a = sit;
    CVertex* b = sjt;
    const float u0 = a->un;
    const float u1 = endParam(b);
    // Ends carrying the same parameter give no way back from u to a place on the
    // edge; the new node then goes to the middle instead of to a division by zero.
    const double t = u1 == u0 ? 0.5 : (double(u) - u0) / (double(u1) - u0);

    const CVector pos = a->v + (b->v - a->v) * t;
    const float vn = float(a->vn + (b->vn - a->vn) * t);
    const CVector normal = a->n + (b->n - a->n) * t;

    CVertex* nv = new CVertex(pos, u, vn, -1);
    nv->setnormal(normal);
    mesh->addVertex(nv, false);

    // This edge leaves its ends but stays in the store: the caller deletes it by id.
    a->RemoveAdjEdge(this);
    b->RemoveAdjEdge(this);
    new CEdge(a, nv, -1);
    new CEdge(nv, b, -1);
    return nv;
}

// ---- copy initialisers ------------------------------------------------------

void CEdge::initcopy(CEdge* e)
{
    initcopy2(e, 0);
}

void CEdge::initcopy2(CEdge* e, int j)
{
    it = e->it;
    sit = mesh->Vertex(e->sit->sit + j);
    sjt = mesh->Vertex(e->sjt->sit + j);
    if (sit)
        sit->addAdjE(this);
    if (sjt)
        sjt->addAdjE(this);
    // The triangle references point at triangles of e's own mesh; the copier
    // attaches the copied triangles itself, so none are taken over here.
    adjT.clear();
    adjt = 0;
    constrained = e->constrained;
}

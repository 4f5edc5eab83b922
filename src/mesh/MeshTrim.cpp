// Trim and extend of edge chains: cutting a chain at the curves that cross it
// (the clicked piece, or every piece inside or outside another outline), the three
// inside tests on an edge's midpoint (x and y only), the extension of a chain's open
// ends to the nearest crossing, and the small edge queries that sit beside them.
#include "geometry/Ray.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/Message.h"

#include <exception>
#include <set>
#include <vector>

namespace {

// Crossings closer than this (drawing units) to one already found are the same one,
// so a crossing at a node shared by two edges of the other mesh counts once.
constexpr double kSameCrossing = 1.0;

bool nearAny(const std::vector<CVector>& points, const CVector& x)
{
    for (const CVector& p : points)
        if (absc(p - x, false) < kSameCrossing)
            return true;
    return false;
}

CVector midpoint(const CEdge* e)
{
    return (e->VertexPos(0) + e->VertexPos(1)) / 2;
}

// z of the cross product (b - a) x (c - a): positive when c lies left of a -> b.
double leftOf(const CVector& a, const CVector& b, const CVector& c)
{
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Puts a node under every crossing point into both meshes.
void splitAtCrossings(CMesh* self, CMesh* other, const std::vector<CVector>& points)
{
    for (const CVector& x : points) {
        self->addVertexonEdge(x);
        other->addVertexonEdge(x);
    }
}

// Where the view shows a point, in view units (a pixel each), not clamped to the
// screen.
CVector seen(CVector p)
{
    const CVector c = p.camxyz();
    if (CVector::getPerspective() && c.z > 0)
        return CVector(c.x / c.z * CVector::n, c.y / c.z * CVector::n, 0, 1);
    return CVector(c.x, c.y, 0, 1);
}

// The crossing of edges e and o as the view shows them (their pixels, with the segment
// test's slack in pixels), x the point of e under it: edges that cross on the screen
// at different depths still meet there.
bool crossSeen(const CEdge* e, const CEdge* o, CVector& x)
{
    const CVector s = e->VertexPos(0), t = e->VertexPos(1);
    const CVector a = seen(s), b = seen(t);
    CRay mine(a, b, true);
    CRay other(seen(o->VertexPos(0)), seen(o->VertexPos(1)), true);
    const CVector hit = mine.Intersect(other);
    if (hit.x == kRayNoIntersection && hit.y == kRayNoIntersection)
        return false;
    const CVector ab = b - a;
    const double ll = ab.dot(ab);
    if (!(ll > 0))
        return false;
    const double k = (hit - a).dot(ab) / ll;
    x = s + (t - s) * k;
    x.w = s.w;
    return true;
}

}  // namespace

// ---- trims --------------------------------------------------------------------

void CMesh::TrimEdge3(CVector v, CMesh* m)
{
    touch();
    if (!m)
        return;
    CEdge* clicked = nullptr;
    for (const auto& [id, e] : edges()) {
        CVector foot;
        if (e->onEdge(v, foot) != -1)
            clicked = e;
    }
    if (!clicked)
        return;

    // A cutter drawn at another depth crosses the clicked edge where the screen
    // shows it crossing: that point of the clicked edge is the crossing.
    std::vector<CVector> crossings;
    for (const auto& [id, e2] : m->edges()) {
        CVector x;
        if ((clicked->intersect(e2, x) || crossSeen(clicked, e2, x)) && !nearAny(crossings, x))
            crossings.push_back(x);
    }
    // `clicked` is split (and deleted) from here on; only the click point is kept.
    splitAtCrossings(this, m, crossings);

    try {
        for (const auto& [id, e] : edges()) {
            CVector foot;
            if (e->onEdge(v, foot) != -1) {
                DeleteEdge(id);
                break;
            }
        }
    } catch (const std::exception&) {
        AfxMessageBox("Trim Delete Egde Problem");
    }
}

void CMesh::TrimEdge(std::vector<CVector>& vn, CMesh* m, bool side, bool st)
{
    touch();
    if (!m)
        return;
    // Crossings take the 5-unit slack of the segment test, as the clicked trim does:
    // a side ending just short of the other outline still splits it. A slack point
    // beyond an edge's end does not split that edge (no foot within it), and the
    // inside tests below count a node level with a midpoint once, so such points
    // only add nodes along the outlines without changing which pieces are kept.
    for (const auto& [id2, e2] : m->edges()) {
        for (const auto& [id, e] : edges()) {
            CVector x;
            if (e->intersect(e2, x) && !nearAny(vn, x))
                vn.push_back(x);
        }
    }
    splitAtCrossings(this, m, vn);

    // Every edge is judged on the graph as it is before the first deletion.
    std::vector<int> doomed;
    for (const auto& [id, e] : edges()) {
        const bool remove = side ? !m->inPolygon2(e) : m->inPolygon3(e, st);
        if (remove)
            doomed.push_back(id);
    }
    for (int id : doomed)
        DeleteEdge(id);
}

void CMesh::TrimEdge2(std::vector<CVector>& vn, CMesh* m, bool side, bool st)
{
    touch();
    TrimEdge(vn, m, side, st);
}

// ---- inside tests ---------------------------------------------------------------

bool CMesh::inPolygon(CEdge* e)
{
    if (Vcount() < 3)
        return false;
    const CVector c = midpoint(e);
    bool inside = false;
    for (const auto& [id, pe] : edges()) {
        const CVector a = pe->VertexPos(0);
        const CVector b = pe->VertexPos(1);
        const bool spans = (a.y <= c.y && c.y < b.y) || (b.y <= c.y && c.y < a.y);
        if (spans && (b.x - a.x) * (c.y - a.y) / (b.y - a.y) > c.x - a.x)
            inside = !inside;
    }
    return inside;
}

bool CMesh::inPolygon2(CEdge* e)
{
    const CVector c = midpoint(e);
    int wn = 0;
    for (const auto& [id, pe] : edges()) {
        const CVector a = pe->VertexPos(0);
        const CVector b = pe->VertexPos(1);
        // Each side spans its lower end's level but not its upper end's, so a node
        // level with c is met by exactly one of the two sides joined there (or by
        // none, at a peak or a trough); horizontal sides span nothing.
        if (a.y <= c.y) {
            if (b.y > c.y && leftOf(a, b, c) > 0)
                ++wn;  // upward side with c to its left
        } else if (b.y <= c.y && leftOf(a, b, c) < 0) {
            --wn;  // downward side with c to its right
        }
    }
    return wn != 0;
}

bool CMesh::inPolygon3(CEdge* e, bool st)
{
    const CVector c = midpoint(e);
    for (const auto& [id, pe] : edges()) {
        if (leftOf(pe->VertexPos(0), pe->VertexPos(1), c) > 0)
            return false;
        CVector x;
        if (st && e->intersect(pe, x))
            return true;
    }
    return true;
}

// ---- extension --------------------------------------------------------------------

void CMesh::intersect_near(int u, int& jiter, CMesh* m, CVector& v, int& iter)
{
    iter = -1;
    CEdge* edge = Edge(u);
    if (!edge || !m)
        return;
    const CVector s = edge->VertexPos(0);
    const CVector t = edge->VertexPos(1);
    std::set<Ei> found;  // ordered by distance; the first record of a distance stays
    for (const auto& [id2, e2] : m->edges()) {
        CVector x;
        if (!edge->intersect2(e2, x))
            continue;
        const CVector a = e2->VertexPos(0);
        if ((e2->VertexPos(1) - a).dot(x - a) <= -1e-5)
            continue;  // behind the other edge's start
        const double f1 = absc(x - s, false);
        const double f2 = absc(x - t, false);
        if (f1 < f2)
            found.insert(Ei(0, float(f1), id2, x));
        else
            found.insert(Ei(1, float(f2), id2, x));
    }
    if (found.empty())
        return;
    const Ei& nearest = *found.begin();
    jiter = nearest.i1;
    v = nearest.v;
    iter = nearest.i2;
}

void CMesh::extendEdge(CMesh* m)
{
    touch();
    if (!m || edges().empty())
        return;
    // The chain's first and last edge, in a chain built point by point the lowest and
    // the highest id. Only an open end (a node with this one edge) moves: moving a
    // node that joins two edges would tear the chain apart.
    const int firstId = edges().begin()->first;
    const int lastId = edges().rbegin()->first;

    int end = -1, other = -1;
    CVector x;
    intersect_near(firstId, end, m, x, other);
    if (other != -1 && end == 0) {
        CEdge* e = Edge(firstId);
        const double len = absc(e->VertexPos(1) - e->VertexPos(0), false);
        if (len < absc(x - e->VertexPos(1), false) && e->Start()->getValence() == 1)
            e->Start()->updatev(x);
    }

    intersect_near(lastId, end, m, x, other);
    if (other != -1 && end == 1) {
        CEdge* e = Edge(lastId);
        const double len = absc(e->VertexPos(1) - e->VertexPos(0), false);
        if (len < absc(x - e->VertexPos(0), false) && e->End()->getValence() == 1)
            e->End()->updatev(x);
    }
}

// ---- small queries ------------------------------------------------------------------

bool CMesh::isEdge(int i1, int i2)
{
    const CVertex* a = Vertex(i1);
    const CVertex* b = Vertex(i2);
    return a && b && a->isConnectedTo(b);
}

void CMesh::intersect(CQuadTree*, CQuadTree*, std::string)
{
    // The quadtree's tandem walk calls this for every pair of overlapping cells;
    // the mesh has nothing to do there.
}

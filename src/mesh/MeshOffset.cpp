// Offset of edge chains: every node of a chain gets the point at distance u to the
// left of the chain in the work plane (corners at the meeting point of the two offset
// lines, straight runs at the midpoint of their neighbours), and an edge the offset
// turned round is cut out. The figure's offset copy and the NURBS sample mesh use it.
#include "geometry/Ray.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <vector>

namespace {

// Two unit directions closer than this (about 5.73 degrees) make a straight run.
constexpr double kStraightRunGap = 0.1;

enum class OffsetRule { none, end, corner, straightRun };

// The edge at position k (0 first) among v's edges in ascending edge id.
CEdge* edgeAt(const CVertex* v, int k)
{
    for (const auto& [id, e] : v->adjE) {
        if (k == 0)
            return e;
        --k;
    }
    return nullptr;
}

double gapBetween(const CVector& a, const CVector& b)
{
    const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Which rule gives v its offset point; e0 and e1 receive its first two edges.
OffsetRule ruleOf(const CVertex* v, CEdge*& e0, CEdge*& e1)
{
    e0 = edgeAt(v, 0);
    e1 = edgeAt(v, 1);
    if (!e0)
        return OffsetRule::none;
    if (!e1)
        return OffsetRule::end;
    const double turn = gapBetween(e1->vDir(), e0->vDir());
    if (e1->VertexPos(1) != e1->VertexPos(0) && turn >= kStraightRunGap)
        return OffsetRule::corner;
    if (turn < kStraightRunGap)
        return OffsetRule::straightRun;
    return OffsetRule::end;
}

// End point `which` (0 start, 1 end) of e moved by u along e's normal.
CVector offsetEnd(const CEdge* e, int which, float u)
{
    return e->VertexPos(which) + e->getNormal() * u;
}

// The offset of e's end at v: the rule of a chain end.
CVector endOffset(const CVertex* v, const CEdge* e0, float u)
{
    return offsetEnd(e0, e0->Start() == v ? 0 : 1, u);
}

// The meeting point of the offset lines of e0 and e1. Parallel offset lines (the
// chain turns straight back on itself) have none; the node then takes the end rule
// of its first edge instead of the ray's miss marker, which lies near the origin.
CVector cornerOffset(const CVertex* v, const CEdge* e0, const CEdge* e1, float u)
{
    CRay line0(offsetEnd(e0, 0, u), offsetEnd(e0, 1, u), false);
    CRay line1(offsetEnd(e1, 0, u), offsetEnd(e1, 1, u), false);
    const CVector hit = line0.Intersect(line1);
    if (hit.x == kRayNoIntersection && hit.y == kRayNoIntersection)
        return endOffset(v, e0, u);
    return hit;
}

// The offset point of a neighbour q reached over edge `via`, without going on to
// q's own neighbours: a neighbour that is itself a straight run takes its own
// position moved by u along the normal of `via`. This bounds the midpoint rule, which
// would otherwise refer adjacent straight runs to each other without end.
CVector neighbourOffset(const CVertex* q, const CEdge* via, float u)
{
    CEdge* e0 = nullptr;
    CEdge* e1 = nullptr;
    switch (ruleOf(q, e0, e1)) {
    case OffsetRule::corner:
        return cornerOffset(q, e0, e1, u);
    case OffsetRule::end:
        return endOffset(q, e0, u);
    case OffsetRule::straightRun:
    case OffsetRule::none:
        break;
    }
    return q->v + via->getNormal() * u;
}

}  // namespace

CVector CVertex::getEdgeOffset(float u)
{
    CEdge* e0 = nullptr;
    CEdge* e1 = nullptr;
    switch (ruleOf(this, e0, e1)) {
    case OffsetRule::none:
        return v;  // a node without edges has no offset line
    case OffsetRule::end:
        return endOffset(this, e0, u);
    case OffsetRule::corner:
        return cornerOffset(this, e0, e1, u);
    case OffsetRule::straightRun:
        break;
    }
    const CVector a = neighbourOffset(e0->Mate(this), e0, u);
    const CVector b = neighbourOffset(e1->Mate(this), e1, u);
    return a + (b - a) / 2;
}

CVector CVertex::getEdgeNormal(float)
{
    CVector sum(0, 0, 0, 1);
    for (const auto& [id, e] : adjE)
        sum = sum + e->getNormal();
    sum.Normalise();
    return sum;
}

void CMesh::offset(float u, CMesh* f)
{
    touch();
    if (!f)
        return;
    bool clip = false;  // the edge arriving at the previous node was turned round
    CVector prv;
    const CVertex* prevSource = nullptr;
    std::vector<CVertex*> placed;  // f's nodes already given their offset point

    auto src = vertices().begin();
    auto dst = f->vertices().begin();
    for (; src != vertices().end() && dst != f->vertices().end(); ++src, ++dst) {
        CVertex* P = src->second;
        CVertex* D = dst->second;
        const size_t k = placed.size();

        if (!P->adjE.empty())
            D->updatev(P->getEdgeOffset(u));
        // A repeated point keeps the offset point of the point it repeats.
        if (k > 0 && P->v == prevSource->v)
            D->updatev(prv);

        CEdge* dFirst = edgeAt(D, 0);
        if (clip && k >= 2) {
            // The edge between the two previous nodes was reversed: both shrink to
            // the crossing of this node's edge line with the edge before them.
            CVertex* D2 = placed[k - 2];
            CVertex* D1 = placed[k - 1];
            CEdge* d2First = edgeAt(D2, 0);
            CVector X;
            if (dFirst && d2First && dFirst->intersect2(d2First, X)) {
                D2->updatev(X);
                D1->updatev(X);
            }
        }
        clip = false;  // acted on, or too early in the chain to act on

        CEdge* pFirst = edgeAt(P, 0);
        // A zero-length edge has no direction to turn round.
        if (dFirst && pFirst && pFirst->VertexPos(0) != pFirst->VertexPos(1) &&
            dFirst->vDir() == -pFirst->vDir())
            clip = true;

        prv = D->v;
        prevSource = P;
        placed.push_back(D);
    }
}

float CMesh::min_dist_toEdge(CVector v, int*)
{
    float best = 1e10f;
    for (const auto& [id, e] : edges()) {
        const float d = e->project(v, nullptr);
        if (d < best)
            best = d;
    }
    return best;
}

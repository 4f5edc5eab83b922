// CFigure: the measures every figure keeps in its information record: outline
// length, enclosed area and the angle of a picked segment. They read the mesh
// positions in the order the edges join them (in ascending vertex id where the edges
// make no single chain); a closed outline (a rectangle's frame) counts its closing
// side too.
#include "figure/Figure.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace {

bool samePosition(const CVector& a, const CVector& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// An edge of the mesh joins the last position of the chain back to the first (the
// closing side of a rectangle's frame).
bool hasClosingEdge(const CMesh& mesh, const CVector& first, const CVector& last)
{
    for (const CEdge* e : mesh.getEdgeList()) {
        if (!e || !e->Start() || !e->End())
            continue;
        const CVector& a = e->Start()->v;
        const CVector& b = e->End()->v;
        if ((samePosition(a, last) && samePosition(b, first)) || (samePosition(a, first) && samePosition(b, last)))
            return true;
    }
    return false;
}

double distance3(const CVector& a, const CVector& b)
{
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Whether f's outline through pts (its mesh positions) is closed: marked closed,
// ending where it starts, or with an edge back to its start. Two points make a
// segment, whose one edge joins its ends without closing anything.
bool closedOutline(const CFigure& f, const CBeginPoints& pts)
{
    if (pts.size() < 3)
        return false;
    const CVector& first = pts.front();
    const CVector& last = pts.back();
    return f.OpClstate == CFigure::close || samePosition(first, last) || hasClosingEdge(f.mesh, first, last);
}

// The mesh's positions in the order its edges join them, when the edges make one
// simple chain through every vertex (an outline whose corners were cut or rounded
// holds its new nodes at the end of the id order, not where they lie along it);
// loop tells whether the last joins back to the first. False for any other mesh.
bool chainAlongEdges(const CMesh& mesh, std::vector<CVector>& out, bool& loop)
{
    const std::vector<CEdge*> edges = mesh.getEdgeList();
    const std::size_t n = std::size_t(std::max(mesh.Vcount(), 0));
    if (n < 2 || edges.size() + 1 < n || edges.size() > n)
        return false;
    std::unordered_map<const CVertex*, std::vector<const CVertex*>> next;
    for (const CEdge* e : edges) {
        if (!e || !e->Start() || !e->End() || e->Start() == e->End())
            return false;
        next[e->Start()].push_back(e->End());
        next[e->End()].push_back(e->Start());
    }
    if (next.size() != n)
        return false;
    const CVertex* start = nullptr;
    for (const auto& [v, adj] : next) {
        if (adj.size() > 2)
            return false;
        if (adj.size() == 1 && (!start || v->un < start->un))
            start = v;  // an open chain runs from its end with the lower parameter
    }
    loop = start == nullptr;
    if (loop)  // a closed loop starts at its lowest id, as the id order does
        start = mesh.getVertexList().front();
    out.clear();
    const CVertex* prev = nullptr;
    for (const CVertex* v = start; v && out.size() < n;) {
        out.push_back(v->v);
        const std::vector<const CVertex*>& adj = next[v];
        const CVertex* step = nullptr;
        for (const CVertex* w : adj)
            if (w != prev && (out.size() < 2 || w != start))
                step = w;
        prev = v;
        v = step;
    }
    return out.size() == n;
}

// The positions of f's outline in its order along the edges where they make one
// chain, else in vertex id order (pts: f's mesh positions in that order); closed
// tells whether the outline closes.
std::vector<CVector> outlinePoints(const CFigure& f, const CBeginPoints& ids, bool& closed)
{
    std::vector<CVector> pts;
    bool loop = false;
    if (chainAlongEdges(f.mesh, pts, loop)) {
        // Two points make a segment, which closes nothing.
        closed = pts.size() >= 3 && (loop || f.OpClstate == CFigure::close || samePosition(pts.front(), pts.back()));
        return pts;
    }
    pts.assign(ids.begin(), ids.end());
    closed = closedOutline(f, ids);
    return pts;
}

}  // namespace

void CFigure::computedist()
{
    extras().myinfo.distance = 0;
    ptbegin.takeMesh();
    bool closed = false;
    const std::vector<CVector> pts = outlinePoints(*this, ptbegin, closed);
    double d = 0;
    for (size_t i = 0; i + 1 < pts.size(); ++i)
        d += distance3(pts[i], pts[i + 1]);
    // A closed outline's length is its perimeter, the side back to the start included.
    if (closed && pts.size() >= 2)
        d += distance3(pts.back(), pts.front());
    extras().myinfo.distance = d;
}

// The area enclosed in x and y: the shoelace sum over the outline with its closing
// side, without sign, so that the running direction does not matter. An open
// outline (not marked closed, not ending where it starts and without an edge back
// to its start) encloses nothing.
void CFigure::computesurface()
{
    extras().myinfo.surface = 0;
    ptbegin.takeMesh();
    bool closed = false;
    const std::vector<CVector> pts = outlinePoints(*this, ptbegin, closed);
    const size_t n = pts.size();
    if (!closed || n < 3)
        return;
    double s = 0;
    for (size_t i = 0; i < n; ++i) {
        const CVector& a = pts[i];
        const CVector& b = pts[(i + 1) % n];
        s += a.x * b.y - b.x * a.y;
    }
    extras().myinfo.surface = std::fabs(s) / 2.0;
}

// Radians from the reference direction, both read along the work-plane axes; not
// normalised.
void CFigure::computeangle(CVector a, CVector b)
{
    extras().myinfo.angle = argu(b - a, false) - argu(extrasView().refline, false);
}

void CFigure::updateinfo()
{
    computedist();
    computesurface();
}

// The first segment whose line passes within 25 drawing units of p, with p no
// farther than 20 units beyond the half-length from its midpoint, gives the angle.
bool CFigure::takeinfo(CVector p)
{
    updateinfo();
    ptbegin.takeMesh();
    const CBeginPoints& pts = ptbegin;
    for (size_t i = 0; i + 1 < pts.size(); ++i) {
        const CVector a = pts[i];
        const CVector b = pts[i + 1];
        const CVector A = p - a;
        const CVector B = b - a;
        const CVector M = (a + b) / 2.0;
        const double h = absc(M - a, false);
        const double m = absc(M - p, false);
        // A segment of zero length has no line: its distance is NaN and fails.
        const double d = pointtoVector(B, A, nullptr);
        if (d <= 25.0 && h + 20.0 >= m) {
            computeangle(a, b);
            return true;
        }
    }
    return false;
}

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

// The most pieces measureTogether joins into one outline.
constexpr std::size_t kMostPieces = 512;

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

// Whether f's edges do not run as one chain; if so, the length of its pieces together
// and the area they enclose where they join into one loop.
bool inPieces(CFigure& f, double& length, double& area)
{
    if (f.mesh.Ecount() == 0)
        return false;
    std::vector<CVector> chain;
    bool loop = false;
    if (chainAlongEdges(f.mesh, chain, loop))
        return false;
    CFigure::measureTogether({&f}, length, area);
    return true;
}

}  // namespace

void CFigure::measureTogether(const std::vector<CFigure*>& figures, double& length, double& area)
{
    // The pieces: each figure's chain along its edges, or each edge of a mesh that is
    // no single chain. Pieces whose ends meet are joined by a near-equal test scaled to
    // the outline's size (the arcs a fillet makes end where the trimmed lines end, to
    // the rounding of their computation).
    std::vector<std::vector<CVector>> pieces;
    for (CFigure* f : figures) {
        if (!f)
            continue;
        std::vector<CVector> chain;
        bool loop = false;
        if (chainAlongEdges(f->mesh, chain, loop)) {
            if (loop)
                chain.push_back(chain.front());
            pieces.push_back(std::move(chain));
            continue;
        }
        for (const CEdge* e : f->mesh.getEdgeList())
            if (e && e->Start() && e->End())
                pieces.push_back({e->Start()->v, e->End()->v});
    }
    length = 0;
    double size = 0;
    for (const std::vector<CVector>& p : pieces)
        for (std::size_t i = 0; i < p.size(); ++i) {
            if (i > 0)
                length += distance3(p[i - 1], p[i]);
            size = std::max({size, std::fabs(p[i].x), std::fabs(p[i].y), std::fabs(p[i].z)});
        }
    area = -1;
    // The walk tries every piece at each step: an outline of more pieces than a drawn
    // part has is not walked.
    if (pieces.empty() || pieces.size() > kMostPieces)
        return;
    const double tol = 1e-7 * std::max(size, 1.0);
    const auto meets = [tol](const CVector& a, const CVector& b) { return distance3(a, b) <= tol; };
    // Walked from the first piece's end: each step takes the one unused piece that
    // starts or ends there; a fork, a dead end or a loop that leaves pieces out is no
    // single outline.
    std::vector<bool> used(pieces.size(), false);
    std::vector<CVector> loop = pieces[0];
    used[0] = true;
    for (std::size_t step = 1; step < pieces.size(); ++step) {
        std::size_t found = pieces.size();
        bool forward = true;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            if (used[k] || pieces[k].empty())
                continue;
            const bool f = meets(pieces[k].front(), loop.back()), b = meets(pieces[k].back(), loop.back());
            if (!f && !b)
                continue;
            if (found != pieces.size())
                return;  // a fork
            found = k;
            forward = f;
        }
        if (found == pieces.size())
            return;
        used[found] = true;
        const std::vector<CVector>& p = pieces[found];
        if (forward)
            loop.insert(loop.end(), p.begin() + 1, p.end());
        else
            loop.insert(loop.end(), p.rbegin() + 1, p.rend());
    }
    if (loop.size() < 4 || !meets(loop.back(), loop.front()))
        return;
    double s = 0;
    for (std::size_t i = 0; i + 1 < loop.size(); ++i)
        s += loop[i].x * loop[i + 1].y - loop[i + 1].x * loop[i].y;
    area = std::fabs(s) / 2.0;
}

void CFigure::computedist()
{
    extras().myinfo.distance = 0;
    ptbegin.takeMesh();
    // A mesh of several pieces (a rectangle whose corners were rounded off into arcs of
    // their own) is as long as its edges together.
    double length = 0, area = 0;
    if (inPieces(*this, length, area)) {
        extras().myinfo.distance = length;
        return;
    }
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
    double length = 0, area = 0;
    if (inPieces(*this, length, area)) {
        extras().myinfo.surface = std::max(area, 0.0);
        return;
    }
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

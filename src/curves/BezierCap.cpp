// CBezier: the end caps of a surface. A surface sampled from its net is open at the two
// ends of its second direction (the rows v = 0 and v = N1 of the outer layer); a cap
// closes one end with vertices, edges and triangles added to the surface's own mesh.
// The grid cap lays a bilinear patch over the end's box, refined by knot insertion at
// the boundary samples, and keeps the grid triangles inside the boundary, cutting those
// that cross it. The polygon cap triangulates the boundary itself on its own vertices.
// Caps leave nothing but mesh content, which the record stores; a surface read back
// keeps what its stored mesh holds beyond the grid of its samples.
#include "curves/Bezier.h"

#include "geometry/geometry.h"
#include "mesh/Edge.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace {

// The work-plane map: a point's coordinates taken along the work plane's axes.
CVector toWorkPlane(const CVector& p)
{
    const CVector X = CVector().getcoorx(), Y = CVector().getcoory(), Z = CVector().getcoorz();
    return X * p.x + Y * p.y + Z * p.z;
}

// Twice the signed area of a closed outline (its last point repeating the first) in
// the work plane, positive when it runs counter-clockwise.
double signedArea2(const std::vector<CVector>& pts)
{
    double a = 0;
    for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
        const CVector p = toWorkPlane(pts[i]), q = toWorkPlane(pts[i + 1]);
        a += p.x * q.y - q.x * p.y;
    }
    return a;
}

// A box parameter that stays in the plane of the box: an axis of no extent gives 0.
CVector flatParam(CAABB& box, const CVector& p)
{
    CVector k = box.getParam(p);
    for (double* c : {&k.x, &k.y, &k.z})
        if (*c == kFlatAxisParam)
            *c = 0;
    return k;
}

}  // namespace

// ---- the ends ------------------------------------------------------------------------------

int CBezier::capEndBase(bool top) const
{
    return top ? (N + 1) * N1 + (N + 1) * (N1 + 1) * N2 : 0;
}

std::vector<CVertex*> CBezier::capEnd(bool top) const
{
    std::vector<CVertex*> end;
    const int base = capEndBase(top);
    for (int s = 0; s <= N; ++s) {
        CVertex* v = mesh.Vertex(base + s);
        if (!v)
            return {};
        end.push_back(v);
    }
    return end;
}

void CBezier::capEnds(bool vctop, bool vcbot, void (CBezier::*method)(bool top))
{
    updatecore();
    for (bool top : {false, true}) {
        if (!(top ? vctop : vcbot))
            continue;
        if (capsInOwnPlane(top)) {
            CVector inward;
            const std::vector<CVertex*> loop = capLoop(top, inward);
            capRing(loop, inward);
        } else {
            (this->*method)(top);
        }
    }
    updatecore();
}

void CBezier::cap(bool vctop, bool vcbot)
{
    capEnds(vctop, vcbot, &CBezier::capGrid);
}

void CBezier::cap0(bool vctop, bool vcbot)
{
    capEnds(vctop, vcbot, &CBezier::capPolygon);
}

// ---- polygon cap ---------------------------------------------------------------------------

void CBezier::capPolygon(bool top)
{
    const std::vector<CVertex*> end = capEnd(top);
    if (end.size() < 4)
        return;
    std::vector<CVector> pts;
    for (const CVertex* v : end)
        pts.push_back(v->v);
    if (top) {
        // The top end in its box's parameters, whose second axis runs downwards: the
        // outline turns the other way round, and so do its triangles.
        CAABB box;
        for (CVector& p : pts)
            box.add(p);
        for (CVector& p : pts)
            p = flatParam(box, p);
    }
    // The ear clipping takes counter-clockwise outlines only: a clockwise one is cut
    // in reverse and its indices mapped back, so the cap is never silently missing.
    const int n = int(pts.size());
    const bool reversed = signedArea2(pts) < 0;
    std::vector<CVector> outline = pts;
    if (reversed) {
        for (int i = 0; i < n - 1; ++i)
            outline[std::size_t(i)] = pts[std::size_t(n - 2 - i)];
        outline[std::size_t(n - 1)] = outline[0];
    }
    CPolygon poly(outline);
    CPolygon tris;
    std::vector<int> corners;
    poly.Triangulate(&tris, &corners);
    const int base = capEndBase(top);
    for (std::size_t i = 0; i + 2 < corners.size(); i += 3) {
        CVertex* c[3];
        for (std::size_t k = 0; k < 3; ++k) {
            int index = corners[i + k];
            if (reversed)
                index = n - 2 - index;
            c[k] = mesh.Vertex(base + index);
        }
        if (c[0] && c[1] && c[2])
            new CTriangle(c[0], c[1], c[2]);
    }
}

// ---- grid cap ------------------------------------------------------------------------------

void CBezier::capGrid(bool top)
{
    const std::vector<CVertex*> end = capEnd(top);
    if (end.empty())
        return;
    // 1. The boundary in the work plane and its box.
    std::vector<CVector> B;
    CAABB capBox;
    for (const CVertex* v : end) {
        B.push_back(toWorkPlane(v->v));
        capBox.add(B.back());
    }
    // 2. A 2 x 2 x 2 trilinear lattice on the box's corners.
    int nu = 1, nv = 1, nw = 1;
    std::vector<CVector> net(8);
    for (int c = 0; c < 8; ++c)
        net[std::size_t(c)] = capBox.corner(c);
    std::vector<double> U, V;
    Knot_Univer(1, 1, U, 0.0, 1.0);
    Knot_Univer(1, 1, V, 0.0, 1.0);
    std::vector<double> W = U;
    // 3. A grid line through every boundary sample: its box parameter inserted once
    // along u and along v (the knot vectors grow as far as the boundary needs).
    auto held = [](const std::vector<double>& K, double t) {
        for (double k : K)
            if (k == t)
                return true;
        return false;
    };
    for (const CVector& b : B) {
        const CVector k = capBox.getParam(b);
        if (!held(U, k.x) && k.x != kFlatAxisParam)
            Bohms(k.x, -1.0, -1.0, 1, 1, 1, U, V, W, net, nu, nv, nw);
        if (!held(V, k.y) && k.y != kFlatAxisParam)
            Bohms(-1.0, k.y, -1.0, 1, 1, 1, U, V, W, net, nu, nv, nw);
    }
    // 4. The outline the inside tests run against: the boundary, closed.
    const std::vector<CVector> keepEnd = ptend;
    ptbegin = B;
    ptend.assign(B.begin() + 1, B.end());
    ptend.push_back(B.front());
    // 5. The grid vertices of the lattice's first layer.
    const int Wd = nu + 1;
    const std::vector<CVector> layer(net.begin(), net.begin() + std::ptrdiff_t(std::size_t(Wd) * (nv + 1)));
    std::vector<CVertex*> grid;
    grid.reserve(layer.size());
    for (int j = 0; j <= nv; ++j) {
        for (int i = 0; i <= nu; ++i) {
            const double u = U[std::size_t(i)], v = V[std::size_t(j)];
            const CVector du = Sur_deriv(1, 1, layer, nu, nv, u, v, U, V, U, true, false);
            const CVector dv = Sur_deriv(1, 1, layer, nu, nv, u, v, U, V, U, false, true);
            CVector n = du * dv;
            const double len = absc(n, false);
            if (len > 0)
                n = n / len;
            n.w = 0;
            const CVector& g = layer[std::size_t(i + Wd * j)];
            CVector pos = toWorkPlane(g);
            pos.w = 1;
            box.add(pos);
            auto* vx = new CVertex(pos, float(u), float(v), -1);
            vx->setnormal(n);
            vx->visible = !isInside(g, false);
            grid.push_back(mesh.addVertex(vx, false));
        }
    }
    // 6, 7. Five edges a cell; the two halves of each cell are the candidates.
    std::vector<CTriangle*> candidates;
    for (int j = 0; j < nv; ++j) {
        for (int i = 0; i < nu; ++i) {
            CVertex* a = grid[std::size_t(i + Wd * j)];
            CVertex* b = grid[std::size_t(i + 1 + Wd * j)];
            CVertex* c = grid[std::size_t(i + 1 + Wd * (j + 1))];
            CVertex* d = grid[std::size_t(i + Wd * (j + 1))];
            const int e0 = (new CEdge(a, b, -1))->it;
            const int e1 = (new CEdge(b, c, -1))->it;
            const int e2 = (new CEdge(c, d, -1))->it;
            const int e3 = (new CEdge(d, a, -1))->it;
            const int e4 = (new CEdge(a, c, -1))->it;
            auto half = [&](CVertex* p, CVertex* q, CVertex* r, int s0, int s1, int s2) {
                auto* t = new CTriangle(&mesh);
                t->sit = p;
                t->sjt = q;
                t->skt = r;
                t->eit = s0;
                t->ejt = s1;
                t->ekt = s2;
                t->updatecent();
                candidates.push_back(t);
            };
            half(a, b, c, e0, e1, e4);
            half(c, d, a, e2, e3, e4);
        }
    }
    // 8. Only triangles inside the boundary, and the inside pieces of those across it.
    clipTriangle(candidates);
    ptend = keepEnd;
}

// ---- clipping ------------------------------------------------------------------------------

namespace {

using ClipperLib::cInt;
using ClipperLib::IntPoint;
using ClipperLib::Path;
using ClipperLib::Paths;
__extension__ typedef __int128 Wide;

// The integer plane the clipping library works in: x and y taken from the lower corner
// of everything clipped and scaled by a power of two, so that the largest extent spans
// up to 2^50 units. The scaling is exact, and the crossings the library rounds to whole
// units are off by about 1e-15 of the cap's size.
struct ClipPlane {
    double x0 = 0, y0 = 0, scale = 1;

    IntPoint to(const CVector& p) const
    {
        return IntPoint(cInt(std::llround((p.x - x0) * scale)), cInt(std::llround((p.y - y0) * scale)));
    }
    double x(const IntPoint& p) const { return x0 + double(p.X) / scale; }
    double y(const IntPoint& p) const { return y0 + double(p.Y) / scale; }
};

// False when the points have no finite extent to work in.
bool planeFor(const std::vector<CVector>& pts, ClipPlane& plane)
{
    double lx = HUGE_VAL, ly = HUGE_VAL, hx = -HUGE_VAL, hy = -HUGE_VAL;
    for (const CVector& p : pts) {
        lx = std::min(lx, p.x);
        ly = std::min(ly, p.y);
        hx = std::max(hx, p.x);
        hy = std::max(hy, p.y);
    }
    const double ext = std::max(hx - lx, hy - ly);
    if (!std::isfinite(ext) || !(ext > 0))
        return false;
    plane.x0 = lx;
    plane.y0 = ly;
    plane.scale = std::ldexp(1.0, 49 - std::ilogb(ext));
    return true;
}

// Twice the signed area of o, a, b, exact: positive when they turn counter-clockwise.
Wide turn(const IntPoint& o, const IntPoint& a, const IntPoint& b)
{
    return Wide(a.X - o.X) * Wide(b.Y - o.Y) - Wide(a.Y - o.Y) * Wide(b.X - o.X);
}

Wide signedArea2(const Path& path)
{
    Wide a = 0;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const IntPoint& p = path[i];
        const IntPoint& q = path[(i + 1) % path.size()];
        a += Wide(p.X) * Wide(q.Y) - Wide(q.X) * Wide(p.Y);
    }
    return a;
}

// The triangles of a simple counter-clockwise polygon by ear clipping, as index triples.
// Straight corners are taken out without a triangle, so none has zero area.
std::vector<std::array<std::size_t, 3>> earTriangles(const Path& poly)
{
    std::vector<std::array<std::size_t, 3>> out;
    std::vector<std::size_t> ring(poly.size());
    for (std::size_t i = 0; i < ring.size(); ++i)
        ring[i] = i;
    // No other corner of the ring inside the ear a, b, c or on its sides.
    auto emptyEar = [&](std::size_t a, std::size_t b, std::size_t c) {
        for (std::size_t k : ring) {
            if (k == a || k == b || k == c)
                continue;
            const IntPoint& p = poly[k];
            if (turn(poly[a], poly[b], p) >= 0 && turn(poly[b], poly[c], p) >= 0 && turn(poly[c], poly[a], p) >= 0)
                return false;
        }
        return true;
    };
    while (ring.size() >= 3) {
        const std::size_t n = ring.size();
        std::size_t i = 0;
        for (; i < n; ++i) {
            const std::size_t a = ring[(i + n - 1) % n], b = ring[i], c = ring[(i + 1) % n];
            const Wide t = turn(poly[a], poly[b], poly[c]);
            if (t == 0)
                break;  // a straight corner
            if (t > 0 && emptyEar(a, b, c)) {
                out.push_back({a, b, c});
                break;
            }
        }
        if (i == n)
            break;  // not simple after all: the rest stays uncovered rather than overlapped
        ring.erase(ring.begin() + std::ptrdiff_t(i));
    }
    return out;
}

// The pieces of the convex polygon subject inside outline (even-odd), each a simple
// counter-clockwise polygon without holes. An outline that crosses itself can leave a
// hole in a piece; the subject is then halved across the hole and each half clipped.
bool insidePieces(const Path& subject, const Path& outline, Paths& pieces, int depth = 0)
{
    Paths result;
    try {
        ClipperLib::Clipper clipper(ClipperLib::ioStrictlySimple);
        clipper.AddPath(subject, ClipperLib::ptSubject, true);
        clipper.AddPath(outline, ClipperLib::ptClip, true);
        if (!clipper.Execute(ClipperLib::ctIntersection, result, ClipperLib::pftNonZero, ClipperLib::pftEvenOdd))
            return false;
    } catch (const std::exception&) {
        return false;
    }
    const Path* hole = nullptr;
    for (Path& p : result) {
        if (signedArea2(p) < 0)
            hole = &p;
    }
    if (!hole) {
        pieces.insert(pieces.end(), result.begin(), result.end());
        return true;
    }
    if (depth >= 16)
        return false;
    cInt lo = hole->front().X, hi = lo, bottom = subject.front().Y, top = bottom;
    for (const IntPoint& p : *hole) {
        lo = std::min(lo, p.X);
        hi = std::max(hi, p.X);
    }
    cInt left = subject.front().X, right = left;
    for (const IntPoint& p : subject) {
        left = std::min(left, p.X);
        right = std::max(right, p.X);
        bottom = std::min(bottom, p.Y);
        top = std::max(top, p.Y);
    }
    const cInt mid = lo + (hi - lo) / 2;
    for (const Path& side : {Path{{left, bottom}, {mid, bottom}, {mid, top}, {left, top}},
                             Path{{mid, bottom}, {right, bottom}, {right, top}, {mid, top}}}) {
        Paths half;
        try {
            ClipperLib::Clipper clipper;
            clipper.AddPath(subject, ClipperLib::ptSubject, true);
            clipper.AddPath(side, ClipperLib::ptClip, true);
            clipper.Execute(ClipperLib::ctIntersection, half, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
        } catch (const std::exception&) {
            return false;
        }
        for (const Path& h : half)
            if (!insidePieces(h, outline, pieces, depth + 1))
                return false;
    }
    return true;
}

}  // namespace

bool CBezier::clipTriangle(std::vector<CTriangle*>& candidates)
{
    // The outline: the points of ptbegin in order, mapped to the work plane (ptend
    // holds the same points turned by one place, closing the boundary).
    std::vector<CVector> outlinePts;
    for (const CVector& p : ptbegin)
        outlinePts.push_back(toWorkPlane(p));
    std::vector<CVector> all = outlinePts;
    for (const CTriangle* t : candidates)
        for (const CVertex* c : {t->sit, t->sjt, t->skt})
            all.push_back(c->v);
    ClipPlane plane;
    Path outline;
    if (planeFor(all, plane)) {
        for (const CVector& p : outlinePts) {
            const IntPoint q = plane.to(p);
            if (outline.empty() || !(outline.back() == q))
                outline.push_back(q);
        }
        while (outline.size() > 1 && outline.back() == outline.front())
            outline.pop_back();
    }
    // The box of each outline segment: a candidate whose box meets none of them lies
    // wholly inside or wholly outside.
    struct Box {
        cInt lx, ly, hx, hy;
    };
    std::vector<Box> segments;
    for (std::size_t i = 0; outline.size() >= 3 && i < outline.size(); ++i) {
        const IntPoint& p = outline[i];
        const IntPoint& q = outline[(i + 1) % outline.size()];
        segments.push_back({std::min(p.X, q.X), std::min(p.Y, q.Y), std::max(p.X, q.X), std::max(p.Y, q.Y)});
    }
    // The vertices made on the boundary, shared by the candidates that meet there.
    std::map<std::pair<cInt, cInt>, CVertex*> made;

    for (CTriangle*& t : candidates) {
        if (segments.empty())
            break;
        CVertex* corner[3] = {t->sit, t->sjt, t->skt};
        Path tri;
        for (const CVertex* c : corner)
            tri.push_back(plane.to(c->v));
        const Wide orientation = turn(tri[0], tri[1], tri[2]);
        if (orientation == 0)
            continue;  // a flat cell covers nothing
        const Box tb = {std::min({tri[0].X, tri[1].X, tri[2].X}), std::min({tri[0].Y, tri[1].Y, tri[2].Y}),
                        std::max({tri[0].X, tri[1].X, tri[2].X}), std::max({tri[0].Y, tri[1].Y, tri[2].Y})};
        const bool nearBoundary = std::any_of(segments.begin(), segments.end(), [&](const Box& s) {
            return s.lx <= tb.hx && tb.lx <= s.hx && s.ly <= tb.hy && tb.ly <= s.hy;
        });
        if (!nearBoundary) {
            // No boundary in the candidate's box: any point of it tells the side.
            if (ClipperLib::PointInPolygon(tri[0], outline) != 0) {
                t->attach();
                mesh.addTri(t);
                t = nullptr;
            }
            continue;
        }
        if (orientation < 0)
            std::swap(tri[1], tri[2]);
        Paths pieces;
        if (!insidePieces(tri, outline, pieces))
            continue;
        // Wholly inside: the candidate itself, with the edges the grid made for it.
        if (pieces.size() == 1 && pieces[0].size() == 3 &&
            std::all_of(tri.begin(), tri.end(), [&](const IntPoint& p) {
                return std::find(pieces[0].begin(), pieces[0].end(), p) != pieces[0].end();
            })) {
            t->attach();
            mesh.addTri(t);
            t = nullptr;
            continue;
        }
        // The pieces, wound as the candidate: corners it shares with the candidate are
        // the grid's own vertices; the others are new, their z, parameters and normal
        // interpolated over the candidate.
        const CVector p0 = corner[0]->v, p1 = corner[1]->v, p2 = corner[2]->v;
        const double det = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
        auto vertexAt = [&](const IntPoint& q) -> CVertex* {
            for (CVertex* c : corner)
                if (plane.to(c->v) == q)
                    return c;
            CVertex*& v = made[{q.X, q.Y}];
            if (v)
                return v;
            const double x = plane.x(q), y = plane.y(q);
            const double l1 = ((x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (y - p0.y)) / det;
            const double l2 = ((p1.x - p0.x) * (y - p0.y) - (x - p0.x) * (p1.y - p0.y)) / det;
            const double l0 = 1 - l1 - l2;
            v = new CVertex(&mesh);
            v->v = CVector(x, y, l0 * p0.z + l1 * p1.z + l2 * p2.z, 1);
            mesh.addVertex(v, false);
            v->un = float(l0 * corner[0]->un + l1 * corner[1]->un + l2 * corner[2]->un);
            v->vn = float(l0 * corner[0]->vn + l1 * corner[1]->vn + l2 * corner[2]->vn);
            CVector n = corner[0]->n * l0 + corner[1]->n * l1 + corner[2]->n * l2;
            n.w = 0;
            v->setnormal(n);
            return v;
        };
        for (Path& piece : pieces) {
            if (signedArea2(piece) < 0)
                std::reverse(piece.begin(), piece.end());
            for (const auto& [a, b, c] : earTriangles(piece)) {
                CVertex* va = vertexAt(piece[a]);
                CVertex* vb = vertexAt(piece[b]);
                CVertex* vc = vertexAt(piece[c]);
                if (orientation > 0)
                    new CTriangle(va, vb, vc);
                else
                    new CTriangle(va, vc, vb);
            }
        }
    }
    // The candidates left over were never part of the mesh.
    for (CTriangle* t : candidates)
        delete t;
    candidates.clear();
    return false;
}

// ---- caps read back ------------------------------------------------------------------------

int CBezier::surfaceTriangleCount() const
{
    const int64_t uv = int64_t(N) * N1 * (N2 == 0 ? 1 : 2);
    const int64_t uw = int64_t(N) * N2 * (N1 == 0 ? 1 : 2);
    const int64_t vw = int64_t(N1) * N2 * (N == 0 ? 1 : 2);
    return int(2 * (uv + uw + vw));
}

bool CBezier::holdsMoreThanSamples(const CMesh& stored) const
{
    const int64_t samples = int64_t(N + 1) * (N1 + 1) * (N2 + 1);
    return stored.Vcount() > samples || stored.Tcount() > surfaceTriangleCount();
}

void CBezier::keepStoredCaps(const CMesh& stored)
{
    // The vertices beyond the samples, under their own ids.
    for (const auto& [id, sv] : stored.vertices()) {
        if (mesh.Vertex(id))
            continue;
        auto* v = new CVertex(&mesh);
        *v = *sv;
        mesh.addVertex(v, true);
        box.add(v->v);
    }
    // The triangles beyond the sampled faces, each with its own sides.
    const int first = mesh.Tcount();
    for (int i = first; i < stored.Tcount(); ++i) {
        const CTriangle* st = stored.Triangle(i);
        if (!st || !st->sit || !st->sjt || !st->skt)
            continue;
        CVertex* a = mesh.Vertex(st->sit->sit);
        CVertex* b = mesh.Vertex(st->sjt->sit);
        CVertex* c = mesh.Vertex(st->skt->sit);
        if (!a || !b || !c || a == b || b == c || a == c)
            continue;
        auto* t = new CTriangle(a, b, c);
        t->n = st->n;
    }
    // The stored attachment counts, as the record had them.
    for (const auto& [id, sv] : stored.vertices())
        if (CVertex* v = mesh.Vertex(id))
            v->valency = sv->valency;
}

// ---- caps in the end's own plane -----------------------------------------------------------

namespace {

double dot3(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CVector minus3(const CVector& a, const CVector& b)
{
    return CVector(a.x - b.x, a.y - b.y, a.z - b.z, 0);
}

CVector cross3(const CVector& a, const CVector& b)
{
    return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0);
}

double length3(const CVector& a)
{
    return std::sqrt(dot3(a, a));
}

// The centre of the points and the normal of their plane (Newell's sum about the
// centre, as long as twice the area they enclose).
CVector centreOf(const std::vector<CVector>& pts)
{
    CVector c(0, 0, 0, 1);
    for (const CVector& p : pts) {
        c.x += p.x / double(pts.size());
        c.y += p.y / double(pts.size());
        c.z += p.z / double(pts.size());
    }
    return c;
}

CVector newell(const std::vector<CVector>& pts, const CVector& c)
{
    CVector n(0, 0, 0, 0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CVector k = cross3(minus3(pts[i], c), minus3(pts[(i + 1) % pts.size()], c));
        n = CVector(n.x + k.x, n.y + k.y, n.z + k.z, 0);
    }
    return n;
}

// The positions of the vertices, the last left out when it closes onto the first.
std::vector<CVector> loopPoints(const std::vector<CVertex*>& loop, double tolerance)
{
    std::vector<CVector> pts;
    for (const CVertex* v : loop)
        pts.push_back(v->v);
    if (pts.size() > 1 && length3(minus3(pts.front(), pts.back())) <= tolerance)
        pts.pop_back();
    return pts;
}

}  // namespace

double CBezier::capTolerance() const
{
    const CAABB b = box.aabb();
    return 1e-6 * std::max(1.0, length3(minus3(b.max, b.min)));
}

std::vector<CVertex*> CBezier::capLoop(bool top, CVector& inward) const
{
    const int along = N + 1, layer = (N + 1) * (N1 + 1);
    auto centre = [&](std::vector<CVertex*> vs) {
        std::vector<CVector> pts;
        for (const CVertex* v : vs)
            pts.push_back(v->v);
        return centreOf(pts);
    };
    // count vertices from the key first on, step keys apart; none when one is missing.
    auto run = [&](int first, int step, int count) {
        std::vector<CVertex*> out;
        for (int t = 0; t < count; ++t) {
            CVertex* v = first < 0 ? nullptr : mesh.Vertex(first + step * t);
            if (!v)
                return std::vector<CVertex*>();
            out.push_back(v);
        }
        return out;
    };
    auto column = [&](int i, int k) { return run(i + layer * k, along, N1 + 1); };
    auto row = [&](int j, int k) { return run(along * j + layer * k, 1, N + 1); };
    // Whether the grid's first and last rows (or columns) lie on each other.
    const double tolerance = capTolerance();
    auto meet = [&](const std::vector<CVertex*>& a, const std::vector<CVertex*>& c) {
        if (a.empty() || a.size() != c.size())
            return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (length3(minus3(a[k]->v, c[k]->v)) > tolerance)
                return false;
        return true;
    };
    const int k = top ? N2 : 0;
    const bool acrossRows = N1 >= 1 && N >= 1 && meet(row(0, k), row(N1, k)) && !meet(column(0, k), column(N, k));
    std::vector<CVertex*> loop, next;
    if (acrossRows) {
        loop = column(top ? N : 0, k);
        next = column(top ? N - 1 : 1, k);
    } else {
        loop = capEnd(top);
        next = row(top ? N1 - 1 : std::min(1, N1), k);
    }
    inward = loop.empty() || next.empty() ? CVector(0, 0, 0, 0) : minus3(centre(next), centre(loop));
    return loop;
}

bool CBezier::capsInOwnPlane(bool top) const
{
    if (N2 != 0)
        return false;  // a volume's ends join its two layers: the chosen method's
    CVector inward;
    const std::vector<CVertex*> loop = capLoop(top, inward);
    const std::vector<CVertex*> row = capEnd(top);
    if (loop.empty())
        return false;
    if (loop != row)
        return true;
    const std::vector<CVector> pts = loopPoints(loop, capTolerance());
    const CVector n = newell(pts, centreOf(pts));
    const double area = length3(n);
    if (!(area > 0))
        return false;
    // An end that faces the work plane's z is the chosen method's to close.
    const CVector Z = CVector().getcoorz();
    const double zl = length3(Z);
    return !(zl > 0) || std::abs(dot3(n, Z)) < 0.999 * area * zl;
}

void CBezier::capRing(const std::vector<CVertex*>& loop, CVector inward)
{
    const double tolerance = capTolerance();
    const std::vector<CVector> pts = loopPoints(loop, tolerance);
    if (pts.size() < 3)
        return;
    const CVector c = centreOf(pts);
    CVector n = newell(pts, c);
    const double area = length3(n);
    // An end drawn together into a point or a line (a profile that starts on the axis)
    // has nothing to close.
    if (!(area > tolerance * tolerance))
        return;
    n = CVector(n.x / area, n.y / area, n.z / area, 0);
    if (dot3(n, inward) > 0)
        n = CVector(-n.x, -n.y, -n.z, 0);
    // The loop in its plane: along e1 and e2, square to the normal.
    std::size_t far = 0;
    for (std::size_t i = 1; i < pts.size(); ++i)
        if (length3(minus3(pts[i], c)) > length3(minus3(pts[far], c)))
            far = i;
    CVector r = minus3(pts[far], c);
    const double off = dot3(r, n);
    r = CVector(r.x - n.x * off, r.y - n.y * off, r.z - n.z * off, 0);
    const double rl = length3(r);
    if (!(rl > 0))
        return;
    const CVector e1(r.x / rl, r.y / rl, r.z / rl, 0), e2 = cross3(n, e1);
    std::vector<CVector> flat;
    for (const CVector& p : pts) {
        const CVector d = minus3(p, c);
        flat.push_back(CVector(dot3(d, e1), dot3(d, e2), 0, 1));
    }
    ClipPlane plane;
    if (!planeFor(flat, plane))
        return;
    // Counter-clockwise, without repeated corners; each corner remembers its point.
    Path path;
    std::vector<std::size_t> index;
    for (std::size_t i = 0; i < flat.size(); ++i) {
        const IntPoint q = plane.to(flat[i]);
        if (!path.empty() && path.back() == q)
            continue;
        path.push_back(q);
        index.push_back(i);
    }
    while (path.size() > 1 && path.back() == path.front()) {
        path.pop_back();
        index.pop_back();
    }
    if (path.size() < 3)
        return;
    if (signedArea2(path) < 0) {
        std::reverse(path.begin(), path.end());
        std::reverse(index.begin(), index.end());
    }
    const std::vector<std::array<std::size_t, 3>> tris = earTriangles(path);
    if (tris.empty())
        return;
    // The cap's own vertices at the loop's points, facing out of the surface.
    std::vector<CVertex*> own;
    for (const std::size_t i : index) {
        auto* v = new CVertex(pts[i], 0.0f, 0.0f, -1);
        v->setnormal(n);
        own.push_back(mesh.addVertex(v, false));
    }
    for (const auto& t : tris)
        new CTriangle(own[t[0]], own[t[1]], own[t[2]]);
}

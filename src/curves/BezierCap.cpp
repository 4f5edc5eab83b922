// CBezier: the end caps of a surface. A surface sampled from its net is open at the two
// ends of its second direction (the rows v = 0 and v = N1 of the outer layer); a cap
// closes one end with vertices, edges and triangles added to the surface's own mesh.
// The grid cap lays a bilinear patch over the end's box, refined by knot insertion at
// the boundary samples, and keeps the grid triangles inside the boundary, cutting those
// that cross it. The polygon cap triangulates the boundary itself on its own vertices.
// Caps leave nothing but mesh content, which the record stores; a surface read back
// keeps what its stored mesh holds beyond the grid of its samples.
#include "curves/Bezier.h"

#include "geometry/Ray.h"
#include "geometry/geometry.h"
#include "mesh/Edge.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <memory>

namespace {

// The work-plane map: a point's coordinates taken along the work plane's axes.
CVector toWorkPlane(const CVector& p)
{
    const CVector X = CVector().getcoorx(), Y = CVector().getcoory(), Z = CVector().getcoorz();
    return X * p.x + Y * p.y + Z * p.z;
}

bool noCrossing(const CVector& p)
{
    return p.x == kRayNoIntersection && p.y == kRayNoIntersection;
}

// The crossing of the outline segment b -> e with the edge p -> q.
CVector crossing(const CVector& b, const CVector& e, const CVector& p, const CVector& q)
{
    return CRay(b, e, true).Intersect(CRay(p, q, true));
}

CVector centroid(const CVector& a, const CVector& b, const CVector& c)
{
    return CVector((a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3, 1);
}

double distance(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

bool isZero(const CVector& v)
{
    return v == CVector(0, 0, 0, 0);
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
    if (vcbot)
        (this->*method)(false);
    if (vctop)
        (this->*method)(true);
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
    poly.Triangulate(&tris);
    const int base = capEndBase(top);
    for (int i = 0; i + 2 < tris.GetSize(); i += 3) {
        CVertex* c[3];
        for (int k = 0; k < 3; ++k) {
            int index = int(tris[i + k].ws);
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

bool CBezier::insideOutline(const CVector& p)
{
    return !isInside(toWorkPlane(p), false);
}

CVertex* CBezier::vertexOnEdge(CVertex* a, CVertex* b, const CVector& X)
{
    auto* v = new CVertex(&mesh);
    v->v = X;
    v->v.w = 1;
    mesh.addVertex(v, false);
    const double len = distance(a->v, b->v);
    const double t = len > 0 ? distance(X, a->v) / len : 0.0;
    v->un = float((1 - t) * a->un + t * b->un);
    v->vn = float((1 - t) * a->vn + t * b->vn);
    CVector n = a->n * (1 - t) + b->n * t;
    n.w = 0;
    v->setnormal(n);
    return v;
}

bool CBezier::clipTriangle(std::vector<CTriangle*>& candidates)
{
    for (CTriangle*& t : candidates) {
        CVertex* V0 = t->sit;
        CVertex* V1 = t->sjt;
        CVertex* V2 = t->skt;
        const int inside = int(V0->visible != 0) + int(V1->visible != 0) + int(V2->visible != 0);
        if (inside == 3) {
            if (insideOutline(centroid(V0->v, V1->v, V2->v))) {
                t->attach();
                mesh.addTri(t);
                t = nullptr;
            }
            continue;
        }
        if (inside == 0)
            continue;
        const std::size_t n = std::min(ptbegin.size(), ptend.size());
        for (std::size_t k = 0; k < n; ++k) {
            const CVector vb = toWorkPlane(ptbegin[k]), ve = toWorkPlane(ptend[k]);
            const CVector d = ve - vb;
            const CVector p0 = d * (V0->v - vb), p1 = d * (V1->v - vb), p2 = d * (V2->v - vb);
            if (isZero(p1))
                Clipconfiguration0(vb, ve, V1, V2, V0);
            else if (isZero(p2))
                Clipconfiguration0(vb, ve, V2, V1, V0);
            else if (isZero(p0))
                Clipconfiguration0(vb, ve, V0, V2, V1);
            else if (p1.dot(p0) < 0.0)
                Clipconfiguration(vb, ve, V0, V1, V2);
            else if (p2.dot(p0) < 0.0)
                Clipconfiguration(vb, ve, V2, V0, V1);
            else if (p2.dot(p1) < 0.0)
                Clipconfiguration(vb, ve, V1, V2, V0);
        }
    }
    // The candidates left over were never part of the mesh.
    for (CTriangle* t : candidates)
        delete t;
    candidates.clear();
    return false;
}

void CBezier::Clipconfiguration0(CVector b, CVector e, CVertex* vi0, CVertex* vi1, CVertex* vi2)
{
    const CVector X = crossing(b, e, vi1->v, vi2->v);
    if (noCrossing(X) || !vi0->visible)
        return;
    for (CVertex* corner : {vi1, vi2}) {
        if (!corner->visible || !insideOutline(centroid(corner->v, X, vi0->v)))
            continue;
        CVertex* made = vertexOnEdge(vi1, vi2, X);
        new CTriangle(vi0, made, corner);
    }
}

void CBezier::Clipconfiguration(CVector b, CVector e, CVertex* vi0, CVertex* vi1, CVertex* vi2)
{
    const CVector X01 = crossing(b, e, vi0->v, vi1->v);
    if (noCrossing(X01))
        return;
    const bool in0 = vi0->visible != 0, in2 = vi2->visible != 0;
    // The second crossing: on vi1 -> vi2 when vi0 and vi2 lie on one side, else on vi0 -> vi2.
    const bool alongOneTwo = in0 == in2;
    CVertex* from = alongOneTwo ? vi1 : vi0;
    const CVector X2 = crossing(b, e, from->v, vi2->v);
    if (noCrossing(X2))
        return;
    CVertex* A = vertexOnEdge(vi0, vi1, X01);
    CVertex* B = vertexOnEdge(from, vi2, X2);
    auto add = [this](CVertex* p, CVertex* q, CVertex* r, const CVector& c0, const CVector& c1, const CVector& c2) {
        if (insideOutline(centroid(c0, c1, c2)))
            new CTriangle(p, q, r);
    };
    if (in0 && in2) {
        add(A, B, vi0, vi0->v, X01, X2);
        add(B, vi2, vi0, vi0->v, vi2->v, X2);
    } else if (in0) {
        add(A, B, vi0, vi0->v, X01, X2);
    } else if (in2) {
        add(A, vi1, vi2, vi2->v, X01, vi1->v);
        add(A, vi2, B, vi2->v, X01, X2);
    } else {
        add(A, vi1, B, vi1->v, X01, X2);
    }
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
    for (const auto& [id, sv] : stored.vertexlist) {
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
    for (const auto& [id, sv] : stored.vertexlist)
        if (CVertex* v = mesh.Vertex(id))
            v->valency = sv->valency;
}

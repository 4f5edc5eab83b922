// CLegacySurface: the sphere, centred sphere and box tessellated into a caller's mesh
// (a vertex per sample with its unit normal, five edges and two triangles per grid
// cell, the figure's material and light), and the flat patch over a rectangle.
#include "legacy/LegacySurface.h"

#include "geometry/AABB.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <algorithm>
#include <cmath>

namespace {

double len(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool usable(const CVector& n)
{
    return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && (n.x != 0 || n.y != 0 || n.z != 0);
}

CVector unitOf(const CVector& v)
{
    const double len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return CVector(v.x / len, v.y / len, v.z / len, 0);
}

}  // namespace

bool CLegacySurface::idsFree(const CMesh& s, int base, int count)
{
    for (int id = base; id < base + count; ++id)
        if (s.Vertex(id))
            return false;
    return true;
}

void CLegacySurface::sphereNet(CVector c, float r, int n, int n1)
{
    pCt = c;
    // The figure's own sphere: the meridian in CP, the revolved net in C (weights 1),
    // the knots of both directions.
    b.sphere(c, r);
    b.N = n;
    b.N1 = n1;
    b.Para = CBezier::surfaceParameters(b.minpara, b.maxpara, b.N);
    b.Para1 = CBezier::surfaceParameters(b.minpara1, b.maxpara1, b.N1);
}

void CLegacySurface::tessellate(CMesh& s, int base, int layers, CVector axis)
{
    // The net's first layer is read below: a figure without one has nothing to lay.
    const std::size_t netLayer = std::size_t(std::max(b.ncp, 0) + 1) * std::size_t(std::max(b.ncp1, 0) + 1);
    if (b.C.size() < netLayer)
        return;
    s.select = CMesh::all;
    const int N = b.N, N1 = b.N1, W = N + 1, layer = (N + 1) * (N1 + 1);
    s.resizevertex(base + layer * layers);
    if (int(b.Para2.size()) < layers)
        b.Para2 = CBezier::surfaceParameters(0.0, 1.0, layers - 1);
    // The normals of the surface made by the net's first layer.
    const std::vector<CVector> first(b.C.begin(), b.C.begin() + std::ptrdiff_t(netLayer));
    std::vector<CVector> normal(static_cast<std::size_t>(layer));
    for (int j = 0; j <= N1; ++j)
        for (int i = 0; i <= N; ++i) {
            const double u = b.Para[std::size_t(i)], v = b.Para1[std::size_t(j)];
            const CVector du = CBezier::Sur_deriv(b.deg, b.deg1, first, b.ncp, b.ncp1, u, v, b.Kn, b.Kn1, b.Para, true, false);
            const CVector dv = CBezier::Sur_deriv(b.deg, b.deg1, first, b.ncp, b.ncp1, u, v, b.Kn, b.Kn1, b.Para, false, true);
            const CVector n = du * dv;
            // A cross product lost in rounding against the derivatives counts as none.
            const double scale = std::max(len(du), len(dv));
            const bool none = !usable(n) || !(len(n) > 1e-9 * scale * scale);
            normal[std::size_t(W * j + i)] = none ? CVector(0, 0, 0, 0) : unitOf(n);
        }
    // Where the surface has no normal (a pole, where a row of the net collapses to a
    // point) the vertex takes the axis direction, turned to agree with its neighbour
    // along u.
    for (int j = 0; j <= N1; ++j)
        for (int i = 0; i <= N; ++i) {
            CVector& n = normal[std::size_t(W * j + i)];
            if (usable(n))
                continue;
            n = usable(axis) ? unitOf(axis) : CVector(0, 0, 1, 0);
            for (int d = 1; d <= N; ++d) {
                const int k = i + d <= N ? i + d : i - d;
                if (k < 0)
                    break;
                const CVector& m = normal[std::size_t(W * j + k)];
                if (usable(m)) {
                    if (m.x * n.x + m.y * n.y + m.z * n.z < 0)
                        n = CVector(-n.x, -n.y, -n.z, 0);
                    break;
                }
            }
        }
    for (int k = 0; k < layers; ++k)
        for (int j = 0; j <= N1; ++j)
            for (int i = 0; i <= N; ++i) {
                CVector p = CBezier::NURBS(b.deg, b.deg1, b.deg2, b.C, b.ncp, b.ncp1, b.ncp2, b.Para[std::size_t(i)],
                                           b.Para1[std::size_t(j)], b.Para2[std::size_t(k)], b.Kn, b.Kn1, b.Kn2);
                p.w = 1;
                const int id = base + layer * k + W * j + i;
                auto* vx = new CVertex(p, float(b.Para[std::size_t(i)]), float(b.Para1[std::size_t(j)]), id);
                vx->setnormal(normal[std::size_t(W * j + i)]);
                s.addVertex(id, vx);
            }
    // Each cell of the first layer: a -> b, b -> c, c -> d, d -> a and the diagonal
    // a -> c, then the triangles a b c and c d a.
    std::vector<CEdge*> edges;
    for (int j = 0; j < N1; ++j)
        for (int i = 0; i < N; ++i) {
            const int a = base + W * j + i;
            CVertex* va = s.Vertex(a);
            CVertex* vb = s.Vertex(a + 1);
            CVertex* vc = s.Vertex(a + W + 1);
            CVertex* vd = s.Vertex(a + W);
            edges.push_back(new CEdge(va, vb, -1));
            edges.push_back(new CEdge(vb, vc, -1));
            edges.push_back(new CEdge(vc, vd, -1));
            edges.push_back(new CEdge(vd, va, -1));
            edges.push_back(new CEdge(va, vc, -1));
        }
    for (std::size_t e = 0; e + 4 < edges.size(); e += 5) {
        CEdge** E = &edges[e];
        new CTriangle(E[0], E[1], E[4]);  // the diagonal turned to c -> a
        E[4]->flip();                     // back to a -> c
        new CTriangle(E[2], E[3], E[4]);
    }
    // The figure's material and the program's light.
    const double R = (b.bcolor & 0xFF) / 255.0, G = ((b.bcolor >> 8) & 0xFF) / 255.0,
                 B = ((b.bcolor >> 16) & 0xFF) / 255.0;
    light& l = b.shadingLight();
    l.S_spec = CBezier::S_spec;
    l.S_diff = CBezier::S_diff;
    l.M_spec = CCVector(0.1, 0, 0);
    l.M_diff = CCVector(R, G, B);
    l.M_amb = CCVector(R / 255, G / 255, B / 255);
    l.lsou = CBezier::lsou;
    l.view = CBezier::view;
    l.alpha = float(b.fillAlpha());
    s.updateShadingpara(b.texels(), b.texWidth(), b.texHeight(), &l);
}

bool CLegacySurface::sphere(CMesh* s)
{
    if (!s || !idsFree(*s, 0, 16))
        return false;
    sphereNet(CVector(0, 0, 0, 1), 10.0f, 3, 3);
    const CVector X = CVector().getcoorx();
    tessellate(*s, 0, 1, CVector(X.x, X.y, X.z, 0));
    return true;
}

bool CLegacySurface::sphere(CMesh* s, CVector Co)
{
    if (!s)
        return false;
    // After the largest id in use (the vertex count when the ids run from 0).
    const int h = s->maxVertexId() + 1;
    sphereNet(CVector(Co.x, Co.y, Co.z, 1), 3.0f, 5, 8);
    const CVector X = CVector().getcoorx();
    tessellate(*s, h, 1, CVector(X.x, X.y, X.z, 0));
    return true;
}

bool CLegacySurface::cube(CMesh* s)
{
    if (!s || !idsFree(*s, 0, 8))
        return false;
    pCt = CVector(0, 0, 0, 1);
    b.cube(pCt, 10.0f);
    tessellate(*s, 0, 2, CVector(0, 0, 0, 0));
    return true;
}

void CLegacySurface::plane(CVector p1, CVector p2)
{
    CAABB box;
    box.add(p1);
    box.add(p2);
    b.C.assign(4, CVector(0, 0, 0, 1));
    // Corners 0..3 of the box: lower and upper x, then lower and upper y, lower z.
    for (int m = 0; m < 4; ++m) {
        const CVector c = box.corner(m);
        b.C[std::size_t(m)] = CVector(c.x, c.y, c.z, 1);
    }
    b.ncp = b.ncp1 = 1;
    b.ncp2 = 0;
    b.deg = b.deg1 = 1;
    b.deg2 = 0;
    b.minpara = 0;
    b.maxpara = 1;
    b.N = b.N1 = 1;
    b.N2 = 0;
    b.Para2 = {0.0};
    b.Kn2.clear();
    CBezier::Knot_Univer(b.ncp2, b.deg2, b.Kn2, 0, 1);
    b.Para = {0.0, 1.0};
    b.Kn.clear();
    CBezier::Knot_Univer(b.ncp, b.deg, b.Kn, 0, 1);
    b.Para1 = {0.0, 1.0};
    b.Kn1.clear();
    CBezier::Knot_Univer(b.ncp1, b.deg1, b.Kn1, 0, 1);
}

// CBezier: the mesh of a surface or volume (one vertex per sample of the net with its
// unit normal, five edges and two triangles per grid cell), its refresh, the light
// record handed to the renderer, and the samples of a volume.
#include "curves/Bezier.h"

#include "mesh/Edge.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>

namespace {

bool usableNormal(const CVector& n)
{
    return std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z) && (n.x != 0 || n.y != 0 || n.z != 0);
}

// The cells of one face set: corner (a, b) of each cell steps along the first
// direction, (a, d) along the second; each cell makes its five edges, then all cells
// their two triangles.
struct Cells {
    std::vector<CEdge*> edges;  // five per cell

    void add(CMesh& m, int a, int b, int c, int d)
    {
        CVertex* va = m.Vertex(a);
        CVertex* vb = m.Vertex(b);
        CVertex* vc = m.Vertex(c);
        CVertex* vd = m.Vertex(d);
        if (!va || !vb || !vc || !vd)
            return;
        edges.push_back(new CEdge(va, vb, -1));
        edges.push_back(new CEdge(vb, vc, -1));
        edges.push_back(new CEdge(vc, vd, -1));
        edges.push_back(new CEdge(vd, va, -1));
        edges.push_back(new CEdge(va, vc, -1));
    }

    void triangulate()
    {
        for (std::size_t e = 0; e + 4 < edges.size(); e += 5) {
            CEdge** E = &edges[e];
            new CTriangle(E[0], E[1], E[4]);  // a, b, c (the diagonal turned to c -> a)
            E[4]->flip();                     // back to a -> c for the second half
            new CTriangle(E[2], E[3], E[4]);  // c, d, a
        }
        edges.clear();
    }
};

}  // namespace

std::vector<double> CBezier::surfaceParameters(double lo, double hi, int n)
{
    std::vector<double> t(std::size_t(std::max(n, 0)) + 1, lo);
    for (int i = 1; i <= n; ++i)
        t[std::size_t(i)] = i == n ? hi : lo + (hi - lo) * i / n;
    return t;
}

void CBezier::surface(CDC* hdc)
{
    mesh.redraw = 1;
    if (!surf) {
        mesh.RWRender();
        saddvec(ptbegin, ptend);
        Para = surfaceParameters(minpara, maxpara, N);
        Para1 = surfaceParameters(minpara1, maxpara1, N1);
        if (int(Para2.size()) < N2 + 1)
            Para2 = surfaceParameters(0.0, 1.0, N2);
        lk = 0;
        const std::size_t top = std::size_t(std::max(ncp + deg, 0));
        lh = top < Kn.size() ? int(N * Kn[top]) : N;
        surf0 = false;
        surf = true;
        addtovec(nullptr);
        mesh.empty();
        computesurfacep();
        redraw = false;
        updatecore();
        buildSurfaceFaces();
    }
    if (redraw && !bffd) {
        computesurfacep();
        redraw = false;
    }
    if (dtri) {
        const double R = (bcolor & 0xFF) / 255.0, G = ((bcolor >> 8) & 0xFF) / 255.0,
                     B = ((bcolor >> 16) & 0xFF) / 255.0;
        light& l = shadingLight();
        l.S_spec = S_spec;
        l.S_diff = S_diff;
        l.M_spec = M_spec;
        l.M_diff = l.M_amb = CCVector(R, G, B);
        l.G_amb = G_amb;
        l.lsou = lsou;
        l.view = CVector(0, 0, 0, 1);  // the eye of the default camera
        l.alpha = float(fillAlpha());
        l.m_gls = m_gls;
        mesh.updateShadingpara(texels(), texWidth(), texHeight(), &l);
        // Whichever way the surface came (built, read, copied, pasted, brought back by
        // undo or redo), the renderer holds its mesh from its first draw on. Inside the
        // renderer's frame the flag set above has it shaded at the frame's end.
        mesh.RWRender();
        if (mesh.isRendered() && CMesh::inFrame())
            return;
    }
    // Nothing shades the surface here (no renderer, or a draw outside its frame: a
    // picture, a drag, a selection mark): its edges show it, and the next frame does
    // not shade it unless it is drawn there again.
    mesh.redraw = false;
    if (!hdc)
        return;
    const bool user = hasUserStyle();
    const LOGBRUSH penDesc = penBrush();
    CPen pen(lstyle, lwidth, &penDesc, user ? int(styleCount()) : 0, user ? styleDashes() : nullptr);
    CPen* old = hdc->SelectObject(&pen);
    mesh.displayEdge(hdc);
    hdc->SelectObject(old);
}

void CBezier::buildSurfaceFaces()
{
    const int su = N + 1, sv = (N + 1) * (N1 + 1);
    auto key = [&](int i, int j, int k) { return i + su * j + sv * k; };
    Cells cells;
    for (int k : {0, N2}) {  // the u-v faces
        for (int j = 0; j < N1; ++j)
            for (int i = 0; i < N; ++i)
                cells.add(mesh, key(i, j, k), key(i + 1, j, k), key(i + 1, j + 1, k), key(i, j + 1, k));
        if (N2 == 0)
            break;
    }
    cells.triangulate();
    for (int j : {0, N1}) {  // the u-w faces
        for (int k = 0; k < N2; ++k)
            for (int i = 0; i < N; ++i)
                cells.add(mesh, key(i, j, k), key(i + 1, j, k), key(i + 1, j, k + 1), key(i, j, k + 1));
        if (N1 == 0)
            break;
    }
    cells.triangulate();
    for (int i : {0, N}) {  // the v-w faces
        for (int k = 0; k < N2; ++k)
            for (int j = 0; j < N1; ++j)
                cells.add(mesh, key(i, j, k), key(i, j + 1, k), key(i, j + 1, k + 1), key(i, j, k + 1));
        if (N == 0)
            break;
    }
    cells.triangulate();
}

void CBezier::computesurfacep()
{
    const std::size_t need = netSize();
    if (C.size() < need || int(Para.size()) < N + 1 || int(Para1.size()) < N1 + 1)
        return;
    if (int(Para2.size()) < N2 + 1)
        Para2 = surfaceParameters(0.0, 1.0, N2);
    const int su = N + 1, sv = (N + 1) * (N1 + 1);
    const std::size_t count = std::size_t(sv) * std::size_t(N2 + 1);
    std::vector<CVector> point(count), normal(count);
    // Only the first layer's derivatives: the normal of the surface the volume grows from.
    const std::vector<CVector> layer(C.begin(), C.begin() + std::ptrdiff_t(std::size_t(ncp + 1) * (ncp1 + 1)));
    for (int j = 0; j <= N1; ++j) {
        for (int i = 0; i <= N; ++i) {
            const double u = Para[std::size_t(i)], v = Para1[std::size_t(j)];
            const CVector du = Sur_deriv(deg, deg1, layer, ncp, ncp1, u, v, Kn, Kn1, Kn, true, false);
            const CVector dv = Sur_deriv(deg, deg1, layer, ncp, ncp1, u, v, Kn, Kn1, Kn, false, true);
            CVector n = du * dv;
            const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
            n = CVector(n.x / len, n.y / len, n.z / len, 0);
            for (int k = 0; k <= N2; ++k)
                normal[std::size_t(i + su * j + sv * k)] = n;
        }
    }
    // A pole (the net collapsed to a point across one direction) has no normal of its
    // own: it takes the nearest sample's along u, else along v.
    for (int k = 0; k <= N2; ++k)
        for (int j = 0; j <= N1; ++j)
            for (int i = 0; i <= N; ++i) {
                CVector& n = normal[std::size_t(i + su * j + sv * k)];
                for (int d = 1; !usableNormal(n) && d <= std::max(N, N1); ++d) {
                    const int cand[4][2] = {{i + d, j}, {i - d, j}, {i, j + d}, {i, j - d}};
                    for (const auto& c : cand)
                        if (c[0] >= 0 && c[0] <= N && c[1] >= 0 && c[1] <= N1 &&
                            usableNormal(normal[std::size_t(c[0] + su * c[1] + sv * k)])) {
                            n = normal[std::size_t(c[0] + su * c[1] + sv * k)];
                            break;
                        }
                }
            }
    box = CAABB();
    for (int k = 0; k <= N2; ++k) {
        for (int j = 0; j <= N1; ++j) {
            for (int i = 0; i <= N; ++i) {
                const int key = i + su * j + sv * k;
                const float u = float(Para[std::size_t(i)]), v = float(Para1[std::size_t(j)]);
                CVector p = NURBS(deg, deg1, deg2, C, ncp, ncp1, ncp2, Para[std::size_t(i)], Para1[std::size_t(j)],
                                  Para2[std::size_t(k)], Kn, Kn1, Kn2);
                p.w = 1;
                box.add(p);
                const CVector& n = normal[std::size_t(key)];
                if (CVertex* old = mesh.Vertex(key)) {
                    // Edges and triangles hold the vertex: it moves in place.
                    old->updatev(p);
                    old->setnormal(n);
                    old->un = u;
                    old->vn = v;
                } else {
                    auto* vx = new CVertex(p, u, v, key);
                    vx->setnormal(n);
                    mesh.addVertex(key, vx);
                }
            }
        }
    }
}

void CBezier::volume(CDC*)
{
    N = 15;
    N1 = 15;
    N2 = 2;
    if (vol)
        return;
    saddvec(ptbegin, ptend);
    Para = surfaceParameters(minpara, maxpara, N);
    Para1 = surfaceParameters(minpara1, maxpara1, N1);
    Para2 = surfaceParameters(minpara1, maxpara1, N2);
    lk = 0;
    const std::size_t top = std::size_t(std::max(ncp + deg, 0));
    lh = top < Kn.size() ? int(N * Kn[top]) : N;
    C.resize(netSize(), CVector(0, 0, 0, 1));
    if (vol0) {
        Kn2.clear();
        Knot_Univer(ncp2, deg2, Kn2, 0.0, 1.0);
        const std::size_t layer = std::size_t(ncp + 1) * std::size_t(ncp1 + 1);
        for (int c = 1; c <= ncp2; ++c)
            for (std::size_t q = 0; q < layer; ++q) {
                CVector p = C[q];
                p.z += 50.0 * c;
                C[std::size_t(c) * layer + q] = p;
            }
        vol0 = false;
    }
    vol = true;
    surf = false;
    // The curve side's resampling sets its own counts, degree, knots and samples; the
    // volume keeps its own.
    const int keepN = N, keepNcp = ncp, keepDeg = deg;
    const std::vector<double> keepPara = Para, keepKn = Kn;
    const std::vector<CVector> keepCP = CP;
    addtovec(nullptr);
    N = keepN;
    ncp = keepNcp;
    deg = keepDeg;
    Para = keepPara;
    Kn = keepKn;
    CP = keepCP;
    std::vector<CVector>& Mr = rare().Mr;
    Mr.assign(std::size_t(N + 1) * (N1 + 1) * (N2 + 1), CVector());
    for (int k = 0; k <= N2; ++k)
        for (int j = 0; j <= N1; ++j)
            for (int i = 0; i <= N; ++i)
                Mr[std::size_t(i + (N + 1) * j + (N + 1) * (N1 + 1) * k)] =
                    NURBS(deg, deg1, deg2, C, ncp, ncp1, ncp2, Para[std::size_t(i)], Para1[std::size_t(j)],
                          Para2[std::size_t(k)], Kn, Kn1, Kn2);
}

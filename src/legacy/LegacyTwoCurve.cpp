// CLegacySurface: the ruled surface between two curves made compatible, the surface
// of a profile turned about an axis, the one-sample surface evaluation NURBSp, and
// the renderer's frame and the marker mesh shown at a point.
#include "legacy/LegacySurface.h"

#include "legacy/LegacyKnots.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "render/Render.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

// A curve's data in use: control points CP[0..count - 1], degree, knots.
struct Curve {
    int count = 0;
    int deg = 0;
    std::vector<double> Kn;
    std::vector<CVector> CP;
};

bool takeCurve(const CBezier* f, Curve& c)
{
    if (!f || f->deg < 1 || f->ncp <= f->deg || int(f->CP.size()) < f->ncp || int(f->Kn.size()) < f->ncp + f->deg + 1)
        return false;
    c.count = f->ncp;
    c.deg = f->deg;
    c.Kn.assign(f->Kn.begin(), f->Kn.begin() + f->ncp + f->deg + 1);
    c.CP.assign(f->CP.begin(), f->CP.begin() + f->ncp);
    return std::is_sorted(c.Kn.begin(), c.Kn.end()) && c.Kn[std::size_t(c.deg)] < c.Kn[std::size_t(c.count)];
}

// One degree more, weights kept.
bool raise(Curve& c)
{
    int n = c.count - 1;
    if (!legacy::degelWeighted(n, c.deg, c.Kn, c.CP))
        return false;
    c.count = n + 1;
    return true;
}

std::map<double, int> multiplicities(const std::vector<double>& K)
{
    std::map<double, int> m;
    for (double k : K)
        ++m[k];
    return m;
}

// Inserts into c every knot value as often as it is missing against the counts want.
bool insertMissing(Curve& c, const std::map<double, int>& want)
{
    for (const auto& [t, n] : want) {
        for (int have = int(std::count(c.Kn.begin(), c.Kn.end(), t)); have < n; ++have) {
            const int before = c.count;
            CBezier::Bohms(t, c.deg, c.Kn, c.CP, c.count);
            if (c.count != before + 1)
                return false;  // t outside the curve's range
        }
    }
    c.CP.resize(std::size_t(c.count));
    c.Kn.resize(std::size_t(c.count + c.deg + 1));
    return true;
}

void giveCurve(const Curve& c, CBezier* f)
{
    f->deg = c.deg;
    f->ncp = c.count;
    f->Kn = c.Kn;
    f->CP = c.CP;
}

}  // namespace

bool CLegacySurface::surface(CBezier* fig1, CBezier* fig2)
{
    Curve a, c;
    if (!takeCurve(fig1, a) || !takeCurve(fig2, c))
        return false;
    if (a.Kn.front() != c.Kn.front() || a.Kn.back() != c.Kn.back())
        return false;  // no common parameter range
    while (a.deg < c.deg)
        if (!raise(a))
            return false;
    while (c.deg < a.deg)
        if (!raise(c))
            return false;
    // The union of the two knot vectors, each value as often as the curve holding it
    // more often has it.
    std::map<double, int> want = multiplicities(a.Kn);
    for (const auto& [t, n] : multiplicities(c.Kn))
        want[t] = std::max(want[t], n);
    if (!insertMissing(a, want) || !insertMissing(c, want) || a.Kn != c.Kn || a.count != c.count)
        return false;
    giveCurve(a, fig1);
    giveCurve(c, fig2);

    b.tsurf = true;
    b.deg = a.deg;
    b.ncp = a.count - 1;
    b.Kn = a.Kn;
    b.ncp1 = 1;
    b.deg1 = 1;
    b.Kn1 = {0.0, 0.0, 1.0, 1.0};
    b.C = a.CP;
    b.C.own().insert(b.C.own().end(), c.CP.begin(), c.CP.end());
    b.surf = true;
    b.addtovec(nullptr);
    b.surf = false;
    return true;
}

bool CLegacySurface::surface(CBezier* fig1, CFigure* fig2)
{
    Curve c;
    if (!takeCurve(fig1, c) || !fig2 || fig2->ptbegin.empty() || fig2->ptend.empty())
        return false;
    const CVector A = fig2->ptbegin[0], B = fig2->ptend[0];
    const CVector d1(B.x - A.x, B.y - A.y, B.z - A.z, 0);
    if (!(d1.x * d1.x + d1.y * d1.y + d1.z * d1.z > 0))
        return false;
    b.ncp = c.count - 1;
    b.deg = c.deg;
    b.minpara = fig1->minpara;
    b.maxpara = fig1->maxpara;
    b.Kn = c.Kn;
    b.Para = fig1->Para;
    b.deg1 = 2;
    b.ncp1 = 8;
    b.Kn1 = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    b.tsurf = true;
    b.revol = true;
    // Profile point i at circle position k lands at (ncp + 1) k + i.
    CBezier::revolveNet(c.CP, CVector(A.x, A.y, A.z, 1), d1, true, b.C);
    b.surf = true;
    b.addtovec(nullptr);
    b.surf = false;
    return true;
}

int CLegacySurface::Render(CDC* hdc)
{
    return CRender::document().displayTri(hdc);
}

int CLegacySurface::displaysphere(CVector p, CDC* hdc)
{
    if (!smesh)
        return 0;
    const CMesh::SELECTMODE mode = smesh->select;
    smesh->select = CMesh::all;  // the whole marker moves
    smesh->translate(pCt, p);
    const int scanned = CRender::display(smesh, hdc);
    smesh->translate(p, pCt);
    smesh->select = mode;
    return scanned;
}

uint32_t NURBSp(void* l)
{
    t_param* t = static_cast<t_param*>(l);
    if (!t)
        return 0;
    CBezier* f = t->object;
    const int i = t->i, j = t->j;
    delete t;
    if (!f || i < 0 || j < 0 || i >= int(f->Para.size()) || j >= int(f->Para1.size()) || i > f->N)
        return 0;
    if (f->ncp < 0 || f->ncp1 < 0 || f->C.size() < std::size_t(f->ncp + 1) * std::size_t(f->ncp1 + 1))
        return 0;
    CVertex* vx = f->getMesh()->Vertex((f->N + 1) * j + i);
    if (!vx)
        return 0;
    const double u = f->Para[std::size_t(i)], v = f->Para1[std::size_t(j)];
    const CVector du = CBezier::Sur_deriv(f->deg, f->deg1, f->C, f->ncp, f->ncp1, u, v, f->Kn, f->Kn1, f->Para, true, false);
    const CVector dv = CBezier::Sur_deriv(f->deg, f->deg1, f->C, f->ncp, f->ncp1, u, v, f->Kn, f->Kn1, f->Para, false, true);
    const CVector n = du * dv;
    const double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    CVector x = CBezier::NURBS(f->deg, f->deg1, f->C, f->ncp, f->ncp1, u, v, f->Kn, f->Kn1);
    x.w = 1;
    vx->updatev(x);
    if (std::isfinite(len) && len > 0)
        vx->setnormal(CVector(n.x / len, n.y / len, n.z / len, 0));
    vx->un = float(u);
    vx->vn = float(v);
    return 0;
}

// CBezier: the shapes the creation tools build in one step: the box and the sphere of
// a press, and the plane over a rectangle. Each fills the net and its parameters; the
// next surface(CDC*) builds the mesh from it.
#include "curves/Bezier.h"

#include "mesh/Vertex.h"

#include <cmath>
#include <numbers>

namespace {

// The net's own data gone: a primitive is made on a fresh figure and owns no curve.
void clearCurve(CBezier& b)
{
    b.ContP.clear();
    b.vMr.clear();
    b.surf = false;
    b.surf0 = true;
}

}  // namespace

void CBezier::cube(CVector p, float size)
{
    clearCurve(*this);
    const double h = double(size);
    // Corner c takes the largest x for bit 0, the largest y for bit 1 and the largest z
    // for bit 2, so that u runs along x, v along y and w along z.
    C.assign(8, CVector());
    for (int c = 0; c < 8; ++c)
        C[std::size_t(c)] = CVector(p.x + ((c & 1) ? h : -h), p.y + ((c & 2) ? h : -h), p.z + ((c & 4) ? h : -h), 1);
    ncp = ncp1 = ncp2 = 1;
    deg = deg1 = deg2 = 1;
    minpara = 0;
    maxpara = 1;
    N = N1 = N2 = 1;
    Para = Para1 = Para2 = {0.0, 1.0};
    Kn = Kn1 = Kn2 = {0.0, 0.0, 1.0, 1.0};
}

void CBezier::sphere(CVector p, float size)
{
    clearCurve(*this);
    const double r = double(size);
    const CVector X = CVector().getcoorx(), Y = CVector().getcoory();
    // The meridian: the half circle from p + rX through p + rY to p - rX, exactly, as
    // two rational quadratic quarters (corner weights 1/sqrt(2)).
    const double corner = 1 / std::sqrt(2.0);
    auto at = [&](double sx, double sy, double w) {
        return CVector(p.x + (X.x * sx + Y.x * sy) * r, p.y + (X.y * sx + Y.y * sy) * r, p.z + (X.z * sx + Y.z * sy) * r, w);
    };
    const std::vector<CVector> meridian = {at(1, 0, 1), at(1, 1, corner), at(0, 1, 1), at(-1, 1, corner), at(-1, 0, 1)};
    CP = meridian;
    ncp = 4;
    ncp1 = 8;
    ncp2 = 0;
    deg = 2;
    deg1 = 2;
    deg2 = 0;
    minpara = 0;
    maxpara = 1;
    N = 5;
    N1 = 8;
    N2 = 0;
    Para2 = {0.0};
    Kn2 = {0.0, 1.0};
    Para = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
    Kn = {0.0, 0.0, 0.0, 0.5, 0.5, 1.0, 1.0, 1.0};
    Kn1 = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    // Revolved about X through p as exact circles: every sample lies on the sphere.
    revolveNet(meridian, p, CVector(X.x, X.y, X.z, 0), true, C);
}

void CBezier::plane(CFigure* f)
{
    if (!f)
        return;
    const CMesh& m = *f->getMesh();
    // Corners 0, 1, 2, 3 go round the rectangle; the grid takes them as 0, 1, 3, 2.
    const int ids[4] = {0, 1, 3, 2};
    for (int id : ids)
        if (!m.Vertex(id))
            return;
    clearCurve(*this);
    C.assign(4, CVector());
    for (int k = 0; k < 4; ++k) {
        C[std::size_t(k)] = m.Vertex(ids[k])->v;
        C[std::size_t(k)].w = 1;
    }
    ncp = ncp1 = 1;
    ncp2 = 0;
    deg = deg1 = 1;
    deg2 = 0;
    minpara = 0;
    maxpara = 1;
    N = N1 = 1;
    N2 = 0;
    Para2 = {0.0};
    Kn2 = {0.0, 1.0};
    Para = Para1 = {0.0, 1.0};
    Kn = Kn1 = {0.0, 0.0, 1.0, 1.0};
}

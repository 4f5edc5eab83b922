// CBezier: the shapes the creation tools build in one step: the box and the sphere of
// a press, and the plane over a rectangle. Until the surface side of the curve joins,
// each is the wire frame of its shape in the mesh (edges only), which draws, picks and
// boxes like any curve.
#include "curves/Bezier.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

#include <cmath>
#include <numbers>

void CBezier::cube(CVector p, float size)
{
    ContP.clear();
    vMr.clear();
    mesh.empty();
    const double h = double(size) / 2;
    // Corner i takes +h on x for bit 0, on y for bit 1, on z for bit 2; an edge joins
    // two corners that differ in one bit.
    CVertex* v[8];
    for (int i = 0; i < 8; ++i) {
        const CVector c(p.x + ((i & 1) ? h : -h), p.y + ((i & 2) ? h : -h), p.z + ((i & 4) ? h : -h), 1);
        v[i] = mesh.addVertex(new CVertex(c, float(i), 0, -1), false);
    }
    for (int i = 0; i < 8; ++i)
        for (int bit = 1; bit < 8; bit <<= 1)
            if (!(i & bit))
                new CEdge(v[i], v[i | bit], -1);
    updatecore();
}

void CBezier::sphere(CVector p, float size)
{
    ContP.clear();
    vMr.clear();
    mesh.empty();
    const double r = double(size) / 2;
    constexpr int kSegments = 32;
    // Three great circles, in the planes xy, yz and zx through the centre.
    for (int plane = 0; plane < 3; ++plane) {
        CVertex* first = nullptr;
        CVertex* prev = nullptr;
        for (int k = 0; k < kSegments; ++k) {
            const double a = 2 * std::numbers::pi * k / kSegments;
            const double c = r * std::cos(a), s = r * std::sin(a);
            double d[3] = {0, 0, 0};
            d[plane] = c;
            d[(plane + 1) % 3] = s;
            const CVector q(p.x + d[0], p.y + d[1], p.z + d[2], 1);
            CVertex* v = mesh.addVertex(new CVertex(q, float(k) / kSegments, float(plane), -1), false);
            if (prev)
                new CEdge(prev, v, -1);
            else
                first = v;
            prev = v;
        }
        new CEdge(prev, first, -1);
    }
    updatecore();
}

void CBezier::plane(CFigure* f)
{
    if (!f)
        return;
    // The closed degree-1 curve through the outline's nodes.
    CBezier outline(f);
    copyCurveMembers(outline);
    addtovecBezier(nullptr);
}

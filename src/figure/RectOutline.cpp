// Rectangular clip outlines for the hit tests and the screen clip of the figures.
#include "figure/RectOutline.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

void buildRectOutline(CFigure& r, CVector a, CVector b)
{
    r.mesh.empty();
    r.ptbegin.clear();
    r.ptend.clear();
    const CVector c[4] = {CVector(a.x, a.y, a.z, 1), CVector(b.x, a.y, a.z, 1), CVector(b.x, b.y, a.z, 1),
                          CVector(a.x, b.y, a.z, 1)};
    CVertex* v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = r.mesh.addVertex(new CVertex(c[i], float(i), 0, -1), false);
    for (int i = 0; i < 4; ++i) {
        new CEdge(v[i], v[(i + 1) % 4], -1);
        r.ptbegin.push_back(c[i]);
        r.ptend.push_back(c[(i + 1) % 4]);
    }
    r.box.empty();
    r.box.add(a);
    r.box.add(b);
    r.vbox() = r.box;
    r.OpClstate = CFigure::close;
}

void buildScreenOutline(CFigure& r)
{
    // sgetscrb is pixel (0, 0), sgetscrtop the pixel at the screen size.
    const CVector p0 = CVector::sgetscrb();
    const CVector p1 = CVector::sgetscrtop();
    const CVector a{CPoint(int(p0.x), int(p0.y))};
    const CVector b{CPoint(int(p1.x), int(p1.y))};
    buildRectOutline(r, a, b);
}

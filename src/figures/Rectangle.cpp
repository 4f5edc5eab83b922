// CRectangle: the frame constructor and the outline built from two corners.
#include "figures/Rectangle.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"

CRectangle::CRectangle(CVector b, CVector e)
{
    for (CVector* p : {&prev_v2, &prev_v3x, &prev_e, &prev_v3y})
        p->nullvec();
    ptbvir.push_back(b);
    ptevir.push_back(e);
    cancharge = true;
    buildFrame(b, e);
}

CRectangle::~CRectangle() = default;

void CRectangle::buildFrame(CVector b, CVector e)
{
    CVector xa = CVector().getcoorx();
    CVector ya = CVector().getcoory();
    const CVector d = e - b;
    const CVector X = xa * d.dot(xa);
    const CVector Y = ya * d.dot(ya);
    const CVector c[4] = {b, b + X, b + X + Y, b + Y};

    ptbegin.assign(c, c + 4);
    ptend = {c[1], c[2], c[3], c[0]};
    box.empty();
    for (CVector p : c)
        box.add(p);

    mesh.empty();
    CVertex* v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = mesh.addVertex(new CVertex(c[i], 0.25f * float(i), 0, -1), false);
    for (int i = 0; i < 4; ++i)
        new CEdge(v[i], v[(i + 1) % 4], -1);
    mesh.updateBoxUV(box);
}

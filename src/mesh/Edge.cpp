// CEdge: construction, attachment to its two vertices, its triangle references and
// how one edge draws itself. The single-edge geometry lives in MeshEdge.cpp, the
// removal operations in MeshBreak.cpp.
#include "mesh/Edge.h"

#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cassert>

CEdge::CEdge(CVertex* a, CVertex* b, int) : sit(a), sjt(b), mesh(a->getMesh())
{
    assert(mesh && "the start vertex of a new edge must be stored in a mesh");
    mesh->addEdge(this, false);
    a->addAdjE(this);
    b->addAdjE(this);
}

CEdge::CEdge() = default;

CEdge::~CEdge()
{
    // Detach only where the vertex really holds this edge: an edge already taken
    // off its vertices (a split) must not take another edge's entry with it.
    for (CVertex* end : {sit, sjt}) {
        if (!end)
            continue;
        auto i = end->adjE.find(it);
        if (i != end->adjE.end() && i->second == this) {
            end->adjE.erase(i);
            --end->adje;
        }
    }
    adjT.clear();
    adjt = 0;
}

CVertex* CEdge::Mate(const CVertex* v) const
{
    if (v == sit)
        return sjt;
    if (v == sjt)
        return sit;
    return nullptr;
}

void CEdge::flip()
{
    std::swap(sit, sjt);
}

void CEdge::addAdjT(CTriangle* t)
{
    adjT.push_back(&t->it);
    ++adjt;
}

void CEdge::RemoveAdjT(CTriangle* t)
{
    for (int* ref : adjT) {
        if (*ref != t->it)
            continue;
        const int index = *ref;
        // Deleting the triangle disconnects it from this edge, which usually
        // drops the reference already; drop it here when it did not.
        mesh->DeleteTri(index);
        for (auto i = adjT.begin(); i != adjT.end(); ++i) {
            if (*i == ref) {
                adjT.erase(i);
                --adjt;
                break;
            }
        }
        return;
    }
}

CEdge* CEdge::operator-()
{
    return new CEdge(sjt, sit, -1);
}

void CEdge::display(CDC* hdc)
{
    CPen pen;
    CPen* previous = nullptr;
    bool selected = false;
    if (constrained) {
        LOGBRUSH lb;
        lb.lbStyle = BS_SOLID;
        lb.lbColor = PALETTERGB(19, 219, 49);
        pen.CreatePen(PS_DASH, 1, &lb);
        previous = hdc->SelectObject(&pen);
        selected = true;
    }
    CVector a = sit->v;
    CVector b = sjt->v;
    const CPoint pa = a;
    const CPoint pb = b;
    hdc->MoveTo(pa);
    hdc->LineTo(pb);
    if (selected)
        hdc->SelectObject(previous);
}

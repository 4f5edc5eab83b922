// CTriangle: construction over three vertices (making its three side edges) or over
// three edges, its attachment to corners and sides, centroid and look-ups.
#include "mesh/Triangle.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/ScreenDepth.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"

#include <cassert>

// Ties a face into the mesh graph: corners are held as vertex pointers, sides as edge ids resolved
// through the mesh at each use. The two building constructors fill both, then attach the face to
// them and hand it to the mesh. Disconnect undoes the attachment, so it needs corners, ids and
// index still valid.
CTriangle::CTriangle(CMesh* m) : mesh(m) {}

CTriangle::CTriangle(CVertex* a, CVertex* b, CVertex* c) : mesh(a->getMesh()), sit(a), sjt(b), skt(c)
{
    assert(a->sit != -1 && b->sit != -1 && c->sit != -1 && "triangle corners must be stored");
    // Every triangle makes its own three sides: neighbours never share an edge.
    eit = (new CEdge(a, b, -1))->it;
    ejt = (new CEdge(b, c, -1))->it;
    ekt = (new CEdge(c, a, -1))->it;
    attach();
    mesh->addTri(this);
}

CTriangle::CTriangle(CEdge* e1, CEdge* e2, CEdge* e3)
    : mesh(e1->getMesh()), sit(e1->Start()), sjt(e2->Start()), skt(e3->Start()), eit(e1->it), ejt(e2->it),
      ekt(e3->it)
{
    updatecent();
    // Edges 1->2, 2->3, 1->3 give starts 1, 2, 1; flipping the last yields corner 3.
    if (skt == sit) {
        e3->flip();
        skt = e3->Start();
        updatecent();
    }
    attach();
    mesh->addTri(this);
}

CTriangle::~CTriangle() = default;

CVector CTriangle::getcent()
{
    // Recomputed on each call, since moving a vertex does not update its triangles.
    updatecent();
    return cent;
}

void CTriangle::updatecent()
{
    cent = (sit->v + sjt->v + skt->v) / 3;
}

bool CTriangle::isDegenerate(CDC* hdc)
{
    CVertex* corner[3] = {sit, sjt, skt};
    for (CVertex* c : corner) {
        if (!c)
            return true;
        CVector pos = c->v;  // the projection writes into the vector it reads
        POINT pt = CPoint(pos);
        if (hdc)
            hdc->LPtoDP(&pt);
        c->p = CPoint(pt.x, pt.y);
        // Taken afresh from the vertex because pos has been overwritten.
        CVector d = c->v;
        c->z = screenDepth(d.getDepth().z);
    }
    // Twice the signed area in device units: (0,0), (2,1), (4,2) gives 2*2 - 1*4 = 0.
    const long long ax = sjt->p.x - sit->p.x, ay = sjt->p.y - sit->p.y;
    const long long bx = skt->p.x - sit->p.x, by = skt->p.y - sit->p.y;
    return ax * by - ay * bx == 0;
}

int CTriangle::findvertex(const CVertex* v) const
{
    // Matches by id, not pointer; results count from 1, whereas Vertex() counts from 0.
    if (sit && sit->sit == v->sit)
        return 1;
    if (sjt && sjt->sit == v->sit)
        return 2;
    if (skt && skt->sit == v->sit)
        return 3;
    return -1;
}

CVertex* CTriangle::Vertex(int i) const
{
    assert(i >= 0 && i <= 2);
    return i == 0 ? sit : i == 1 ? sjt : skt;
}

CEdge* CTriangle::Edge(int i) const
{
    assert(i >= 0 && i <= 2);
    return mesh->Edge(i == 0 ? eit : i == 1 ? ejt : ekt);
}

void CTriangle::operator=(const CTriangle& o)
{
    it = o.it;
    n = o.n;
    cent = o.cent;
    un = o.un;
    vn = o.vn;
}

void CTriangle::initcopy(const CTriangle* o)
{
    // Relies on this mesh using the same vertex and edge ids as the source's.
    sit = mesh->Vertex(o->sit->sit);
    sjt = mesh->Vertex(o->sjt->sit);
    skt = mesh->Vertex(o->skt->sit);
    eit = o->eit;
    ejt = o->ejt;
    ekt = o->ekt;
}

void CTriangle::attach()
{
    for (int i = 0; i < 3; ++i)
        if (CEdge* e = Edge(i))
            e->addAdjT(this);
    // Vertices don't check for duplicates: attaching twice lists the face twice, and Disconnect
    // removes one entry.
    for (CVertex* c : {sit, sjt, skt})
        if (c)
            c->addAdjT(this);
}

void CTriangle::Disconnect()
{
    for (CVertex* c : {sit, sjt, skt})
        if (c)
            c->RemoveAdjTri(this);
    for (int i = 0; i < 3; ++i)
        if (CEdge* e = Edge(i))
            e->RemoveAdjTri(it);
}

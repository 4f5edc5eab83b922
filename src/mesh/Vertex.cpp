// CVertex: construction, adjacency bookkeeping and the adjacency queries, the forward
// chain removal and the closed-chain walk, and how one vertex draws itself.
#include "mesh/Vertex.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/String.h"

#include <utility>

void CVertex::updatev(CVector pos)
{
    v = pos;
    if (mesh)
        mesh->touch();
}

CVertex::CVertex(CVector pos, float u, float w, int id) : v(pos), un(u), vn(w), sit(id) {}

CVertex::CVertex(CMesh* m) : mesh(m) {}

CVertex::CVertex(CVector pos) : v(pos) {}

CVertex::~CVertex()
{
    adjT.clear();
    adjE.clear();
}

void CVertex::operator=(const CVertex& o)
{
    v = o.v;
    n = o.n;
    p = o.p;
    un = o.un;
    vn = o.vn;
    pun = o.pun;
    pvn = o.pvn;
    vc = o.vc;
    rgbdiff = o.rgbdiff;
    rgbspec = o.rgbspec;
    alpha = o.alpha;
    z = o.z;
    valency = o.valency;
    sit = o.sit;
    select = o.select;
    visible = o.visible;
    if (mesh)
        mesh->touch();
}

void CVertex::initcopy(const CVertex* other)
{
    constrained = other->constrained;
}

void CVertex::assign(const CVertex& other)
{
    CVector pos;
    pos.assign(other.v, true);
    CVector nn;
    nn.assign(other.n, true);
    const double len = absc(nn, false);
    if (len != 0)
        nn = nn / len;
    v = pos;
    n = nn;
    if (mesh)
        mesh->touch();
}

bool CVertex::isOn()
{
    return v.isOn();
}

// ---- adjacency ------------------------------------------------------------

void CVertex::addAdjE(CEdge* e)
{
    if (adjE.emplace(e->it, e).second)
        ++adje;
    ++valency;
}

void CVertex::addAdjT(CTriangle* t)
{
    adjT.push_back(t);
    ++adjt;
}

void CVertex::RemoveAdjEdge(CEdge* e)
{
    if (adjE.erase(e->it) > 0)
        --adje;
}

void CVertex::DeleteAdjEdge(CEdge* e)
{
    RemoveAdjEdge(e);
}

bool CVertex::RemoveAdjEdgei(CEdge* e)
{
    for (auto i = adjE.begin(); i != adjE.end(); ++i) {
        if (i->second == e) {
            adjE.erase(i);
            --adje;
            return true;
        }
    }
    if (adjE.erase(e->it) > 0) {
        --adje;
        return true;
    }
    return false;
}

void CVertex::RemoveAdjTri(CTriangle* t)
{
    for (auto i = adjT.begin(); i != adjT.end(); ++i) {
        if (*i == t) {
            adjT.erase(i);
            --adjt;
            return;
        }
    }
}

void CVertex::RemoveAdjTrii(CTriangle* t)
{
    RemoveAdjTri(t);
}

void CVertex::DeleteAdjTri(CTriangle* t)
{
    for (CTriangle* a : adjT) {
        if (a == t) {
            mesh->DeleteTri(t->it);
            return;
        }
    }
}

void CVertex::RemoveAdjTri()
{
    // Each deletion comes back into adjT, so walk the indices noted beforehand;
    // later indices drop by one with each deletion, hence the pointer look-up.
    const std::list<CTriangle*> snapshot = adjT;
    for (CTriangle* t : snapshot)
        mesh->DeleteTri(t->it);
}

void CVertex::RemoveAdjEdge()
{
    // Ends are noted by id: deleting one edge may take a neighbour out of the mesh.
    CMesh* const owner = mesh;
    std::vector<std::pair<int, int>> noted;  // edge id, id of its other end
    for (const auto& [id, e] : adjE) {
        const CVertex* other = e->Mate(this);
        noted.emplace_back(id, other ? other->sit : -1);
    }
    for (const auto& [id, otherId] : noted) {
        CEdge* e = owner->Edge(id);
        if (!e)
            continue;
        CVertex* other = owner->Vertex(otherId);
        if (other && other != this)
            other->RemoveAdjEdgei(e);
        owner->DeleteEdge(id);
    }
    adjE.clear();
    adje = 0;
}

void CVertex::Disconnect()
{
    adjT.clear();
    adjE.clear();
    adjt = 0;
    adje = 0;
}

void CVertex::RemoveFwdEdge(CVertex* stop)
{
    if (this == stop)
        return;
    // Deleting an edge may take a vertex left without edges out of the mesh (this
    // one after its last edge, or m), so after each deletion only what was noted
    // here is used, and m is looked up again by id before the walk goes on.
    CMesh* const owner = mesh;
    std::vector<std::pair<int, int>> noted;  // edge id, id of its end vertex
    for (const auto& [id, e] : adjE)
        if (e->Start() == this)
            noted.emplace_back(id, e->End()->sit);
    for (const auto& [id, endId] : noted) {
        CEdge* e = owner->Edge(id);
        CVertex* m = owner->Vertex(endId);
        if (!e || !m)
            continue;
        m->RemoveAdjEdgei(e);
        if (adjE.erase(id) > 0)
            --adje;
        owner->DeleteEdge(id);
        if (CVertex* next = owner->Vertex(endId))
            next->RemoveFwdEdge(stop);
    }
}

// ---- queries ----------------------------------------------------------------

std::vector<CEdge*> CVertex::getAdjE() const
{
    std::vector<CEdge*> out;
    out.reserve(adjE.size());
    for (const auto& [id, e] : adjE)
        out.push_back(e);
    return out;
}

std::vector<CVertex*> CVertex::getAdjv() const
{
    std::vector<CVertex*> out;
    for (const auto& [id, e] : adjE)
        out.push_back(e->Mate(this));
    return out;
}

std::vector<CVertex*> CVertex::EdgesSource() const
{
    std::vector<CVertex*> out;
    for (const auto& [id, e] : adjE)
        if (e->Start() == this)
            out.push_back(e->End());
    return out;
}

std::vector<CVertex*> CVertex::EdgesTarget() const
{
    std::vector<CVertex*> out;
    for (const auto& [id, e] : adjE)
        if (e->End() == this)
            out.push_back(e->Start());
    return out;
}

bool CVertex::isConnectedTo(const CVertex* w) const
{
    for (const auto& [id, e] : adjE)
        if (e->Mate(this) == w)
            return true;
    return false;
}

bool CVertex::isBoundary() const
{
    for (const auto& [id, e] : adjE)
        if (e->isBorder())
            return true;
    return false;
}

bool CVertex::isConnectedTo2(const CVertex* target, int limit, int steps) const
{
    // Iterative form of the walk: follow first successors until the target comes
    // back, counting the vertices passed up to the limit.
    const CVertex* s = this;
    for (;;) {
        const std::vector<CVertex*> next = s->EdgesSource();
        if (next.empty())
            return false;
        const CVertex* f = next.front();
        if (f == target)
            return steps == limit;
        steps += 1;
        if (steps > limit)
            return false;
        s = f;
    }
}

// ---- drawing ----------------------------------------------------------------

void CVertex::display(CDC* hdc)
{
    CBrush brush;
    CBrush* previous = nullptr;
    bool selected = false;
    if (constrained) {
        brush.CreateSolidBrush(RGB(19, 219, 49));
        previous = hdc->SelectObject(&brush);
        selected = true;
    }
    CVector pos = v;
    const CPoint pt = pos;
    CRect r(pt, pt);
    r.InflateRect(15, 15);
    hdc->Ellipse(r);
    CString id;
    id.Format("%d", sit);
    hdc->TextOut(pt.x, pt.y, id);
    if (selected)
        hdc->SelectObject(previous);
}

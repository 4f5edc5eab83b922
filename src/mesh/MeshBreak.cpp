// How elements leave the mesh graph (edges and vertices by id, triangles by index,
// the selected nodes) and the chain edits built on it: cuts at one or two clicked
// points, closing open chains, removing isolated nodes and a forward path search.
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <algorithm>
#include <set>
#include <vector>

namespace {
// Ends farther than this (drawing units) from every free chain start stay open.
constexpr double kCloseMaxDistance = 1000000.0;

// The first edge, in ascending edge id, that leaves v; null when none does.
CEdge* firstOutgoing(const CVertex* v)
{
    for (const auto& [id, e] : v->adjE)
        if (e->Start() == v)
            return e;
    return nullptr;
}

// The first edge, in ascending edge id, that arrives at v; null when none does.
CEdge* firstIncoming(const CVertex* v)
{
    for (const auto& [id, e] : v->adjE)
        if (e->End() == v)
            return e;
    return nullptr;
}

// Follows first successors (forward) or first predecessors (backward) from `from`.
// path receives `from` and then every vertex passed, each once. Answers whether the
// walk came back to `from`, that is, whether `from` lies on a closed loop.
bool walkChain(CVertex* from, bool forward, std::vector<CVertex*>& path, bool& sideLoop)
{
    std::set<CVertex*> seen{from};
    path.assign(1, from);
    sideLoop = false;
    CVertex* cur = from;
    for (;;) {
        CEdge* e = forward ? firstOutgoing(cur) : firstIncoming(cur);
        if (!e)
            return false;
        CVertex* next = forward ? e->End() : e->Start();
        if (next == from)
            return true;
        if (!seen.insert(next).second) {
            sideLoop = true;  // the chain runs into a loop that `from` is not on
            return false;
        }
        path.push_back(next);
        cur = next;
    }
}

// Index in path (from 1 on; path[0] is the vertex just inserted) of the vertex with
// the lowest id: the start of a closed chain, as the closed test takes it.
size_t lowestIdAfterFirst(const std::vector<CVertex*>& path)
{
    size_t best = 1;
    for (size_t i = 2; i < path.size(); ++i)
        if (path[i]->sit < path[best]->sit)
            best = i;
    return best;
}
}  // namespace

// ---- removal ----------------------------------------------------------------

CMesh::VertexMap::iterator CMesh::DeleteVertex(int id)
{
    touch();
    auto found = vertices().find(id);
    if (found == vertices().end())
        return vertices().end();
    CVertex* v = found->second;
    // Out of the map first: deleting its edges leaves it without edges, and the edge
    // deletion must not remove it a second time.
    vertices().erase(found);
    vertexcount = int(vertices().size());
    auto sel = selection().find(id);
    if (sel != selection().end() && sel->second == v)
        selection().erase(sel);

    v->RemoveAdjEdge();
    v->RemoveAdjTri();
    delete v;
    return vertices().upper_bound(id);
}

CMesh::EdgeMap::iterator CMesh::DeleteEdge(int id)
{
    touch();
    auto found = edges().find(id);
    if (found == edges().end())
        return edges().end();
    CEdge* e = found->second;
    e->RemoveAdjTri();
    edges().erase(id);
    edgecount = int(edges().size());
    e->Disconnect();
    // Disconnect may have deleted either end; the edge must not reach them again
    // when it is destroyed.
    e->sit = nullptr;
    e->sjt = nullptr;
    e->adjT.clear();
    e->adjt = 0;
    delete e;
    return edges().upper_bound(id);
}

CMesh::TriList::iterator CMesh::DeleteTri(int index)
{
    if (index < 0 || index >= int(tris().size()))
        return tris().end();
    CTriangle* t = tris()[size_t(index)];
    t->Disconnect();
    displayTris().erase(std::remove(displayTris().begin(), displayTris().end(), t), displayTris().end());
    delete t;
    auto next = tris().erase(tris().begin() + index);
    // Later triangles move up one place; edges refer to the index member itself,
    // so their references follow.
    for (auto i = next; i != tris().end(); ++i)
        --(*i)->it;
    m_g->tricount = int(tris().size());
    return tris().begin() + index;
}

void CMesh::deleteSVertex()
{
    touch();
    if (select != vertex)
        return;
    std::vector<int> ids;
    for (const auto& [id, v] : selection())
        ids.push_back(id);
    for (int id : ids)
        DeleteVertex(id);  // an id an earlier deletion took out is passed over
    selection().clear();
}

bool CEdge::Disconnect()
{
    CVertex* a = sit;
    CVertex* b = sjt == sit ? nullptr : sjt;
    bool held = false;
    if (a)
        held = a->RemoveAdjEdgei(this) || held;
    if (b)
        held = b->RemoveAdjEdgei(this) || held;
    // A vertex left without edges leaves the mesh, unless it is already on its way
    // out (a vertex being deleted is no longer found under its id).
    for (CVertex* v : {a, b}) {
        if (v && v->getValence() == 0 && mesh && mesh->iVertex(v->sit) == v)
            mesh->DeleteVertex(v->sit);
    }
    return held;
}

void CEdge::RemoveAdjTri()
{
    if (!mesh)
        return;
    // The references point at the index members of the triangles; find the
    // triangles themselves first, since each deletion frees one of them.
    std::vector<CTriangle*> adjacent;
    for (int* ref : adjT) {
        for (CTriangle* t : mesh->tris()) {
            if (&t->it == ref && std::find(adjacent.begin(), adjacent.end(), t) == adjacent.end())
                adjacent.push_back(t);
        }
    }
    for (CTriangle* t : adjacent)
        mesh->DeleteTri(t->it);
    adjT.clear();
    adjt = 0;
}

void CEdge::RemoveAdjTri(int index)
{
    for (auto i = adjT.begin(); i != adjT.end(); ++i) {
        if (**i == index) {
            adjT.erase(i);
            --adjt;
            return;
        }
    }
}

void CEdge::DeleteAdjTri(int index)
{
    for (int* ref : adjT) {
        if (*ref == index) {
            mesh->DeleteTri(index);
            return;
        }
    }
}

// ---- lookups ----------------------------------------------------------------

CVertex* CMesh::iVertex(int id)
{
    touch();
    auto found = vertices().find(id);
    return found == vertices().end() ? nullptr : found->second;
}

CEdge* CMesh::iEdge(int id)
{
    touch();
    auto found = edges().find(id);
    return found == edges().end() ? nullptr : found->second;
}

int* CMesh::Tri(int index)
{
    if (index < 0 || index >= int(tris().size()))
        return nullptr;
    return &tris()[size_t(index)]->it;
}

// ---- cuts ---------------------------------------------------------------------

void CMesh::breakEdge(CVector v)
{
    touch();
    CVertex* cut = addVertexonEdge(v);
    if (!cut)
        return;
    // The chain's end is found along its edges, not from the ids: after a node
    // deletion the ids no longer run along the chain.
    std::vector<CVertex*> path;
    bool sideLoop = false;
    CVertex* stop = nullptr;
    if (walkChain(cut, true, path, sideLoop)) {
        // A closed chain ends just before its start (its lowest id), as it was
        // before the cut node came in.
        const size_t start = lowestIdAfterFirst(path);
        stop = start > 1 ? path[start - 1] : path.back();
    } else if (!sideLoop) {
        stop = path.back();
    }
    cut->RemoveFwdEdge(stop);
}

void CMesh::breakEdge2(CVector v)
{
    CVertex* cut = addVertexonEdge(v);
    if (!cut)
        return;
    std::vector<CVertex*> path;
    bool sideLoop = false;
    CVertex* first = nullptr;
    if (walkChain(cut, false, path, sideLoop))
        first = path[lowestIdAfterFirst(path)];
    else
        first = path.back();
    first->RemoveFwdEdge(cut);
}

float CMesh::getU(CVector v)
{
    CMesh scratch(*this);
    CVertex* inserted = scratch.addVertexonEdge(v);
    return inserted ? inserted->un : -1.0f;
}

void CMesh::breakEdge(CVector v1, CVector v2)
{
    touch();
    CVertex* a = addVertexonEdge(v1);
    CVertex* b = addVertexonEdge(v2);
    if (!a || !b)
        return;
    if (a->un < b->un)
        a->RemoveFwdEdge(b);
    else
        b->RemoveFwdEdge(a);
}

// ---- closing ------------------------------------------------------------------

bool CMesh::Close()
{
    touch();
    std::vector<CVertex*> starts;
    std::vector<CVertex*> ends;
    for (const auto& [id, v] : vertices()) {
        if (v->getValence() != 1)
            continue;
        if (v->EdgesSource().size() == 1)
            starts.push_back(v);
        else if (v->EdgesTarget().size() == 1)
            ends.push_back(v);
    }

    std::set<CVertex*> used;
    for (CVertex* end : ends) {
        CVertex* best = nullptr;
        double bestDist = kCloseMaxDistance;
        for (CVertex* start : starts) {
            if (used.count(start))
                continue;
            const double d = absc(start->v - end->v, false);
            if (d >= bestDist)
                continue;
            // A single-edge chain is never joined onto itself.
            if (end->isConnectedTo(start))
                continue;
            best = start;
            bestDist = d;
        }
        if (best) {
            used.insert(best);
            new CEdge(end, best, -1);
        }
    }
    return isClosed();
}

bool CMesh::isClosed()
{
    if (vertices().empty())
        return false;
    CVertex* first = vertices().begin()->second;
    return first->isConnectedTo2(first, Vcount() - 1);
}

void CMesh::cleanCurve()
{
    touch();
    std::vector<int> isolated;
    for (const auto& [id, v] : vertices())
        if (v->getValence() == 0)
            isolated.push_back(id);
    for (int id : isolated)
        DeleteVertex(id);
}

// ---- path search --------------------------------------------------------------

std::list<CEdge*> CMesh::getCurve(CVertex* v1, CVertex* v2)
{
    std::list<CEdge*> ev;
    CEdge* first = v1 ? firstOutgoing(v1) : nullptr;
    if (!first)
        return ev;
    ev.push_back(first);
    CVertex* cur = first->End();
    while (!is_answer(cur, v2)) {
        if (!next_move(&cur, ev))
            return {};
    }
    return ev;
}

bool CMesh::next_move(CVertex** cur, std::list<CEdge*>& ev)
{
    for (const auto& [id, e] : (*cur)->adjE) {
        if (e->Start() != *cur)
            continue;
        CVertex* s = e->End();
        if (s->checked)
            continue;
        s->checked = true;
        make_move(id, ev);
        *cur = s;
        return true;
    }
    return false;
}

void CMesh::make_move(int id, std::list<CEdge*>& ev)
{
    if (CEdge* e = iEdge(id))
        ev.push_back(e);
}

// The mesh as a whole: carrying vertices through the world matrix, moves and
// rotations of all or the selected vertices, texture coordinates, points at a curve
// parameter, picking under a screen point (10-pixel tolerance), inserting and
// joining vertices, and drawing as a wireframe or as vertex markers.
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Message.h"
#include "platform/Tick.h"

#include <cassert>
#include <vector>

// World point p carried through the world matrix as a weighted point; its weight
// is kept as it was.
static void carry(CVector& p)
{
    p = CChainStore::carriedPoint(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, p);
}

static void carry(CVertex* v)
{
    carry(v->v);
}

void CMesh::UpdateVertex()
{
    touch();
    if (m_derived) {
        // Points shared with the figure's original (a placed copy of a block) keep
        // being shared: the chain holds the move instead of moved points.
        if (m_chain.carry(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0))
            return;
        CVector* p = m_chain.points();
        for (std::size_t k = 0; k < m_chain.size(); ++k)
            carry(p[k]);
        return;
    }
    for (auto& [id, v] : vertices())
        carry(v);
}

void CMesh::UpdateSelectedVertex()
{
    touch();
    if (select == all)
        UpdateVertex();
    else if (select == vertex)
        for (auto& [id, v] : selection())
            carry(v);
}

void CMesh::translate(CVector prevpos, CVector postpos)
{
    touch();
    const CVector m(prevpos, postpos);
    if (select == all && m_derived) {
        CVector* p = m_chain.points();
        for (std::size_t k = 0; k < m_chain.size(); ++k)
            p[k] += m;
        return;
    }
    if (select == all) {
        for (auto& [id, v] : vertices())
            v->v += m;
        return;
    }
    for (auto& [id, v] : selection())
        v->v += m;
}

void CMesh::Rotate(int sens, CVector prevpoint, CVector postpoint, CVector rotateCenter)
{
    touch();
    const float angle = float(argu(postpoint, false) - argu(prevpoint, false));
    CTVector frame;
    frame.pushTransform();
    frame.pushUnit();
    frame.Translate(-rotateCenter);
    if (sens == 1)
        frame.TRotatex(angle);
    else if (sens == 2)
        frame.TRotatey(angle);
    else
        frame.TRotate(angle);
    frame.Translate(rotateCenter);
    frame.endT();
    if (select == all) {
        for (auto& [id, v] : vertices())
            v->assign(*v);
    } else if (select == vertex) {
        for (auto& [id, v] : selection())
            v->assign(*v);
    }
    frame.popTransform();
}

void CMesh::updateBoxUV(CAABB b)
{
    if (m_derived) {
        m_chain.makeTextured();
        const CVector* pts = m_chain.points();
        float* tex = m_chain.tex();
        for (std::size_t k = 0; k < m_chain.size(); ++k) {
            const CVector p = b.getParam(pts[k]);
            tex[2 * k] = float(p.x);
            tex[2 * k + 1] = float(p.y);
        }
        return;
    }
    for (auto& [id, v] : vertices()) {
        const CVector p = b.getParam(v->v);
        v->pun = float(p.x);
        v->pvn = float(p.y);
    }
}

// ---- points at a curve parameter -------------------------------------------------

CVertex* CMesh::getVertex(float u)
{
    for (auto& [id, v] : vertices())
        if (v->un == u)
            return v;
    return nullptr;
}

CVector CMesh::getVector(float u)
{
    if (CVertex* v = getVertex(u))
        return v->v;
    for (auto& [id, e] : edges()) {
        const float a = e->Start()->un;
        float b = e->End()->un;
        if (b == 0)
            b = 1;  // the closing edge of a closed curve ends at parameter 0
        if (!(a < u && u <= b))
            continue;
        const CVector start = e->Start()->v;
        const CVector d = e->End()->v - start;
        // The share of the edge's parameter span that u has covered.
        const double t = (u - a) / (b - a);
        return start + polarc(t * absc(d, false), argu(d, false), false);
    }
    return CVector(1e-10, 1e-10, 0, 1);
}

float CMesh::getSUVertex()
{
    assert(!selection().empty() && "getSUVertex needs a selected vertex");
    if (selection().empty())
        return -1.0f;
    return selection().begin()->second->un;
}

void CMesh::setEdge(CVector v, int id, int which)
{
    touch();
    if (CEdge* e = Edge(id))
        e->setVector(v, which);
}

CVector CMesh::getEdge(int id, int which)
{
    if (CEdge* e = Edge(id))
        return e->getVector(which);
    return CVector();
}

// ---- picking -------------------------------------------------------------------------

uint8_t CMesh::PtonVertex(CVector point, int& i)
{
    selection().clear();
    bool hit = false;
    for (auto& [id, v] : vertices()) {
        if (!pointinRegion(v->v, point))
            continue;
        selection()[id] = v;
        i = id;
        hit = true;
    }
    return hit;
}

// Adds to the selection every vertex whose lattice coordinate (un for rows, vn
// for columns) equals that of a vertex under point.
template <class Coord>
static bool pickLattice(CMesh& m, CVector point, Coord coord)
{
    bool hit = false;
    for (auto& [id, v] : m.vertices()) {
        if (!pointinRegion(v->v, point))
            continue;
        hit = true;
        if (m.selection().count(id))
            continue;
        const float key = coord(v);
        for (auto& [wid, w] : m.vertices())
            if (coord(w) == key)
                m.selection()[wid] = w;
    }
    if (!hit) {
        m.selection().clear();
        return false;
    }
    m.select = CMesh::vertex;
    return true;
}

uint8_t CMesh::PtonRow(CVector point)
{
    return pickLattice(*this, point, [](const CVertex* v) { return v->un; });
}

uint8_t CMesh::PtonCol(CVector point)
{
    return pickLattice(*this, point, [](const CVertex* v) { return v->vn; });
}

uint8_t CMesh::PtonEdge(CVector point, CVector& v, float& u, CVector& uv)
{
    const DWORD start = GetTickCount();
    for (auto& [id, e] : edges()) {
        u = e->onEdge(point, v);
        uv.x = e->Start()->sit;
        uv.y = e->End()->sit;
        uv.z = e->it;
        if (u != -1) {
            select = all;
            return true;
        }
    }
    u = -1;
    select = none;
    TRACE("time spend to Select an Edge:%d \n", int(GetTickCount() - start));
    return false;
}

CVertex* CMesh::addVertexonEdge(CVector p)
{
    touch();
    for (auto& [id, e] : edges()) {
        CVector foot;
        const float u = e->onEdge(p, foot);
        if (u == -1)
            continue;
        const int old = id;
        const CVector a = e->Start()->v, b = e->End()->v;
        CVertex* nv = e->splitEdge(u);
        DeleteEdge(old);
        // The pick works in pixels: a point that lies on the edge itself (a break at a
        // distance along it) goes in exactly where it is, not where the pixels put it.
        const CVector d = b - a, r = p - a;
        const double dd = d.dot(d);
        if (dd > 0) {
            const double t = r.dot(d) / dd;
            const CVector off = r - d * t;
            if (t >= 0 && t <= 1 && off.dot(off) <= 1e-18 * dd)
                nv->v = a + d * t;
        }
        return nv;
    }
    return nullptr;
}

void CMesh::addEdge(std::vector<CVector>& points)
{
    touch();
    if (points.size() < 2)
        return;
    CVertex* vs = nullptr;
    CVertex* ve = nullptr;
    for (auto& [id, v] : vertices()) {
        if (pointinRegion(v->v, points[0]))
            vs = v;
        if (pointinRegion(v->v, points[1]))
            ve = v;
    }
    // Both picks on one vertex would make an edge from a vertex to itself.
    if (!vs || !ve || vs == ve)
        return;
    if (vs->EdgesTarget().size() == 1)
        new CEdge(vs, ve, -1);
    else if (vs->EdgesSource().size() == 1)
        new CEdge(ve, vs, -1);
}

// ---- drawing ---------------------------------------------------------------------------

void CMesh::chainPixels(std::size_t count, std::vector<POINT>& out) const
{
    out.resize(count + 1);
    m_chain.withPoints([&](const CVector* pts) { CVector::pixels(pts, count, out.data()); }, true);
    out[count] = out[0];
}

void CMesh::displayEdge(CDC* hdc)
{
    // Edges in the current pen go to the device context in blocks of separate
    // segments, which paint exactly what one MoveTo and LineTo per edge would;
    // a constrained edge has a pen of its own and is drawn by itself, in turn.
    constexpr int kBlock = 16;
    POINT ends[2 * kBlock];
    int n = 0;
    const auto flush = [&] {
        if (n > 0)
            hdc->LineSegments(ends, 2 * n);
        n = 0;
    };
    const auto depthOf = inFrame() ? edgeDepthHook : nullptr;
    const auto segment = [&](const CVector& from, const CVector& to) {
        if (depthOf)
            depthOf(hdc, from, to);
        CVector a = from;  // the projection writes into the vector it reads
        CVector b = to;
        ends[2 * n] = CPoint(a);
        ends[2 * n + 1] = CPoint(b);
        if (++n == kBlock)
            flush();
    };
    const std::size_t count = m_derived ? m_chain.size() : 0;
    if (m_derived && !depthOf && count > 0 && edgecount > 0 && std::size_t(edgecount) <= count) {
        // The chain's edges in id order, as the built ones are drawn: its points'
        // pixels worked as one run and drawn as one chain of lines (back to the
        // first point when the edges close the chain), or the pixels kept from the
        // last paint of the same view.
        if (paintOutline(hdc, count))
            return;
        thread_local std::vector<POINT> pixels;
        chainPixels(count, pixels);
        hdc->SegmentChain(pixels.data(), edgecount + 1);
        return;
    }
    if (m_derived) {
        m_chain.withPoints([&](const CVector* pts) {
            for (std::size_t k = 0; k < std::size_t(edgecount); ++k)
                segment(pts[k], pts[(k + 1) % count]);
        }, true);
        flush();
        return;
    }
    for (auto& [id, e] : edges()) {
        if (e->constrained) {
            flush();
            e->display(hdc);
            continue;
        }
        // The edge's cached end positions are left alone: nothing reads them, and
        // writing them would touch two more cache lines of every edge per redraw.
        segment(e->sit->v, e->sjt->v);
    }
    flush();
}

void CMesh::displayVertex(CDC* hdc)
{
    for (auto& [id, v] : vertices())
        v->display(hdc);
}

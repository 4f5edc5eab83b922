// The scan-line records and edge-table functions of the polygon fill (see
// ScanLine.h). Everything here is in device pixels.
#include "figure/ScanLine.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"

#include <cmath>

Edges::Edges(vertex b_, vertex e_, CRect r_) : b(b_), e(e_), r(r_)
{
    const vertex& top = (b.p.y == r.top) ? b : e;
    const vertex& bottom = (b.p.y == r.bottom) ? b : e;
    u_current = u_top = top.u;
    v_current = v_top = top.v;
    u_bottom = bottom.u;
    v_bottom = bottom.v;
    const double rows = double(r.top) - double(r.bottom);
    du = rows != 0 ? (u_bottom - u_top) / rows : 0;
    dv = rows != 0 ? (v_bottom - v_top) / rows : 0;
}

CVector Edges::gettop() const
{
    const vertex& top = (b.p.y == r.top) ? b : e;
    return CVector(top.u, top.v, r.top, 1);
}

CVector Edges::getbottom() const
{
    const vertex& bottom = (b.p.y == r.bottom) ? b : e;
    return CVector(bottom.u, bottom.v, r.bottom, 1);
}

bool Edges::operator==(const Edges* o) const
{
    return o && b.p == o->b.p && e.p == o->e.p && r.left == o->r.left && r.right == o->r.right &&
           r.top == o->r.top && r.bottom == o->r.bottom;
}

namespace {

// Column where the segment b.p -> e.p crosses row y, truncated toward zero; false
// when the segment is horizontal or does not reach the row. Exact for whole-pixel
// crossings (the product and quotient of small integers are exact in double).
bool crossing(const Edges& e, int y, int& x)
{
    const CPoint& p = e.b.p;
    const CPoint& q = e.e.p;
    if (p.y == q.y)
        return false;
    if (y < std::min(p.y, q.y) || y > std::max(p.y, q.y))
        return false;
    const double t = (double(y) - p.y) * (double(q.x) - p.x) / (double(q.y) - p.y);
    x = int(std::trunc(double(p.x) + t));
    return true;
}

// v (and for tiled textures u) leaving [0, 1] jumps to the other end.
bool step(Edges* e, int y)
{
    int x = 0;
    if (!crossing(*e, y, x))
        return false;
    e->x_current = x;
    if (e->it != 0) {
        e->u_current += e->du;
        e->v_current += e->dv;
        if (e->v_current < 0)
            e->v_current = 1;
        if (e->v_current > 1)
            e->v_current = 0;
    }
    return true;
}

}  // namespace

void updatex(Edges* e, int y, double, int)
{
    if (step(e, y))
        e->it += 1;
}

void updatexw(Edges* e, int y, double, int)
{
    if (!step(e, y))
        return;
    if (e->it != 0) {
        if (e->u_current < 0)
            e->u_current = 1;
        if (e->u_current > 1)
            e->u_current = 0;
    }
    e->it += 1;
}

bool isPbig(Edges a, Edges b) { return a.r.top > b.r.top; }
bool isysmall(Edges a, Edges b) { return a.r.bottom < b.r.bottom; }
bool sortx(Edges a, Edges b) { return a.x_current < b.x_current; }
bool isytop(CVector a, CVector b) { return a.y > b.y; }
bool isxleft(CVector a, CVector b) { return a.x < b.x; }
bool isybottom(CVector a, CVector b) { return a.y < b.y; }
bool isxright(CVector a, CVector b) { return a.x > b.x; }
bool isxleft(CPoint a, CPoint b) { return a.x < b.x; }
bool isVybig(CPoint a, CPoint b) { return a.y > b.y; }

namespace zar::scan {

namespace {

// The device pixel of a vertex; false when the vertex is degenerate (not finite,
// or beyond kMaxPixel on the device).
bool devicePixel(const CVertex* v, CDC* hdc, CPoint& px)
{
    CVector p = v->v;
    p.z = 0;
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.w))
        return false;
    px = static_cast<CPoint>(p);
    hdc->LPtoDP(&px);
    const auto inRange = [](int c) { return c >= -kMaxPixel && c <= kMaxPixel; };
    return inRange(px.x) && inRange(px.y);
}

}  // namespace

std::vector<Edges> edgeTable(const CMesh& mesh, CDC* hdc)
{
    std::vector<Edges> table;
    for (const CEdge* edge : mesh.getEdgeList()) {
        if (!edge || !edge->Start() || !edge->End())
            continue;
        const CVertex* s = edge->Start();
        const CVertex* t = edge->End();
        CPoint ps, pt;
        if (!devicePixel(s, hdc, ps) || !devicePixel(t, hdc, pt))
            return {};
        const vertex b(ps, s->pun, s->pvn);
        const vertex e(pt, t->pun, t->pvn);
        CRect r(b.p.x, std::max(b.p.y, e.p.y), e.p.x, std::min(b.p.y, e.p.y));
        if (r.top == r.bottom)
            continue;
        table.emplace_back(b, e, r);
    }
    return table;
}

PixelMapping::PixelMapping(CDC* hdc) : m_dc(hdc)
{
    m_windowExt = m_dc->GetWindowExt();
    m_viewportExt = m_dc->GetViewportExt();
    m_mode = m_dc->SetMapMode(MM_TEXT);
    m_window = m_dc->SetWindowOrg(0, 0);
    m_viewport = m_dc->SetViewportOrg(0, 0);
}

PixelMapping::~PixelMapping()
{
    m_dc->SetWindowOrg(m_window);
    m_dc->SetViewportOrg(m_viewport);
    m_dc->SetMapMode(m_mode);
    // Only the scalable modes keep extents of their own.
    m_dc->SetWindowExt(m_windowExt);
    m_dc->SetViewportExt(m_viewportExt);
}

bool clientRect(CDC* hdc, CRect& r)
{
    RECT box{};
    if (hdc->GetClipBox(&box) == NULLREGION)
        return false;
    r = box;
    return r.right > r.left && r.bottom > r.top;
}

}  // namespace zar::scan

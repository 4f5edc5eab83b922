// CFFD: the lattice itself (construction, subdivision, wireframe, picking, moves and
// drawing) and the host's side of the deformation: the parameters of the host's points
// in the lattice box and their places in the moved lattice.
#include "surfaces/FFD.h"

#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>
#include <tuple>

CMesh* CFFD::smesh = nullptr;

namespace {

// Parameters of a point outside the lattice box: the lattice never moves it.
const CVector kOutside(-1, -1, -1, 1);

// The cell c (0 .. n - 1) of a degree-1 direction with top index n that holds t, and
// t's place s (0 .. 1) in it. Point k of the direction sits at knot k + 1.
void cellOf(const std::vector<double>& K, int n, double t, int& c, double& s)
{
    c = 0;
    s = 0;
    if (n < 1 || int(K.size()) < n + 2)
        return;
    while (c < n - 1 && t > K[std::size_t(c) + 2])
        ++c;
    const double a = K[std::size_t(c) + 1], b = K[std::size_t(c) + 2];
    s = b > a ? std::clamp((t - a) / (b - a), 0.0, 1.0) : 0.0;
}

CVector mix(const CVector& a, const CVector& b, double t)
{
    return CVector(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, 1);
}

}  // namespace

void CFFD::install()
{
    CBezier::setLatticeMaker({[](CBezier& host, const CString& t) -> CBezier::Lattice* { return new CFFD(&host, t); }});
}

int CFFD::layoutPoints(const CString& type)
{
    if (type == "3x3x3")
        return 3;
    if (type == "4x4x4")
        return 4;
    return 2;
}

CFFD::CFFD()
{
    name = "CFFD";
}

CFFD::CFFD(CBezier* host, CString t) : type(std::move(t)), b(host)
{
    name = "CFFD";
    uniformKnots();
    update();
    if (b)
        b->updatecore();
    box = hostBox();
    if (box.isEmpty())
        return;  // a host without points: init builds the lattice once it has some
    cornersFromBox();
    ptbegin = CP;
    ptend = CP;
    bcolor = RGB(0, 255, 0);
}

CFFD::~CFFD() = default;

std::size_t CFFD::pointCount() const
{
    return std::size_t(ncpu + 1) * std::size_t(ncpv + 1) * std::size_t(ncpw + 1);
}

CAABB CFFD::hostBox() const
{
    CAABB r;
    r.empty();
    if (b)
        for (const auto& [id, v] : b->mesh.vertexlist) {
            CVector p = v->v;
            r.add(p);
        }
    return r;
}

void CFFD::cornersFromBox()
{
    CP.assign(8, CVector());
    for (int c = 0; c < 8; ++c)
        CP[std::size_t(c)] = box.corner(c);
}

void CFFD::uniformKnots()
{
    // The knots in use, and one slot more along v and w, which the record stores.
    for (auto [K, n, p, extra] : {std::tuple{&Knu, ncpu, degu, 0}, std::tuple{&Knv, ncpv, degv, 1},
                                  std::tuple{&Knw, ncpw, degw, 1}}) {
        K->assign(std::size_t(n + p + 2 + extra), 0.0);
        CBezier::Knot_Univer(n, p, *K, 0.0, 1.0);
    }
}

void CFFD::init()
{
    ptbegin.clear();
    ptend.clear();
    ncpu = ncpv = ncpw = 1;
    degu = degv = degw = 1;
    box = hostBox();
    mesh.empty();
    sphere.clear();
    if (box.isEmpty()) {
        CP.clear();
        uniformKnots();
        return;
    }
    cornersFromBox();
    const int n = layoutPoints(type);
    subdivide(n, n, n);
    uniformKnots();
    Mesh();
    makeMarkers();
    ptbegin = CP;
    ptend = CP;
}

void CFFD::subdivide(int u, int v, int w)
{
    if (CP.size() < 8 || u < 2 || v < 2 || w < 2)
        return;
    // Trilinear interpolants of the eight corners, in lattice index order.
    const std::vector<CVector> c(CP.begin(), CP.begin() + 8);
    ncpu = u - 1;
    ncpv = v - 1;
    ncpw = w - 1;
    CP.assign(pointCount(), CVector());
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < v; ++j)
            for (int k = 0; k < u; ++k) {
                const double s = double(k) / (u - 1), t = double(j) / (v - 1), r = double(i) / (w - 1);
                const CVector lo = mix(mix(c[0], c[1], s), mix(c[2], c[3], s), t);
                const CVector hi = mix(mix(c[4], c[5], s), mix(c[6], c[7], s), t);
                CP[std::size_t(index(k, j, i))] = mix(lo, hi, r);
            }
}

void CFFD::Mesh()
{
    const std::size_t n = std::min(CP.size(), pointCount());
    mesh.resizevertex(int(n));
    for (int i = 0; i <= ncpw; ++i)
        for (int j = 0; j <= ncpv; ++j)
            for (int k = 0; k <= ncpu; ++k) {
                const int idx = index(k, j, i);
                if (std::size_t(idx) < n)
                    mesh.addVertex(idx, new CVertex(CP[std::size_t(idx)], float(k), float(j), idx));
            }
    addEdges();
}

void CFFD::addEdges()
{
    for (int i = 0; i <= ncpw; ++i)
        for (int j = 0; j <= ncpv; ++j)
            for (int k = 0; k <= ncpu; ++k) {
                CVertex* a = mesh.Vertex(index(k, j, i));
                if (!a)
                    continue;
                const int next[3] = {k < ncpu ? index(k + 1, j, i) : -1, j < ncpv ? index(k, j + 1, i) : -1,
                                     i < ncpw ? index(k, j, i + 1) : -1};
                for (int id : next)
                    if (CVertex* e = id >= 0 ? mesh.Vertex(id) : nullptr)
                        new CEdge(a, e, -1);
            }
}

void CFFD::makeMarkers()
{
    sphere.clear();
    for (const CVector& p : CP) {
        auto m = std::make_unique<CMesh>();
        if (smesh) {
            m->copy(smesh);
            m->select = CMesh::all;
            m->translate(CVector(0, 0, 0, 1), p);
            m->select = CMesh::none;
            m->RWRender();
            m->redraw = true;
        }
        sphere.push_back(std::move(m));
    }
}

std::vector<CVector>& CFFD::getPoint()
{
    std::size_t i = 0;
    for (const auto& [id, v] : mesh.vertexlist) {
        if (i >= CP.size())
            break;
        CP[i++] = v->v;
    }
    prevptbegin = ptbegin;
    prevptend = ptend;
    ptbegin = CP;
    ptend = CP;
    if (!ptend.empty())
        std::rotate(ptend.begin(), ptend.begin() + 1, ptend.end());
    return CP;
}

void CFFD::update()
{
    std::size_t need = b ? b->mesh.vertexlist.size() : 0;
    if (b)
        need = std::max(need, std::size_t(std::max(b->N, 0) + 1) * std::size_t(std::max(b->N1, 0) + 1));
    Para.resize(need, kOutside);
}

CVector CFFD::parameters(const CVector& p) const
{
    if (box.isEmpty() || !box.containpts(p))
        return kOutside;
    // An axis of no extent (a flat curve or surface) puts every point on its first layer.
    auto along = [](double x, double lo, double hi) { return hi > lo ? (x - lo) / (hi - lo) : 0.0; };
    return CVector(along(p.x, box.min.x, box.max.x), along(p.y, box.min.y, box.max.y),
                   along(p.z, box.min.z, box.max.z), 1);
}

CVector CFFD::evaluate(const CVector& uvw) const
{
    int cu = 0, cv = 0, cw = 0;
    double su = 0, sv = 0, sw = 0;
    cellOf(Knu, ncpu, uvw.x, cu, su);
    cellOf(Knv, ncpv, uvw.y, cv, sv);
    cellOf(Knw, ncpw, uvw.z, cw, sw);
    auto at = [&](int dk, int dj, int di) {
        const std::size_t i = std::size_t(index(std::min(cu + dk, ncpu), std::min(cv + dj, ncpv), std::min(cw + di, ncpw)));
        return i < CP.size() ? CP[i] : CVector();
    };
    const CVector lo = mix(mix(at(0, 0, 0), at(1, 0, 0), su), mix(at(0, 1, 0), at(1, 1, 0), su), sv);
    const CVector hi = mix(mix(at(0, 0, 1), at(1, 0, 1), su), mix(at(0, 1, 1), at(1, 1, 1), su), sv);
    return mix(lo, hi, sw);
}

// ---- the host's side ------------------------------------------------------------------

void CFFD::fit()
{
    init();
    update();
    std::size_t i = 0;
    if (b)
        for (const auto& [id, v] : b->mesh.vertexlist)
            Para[i++] = parameters(v->v);
    mesh.s_vertex.clear();
    mesh.select = CMesh::none;
    pending = false;
}

void CFFD::deform()
{
    if (!pending || !b)
        return;
    pending = false;
    getPoint();
    if (CP.size() < pointCount())
        return;
    auto inside = [](double t) { return t >= 0.0 && t <= 1.0; };
    std::size_t i = 0;
    for (auto& [id, v] : b->mesh.vertexlist) {
        if (i >= Para.size())
            break;
        const CVector& p = Para[i++];
        if (inside(p.x) && inside(p.y) && inside(p.z)) {
            CVector q = evaluate(p);
            q.w = v->v.w;
            v->updatev(q);
        }
    }
    // The host's handles and box are its bent points.
    b->updatecore();
    if (b->isSurface()) {
        // A surface's end list holds its vertex normals and then its first vertex.
        b->ptend.clear();
        for (const auto& [id, v] : b->mesh.vertexlist)
            b->ptend.push_back(v->getNormal());
        if (!b->ptbegin.empty())
            b->ptend.push_back(b->ptbegin.front());
    } else if (b->vMr.size() == b->mesh.vertexlist.size()) {
        // The samples the curve's mesh is made from again (clipping) are the bent ones.
        b->vMr = b->mesh.getVectors();
    }
}

CBezier::Lattice* CFFD::clone(CBezier& host) const
{
    auto* c = new CFFD();
    c->b = &host;
    c->copy(this);
    return c;
}

void CFFD::copy(const CFigure* f)
{
    const auto* o = dynamic_cast<const CFFD*>(f);
    if (!o || o == this) {
        CFigure::copy(f);
        return;
    }
    ncpu = o->ncpu;
    ncpv = o->ncpv;
    ncpw = o->ncpw;
    degu = o->degu;
    degv = o->degv;
    degw = o->degw;
    type = o->type;
    CP = o->CP;
    Para = o->Para;
    Knu = o->Knu;
    Knv = o->Knv;
    Knw = o->Knw;
    // The wireframe as the user has moved it, not only the points last taken from it.
    mesh.empty();
    mesh.copy(&o->mesh);
    makeMarkers();
    pending = o->pending;
    CFigure::copy(f);
    name = "CFFD";
}

// ---- picking and moves ----------------------------------------------------------------

bool CFFD::PtinNode(CVector point, int multi)
{
    bool hit = false;
    int id = -1;
    if (multi == 0)
        hit = mesh.PtonVertex(point, id);
    else if (multi == 1)
        hit = mesh.PtonRow(point);
    else if (multi == 2)
        hit = mesh.PtonCol(point);
    if (!hit) {
        select = null;
        return false;
    }
    mesh.select = CMesh::vertex;
    select = pnt;
    return true;
}

bool CFFD::PtinRegion(CVector point)
{
    const bool hit = CFigure::PtinRegion(point);
    if (hit)
        mesh.select = CMesh::all;
    else
        select = null;
    return hit;
}

void CFFD::translate(CWnd*, CDC*, CVector prevpos, CVector postpos)
{
    mesh.translate(prevpos, postpos);
    const CVector d(prevpos, postpos);
    for (const auto& [id, v] : mesh.vertexlist)
        if (mesh.select == CMesh::all || mesh.s_vertex.count(id))
            if (std::size_t(id) < sphere.size() && smesh) {
                sphere[std::size_t(id)]->select = CMesh::all;
                sphere[std::size_t(id)]->translate(prevpos, postpos);
                sphere[std::size_t(id)]->select = CMesh::none;
            }
    pending = true;
}

void CFFD::Rotate(int sens, CVector prevpoint, CVector postpoint)
{
    const CVector centre = b ? b->getRotateCenter() : box.center();
    mesh.Rotate(sens, prevpoint, postpoint, centre);
    pending = true;
}

void CFFD::postTranslate(CVector)
{
    for (auto& [id, v] : mesh.s_vertex)
        v->assign(*v);
    pending = true;
}

void CFFD::draw(CDC* hdc)
{
    if (!hdc || mesh.vertexlist.empty())
        return;
    const bool user = hasUserStyle();
    CPen pen(lstyle, lwidth, &lplb, user ? int(dwStyleCount) : 0, user ? lpStyle : nullptr);
    CBrush brush(bcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    mesh.displayEdge(hdc);
    // The lattice points as small squares in the fill colour: what the user drags.
    for (const auto& [id, v] : mesh.vertexlist) {
        CVector p = v->v;
        const CPoint c = p;
        hdc->Rectangle(CRect(c - CSize(3, 3), c + CSize(4, 4)));
    }
    hdc->SelectObject(oldBrush);
    hdc->SelectObject(oldPen);
}

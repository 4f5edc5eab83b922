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
#include <optional>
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

double dot3(const CVector& a, const CVector& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
CVector cross3(const CVector& a, const CVector& b)
{
    return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0);
}

// A corner and three edges; a point's parameters are its coordinates in them. An edge
// of no length (a flat host) gives parameter 0 and leaves the others to the rest.
struct Frame {
    CVector o;
    CVector e[3];

    std::optional<CVector> solve(const CVector& p) const
    {
        const double scale = std::max({dot3(e[0], e[0]), dot3(e[1], e[1]), dot3(e[2], e[2])});
        if (!(scale > 0))
            return std::nullopt;
        bool flat[3];
        CVector a[3];
        for (int i = 0; i < 3; ++i) {
            flat[i] = dot3(e[i], e[i]) <= 1e-24 * scale;
            a[i] = e[i];
        }
        // Flat edges are replaced by directions across the others, so the system is
        // regular; their parameters are then dropped.
        for (int i = 0; i < 3; ++i) {
            if (!flat[i])
                continue;
            const CVector& b = a[(i + 1) % 3];
            const CVector& c = a[(i + 2) % 3];
            CVector n = cross3(b, c);
            if (dot3(n, n) <= 1e-24 * scale * scale) {
                // Two flat edges: any direction square to the third, then a third square to both.
                const CVector& d = flat[(i + 1) % 3] ? c : b;
                n = cross3(d, std::fabs(d.x) < std::fabs(d.y) ? CVector(1, 0, 0, 0) : CVector(0, 1, 0, 0));
            }
            a[i] = n;
            flat[i] = true;
        }
        const double det = dot3(a[0], cross3(a[1], a[2]));
        if (!(std::fabs(det) > 0))
            return std::nullopt;
        const CVector d(p.x - o.x, p.y - o.y, p.z - o.z, 0);
        double t[3] = {dot3(d, cross3(a[1], a[2])) / det, dot3(a[0], cross3(d, a[2])) / det,
                       dot3(a[0], cross3(a[1], d)) / det};
        for (int i = 0; i < 3; ++i)
            if (flat[i] && dot3(e[i], e[i]) <= 1e-24 * scale) {
                // Off the plane of a flat host by more than rounding: outside.
                if (std::fabs(t[i]) * std::sqrt(dot3(a[i], a[i])) > 1e-9 * std::sqrt(scale) + 1e-9)
                    return CVector(-1, -1, -1, 1);
                t[i] = 0;
            }
        return CVector(t[0], t[1], t[2], 1);
    }
};

// Solves the square system m x = r (n unknowns) by elimination with partial pivoting;
// false when it is singular.
bool solveSquare(std::vector<std::vector<double>> m, std::vector<double>& r)
{
    const std::size_t n = r.size();
    for (std::size_t c = 0; c < n; ++c) {
        std::size_t best = c;
        for (std::size_t i = c + 1; i < n; ++i)
            if (std::fabs(m[i][c]) > std::fabs(m[best][c]))
                best = i;
        if (!(std::fabs(m[best][c]) > 1e-12))
            return false;
        std::swap(m[c], m[best]);
        std::swap(r[c], r[best]);
        for (std::size_t i = 0; i < n; ++i) {
            if (i == c)
                continue;
            const double f = m[i][c] / m[c][c];
            for (std::size_t k = c; k < n; ++k)
                m[i][k] -= f * m[c][k];
            r[i] -= f * r[c];
        }
    }
    for (std::size_t c = 0; c < n; ++c)
        r[c] /= m[c][c];
    return true;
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
    restFromBox();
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
        for (const auto& [id, v] : b->mesh.vertices()) {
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
    for (const auto& [id, v] : mesh.vertices()) {
        if (i >= CP.size())
            break;
        CP[i++] = v->v;
    }
    ia().prevptbegin = ptbegin;
    ia().prevptend = ptend;
    ptbegin = CP;
    ptend = CP;
    if (!ptend.empty()) {
        std::vector<CVector>& e = ptend.edit();
        std::rotate(e.begin(), e.begin() + 1, e.end());
    }
    return CP;
}

void CFFD::update()
{
    std::size_t need = b ? b->mesh.vertices().size() : 0;
    if (b)
        need = std::max(need, std::size_t(std::max(b->N, 0) + 1) * std::size_t(std::max(b->N1, 0) + 1));
    Para.resize(need, kOutside);
}

void CFFD::restFromBox()
{
    if (box.isEmpty()) {
        restO = restU = restV = restW = CVector(0, 0, 0, 0);
        return;
    }
    restO = CVector(box.min().x, box.min().y, box.min().z, 1);
    restU = CVector(box.max().x - box.min().x, 0, 0, 0);
    restV = CVector(0, box.max().y - box.min().y, 0, 0);
    restW = CVector(0, 0, box.max().z - box.min().z, 0);
}

CVector CFFD::parameters(const CVector& p) const
{
    const Frame f{restO, {restU, restV, restW}};
    const std::optional<CVector> t = f.solve(p);
    if (!t)
        return kOutside;
    // Closed containment, with room for the rounding of the solve.
    constexpr double kSlack = 1e-9;
    for (double s : {t->x, t->y, t->z})
        if (s < -kSlack || s > 1 + kSlack)
            return kOutside;
    return CVector(std::clamp(t->x, 0.0, 1.0), std::clamp(t->y, 0.0, 1.0), std::clamp(t->z, 0.0, 1.0), 1);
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
    restFromBox();
    update();
    std::size_t i = 0;
    if (b)
        for (const auto& [id, v] : b->mesh.vertices())
            Para[i++] = parameters(v->v);
    mesh.selection().clear();
    mesh.select = CMesh::none;
    pending = false;
}

void CFFD::follow()
{
    if (!b)
        return;
    if (CP.size() < pointCount() || mesh.vertices().empty()) {
        fit();  // no lattice laid yet (a host that had no points)
        return;
    }
    update();
    std::size_t i = 0;
    for (const auto& [id, v] : b->mesh.vertices())
        Para[i++] = parameters(v->v);
    pending = true;
    deform();
}

void CFFD::transform()
{
    auto map = [](const CVector& p) {
        CVector q;
        q.assign(CVector(p.x, p.y, p.z, 1), 1);
        return q;
    };
    for (auto& [id, v] : mesh.vertices())
        v->updatev(map(v->v));
    for (CVector& p : CP)
        p = map(p);
    const CVector o = map(restO);
    auto edge = [&](const CVector& e) {
        const CVector q = map(CVector(restO.x + e.x, restO.y + e.y, restO.z + e.z, 1));
        return CVector(q.x - o.x, q.y - o.y, q.z - o.z, 0);
    };
    restU = edge(restU);
    restV = edge(restV);
    restW = edge(restW);
    restO = o;
    ptbegin = CP;
    ptend = CP;
    for (auto& m : sphere)
        if (m && smesh)
            for (auto& [id, v] : m->vertices())
                v->updatev(map(v->v));
    box.empty();
    for (const CVector& p : CP) {
        CVector q = p;
        box.add(q);
    }
}

void CFFD::settle(const std::vector<CVector>& plain)
{
    // The lattice was laid as a box around the unbent host and carried since by whole-
    // figure transforms, so each unbent point is o + u U + v V + w W with its stored
    // parameters: the frame is their least-squares fit. Axes along which every parameter
    // is the same (a flat host) have no extent.
    std::vector<std::pair<CVector, CVector>> pairs;
    for (std::size_t i = 0; i < plain.size() && i < Para.size(); ++i)
        if (Para[i].x >= 0 && Para[i].y >= 0 && Para[i].z >= 0)
            pairs.emplace_back(plain[i], Para[i]);
    std::vector<int> axes;
    for (int a = 0; a < 3 && !pairs.empty(); ++a) {
        const double first = a == 0 ? pairs[0].second.x : a == 1 ? pairs[0].second.y : pairs[0].second.z;
        for (const auto& [p, t] : pairs)
            if (std::fabs((a == 0 ? t.x : a == 1 ? t.y : t.z) - first) > 1e-12) {
                axes.push_back(a);
                break;
            }
    }
    const std::size_t n = axes.size() + 1;
    bool solved = pairs.size() >= n;
    CVector out[4];
    for (int coord = 0; coord < 3 && solved; ++coord) {
        std::vector<std::vector<double>> m(n, std::vector<double>(n, 0.0));
        std::vector<double> r(n, 0.0);
        for (const auto& [p, t] : pairs) {
            std::vector<double> row = {1.0};
            for (int a : axes)
                row.push_back(a == 0 ? t.x : a == 1 ? t.y : t.z);
            const double value = coord == 0 ? p.x : coord == 1 ? p.y : p.z;
            for (std::size_t i = 0; i < n; ++i) {
                r[i] += row[i] * value;
                for (std::size_t k = 0; k < n; ++k)
                    m[i][k] += row[i] * row[k];
            }
        }
        solved = solveSquare(m, r);
        for (std::size_t i = 0; solved && i < n; ++i) {
            CVector& v = out[i == 0 ? 0 : 1 + axes[i - 1]];
            (coord == 0 ? v.x : coord == 1 ? v.y : v.z) = r[i];
        }
    }
    if (!solved) {
        // Too few points inside the lattice to tell: the box of the unbent points.
        box.empty();
        for (CVector p : plain)
            box.add(p);
        restFromBox();
        return;
    }
    restO = CVector(out[0].x, out[0].y, out[0].z, 1);
    CVector* e[3] = {&restU, &restV, &restW};
    for (int a = 0; a < 3; ++a) {
        const bool used = std::find(axes.begin(), axes.end(), a) != axes.end();
        *e[a] = used ? CVector(out[1 + a].x, out[1 + a].y, out[1 + a].z, 0) : CVector(0, 0, 0, 0);
    }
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
    for (auto& [id, v] : b->mesh.vertices()) {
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
        for (const auto& [id, v] : b->mesh.vertices())
            b->ptend.push_back(v->getNormal());
        if (!b->ptbegin.empty())
            b->ptend.push_back(b->ptbegin.front());
    } else if (!b->vMr.inMesh() && b->vMr.size() == b->mesh.vertices().size()) {
        // The samples the curve's mesh is made from again (clipping) are the bent ones.
        // (Samples the mesh holds are its bent points already.)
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
    restO = o->restO;
    restU = o->restU;
    restV = o->restV;
    restW = o->restW;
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
    for (const auto& [id, v] : mesh.vertices())
        if (mesh.select == CMesh::all || mesh.selection().count(id))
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
    for (auto& [id, v] : mesh.selection())
        v->assign(*v);
    pending = true;
}

void CFFD::draw(CDC* hdc)
{
    if (!hdc || mesh.vertices().empty())
        return;
    const bool user = hasUserStyle();
    const LOGBRUSH penDesc = penBrush();
    CPen pen(lstyle, lwidth, &penDesc, user ? int(styleCount()) : 0, user ? styleDashes() : nullptr);
    CBrush brush(bcolor);
    CPen* oldPen = hdc->SelectObject(&pen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    mesh.displayEdge(hdc);
    // The lattice points as small squares in the fill colour: what the user drags.
    for (const auto& [id, v] : mesh.vertices()) {
        CVector p = v->v;
        const CPoint c = p;
        hdc->Rectangle(CRect(c - CSize(3, 3), c + CSize(4, 4)));
    }
    hdc->SelectObject(oldBrush);
    hdc->SelectObject(oldPen);
}

// The renderer's registry, its frame over the registered meshes, the clipping of
// screen triangles against the sides of the view box, and the frame's depth buffer.
#include "render/Render.h"

#include "curves/CurveRender.h"
#include "mesh/Mesh.h"
#include "mesh/ScreenDepth.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "render/LineDepth.h"
#include "render/Raster.h"
#include "render/Shade.h"

#include <algorithm>
#include <cmath>
#include <limits>

CZarView* CRender::view = nullptr;

namespace {

std::vector<CPlane>& planeList()
{
    static std::vector<CPlane> planes(4);
    return planes;
}

// The frame's depth buffer, owned here; CMesh::zbuffer points into it while a
// frame is open.
struct DepthBuffer {
    std::vector<float> z;
    int width = 0;
    int height = 0;

    void open(int w, int h)
    {
        width = std::max(w, 0);
        height = std::max(h, 0);
        z.assign(std::size_t(width) * std::size_t(height), std::numeric_limits<float>::infinity());
        CMesh::zbuffer = z.empty() ? nullptr : z.data();
    }
    void close()
    {
        z.clear();
        z.shrink_to_fit();
        width = height = 0;
        CMesh::zbuffer = nullptr;
    }
};

DepthBuffer& depthBuffer()
{
    static DepthBuffer d;
    return d;
}

// The depth of the lines stroked in the open frame; open only while registered
// surfaces may be shaded over them.
CLineDepth& lineDepth()
{
    static CLineDepth d;
    return d;
}

void layEdge(CDC* hdc, const CVector& a, const CVector& b)
{
    lineDepth().addSegment(hdc, a, b);
}

void closeLines()
{
    lineDepth().close();
    CMesh::edgeDepthHook = nullptr;
}

int surfaceWidth(CDC* hdc)
{
    return hdc && hdc->image() ? hdc->GetDeviceCaps(HORZRES) : 0;
}

int surfaceHeight(CDC* hdc)
{
    return hdc && hdc->image() ? hdc->GetDeviceCaps(VERTRES) : 0;
}

// A copy of a device context's pixels, four bytes each (blue, green, red, fourth
// byte), rows top first, for the scan to work on; written back in one pass.
struct Frame {
    std::vector<std::uint8_t> bits;
    int width = 0;
    int height = 0;

    bool read(CDC* hdc, int w, int h)
    {
        width = w;
        height = h;
        bits.assign(std::size_t(w) * std::size_t(h) * 4, 0);
        for (int y = 0; y < h; ++y) {
            CDC::PixelRow row;
            if (!hdc->pixelRow(y, row))
                continue;
            for (int x = std::max(row.x0, 0); x < std::min(row.x1, w); ++x) {
                const std::uint32_t word = row.words[x];
                std::uint8_t* px = &bits[(std::size_t(y) * w + x) * 4];
                px[0] = std::uint8_t(word);
                px[1] = std::uint8_t(word >> 8);
                px[2] = std::uint8_t(word >> 16);
                px[3] = std::uint8_t(word >> 24);
            }
        }
        return true;
    }
    // The surface keeps its pixels opaque, whatever the fourth byte says.
    void write(CDC* hdc) const
    {
        for (int y = 0; y < height; ++y) {
            CDC::PixelRow row;
            if (!hdc->pixelRow(y, row))
                continue;
            for (int x = std::max(row.x0, 0); x < std::min(row.x1, width); ++x) {
                const std::uint8_t* px = &bits[(std::size_t(y) * width + x) * 4];
                row.words[x] = 0xFF000000u | std::uint32_t(px[2]) << 16 | std::uint32_t(px[1]) << 8 | px[0];
            }
        }
    }
};

// The depth buffer fits hdc's surface: a surface that changed size since Bdraw gets
// a fresh buffer of its own size. False when there is no frame or no surface.
bool fitDepth(CDC* hdc, int& w, int& h)
{
    DepthBuffer& d = depthBuffer();
    if (!CMesh::zbuffer || d.z.empty())
        return false;
    w = surfaceWidth(hdc);
    h = surfaceHeight(hdc);
    if (w <= 0 || h <= 0)
        return false;
    if (w != d.width || h != d.height)
        d.open(w, h);
    return true;
}

void addRegionHook(CRender* r, CMesh* m)
{
    r->addRegion(m);
}

void removeRegionHook(CRender* r, CMesh* m)
{
    r->removeRegion(m);
}

CPoint devicePoint(const CVertex* v)
{
    return v->p;
}

}  // namespace

// ---- registry ----------------------------------------------------------------

bool CRender::isfar::operator()(CTriangle* a, CTriangle* b) const
{
    // The frame's depth, whose order is the distance from the eye in both projections.
    return screenDepth(a->getcent().getDepth().z) > screenDepth(b->getcent().getDepth().z);
}

CRender::CRender() = default;

CRender::~CRender() = default;

CRender& CRender::document()
{
    // Lives until the process ends, so that meshes destroyed at exit still find it.
    static CRender* r = new CRender;
    return *r;
}

CRender& CRender::curveModule()
{
    // Destroyed at exit; it keeps no regions, so no mesh reaches it then.
    static CRender r;
    return r;
}

void CRender::install()
{
    // The curve module's object first, then the drawing's, which stays current and
    // takes every registration: the order is set here, not by static initialisation.
    curves::render = &curveModule();
    CMesh::setRender(curves::render);
    CMesh::setRender(&document());
    CMesh::addRegionHook = &addRegionHook;
    CMesh::removeRegionHook = &removeRegionHook;
    CMesh::bdrawHook = &CRender::Bdraw;
    CMesh::edrawHook = &CRender::Edraw;
    CMesh::wndHook = &CRender::setWnd;
    CMesh::displayTriHook = &CRender::displayUnlit;
    setWnd(CMesh::view);
}

void CRender::uninstall()
{
    // Meshes destroyed from now on cannot leave the list: it is emptied first.
    document().region.clear();
    document().tri.clear();
    CMesh::setRender(nullptr);
    CMesh::addRegionHook = nullptr;
    CMesh::removeRegionHook = nullptr;
    CMesh::bdrawHook = nullptr;
    CMesh::edrawHook = nullptr;
    CMesh::wndHook = nullptr;
    CMesh::displayTriHook = nullptr;
    closeLines();
    curves::render = nullptr;
    setWnd(nullptr);
}

void CRender::addRegion(CMesh* m)
{
    if (m && std::find(region.begin(), region.end(), m) == region.end())
        region.push_back(m);
}

void CRender::removeRegion(CMesh* m)
{
    region.erase(std::remove(region.begin(), region.end(), m), region.end());
}

// ---- frame -------------------------------------------------------------------

void CRender::Update(CDC* hdc)
{
    const CVector lo = CVector::sgetscrb();
    const CVector hi = CVector::sgetscrtop();
    POINT corners[2] = {{int(lo.x), int(lo.y)}, {int(hi.x), int(hi.y)}};
    if (hdc) {
        // The triangles are clipped to the surface drawn on: the window's image, or a
        // printed page, which reaches past the window's logical rectangle.
        const int w = surfaceWidth(hdc), h = surfaceHeight(hdc);
        if (w > 0 && h > 0) {
            corners[0] = {0, 0};
            corners[1] = {w - 1, h - 1};
        } else {
            hdc->LPtoDP(corners, 2);
        }
    }
    CAABB box;
    for (const POINT& c : corners) {
        CVector p(c.x, c.y, 0, 1);
        box.add(p);
    }
    setPlanes(box);
    tri.clear();
    sides.clear();
    for (CMesh* mesh : region) {
        if (!mesh->redraw)
            continue;
        mesh->emptyscreen();
        mesh->redraw = false;
        // A mesh nobody gave a light record has no colours to draw with.
        if (!mesh->s_light())
            continue;
        for (auto& [id, v] : mesh->vertices()) {
            render::toScreen(*v, hdc);
            Sides& s = sides[v];
            render::lightBothSides(*v, *mesh->s_light(), s.front, s.back);
        }
        clipTriangle(mesh->tris(), hdc, mesh, box);
        for (CTriangle* t : mesh->stris())
            tri.insert(t);
    }
}

int CRender::displayTri(CDC* hdc)
{
    int w = 0, h = 0;
    if (!fitDepth(hdc, w, h))
        return 0;
    Update(hdc);
    if (tri.empty())
        return 0;
    Frame frame;
    frame.read(hdc, w, h);
    CLineDepth& lines = lineDepth();
    const bool ordered = lines.isOpen() && lines.w() == w && lines.h() == h;
    if (ordered)
        lines.keep(frame.bits.data());
    int scanned = 0;
    for (CTriangle* t : tri) {
        turnToViewer(*t);
        if (render::rasterizeTriangle(*t, frame.bits.data(), CMesh::zbuffer, h, w, 4))
            ++scanned;
    }
    sides.clear();
    if (scanned && ordered)
        lines.restore(frame.bits.data(), CMesh::zbuffer);
    if (scanned)
        frame.write(hdc);
    // The screen triangles belong to their meshes, which may go before the next frame.
    tri.clear();
    return scanned;
}

void CRender::turnToViewer(CTriangle& t) const
{
    // Each vertex is lit on the side of the surface turned to the viewer there; near
    // the outline that side changes from vertex to vertex, and a triangle lit with
    // both would show a saw-tooth of light and dark. The side is the triangle's own:
    // the side of its plane facing the eye, told by its normal against the line of
    // sight, and read against the vertex normals, which all lie on one side.
    CVertex* c[3] = {t.sit, t.sjt, t.skt};
    const Sides* s[3];
    for (int i = 0; i < 3; ++i) {
        if (!c[i])
            return;
        const auto found = sides.find(c[i]);
        if (found == sides.end())
            return;  // a corner made by the clipping keeps its blended colours
        s[i] = &found->second;
    }
    const CVector a = c[0]->v, b = c[1]->v, d = c[2]->v;
    const CVector plane = (b - a) * (d - a);
    const CVector normals = c[0]->n + c[1]->n + c[2]->n;
    const CVector sight = render::sightThrough((a + b + d) / 3);
    const double along = plane.dot(normals), facing = plane.dot(sight);
    if (!(along != 0) || !(facing != 0))
        return;
    // The normals' side faces the eye when the plane's normal turned to them points
    // against the line of sight.
    const bool front = (along > 0) != (facing > 0);
    for (int i = 0; i < 3; ++i) {
        const render::SideColours& lit = front ? s[i]->front : s[i]->back;
        c[i]->rgbdiff = lit.diffuse;
        c[i]->rgbspec = lit.specular;
    }
}

void CRender::Bdraw(CDC* hdc)
{
    const int w = surfaceWidth(hdc);
    const int h = surfaceHeight(hdc);
    if (w <= 0 || h <= 0)
        return;
    depthBuffer().open(w, h);
    closeLines();
    if (CMesh::render && !CMesh::render->regions().empty()) {
        lineDepth().open(w, h);
        CMesh::edgeDepthHook = &layEdge;
    }
}

int CRender::Edraw(CDC* hdc)
{
    int scanned = 0;
    if (CMesh::render)
        scanned = CMesh::render->displayTri(hdc);
    depthBuffer().close();
    closeLines();
    return scanned;
}

void CRender::RUpdate(CDC* hdc)
{
    if (CMesh::render)
        CMesh::render->Update(hdc);
}

int CRender::depthWidth()
{
    return depthBuffer().width;
}

int CRender::depthHeight()
{
    return depthBuffer().height;
}

const float* CRender::depth()
{
    return CMesh::zbuffer;
}

namespace {

// One mesh into hdc's image with the open depth buffer, its triangles in list order.
// Lit: every vertex is projected and lit first; unlit: each triangle's corners are
// projected just before it is scanned and keep the colours they had.
int displayMesh(CMesh* mesh, CDC* hdc, bool lit)
{
    int w = 0, h = 0;
    if (!mesh || !fitDepth(hdc, w, h))
        return 0;
    Frame frame;
    frame.read(hdc, w, h);
    if (lit)
        for (auto& [id, v] : mesh->vertices())
            render::toScreen(*v, hdc);
    int scanned = 0;
    for (CTriangle* t : mesh->tris()) {
        if (!lit)
            t->isDegenerate(hdc);
        if (render::rasterizeTriangle(*t, frame.bits.data(), CMesh::zbuffer, h, w, 4))
            ++scanned;
    }
    if (scanned)
        frame.write(hdc);
    return scanned;
}

}  // namespace

int CRender::display(CMesh* mesh, CDC* hdc)
{
    return displayMesh(mesh, hdc, true);
}

int CRender::displayUnlit(CMesh* mesh, CDC* hdc)
{
    return displayMesh(mesh, hdc, false);
}

// ---- clipping ----------------------------------------------------------------

void CRender::setPlanes(const CAABB& box)
{
    const CVector c0 = box.corner(0);
    const CVector c1 = box.corner(1);
    const CVector c2 = box.corner(2);
    std::vector<CPlane>& p = planeList();
    p[0] = CPlane(float(c0.x), CVector(1, 0, 0, 0));
    p[1] = CPlane(float(-c1.x), CVector(-1, 0, 0, 0));
    p[2] = CPlane(float(c0.y), CVector(0, 1, 0, 0));
    p[3] = CPlane(float(-c2.y), CVector(0, -1, 0, 0));
}

const std::vector<CPlane>& CRender::planes()
{
    return planeList();
}

bool CRender::clipTriangle(std::vector<CTriangle*>& Mb, CDC* hdc, CMesh* mesh, const CAABB& /*bol*/)
{
    bool cut = false;
    for (CTriangle* t : Mb) {
        if (!t || !t->sit || !t->sjt || !t->skt)
            continue;
        t->visible = true;
        CVertex* v[3] = {t->sit, t->sjt, t->skt};
        const int inFront = (v[0]->visible ? 1 : 0) + (v[1]->visible ? 1 : 0) + (v[2]->visible ? 1 : 0);
        if (inFront == 3) {
            mesh->SaddTri(t);
            continue;
        }
        if (inFront == 0)
            continue;
        bool done = false;
        for (const CPlane& plane : planeList()) {
            float d[3];
            for (int k = 0; k < 3; ++k) {
                const CPoint p = devicePoint(v[k]);
                d[k] = float(plane.dist_to_point(CVector(p.x, p.y, 0, 1)));
            }
            if (d[0] * d[1] <= 0)
                Clipconfiguration(d[0], d[1], d[2], v[0], v[1], v[2], hdc, mesh);
            else if (d[0] * d[2] <= 0)
                Clipconfiguration(d[2], d[0], d[1], v[2], v[0], v[1], hdc, mesh);
            else if (d[1] * d[2] <= 0)
                Clipconfiguration(d[1], d[2], d[0], v[1], v[2], v[0], hdc, mesh);
            else
                continue;
            done = true;
            cut = true;
            break;
        }
        // No side of the view separates the corners: the triangle is drawn whole.
        if (!done)
            mesh->SaddTri(t);
    }
    return cut;
}

namespace {

// The cut parameter a / (a - b) along an edge; 0 when both ends lie on the plane.
float cutParameter(float a, float b)
{
    const float den = a - b;
    if (den == 0 || !std::isfinite(a / den))
        return 0;
    return a / den;
}

CVector cutPoint(CVertex* from, CVertex* to, float t)
{
    const CPoint a = devicePoint(from);
    const CPoint b = devicePoint(to);
    return CVector(a.x + (double(b.x) - a.x) * t, a.y + (double(b.y) - a.y) * t, 0, 1);
}

int truncToInt(double v)
{
    if (!(v == v))
        return 0;
    return int(std::clamp(v, -2147483520.0, 2147483520.0));
}

CVertex* screenVertex(CMesh* mesh, const CVector& at)
{
    auto* nv = new CVertex(nullptr);
    nv->sit = mesh->svertices().empty() ? 0 : mesh->svertices().rbegin()->first + 1;
    mesh->SaddVertex(nv);
    nv->p = CPoint(truncToInt(at.x), truncToInt(at.y));
    nv->v.x = at.x;
    nv->v.y = at.y;
    return nv;
}

void screenTriangle(CMesh* mesh, CVertex* a, CVertex* b, CVertex* c)
{
    auto* t = new CTriangle(nullptr);
    t->sit = a;
    t->sjt = b;
    t->skt = c;
    t->visible = false;
    mesh->SaddTri(t);
}

}  // namespace

void CRender::Clipconfiguration(float pi0, float pi1, float pi2, CVertex* vi0, CVertex* vi1, CVertex* vi2,
                                CDC* /*hdc*/, CMesh* mesh)
{
    const CVector c01 = cutPoint(vi0, vi1, cutParameter(pi0, pi1));
    const bool in0 = pi0 > 0;
    const bool in2 = pi2 > 0;
    // The second cut lies on the edge vi1-vi2 or vi0-vi2.
    const bool onEdge12 = in0 == in2;
    CVertex* from = onEdge12 ? vi1 : vi0;
    const float pFrom = onEdge12 ? pi1 : pi0;
    const CVector c2 = cutPoint(from, vi2, cutParameter(pFrom, pi2));
    CVertex* a = screenVertex(mesh, c01);
    CVertex* b = screenVertex(mesh, c2);
    interpolate(b, from, vi2, c2);
    interpolate(a, vi0, vi1, c01);
    if (in0 && in2) {
        screenTriangle(mesh, a, b, vi0);
        screenTriangle(mesh, b, vi2, vi0);
    } else if (in0) {
        screenTriangle(mesh, a, b, vi0);
    } else if (in2) {
        screenTriangle(mesh, a, vi1, vi2);
        screenTriangle(mesh, a, vi2, b);
    } else {
        screenTriangle(mesh, a, vi1, b);
    }
}

namespace {

// The shading attributes of to: the sum of w[i] times those of from[i].
void blend(CVertex* to, CVertex* const* from, const float* w, int n)
{
    float un = 0, vn = 0, z = 0, dr = 0, dg = 0, db = 0, sr = 0, sg = 0, sb = 0;
    CVector nn(0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const CVertex* f = from[i];
        un += w[i] * f->un;
        vn += w[i] * f->vn;
        z += w[i] * f->z;
        dr += w[i] * f->rgbdiff.r;
        dg += w[i] * f->rgbdiff.g;
        db += w[i] * f->rgbdiff.b;
        sr += w[i] * f->rgbspec.r;
        sg += w[i] * f->rgbspec.g;
        sb += w[i] * f->rgbspec.b;
        nn = i == 0 ? f->n * w[i] : nn + f->n * w[i];
    }
    to->un = un;
    to->vn = vn;
    to->z = z;
    to->rgbdiff.r = dr;
    to->rgbdiff.g = dg;
    to->rgbdiff.b = db;
    to->rgbspec.r = sr;
    to->rgbspec.g = sg;
    to->rgbspec.b = sb;
    to->n = nn;
}

}  // namespace

void interpolate(CVertex* vc1, CVertex* vi1, CVertex* vi2, CVector vc)
{
    const CPoint q1 = devicePoint(vi1);
    const CPoint q2 = devicePoint(vi2);
    const double len = std::hypot(double(q2.x) - q1.x, double(q2.y) - q1.y);
    const double along = std::hypot(vc.x - q1.x, vc.y - q1.y);
    const float t = len > 0 ? float(along / len) : 0.0f;
    CVertex* const ends[2] = {vi1, vi2};
    const float w[2] = {1 - t, t};
    blend(vc1, ends, w, 2);
}

void interpolate(CVertex* ve, CTriangle* t, CVector v)
{
    if (!ve || !t || !t->sit || !t->sjt || !t->skt)
        return;
    CVertex* const corners[3] = {t->sit, t->sjt, t->skt};
    const float w[3] = {float(v.x), float(v.y), float(v.z)};
    blend(ve, corners, w, 3);
}

// CBezier: hit tests and selection. A curve is picked by the generic figure test on its
// sampled polyline; its control points are grabbed in screen pixels; a selected curve
// in node mode shows its control points with their indices and the handle lines.
#include "curves/Bezier.h"

#include "mesh/Edge.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cmath>

namespace {

// The edge pick distance, pixels: a sample nearer than this is hit.
constexpr double kPickPixels = 10.0;

double pixelGap(CVector a, CVector b)
{
    a.v2D();
    b.v2D();
    return std::hypot(a.x - b.x, a.y - b.y);
}

// The iso-line pick of a surface: the distance to a sample segment's line, and the room
// past its ends, in pixels.
constexpr double kIsoLinePixels = 5.0;
constexpr double kIsoLineReach = 20.0;

CVector screenOf(CVector v)
{
    v.v2D();
    return v;
}

// The click strictly inside the screen triangle a, b, c: its barycentric coordinates
// all between 0 and 1, none on an edge.
bool insideTriangle(const CVector& p, const CVector& a, const CVector& b, const CVector& c)
{
    const double det = (b.y - c.y) * (a.x - c.x) + (c.x - b.x) * (a.y - c.y);
    if (det == 0)
        return false;  // seen edge-on
    const double l1 = ((b.y - c.y) * (p.x - c.x) + (c.x - b.x) * (p.y - c.y)) / det;
    const double l2 = ((c.y - a.y) * (p.x - c.x) + (a.x - c.x) * (p.y - c.y)) / det;
    const double l3 = 1 - l1 - l2;
    return l1 > 0 && l1 < 1 && l2 > 0 && l2 < 1 && l3 > 0 && l3 < 1;
}

constexpr COLORREF kNodeColour = RGB(255, 0, 0);
constexpr COLORREF kHandleColour = RGB(42, 112, 219);

void circleAround(CDC* hdc, CPoint c, int r)
{
    hdc->Ellipse(squareAround(c, r));
}

void segment(CDC* hdc, CPoint a, CPoint b)
{
    hdc->MoveTo(a.x, a.y);
    hdc->LineTo(b.x, b.y);
}

}  // namespace

void CBezier::setselectmode(SELECT j)
{
    select = j;
    if (j == full)
        mesh.select = CMesh::all;
}

std::optional<std::pair<std::vector<CVector>, float>> CBezier::sampleHit(CVector point)
{
    // The edge test takes a foot on an edge's end for a node; on a curve every inner
    // vertex is a sample, and on a curve flattened in whole pixels a click lands on
    // one often. The nearest sample within the pick distance is the hit.
    const CEdge* best = nullptr;
    const CVertex* at = nullptr;
    double bestGap = kPickPixels;
    for (const auto& [id, e] : mesh.edges()) {
        if (!e)
            continue;
        for (const CVertex* v : {e->Start(), e->End()}) {
            const double gap = pixelGap(point, v->v);
            if (gap < bestGap) {
                bestGap = gap;
                best = e;
                at = v;
            }
        }
    }
    if (!best)
        return std::nullopt;
    const CVertex* s = best->Start();
    const CVertex* e = best->End();
    return std::make_pair(std::vector<CVector>{s->v, at->v, e->v,
                                               CVector(s->sit, e->sit, at->un + float(s->sit), 1)},
                          at->un);
}

bool CBezier::surfaceHit(CVector point)
{
    const CVector p = screenOf(point);
    // A facet under the click: the surface is picked anywhere on it, not only near its
    // sample lines.
    for (CTriangle* t : mesh.tris()) {
        if (!t || !t->Vertex(0) || !t->Vertex(1) || !t->Vertex(2))
            continue;
        if (insideTriangle(p, screenOf(t->Vertex(0)->v), screenOf(t->Vertex(1)->v), screenOf(t->Vertex(2)->v))) {
            click = true;
            select = full;
            mesh.select = CMesh::all;
            return true;
        }
    }
    click = false;
    mesh.select = CMesh::none;
    // Near a sample line of a row (a surface seen edge-on has no facet to click in).
    auto knot = [this](int i) { return i >= 0 && std::size_t(i) < Kn.size() ? Kn[std::size_t(i)] : (i < deg + 1 ? 0.0 : 1.0); };
    lk = int(N * knot(deg));
    lh = int(N * knot(ncp + deg));
    for (int row = 0; row <= N1; ++row) {
        for (int col = lk; col < lh; ++col) {
            const CVertex* a = mesh.Vertex((N + 1) * row + (col - lk));
            const CVertex* b = mesh.Vertex((N + 1) * row + (col - lk) + 1);
            if (!a || !b)
                continue;
            const CVector nb = screenOf(a->v), nbplus = screenOf(b->v);
            const double lx = nbplus.x - nb.x, ly = nbplus.y - nb.y, len = std::hypot(lx, ly);
            const double d = len > 0 ? std::fabs(lx * (p.y - nb.y) - ly * (p.x - nb.x)) / len
                                     : std::hypot(p.x - nb.x, p.y - nb.y);
            const double mx = std::trunc((nb.x + nbplus.x) / 2), my = std::trunc((nb.y + nbplus.y) / 2);
            const double half = std::hypot(mx - nb.x, my - nb.y), far = std::hypot(mx - p.x, my - p.y);
            if (d < kIsoLinePixels && far <= half + kIsoLineReach) {
                click = true;
                petit = col;
                petitj = row;
                select = full;
                return true;
            }
        }
    }
    return false;
}

bool CBezier::PtinRegion(CVector point)
{
    bool hit = CFigure::PtinRegion(point);
    // The edge test sees a surface's sample lines only; a click inside a cell is a click
    // on the surface too.
    if (!hit && surf && surfaceHit(point)) {
        rotateCenter = box.center();
        ia().prevrotateCenter = extrasView().v0;
        return true;
    }
    // A clipped curve is left to the edge test, which sees the clipped outline only.
    if (!hit && extrasView().clipshape.empty()) {
        if (const auto h = sampleHit(point)) {
            hit = click = true;
            select = full;
            ia().jpetit = h->second;
            ia().selectvec = {h->first[0], h->first[1], h->first[2]};
            ia().hitpoint = h->first[1];
            rotateCenter = box.center();
        }
    }
    ia().prevrotateCenter = extrasView().v0;
    return hit;
}

bool CBezier::inRegion(CVector point)
{
    if (CFigure::inRegion(point))
        return true;
    const auto h = sampleHit(point);
    if (!h)
        return false;
    click = true;
    select = full;
    ia().hitpoint = h->first[1];
    ia().selectvec = h->first;
    ia().jpetit = ia().selectvec[3].z;
    return true;
}

bool CBezier::PtinNode(CVector point, int multi)
{
    if (ffd && FFDbox && FFDbox->PtinNode(point, multi)) {
        // A lattice point: the drag that follows bends the figure.
        click = true;
        select = pnt;
        return true;
    }
    if (multiselect)
        return false;
    // A surface's control points are its net, row after row; a curve's are CP.
    const std::size_t n = surf ? std::min(C.size(), netSize()) : std::min(CP.size(), std::size_t(std::max(ncp, 0)));
    const std::vector<CVector>& points = surf ? C.list() : CP.list();
    for (std::size_t i = 0; i < n; ++i) {
        if (pointinRegion(point, points[i])) {
            click = true;
            select = pnt;
            return true;
        }
    }
    return false;
}

std::vector<CVector> CBezier::getSvec()
{
    Para_universp(minpara, maxpara, N, Para);
    return {};
}

void CBezier::drawselect(CDC* hdc)
{
    if (!hdc)
        return;
    if (select != pnt) {
        CFigure::drawselect(hdc);  // box and handles
        return;
    }
    // A printed page or an exported picture shows no node marks (see MarksHidden).
    if (!click || spline || marksHidden())
        return;
    const int oldRop = hdc->SetROP2(R2_COPYPEN);
    if (!multiselect && !getLibstatus())
        updatecore();
    CPen nodePen(PS_SOLID, 5, kNodeColour);
    CBrush brush(kHandleColour);
    CPen* oldPen = hdc->SelectObject(&nodePen);
    CBrush* oldBrush = hdc->SelectObject(&brush);
    const std::vector<CPoint> pts = screenPoints();
    for (std::size_t i = 0; i < pts.size(); ++i) {
        circleAround(hdc, pts[i], 15);
        CString label;
        label.Format("%d", int(i));
        hdc->TextOut(pts[i].x + 35, pts[i].y + 15, label);
    }
    circleAround(hdc, CPoint(ia().hitpoint), 15);
    // Handle lines of the chain: each anchor to its handles, never handle to handle.
    CPen handlePen(PS_SOLID, 3, kHandleColour);
    hdc->SelectObject(&handlePen);
    if (isChainLayout()) {
        for (std::size_t a = 0; a < pts.size(); a += 3) {
            if (a > 0)
                segment(hdc, pts[a - 1], pts[a]);
            if (a + 1 < pts.size())
                segment(hdc, pts[a], pts[a + 1]);
        }
    }
    hdc->SelectObject(oldBrush);
    hdc->SelectObject(oldPen);
    hdc->SetROP2(oldRop);
}

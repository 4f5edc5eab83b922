// CBezier: hit tests and selection. A curve is picked by the generic figure test on its
// sampled polyline; its control points are grabbed in screen pixels; a selected curve
// in node mode shows its control points with their indices and the handle lines.
#include "curves/Bezier.h"

#include "mesh/Edge.h"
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
    for (const auto& [id, e] : mesh.edgelist) {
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

bool CBezier::PtinRegion(CVector point)
{
    bool hit = CFigure::PtinRegion(point);
    // A clipped curve is left to the edge test, which sees the clipped outline only.
    if (!hit && clipshape.empty()) {
        if (const auto h = sampleHit(point)) {
            hit = click = true;
            select = full;
            jpetit = h->second;
            selectvec = {h->first[0], h->first[1], h->first[2]};
            hitpoint = h->first[1];
            rotateCenter = box.center();
        }
    }
    prevrotateCenter = v0;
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
    hitpoint = h->first[1];
    selectvec = h->first;
    jpetit = selectvec[3].z;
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
    addvec(ptbegin, ptend);
    if (multiselect)
        return false;
    const std::size_t n = std::min(CP.size(), std::size_t(std::max(ncp, 0)));
    for (std::size_t i = 0; i < n; ++i) {
        if (pointinRegion(point, CP[i])) {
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
    if (!click || spline)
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
    circleAround(hdc, CPoint(hitpoint), 15);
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

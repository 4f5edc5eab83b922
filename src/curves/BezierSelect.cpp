// CBezier: hit tests and selection. A curve is picked by the generic figure test on its
// sampled polyline; its control points are grabbed in screen pixels; a selected curve
// in node mode shows its control points with their indices and the handle lines.
#include "curves/Bezier.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

namespace {

constexpr COLORREF kNodeColour = RGB(255, 0, 0);
constexpr COLORREF kHandleColour = RGB(42, 112, 219);

void circleAround(CDC* hdc, CPoint c, int r)
{
    hdc->Ellipse(c.x - r, c.y - r, c.x + r, c.y + r);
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

bool CBezier::PtinRegion(CVector point)
{
    const bool hit = CFigure::PtinRegion(point);
    prevrotateCenter = v0;
    return hit;
}

bool CBezier::PtinNode(CVector point, int)
{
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

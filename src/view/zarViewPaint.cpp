// CZarView: painting. The screen paint regenerates the off-screen image only while
// change is set and copies it to the window; the print paint renders one page into a
// page bitmap and transfers it to the printer.
#include "view/zarView.h"

#include "document/Draw.h"
#include "document/DrawShown.h"
#include "figures/LibS.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// A page with shaded surfaces is one picture, at the printer's resolution up to
// kPictureDpi: a step along a surface's outline is then 1/300 inch (under a tenth of
// a millimetre), which looks smooth on paper. The picture, the renderer's copy of its
// pixels, its depth buffer and the depths of its lines take some 20 bytes a pixel: at
// most kMaxPicturePixels (A4 and Letter at 300 dpi; a larger paper a little coarser),
// some 200 MB while the page is drawn.
constexpr int kPictureDpi = 300;
constexpr double kMaxPicturePixels = 10e6;
// A one-pixel stroke in the picture is as wide as a pixel at this resolution (about
// 0.17 mm on paper): at the picture's own resolution it would thin to a trace.
constexpr int kThinLineDpi = 150;

// A block transfer given in the logical units of each context, carried out in device
// pixels: from the rectangle at sOrg with extent sExt of src to the one at dOrg with
// extent dExt of dst. Working in pixels keeps the transfer right in the mapping modes
// whose y axis points upwards, where a negative logical height is a downward one.
void transfer(CDC* dst, CPoint dOrg, CSize dExt, CDC* src, CPoint sOrg, CSize sExt, bool stretch)
{
    POINT d[2] = {dOrg, dOrg + dExt};
    POINT s[2] = {sOrg, sOrg + sExt};
    dst->LPtoDP(d, 2);
    src->LPtoDP(s, 2);
    const int dx = std::min(d[0].x, d[1].x), dy = std::min(d[0].y, d[1].y);
    const int dw = std::abs(d[1].x - d[0].x), dh = std::abs(d[1].y - d[0].y);
    const int sx = std::min(s[0].x, s[1].x), sy = std::min(s[0].y, s[1].y);
    const int sw = std::abs(s[1].x - s[0].x), sh = std::abs(s[1].y - s[0].y);
    const int dstLevel = dst->SaveDC(), srcLevel = src->SaveDC();
    for (CDC* dc : {dst, src}) {
        dc->SetMapMode(MM_TEXT);
        dc->SetViewportOrg(0, 0);
        dc->SetWindowOrg(0, 0);
    }
    if (stretch)
        dst->StretchBlt(dx, dy, dw, dh, src, sx, sy, sw, sh, SRCCOPY);
    else
        dst->BitBlt(dx, dy, dw, dh, src, sx, sy, SRCCOPY);
    src->RestoreDC(srcLevel);
    dst->RestoreDC(dstLevel);
}

}  // namespace

namespace {

// The snap engine's markers and tracking lines are drawn in NOT-XOR over the window's
// picture; a new picture copied over it has taken them away. The engine must then
// know them gone: erasing one it thinks shown would draw it again, and it would
// stay on the canvas after the tool has finished.
void forgetSnapMarkers(CSnap& s)
{
    s.snapPrev = false;
    s.b_prev = false;
    s.para_snap.snapPrev = false;
    s.perp_snap.snapPrev = false;
    s.grid_snap.snapPrev = false;
    for (CSnapPoint* p : std::initializer_list<CSnapPoint*>{&s.endp_snap, &s.midp_snap, &s.intp_snap,
                                                            &s.nearp_snap, &s.centp_snap, &s.gridp_snap})
        p->snapPrev = false;
}

}  // namespace

void CZarView::OnDraw(CDC* pDC)
{
    if (!pDC)
        return;
    if (isPrinting(pDC)) {
        drawPage(pDC);
        return;
    }
    OnPrepareDC(pDC);
    if (!hmdc) {
        hmdc = new CDC;
        hmdc->CreateCompatibleDC(pDC);
    }
    const CRect client = logicalClient(pDC);
    const int w = client.Width(), h = client.Height();
    if (change) {
        CBitmap* previous = hmdc->SelectObject(bmp);
        if (previous && previous != bmp)
            oldbmp = previous;
    }
    OnPrepareDC(hmdc);
    CRect r(0, 0, w, -h);
    if (change && !isSaving) {
        // The renderer's frame around the figures: surfaces drawn in it are shaded
        // into the image at its end, over what the figures drew.
        CMesh::Bdraw(hmdc);
        r = m_objects ? m_objects->grid(hmdc, hmdc, CSize(w, -h)) : CRect(0, 0, 0, 0);
        CMesh::Edraw(hmdc);
        change = 0;
    }
    if (!(r == CRect(0, 0, 0, 0)) || bmpchange) {
        transfer(pDC, CPoint(0, 0), CSize(w, -h), hmdc, CPoint(0, 0), CSize(w, -h), false);
        if (m_objects)
            forgetSnapMarkers(m_objects->snappy);
    }
    bmpchange = 0;
    change = 0;
}

void CZarView::repaintArea(CDC* window, const CRect& area)
{
    if (!m_objects || !window)
        return;
    if (hmdc) {
        OnPrepareDC(hmdc);
        const CRect client = logicalClient(window);
        if (m_objects->regenerate(hmdc, hmdc, CSize(client.Width(), -client.Height()), area)) {
            transfer(window, CPoint(area.left, area.top), CSize(area.right - area.left, area.bottom - area.top), hmdc,
                     CPoint(area.left, area.top), CSize(area.right - area.left, area.bottom - area.top), false);
            // The snap markers on the window lay where the figures moved, next to the
            // pointer: the copy took them away.
            forgetSnapMarkers(m_objects->snappy);
            return;
        }
    }
    m_objects->candraw = true;
    change = 1;
    OnDraw(window);
}

namespace {

// A figure drawn as pixels, itself or as a member of a group: a mesh the renderer
// shades, or a picture (a filled outline with a texture), whose texels are written
// into the pixels of the page.
bool isShaded(CFigure* f)
{
    if (!f)
        return false;
    if (f->mesh.isRendered())
        return true;
    if (f->cl && (f->texels() || !f->extrasView().texture_file.IsEmpty()))
        return true;
    if (auto* g = dynamic_cast<CLibS*>(f))
        for (int i = 0; i < g->getnblibelemt(); ++i)
            if (isShaded(g->getEl(i)))
                return true;
    return false;
}

}  // namespace

bool CZarView::pageNeedsPicture() const
{
    if (!m_objects)
        return false;
    for (CFigure* f : zar::document::shownFigures(*m_objects))
        if (isShaded(f))
            return true;
    return false;
}

void CZarView::drawPage(CDC* pDC)
{
    isPrint = 1;
    const int xSize = pDC->GetDeviceCaps(PHYSICALWIDTH);
    const int ySize = pDC->GetDeviceCaps(PHYSICALHEIGHT);
    OnPrepareDC(pDC);
    const CSize vext = pDC->GetViewportExt();
    const CSize wext = pDC->GetWindowExt();
    if (!m_objects || xSize <= 0 || ySize <= 0 || wext.cx == 0 || wext.cy == 0) {
        isPrint = 0;
        change = 0;
        return;
    }

    // The printable area in logical units, cx by cy: the page the drawing is laid on.
    // (The window extent of a metric mapping mode is a ratio of units, not this size.)
    SIZE s{xSize, ySize};
    pDC->DPtoLP(&s);
    const int cx = std::abs(int(s.cx)), cy = std::abs(int(s.cy));
    // A fitted drawing fills the printable area less a hair, so that the strokes along
    // its edges stay on the page.
    const CRect printable(CPoint(0, 0), CPoint(cx * 99 / 100, cy * 99 / 100));

    const bool fitted = papersize.fit != 0;
    if (fitted) {
        m_objects->setPrintPage(printable, 1.0f);
        // The ratio on the page's fine unit; the scale the user reads is on the
        // screen's unit.
        const float fit = m_objects->getFitPrintRatio();
        m_objects->setPrintPage(printable, fit);
        m_mode.delta = fit * kPageFineness;
        m_mode.pu = 10.0f;
        m_mode.wu = 10.0f * m_mode.delta;
    }
    xRes = double(vext.cx) / double(wext.cx);
    yRes = double(vext.cy) / double(wext.cy);
    // While the page is drawn the global view's screen is twice the page each way:
    // the print camera puts the figures' corner at the screen's centre, and the page
    // below and right of it must lie on the screen, where the projections of the
    // figures and of the shaded surfaces hold their points.
    const double nearPlane = CVector::n;
    m_objects->setpixel0(2 * cx, 2 * cy);
    const CPoint o = m_objects->PreparePrint();

    // The page starts at the figures' corner o, wherever the print camera put it in
    // the window's logical space: o is the printable area's top-left corner.
    if (pageNeedsPicture())
        drawPagePicture(pDC, o, CSize(cx, cy), CSize(xSize, ySize));
    else
        drawPageStrokes(pDC, o, CSize(cx, cy));

    m_objects->endPrint();
    // The fitted print set the print page twice more: give the user's camera back.
    if (fitted) {
        m_objects->undoc(false);
        m_objects->undoc(false);
    }
    CDC* window = preparedDC();
    const CRect client = logicalClient(window);
    ReleaseDC(window);
    m_objects->setpixel0(client.Width(), client.Height());
    CVector::n = nearPlane;
    isPrint = 0;
    change = 0;
}

void CZarView::drawPageStrokes(CDC* pDC, CPoint o, CSize page)
{
    // The figures go onto the page as the printer's own lines and letters, sharp at
    // any resolution and at any zoom of the print preview.
    const int level = pDC->SaveDC();
    OnPrepareDC(pDC);
    pDC->SetWindowOrg(o.x, o.y);
    // Clipped to the printable area and a millimetre round it, so that a stroke on
    // the area's edge (the figures' corner lies on it) stays whole.
    constexpr int kSlack = 10 * kPageFineness;  // a millimetre, or a tenth of an inch
    pDC->IntersectClipRect(o.x - kSlack, o.y + kSlack, o.x + page.cx + kSlack, o.y - page.cy - kSlack);
    m_objects->drawforbmp(pDC);
    pDC->RestoreDC(level);
}

void CZarView::drawPagePicture(CDC* pDC, CPoint o, CSize page, CSize physical)
{
    // Shaded surfaces are shaded into pixels: such a page is drawn as one picture of
    // the printable area, at the printer's resolution or a coarser one, and stretched
    // onto the printer.
    const int cx = page.cx, cy = page.cy;
    const int dpiX = pDC->GetDeviceCaps(LOGPIXELSX), dpiY = pDC->GetDeviceCaps(LOGPIXELSY);
    double k = std::min(1.0, double(kPictureDpi) / double(std::max(dpiX, dpiY)));
    const double pixels = double(physical.cx) * k * double(physical.cy) * k;
    if (pixels > kMaxPicturePixels)
        k *= std::sqrt(kMaxPicturePixels / pixels);
    // Whole dots per inch, rounded down, so that the bound holds.
    const int pictureX = std::max(1, truncInt32(dpiX * k)), pictureY = std::max(1, truncInt32(dpiY * k));
    CDC mem;
    mem.CreateCompatibleDC(pDC);
    mem.setResolution(pictureX, pictureY);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(pDC, std::max(1, truncInt32(double(physical.cx) * pictureX / dpiX)),
                                  std::max(1, truncInt32(double(physical.cy) * pictureY / dpiY)));
    CBitmap* previous = mem.SelectObject(&bitmap);
    preparePage(&mem);
    mem.SetThinPenWidth(std::max(1, roundInt32(double(std::max(pictureX, pictureY)) / kThinLineDpi)));
    // o is the bitmap's top-left pixel.
    mem.SetWindowOrg(o.x, o.y);

    // The white page, without an outline: the page shows the drawing alone.
    RECT white{o.x, o.y, o.x + cx, o.y - cy};
    mem.FillSolidRect(&white, RGB(255, 255, 255));
    CMesh::Bdraw(&mem);
    m_objects->drawforbmp(&mem);
    CMesh::Edraw(&mem);
    transfer(pDC, CPoint(0, 0), CSize(cx, -cy), &mem, o, CSize(cx, -cy), true);

    if (previous)
        mem.SelectObject(previous);
    mem.DeleteDC();
    bitmap.DeleteObject();
}

CRect CZarView::getClientRect() const
{
    CRect r;
    GetWindowRect(&r);
    return r;
}

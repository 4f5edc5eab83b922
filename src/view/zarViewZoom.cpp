// CZarView: window creation, resizing, the scroll bars and the zoom commands. The
// visible part of the drawing is chosen by the drawing's camera: the scroll bars'
// line and page clicks move it by fixed steps and the zoom commands change its zoom
// factor; the device contexts keep their origins at (0, 0).
#include "view/zarView.h"

#include "document/Draw.h"
#include "platform/DC.h"

BOOL CZarView::Create()
{
    pagerec = CSize(1200, 1500);
    screenrec = CSize(3000, 3000);
    currentPos = CSize(0, 0);
    siv->fMask = 0x17;
    siv->nMin = -screenrec.cy / 2;
    siv->nMax = screenrec.cy / 2;
    siv->nPage = UINT(pagerec.cy);
    siv->nPos = 0;
    SetScrollInfo(SB_VERT, siv, true);
    sih->fMask = 0x17;
    sih->nMin = -screenrec.cx / 2;
    sih->nMax = screenrec.cx / 2;
    sih->nPage = UINT(pagerec.cx);
    sih->nPos = 0;
    SetScrollInfo(SB_HORZ, sih, true);
    SetTimer(1, 60000);
    return TRUE;
}

void CZarView::OnSize(UINT nType, int cx, int cy)
{
    CScrollView::OnSize(nType, cx, cy);
    CDC* dc = preparedDC();
    const CRect r = logicalClient(dc);
    change = 1;
    if (m_objects) {
        m_objects->setpixel0(r.Width(), r.Height());
        // The new image starts empty: the drawing must paint all of it again.
        m_objects->grid(dc, CAABB());
    }
    SIZE s{r.Width(), r.Height()};
    dc->LPtoDP(&s);
    if (bmp->isCreated())
        bmp->DeleteObject();
    if (s.cx > 0 && s.cy > 0)
        bmp->CreateCompatibleBitmap(dc, s.cx, s.cy);
    ReleaseDC(dc);
}

// A scroll-bar line step as a camera move: code is translatecam's direction, -1 for a
// part of the bar that does not move the camera.
static void scrollCamera(CZarView& view, int code, bool erase)
{
    CDraw* draw = view.GetDrawing();
    if (code < 0 || !draw)
        return;
    const CVector prev(view.mouse.getPrevPos());
    draw->translatecam(code, prev, prev);
    view.change = 1;
    view.Invalidate(erase);
}

// A click in a bar's trough moves the camera by a page: the window's extent across
// (horizontal) or down (vertical), in logical units along the camera axis, which
// carries the zoom factor as the line step does. forward is right or down.
void CZarView::pageCamera(bool horizontal, bool forward)
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    const CRect client = logicalClient(dc);
    ReleaseDC(dc);
    const double extent = horizontal ? client.Width() : client.Height();
    const CVector axis = horizontal ? m_objects->cam.vrx : m_objects->cam.vry;
    m_objects->cam.Translate(axis * (forward ? extent : -extent));
    m_objects->candraw = true;
    change = 1;
    Invalidate(horizontal);
}

// A scroll-bar line click as a camera direction: `back` for a line up (left),
// `forward` for a line down (right), -1 for the other parts.
static int stepCode(UINT nSBCode, int back, int forward)
{
    static_assert(SB_LINELEFT == SB_LINEUP && SB_LINERIGHT == SB_LINEDOWN);
    switch (nSBCode) {
    case SB_LINEUP: return back;
    case SB_LINEDOWN: return forward;
    default: return -1;
    }
}

void CZarView::OnVScroll(UINT nSBCode, UINT nPos, void* pScrollBar)
{
    if (nSBCode == SB_PAGEUP || nSBCode == SB_PAGEDOWN)
        pageCamera(false, nSBCode == SB_PAGEDOWN);
    else
        scrollCamera(*this, stepCode(nSBCode, 10, 11), false);
    CScrollView::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CZarView::OnHScroll(UINT nSBCode, UINT nPos, void* pScrollBar)
{
    static_assert(SB_PAGELEFT == SB_PAGEUP && SB_PAGERIGHT == SB_PAGEDOWN);
    if (nSBCode == SB_PAGELEFT || nSBCode == SB_PAGERIGHT)
        pageCamera(true, nSBCode == SB_PAGERIGHT);
    else
        scrollCamera(*this, stepCode(nSBCode, 0, 1), true);
    CScrollView::OnHScroll(nSBCode, nPos, pScrollBar);
}

void CZarView::setScrollFromPage(CRect client, CRect page)
{
    client.NormalizeRect();
    page.NormalizeRect();
    CRect t;
    t.UnionRect(client, page);
    SetScrollSizes(int(m_mode.map_mode), t.Size());
}

void CZarView::centreScrollBoxes()
{
    SetScrollPos(SB_VERT, GetScrollLimit(SB_VERT) / 2, true);
    SetScrollPos(SB_HORZ, GetScrollLimit(SB_HORZ) / 2, true);
}

// Zoom in and out: the drawing's zoom ratio times a step, then the page's
// scroll sizes for the new ratio and a full redraw.
void CZarView::zoomByStep(double step)
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    zoomrat = m_objects->getzoomrat() * step;
    m_objects->setzoomrat(zoomrat, nullptr);
    const CRect page = m_objects->getPage();
    GetClientRect(&scr);
    change = 1;
    Invalidate(true);
    setScrollFromPage(scr, page);
    ReleaseDC(dc);
}

void CZarView::OnEffectZoomin()
{
    zoomByStep(0.5);
}

void CZarView::OnEffectZoomout()
{
    zoomByStep(1.5);
}

void CZarView::OnFitpage()
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    zoom = 0;
    zmode = zoomin;
    m_objects->setfitzoom(zoomrat);
    const CRect page = m_objects->getPage();
    GetClientRect(&scr);
    change = 1;
    setScrollFromPage(scr, page);
    centreScrollBoxes();
    Invalidate(true);
    ReleaseDC(dc);
}

void CZarView::OnNpage()
{
    if (!m_objects)
        return;
    CDC* dc = preparedDC();
    zoom = 0;
    zmode = zoomin;
    m_objects->setinitzoom();
    const CRect page = m_objects->getPage();
    GetClientRect(&scr);
    change = 1;
    setScrollFromPage(scr, page);
    centreScrollBoxes();
    Invalidate(true);
    ReleaseDC(dc);
}

// CDraw: the page grid that the snap engine's grid display asks for, and the
// full-screen crosshair marker drawn over it.
#include "document/Draw.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

namespace {

// The crosshair through pixel p across a screen of size s, in NOT-XOR so that a
// second call at the same place erases it.
void drawCross(CDC* dc, CPoint p, CPoint s)
{
    CPen pen(PS_SOLID, 1, RGB(0xFF, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    dc->MoveTo(p.x, 0);
    dc->LineTo(p.x, s.y);
    dc->MoveTo(0, p.y);
    dc->LineTo(s.x, p.y);
    dc->SetROP2(rop);
    dc->SelectObject(old);
}

}  // namespace

void CDraw::displaygrid(CDC* dc, float spacing)
{
    if (!dc)
        return;
    CPen pen(PS_SOLID, 0, RGB(0xC0, 0xC0, 0xC0));
    CPen* old = dc->SelectObject(&pen);
    page.drawMesh(dc, spacing);
    dc->SelectObject(old);
    clearmouse(dc);
}

void CDraw::clearmouse(CDC* dc)
{
    if (!mouseon || !dc)
        return;
    // The screen extent in pixels under the default front view.
    pushTransform();
    initVect();
    endT();
    VpushTransform();
    VinitVect();
    VendT();
    const CPoint screen = cam.getScreen();
    VpopTransform();
    popTransform();
    drawCross(dc, prevmouse, screen);
}

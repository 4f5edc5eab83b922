// CSnapPoint: the per-move step shared by the point snap modes, and the square marker
// that every mode and the engine's extension pass draw in NOT-XOR.
#include "document/SnapPoint.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

double snapPixelDistance(CVector a, CVector b)
{
    a.v2D();
    b.v2D();
    return absc(a - b, true);
}

void drawSnapSquare(CDC* dc, CVector at, COLORREF fill)
{
    if (!dc)
        return;
    const CPoint p = at;
    CPen pen(PS_SOLID, 1, kSnapMarkerOutline);
    CBrush brush(fill);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    dc->Rectangle(squareAround(p, kSnapSquareHalf));
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(rop);
}

void CSnapPoint::Init(CSnap* owner, CVector)
{
    snap = owner;
    lock = false;
}

void CSnapPoint::execute(CVector& v, CDC* dc)
{
    // Still inside the zone of the marker shown: keep everything, hit included.
    if (snapPrev && snapPixelDistance(hitpoint, v) < kSnapHysteresisPixels)
        return;
    CVector vl;
    const bool found = getSnapPoint(v, vl, dc);
    lock = found;
    if (snapPrev)
        drawSnapSquare(dc, hitpoint, bkcolor);  // erases the old marker
    snapPrev = found;
    if (found)
        drawSnapSquare(dc, v, bkcolor);
    hitpoint = v;
}

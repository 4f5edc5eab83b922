// CSnapNearP: the nearest point snap mode.
#include "document/SnapNearP.h"

#include "document/Snap.h"

CSnapNearP::CSnapNearP()
{
    bkcolor = RGB(0xFF, 0x00, 0x00);
}

bool CSnapNearP::getSnapPoint(CVector& v, CVector& vl, CDC* dc)
{
    return snap && snap->getSnapPoint(v, vl, dc, "near");
}

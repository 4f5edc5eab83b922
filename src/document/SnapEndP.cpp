// CSnapEndP: the end point snap mode.
#include "document/SnapEndP.h"

#include "document/Snap.h"

CSnapEndP::CSnapEndP()
{
    bkcolor = RGB(0xFF, 0x80, 0x00);
}

bool CSnapEndP::getSnapPoint(CVector& v, CVector& vl, CDC* dc)
{
    return snap && snap->getSnapPoint(v, vl, dc, "end");
}

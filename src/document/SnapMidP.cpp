// CSnapMidP: the mid point snap mode.
#include "document/SnapMidP.h"

#include "document/Snap.h"

CSnapMidP::CSnapMidP()
{
    bkcolor = RGB(0x2A, 0x70, 0xDB);
}

bool CSnapMidP::getSnapPoint(CVector& v, CVector& vl, CDC* dc)
{
    return snap && snap->getSnapPoint(v, vl, dc, "mid");
}

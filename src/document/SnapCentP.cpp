// CSnapCentP: the centre snap mode.
#include "document/SnapCentP.h"

#include "document/Snap.h"

CSnapCentP::CSnapCentP()
{
    bkcolor = RGB(0x2A, 0x70, 0xDB);
}

bool CSnapCentP::getSnapPoint(CVector& v, CVector& vl, CDC* dc)
{
    // A null snap gives false before the engine is asked, leaving v and vl untouched.
    return snap && snap->getSnapPoint(v, vl, dc, "center");
}

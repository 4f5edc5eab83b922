// CSnapIntP: the intersection snap mode.
#include "document/SnapIntP.h"

#include "document/Snap.h"

CSnapIntP::CSnapIntP()
{
    bkcolor = RGB(0x2A, 0x70, 0xDB);
}

bool CSnapIntP::getSnapPoint(CVector& v, CVector& vl, CDC* dc)
{
    // The engine's "inter" branch does not pass vl on, so vl keeps its value even on a hit.
    return snap && snap->getSnapPoint(v, vl, dc, "inter");
}

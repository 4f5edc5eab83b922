// CSnapPerp: perpendicular tracking.
#include "document/SnapPerp.h"

#include "document/Snap.h"
#include "document/SnapPara.h"
#include "document/SnapPoint.h"

void CSnapPerp::Init(CSnap* owner, CVector)
{
    snap = owner;
    lock = false;
}

bool CSnapPerp::snapperp(CVector d, CVector& base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    const CVector n = trackQuarterTurn(d);
    const CVector a = trackProject(p - base, n);
    const CVector e = a - (p - base);
    if (absc(e, false) >= kTrackReachUnits)
        return false;
    p = base + a;
    return true;
}

bool CSnapPerp::snapperp2(CVector d, CVector base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    const CVector a = trackProject(p - base, d);
    const CVector e = a - (p - base);
    if (absc(e, false) >= kTrackReachUnits)
        return false;
    p = base + a;
    return true;
}

void CSnapPerp::setBasePoint(CVector p)
{
    snapperp(xvl, xvp, p);
    xvp = p;
}

void CSnapPerp::execute(CVector& p, CDC* dc)
{
    if (snapPrev && snapPixelDistance(hitpoint, p) < kSnapHysteresisPixels)
        return;
    CVector dir(0, 0, 0, 1);
    if (snap && snap->getSnapPoint(p, dir, dc, "")) {
        if (trackIsZero(dir))
            return;
        xvl = dir;
        xvp = p;
    }
    const bool found = snapperp(xvl, xvp, p);
    if (snapPrev)
        drawTrackLine(dc, hitpoint, pvl, kSnapPerpLine);
    snapPrev = found;
    if (found)
        drawTrackLine(dc, xvp, p, kSnapPerpLine);
    hitpoint = xvp;
    pvl = p;
}

// CSnapPerp: perpendicular tracking.
#include "document/SnapPerp.h"

#include "document/Snap.h"
#include "document/SnapPara.h"
#include "document/SnapPoint.h"

// Pulls a point onto the line through a figure's point at right angles to its direction. execute
// stores that direction and point in xvl and xvp, and snapperp measures later points against them.
// The line on screen is erased by redrawing it from hitpoint to pvl.
void CSnapPerp::Init(CSnap* owner, CVector)
{
    snap = owner;
    lock = false;
}

bool CSnapPerp::snapperp(CVector d, CVector& base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    return trackSnapAlong(trackQuarterTurn(d), base, p);
}

bool CSnapPerp::snapperp2(CVector d, CVector base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    return trackSnapAlong(d, base, p);
}

void CSnapPerp::setBasePoint(CVector p)
{
    snapperp(xvl, xvp, p);
    xvp = p;
}

void CSnapPerp::hide(CDC* dc)
{
    if (snapPrev)
        drawTrackLine(dc, hitpoint, pvl, kSnapPerpLine);
    // Left set, the flag would make the next execute draw the erased line again.
    snapPrev = false;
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
        // The base is p itself here, so the track starts with zero length.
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

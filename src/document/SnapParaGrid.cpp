// CSnapParaGrid: tracking along the work-plane axes through the last clicked point.
#include "document/SnapParaGrid.h"

#include "document/SnapPoint.h"

bool CSnapParaGrid::snappara2(CVector axis, CVector base, CVector& p)
{
    if (trackIsZero(axis))
        return false;
    const CVector off = p - base;
    const CVector a = trackProject(off, axis);
    // Offsets taken as points: under the view's linear mapping the difference of
    // their pixels is the pixel length of a - off.
    if (snapPixelDistance(off, a) >= kTrackReachPixels)
        return false;
    p = trackPointInPlane(base + a, p);
    return true;
}

void CSnapParaGrid::setBasePoint(CVector p)
{
    if (!snappara2(CVector().getcoorx(), xvp, p))
        snappara2(CVector().getcoory(), xvp, p);
    xvp = p;
}

void CSnapParaGrid::execute(CVector& p, CDC* dc)
{
    if (snapPrev && snapPixelDistance(hitpoint, p) < kSnapHysteresisPixels)
        return;
    xvl = CVector().getcoorx();
    bool found = snappara2(xvl, xvp, p);
    if (!found) {
        xvl = CVector().getcoory();
        found = snappara2(xvl, xvp, p);
    }
    showTrack(p, found, kSnapMarkerOutline, dc);
}

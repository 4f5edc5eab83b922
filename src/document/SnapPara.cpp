// CSnapPara: parallel tracking, and the track helpers shared with the perpendicular
// and polar grid modes.
#include "document/SnapPara.h"

#include "document/Snap.h"
#include "document/SnapPoint.h"
#include "geometry/SightPlane.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cmath>

// Pulls a point onto a line parallel to a figure's direction and shows that line on screen. A step
// of execute may take a new direction from the engine, then runs snappara while no base is
// clicked, or snappara2 once setBasePoint has set lock, and hands the result to showTrack. The
// free functions hold the projection and drawing steps beneath these.
bool trackIsZero(CVector d)
{
    return std::fabs(d.x) <= 1e-6 && std::fabs(d.y) <= 1e-6 && std::fabs(d.z) <= 1e-6;
}

CVector trackProject(CVector a, CVector d)
{
    // The length of d cancels out: a = (3, 4) on d = (2, 0) gives d * 6 / 4 = (3, 0).
    return d * (a.dot(d) / d.dot(d));
}

CVector trackQuarterTurn(CVector d)
{
    // polarc(|d|, arg d + pi/2) with cos(a + pi/2) = -sin a and sin(a + pi/2) = cos a,
    // so that a direction along one axis turns exactly onto the other.
    const double len = absc(d, false);
    const double a = argu(d, false);
    CVector X = CVector().getcoorx();
    CVector Y = CVector().getcoory();
    return X * (-len * std::sin(a)) + Y * (len * std::cos(a));
}

CVector trackPointInPlane(CVector onTrack, CVector p)
{
    return onSightPlane(onTrack, p);
}

bool trackSnapAlong(CVector d, CVector base, CVector& p)
{
    const CVector onTrack = trackPointInPlane(base + trackProject(p - base, d), p);
    // A distance of exactly 20 is a miss. With d = (1, 0) and base (0, 0), p = (50, 12) goes to
    // (50, 0) while (50, 20) stays.
    if (absc(onTrack - p, false) >= kTrackReachUnits)
        return false;
    p = onTrack;
    return true;
}

void drawTrackLine(CDC* dc, CVector from, CVector to, COLORREF colour)
{
    if (!dc)
        return;
    const CPoint a = from;
    const CPoint b = to;
    CPen pen(PS_DASH, 1, colour);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CPen* old = dc->SelectObject(&pen);
    dc->MoveTo(a.x, a.y);
    dc->LineTo(b.x, b.y);
    dc->SelectObject(old);
    dc->SetROP2(rop);
}

void CSnapPara::Init(CSnap* owner, CVector)
{
    snap = owner;
    lock = false;
}

void CSnapPara::showTrack(CVector p, bool found, COLORREF colour, CDC* dc)
{
    // Drawing the same line twice in NOT-XOR restores the pixels, so this needs the old end
    // points, before they are overwritten below.
    if (snapPrev)
        drawTrackLine(dc, hitpoint, pvl, colour);
    snapPrev = found;
    if (found)
        drawTrackLine(dc, xvp, p, colour);
    hitpoint = xvp;
    pvl = p;
}

bool CSnapPara::snappara(CVector d, CVector& base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    const CVector n = trackQuarterTurn(d);
    // The base slides across d until level with p: d = (1, 0), base (0, 0) and p = (3, 4) give f =
    // (0, 4).
    const CVector f = base + trackProject(p - base, n);
    const CVector onGuide = trackPointInPlane(f + trackProject(p - f, d), p);
    if (absc(onGuide - p, false) < kTrackReachUnits) {
        base = f;
        p = onGuide;
        return true;
    }
    p = trackPointInPlane(f, p);
    return false;
}

bool CSnapPara::snappara2(CVector d, CVector base, CVector& p)
{
    if (trackIsZero(d))
        return false;
    return trackSnapAlong(d, base, p);
}

void CSnapPara::setBasePoint(CVector p)
{
    if (lock)
        snappara2(xvl, xvp, p);
    xvp = p;
    lock = true;
}

void CSnapPara::execute(CVector& p, CDC* dc)
{
    if (snapPrev && snapPixelDistance(hitpoint, p) < kSnapHysteresisPixels)
        return;
    CVector dir(0, 0, 0, 1);
    if (snap && snap->getSnapPoint(p, dir, dc, "")) {
        // A figure without a direction there: stay on its point, keep the track.
        if (trackIsZero(dir))
            return;
        xvl = dir;
        // A clicked base stays put; a later figure then changes only the direction.
        if (!lock)
            xvp = p;
    }
    const bool found = lock ? snappara2(xvl, xvp, p) : snappara(xvl, xvp, p);
    showTrack(p, found, kSnapMarkerOutline, dc);
}

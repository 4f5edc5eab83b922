// CSnapGridP: the nearest node of the snap grid and its plus-sign marker.
#include "document/SnapGridP.h"

#include "platform/DC.h"
#include "platform/Gdi.h"

#include <cmath>

namespace {

// Arm length of the plus sign, pixels; its pen width.
constexpr int kPlusArm = 20;
constexpr int kPlusPen = 5;

bool validSpacing(float s)
{
    return std::isfinite(s) && s > 0;
}

// The node origin + k * spacing nearest to x; half way goes toward the origin.
double nearestNode(double x, double origin, double spacing)
{
    const double d = x - origin;
    const double r = std::fmod(d, spacing);  // sign of d, |r| < spacing
    if (std::fabs(r) <= spacing / 2)
        return x - r;
    return d > 0 ? x - r + spacing : x - r - spacing;
}

// The plus sign: four strokes out of the centre, each a move to the centre and a line
// to the end, in NOT-XOR so that a second call erases it.
void drawPlus(CDC* dc, CVector at, COLORREF fill)
{
    if (!dc)
        return;
    const CPoint c = at;
    CPen pen(PS_SOLID, kPlusPen, kSnapMarkerOutline);
    CBrush brush(fill);
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    CPen* oldPen = dc->SelectObject(&pen);
    CBrush* oldBrush = dc->SelectObject(&brush);
    const POINT ends[4] = {{c.x - kPlusArm, c.y}, {c.x + kPlusArm, c.y}, {c.x, c.y + kPlusArm}, {c.x, c.y - kPlusArm}};
    for (const POINT& e : ends) {
        dc->MoveTo(c.x, c.y);
        dc->LineTo(e.x, e.y);
    }
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->SetROP2(rop);
}

}  // namespace

CSnapGridP::CSnapGridP()
{
    bkcolor = RGB(0x2A, 0x70, 0xDB);
}

void CSnapGridP::Init(CSnap* owner, CVector base, CVector space)
{
    snap = owner;
    m_xbase = float(base.x);
    m_ybase = float(base.y);
    m_snapxspacing = float(space.x);
    m_snapyspacing = float(space.y);
}

bool CSnapGridP::hasGrid() const
{
    return validSpacing(m_snapxspacing) && validSpacing(m_snapyspacing);
}

bool CSnapGridP::getSnapPoint(CVector& v, CVector&, CDC*)
{
    // A spacing of zero or below has no nodes: fmod would give NaN.
    if (!hasGrid())
        return false;
    v.x = nearestNode(v.x, m_xbase, m_snapxspacing);
    v.y = nearestNode(v.y, m_ybase, m_snapyspacing);
    return true;
}

void CSnapGridP::execute(CVector& v, CDC* dc)
{
    CVector vl;
    // Still near the node shown: the marker stays, and the point is that node, as a
    // click there gives it (the information bar shows the point of each move).
    if (snapPrev && absc(hitpoint - v, false) < m_snapxspacing / 3.0) {
        getSnapPoint(v, vl, dc);
        return;
    }
    const bool found = getSnapPoint(v, vl, dc);
    lock = found;
    if (snapPrev)
        drawPlus(dc, hitpoint, bkcolor);
    snapPrev = found;
    if (found)
        drawPlus(dc, v, bkcolor);
    hitpoint = v;
}

// CInter: the window-selection test of the selection tool's release.
#include "document/Inter.h"

#include "geometry/AABB.h"

namespace {

// The box of the pixels under the eight corners of b, with zero depth.
CAABB pixelBox(const CAABB& b)
{
    CAABB out;
    for (int i = 0; i < 8; ++i) {
        CVector c = b.corner(i);
        CPoint p = c;  // the global view's projection of the world point
        out.add(p);
    }
    return out;
}

}  // namespace

CInter::~CInter() = default;

bool CInter::inReg(CFigure* figure, CFigure* region)
{
    if (!figure || !region)
        return false;
    // An empty box has no corners to project; its sentinel corners would land
    // anywhere on the screen.
    if (figure->box.isEmpty() || region->box.isEmpty())
        return false;
    CAABB a = pixelBox(figure->box);
    const CAABB b = pixelBox(region->box);
    CAABB common;
    if (!b.intersectAABB(a, &common))
        return false;
    return (common == &a) != 0;
}

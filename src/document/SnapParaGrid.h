// CSnapParaGrid: polar grid tracking of the snap engine. A point within 20 pixels of
// the horizontal or the vertical of the work plane through the last clicked point
// (the origin before the first click) is put on it, with a dashed tracking line.
#pragma once

#include "document/SnapPara.h"

class CSnapParaGrid : public CSnapPara {
public:
    CSnapParaGrid() = default;

    // The click: p goes onto the horizontal through the old base when within reach,
    // else onto the vertical when within reach, and becomes the base.
    void setBasePoint(CVector p);
    // One tracking step on p (world): the horizontal track first, then the vertical.
    void execute(CVector& p, CDC* dc);
    // The track along axis through base: p whose pixel distance from its foot is below
    // 20 goes to the foot (true); otherwise, and for a zero axis, p is unchanged.
    bool snappara2(CVector axis, CVector base, CVector& p);
};

// CSnapNearP: the nearest point snap mode of the snap engine; its query is the drawing's
// "near" query, its marker a square filled in red.
#pragma once

#include "document/SnapPoint.h"

class CSnapNearP : public CSnapPoint {
public:
    CSnapNearP();
    // The engine's "near" query.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
};

// CSnapIntP: the intersection snap mode of the snap engine; its query is the drawing's
// "inter" query, its marker a square filled in blue.
#pragma once

#include "document/SnapPoint.h"

class CSnapIntP : public CSnapPoint {
public:
    CSnapIntP();
    // The engine's "inter" query.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
};

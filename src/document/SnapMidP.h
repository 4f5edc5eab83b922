// CSnapMidP: the mid point snap mode of the snap engine; its query is the drawing's
// "mid" query, its marker a square filled in blue.
#pragma once

#include "document/SnapPoint.h"

class CSnapMidP : public CSnapPoint {
public:
    CSnapMidP();
    // The engine's "mid" query.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
};

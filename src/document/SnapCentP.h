// CSnapCentP: the centre snap mode of the snap engine; its query is the drawing's
// "center" query, its marker a square filled in blue.
#pragma once

#include "document/SnapPoint.h"

class CSnapCentP : public CSnapPoint {
public:
    CSnapCentP();
    // The engine's "center" query.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
};

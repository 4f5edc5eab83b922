// CSnapEndP: the end point snap mode of the snap engine; its query is the drawing's
// "end" query, its marker a square filled in orange.
#pragma once

#include "document/SnapPoint.h"

class CSnapEndP : public CSnapPoint {
public:
    CSnapEndP();
    // The engine's "end" query.
    bool getSnapPoint(CVector& v, CVector& vl, CDC* dc) override;
};

// CState: the base of the click-state classes (CClick, CMClick, CUnclick), which
// act on one figure; kept for completeness of the class set.
#pragma once

#include "geometry/Vector.h"

class CFigure;

class CState {
public:
    CState() = default;
    // Empty in the base.
    virtual void processpoint(CVector p);
    virtual ~CState() = default;

    CFigure* figure = nullptr;  // the figure acted on; not owned
};

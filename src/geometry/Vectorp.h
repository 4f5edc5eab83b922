// CVectorp: a thin variant of CVector kept for completeness. Every
// constructor gives the default point (arguments are not stored).
#pragma once

#include "geometry/Vector.h"

class CVectorp : public CVector {
public:
    CVectorp() = default;
    CVectorp(const CPoint) {}
    CVectorp(double, double) {}
    CVectorp(const CVectorp&) = default;
    CVectorp& operator=(const CVectorp&) = default;

    // Changes nothing.
    void assign(CVectorp) {}
};

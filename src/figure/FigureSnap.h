// Comparison objects over points used by the snap points of the figures: isfarV
// orders candidate snap points by their depth in view space, isunique tells two
// points apart for the crossing count of CFigure::isInside.
#pragma once

#include "geometry/Vector.h"

class isfarV {
public:
    // True when v1 lies deeper in view space than v2 (z of getDepth); points of
    // equal depth are the same key of a set ordered by it.
    bool operator()(CVector v1, CVector v2) const;
};

class isunique {
public:
    // 1 when the points differ (some coordinate by more than 1e-5), else 0.
    int operator()(CVector v1, CVector v2) const;
};

// Comparison objects over points used by the snap points of the figures: isfarV
// orders candidate snap points by their depth in view space, isunique tells two
// points apart for the crossing count of CFigure::isInside; and the capture distance
// the figures' point snaps share.
#pragma once

#include "geometry/Vector.h"

// Capture distance of the point snaps (end, middle, centre), pixels (strictly less).
constexpr double kSnapPixels = 20;
// Reach of the nearest-point snap from the outline, pixels (strictly less): an edge's
// pick distance (CEdge::onEdge).
constexpr double kNearestPixels = 10;
// Whether the picture of snap point p lies within reach pixels of the pointer's point v
// on screen.
bool withinSnapReach(CVector p, CVector v, double reach = kSnapPixels);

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

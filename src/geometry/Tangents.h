// Lines that touch circles in the x-y plane: from a point to a circle, and those that
// touch two circles. A touching point takes the z of its circle's centre.
#pragma once

#include "geometry/Vector.h"

#include <utility>
#include <vector>

namespace tangents {

// The points where the two lines from p touch the circle of centre c and radius r:
// two when p lies outside the circle, none when it lies on or inside it or r is not
// above zero.
std::vector<CVector> fromPoint(const CVector& p, const CVector& c, double r);

// The lines that touch both circles, each as its touching point on the first circle
// and on the second: the two outer ones, then the two that cross between the circles,
// as many as exist (none when one circle lies inside the other; circles that touch
// give the line through their touching point twice).
std::vector<std::pair<CVector, CVector>> common(const CVector& c1, double r1, const CVector& c2, double r2);

}  // namespace tangents

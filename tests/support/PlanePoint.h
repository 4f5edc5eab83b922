// A point of the drawing (on the drawing plane unless z is given), as the drawing tests
// write their figures' nodes: one definition for every fixture that offers it.
#pragma once

#include "geometry/TVector.h"

inline CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

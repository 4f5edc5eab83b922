// The drawings of the picking and snapping benchmarks: short lines 10 units long, 20
// units apart, row after row, at the same density whatever their number.
#pragma once

#include "geometry/Vector.h"

#include <cmath>

// Start of line i of a lattice side lines wide.
inline CVector lineStart(int i, int side)
{
    return CVector(20.0 * (i % side) - 200.0, 20.0 * (i / side) - 200.0, 0, 1);
}

// The side of the square lattice that holds n lines.
inline int sideOf(int n)
{
    return int(std::ceil(std::sqrt(double(n))));
}

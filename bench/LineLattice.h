// The drawings of the picking, snapping and fit benchmarks: short lines 10 units long,
// 20 units apart, row after row, at the same density whatever their number.
#pragma once

#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"

#include <cmath>
#include <memory>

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

// A new drawing of n lattice lines added through create, in the front view with the
// global view and the frame stack reset.
inline std::unique_ptr<CDraw> lineDrawing(int n)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    d->initVect();
    d->VinitVect();
    const int side = sideOf(n);
    for (int i = 0; i < n; ++i) {
        const CVector b = lineStart(i, side);
        d->create(new CLine(b, CVector(b.x + 10, b.y, 0, 1)));
    }
    return d;
}

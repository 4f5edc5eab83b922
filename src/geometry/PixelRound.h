// The whole logical unit of a projected coordinate, as a world point's pixel takes it
// (CVector's conversion to CPoint): rounded to single precision, then truncated
// toward zero. Values beyond the int range (points far off screen) are held at its
// ends instead of overflowing the conversion. Non-decreasing in v.
#pragma once

#include <cmath>
#include <limits>

inline int pixelCoordinate(double v)
{
    const float fv = float(v);
    if (std::isnan(fv))
        return 0;
    if (fv >= 2147483520.0f)
        return std::numeric_limits<int>::max();
    if (fv <= -2147483648.0f)
        return std::numeric_limits<int>::min();
    return int(fv);
}

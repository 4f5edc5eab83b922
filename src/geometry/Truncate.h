// Truncation of a double toward zero into a 32-bit integer, held at the ends of the
// range: a value no int32 holds (a far point, a degenerate figure's area, a number read
// from a file) gives the nearest limit and NaN gives 0, instead of the undefined result
// of a plain conversion.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

inline int32_t truncInt32(double v)
{
    if (std::isnan(v))
        return 0;
    if (v >= double(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (v <= double(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

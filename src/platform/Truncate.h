// The one way from model and view numbers to pixel and file integers: a double truncated
// or rounded into a 32-bit integer, and a 64-bit sum of pixels brought back to 32 bits,
// each held at the ends of the range. A value no int32 holds (a far point, a degenerate
// figure's area, a number read from a file, the sum of two far pixels) gives the nearest
// limit and NaN gives 0, instead of the undefined result of a plain conversion. A figure
// far outside the page so lands on the range's edge and draws nothing visible.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

// Toward zero, as int(v) for every value an int32 holds.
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

// To the nearest, halves away from zero, as std::lround(v) for every value an int32 holds.
inline int32_t roundInt32(double v)
{
    // Within the int32 range the truncation and what it leaves are exact, so half away
    // from zero is decided on the remainder without the library's round, which the
    // mapping of every drawn point would call.
    if (v > -2147483648.0 && v < 2147483648.0) {
        const int64_t t = int64_t(v);
        const double rest = v - double(t);
        // The step and the hold at the ends are worked as numbers, not branches: a
        // remainder falls either way at random from point to point.
        const int64_t r = t + int64_t(rest >= 0.5) - int64_t(rest <= -0.5);
        return int32_t(std::min<int64_t>(std::max<int64_t>(r, std::numeric_limits<int32_t>::min()),
                                         std::numeric_limits<int32_t>::max()));
    }
    return truncInt32(std::round(v));
}

// A pixel sum or difference worked in 64 bits, held at the ends of the int32 range.
inline constexpr int32_t clampInt32(int64_t v)
{
    if (v > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return int32_t(v);
}

// The sum of two pixel coordinates or offsets (a difference adds the negated one).
inline constexpr int32_t sumInt32(int64_t a, int64_t b)
{
    return clampInt32(a + b);
}

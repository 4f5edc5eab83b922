// Pixel arithmetic at the ends of the int32 range: conversions of doubles, rectangle
// widths, heights, centres, offsets and insets, and point and size sums stay defined
// and are held at the nearest end; ordinary values keep their exact results.
#include "platform/Truncate.h"
#include "platform/Types.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The range is not symmetric: the negation of kMin is one more than kMax and has no int32, which
// some cases below lean on.
constexpr int kMax = std::numeric_limits<int32_t>::max();
constexpr int kMin = std::numeric_limits<int32_t>::min();

}  // namespace

TEST(PixelConversion, DoublesAreTruncatedOrRoundedAndHeldAtTheEnds)
{
    struct Case {
        double v;
        int trunc, round;
    };
    // Halves round away from zero and NaN gives 0. 0.49999999999999994 is the last double below a
    // half; adding 0.5 to it gives exactly 1, so rounding by adding and truncating would answer 1,
    // not 0. -2147483647.5 truncates to kMin + 1 yet rounds to kMin, which still fits.
    const Case cases[] = {
        {0.0, 0, 0},
        {2.5, 2, 3},
        {-2.5, -2, -3},
        {-0.4, 0, 0},
        {2147483646.6, 2147483646, kMax},
        {-2147483648.4, kMin, kMin},
        {1e300, kMax, kMax},
        {-1e300, kMin, kMin},
        {INFINITY, kMax, kMax},
        {-INFINITY, kMin, kMin},
        {NAN, 0, 0},
        {0.49999999999999994, 0, 0},
        {-0.49999999999999994, 0, 0},
        {0.5, 0, 1},
        {-0.5, 0, -1},
        {1e-300, 0, 0},
        {2147483647.4999998, kMax, kMax},
        {2147483647.5, kMax, kMax},
        {-2147483647.5, -2147483647, kMin},
        {-2147483647.4999998, -2147483647, -2147483647},
        {4503599627370497.0, kMax, kMax},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(truncInt32(c.v), c.trunc) << c.v;
        EXPECT_EQ(roundInt32(c.v), c.round) << c.v;
    }
    // Halves, quarters and their neighbours one step away round as std::round does.
    for (int i = -4000; i <= 4000; ++i)
        for (const double v : {i / 4.0, std::nextafter(i / 4.0, 1e9), std::nextafter(i / 4.0, -1e9), i * 536870.9115}) {
            // The last value of the list takes the sweep close to both ends: 4000 * 536870.9115 is
            // 2147483646, one below kMax.
            const double r = std::round(v);
            // r is compared as a double before the cast, since casting a double outside int's
            // range is undefined. ASSERT stops at the first mismatch among some 32000 values.
            ASSERT_EQ(roundInt32(v), r >= kMax ? kMax : r <= kMin ? kMin : int(r)) << v;
        }
    EXPECT_EQ(sumInt32(kMax, 100), kMax);
    EXPECT_EQ(sumInt32(kMin, -1), kMin);
    EXPECT_EQ(sumInt32(kMax, kMin), -1);
    EXPECT_EQ(clampInt32(int64_t(1) << 40), kMax);
}

TEST(PixelRect, FarRectanglesHaveHeldWidthsHeightsAndCentres)
{
    struct Case {
        CRect r;
        int width, height;
        CPoint centre;
    };
    // Swapped edges give negative sizes. A centre needs a sum wider than int32: kMax - 1 and kMax
    // add up to 4294967293, which halves to kMax - 1. The sum of kMin and kMax is -1 and halves
    // towards zero, to 0.
    const Case cases[] = {
        {CRect(10, 20, 40, 60), 30, 40, CPoint(25, 40)},
        {CRect(40, 60, 10, 20), -30, -40, CPoint(25, 40)},  // not normalised
        {CRect(kMin, kMin, kMax, kMax), kMax, kMax, CPoint(0, 0)},
        {CRect(kMax, kMax, kMin, kMin), kMin, kMin, CPoint(0, 0)},
        {CRect(kMax - 1, -5, kMax, 5), 1, 10, CPoint(kMax - 1, 0)},
        {CRect(-100, kMin, kMax, 0), kMax, kMax, CPoint(kMax / 2 - 50, kMin / 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.r.left << "," << c.r.top << "," << c.r.right << "," << c.r.bottom);
        EXPECT_EQ(c.r.Width(), c.width);
        EXPECT_EQ(c.r.Height(), c.height);
        EXPECT_EQ(c.r.Size(), CSize(c.width, c.height));
        EXPECT_EQ(c.r.CenterPoint(), c.centre);
    }
}

TEST(PixelRect, OffsetsAndInsetsStopAtTheEnds)
{
    CRect r(kMax - 10, kMin + 10, kMax - 5, kMin + 20);
    // Each edge is held by itself, so left and right both land on kMax and the width of 5 is lost.
    r.OffsetRect(100, -100);
    EXPECT_EQ(r, CRect(kMax, kMin, kMax, kMin));

    CRect g(kMin + 1, -1, kMax - 1, 1);
    // The top meets its end exactly, -1 - kMax being kMin; the other three edges would pass theirs
    // and are held.
    g.InflateRect(5, kMax);
    EXPECT_EQ(g, CRect(kMin, kMin, kMax, kMax));
    g.DeflateRect(kMin, 0);  // a deflate by the least int widens by its size
    EXPECT_EQ(g, CRect(kMin, kMin, kMax, kMax));

    CRect ordinary(1, 2, 3, 4);
    ordinary.OffsetRect(CPoint(10, 20));
    // Starts from (11, 22, 13, 24) and moves each edge outwards by its own amount, the right one
    // to 13 + 3 = 16.
    ordinary.InflateRect(1, 2, 3, 4);
    EXPECT_EQ(ordinary, CRect(10, 20, 16, 28));
    ordinary.DeflateRect(2, 2);
    EXPECT_EQ(ordinary, CRect(12, 22, 14, 26));

    // The right edge, kMax - 1 + 10, is held, while the bottom, 0 + kMin, fits as it is.
    EXPECT_EQ(CRect(CPoint(kMax - 1, 0), CSize(10, kMin)), CRect(kMax - 1, 0, kMax, kMin));
}

TEST(PixelPoint, SumsAndDifferencesAreHeld)
{
    const CPoint far(kMax, kMin);
    EXPECT_EQ(far + CSize(100, -100), CPoint(kMax, kMin));
    EXPECT_EQ(far - CSize(-1, 1), CPoint(kMax, kMin));
    EXPECT_EQ(far + CPoint(1, -1), CPoint(kMax, kMin));
    // Point minus point gives a size: kMax - kMin is 4294967295, held at kMax.
    EXPECT_EQ(far - CPoint(kMin, kMax), CSize(kMax, kMin));
    EXPECT_EQ(-CPoint(kMin, 5), CPoint(kMax, -5));
    EXPECT_EQ(CSize(kMax, kMin) + CSize(1, -1), CSize(kMax, kMin));
    EXPECT_EQ(CSize(kMax, kMin) - CSize(-1, 1), CSize(kMax, kMin));

    // Each step below pushes both coordinates further outwards, so one that wrapped would leave p
    // away from far at the single check.
    CPoint p = far;
    p += CSize(1, -1);
    p -= CSize(-1, 1);
    p += CPoint(1, -1);
    p -= CPoint(-1, 1);
    p.Offset(1, -1);
    EXPECT_EQ(p, far);

    // Away from the ends the results are exact: (4, 5), then (2, 3), then (1, 13).
    CPoint q(3, 4);
    q += CSize(1, 1);
    q -= CPoint(2, 2);
    q.Offset(-1, 10);
    EXPECT_EQ(q, CPoint(1, 13));
    EXPECT_EQ(CPoint(7, 9) - CPoint(2, 3), CSize(5, 6));
}

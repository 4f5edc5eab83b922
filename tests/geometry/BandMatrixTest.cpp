// The band solver against the dense one: random band matrices whose diagonal holds
// their small entries (so rows must be exchanged) give the dense solver's solution, and
// a singular band matrix is reported instead of solved.
#include "geometry/BandMatrix.h"
#include "geometry/Matrix1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

TEST(BandMatrixTest, SolutionsAreThoseOfTheDenseSolver)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> value(-1, 1);
    for (int n : {1, 2, 5, 17, 60}) {
        for (auto [lower, upper] : {std::pair{0, 0}, {1, 1}, {2, 0}, {0, 3}, {3, 2}}) {
            SCOPED_TRACE(std::to_string(n) + " unknowns, band " + std::to_string(lower) + "/" + std::to_string(upper));
            // A diagonally dominant matrix one narrower each way, its rows then exchanged
            // in pairs: as well conditioned as before, but its diagonal holds the small
            // entries, so the elimination must exchange rows to find its pivots.
            const bool exchange = lower > 0 && upper > 0;
            const int l = exchange ? lower - 1 : lower, u = exchange ? upper - 1 : upper;
            std::vector<double> dense(std::size_t(n) * n, 0.0);
            for (int i = 0; i < n; ++i)
                for (int j = std::max(0, i - l); j <= std::min(n - 1, i + u); ++j)
                    dense[std::size_t(i) * n + j] = i == j ? 4 + value(rng) : value(rng);
            if (exchange)
                for (int i = 0; i + 1 < n; i += 2)
                    std::swap_ranges(dense.begin() + std::ptrdiff_t(i) * n, dense.begin() + std::ptrdiff_t(i + 1) * n,
                                     dense.begin() + std::ptrdiff_t(i + 1) * n);
            CBandMatrix band(n, lower, upper);
            for (int i = 0; i < n; ++i)
                for (int j = 0; j < n; ++j)
                    if (dense[std::size_t(i) * n + j] != 0) {
                        ASSERT_TRUE(band.inBand(i, j)) << i << ", " << j;
                        band.set(i, j, dense[std::size_t(i) * n + j]);
                    }
            std::vector<double> b(static_cast<std::size_t>(n));
            for (double& x : b)
                x = value(rng) * 10;
            std::vector<double> expected = b;
            CMatrix().LUG(expected.data(), dense.data(), n - 1, n - 1, 1);
            ASSERT_TRUE(band.factor());
            std::vector<double> got = b;
            band.solve(got.data());
            for (int i = 0; i < n; ++i)
                EXPECT_NEAR(got[i], expected[i], 1e-9 * (1 + std::fabs(expected[i]))) << i;
        }
    }
}

TEST(BandMatrixTest, ASingularMatrixIsReported)
{
    CBandMatrix zeroColumn(3, 1, 1);
    zeroColumn.set(0, 1, 1);
    zeroColumn.set(1, 2, 1);
    zeroColumn.set(2, 2, 1);
    EXPECT_FALSE(zeroColumn.factor());

    CBandMatrix equalRows(2, 1, 1);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j)
            equalRows.set(i, j, 3);
    EXPECT_FALSE(equalRows.factor());
}

}  // namespace

// Curve interpolation solves its banded system in time linear in the points: its control
// points are those of the dense system the basis functions make, solved by the dense
// solver, to rounding; it still passes through its points at 100,000 of them.
#include "curves/Bezier.h"
#include "geometry/Matrix1.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using Knots = std::vector<double>;

// n + 1 points along a wandering path, seeded.
std::vector<CVector> pathOf(int n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> step(-50, 50);
    std::vector<CVector> pts;
    CVector at(0, 0, 0, 1);
    for (int i = 0; i <= n; ++i) {
        pts.push_back(at);
        at = CVector(at.x + 10 + step(rng), at.y + step(rng), at.z + step(rng) / 5, 1);
    }
    return pts;
}

// The control points of the system built whole, entry by entry from the basis
// functions and their second derivatives, and solved by the dense solver.
std::vector<CVector> denseInterpolation(const std::vector<CVector>& pts, int n, int p, const Knots& U)
{
    const int nv = n + 2, size = nv + 1;
    std::vector<double> M(std::size_t(size) * size, 0.0);
    for (int j = 0; j < size; ++j) {
        M[j] = CBezier::compute_D2base(p, p, U[p], U, U, j, nv);
        for (int i = 1; i <= n + 1; ++i)
            M[std::size_t(i) * size + j] = CBezier::compute_base(p, U[p + i - 1], U, j, nv);
        M[std::size_t(n + 2) * size + j] = CBezier::compute_D2base(p, p, U[p + n], U, U, j, nv);
    }
    std::vector<CVector> P(std::size_t(size), CVector(0, 0, 0, 1));
    CMatrix solver;
    for (int a = 0; a < 3; ++a) {
        const auto coord = [a](const CVector& c) { return a == 0 ? c.x : a == 1 ? c.y : c.z; };
        std::vector<double> rhs(std::size_t(size), 0.0);
        for (int i = 0; i <= n; ++i)
            rhs[i + 1] = coord(pts[i]);
        rhs[n + 2] = coord(pts[n]) - coord(pts[n - 1]);
        std::vector<double> Mc = M;
        solver.LUG(rhs.data(), Mc.data(), nv, nv, 1);
        for (int j = 0; j < size; ++j)
            (a == 0 ? P[j].x : a == 1 ? P[j].y : P[j].z) = rhs[j];
    }
    return P;
}

TEST(InterpolationSolveTest, ControlPointsAreThoseOfTheDenseSolve)
{
    for (int p : {2, 3, 4}) {
        for (int n : {1, 2, 3, 4, 7, 40, 250}) {
            SCOPED_TRACE("degree " + std::to_string(p) + ", " + std::to_string(n + 1) + " points");
            const std::vector<CVector> pts = pathOf(n, unsigned(31 * p + n));
            Knots U;
            CBezier::Knot_Univer(n + 2, p, U, 0, 1);
            std::vector<CVector> P(std::size_t(n) + 3, CVector(0, 0, 0, 1));
            CBezier::INT_curve(pts, n, p, U, U, P);
            const std::vector<CVector> expected = denseInterpolation(pts, n, p, U);
            double scale = 1;
            for (const CVector& c : expected)
                scale = std::max({scale, std::fabs(c.x), std::fabs(c.y), std::fabs(c.z)});
            ASSERT_EQ(P.size(), expected.size());
            for (std::size_t j = 0; j < P.size(); ++j) {
                EXPECT_NEAR(P[j].x, expected[j].x, 1e-9 * scale) << j;
                EXPECT_NEAR(P[j].y, expected[j].y, 1e-9 * scale) << j;
                EXPECT_NEAR(P[j].z, expected[j].z, 1e-9 * scale) << j;
            }
        }
    }
}

// 100,000 points: the curve passes through every thousandth of them and through the
// last, and starts with no bend.
TEST(InterpolationSolveTest, AHundredThousandPointsAreInterpolated)
{
    const int n = 100000, p = 3;
    const std::vector<CVector> pts = pathOf(n, 7);
    Knots U;
    CBezier::Knot_Univer(n + 2, p, U, 0, 1);
    std::vector<CVector> P(std::size_t(n) + 3, CVector(0, 0, 0, 1));
    CBezier::INT_curve(pts, n, p, U, U, P);
    for (int i = 0; i <= n; i += 1000) {
        const CVector c = CBezier::NURBS(p, P, n + 3, U[p + i], U);
        EXPECT_NEAR(c.x, pts[i].x, 1e-6 * (1 + std::fabs(pts[i].x))) << i;
        EXPECT_NEAR(c.y, pts[i].y, 1e-6 * (1 + std::fabs(pts[i].y))) << i;
        EXPECT_NEAR(c.z, pts[i].z, 1e-6 * (1 + std::fabs(pts[i].z))) << i;
    }
    // No bend at the start: only the first p + 1 functions bend there.
    double d2x = 0;
    for (int j = 0; j <= p; ++j)
        d2x += CBezier::compute_D2base(p, p, U[p], U, U, j, n + 2) * P[j].x;
    EXPECT_NEAR(d2x, 0.0, 1e-3);
}

}  // namespace

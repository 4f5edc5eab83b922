// Dense solver, pivot search, grid transposes and point-times-matrix product.
// Expected values are textbook results (the Hilbert inverse) or worked by hand.
#include "geometry/Matrix1.h"
#include "platform/Rand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Solves N x = d (square, size k) through LUG and returns x.
std::vector<double> solve(std::vector<double> N, std::vector<double> d)
{
    CMatrix m;
    const int last = static_cast<int>(d.size()) - 1;
    m.LUG(d.data(), N.data(), last, last, 1);
    return d;
}

// Runs the elimination on N with right-hand side d and returns the pseudo-rank.
int pseudoRank(const std::vector<double>& N, const std::vector<double>& d)
{
    const int n = static_cast<int>(d.size()) - 1;
    const int r = n + 1, s = n + 1;
    std::vector<double> C((r + 1) * (s + 1), 0.0);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= n; ++j)
            C[i * (s + 1) + j] = N[i * (n + 1) + j];
        C[i * (s + 1) + s] = d[i];
    }
    CMatrix m;
    return m.matalg(C.data(), r, s, n, n, 1, 2, 0.00005);
}

std::vector<double> times(const std::vector<double>& N, const std::vector<double>& x)
{
    const std::size_t k = x.size();
    std::vector<double> out(k, 0.0);
    for (std::size_t i = 0; i < k; ++i)
        for (std::size_t j = 0; j < k; ++j)
            out[i] += N[i * k + j] * x[j];
    return out;
}

} // namespace

TEST(MatrixSolve, HilbertFourInverseMatchesPublishedIntegers)
{
    std::vector<double> H(16);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            H[i * 4 + j] = 1.0 / (i + j + 1);
    const std::vector<double> original = H;
    const double inverse[4][4] = {{16, -120, 240, -140},
                                  {-120, 1200, -2700, 1680},
                                  {240, -2700, 6480, -4200},
                                  {-140, 1680, -4200, 2800}};

    CMatrix m;
    for (int k = 0; k < 4; ++k) {
        std::vector<double> d(4, 0.0);
        d[k] = 1.0;
        m.LUG(d.data(), H.data(), 3, 3, 1);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(d[i], inverse[i][k], 1e-8 * std::fabs(inverse[i][k])) << "entry " << i << "," << k;
    }
    EXPECT_EQ(H, original) << "the coefficients must survive the solves";
}

TEST(MatrixSolve, SmallAndPivotingCases)
{
    EXPECT_DOUBLE_EQ(solve({4.0}, {2.0})[0], 0.5);
    EXPECT_EQ(solve({0.0}, {3.0})[0], 0.0);

    // Zero in the top-left corner: the largest entry of the block pivots first.
    const std::vector<double> N = {0, 1, 2, 3, 1, 0, 1, 0, 2, 1, 0, 1, 0, 0, 1, 1};
    const std::vector<double> x = solve(N, {20, 4, 8, 7});
    const double expected[4] = {1, 2, 3, 4};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(x[i], expected[i], 1e-12);

    // Entries far below 1e-15 must still be pivoted on the entry found largest.
    const std::vector<double> tiny = {0, 0, 1e-16, 1e-16, 0, 0, 0, 1e-16, 0};
    const std::vector<double> y = solve(tiny, {1e-16, 2e-16, 3e-16});
    EXPECT_NEAR(y[0], 2.0, 1e-12);
    EXPECT_NEAR(y[1], 3.0, 1e-12);
    EXPECT_NEAR(y[2], 1.0, 1e-12);
}

TEST(MatrixSolve, RankDeficientSystemsStopAtTheirPseudoRank)
{
    struct Case {
        const char* name;
        std::vector<double> N;
        int rank;
    };
    const std::vector<Case> cases = {
        {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, 4},
        {"two equal rows", {1, 2, 3, 4, 2, 1, 0, 1, 1, 2, 3, 4, 0, 1, 1, 2}, 3},
        {"rows r0, r1, r0 + r1, 2 r0", {1, 2, 3, 4, 2, 1, 0, 1, 3, 3, 3, 5, 2, 4, 6, 8}, 2},
        {"all zero", std::vector<double>(16, 0.0), 0},
    };
    for (const Case& c : cases) {
        // A consistent right-hand side: N times (1, 1, 1, 1).
        const std::vector<double> d = times(c.N, {1, 1, 1, 1});
        EXPECT_EQ(pseudoRank(c.N, d), c.rank) << c.name;

        const std::vector<double> x = solve(c.N, d);
        int zeros = 0;
        for (double v : x)
            zeros += v == 0.0;
        EXPECT_GE(zeros, 4 - c.rank) << c.name << ": unknowns without a pivot are 0";
        const std::vector<double> back = times(c.N, x);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(back[i], d[i], 1e-9) << c.name << " row " << i;
    }
}

TEST(MatrixSolve, EachSolveDrawsOneRandomValuePerWorkEntry)
{
    zar_srand(7);
    std::vector<int> sequence;
    for (int i = 0; i < 26; ++i)
        sequence.push_back(zar_rand());

    // A 4 x 4 solve reduces a 5 x 5 augmented matrix: 25 estimates.
    zar_srand(7);
    solve({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}, {1, 1, 1, 1});
    EXPECT_EQ(zar_rand(), sequence[25]);
}

TEST(MatrixElementary, PivotSearchAndSwaps)
{
    CMatrix m;
    // 2 x 2 block searched inside a 2 x 3 matrix (last column a right-hand side).
    struct Case {
        const char* name;
        std::vector<double> C;
        double value;
        int col, row;
    };
    const std::vector<Case> cases = {
        {"equal magnitudes keep the first", {1, 1, 0, 1, 1, 0}, 1, 0, 0},
        {"a later opposite sign takes over", {1, 1, 0, 1, -1, 0}, -1, 1, 1},
        {"largest magnitude wins", {1, 2, 0, -3, 0.5, 0}, -3, 0, 1},
        {"right-hand side never searched", {1, 0, 9, 0, 2, 9}, 2, 1, 1},
    };
    for (Case c : cases) {
        const auto found = m.searchmat(c.C.data(), 1, 2, 0, 0, 1, 1);
        EXPECT_EQ(found[0], c.value) << c.name;
        EXPECT_EQ(found[1], c.col) << c.name;
        EXPECT_EQ(found[2], c.row) << c.name;
    }
    // A one-column search next to two right-hand sides must stay in its column.
    std::vector<double> wide = {1, 7, 8};
    const auto single = m.searchmat(wide.data(), 0, 2, 0, 0, 0, 0);
    EXPECT_EQ(single[0], 1);
    EXPECT_EQ(single[1], 0);

    std::vector<double> C = {1, 2, 3, 4, 5, 6};
    const std::vector<double> before = C;
    EXPECT_EQ(m.switchrow(C.data(), 1, 2, 1, 1, 0, 2), -1);
    EXPECT_EQ(m.switchcol(C.data(), 1, 2, 2, 2, 0, 1), -1);
    EXPECT_EQ(C, before);
    EXPECT_EQ(m.switchrow(C.data(), 1, 2, 0, 1, 1, 2), 1);
    EXPECT_EQ(C, (std::vector<double>{1, 5, 6, 4, 2, 3}));
    EXPECT_EQ(m.switchcol(C.data(), 1, 2, 0, 2, 0, 1), 1);
    EXPECT_EQ(C, (std::vector<double>{6, 5, 1, 3, 2, 4}));
}

TEST(MatrixTranspose, FlatGridsOfEveryElementType)
{
    CMatrix m;
    // [a b c / d e f] becomes [a d / b e / c f].
    std::vector<double> nums = {1, 2, 3, 4, 5, 6};
    m.Transpose(nums.data(), 3, 2);
    EXPECT_EQ(nums, (std::vector<double>{1, 4, 2, 5, 3, 6}));

    CPoint pts[6] = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}};
    m.Transpose(pts, 3, 2);
    const int order[6] = {1, 4, 2, 5, 3, 6};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pts[i].x, order[i]);

    std::vector<CVector> vs;
    for (int i = 1; i <= 6; ++i)
        vs.emplace_back(i, 0, 0, 1);
    std::vector<CVector> arr = vs;
    m.Transpose(vs, 3, 2);
    m.Transpose(arr.data(), 3, 2);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(vs[i].x, order[i]);
        EXPECT_EQ(arr[i].x, order[i]);
    }
}

TEST(MatrixTranspose, NestedGridChangesShape)
{
    CMatrix m;
    // Three inner vectors of two points: C[k][i] = (10 k + i).
    std::vector<std::vector<CVector>> C(3);
    for (int k = 0; k < 3; ++k)
        for (int i = 0; i < 2; ++i)
            C[k].emplace_back(10 * k + i, 0, 0, 1);
    m.Transpose(C, 3, 2);
    ASSERT_EQ(C.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        ASSERT_EQ(C[i].size(), 3u);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(C[i][k].x, 10 * k + i);
    }
}

TEST(MatrixMult, PointsTimesRowMatrix)
{
    CMatrix m;
    const std::vector<CVector> P = {CVector(1, 2, 3, 1), CVector(-4, 5, 0.5, 0)};
    const std::vector<CVector> I = {CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0),
                                    CVector(0, 0, 0, 1)};
    const std::vector<CVector> same = m.mult(P, I);
    ASSERT_EQ(same.size(), 2u);
    for (int j = 0; j < 2; ++j) {
        EXPECT_EQ(same[j].x, P[j].x);
        EXPECT_EQ(same[j].y, P[j].y);
        EXPECT_EQ(same[j].z, P[j].z);
        EXPECT_EQ(same[j].w, P[j].w);
    }

    // Row-vector convention: the fourth row translates points and spares directions;
    // the first row doubles x into x and copies it into w.
    const std::vector<CVector> M = {CVector(2, 0, 0, 1), CVector(0, 1, 0, 0), CVector(0, 0, 1, 0),
                                    CVector(10, 20, 30, 1)};
    const std::vector<CVector> out = m.mult(P, M);
    EXPECT_EQ(out[0].x, 12);
    EXPECT_EQ(out[0].y, 22);
    EXPECT_EQ(out[0].z, 33);
    EXPECT_EQ(out[0].w, 2);
    EXPECT_EQ(out[1].x, -8);
    EXPECT_EQ(out[1].y, 5);
    EXPECT_EQ(out[1].z, 0.5);
    EXPECT_EQ(out[1].w, -4);
}

// The older degree and surface routines: degree elevation leaving the curve or surface
// as the NURBS kernel evaluates it, the one-knot-vector and de Boor surface points
// against the kernel and by hand, and the row and column parameters of small nets.
#include "legacy/LegacySurface.h"

#include "figure/FigureFixture.h"
#include "legacy/CurveCompare.h"

#include <cmath>

namespace {

using LegacySurfaceTest = FigureTest;

std::vector<double> repeat(std::initializer_list<std::pair<double, int>> runs)
{
    std::vector<double> k;
    for (auto [v, n] : runs)
        k.insert(k.end(), std::size_t(n), v);
    return k;
}

TEST_F(LegacySurfaceTest, curveElevationRaisesEachKnotOnceAndKeepsTheCurve)
{
    struct Case {
        int p;
        std::vector<CVector> pts;
        std::vector<double> knots, expected;
    };
    const Case cases[] = {
        {3, {P(0, 0, 0), P(40, 100, 10), P(90, -30), P(150, 80, -20), P(200, 10, 5), P(260, 60)},
         {0, 0, 0, 0, 1.0 / 3, 2.0 / 3, 1, 1, 1, 1},
         repeat({{0, 5}, {1.0 / 3, 2}, {2.0 / 3, 2}, {1, 5}})},
        {2, {P(0, 0), P(10, 40), P(50, 50), P(80, 0), P(100, 30), P(120, 10)},
         {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1},
         repeat({{0, 4}, {0.25, 2}, {0.5, 3}, {1, 4}})},
        {1, {P(0, 0), P(10, 10), P(30, 0)}, {0, 0, 0.5, 1, 1}, repeat({{0, 3}, {0.5, 2}, {1, 3}})},
    };
    for (const Case& k : cases) {
        CBezier fig, host;
        fig.deg = k.p;
        fig.ncp = int(k.pts.size());
        fig.CP = k.pts;
        fig.Kn = k.knots;
        CLegacySurface s(host);
        ASSERT_TRUE(s.BSdegelv(&fig, 0));
        EXPECT_EQ(fig.deg, k.p + 1);
        EXPECT_EQ(fig.Kn, k.expected);
        EXPECT_EQ(fig.ncp, int(k.expected.size()) - fig.deg - 1);
        ASSERT_EQ(int(fig.CP.size()), fig.ncp);
        expectSameCurve(k.p, k.pts, k.knots, fig.deg, fig.CP, fig.Kn, "elevated");
        // The host holds the elevated points and their count.
        EXPECT_EQ(host.ncpe, fig.ncp);
        ASSERT_EQ(host.P.size(), fig.CP.size());
        EXPECT_TRUE(host.P[1] == fig.CP[1]);
        EXPECT_TRUE(host.CP[2] == fig.CP[2]);
    }
    // Refused, nothing changed: a weighted curve, a break, no figure.
    CBezier host;
    CLegacySurface s(host);
    CBezier fig;
    fig.deg = 2;
    fig.ncp = 4;
    fig.CP = {P(0, 0), CVector(10, 40, 0, 2), P(50, 50), P(80, 0)};
    fig.Kn = {0, 0, 0, 0.5, 1, 1, 1};
    EXPECT_FALSE(s.BSdegelv(&fig, 0));
    fig.CP.edit()[1].w = 1;
    fig.Kn = {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1};
    fig.ncp = 6;
    fig.CP = {P(0, 0), P(10, 40), P(50, 50), P(80, 0), P(90, 10), P(100, 0)};
    EXPECT_FALSE(s.BSdegelv(&fig, 0));
    EXPECT_EQ(fig.deg, 2);
    EXPECT_EQ(fig.Kn.size(), 9u);
    EXPECT_FALSE(s.BSdegelv(nullptr, 0));
    EXPECT_EQ(host.ncpe, 0);
}

TEST_F(LegacySurfaceTest, netElevationKeepsTheWeightedSurface)
{
    CBezier f;
    f.ncp = 3;  // four points along u, degree 2
    f.ncp1 = 2;  // three rows, degree 1
    f.deg = 2;
    f.deg1 = 1;
    f.Kn = {0, 0, 0, 0.5, 1, 1, 1};
    f.Kn1 = {0, 0, 0.4, 1, 1};
    for (int k = 0; k <= 2; ++k)
        for (int i = 0; i <= 3; ++i)
            f.C.push_back(CVector(10 * i, 8 * k + (i % 2) * 3, (i * k) % 3, 1 + 0.5 * ((i + k) % 3)));
    const std::vector<CVector> C0 = f.C;
    const std::vector<double> U0 = f.Kn, V0 = f.Kn1;
    CLegacySurface s(f);
    ASSERT_TRUE(s.SUdegel(3, 3));
    EXPECT_EQ(f.deg, 3);
    EXPECT_EQ(f.deg1, 3);
    EXPECT_EQ(f.C.size(), std::size_t(f.ncp + 1) * std::size_t(f.ncp1 + 1));
    EXPECT_EQ(int(f.Kn.size()), f.ncp + f.deg + 2);
    EXPECT_EQ(int(f.Kn1.size()), f.ncp1 + f.deg1 + 2);
    for (int a = 0; a <= 6; ++a)
        for (int c = 0; c <= 6; ++c) {
            const double u = a / 6.0, v = c / 6.0;
            expectNear(CBezier::NURBS(f.deg, f.deg1, f.C, f.ncp, f.ncp1, u, v, f.Kn, f.Kn1),
                       CBezier::NURBS(2, 1, C0, 3, 2, u, v, U0, V0),
                       1e-9, "elevated net");
        }
    // Targets already reached: nothing to do. A short net: refused.
    const std::vector<CVector> net = f.C;
    EXPECT_TRUE(s.SUdegel(1, 1));
    EXPECT_EQ(f.deg, 3);
    EXPECT_EQ(f.C.size(), net.size());
    f.C.resize(3);
    EXPECT_FALSE(s.SUdegel(4, 4));
    EXPECT_EQ(f.deg, 3);
}

TEST_F(LegacySurfaceTest, oneKnotVectorPointWeightsActAlongUOnly)
{
    const std::vector<double> U = {0, 0, 0, 1, 1, 1};
    std::vector<CVector> net;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 2; ++i)
            net.push_back(P(10 * i + j, 10 * j + i * i, i * j));
    const double uv[][2] = {{0.2, 0.7}, {0.5, 0.5}, {0.9, 0.1}};
    for (const auto& q : uv) {
        const CVector flat = CBezier::NURBS(2, 2, net, 2, 2, q[0], q[1], U, U);
        expectNear(CLegacySurface::NURBS(2, net, 2, q[0], q[1], U), flat, 1e-12, "weights 1");
        // The same weight across a row changes nothing.
        std::vector<CVector> rows = net;
        for (std::size_t k = 0; k < rows.size(); ++k)
            rows[k].w = 1 + double(k / 3);
        expectNear(CLegacySurface::NURBS(2, rows, 2, q[0], q[1], U), flat, 1e-12, "weights by row");
        // Equal rows weighted within: the rational curve of the row, whatever v.
        std::vector<CVector> row = {CVector(0, 0, 0, 1), CVector(10, 20, 0, 3), CVector(20, 0, 5, 1)};
        std::vector<CVector> same;
        for (int j = 0; j <= 2; ++j)
            same.insert(same.end(), row.begin(), row.end());
        std::vector<double> Uc = U;
        expectNear(CLegacySurface::NURBS(2, same, 2, q[0], q[1], U), CBezier::NURBS(2, row, 3, q[0], Uc), 1e-12,
                   "weighted row");
    }
    // Too short a net: the default point.
    expectNear(CLegacySurface::NURBS(2, std::vector<CVector>(4), 2, 0.5, 0.5, U), P(0, 0), 0, "short");
}

TEST_F(LegacySurfaceTest, deBoorSurfacePointIgnoresWeights)
{
    // Bilinear by hand: (0.3, 0.6) of the rectangle 10 x 20.
    const std::vector<CVector> quad = {P(0, 0), P(10, 0), P(0, 20), P(10, 20)};
    expectNear(CLegacySurface::surface_Boor(quad, 1, 1, 1, 1, 0.3, 0.6, {0, 0, 1, 1}, {0, 0, 1, 1}), P(3, 12), 1e-12,
               "bilinear");
    // Four points of degree 2 along u, three rows of degree 1, against the kernel.
    const std::vector<double> U = {0, 0, 0, 0.4, 1, 1, 1}, V = {0, 0, 0.5, 1, 1};
    std::vector<CVector> net, weighted;
    for (int j = 0; j <= 2; ++j)
        for (int i = 0; i <= 3; ++i) {
            net.push_back(P(10 * i, 7 * j + i, i * j));
            weighted.push_back(CVector(10 * i, 7 * j + i, i * j, 1 + i + j));
        }
    for (double u : {0.0, 0.25, 0.4, 0.8, 1.0})
        for (double v : {0.0, 0.3, 0.5, 1.0})
            expectNear(CLegacySurface::surface_Boor(weighted, 3, 2, 2, 1, u, v, U, V),
                       CBezier::NURBS(2, 1, net, 3, 2, u, v, U, V), 1e-12, "de Boor");
    // Outside the knots or short lists: the default point.
    expectNear(CLegacySurface::surface_Boor(net, 3, 2, 2, 1, 1.5, 0.5, U, V), P(0, 0), 0, "outside");
    expectNear(CLegacySurface::surface_Boor(net, 3, 2, 2, 1, 0.5, 0.5, U, {0, 1}), P(0, 0), 0, "short knots");
}

TEST_F(LegacySurfaceTest, rowAndColumnParametersByHand)
{
    // Three rows of three points (row after row).
    const std::vector<CVector> net = {P(0, 0), P(1, 0), P(3, 0), P(0, 1), P(1, 2), P(3, 1), P(0, 3), P(1, 3), P(3, 3)};
    const std::vector<double> rows = CLegacySurface::surface_KnotCLR(net, 2, 2);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(rows[0], 4.0 / 9, 1e-12);  // 0, 1/3, 1
    EXPECT_NEAR(rows[1], (std::sqrt(2.0 / 13) + 1) / 3, 1e-12);  // |dx| 1, 2 and |dy| 1, 1
    EXPECT_NEAR(rows[2], 4.0 / 9, 1e-12);
    const std::vector<double> cols = CLegacySurface::surface_KnotCLC(net, 2, 2);
    ASSERT_EQ(cols.size(), 3u);
    EXPECT_NEAR(cols[0], 4.0 / 9, 1e-12);  // 0, 1/3, 1
    EXPECT_NEAR(cols[1], 5.0 / 9, 1e-12);  // 0, 2/3, 1
    EXPECT_NEAR(cols[2], 4.0 / 9, 1e-12);
    // Not square: two rows of three points, one value per row and per column.
    const std::vector<CVector> wide(net.begin(), net.begin() + 6);
    EXPECT_EQ(CLegacySurface::surface_KnotCLR(wide, 1, 2).size(), 2u);
    const std::vector<double> wc = CLegacySurface::surface_KnotCLC(wide, 1, 2);
    EXPECT_EQ(wc, (std::vector<double>{0.5, 0.5, 0.5}));
    // Uniform parameters average one half; a single row or point has the one value 0.
    EXPECT_EQ(CLegacySurface::surface_KnotUSC(1, 2, wide), (std::vector<double>{0.5, 0.5, 0.5}));
    EXPECT_EQ(CLegacySurface::surface_KnotUSR(1, 2, wide), (std::vector<double>{0.5, 0.5}));
    EXPECT_EQ(CLegacySurface::surface_KnotUSC(0, 2, wide), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(CLegacySurface::surface_KnotUSR(0, 2, wide), (std::vector<double>{0.5}));
    // Too few points for the counts: nothing.
    EXPECT_TRUE(CLegacySurface::surface_KnotCLR(wide, 2, 2).empty());
    EXPECT_TRUE(CLegacySurface::surface_KnotUSC(2, 2, wide).empty());
}

}  // namespace

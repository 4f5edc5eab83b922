// The older knot, parameter and degree routines: hand-worked knot vectors and
// parameters, knot insertion, refinement and degree elevation leaving the curve as
// the NURBS kernel evaluates it, interpolation passing through its points, and
// degenerate input refused without a change.
#include "legacy/LegacyKnots.h"

#include "curves/Bezier.h"
#include "figure/FigureFixture.h"

#include <cmath>

namespace {

class LegacyKnotsTest : public FigureTest {
protected:
    // A cubic over three spans with weights other than 1 (a rational curve).
    void SetUp() override
    {
        FigureTest::SetUp();
        cp = {CVector(0, 0, 0, 1), CVector(40, 100, 10, 2), CVector(90, -30, 0, 0.5),
              CVector(150, 80, -20, 1), CVector(200, 10, 5, 1.5), CVector(260, 60, 0, 1)};
        CBezier::Knot_Univer(5, 3, kn, 0, 1);  // 0 0 0 0 1/3 2/3 1 1 1 1
    }
    // The curves agree at 200 parameters over [0, 1].
    static void expectSameCurve(int p, std::vector<CVector> a, std::vector<double> ua, int pb,
                                std::vector<CVector> b, std::vector<double> ub, const char* what)
    {
        for (int i = 0; i < 200; ++i) {
            const double u = i / 199.0;
            const CVector x = CBezier::NURBS(p, a, int(a.size()), u, ua);
            const CVector y = CBezier::NURBS(pb, b, int(b.size()), u, ub);
            ASSERT_NEAR(x.x, y.x, 1e-9) << what << " " << u;
            ASSERT_NEAR(x.y, y.y, 1e-9) << what << " " << u;
            ASSERT_NEAR(x.z, y.z, 1e-9) << what << " " << u;
        }
    }
    std::vector<CVector> cp;
    std::vector<double> kn;
};

TEST_F(LegacyKnotsTest, knotVectorsAndParametersByHand)
{
    const std::vector<double> sp = legacy::Knot_UniverSp(0, 1, 4, 2);
    const std::vector<double> want = {0, 0, 0, 3 / 7.0, 4 / 7.0, 1, 1, 1};
    ASSERT_EQ(sp.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(sp[i], want[i], 1e-15) << i;

    // Collinear points 1 and 2 apart: min, min + (max - min) / 3, max, both forms.
    const std::vector<CVector> line = {P(0, 0), P(1, 0), P(3, 0)};
    const std::vector<double> a = legacy::Para_chord(2, 5, line, 2);
    std::vector<double> b;
    legacy::Para_chord(2, 5, line, 2, b);
    for (const auto& t : {a, b}) {
        ASSERT_EQ(t.size(), 3u);
        EXPECT_NEAR(t[0], 2, 1e-15);
        EXPECT_NEAR(t[1], 3, 1e-12);
        EXPECT_NEAR(t[2], 5, 1e-15);
    }
    // Points that never move: uniform parameters, no division by zero.
    const std::vector<CVector> still = {P(4, 4), P(4, 4), P(4, 4)};
    legacy::Para_chord(0, 1, still, 2, b);
    EXPECT_EQ(b, (std::vector<double>{0, 0.5, 1}));
    EXPECT_EQ(legacy::Para_chord(0, 1, still, 2), (std::vector<double>{0, 0.5, 1}));

    // Averaging: n = p gives p + 1 zeros and p + 1 ones; otherwise the averages of p
    // parameters, and the Greville abscissae of the result.
    std::vector<double> U;
    legacy::Knot_deBoor(3, 3, {0, 0.2, 0.7, 1}, U);
    EXPECT_EQ(U, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    std::vector<double> Kn;
    const std::vector<double> g = legacy::Grev_knot1(4, 2, {0, 0.2, 0.4, 0.8, 1}, Kn);
    ASSERT_EQ(Kn.size(), 8u);
    EXPECT_NEAR(Kn[3], 0.3, 1e-15);   // (0.2 + 0.4) / 2
    EXPECT_NEAR(Kn[4], 0.6, 1e-15);   // (0.4 + 0.8) / 2
    ASSERT_EQ(g.size(), 5u);
    EXPECT_NEAR(g[0], 0, 1e-15);
    EXPECT_NEAR(g[2], 0.45, 1e-15);   // (0.3 + 0.6) / 2
    EXPECT_NEAR(g[4], 1, 1e-15);
    legacy::Knot_deBoor(3, 0, {0, 1, 2, 3}, U);  // degree 0 averages nothing
    EXPECT_TRUE(U.empty());
}

TEST_F(LegacyKnotsTest, insertionLeavesTheCurveUnchanged)
{
    struct Case {
        double t;
        int h;
        int added;  // knots added (0: refused)
    };
    const Case cases[] = {
        {0.5, 1, 1}, {0.5, 3, 3}, {0.5, 4, 4},   // inside a span, up to multiplicity p + 1
        {1 / 3.0, 2, 2}, {1 / 3.0, 3, 3},        // at a knot of multiplicity 1
        {1 / 3.0, 4, 0},                         // h + s > p + 1
        {1.5, 1, 0}, {-0.2, 1, 0},               // outside the curve
    };
    for (const Case& k : cases) {
        std::vector<double> U = kn;
        std::vector<CVector> P = cp;
        const bool did = legacy::insertknot(k.t, k.h, 3, U, P, 5);
        EXPECT_EQ(did, k.added > 0) << k.t << " " << k.h;
        EXPECT_EQ(int(U.size()), int(kn.size()) + k.added) << k.t << " " << k.h;
        if (!did) {
            EXPECT_EQ(U, kn);
            continue;
        }
        EXPECT_EQ(int(P.size()), 6 + k.added);
        EXPECT_TRUE(std::is_sorted(U.begin(), U.end()));
        expectSameCurve(3, cp, kn, 3, P, U, "insertknot");
        // The points before k - p and from k on keep their values (one insertion).
        if (k.h == 1 && k.t == 0.5) {
            EXPECT_TRUE(P[0] == cp[0] && P[1] == cp[1]);
            EXPECT_TRUE(P[5] == cp[4] && P[6] == cp[5]);
        }
    }
    // The knots alone: after the first equal knot, or into the span; nothing outside.
    std::vector<double> U = kn;
    legacy::insertknotU(1 / 3.0, 2, 3, U, 5);
    EXPECT_EQ(U.size(), 12u);
    EXPECT_EQ(U[5], 1 / 3.0);
    EXPECT_EQ(U[6], 1 / 3.0);
    EXPECT_EQ(U[7], 2 / 3.0);
    U = kn;
    legacy::insertknotU(7.0, 1, 3, U, 5);
    EXPECT_EQ(U, kn);
}

TEST_F(LegacyKnotsTest, refinementAndRepeatedInsertionAgreeWithTheKernel)
{
    // Refinement onto a finer vector with new knots in several spans, one repeated.
    std::vector<double> T = {0, 0, 0, 0, 0.1, 1 / 3.0, 0.5, 0.5, 2 / 3.0, 0.9, 1, 1, 1, 1};
    std::vector<CVector> P = cp;
    ASSERT_TRUE(legacy::Oslo(3, kn, T, P, 5, 9));
    ASSERT_EQ(P.size(), 10u);
    expectSameCurve(3, cp, kn, 3, P, T, "refined");
    // A vector that drops a knot of the old one is no refinement.
    std::vector<CVector> Q = cp;
    EXPECT_FALSE(legacy::Oslo(3, kn, {0, 0, 0, 0, 0.5, 2 / 3.0, 1, 1, 1, 1}, Q, 5, 5));
    for (std::size_t i = 0; i < cp.size(); ++i)
        EXPECT_TRUE(Q[i] == cp[i]);

    // Points by repeated insertion, non-rational, inside the spans.
    std::vector<CVector> flat = cp;
    for (CVector& v : flat)
        v.w = 1;
    for (double u : {0.05, 0.2, 1 / 3.0, 0.41, 0.5, 0.77, 0.95}) {
        const CVector a = legacy::insert_Boor(u, 3, kn, flat, 5);
        const CVector b = CBezier::Bspline(3, flat, 6, u, kn);
        EXPECT_NEAR(a.x, b.x, 1e-9) << u;
        EXPECT_NEAR(a.y, b.y, 1e-9) << u;
        EXPECT_NEAR(a.z, b.z, 1e-9) << u;
    }
    // The ends of a clamped vector reach multiplicity p: the pixel point (-1, -1).
    const CVector none = CVector(CPoint(-1, -1));
    for (double u : {0.0, 1.0, 2.0}) {
        const CVector a = legacy::insert_Boor(u, 3, kn, flat, 5);
        EXPECT_NEAR(a.x, none.x, 1e-12) << u;
        EXPECT_NEAR(a.y, none.y, 1e-12) << u;
    }
}

TEST_F(LegacyKnotsTest, interpolationPassesThroughItsPoints)
{
    const std::vector<CVector> pts = {P(0, 0, 1), P(30, 50, 2), P(80, 40, 0), P(120, -10, 4), P(170, 20, 3)};
    const int n = 4, p = 3;
    std::vector<double> T = legacy::Para_chord(0, 1, pts, n);
    std::vector<double> U;
    legacy::Knot_deBoor(n, p, T, U);
    // The parameters are read from index p on.
    std::vector<double> Tp(std::size_t(p), 0.0);
    Tp.insert(Tp.end(), T.begin(), T.end());
    std::vector<CVector> P;
    ASSERT_TRUE(legacy::INT_curveI(pts, n, p, U, Tp, P));
    ASSERT_EQ(P.size(), 5u);
    for (int i = 0; i <= n; ++i) {
        const CVector c = CBezier::Bspline(p, P, n + 1, std::min(T[std::size_t(i)], 1 - 1e-15), U);
        EXPECT_NEAR(c.x, pts[std::size_t(i)].x, 1e-9) << i;
        EXPECT_NEAR(c.y, pts[std::size_t(i)].y, 1e-9) << i;
        EXPECT_NEAR(c.z, pts[std::size_t(i)].z, 1e-9) << i;
    }
    // Two parameters alike make the system singular: refused, P as it was.
    std::vector<double> bad = Tp;
    bad[std::size_t(p) + 2] = bad[std::size_t(p) + 1];
    std::vector<CVector> kept = P;
    EXPECT_FALSE(legacy::INT_curveI(pts, n, p, U, bad, kept));
    for (std::size_t i = 0; i < P.size(); ++i)
        EXPECT_TRUE(kept[i] == P[i]);
    // Too few parameters.
    EXPECT_FALSE(legacy::INT_curveI(pts, n, p, U, T, kept));
}

TEST_F(LegacyKnotsTest, degreeElevationKeepsTheCurve)
{
    std::vector<CVector> flat = cp;
    for (CVector& v : flat)
        v.w = 1;
    struct Case {
        int p;
        std::vector<CVector> pts;
        std::vector<double> knots;
    };
    std::vector<double> two = {0, 0, 0, 0.25, 0.5, 0.5, 1, 1, 1};  // a double knot at 0.5
    const Case cases[] = {
        {3, flat, kn},
        {2, {P(0, 0), P(10, 40), P(50, 50), P(80, 0), P(100, 30), P(120, 10)}, two},
        {1, {P(0, 0), P(10, 10), P(30, 0)}, {0, 0, 0.5, 1, 1}},
    };
    for (const Case& k : cases) {
        int n = int(k.pts.size()) - 1, deg = k.p;
        std::vector<double> V = k.knots;
        std::vector<CVector> out;
        ASSERT_TRUE(legacy::degel(n, deg, V, k.pts, out));
        EXPECT_EQ(deg, k.p + 1);
        ASSERT_EQ(int(out.size()), n + 1);
        ASSERT_EQ(int(V.size()), n + deg + 2);
        expectSameCurve(k.p, k.pts, k.knots, deg, out, V, "elevated");
    }
    // Knots that cannot carry the curve: refused, nothing changed.
    int n = 5, deg = 3;
    std::vector<double> V = {0, 0, 1};
    std::vector<CVector> out;
    EXPECT_FALSE(legacy::degel(n, deg, V, flat, out));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(deg, 3);
    EXPECT_TRUE(out.empty());
}

}  // namespace

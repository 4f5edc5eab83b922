// The NURBS kernel of CBezier: basis values against textbook examples, rational points
// against exact circles, derivatives against finite differences, and the refinements
// (interpolation, knot insertion, degree elevation) against the curves they start from.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using Knots = std::vector<double>;
const double kHalfRoot2 = std::sqrt(2.0) / 2.0;

CVector W(double x, double y, double z, double w) { return CVector(x, y, z, w); }

// Quarter of the unit circle from (1, 0) to (0, 1) as a rational quadratic.
std::vector<CVector> quarterCircle()
{
    return {W(1, 0, 0, 1), W(1, 1, 0, kHalfRoot2), W(0, 1, 0, 1)};
}

// The whole unit circle as nine points on the square, knots doubled at the quarters.
std::vector<CVector> nineCircle()
{
    const double h = kHalfRoot2;
    return {W(1, 0, 0, 1), W(1, 1, 0, h), W(0, 1, 0, 1), W(-1, 1, 0, h), W(-1, 0, 0, 1),
            W(-1, -1, 0, h), W(0, -1, 0, 1), W(1, -1, 0, h), W(1, 0, 0, 1)};
}
const Knots kNineKnots = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

double radius(const CVector& c) { return std::hypot(c.x, c.y); }

void expectNear(const CVector& a, const CVector& b, double tol = 1e-9)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

} // namespace

using NurbsMathTest = FigureTest;

// ---- basis functions ----------------------------------------------------------------------

// The NURBS Book, Ex. 2.3: U = {0,0,0,1,2,3,4,4,5,5,5}, p = 2, u = 2.5.
TEST_F(NurbsMathTest, basisValuesOfTheTextbookExample)
{
    const Knots U = {0, 0, 0, 1, 2, 3, 4, 4, 5, 5, 5};
    const int n = 7;  // last control index: 11 knots - 2 - 2
    const double expected[8] = {0, 0, 1.0 / 8, 6.0 / 8, 1.0 / 8, 0, 0, 0};
    for (int i = 0; i <= n; ++i)
        EXPECT_NEAR(CBezier::compute_base(2, 2.5, U, i, n), expected[i], 1e-12) << "i " << i;
    // Degree 0 at 2.5 is the span [2, 3), index 4; degree 1 (Ex. 2.3): N(3,1) = N(4,1) = 1/2.
    EXPECT_EQ(CBezier::computebase(0, 2, 2.5, U, 4, n), 1.0);
    EXPECT_NEAR(CBezier::computebase(1, 2, 2.5, U, 3, n), 0.5, 1e-12);
    EXPECT_NEAR(CBezier::computebase(1, 2, 2.5, U, 4, n), 0.5, 1e-12);

    // Partition of unity over the whole range, both end knots included.
    for (double u : {0.0, 0.3, 1.0, 3.999, 4.0, 4.5, 5.0}) {
        double sum = 0;
        for (int i = 0; i <= n; ++i)
            sum += CBezier::compute_base(2, u, U, i, n);
        EXPECT_NEAR(sum, 1.0, 1e-12) << "u " << u;
    }
    EXPECT_EQ(CBezier::compute_base(2, 0.0, U, 0, n), 1.0);
    EXPECT_EQ(CBezier::compute_base(2, 5.0, U, n, n), 1.0);
}

TEST_F(NurbsMathTest, basisGuardsIndicesKnotsAndUnclampedEnds)
{
    const Knots U = {0, 0, 0, 1, 1, 1};
    EXPECT_EQ(CBezier::compute_base(2, 0.5, U, -1, 2), 0.0);
    EXPECT_EQ(CBezier::compute_base(2, 0.5, U, 9, 2), 0.0);
    EXPECT_EQ(CBezier::compute_base(2, 0.5, Knots{0, 0, 1}, 0, 2), 0.0);  // too few knots
    EXPECT_EQ(CBezier::compute_D1base(0, 0, 0.5, U, U, 0, 2), 0.0);      // degree 0: flat

    // Unclamped 0..5, p = 2: at the first knot only the span [0, 1) is set at degree 0.
    const Knots V = {0, 1, 2, 3, 4, 5};
    EXPECT_EQ(CBezier::computebase(0, 2, 0.0, V, 0, 2), 1.0);
    EXPECT_EQ(CBezier::computebase(0, 2, 0.0, V, 2, 2), 0.0);
    // Uniform quadratic at u = 2.5: 1/8, 6/8, 1/8.
    EXPECT_NEAR(CBezier::compute_base(2, 2.5, V, 0, 2), 0.125, 1e-12);
    EXPECT_NEAR(CBezier::compute_base(2, 2.5, V, 1, 2), 0.75, 1e-12);
}

TEST_F(NurbsMathTest, basisDerivativesMatchFiniteDifferences)
{
    const Knots U = {0, 0, 0, 0, 1, 2, 2, 3, 3, 3, 3};
    const int n = 6;
    const double h = 1e-5;
    for (double u : {0.4, 1.5, 2.3}) {
        for (int i = 0; i <= n; ++i) {
            const double f0 = CBezier::compute_base(3, u - h, U, i, n);
            const double f1 = CBezier::compute_base(3, u, U, i, n);
            const double f2 = CBezier::compute_base(3, u + h, U, i, n);
            EXPECT_NEAR(CBezier::compute_D1base(3, 3, u, U, U, i, n), (f2 - f0) / (2 * h), 1e-6)
                << "u " << u << " i " << i;
            EXPECT_NEAR(CBezier::compute_D2base(3, 3, u, U, U, i, n), (f2 - 2 * f1 + f0) / (h * h), 1e-3)
                << "u " << u << " i " << i;
        }
    }
}

// ---- points -------------------------------------------------------------------------------

TEST_F(NurbsMathTest, rationalQuarterCircleStaysOnTheUnitCircle)
{
    std::vector<CVector> P = quarterCircle();
    Knots U = {0, 0, 0, 1, 1, 1};
    for (double u = 0; u <= 1.0; u += 0.125) {
        const CVector c = CBezier::NURBS(2, P, 3, u, U);
        EXPECT_NEAR(radius(c), 1.0, 1e-12) << "u " << u;
        EXPECT_NEAR(c.w, 1.0, 1e-12);
    }
    expectNear(CBezier::NURBS(2, P, 3, 1.0, U), W(0, 1, 0, 1));
    // Midpoint: the 45 degree point.
    expectNear(CBezier::NURBS(2, P, 3, 0.5, U), W(kHalfRoot2, kHalfRoot2, 0, 1));
    // Scaling every weight leaves the curve.
    std::vector<CVector> S = P;
    for (CVector& c : S)
        c.w *= 3.0;
    expectNear(CBezier::NURBS(2, S, 3, 0.3, U), CBezier::NURBS(2, P, 3, 0.3, U));
    // Outside the knots the weight sum is 0: a marker point, not NaN.
    const CVector out = CBezier::NURBS(2, P, 3, 1.5, U);
    EXPECT_EQ(out.w, 0.0);
    EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y));
}

TEST_F(NurbsMathTest, cubicBezierPointsAndNonRationalEvaluation)
{
    std::vector<CVector> P = {W(0, 0, 0, 1), W(1, 2, 0, 1), W(3, 2, 1, 1), W(4, 0, 0, 1)};
    Knots U = {0, 0, 0, 0, 1, 1, 1, 1};
    expectNear(CBezier::NURBS(3, P, 4, 0.0, U), P[0]);
    expectNear(CBezier::NURBS(3, P, 4, 1.0, U), P[3]);
    const CVector mid = W(2, 1.5, 3.0 / 8, 1);  // (P0 + 3 P1 + 3 P2 + P3) / 8
    expectNear(CBezier::NURBS(3, P, 4, 0.5, U), mid);
    expectNear(CBezier::Bspline(3, P, 4, 0.5, U), mid);
    // Bspline ignores weights and answers the origin outside the knots.
    std::vector<CVector> Wt = P;
    Wt[1].w = 5;
    expectNear(CBezier::Bspline(3, Wt, 4, 0.5, U), mid);
    expectNear(CBezier::Bspline(3, P, 4, 1.01, U), W(0, 0, 0, 1));
    EXPECT_EQ(CBezier::Bspline(3, P, 4, 1.01, U).w, 1.0);
    // Interior knot of multiplicity 3: the curve passes through the control point there.
    std::vector<CVector> Q = {W(0, 0, 0, 1), W(1, 1, 0, 1), W(2, 1, 0, 1), W(3, 0, 0, 1),
                              W(4, -1, 0, 1), W(5, -1, 0, 1), W(6, 0, 0, 1)};
    Knots V = {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1};
    expectNear(CBezier::NURBS(3, Q, 7, 0.5, V), Q[3]);
}

// A run of points through NURBSPoints is the point of each single call, bit for bit,
// whatever the degree (the fast degrees 1 to 3 and one beyond), the weights, repeated
// and broken knots, the run's length (shorter than, equal to and past a multiple of the lanes)
// and parameters out of order, at the ends, outside the knots or not a number.
TEST_F(NurbsMathTest, aRunOfPointsIsEachPointBitForBit)
{
    struct Curve {
        const char* name;
        int p;
        std::vector<CVector> P;
        Knots U;
    };
    const std::vector<Curve> curves = {
        {"nine-point circle", 2, nineCircle(), kNineKnots},
        {"weighted cubic, triple interior knot", 3,
         {W(0, 0, 0, 1), W(1, 1, 0, 0.5), W(2, 1, 3, 2), W(3, 0, 0, 1), W(4, -1, 0, 0.7), W(5, -1, 1, 1.3),
          W(6, 0, 0, 1)},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}},
        {"cubic on uneven knots from 2 to 7", 3,
         {W(0, 0, 0, 1), W(1, 2, 0, 1), W(2, 3, 1, 1), W(4, 3, 0, 1), W(5, 1, 2, 1), W(6, 0, 0, 1)},
         {2, 2, 2, 2, 2.3, 6.1, 7, 7, 7, 7}},
        {"quadratic broken in the middle", 2,
         {W(0, 0, 0, 1), W(1, 1, 0, 1), W(2, 0, 0, 1), W(5, 5, 0, 1), W(6, 6, 0, 1), W(7, 5, 0, 1)},
         {0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1}},
        {"polyline", 1, {W(0, 0, 0, 1), W(1, 2, 0, 1), W(3, 2, 0, 1), W(4, 0, 0, 1)}, {0, 0, 0.25, 0.5, 1, 1}},
        {"quartic", 4, {W(0, 0, 0, 1), W(1, 2, 0, 2), W(3, 2, 0, 1), W(4, 0, 1, 1), W(6, 1, 0, 1)},
         {0, 0, 0, 0, 0, 1, 1, 1, 1, 1}},
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Curve& c : curves) {
        const double lo = c.U[std::size_t(c.p)], hi = c.U[c.U.size() - std::size_t(c.p) - 1];
        std::vector<double> u;
        for (int i = 0; i < 150; ++i)
            u.push_back(i == 149 ? hi : lo + (hi - lo) * i / 149);
        // Out of order and repeated (a whole run of lanes), then outside the range and
        // not a number.
        const double mid = 0.5 * (lo + hi);
        for (double t : {hi, lo, mid, lo + 0.01, hi, lo, 0.3 * hi, mid, mid, hi, lo - 1, hi + 1, nan, lo})
            u.push_back(t);
        for (int count : {0, 1, 7, 8, 9, 150, int(u.size())}) {
            for (int from : {0, 150 - std::min(count, 150)}) {
                if (from + count > int(u.size()))
                    continue;
                std::vector<CVector> P = c.P;
                Knots U = c.U;
                const int n = int(P.size());
                std::vector<CVector> run(std::size_t(count) + 1, W(7, 7, 7, 7));
                CBezier::NURBSPoints(c.p, P, n, u.data() + from, count, U, run.data());
                for (int i = 0; i < count; ++i) {
                    const CVector one = CBezier::NURBS(c.p, P, n, u[std::size_t(from + i)], U);
                    const double a[4] = {run[std::size_t(i)].x, run[std::size_t(i)].y, run[std::size_t(i)].z,
                                         run[std::size_t(i)].w};
                    const double b[4] = {one.x, one.y, one.z, one.w};
                    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0)
                        << c.name << ": parameter " << u[std::size_t(from + i)] << " (" << from + i << "), run of "
                        << count;
                }
                // Nothing is written past the run.
                EXPECT_EQ(run[std::size_t(count)].x, 7.0) << c.name;
            }
        }
    }
}

// Runs of many parameters find their basis once for the next curve of the same degree,
// knots and parameters: runs that differ in any of them, or in their control points
// alone (a moved copy), evaluated by turns and more often than runs are kept, each
// give the points of single calls on their own data, bit for bit.
TEST_F(NurbsMathTest, runsOfOneCurvesCopiesAndOfNearlyTheSameCurvesGiveTheirOwnPoints)
{
    struct Run {
        const char* name;
        int p;
        std::vector<CVector> P;
        Knots U;
        std::vector<double> u;
    };
    const std::vector<CVector> cubic = {W(0, 0, 0, 1), W(1, 2, 0, 1), W(2, 3, 1, 0.5), W(4, 3, 0, 1),
                                        W(5, 1, 2, 1), W(6, 0, 0, 1), W(7, 1, 1, 1)};
    std::vector<CVector> moved = cubic, turned = cubic;
    for (CVector& c : moved)
        c = W(c.x + 1500.25, c.y - 0.125, c.z, c.w);
    for (CVector& c : turned)
        c = W(-c.y * 3, c.x * 3, 1, c.w);
    const Knots U = {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1};
    Knots shifted = U;
    shifted[5] = 0.5000001;
    std::vector<double> even(150), nudged, signedZero;
    for (int i = 0; i < 150; ++i)
        even[std::size_t(i)] = i == 149 ? 1.0 : i / 149.0;
    nudged = even;
    nudged[77] = std::nextafter(nudged[77], 1.0);
    signedZero = even;
    signedZero[0] = -0.0;
    const std::vector<double> fewer(even.begin(), even.begin() + 149);
    const std::vector<Run> runs = {
        {"the curve", 3, cubic, U, even},
        {"its moved copy", 3, moved, U, even},
        {"its turned and scaled copy", 3, turned, U, even},
        {"one interior knot apart", 3, cubic, shifted, even},
        {"one parameter a bit apart", 3, cubic, U, nudged},
        {"the first parameter -0", 3, cubic, U, signedZero},
        {"one parameter fewer", 3, cubic, U, fewer},
        {"quadratic on the same knots", 2, {cubic.begin(), cubic.end() - 1}, {0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1}, even},
        {"quadratic, one point more", 2, cubic, {0, 0, 0, 0.25, 0.5, 0.75, 0.9, 1, 1, 1}, even},
        {"polyline", 1, cubic, {0, 0, 0.1, 0.2, 0.4, 0.6, 0.8, 1, 1}, even},
    };
    for (int pass = 0; pass < 3; ++pass)
        for (const Run& r : runs) {
            std::vector<CVector> P = r.P;
            Knots K = r.U;
            const int n = int(P.size());
            std::vector<CVector> got(r.u.size());
            CBezier::NURBSPoints(r.p, P, n, r.u.data(), int(r.u.size()), K, got.data());
            int differ = 0;
            for (std::size_t i = 0; i < r.u.size(); ++i) {
                const CVector one = CBezier::NURBS(r.p, P, n, r.u[i], K);
                const double a[4] = {got[i].x, got[i].y, got[i].z, got[i].w}, b[4] = {one.x, one.y, one.z, one.w};
                differ += std::memcmp(a, b, sizeof a) != 0;
            }
            EXPECT_EQ(differ, 0) << r.name << ", pass " << pass;
        }
}

TEST_F(NurbsMathTest, surfaceAndVolumePointsAndSurfaceDerivatives)
{
    // Biquadratic patch, a ring of unequal weights.
    std::vector<CVector> net;
    for (int k = 0; k < 3; ++k)
        for (int l = 0; l < 3; ++l)
            net.push_back(W(l, k, (l - 1) * (k - 1) + 0.5 * l, 1.0 + 0.5 * ((l + 2 * k) % 3)));
    const Knots U = {0, 0, 0, 1, 1, 1};
    // A net of one point per corner of a weighted bilinear patch reproduces (u, v).
    std::vector<CVector> flat = {W(0, 0, 0, 2), W(1, 0, 0, 2), W(0, 1, 0, 2), W(1, 1, 0, 2)};
    const Knots L = {0, 0, 1, 1};
    expectNear(CBezier::NURBS(1, 1, flat, 1, 1, 0.3, 0.7, L, L), W(0.3, 0.7, 0, 1));

    const double h = 1e-6;
    for (double u : {0.2, 0.6}) {
        for (double v : {0.35, 0.9}) {
            const CVector s = CBezier::NURBS(2, 2, net, 2, 2, u, v, U, U);
            const CVector d0 = CBezier::Sur_deriv(2, 2, net, 2, 2, u, v, U, U, U, false, false);
            expectNear(d0, s);
            const CVector su = (CBezier::NURBS(2, 2, net, 2, 2, u + h, v, U, U)
                                - CBezier::NURBS(2, 2, net, 2, 2, u - h, v, U, U)) / (2 * h);
            const CVector sv = (CBezier::NURBS(2, 2, net, 2, 2, u, v + h, U, U)
                                - CBezier::NURBS(2, 2, net, 2, 2, u, v - h, U, U)) / (2 * h);
            const CVector du = CBezier::Sur_deriv(2, 2, net, 2, 2, u, v, U, U, U, true, false);
            const CVector dv = CBezier::Sur_deriv(2, 2, net, 2, 2, u, v, U, U, U, false, true);
            expectNear(du, su, 1e-6);
            expectNear(dv, sv, 1e-6);
            EXPECT_EQ(du.w, 1.0);
        }
    }

    // Trilinear unit cube, weights all 3: the point is (u, v, w).
    std::vector<CVector> cube;
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 2; ++l)
                cube.push_back(W(l, k, m, 3));
    const CVector c = CBezier::NURBS(1, 1, 1, cube, 1, 1, 1, 0.25, 0.5, 0.75, L, L, L);
    expectNear(c, W(0.25, 0.5, 0.75, 1));
    EXPECT_EQ(c.w, 1.0);
}

// ---- parameters and knot vectors ----------------------------------------------------------

TEST_F(NurbsMathTest, parameterListsAndKnotBuilders)
{
    struct Case {
        const char* what;
        Knots got;
        Knots expected;
    };
    Knots a, b, c, d, e, f;
    CBezier::Para_universp(0, 1, 5, a);
    CBezier::Para_universp(2, 3, 1, b);  // one sample: no division by zero
    CBezier::Knot_UniverSp(0, 1, 7, 3, c);
    CBezier::Knot_Univer(6, 3, d, 0, 1);
    CBezier::Knot_Univer(3, 3, e, 0, 1);
    CBezier::Knot_Univer(4, 2, f, 1, 3);
    const Case cases[] = {
        {"Para_universp 5", a, {0, 0.25, 0.5, 0.75, 1, 1.25}},
        {"Para_universp 1", b, {2, 3}},
        {"Knot_UniverSp 7 3", c, {0, 0, 0, 0, 4.0 / 11, 4.0 / 11, 4.0 / 11, 1, 1, 1, 1}},
        {"Knot_Univer 6 3", d, {0, 0, 0, 0, 0.25, 0.5, 0.75, 1, 1, 1, 1}},
        {"Knot_Univer 3 3", e, {0, 0, 0, 0, 1, 1, 1, 1}},
        {"Knot_Univer 4 2 on [1, 3]", f, {1, 1, 1, 5.0 / 3, 7.0 / 3, 3, 3, 3}},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(k.got.size(), k.expected.size()) << k.what;
        for (std::size_t i = 0; i < k.got.size(); ++i)
            EXPECT_NEAR(k.got[i], k.expected[i], 1e-12) << k.what << " [" << i << "]";
    }
}

// ---- interpolation ------------------------------------------------------------------------

TEST_F(NurbsMathTest, curveInterpolationPassesThroughItsPoints)
{
    const std::vector<CVector> pts = {W(0, 0, 0, 1), W(1, 2, 0, 1), W(3, 3, 1, 1), W(4, 1, 2, 1), W(6, 0, 0, 1)};
    const int n = 4, p = 3;
    Knots U;
    CBezier::Knot_Univer(n + 2, p, U, 0, 1);
    std::vector<CVector> P(n + 3, W(0, 0, 0, 1));
    CBezier::INT_curve(pts, n, p, U, U, P);
    ASSERT_EQ(P.size(), 7u);
    for (int j = 0; j <= n; ++j)
        expectNear(CBezier::Bspline(p, P, n + 3, U[p + j], U), pts[j], 1e-6);
    // The start condition: zero second derivative there.
    double d2x = 0;
    for (int j = 0; j < n + 3; ++j)
        d2x += CBezier::compute_D2base(p, p, U[p], U, U, j, n + 2) * P[j].x;
    EXPECT_NEAR(d2x, 0.0, 1e-6);

    // Four collinear, evenly spaced points: six control points on the same line.
    const std::vector<CVector> line = {W(0, 0, 0, 1), W(1, 2, 0, 1), W(2, 4, 0, 1), W(3, 6, 0, 1)};
    Knots V;
    CBezier::Knot_Univer(5, 3, V, 0, 1);
    std::vector<CVector> L(6, W(0, 0, 0, 1));
    CBezier::INT_curve(line, 3, 3, V, V, L);
    for (const CVector& c : L) {
        EXPECT_NEAR(c.y, 2 * c.x, 1e-6);
        EXPECT_NEAR(c.z, 0.0, 1e-9);
    }

    // A single data point cannot be interpolated: the control points stay.
    std::vector<CVector> keep(3, W(7, 7, 7, 1));
    CBezier::INT_curve({W(1, 1, 1, 1)}, 0, 3, V, V, keep);
    expectNear(keep[0], W(7, 7, 7, 1));
}

TEST_F(NurbsMathTest, surfaceInterpolationPassesThroughItsGrid)
{
    const int q = 3;
    for (const auto& [n, m] : {std::pair{2, 2}, std::pair{2, 3}}) {
        std::vector<CVector> grid;
        for (int d = 0; d <= n; ++d)
            for (int j = 0; j <= m; ++j)
                grid.push_back(W(j, d, 0.3 * j * d - 0.2 * j * j, 1));
        Knots V, Vc;
        CBezier::Knot_Univer(m + 2, q, V, 0, 1);
        CBezier::Knot_Univer(n + 2, q, Vc, 0, 1);
        const std::vector<CVector> net = CBezier::INT_surface(grid, n, m, q, q, V, V, V, V);
        ASSERT_EQ(net.size(), static_cast<std::size_t>((n + 3) * (m + 3)));
        for (int d = 0; d <= n; ++d)
            for (int j = 0; j <= m; ++j)
                expectNear(CBezier::NURBS(q, q, net, m + 2, n + 2, V[q + j], Vc[q + d], V, Vc),
                           grid[static_cast<std::size_t>(d) * (m + 1) + j], 1e-6);
    }
}

// ---- knot insertion -----------------------------------------------------------------------

TEST_F(NurbsMathTest, curveInsertionKeepsTheCurve)
{
    std::vector<CVector> P = {W(0, 0, 0, 1), W(2, 4, 0, 1), W(6, 4, 2, 1), W(8, 0, 0, 1)};
    const std::vector<CVector> orig = P;
    Knots U = {0, 0, 0, 0, 1, 1, 1, 1};
    const Knots origU = U;
    int n = 4;
    CBezier::Bohms(0.5, 3, U, P, n);
    ASSERT_EQ(n, 5);
    ASSERT_EQ(P.size(), 5u);
    const Knots expectedU = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(U, expectedU);
    const std::vector<CVector> expectedP = {W(0, 0, 0, 1), W(1, 2, 0, 1), W(4, 4, 1, 1), W(7, 2, 1, 1), W(8, 0, 0, 1)};
    for (int i = 0; i < 5; ++i)
        expectNear(P[i], expectedP[i]);
    std::vector<CVector> o = orig;
    Knots ou = origU;
    for (double u = 0; u <= 1.0; u += 0.1)
        expectNear(CBezier::NURBS(3, P, 5, u, U), CBezier::NURBS(3, o, 4, u, ou));

    // Two more times: multiplicity 3, the curve passes through the middle point.
    CBezier::Bohms(0.5, 3, U, P, n);
    CBezier::Bohms(0.5, 3, U, P, n);
    ASSERT_EQ(n, 7);
    expectNear(P[3], CBezier::NURBS(3, o, 4, 0.5, ou));

    // Outside the range nothing changes.
    const Knots before = U;
    CBezier::Bohms(1.0, 3, U, P, n);
    CBezier::Bohms(-0.5, 3, U, P, n);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(U, before);
}

TEST_F(NurbsMathTest, rationalInsertionKeepsTheCircle)
{
    std::vector<CVector> P = quarterCircle();
    Knots U = {0, 0, 0, 1, 1, 1};
    int n = 3;
    for (double t : {0.3, 0.3, 0.7})
        CBezier::Bohms(t, 2, U, P, n);
    ASSERT_EQ(n, 6);
    for (double u = 0; u <= 1.0; u += 0.05)
        EXPECT_NEAR(radius(CBezier::NURBS(2, P, n, u, U)), 1.0, 1e-12) << "u " << u;
    // Double knot at 0.3 on a quadratic: the curve passes through the control point.
    EXPECT_NEAR(radius(P[2]), 1.0, 1e-12);
}

TEST_F(NurbsMathTest, latticeInsertionKeepsTheVolume)
{
    // Quadratic in u, linear in v and w, with unequal weights.
    std::vector<CVector> P;
    for (int m = 0; m < 2; ++m)
        for (int k = 0; k < 2; ++k)
            for (int l = 0; l < 3; ++l)
                P.push_back(W(l + 0.2 * k, k + 0.1 * l * l, m + 0.3 * l * k, 1.0 + 0.5 * ((l + k + m) % 2)));
    Knots U = {0, 0, 0, 1, 1, 1}, V = {0, 0, 1, 1}, Wk = {0, 0, 1, 1};
    const std::vector<CVector> P0 = P;
    const Knots U0 = U, V0 = V, W0 = Wk;
    int nu = 2, nv = 1, nw = 1;
    CBezier::Bohms(0.4, 0.5, 1.0, 2, 1, 1, U, V, Wk, P, nu, nv, nw);
    EXPECT_EQ(nu, 3);
    EXPECT_EQ(nv, 2);
    EXPECT_EQ(nw, 1);  // 1.0 is the end of the range: skipped
    ASSERT_EQ(P.size(), 4u * 3u * 2u);
    for (double u : {0.1, 0.4, 0.8})
        for (double v : {0.2, 0.5, 0.9})
            for (double w : {0.0, 0.6})
                expectNear(CBezier::NURBS(2, 1, 1, P, nu, nv, nw, u, v, w, U, V, Wk),
                           CBezier::NURBS(2, 1, 1, P0, 2, 1, 1, u, v, w, U0, V0, W0), 1e-12);
}

// ---- degree elevation ---------------------------------------------------------------------

TEST_F(NurbsMathTest, segmentElevationOfAStraightLine)
{
    CBezier b;
    std::vector<CVector> seg = {W(0, 0, 0, 1), W(1, 1, 0, 1), W(2, 2, 0, 1), W(3, 3, 0, 1)};
    b.ncpe = 0;
    b.Bdegel(3, 0, 3, seg);
    EXPECT_EQ(b.ncpe, 4);
    ASSERT_GE(b.P.size(), 5u);
    for (int i = 0; i <= 4; ++i)
        expectNear(b.P[i], W(0.75 * i, 0.75 * i, 0, 1));
}

TEST_F(NurbsMathTest, elevationOfTheNinePointCircle)
{
    CBezier b;
    b.deg = 2;
    b.CP = nineCircle();
    b.ncp = 8;
    b.Kn = kNineKnots;
    std::vector<CVector> cp0 = b.CP;
    Knots kn0 = b.Kn;
    b.elevateDegree();
    EXPECT_EQ(b.deg, 3);
    EXPECT_EQ(b.ncp, 13);
    ASSERT_EQ(b.CP.size(), 13u);
    const Knots expected = {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.5, 0.5, 0.5, 0.75, 0.75, 0.75, 1, 1, 1, 1};
    EXPECT_EQ(b.Kn, expected);
    for (double u = 0; u <= 1.0; u += 1.0 / 32) {
        const CVector c = CBezier::NURBS(3, b.CP, 13, u, b.Kn);
        EXPECT_NEAR(radius(c), 1.0, 1e-12) << "u " << u;
        expectNear(c, CBezier::NURBS(2, cp0, 9, u, kn0), 1e-12);
    }
}

TEST_F(NurbsMathTest, elevationDecomposesSimpleKnotsAndKeepsTheCurve)
{
    struct Case {
        int deg;
        std::vector<CVector> cp;
        Knots kn;
    };
    const Case cases[] = {
        // Cubic with two simple interior knots.
        {3, {W(0, 0, 0, 1), W(1, 2, 0, 1), W(2, 3, 1, 1), W(4, 3, 0, 1), W(5, 1, 2, 1), W(6, 0, 0, 1)},
         {0, 0, 0, 0, 0.3, 0.6, 1, 1, 1, 1}},
        // A polyline of three segments becomes quadratic.
        {1, {W(0, 0, 0, 1), W(1, 2, 0, 1), W(3, 2, 0, 1), W(4, 0, 0, 1)}, {0, 0, 0.25, 0.5, 1, 1}},
    };
    for (const Case& k : cases) {
        CBezier b;
        b.deg = k.deg;
        b.CP = k.cp;
        b.ncp = static_cast<int>(k.cp.size()) - 1;
        b.Kn = k.kn;
        b.elevateDegree();
        EXPECT_EQ(b.deg, k.deg + 1);
        ASSERT_EQ(b.Kn.size(), static_cast<std::size_t>(b.ncp + b.deg + 1)) << "deg " << k.deg;
        std::vector<CVector> cp0 = k.cp;
        Knots kn0 = k.kn;
        for (double u = 0; u <= 1.0; u += 0.05)
            expectNear(CBezier::NURBS(b.deg, b.CP, b.ncp, u, b.Kn),
                       CBezier::NURBS(k.deg, cp0, static_cast<int>(cp0.size()), u, kn0), 1e-9);
    }
}

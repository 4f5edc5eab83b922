// The circle figure's geometry: the worked circles and arcs from numbers, the cut by
// knot insertion, and independent checks of what they build (the exact rational form
// at its radius, the cubic display form's handles, every sample of an arc on its
// circle), then degenerate input that must build nothing.
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using CercleTest = FigureTest;

constexpr double kPi = std::numbers::pi;
// Handle length of a cubic quarter circle per unit radius: 4/3·tan(π/8) = 4(√2 − 1)/3.
const double kA = 4.0 / 3.0 * std::tan(kPi / 8);

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// Opens the protected builders of the exact quadratic circle.
struct Probe : CCercle {
    using CCercle::setCirclePoints;
    using CCercle::setSquarePoints;
};

// The quadratic full circle of radius R about O, CP[0] at angle theta0, as setArc takes it.
void quadraticCircle(Probe& c, CVector O, double R, double theta0)
{
    c.Ct = O;
    c.deg = 2;
    c.Kn = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    c.setCirclePoints(O, R, theta0, true);
    c.ncp = 8;
}

// Every point of the kept curve, at many parameters, within tol·R of R from the centre.
void expectOnCircle(CCercle& c, double R, double tol)
{
    std::vector<CVector> cp(c.CP.begin(), c.CP.begin() + c.ncp);
    std::vector<double> kn(c.Kn.begin(), c.Kn.begin() + c.ncp + c.deg + 1);
    for (int i = 0; i <= 400; ++i) {
        const double u = kn.front() + (kn.back() - kn.front()) * i / 400.0;
        const CVector q = CCercle::NURBS(c.deg, cp, c.ncp, u, kn);
        EXPECT_NEAR(dist(q, c.Ct), R, tol * R) << "at u " << u;
    }
}

void expectKnots(const CCercle& c, const std::vector<double>& want)
{
    ASSERT_GE(c.Kn.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_NEAR(c.Kn[i], want[i], 1e-6) << "knot " << i;  // parameters from single-precision angles
}

}  // namespace

// The worked circles: from a centre and radius, three points and a diameter.
TEST_F(CercleTest, workedCirclesFromNumbers)
{
    struct Case {
        std::string what;
        CCercle c;
        CVector centre;
        double R;
        CVector first;
    };
    Case cases[] = {
        {"centre and radius", CCercle(P(0, 0), 1.0f, false), P(0, 0), 1, P(-1, 0)},
        {"three points", CCercle(P(1, 0), P(0, 1), P(-1, 0), false), P(0, 0), 1, P(1, 0)},
        {"diameter", CCercle(P(-2, 0), P(2, 0), false), P(0, 0), 2, P(-2, 0)},
    };
    for (Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_EQ(k.c.ContP.size(), 13u);
        EXPECT_LT(dist(k.c.Ct, k.centre), 1e-6);
        EXPECT_LT(dist(k.c.ContP[0], k.first), 1e-6);
        EXPECT_EQ(k.c.deg, 3);
        expectKnots(k.c, {0, 0, 0, 0, 0.25, 0.25, 0.25, 0.5, 0.5, 0.5, 0.75, 0.75, 0.75, 1, 1, 1, 1});
        // Anchors on the circle a quarter turn apart, handles a·R from their anchors.
        for (int j = 0; j <= 12; j += 3) {
            EXPECT_NEAR(dist(k.c.ContP[size_t(j)], k.centre), k.R, 1e-6);
            if (j + 1 <= 12) {
                EXPECT_NEAR(dist(k.c.ContP[size_t(j + 1)], k.c.ContP[size_t(j)]), kA * k.R, 1e-6);
            }
            if (j >= 3) {
                EXPECT_NEAR(dist(k.c.ContP[size_t(j - 1)], k.c.ContP[size_t(j)]), kA * k.R, 1e-6);
            }
        }
        EXPECT_LT(dist(k.c.ContP[12], k.c.ContP[0]), 1e-6);
        // Samples within the cubic approximation, both ends at the first point.
        ASSERT_FALSE(k.c.vMr.empty());
        for (const CVector& s : k.c.vMr)
            EXPECT_NEAR(dist(s, k.centre), k.R, 3e-4 * k.R);
        EXPECT_LT(dist(k.c.vMr.front(), k.first), 1e-6);
        EXPECT_LT(dist(k.c.vMr.back(), k.first), 1e-6);
    }
    // The unit circle's first handle: a·R below the first point.
    CCercle unit(P(0, 0), 1.0f, false);
    EXPECT_NEAR(unit.ContP[1].x, -1, 1e-6);
    EXPECT_NEAR(unit.ContP[1].y, -0.5523, 1e-4);
    EXPECT_EQ(std::string(unit.name.toStdString()), "CCercle");
}

// The exact quadratic circle lies at its radius everywhere, whichever builder made it.
TEST_F(CercleTest, theRationalFormLiesOnItsRadius)
{
    std::mt19937 gen(20261215);
    std::uniform_real_distribution<double> u01(0, 1);
    const double R = 7.25;
    const CVector O = P(3, -4);
    for (int builder = 0; builder < 2; ++builder) {
        Probe c;
        c.Ct = O;
        c.deg = 2;
        c.Kn = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
        if (builder == 0)
            c.setCirclePoints(O, R, 0.3, true);
        else
            c.setSquarePoints(O, R);
        ASSERT_EQ(c.CP.size(), 9u);
        for (int i = 0; i < 1000; ++i) {
            const double u = u01(gen);
            const CVector q = CCercle::NURBS(2, c.CP, 9, u, c.Kn);
            EXPECT_NEAR(dist(q, O), R, 1e-12 * R) << "builder " << builder << " at " << u;
        }
    }
}

// The worked arcs from parameters: their points, knots and sweeps.
TEST_F(CercleTest, workedArcsFromParameters)
{
    const double h = 10 * kA;  // 5.5228
    const CVector quarter[4] = {P(10, 0), P(10, h), P(h, 10), P(0, 10)};
    struct Case {
        std::string what;
        std::function<bool(CCercle&)> build;
        std::vector<CVector> cp;  // expected control points, all of them
        std::vector<double> knots;
        double angle;
    };
    const std::vector<CVector> ccw(quarter, quarter + 4);
    const std::vector<double> one = {0, 0, 0, 0, 1, 1, 1, 1};
    const Case cases[] = {
        {"quarter", [](CCercle& c) { return c.drawArc(P(0, 0), P(10, 0), kPi / 2); }, ccw, one, kPi / 2},
        {"negative quarter", [](CCercle& c) { return c.drawArc(P(0, 0), P(10, 0), -kPi / 2); },
         {P(10, 0), P(10, -h), P(h, -10), P(0, -10)}, one, kPi / 2},
        {"five quarters", [](CCercle& c) { return c.drawArc(P(0, 0), P(10, 0), 5 * kPi / 2); }, ccw, one, kPi / 2},
        {"92 degrees snaps to 90", [](CCercle& c) { return c.drawArc(P(0, 0), P(10, 0), 92 * kPi / 180); }, ccw, one,
         kPi / 2},
        {"end direction", [](CCercle& c) { return c.drawArc2(P(0, 0), P(10, 0), P(0, 3)); }, ccw, one, kPi / 2},
        {"half circle on a chord", [](CCercle& c) { return c.drawArc(P(-10, 0), P(10, 0)); },
         {P(-10, 0), P(-10, -h), P(-h, -10), P(0, -10), P(h, -10), P(10, -h), P(10, 0)},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, kPi},
        {"three points", [](CCercle& c) { return c.drawArc(P(10, 0), P(0, 10), P(-10, 0)); },
         {P(10, 0), P(10, h), P(h, 10), P(0, 10), P(-h, 10), P(-10, h), P(-10, 0)},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, kPi},
        {"three points, ends exchanged", [](CCercle& c) { return c.drawArc(P(10, 0), P(0, -10), P(-10, 0)); },
         {P(-10, 0), P(-10, -h), P(-h, -10), P(0, -10), P(h, -10), P(10, -h), P(10, 0)},
         {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1}, kPi},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCercle c;
        ASSERT_TRUE(k.build(c));
        EXPECT_EQ(std::string(c.ntype.toStdString()), "Arc");
        EXPECT_EQ(c.deg, 3);
        ASSERT_EQ(c.ncp, int(k.cp.size()));
        ASSERT_EQ(c.ContP.size(), k.cp.size());
        for (size_t i = 0; i < k.cp.size(); ++i)
            EXPECT_LT(dist(c.ContP[i], k.cp[i]), 1e-4) << "point " << i;
        expectKnots(c, k.knots);
        EXPECT_NEAR(c.computeAngle(), k.angle, 1e-6);
        EXPECT_LT(dist(c.Ct, P(0, 0)), 1e-9);
        expectOnCircle(c, 10, 3e-4);
        ASSERT_FALSE(c.vMr.empty());
        EXPECT_LT(dist(c.vMr.front(), k.cp.front()), 1e-6);
        for (const CVector& s : c.vMr)
            EXPECT_NEAR(dist(s, c.Ct), 10, 3e-3);
    }
    // The negative sweep keeps the counterclockwise end as its defining point.
    CCercle neg;
    ASSERT_TRUE(neg.drawArc(P(0, 0), P(10, 0), -kPi / 2));
    EXPECT_LT(dist(neg.presses().pt, P(0, 10)), 1e-6);
    CCercle dir;
    ASSERT_TRUE(dir.drawArc2(P(0, 0), P(10, 0), P(0, 3)));
    EXPECT_LT(dist(dir.presses().pt, P(0, 10)), 1e-6);
    // The three-point arc keeps its ends in orientation order.
    CCercle ex;
    ASSERT_TRUE(ex.drawArc(P(10, 0), P(0, -10), P(-10, 0)));
    EXPECT_LT(dist(ex.presses().control1, P(-10, 0)), 1e-6);
    EXPECT_LT(dist(ex.presses().control2, P(10, 0)), 1e-6);
}

// A sweep of 100°: a full quarter, then a short segment, with the knots of the cut.
TEST_F(CercleTest, aLastSegmentShorterThanAQuarterHasShorterHandles)
{
    CCercle c;
    const double sweep = 100 * kPi / 180;
    ASSERT_TRUE(c.drawArc(P(0, 0), P(10, 0), sweep));
    ASSERT_EQ(c.ncp, 7);
    expectKnots(c, {0, 0, 0, 0, 0.9, 0.9, 0.9, 1, 1, 1, 1});
    EXPECT_NEAR(c.computeAngle(), sweep, 1e-6);
    EXPECT_LT(dist(c.ContP[3], P(0, 10)), 1e-4);
    EXPECT_NEAR(dist(c.ContP[1], c.ContP[0]), kA * 10, 1e-4);
    EXPECT_NEAR(dist(c.ContP[2], c.ContP[3]), kA * 10, 1e-4);
    // The last segment is shorter than a quarter, its two handles alike and shorter.
    EXPECT_LT(dist(c.ContP[4], c.ContP[3]), kA * 10 / 4);
    EXPECT_NEAR(dist(c.ContP[4], c.ContP[3]), dist(c.ContP[5], c.ContP[6]), 1e-6);
    expectOnCircle(c, 10, 3e-4);
}

// The cut by knot insertion on both forms of the full circle, A at the first point.
TEST_F(CercleTest, theCutKeepsThePartUpToTheSecondPoint)
{
    struct Case {
        std::string what;
        double turnOfB;  // B's place as a share of a turn from CP[0]
        int ncp;
        std::vector<double> knots;
    };
    const double s = 0.6;
    const Case quadratic[] = {
        {"quarter turn", 0.25, 3, {0, 0, 0, 1, 1, 1, 1}},
        {"half turn", 0.5, 5, {0, 0, 0, 0.5, 0.5, 1, 1, 1, 1}},
        {"at 0.6", 0.6, 7, {0, 0, 0, 0.25 / s, 0.25 / s, 0.5 / s, 0.5 / s, 1, 1, 1, 1}},
        {"2 degrees past a knot", 0.25 + 2.0 / 360, 3, {0, 0, 0, 1, 1, 1, 1}},
    };
    for (const Case& k : quadratic) {
        SCOPED_TRACE(k.what);
        Probe c;
        const double R = 4, theta0 = 0.7;
        quadraticCircle(c, P(1, 2), R, theta0);
        const CVector A = c.CP[0];
        const double phi = theta0 + 2 * kPi * k.turnOfB;
        const CVector B = P(1 + R * std::cos(phi), 2 + R * std::sin(phi));
        c.setArc(A, B);
        ASSERT_EQ(c.ncp, k.ncp);
        const double snapped = k.turnOfB > 0.255 && k.turnOfB < 0.26 ? 0.25 : k.turnOfB;
        expectKnots(c, k.knots);
        EXPECT_NEAR(c.angle, 2 * kPi * snapped, 1e-6);
        EXPECT_LT(dist(c.CP[0], A), 1e-9);
        if (snapped == 0.25 || snapped == 0.5) {  // a cut on a knot ends on that quarter's point
            const double e = theta0 + 2 * kPi * snapped;
            EXPECT_LT(dist(c.CP[size_t(c.ncp - 1)], P(1 + R * std::cos(e), 2 + R * std::sin(e))), 1e-5);
        }
        expectOnCircle(c, R, 1e-9);
    }
    // Three degrees short of a whole turn: snaps to the end, nothing left.
    {
        Probe c;
        quadraticCircle(c, P(0, 0), 1, 0);
        c.setArc(c.CP[0], P(std::cos(-3 * kPi / 180), std::sin(-3 * kPi / 180)));
        EXPECT_EQ(c.ncp, 1);
        EXPECT_NEAR(c.angle, 2 * kPi, 1e-6);
    }
    // The display form cut half a turn on: seven points, the half circle.
    {
        CCercle c(P(0, 0), 2.0f, false);
        ASSERT_EQ(c.CP.size(), 13u);
        c.setArc(c.CP[0], P(2, 0));
        ASSERT_EQ(c.ncp, 7);
        expectKnots(c, {0, 0, 0, 0, 0.5, 0.5, 0.5, 1, 1, 1, 1, 1});
        EXPECT_NEAR(c.angle, kPi, 1e-6);
        EXPECT_LT(dist(c.CP[6], P(2, 0)), 1e-6);
        expectOnCircle(c, 2, 3e-4);
    }
}

// The cut over every whole degree of sweep, on the quadratic form and on the cubic
// display form, each also with a point list left longer than the form by earlier forms
// of the figure: the count of the form is ncp, never the list's length. The end is the
// circle's point at the sweep (snapped onto a quarter within a hundredth of a turn),
// every kept point lies on the circle, and a sweep that snaps to no turn leaves nothing.
TEST_F(CercleTest, cutsOverEverySweepKeepTheArcOnItsCircle)
{
    const double R = 3, theta0 = 0.4;
    const CVector O = P(-2, 5);
    auto at = [&](double share) {
        const double a = theta0 + 2 * kPi * share;
        return P(O.x + R * std::cos(a), O.y + R * std::sin(a));
    };
    for (const bool display : {false, true}) {
        for (const bool longList : {false, true}) {
            for (int d = 1; d <= 359; ++d) {
                SCOPED_TRACE(std::string(display ? "display" : "quadratic") + (longList ? " long list " : " ") +
                             std::to_string(d) + " degrees");
                Probe c;
                if (display) {
                    c = Probe();
                    c.Ct = O;
                    CCercle full(O, float(R), false);
                    c.CP = full.CP;
                    c.Kn = full.Kn;
                    c.deg = full.deg;
                    c.ncp = full.ncp;
                    // Turn the form so that its first point lies at theta0.
                    for (CVector& p : c.CP.edit()) {
                        const CVector q = p - O;
                        const double a = std::atan2(q.y, q.x) + theta0 - std::atan2(full.CP[0].y - O.y, full.CP[0].x - O.x);
                        const double l = std::hypot(q.x, q.y);
                        p = CVector(O.x + l * std::cos(a), O.y + l * std::sin(a), 0, p.w);
                    }
                    ASSERT_EQ(c.ncp, 13);
                } else {
                    quadraticCircle(c, O, R, theta0);
                }
                if (longList)
                    c.CP.resize(c.CP.size() + 6, P(99, 99));  // the knots stay those of the form
                const double share = d / 360.0;
                double snapped = share;
                for (double q : {0.0, 0.25, 0.5, 0.75, 1.0})
                    if (std::fabs(share - q) < 0.01) {
                        snapped = q;
                        break;
                    }
                c.setArc(c.CP[0], at(share));
                if (snapped == 0.0 || snapped == 1.0) {
                    EXPECT_EQ(c.ncp, 1);
                    continue;
                }
                ASSERT_GE(c.ncp, 3);
                ASSERT_EQ(c.CP.size(), size_t(c.ncp));
                EXPECT_NEAR(c.angle, 2 * kPi * snapped, 1e-5);
                EXPECT_LT(dist(c.CP[0], at(0)), 1e-6);
                EXPECT_LT(dist(c.CP.back(), at(snapped)), (display ? 3e-4 : 1e-6) * R);
                expectOnCircle(c, R, display ? 3e-4 : 1e-6);
            }
        }
    }
}

// Points on one line, equal points and a zero radius give no figure and report it.
TEST_F(CercleTest, degenerateInputBuildsNothing)
{
    EXPECT_FALSE(CCercle(P(0, 0), 0.0f, false).hasShape());
    EXPECT_FALSE(CCercle(P(0, 0), P(1, 1), P(2, 2), false).hasShape());
    EXPECT_FALSE(CCercle(P(1, 1), P(1, 1), P(2, 2), false).hasShape());
    EXPECT_FALSE(CCercle(P(3, 3), P(3, 3), false).hasShape());
    struct Case {
        std::string what;
        std::function<bool(CCercle&)> build;
    };
    const Case cases[] = {
        {"zero radius", [](CCercle& c) { return c.drawArc(P(1, 1), P(1, 1), kPi / 2); }},
        {"whole turn", [](CCercle& c) { return c.drawArc(P(0, 0), P(5, 0), 2 * kPi); }},
        {"zero sweep", [](CCercle& c) { return c.drawArc(P(0, 0), P(5, 0), 0.0); }},
        {"end along the start", [](CCercle& c) { return c.drawArc2(P(0, 0), P(5, 0), P(9, 0)); }},
        {"three on one line", [](CCercle& c) { return c.drawArc(P(0, 0), P(1, 1), P(2, 2)); }},
        {"two of three equal", [](CCercle& c) { return c.drawArc(P(0, 0), P(0, 0), P(2, 2)); }},
        {"equal ends", [](CCercle& c) { return c.drawArc(P(2, 0), P(2, 0)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCercle c;
        EXPECT_FALSE(k.build(c));
        EXPECT_FALSE(c.hasShape());
        EXPECT_TRUE(c.vMr.empty());
    }
    // A figure that held an arc keeps it when a rebuild has nothing to draw.
    CCercle kept;
    ASSERT_TRUE(kept.drawArc2(P(0, 0), P(10, 0), P(0, 3)));
    const std::vector<CVector> before = kept.ContP;
    EXPECT_FALSE(kept.drawArc2(P(0, 0), P(10, 0), P(20, 0)));
    ASSERT_EQ(kept.ContP.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(dist(kept.ContP[i], before[i]), 1e-12);
}

// Every arc ends at its angle, whether or not the end falls on a quarter of the
// circle it is cut from: the last anchor, the last sample and the measured sweep.
TEST_F(CercleTest, everyArcEndsAtItsAngle)
{
    const CVector O = P(3, -2);
    const double R = 7, a0 = 25 * kPi / 180;  // the start 25° round from +x
    const CVector S = P(3 + R * std::cos(a0), -2 + R * std::sin(a0));
    const double sweeps[] = {30, 90, 100, 135, 180, 200, 270, 345, -30, -100, -270};
    for (const double deg : sweeps) {
        SCOPED_TRACE(deg);
        const double sweep = deg * kPi / 180;
        CCercle c;
        ASSERT_TRUE(c.drawArc(O, S, sweep));
        ASSERT_GE(c.ContP.size(), 4u);
        const CVector e = c.ContP.back() - O;
        EXPECT_NEAR(std::remainder(std::atan2(e.y, e.x) - (a0 + sweep), 2 * kPi), 0, 1e-9);
        EXPECT_NEAR(std::hypot(e.x, e.y), R, 1e-9 * R);
        EXPECT_LT(dist(c.vMr.back(), c.ContP.back()), 1e-9);
        EXPECT_NEAR(c.computeAngle(), std::fabs(sweep), 1e-9);
        // One cubic segment per started quarter turn.
        EXPECT_EQ(c.ncp, 3 * int(std::ceil(std::fabs(deg) / 90 - 1e-9)) + 1);
        // A segment shorter than a quarter has its handles scaled by its share of a
        // quarter, not by the exact rule, which bulges it by up to 0.42 % of R (at 63°).
        expectOnCircle(c, R, 4.2e-3);
    }
    // The end direction and the three-point forms end on the given end as exactly.
    CCercle dir;
    ASSERT_TRUE(dir.drawArc2(P(0, 0), P(10, 0), P(std::cos(1.9), std::sin(1.9))));
    EXPECT_NEAR(std::atan2(dir.ContP.back().y, dir.ContP.back().x), 1.9, 1e-9);
    EXPECT_NEAR(dir.computeAngle(), 1.9, 1e-9);
    const double t0 = 0.3, t1 = 2.6, tm = 1.0;
    CCercle three;
    ASSERT_TRUE(three.drawArc(P(5 * std::cos(t0), 5 * std::sin(t0)), P(5 * std::cos(tm), 5 * std::sin(tm)),
                              P(5 * std::cos(t1), 5 * std::sin(t1))));
    EXPECT_LT(dist(three.ContP.back(), P(5 * std::cos(t1), 5 * std::sin(t1))), 1e-9);
    EXPECT_NEAR(three.computeAngle(), t1 - t0, 1e-9);
}

// The trim between recorded cuts: the pick between two cuts keeps the outline up to the
// cut before it and hands out the outline from the cut after it; a pick outside the
// cuts keeps the far side of the nearest one. Every piece ends on its recorded points.
TEST_F(CercleTest, theTrimKeepsTheOutlineOutsideThePickedSpan)
{
    const double R = 10;
    auto circle = [&] {
        CCercle c(P(0, 0), float(R), false);
        EXPECT_EQ(c.N, 150);
        return c;
    };
    // The cuts at the middle of sample segments 30 and 100.
    const CCercle ref = circle();
    const CVector cut30 = (ref.vMr[30] + ref.vMr[31]) / 2.0, cut100 = (ref.vMr[100] + ref.vMr[101]) / 2.0;
    const CVector first = ref.ContP.front(), last = ref.ContP.back();
    auto expectPiece = [&](CCercle& c, const CVector& from, const CVector& to) {
        EXPECT_EQ(c.ntype.toStdString(), "Arc");
        EXPECT_EQ(c.prevf.toStdString(), "Trim");
        EXPECT_FALSE(c.cl);
        EXPECT_EQ(c.deg, 3);
        ASSERT_GE(c.ContP.size(), 4u);
        EXPECT_LT(dist(c.ContP.front(), from), 1e-12);
        EXPECT_LT(dist(c.ContP.back(), to), 1e-12);
        EXPECT_LT(dist(c.vMr.front(), from), 1e-9);
        EXPECT_LT(dist(c.vMr.back(), to), 1e-9);
        EXPECT_NEAR(c.Kn.front(), 0, 1e-12);
        EXPECT_NEAR(c.Kn[size_t(c.ncp + c.deg)], 1, 1e-12);
        for (const CVector& s : c.vMr)
            EXPECT_NEAR(dist(s, P(0, 0)), R, 5e-4 * R);
    };
    auto trim = [&](CCercle& c, int pick) {
        c.cuts().indexvec = {100, 30};  // in any order
        c.cuts().indexpos = {cut100, cut30};
        c.petit = pick;
        return static_cast<CCercle*>(c.Trim({}));
    };
    {
        SCOPED_TRACE("between the cuts");
        CCercle c = circle();
        CCercle* rest = trim(c, 60);
        ASSERT_NE(rest, nullptr);
        expectPiece(c, first, cut30);
        expectPiece(*rest, cut100, last);
        delete rest;
    }
    {
        SCOPED_TRACE("before the first cut");
        CCercle c = circle();
        EXPECT_EQ(trim(c, 10), nullptr);
        expectPiece(c, cut30, last);
    }
    {
        SCOPED_TRACE("after the last cut");
        CCercle c = circle();
        EXPECT_EQ(trim(c, 120), nullptr);
        expectPiece(c, first, cut100);
    }
    {
        SCOPED_TRACE("no cut recorded");
        CCercle c = circle();
        c.petit = 40;
        EXPECT_EQ(c.Trim({}), nullptr);
        EXPECT_EQ(c.ContP.size(), 13u);
        EXPECT_EQ(c.prevf.toStdString(), "");
        CVector v = P(3, 4);
        EXPECT_TRUE(c.inRegionSnap(v));
        EXPECT_EQ(v, P(3, 4));
    }
}

// The arc tools as the drag leaves them: "2DotArc" (a half circle on two points),
// "3DotArc" (two ends and a point the arc passes through) and "3DotArc2" (through two
// points, ending at the pointer). Every point of the arc's cubic chain lies on the circle
// through the clicks, and the ends are where the clicks put them.
TEST_F(CercleTest, theArcToolsEndOnTheClicksAndStayOnTheirCircle)
{
    const double R = 50;
    const CVector O = P(20, -10);
    auto on = [&](double deg) {
        const double a = deg * kPi / 180;
        return P(O.x + R * std::cos(a), O.y + R * std::sin(a));
    };
    // Every point of the chain ContP, segment by segment, within tol·R of the circle.
    auto expectChainOnCircle = [&](const CCercle& c, const CVector& centre, double radius, double tol) {
        ASSERT_GE(c.ContP.size(), 4u);
        ASSERT_EQ((c.ContP.size() - 1) % 3, 0u);
        for (std::size_t s = 0; s + 3 < c.ContP.size(); s += 3)
            for (int i = 0; i <= 20; ++i) {
                const double t = i / 20.0, u = 1 - t;
                const CVector q = c.ContP[s] * (u * u * u) + c.ContP[s + 1] * (3 * u * u * t) +
                                  c.ContP[s + 2] * (3 * u * t * t) + c.ContP[s + 3] * (t * t * t);
                EXPECT_NEAR(dist(q, centre), radius, tol * radius) << "segment " << s / 3 << " at " << t;
            }
    };
    {
        SCOPED_TRACE("2DotArc");
        CCercle c;
        c.presses().control1 = on(200);
        const CVector p = on(20);
        ASSERT_TRUE(c.Draw2DotArc(false, nullptr, p));
        EXPECT_LT(dist(c.ContP.front(), c.presses().control1), 1e-6);
        EXPECT_LT(dist(c.ContP.back(), p), 1e-6);
        EXPECT_NEAR(c.angle, kPi, 1e-6);
        expectChainOnCircle(c, O, R, 3e-4);
        // Counterclockwise from the first click: the middle passes a quarter on, at 290°.
        EXPECT_LT(dist(c.ContP[c.ContP.size() / 2], on(290)), 1e-6);
    }
    {
        SCOPED_TRACE("3DotArc");
        CCercle c;
        c.presses().control1 = on(10);
        c.presses().control2 = on(130);
        c.it = 2;
        const CVector through = on(70);
        ASSERT_TRUE(c.Draw3DotArc(false, nullptr, through));
        EXPECT_LT(dist(c.Ct, O), 1e-6);
        // The arc runs between the two ends and through the third click.
        const CVector a = c.ContP.front(), b = c.ContP.back();
        EXPECT_TRUE((dist(a, on(10)) < 1e-6 && dist(b, on(130)) < 1e-6) ||
                    (dist(a, on(130)) < 1e-6 && dist(b, on(10)) < 1e-6));
        EXPECT_NEAR(c.angle, 120 * kPi / 180, 1e-5);
        expectChainOnCircle(c, O, R, 4.2e-3);
    }
    {
        SCOPED_TRACE("3DotArc2");
        CCercle c;
        c.presses().control1 = on(30);
        c.presses().control2 = on(100);
        c.it = 2;
        const CVector pointer = on(250);
        ASSERT_TRUE(c.Draw3DotArc2(false, nullptr, pointer));
        EXPECT_LT(dist(c.Ct, O), 1e-6);
        // From the click met first counterclockwise from the pointer (30°) on to the pointer.
        EXPECT_LT(dist(c.ContP.front(), on(30)), 1e-6);
        EXPECT_LT(dist(c.ContP.back(), pointer), 1e-6);
        EXPECT_NEAR(c.angle, 220 * kPi / 180, 1e-5);
        expectChainOnCircle(c, O, R, 4.2e-3);
    }
}

namespace {

// A circle and an arc moved, turned and scaled as figures: the centre, the radius
// vector and the ends go with the outline, so the circle stays a full circle of its
// radius about the new centre (before, a moved circle kept its old centre, measured a
// wrong radius and no longer counted as a full circle).
TEST_F(CercleTest, aTransformCarriesTheCentreWithTheOutline)
{
    struct Case {
        const char* what;
        std::function<void(CCercle&)> apply;
        CVector centre;   // where the centre (20, 10) goes
        double radius;    // the radius afterwards (5 before)
    };
    const Case cases[] = {
        {"move", [](CCercle& c) { c.Translate(CVector(100, -40, 0, 0)); }, P(120, -30), 5},
        {"turn about the origin",
         [](CCercle& c) {
             c.setRotateCenter(P(0, 0));
             c.rotate(float(std::numbers::pi / 2), 3);
         },
         P(-10, 20), 5},
        {"scale about the origin",
         [](CCercle& c) {
             c.setRotateCenter(P(0, 0));
             c.scale(2.0f, 1);
             c.scale(2.0f, 2);
         },
         P(40, 20), 10},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCercle circle(P(20, 10), 5.0, false);
        k.apply(circle);
        EXPECT_LT(dist(circle.getCenter(), k.centre), 1e-4);
        EXPECT_NEAR(circle.getRadius(), k.radius, 1e-4);
        EXPECT_TRUE(circle.isFullCircle());
        for (const CVector& s : circle.vMr)
            EXPECT_NEAR(dist(s, circle.getCenter()), k.radius, 3e-4 * k.radius);  // the cubic form
        EXPECT_NEAR(std::hypot(circle.r.x, circle.r.y), k.radius, 1e-4);

        CCercle arc;
        ASSERT_TRUE(arc.drawArc(P(20, 10), P(25, 10), std::numbers::pi / 2));
        k.apply(arc);
        EXPECT_LT(dist(arc.getCenter(), k.centre), 1e-4);
        EXPECT_NEAR(arc.getRadius(), k.radius, 1e-4);
        EXPECT_NEAR(dist(arc.vMr.back(), arc.getCenter()), k.radius, 3e-4 * k.radius);
    }
}

// The points a construction works with live in a part of their own: the copy
// constructor and assignment take them over as they are, a move carries them, and a
// copy by copy() (a placement's figures) holds none, moved or not.
TEST_F(CercleTest, theConstructionPointsGoWithCopiesAndMovesAndCopyTakesNone)
{
    CCercle made(P(0, 0), P(10, 0), P(0, 10), false);
    ASSERT_TRUE(made.holdsPresses());
    const CCercle::Presses& k = made.presses();
    const CCercle copied(made);
    CCercle assigned;
    assigned = made;
    for (const CCercle* c : {&copied, static_cast<const CCercle*>(&assigned)}) {
        ASSERT_TRUE(c->holdsPresses());
        EXPECT_LT(dist(c->presses().pt, k.pt), 1e-12);
        EXPECT_LT(dist(c->presses().control1, k.control1), 1e-12);
        EXPECT_LT(dist(c->presses().control2, k.control2), 1e-12);
    }
    made.presses().control1 = P(1, 2);  // the copies hold their own
    EXPECT_LT(dist(copied.presses().control1, P(0, 0)), 1e-12);

    const CVector pressBefore = assigned.presses().pt;
    assigned.Translate(CVector(100, -40, 0, 0));
    EXPECT_LT(dist(assigned.presses().pt, pressBefore + CVector(100, -40, 0, 0)), 1e-9);

    CCercle placed;
    placed.copy(&made);
    EXPECT_FALSE(placed.holdsPresses());
    placed.Translate(CVector(5, 5, 0, 0));
    EXPECT_FALSE(placed.holdsPresses());
    EXPECT_LT(dist(placed.getCenter(), made.getCenter() + CVector(5, 5, 0, 0)), 1e-9);
}

}  // namespace

// The break of a circle and of an arc at two points given off the circle: the pieces
// are arcs of the circle that end exactly on the points' radii (their outlines as
// near the circle as the arcs' display form comes, whose last segment's handles grow
// linearly with its sweep). A circle loses the
// span from the first point to the second the way it runs; an arc keeps its start to
// the first point and the second point to its end, also when they overlap, as a
// curve's break does. A point on an end of an arc, equal points on a circle and the
// centre break nothing.
TEST_F(CercleTest, theBreakLeavesArcsOfTheCircleEndingOnTheBreakPoints)
{
    const double R = 100;
    const CVector O = P(30, -20);
    auto on = [&](double deg, double r) {
        const double a = deg * kPi / 180;
        return P(O.x + r * std::cos(a), O.y + r * std::sin(a));
    };
    auto circle = [&] { return CCercle(O, float(R), false); };
    auto arc = [&](double from, double sweep) {
        CCercle c(O, float(R), false);
        EXPECT_TRUE(c.drawArc(O, on(from, R), sweep * kPi / 180, true));
        return c;
    };
    struct Piece {
        double from, to;  // degrees, the way the piece runs
    };
    struct Case {
        std::string what;
        std::function<CCercle()> make;
        double first, second;  // the break points' angles, given 7 units outside
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"circle", circle, 30, 120, {{120, 390}}},
        {"circle across its first point", circle, 200, 100, {{100, 200}}},
        {"arc", [&] { return arc(10, 300); }, 100, 250, {{10, 100}, {250, 310}}},
        {"arc, second point first", [&] { return arc(10, 300); }, 250, 100, {{10, 250}, {100, 310}}},
        {"clockwise arc", [&] { return arc(10, -200); }, -20, -150, {{10, -20}, {-150, -190}}},
        {"arc, same point twice", [&] { return arc(10, 300); }, 77, 77, {{10, 77}, {77, 310}}},
        {"circle, same point twice", circle, 77, 77, {}},
        {"arc, a point on its end", [&] { return arc(10, 300); }, 10, 100, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CCercle c = k.make();
        const std::vector<CVector> before = c.ContP;
        std::vector<CFigure*> got = c.breakcurve2(on(k.first, R + 7), on(k.second, R + 7));
        EXPECT_EQ(c.ContP, before) << "the figure itself changed";
        ASSERT_EQ(got.size(), k.pieces.size());
        for (size_t i = 0; i < got.size(); ++i) {
            auto* p = dynamic_cast<CCercle*>(got[i]);
            ASSERT_NE(p, nullptr);
            SCOPED_TRACE("piece " + std::to_string(i));
            EXPECT_EQ(p->ntype.toStdString(), "Arc");
            EXPECT_EQ(p->OpClstate, CFigure::open);
            ASSERT_GE(p->ContP.size(), 4u);
            EXPECT_LT(dist(p->ContP.front(), on(k.pieces[i].from, R)), 1e-9);
            EXPECT_LT(dist(p->ContP.back(), on(k.pieces[i].to, R)), 1e-9);
            EXPECT_NEAR(p->computeAngle(), std::fabs(k.pieces[i].to - k.pieces[i].from) * kPi / 180, 1e-9);
            // Halfway along, the piece passes the circle's point there.
            const double mid = (k.pieces[i].from + k.pieces[i].to) / 2;
            double nearest = 1e300;
            for (const CVector& s : p->vMr) {
                EXPECT_NEAR(dist(s, O), R, 5e-3 * R);
                nearest = std::min(nearest, dist(s, on(mid, R)));
            }
            EXPECT_LT(nearest, 0.05 * R) << "the piece runs the other way round";
            expectOnCircle(*p, R, 5e-3);
            delete p;
        }
    }
}

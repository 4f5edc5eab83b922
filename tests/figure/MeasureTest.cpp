// Measures of a figure: outline length, enclosed area and the angle of the segment
// picked at a point, read from the mesh positions in vertex order.
#include "figure/FigureFixture.h"

#include <cmath>
#include <limits>

namespace {

class MeasureTest : public FigureTest {};

struct Outline {
    const char* what;
    std::vector<CVector> pts;
    double distance, surface;
};

TEST_F(MeasureTest, lengthAndAreaOfSmallOutlines)
{
    const double d2 = std::sqrt(200.0);
    const Outline cases[] = {
        {"no vertex", {}, 0, 0},
        {"one vertex", {P(3, 4)}, 0, 0},
        // Three sides of a square, not closed: it encloses nothing.
        {"open square", {P(0, 10), P(0, 0), P(10, 0), P(10, 10)}, 30, 0},
        // Ending where it starts closes it: the 10 x 10 square, whichever way it runs.
        {"closed anticlockwise", {P(0, 10), P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, 40, 100},
        {"closed clockwise", {P(0, 0), P(0, 10), P(10, 0), P(0, 0)}, 20 + d2, 50},
        // A line encloses nothing, whatever its slope (its length is in 3D: 3-4-12-13).
        {"one slanted segment", {P(0, 0, 0), P(3, 4, 12)}, 13, 0},
        {"a line far from the origin", {P(-500, 300), P(400, -200)}, std::hypot(900.0, 500.0), 0},
    };
    for (const Outline& c : cases) {
        CFigure f;
        chain(f.mesh, c.pts);
        f.updateinfo();
        EXPECT_NEAR(f.getInfo().distance, c.distance, 1e-9) << c.what;
        EXPECT_NEAR(f.getInfo().surface, c.surface, 1e-9) << c.what;
        EXPECT_EQ(f.ptbegin.size(), c.pts.size()) << c.what;
    }
}

TEST_F(MeasureTest, anOutlineMarkedClosedCountsItsClosingSideInAreaAndLength)
{
    struct Closed {
        const char* what;
        std::vector<CVector> pts;
        double surface, distance;
    };
    const double d2 = std::sqrt(200.0);
    const Closed cases[] = {
        // The side from (10, 10) back to (0, 10) completes the 10 x 10 square, in the
        // area and in the length.
        {"three sides of a square", {P(0, 10), P(0, 0), P(10, 0), P(10, 10)}, 100, 40},
        {"anticlockwise triangle", {P(0, 0), P(10, 0), P(0, 10)}, 50, 20 + d2},
        // A 30 x 20 rectangle away from the origin: 600, and 100 round.
        {"rectangle off the origin", {P(100, 100), P(130, 100), P(130, 120), P(100, 120)}, 600, 100},
        // Two positions are a segment: nothing to close.
        {"two positions", {P(0, 0), P(5, 5)}, 0, std::sqrt(50.0)},
    };
    for (const Closed& c : cases) {
        CFigure f;
        f.OpClstate = CFigure::close;
        chain(f.mesh, c.pts);
        f.updateinfo();
        EXPECT_NEAR(f.getInfo().surface, c.surface, 1e-9) << c.what;
        EXPECT_NEAR(f.getInfo().distance, c.distance, 1e-9) << c.what;
    }
}

TEST_F(MeasureTest, angleFromTheReferenceDirectionNotNormalised)
{
    CFigure f;
    f.computeangle(P(0, 0), P(0, 5));
    EXPECT_NEAR(f.extrasView().myinfo.angle, pi / 2, 1e-12);

    f.setReflineP(P(2, 2), P(3, 3));  // 45 degrees
    f.computeangle(P(1, 1), P(1, 6));
    EXPECT_NEAR(f.extrasView().myinfo.angle, pi / 4, 1e-12);

    f.setReflineP(P(0, 0), P(0, -1));  // -90 degrees
    f.computeangle(P(0, 0), P(-1, 0));  // 180 degrees
    EXPECT_NEAR(f.extrasView().myinfo.angle, 3 * pi / 2, 1e-12);
}

struct Pick {
    const char* what;
    CVector p;
    bool found;
    double angle;  // -1: left as it was
};

TEST_F(MeasureTest, takeinfoPicksTheFirstSegmentNearThePoint)
{
    const Pick cases[] = {
        {"on the first segment", P(50, 10), true, 0},
        {"25 units off the line", P(50, 25), true, 0},
        {"26 units off the line", P(50, 26), false, -1},
        {"on the second segment", P(100, 50), true, pi / 2},
        {"near both: the first wins", P(98, 2), true, 0},
        {"far from every line", P(50, 30), false, -1},
        // Beyond the end of the first segment: 50 + 20 = 70 from its midpoint is the limit.
        {"20 beyond the half-length", P(120, 0), true, 0},
        {"on the extension, too far", P(200, 0), false, -1},
    };
    for (const Pick& c : cases) {
        CFigure f;
        chain(f.mesh, {P(0, 0), P(100, 0), P(100, 100)});
        EXPECT_EQ(f.takeinfo(c.p), c.found) << c.what;
        EXPECT_NEAR(f.extrasView().myinfo.angle, c.angle, 1e-12) << c.what;
        // The measures are recomputed whatever the pick.
        EXPECT_NEAR(f.extrasView().myinfo.distance, 200, 1e-9) << c.what;
        EXPECT_NEAR(f.extrasView().myinfo.surface, 0, 1e-9) << c.what;
    }
}

TEST_F(MeasureTest, takeinfoOnTheExtensionOfASingleSegment)
{
    for (double x : {120.0, 121.0, -20.0, -21.0}) {
        CFigure f;
        chain(f.mesh, {P(0, 0), P(100, 0)});
        EXPECT_EQ(f.takeinfo(P(x, 0)), std::fabs(x - 50) <= 70) << x;
    }
}

TEST_F(MeasureTest, takeinfoFindsNothingOnTooFewOrCoincidentVertices)
{
    CFigure none;
    EXPECT_FALSE(none.takeinfo(P(0, 0)));
    EXPECT_EQ(none.extrasView().myinfo.distance, 0);
    EXPECT_EQ(none.extrasView().myinfo.surface, 0);

    CFigure one;
    chain(one.mesh, {P(5, 5)});
    EXPECT_FALSE(one.takeinfo(P(5, 5)));

    // A segment of zero length has no line to be near.
    CFigure dot;
    chain(dot.mesh, {P(5, 5), P(5, 5)});
    EXPECT_FALSE(dot.takeinfo(P(5, 5)));
    EXPECT_EQ(dot.extrasView().myinfo.angle, -1.0);
}

// A subclass's formulas reach the measures through the virtual slots.
class FixedMeasures : public CFigure {
public:
    void computedist() override { extras().myinfo.distance = 7; }
    void computesurface() override { extras().myinfo.surface = 11; }
};

TEST_F(MeasureTest, updateinfoUsesTheVirtualMeasures)
{
    FixedMeasures f;
    chain(f.mesh, {P(0, 0), P(100, 0)});
    f.updateinfo();
    EXPECT_EQ(f.getInfo().distance, 7);
    EXPECT_EQ(f.getInfo().surface, 11);
}

}  // namespace

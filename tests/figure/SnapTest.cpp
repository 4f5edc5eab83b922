// Snap points of the figure base class: the point modes of fsnap with their 20-pixel
// capture, the crossing of two picked segments, the perpendicular and parallel pulls,
// and the two point comparisons. One drawing unit is one pixel in this view.
#include "FigureFixture.h"
#include "figure/FigureSnap.h"

#include <set>

namespace {

class SnapTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        // P[0] = (0, 0), P[1] = (100, 0), P[2] = (100, 100).
        chain(f.mesh, {P(0, 0), P(100, 0), P(100, 100)});
    }

    static void expectXY(CVector v, double x, double y)
    {
        EXPECT_NEAR(v.x, x, 1e-6);
        EXPECT_NEAR(v.y, y, 1e-6);
    }

    CFigure f;
};

TEST_F(SnapTest, PointModesCaptureWithinTwentyPixels)
{
    f.updatecore();  // the centre handle, (50, 50)
    struct Case {
        const char* mode;
        CVector v;
        bool hit;
        double x, y;    // the snapped point
        double lx, ly;  // the direction there
    } cases[] = {
        {"endpoint", P(5, 5), true, 0, 0, -100, 0},       // P0 - P1
        {"endpoint", P(103, 90), true, 100, 100, 0, -100}, // the last point: P1 - P2
        {"endpoint", P(12, 15), true, 0, 0, -100, 0},      // 19.2 px away diagonally
        {"endpoint", P(12, 16), false, 12, 16, 7, 7},      // 12 and 16 px: exactly 20 px away
        {"endpoint", P(20, 0), false, 20, 0, 7, 7},        // exactly 20 px: not captured
        {"midpoint", P(52, 3), true, 50, 0, -100, 0},
        {"midpoint", P(110, 45), true, 100, 50, 0, -100},
        {"midpoint", P(50, 25), false, 50, 25, 7, 7},
        {"center", P(55, 45), true, 50, 50, 7, 7},         // vl stays as it was
        {"center", P(50, 75), false, 50, 75, 7, 7},
        {"nearest", P(40, 4), true, 40, 0, 100, 0},       // foot, edge direction start -> end
        {"nearest", P(96, 70), true, 100, 70, 0, 100},
        {"nearest", P(50, 50), false, 50, 50, 7, 7},
        {"Endpoint", P(0, 0), false, 0, 0, 7, 7},          // mode names are case-sensitive
        {"perpendicular", P(0, 0), false, 0, 0, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " at " << c.v.x << ", " << c.v.y);
        CVector v = c.v;
        CVector vl = P(7, 7);
        EXPECT_EQ(f.fsnap(v, vl, c.mode, nullptr), c.hit);
        expectXY(v, c.x, c.y);
        expectXY(vl, c.lx, c.ly);
    }
}

TEST_F(SnapTest, EndpointTakesTheLowerIdNotTheNearer)
{
    CFigure g;
    chain(g.mesh, {P(0, 0), P(10, 0)});
    CVector v = P(9, 0), vl;
    ASSERT_TRUE(g.fsnap(v, vl, "endpoint", nullptr));
    expectXY(v, 0, 0);
    // fsnap leaves the mesh positions in ptbegin.
    ASSERT_EQ(g.ptbegin.size(), 2u);
    expectXY(g.ptbegin[1], 10, 0);
}

TEST_F(SnapTest, SingleNodeFigure)
{
    CFigure g;
    chain(g.mesh, {P(0, 0)});
    CVector v = P(3, 3), vl = P(7, 7);
    EXPECT_FALSE(g.fsnap(v, vl, "midpoint", nullptr));
    ASSERT_TRUE(g.fsnap(v, vl, "endpoint", nullptr));
    expectXY(v, 0, 0);
    expectXY(vl, 7, 7);  // no neighbour to take a direction from
    EXPECT_FALSE(g.fsnap(v, vl, nullptr, nullptr));
}

TEST_F(SnapTest, IntersectCrossesTheTwoPickedSegments)
{
    CFigure a, b;
    a.ia().selectvec = {P(0, 0), P(1, 0), P(10, 0)};
    b.ia().selectvec = {P(25, -5), P(25, 0), P(25, 5)};  // beyond a's end: lines are unbounded
    CVector v = P(-1, -1);
    a.intersect(&b, v);
    expectXY(v, 25, 0);

    CFigure none;  // nothing picked: v is left as it was
    v = P(-1, -1);
    a.intersect(&none, v);
    expectXY(v, -1, -1);
}

TEST_F(SnapTest, SnapperpPullsOntoThePerpendicularWithinTenUnits)
{
    const CVector vl = P(1, 0, 0), vs = P(0, 0, 0);
    CVector v = P(9.9, 30);
    EXPECT_TRUE(f.snapperp(vl, vs, v));
    expectXY(v, 0, 30);

    v = P(10, 30);
    EXPECT_FALSE(f.snapperp(vl, vs, v));
    expectXY(v, 10, 30);

    CVector zero(0, 0, 0, 1);
    v = P(1, 30);
    EXPECT_FALSE(f.snapperp(zero, vs, v));
    expectXY(v, 1, 30);
}

TEST_F(SnapTest, SnapparaMovesTheStartToTheFootOfTheEnd)
{
    CVector vs = P(0, 0, 0), v = P(5, 3, 0);
    EXPECT_TRUE(f.snappara(P(1, 0, 0), vs, v));
    expectXY(vs, 0, 3);
    expectXY(v, 5, 3);

    vs = P(0, 0, 0);
    v = P(5, 3, 0);
    EXPECT_FALSE(f.snappara(CVector(0, 0, 0, 1), vs, v));
    expectXY(vs, 0, 0);
    expectXY(v, 5, 3);
}

TEST_F(SnapTest, PointComparisons)
{
    const isunique unique;
    EXPECT_EQ(unique(P(1, 1), P(1 + 1e-6, 1)), 0);
    EXPECT_EQ(unique(P(1, 1), P(1 + 1e-4, 1)), 1);

    const isfarV far;
    EXPECT_FALSE(far(P(1, 2, 0), P(5, 7, 0)));  // equal depth: neither is farther
    EXPECT_FALSE(far(P(5, 7, 0), P(1, 2, 0)));
    std::set<CVector, isfarV> byDepth;
    byDepth.insert(P(1, 2, 0));
    byDepth.insert(P(5, 7, 0));
    EXPECT_EQ(byDepth.size(), 1u);
    EXPECT_NE(far(P(0, 0, 10), P(0, 0, -10)), far(P(0, 0, -10), P(0, 0, 10)));
}

}  // namespace

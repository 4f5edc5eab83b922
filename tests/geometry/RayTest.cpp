// Lines, rays and segments: 3D intersection with the segment slack and the
// miss markers, the pixel-free integer form, projections and feet of perpendiculars.
#include "geometry/Ray.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CVector pt(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

// Segment lengths are measured through the work-plane axes; the start view
// (plane snap "front") makes them the plain axes.
class RayTest : public ::testing::Test {
protected:
    void SetUp() override { CVector::resetGlobalView(); }
    void TearDown() override { CVector::resetGlobalView(); }
};

bool isMiss(const CVector& v)
{
    return v.x == 1e-10 && v.y == 1e-10;
}

} // namespace

TEST_F(RayTest, ParallelAndCoincidentLinesGiveTheMarker)
{
    CRay a(pt(0, 0), pt(10, 0), false);
    EXPECT_TRUE(isMiss(a.Intersect(CRay(pt(0, 5), pt(10, 5), false))));
    EXPECT_TRUE(isMiss(a.Intersect(CRay(pt(3, 0), pt(-7, 0), false))));
    CRay twin(pt(0, 0), pt(10, 0), true);
    EXPECT_TRUE(isMiss(twin.Intersect(a)));
}

TEST_F(RayTest, CrossingLinesMeetAtTheirCommonPoint)
{
    CRay a(pt(0, 0), pt(10, 10), false);
    const CVector p = a.Intersect(CRay(pt(0, 10), pt(10, 0), false));
    EXPECT_DOUBLE_EQ(p.x, 5);
    EXPECT_DOUBLE_EQ(p.y, 5);
    EXPECT_NEAR(p.z, 0, 1e-12);

    // Skew lines: the x axis and the line x = 2, z = 5 along y. The result is
    // the point of this line closest to the other one.
    CRay axis(pt(0, 0, 0), pt(1, 0, 0), false);
    const CVector q = axis.Intersect(CRay(pt(2, 0, 5), pt(2, 1, 5), false));
    EXPECT_NEAR(q.x, 2, 1e-12);
    EXPECT_NEAR(q.y, 0, 1e-12);
    EXPECT_NEAR(q.z, 0, 1e-12);
}

TEST_F(RayTest, SegmentAcceptsFiveUnitsBeyondEitherEnd)
{
    // The segment (0, 0)-(10, 0) crossed by the vertical line x = c.
    struct Case {
        double c;
        bool accepted;
    };
    const std::vector<Case> cases = {{5, true},     {10, true},   {14.9, true},  {15.1, false},
                                     {-4.9, true},  {-5.1, false}, {40, false}};
    CRay seg(pt(0, 0), pt(10, 0), true);
    for (Case k : cases) {
        const CVector p = seg.Intersect(CRay(pt(k.c, -3), pt(k.c, 7), false));
        if (k.accepted) {
            EXPECT_NEAR(p.x, k.c, 1e-12) << k.c;
            EXPECT_NEAR(p.y, 0, 1e-12) << k.c;
        } else {
            EXPECT_TRUE(isMiss(p)) << k.c;
        }
    }
}

TEST_F(RayTest, OtherSegmentIsTestedOnlyWhenBothAreMarked)
{
    // The piece (0, 0)-(6, 0) and the vertical piece x = 3 from y = 10 to y = 20:
    // the lines meet at (3, 0), 15 from the vertical piece's midpoint and so
    // beyond its half-length + 5.
    CRay base(pt(0, 0), pt(6, 0), true);
    CRay piece(pt(3, 10), pt(3, 20), true);
    EXPECT_TRUE(isMiss(base.Intersect(piece)));

    // Not tested when it is a plain line...
    piece.segment = false;
    const CVector p = base.Intersect(piece);
    EXPECT_NEAR(p.x, 3, 1e-12);
    EXPECT_NEAR(p.y, 0, 1e-12);

    // ...nor when this ray is a plain line: then no segment test runs at all.
    piece.segment = true;
    base.segment = false;
    EXPECT_NEAR(base.Intersect(piece).x, 3, 1e-12);

    // A piece within reach: from y = 2 to y = 6 (midpoint 4, half-length 2, slack 5).
    base.segment = true;
    CRay near(pt(3, 2), pt(3, 6), true);
    EXPECT_NEAR(base.Intersect(near).x, 3, 1e-12);
}

TEST_F(RayTest, IntegerIntersectionHasNoSlackAndIgnoresTheOtherFlag)
{
    const CPoint miss(100000, 100000);
    CRay seg(pt(0, 0), pt(10, 0), true);
    EXPECT_EQ(seg.Intersectp(CRay(pt(10.5, -1), pt(10.5, 1), false)), miss) << "just beyond the end";
    EXPECT_EQ(seg.Intersectp(CRay(pt(7.9, -1), pt(7.9, 1), false)), CPoint(7, 0));
    // The other piece lies far from the crossing; its flag is not consulted.
    EXPECT_EQ(seg.Intersectp(CRay(pt(7.9, 50), pt(7.9, 60), true)), CPoint(7, 0));
    EXPECT_EQ(seg.Intersectp(CRay(pt(0, 3), pt(10, 3), false)), miss) << "parallel";

    // Truncation toward zero on both sides of the origin.
    CRay line(pt(0, 0), pt(1, 1), false);
    EXPECT_EQ(line.Intersectp(CRay(pt(-2.7, 0), pt(-2.7, 1), true)), CPoint(-2, -2));
    EXPECT_EQ(line.Intersectp(CRay(pt(3.6, 0), pt(3.6, 1), false)), CPoint(3, 3));
}

TEST_F(RayTest, ProjectionsAlongTheLine)
{
    // Direction (3, 4): length 5.
    CRay r(pt(1, 1), pt(4, 5), true);
    EXPECT_FLOAT_EQ(r.getPara(pt(4, 5)), 5.0f) << "a length, not the fraction 1";
    EXPECT_FLOAT_EQ(r.getPara(pt(-2, -3)), -5.0f);
    EXPECT_FLOAT_EQ(r.getPara(pt(1 + 4, 1 - 3)), 0.0f) << "perpendicular offset";

    CRay x(pt(0, 0), pt(10, 0), true);
    const CVector foot = x.getclosestPoint(pt(15, 3, 2));
    EXPECT_NEAR(foot.x, 15, 1e-6) << "no clamping to the segment";
    EXPECT_NEAR(foot.y, 0, 1e-6);
    EXPECT_NEAR(foot.z, 0, 1e-6);

    // Foot of (0, 5) on the line y = x through (1, 1) and (4, 4) is (2.5, 2.5).
    CRay diag(pt(1, 1), pt(4, 4), false);
    const CVector f2 = diag.getclosestPoint(pt(0, 5));
    EXPECT_NEAR(f2.x, 2.5, 1e-6);
    EXPECT_NEAR(f2.y, 2.5, 1e-6);
}

TEST_F(RayTest, DefiningPointsAssignAndDirection)
{
    CRay r;
    r.segment = false;
    r.assign(pt(1, 2, 3), pt(4, 6, 3));
    EXPECT_TRUE(r.segment);
    EXPECT_TRUE(r.getPorg() == pt(1, 2, 3));
    EXPECT_TRUE(r.getPhead() == pt(4, 6, 3));
    EXPECT_TRUE(r.d == pt(0, 0, 0)) << "assign leaves the parametric form alone";

    const CVector dir = r;
    EXPECT_TRUE(dir == pt(3, 4, 0));
    EXPECT_EQ(dir.w, 0.0);

    r.setPara();
    EXPECT_TRUE(r.p0 == pt(1, 2, 3));
    EXPECT_TRUE(r.d == pt(3, 4, 0));

    CRay copy = r;
    EXPECT_TRUE(copy.segment);
    EXPECT_TRUE(copy.d == r.d);
}

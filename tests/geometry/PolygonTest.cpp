// The polygon container (sizes, editing, index arithmetic), the crossing-number
// point-in-polygon test and the planar predicates and vector helpers.
#include "ViewFixture.h"

#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

CVector pt(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

CPolygon outline(std::initializer_list<CVector> pts)
{
    std::vector<CVector> v(pts);
    return CPolygon(v);
}

// The start view's work-plane axes are the plain axes, so lengths through them
// are plain lengths.
class PolygonTest : public GlobalViewTest {};

} // namespace

TEST_F(PolygonTest, OrientationPredicatesOnATurnALineAndTheMirrorTurn)
{
    struct Case {
        CVector a, b, c;
        int left, leftOn, right, rightOn, colinear;
    };
    const Case cases[] = {
        {pt(0, 0), pt(1, 0), pt(0, 1), 1, 1, 0, 0, 0},   // counter-clockwise
        {pt(0, 0), pt(1, 0), pt(2, 0), 0, 1, 0, 1, 1},   // straight on
        {pt(0, 0), pt(1, 0), pt(0, -1), 0, 0, 1, 1, 0},  // clockwise
        {pt(3, 3), pt(3, 3), pt(3, 3), 0, 1, 0, 1, 1},   // coincident points
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "c = (" << c.c.x << ", " << c.c.y << ")");
        EXPECT_EQ(Left(c.a, c.b, c.c), c.left);
        EXPECT_EQ(LeftOn(c.a, c.b, c.c), c.leftOn);
        EXPECT_EQ(Right(c.a, c.b, c.c), c.right);
        EXPECT_EQ(RightOn(c.a, c.b, c.c), c.rightOn);
        EXPECT_EQ(Colinear(c.a, c.b, c.c), c.colinear);
    }
}

TEST_F(PolygonTest, CollinearityToleranceIsAbsoluteOnTwiceTheArea)
{
    // Twice the area 1000 * 9e-7 = 9e-4 < 0.001 however long the segment.
    EXPECT_EQ(Colinear(pt(0, 0), pt(1000, 0), pt(500, 0.0000009)), 1);
    // A 1 mm offset on a 1000-unit segment is twice the area 1.
    EXPECT_EQ(Colinear(pt(0, 0), pt(1000, 0), pt(500, 0.001)), 0);
    // On a short segment a relatively larger offset still passes: 0.1 * 0.009.
    EXPECT_EQ(Colinear(pt(0, 0), pt(0.1, 0), pt(0.05, 0.009)), 1);
}

TEST_F(PolygonTest, ProperAndImproperSegmentIntersection)
{
    struct Case {
        const char* what;
        CVector a, b, c, d;
        int prop, any;
    };
    const Case cases[] = {
        {"crossing X", pt(0, 0), pt(2, 2), pt(0, 2), pt(2, 0), 1, 1},
        {"shared end", pt(0, 0), pt(1, 0), pt(1, 0), pt(1, 1), 0, 1},
        {"end on interior (T)", pt(0, 0), pt(2, 0), pt(1, 0), pt(1, 1), 0, 1},
        {"collinear overlap", pt(0, 0), pt(2, 0), pt(1, 0), pt(3, 0), 0, 1},
        {"collinear apart", pt(0, 0), pt(1, 0), pt(2, 0), pt(3, 0), 0, 0},
        {"parallel", pt(0, 0), pt(1, 0), pt(0, 1), pt(1, 1), 0, 0},
        {"lines cross beyond the segment", pt(0, 0), pt(1, 0), pt(2, -1), pt(2, 1), 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(IntersectProp(c.a, c.b, c.c, c.d), c.prop);
        EXPECT_EQ(Intersect(c.a, c.b, c.c, c.d), c.any);
    }
}

TEST_F(PolygonTest, BetweenUsesYOnAVerticalSegment)
{
    EXPECT_EQ(Between(pt(0, 0), pt(0, 2), pt(0, 1)), 1);
    EXPECT_EQ(Between(pt(0, 0), pt(0, 2), pt(0, 3)), 0);
    EXPECT_EQ(Between(pt(0, 0), pt(4, 0), pt(4, 0)), 1);  // end point included
    EXPECT_EQ(Between(pt(0, 0), pt(4, 0), pt(2, 1)), 0);  // off the line
    EXPECT_EQ(Xor(0, 5), 1);
    EXPECT_EQ(Xor(3, 5), 0);
    EXPECT_EQ(Xor(0, 0), 0);
}

TEST_F(PolygonTest, PointInAgreesWithHandCases)
{
    // L shape: [0,2]x[0,1] with [0,1]x[1,2] on top, counter-clockwise and closed.
    CPolygon L = outline({pt(0, 0), pt(2, 0), pt(2, 1), pt(1, 1), pt(1, 2), pt(0, 2), pt(0, 0)});
    CPolygon square = outline({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1)});  // open form
    CPolygon squareCw = outline({pt(0, 0), pt(0, 1), pt(1, 1), pt(1, 0), pt(0, 0)});
    struct Case {
        CPolygon* poly;
        CVector p;
        int inside;
    };
    const Case cases[] = {
        {&square, pt(0.5, 0.5), 1},  {&square, pt(1.5, 0.5), 0},  {&square, pt(-0.5, 0.5), 0},
        {&square, pt(0.5, 1.5), 0},  {&squareCw, pt(0.5, 0.5), 1}, {&squareCw, pt(2, 0.5), 0},
        {&L, pt(1.5, 0.5), 1},       {&L, pt(0.5, 1.5), 1},        {&L, pt(1.5, 1.5), 0},
        {&L, pt(-1, 1.5), 0},        {&L, pt(0.5, 0.5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "P = (" << c.p.x << ", " << c.p.y << ")");
        EXPECT_EQ(c.poly->PointIn(c.p), c.inside);
    }
    // The ray through a vertex height: P at y = 1 left of the L's notch corner (1, 1)
    // counts that corner as lying above, once.
    EXPECT_EQ(L.PointIn(pt(0.5, 1.0)), 1);
    EXPECT_EQ(L.PointIn(pt(-0.5, 1.0)), 0);
    EXPECT_EQ(CPolygon().PointIn(pt(0, 0)), 0);
}

TEST_F(PolygonTest, ClosedAndClose)
{
    CPolygon sq = outline({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1), pt(0, 0)});
    EXPECT_EQ(sq.Closed(), 1);
    sq[4].z = 0.002;
    EXPECT_EQ(sq.Closed(), 0);
    sq[4].z = 0.001;  // at most 0.001 still counts as the same point
    EXPECT_EQ(sq.Closed(), 1);

    CPolygon open = outline({pt(0, 0), pt(1, 0), pt(1, 1)});
    EXPECT_EQ(open.Close(), 1);
    ASSERT_EQ(open.GetSize(), 4);
    EXPECT_EQ(open[3].x, 0);
    EXPECT_EQ(open.Close(), 1);  // already closed: no growth
    EXPECT_EQ(open.GetSize(), 4);
}

TEST_F(PolygonTest, EditingKeepsCountAndStorageConsistent)
{
    CPolygon p(10);
    for (int i = 0; i < 10; ++i)
        p[i] = pt(i, 0);

    // Delete lowers the count; the storage keeps its old length until SetSize.
    p.Delete(0);
    EXPECT_EQ(p.GetSize(), 9);
    EXPECT_EQ(p.getpoint().size(), 10u);
    EXPECT_EQ(p[0].x, 1);
    EXPECT_EQ(p.SetSize(p.GetSize()), 1);
    EXPECT_EQ(p.getpoint().size(), 9u);

    EXPECT_EQ(p.InsertAt(0, pt(0, 0)), 1);
    EXPECT_EQ(p.InsertAt(5, pt(99, 0)), 1);
    ASSERT_EQ(p.GetSize(), 11);
    EXPECT_EQ(p[0].x, 0);
    EXPECT_EQ(p[4].x, 4);
    EXPECT_EQ(p[5].x, 99);
    EXPECT_EQ(p[6].x, 5);
    EXPECT_EQ(p.Add(pt(-1, 0)), 1);
    EXPECT_EQ(p[11].x, -1);

    CPolygon t(10);
    for (int i = 0; i < 10; ++i)
        t[i] = pt(i, 0);
    EXPECT_EQ(t.Trim(2, 4), 1);
    ASSERT_EQ(t.GetSize(), 3);
    ASSERT_EQ(t.getpoint().size(), 3u);
    EXPECT_EQ(t[0].x, 2);
    EXPECT_EQ(t[2].x, 4);

    t.Translate(pt(1, 2, 3));
    EXPECT_EQ(t[0].x, 3);
    EXPECT_EQ(t[0].y, 2);
    EXPECT_EQ(t[0].z, 3);

    CPolygon copy;
    copy = t;
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy[1].x, 4);
    EXPECT_EQ(CPolygon(-3).GetSize(), 0);
}

TEST_F(PolygonTest, SeparationAndSpans)
{
    CPolygon closed(9);
    for (int i = 0; i < 8; ++i)
        closed[i] = pt(std::cos(i * pi / 4), std::sin(i * pi / 4));
    closed[8] = closed[0];
    CPolygon open(9);
    for (int i = 0; i < 9; ++i)
        open[i] = pt(i, 0);

    EXPECT_EQ(closed.PointSeparation(1, 7), 2);  // the short way round 8 vertices
    EXPECT_EQ(open.PointSeparation(1, 7), 6);
    EXPECT_EQ(open.PointSeparation(7, 1), -6);

    EXPECT_EQ(open.InSpan(6, 2, 0), 1);
    EXPECT_EQ(open.InSpan(6, 2, 4), 0);
    EXPECT_EQ(open.InSpan(2, 6, 6), 1);
    EXPECT_EQ(open.InSpan(2, 6, 20), 0);
    EXPECT_EQ(open.InSpanProper(6, 2, 2), 0);
    EXPECT_EQ(open.InSpanProper(6, 2, 1), 1);
    EXPECT_EQ(open.InSpanProper(2, 6, 2), 0);
    EXPECT_EQ(open.InSpanProper(2, 6, 3), 1);
}

TEST_F(PolygonTest, TurningAngleInDegrees)
{
    EXPECT_FLOAT_EQ(Angle(pt(0, 0), pt(1, 0), pt(2, 0)), 0);
    EXPECT_NEAR(Angle(pt(0, 0), pt(1, 0), pt(1, 1)), 90, 1e-4);
    EXPECT_NEAR(Angle(pt(0, 0), pt(1, 0), pt(0, 1)), 135, 1e-4);
    EXPECT_FLOAT_EQ(Angle(pt(0, 0), pt(0, 0), pt(1, 0)), 0);  // zero-length leg
    // A reversal turns by half a circle, also when rounding pushes the cosine
    // past -1 (these legs are not exactly antiparallel in binary).
    EXPECT_NEAR(Angle(pt(0, 0), pt(0.1, 0.3), pt(0, 0)), 180, 1e-3);
    EXPECT_NEAR(Angle(pt(0, 0), pt(1.1, 2.7, 0.3), pt(0, 0)), 180, 1e-3);
}

TEST_F(PolygonTest, CrossNormalAndSignedArea)
{
    const CVector c = Cross(pt(1, 0, 0), pt(0, 1, 0));
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
    EXPECT_EQ(c.z, 1);
    const CVector n = Normal(pt(0, 0, 0), pt(2, 0, 0), pt(0, 3, 0));
    EXPECT_EQ(n.z, 6);
    EXPECT_FLOAT_EQ(TriArea2(pt(0, 0), pt(2, 0), pt(0, 3)), 6);
    EXPECT_FLOAT_EQ(TriArea2(pt(0, 0), pt(0, 3), pt(2, 0)), -6);
    // Out of the plane the twice-area is the full 3D length: triangle in z = x.
    EXPECT_NEAR(TriArea2(pt(0, 0, 0), pt(1, 0, 1), pt(0, 1, 0)), std::sqrt(2.0), 1e-6);
}

TEST_F(PolygonTest, FootOfThePerpendicular)
{
    struct Case {
        CVector s, e, p, foot;
    };
    const Case cases[] = {
        {pt(0, 0), pt(2, 2), pt(0, 2), pt(1, 1)},
        {pt(3, 0, 7), pt(3, 5, 7), pt(0, 2), pt(3, 2, 7)},    // vertical line
        {pt(0, 4), pt(5, 4), pt(2, -1), pt(2, 4)},            // horizontal line
        {pt(0, 0), pt(1, 2), pt(5, 0), pt(1, 2)},             // slope 2: foot at t = 1
        {pt(1, 1), pt(1, 1), pt(4, 5), pt(1, 5)},             // zero-length: vertical branch
        {pt(0, 0), pt(1, 1), pt(10, 10), pt(10, 10)},         // not clamped to the segment
    };
    for (Case c : cases) {
        const CVector f = GetClosestPoint2D(c.s, c.e, c.p);
        EXPECT_NEAR(f.x, c.foot.x, 1e-5);
        EXPECT_NEAR(f.y, c.foot.y, 1e-5);
        EXPECT_EQ(f.z, c.s.z);
        EXPECT_EQ(f.w, 1);
    }
}

// Planes: construction from three points, a point and normal, an offset and
// normal; signed distance, feet of perpendiculars, barycentric coordinates, the
// on-screen circumcentre and the meeting point of a line with a plane.
#include "geometry/Plane.h"

#include "ViewFixture.h"

#include <cmath>

namespace {

CVector pt(double x, double y, double z)
{
    return CVector(x, y, z, 1);
}

void expectXyz(const CVector& v, double x, double y, double z, double tol = 1e-12)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

// A line through p0 along d with its parametric form current.
CRay line(CVector p0, CVector d)
{
    CRay r(p0, p0 + d, false);
    r.setPara();
    return r;
}

bool isMiss(const CVector& v)
{
    return v.x == kRayNoIntersection && v.y == kRayNoIntersection;
}

const double s3 = 1 / std::sqrt(3.0);

class PlaneTest : public GlobalViewTest {};

} // namespace

TEST_F(PlaneTest, ThreePointsGiveRightHandedUnitNormalAndOffset)
{
    struct Case {
        CVector a, b, c;
        double nx, ny, nz, d;
    } cases[] = {
        {pt(0, 0, 0), pt(1, 0, 0), pt(0, 1, 0), 0, 0, 1, 0},
        {pt(0, 0, 0), pt(0, 1, 0), pt(1, 0, 0), 0, 0, -1, 0},
        // (-1, 1, 0) x (0, -1, 1) = (1, 1, 1): the plane x + y + z = 1.
        {pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1), s3, s3, s3, s3},
        // Lifted to z = 7, larger triangle: n unchanged, d = 7.
        {pt(2, 2, 7), pt(12, 2, 7), pt(2, 5, 7), 0, 0, 1, 7},
    };
    for (const Case& c : cases) {
        const CPlane p(c.a, c.b, c.c);
        expectXyz(p.n, c.nx, c.ny, c.nz);
        EXPECT_NEAR(p.d, c.d, 1e-12);
        expectXyz(p.p1, c.a.x, c.a.y, c.a.z, 0);
        expectXyz(p.p3, c.c.x, c.c.y, c.c.z, 0);
    }
}

TEST_F(PlaneTest, PointAndNormalOrOffsetAndNormal)
{
    // Normal (3, 0, 4) has length 5; d = (1, 2, 3) . (0.6, 0, 0.8) = 3.
    const CPlane a(pt(1, 2, 3), CVector(3, 0, 4, 0));
    expectXyz(a.n, 0.6, 0, 0.8);
    EXPECT_NEAR(a.d, 3, 1e-12);

    const CPlane b(5.0f, CVector(0, 0, 2, 0));
    expectXyz(b.n, 0, 0, 1);
    EXPECT_EQ(b.d, 5);
}

TEST_F(PlaneTest, SignedDistanceAndFootOfPerpendicular)
{
    const CPlane p(pt(1, 2, 3), CVector(3, 0, 4, 0));  // 0.6x + 0.8z = 3
    struct Case {
        CVector q;
        double dist;
        CVector foot;
    } cases[] = {
        {pt(1, 2, 3), 0, pt(1, 2, 3)},         // on the plane
        {pt(1, 9, 3), 0, pt(1, 9, 3)},         // moved within it
        {pt(2.2, 2, 4.6), 2, pt(1, 2, 3)},     // two units along n
        {pt(0, 0, 0), -3, pt(1.8, 0, 2.4)},    // behind: foot = 3n
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(p.dist_to_point(c.q), c.dist, 1e-12);
        expectXyz(p.closest_point(c.q), c.foot.x, c.foot.y, c.foot.z);
    }

    const CPlane tilted(pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1));
    expectXyz(tilted.closest_point(pt(0, 0, 0)), 1.0 / 3, 1.0 / 3, 1.0 / 3);
    EXPECT_NEAR(tilted.dist_to_point(pt(1, 1, 1)), 2 * s3, 1e-12);
}

TEST_F(PlaneTest, BarycentricCoordinatesOfWorldTriangle)
{
    // Right triangle (0,0), (4,0), (0,4): b2 = x/4, b3 = y/4, b1 = 1 - b2 - b3.
    const CPlane p(pt(0, 0, 0), pt(4, 0, 0), pt(0, 4, 0));
    struct Case {
        CVector q;
        double b1, b2, b3;
    } cases[] = {
        {pt(0, 0, 0), 1, 0, 0},
        {pt(4, 0, 0), 0, 1, 0},
        {pt(0, 4, 0), 0, 0, 1},
        {pt(4.0 / 3, 4.0 / 3, 0), 1.0 / 3, 1.0 / 3, 1.0 / 3},
        {pt(1, 1, 0), 0.5, 0.25, 0.25},
        {pt(5, 0, 0), -0.25, 1.25, 0},  // outside, beyond p2
    };
    for (const Case& c : cases) {
        const CVector b = p.getBarycent(c.q);
        expectXyz(b, c.b1, c.b2, c.b3);
        EXPECT_EQ(b.w, 1.0);
    }
}

TEST_F(PlaneTest, PixelTriangleInEitherOrientation)
{
    const CPlane ccw(CPoint(10, 10), CPoint(20, 10), CPoint(10, 20));
    expectXyz(ccw.n, 0, 0, 1);
    EXPECT_EQ(ccw.d, 0);
    EXPECT_EQ(ccw.p1.z, 0);
    EXPECT_EQ(ccw.p2.z, 0);
    EXPECT_EQ(ccw.p3.z, 0);
    // Pixel (12, 13): b2 = 2/10, b3 = 3/10.
    expectXyz(ccw.getBarycent(pt(12, 13, 0)), 0.5, 0.2, 0.3);

    // The other orientation flips n, and with it the sign of every area: the
    // coordinates stay the same.
    const CPlane cw(CPoint(10, 10), CPoint(10, 20), CPoint(20, 10));
    expectXyz(cw.n, 0, 0, -1);
    expectXyz(cw.getBarycent(pt(12, 13, 0)), 0.5, 0.3, 0.2);
}

TEST_F(PlaneTest, CircumcentreIsFoundOnScreen)
{
    // One world unit per pixel; the triangle (0,0), (100,0), (0,100) has its
    // circumcentre at (50, 50) and radius 50 * sqrt(2). Pixels are truncated
    // on the way, so allow one pixel.
    drawingView();
    const CPlane p(pt(0, 0, 0), pt(100, 0, 0), pt(0, 100, 0));
    const CVector c = p.getCircumC();
    EXPECT_NEAR(c.x, 50, 1.0);
    EXPECT_NEAR(c.y, 50, 1.0);
    EXPECT_NEAR(p.getCircumR(), 50 * std::sqrt(2.0), 1.5);
}

TEST_F(PlaneTest, LineMeetsPlane)
{
    const CPlane ground(pt(0, 0, 0), CVector(0, 0, 1, 0));
    const CPlane raised(3.0f, CVector(0, 0, 5, 0));
    const CPlane tilted(pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1));
    struct Case {
        const CPlane* plane;
        CVector p0, d;
        CVector hit;
    } cases[] = {
        {&ground, pt(0, 0, 5), CVector(0, 0, -1, 0), pt(0, 0, 0)},
        {&ground, pt(0, 0, 5), CVector(0, 0, 1, 0), pt(0, 0, 0)},     // behind the start: t = -5
        {&raised, pt(1, 2, 10), CVector(2, 0, -1, 0), pt(15, 2, 3)},  // t = 7
        {&tilted, pt(0, 0, 0), CVector(1, 1, 1, 0), pt(1.0 / 3, 1.0 / 3, 1.0 / 3)},
    };
    for (const Case& c : cases) {
        const CVector h = intersect(line(c.p0, c.d), *c.plane);
        expectXyz(h, c.hit.x, c.hit.y, c.hit.z);
    }
}

TEST_F(PlaneTest, ParallelLineGivesTheMissMarker)
{
    const CPlane ground(pt(0, 0, 0), CVector(0, 0, 1, 0));
    const CPlane tilted(pt(1, 0, 0), pt(0, 1, 0), pt(0, 0, 1));
    EXPECT_TRUE(isMiss(intersect(line(pt(0, 0, 1), CVector(1, 0, 0, 0)), ground)));
    EXPECT_TRUE(isMiss(intersect(line(pt(0, 0, 0), CVector(3, 4, 0, 0)), ground)));  // within it
    EXPECT_TRUE(isMiss(intersect(line(pt(0, 0, 0), CVector(1, -1, 0, 0)), tilted)));
    EXPECT_TRUE(isMiss(intersect(line(pt(0, 0, 5), CVector(0, 0, 0, 0)), ground)));   // no direction
    // A line crossing at a shallow angle still hits: direction (1, 0, -1e-3).
    const CVector h = intersect(line(pt(0, 0, 1), CVector(1, 0, -1e-3, 0)), ground);
    expectXyz(h, 1000, 0, 0, 1e-9);
}

TEST_F(PlaneTest, DegenerateInputGivesFiniteResults)
{
    // A zero normal yields the empty plane instead of NaNs.
    const CPlane zeroNormal(pt(1, 2, 3), CVector(0, 0, 0, 0));
    expectXyz(zeroNormal.n, 0, 0, 0, 0);
    EXPECT_EQ(zeroNormal.d, 0);
    EXPECT_EQ(zeroNormal.dist_to_point(pt(4, 5, 6)), 0);
    const CPlane zeroOffsetNormal(2.0f, CVector(0, 0, 0, 0));
    expectXyz(zeroOffsetNormal.n, 0, 0, 0, 0);
    EXPECT_TRUE(isMiss(intersect(line(pt(0, 0, 5), CVector(0, 0, -1, 0)), zeroNormal)));

    // Collinear points: no normal, no triangle to be inside of, no circumcircle.
    drawingView();
    const CPlane flat(pt(0, 0, 0), pt(10, 0, 0), pt(30, 0, 0));
    expectXyz(flat.n, 0, 0, 0, 0);
    EXPECT_EQ(flat.d, 0);
    expectXyz(flat.getBarycent(pt(5, 0, 0)), kNoBarycentric, kNoBarycentric, kNoBarycentric, 0);
    expectXyz(flat.getCircumC(), 0, 0, 0, 0);
    EXPECT_EQ(flat.getCircumR(), 0);

    const CPlane flatPixels(CPoint(5, 5), CPoint(5, 5), CPoint(9, 9));
    expectXyz(flatPixels.getBarycent(pt(6, 6, 0)), kNoBarycentric, kNoBarycentric, kNoBarycentric, 0);
}

// Polygon measures: area, centroid, facet attributes, edge-run length, nearest
// vertex, curvatures, the natural cubic spline and the thinning of straight runs.
// Expected values are worked out by hand or from textbook formulas.
#include "ViewFixture.h"

#include "geometry/Plane.h"
#include "geometry/geometry.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

CVector pt(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

CPolygon poly(std::vector<CVector> v)
{
    return CPolygon(v);
}

CPolygon unitSquareCcw()
{
    return poly({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1), pt(0, 0)});
}

class MeasuresTest : public GlobalViewTest {};

} // namespace

TEST_F(MeasuresTest, AreaAndCentroidOfSquareAndLShape)
{
    CPolygon sq = unitSquareCcw();
    EXPECT_FLOAT_EQ(sq.Area(), 1);
    const CVector c = sq.Centroid();
    EXPECT_NEAR(c.x, 0.5, 1e-6);
    EXPECT_NEAR(c.y, 0.5, 1e-6);
    EXPECT_NEAR(c.z, 0, 1e-6);

    // L = [0,2]x[0,1] (area 2, centre (1, 0.5)) + [0,1]x[1,2] (area 1, centre
    // (0.5, 1.5)): centroid (2.5/3, 2.5/3), area 3.
    CPolygon L = poly({pt(0, 0), pt(2, 0), pt(2, 1), pt(1, 1), pt(1, 2), pt(0, 2), pt(0, 0)});
    EXPECT_FLOAT_EQ(L.Area(), 3);
    const CVector cl = L.Centroid();
    EXPECT_NEAR(cl.x, 2.5 / 3, 1e-6);
    EXPECT_NEAR(cl.y, 2.5 / 3, 1e-6);

    // Clockwise, the signed sum is negative: the centroid falls back to the average
    // of the six distinct vertices, (6/6, 6/6).
    CPolygon Lcw = poly({pt(0, 0), pt(0, 2), pt(1, 2), pt(1, 1), pt(2, 1), pt(2, 0), pt(0, 0)});
    EXPECT_FLOAT_EQ(Lcw.Area(), 3);
    const CVector cf = Lcw.Centroid();
    EXPECT_NEAR(cf.x, 1, 1e-6);
    EXPECT_NEAR(cf.y, 1, 1e-6);
}

TEST_F(MeasuresTest, CentroidOfATriangleHasEqualBarycentricCoordinates)
{
    const CVector a = pt(1, 2), b = pt(7, 3), c = pt(2, 8);
    CPolygon t = poly({a, b, c, a});
    const CVector g = t.Centroid();
    EXPECT_NEAR(g.x, 10.0 / 3, 1e-6);
    EXPECT_NEAR(g.y, 13.0 / 3, 1e-6);
    const CVector bc = CPlane(a, b, c).getBarycent(g);
    EXPECT_NEAR(bc.x, 1.0 / 3, 1e-6);
    EXPECT_NEAR(bc.y, 1.0 / 3, 1e-6);
    EXPECT_NEAR(bc.z, 1.0 / 3, 1e-6);
}

TEST_F(MeasuresTest, FacetAttributes)
{
    struct Case {
        const char* what;
        std::vector<CVector> pts;
        float area;
        CVector centroid, normal;
        float slope, aspect;
    };
    const double r2 = std::sqrt(0.5);
    const std::vector<Case> cases = {
        {"flat unit square", {pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1), pt(0, 0)}, 1, pt(0.5, 0.5), pt(0, 0, 1), 0, 0},
        // z = x rises towards +x: normal (-1, 0, 1)/sqrt 2, 45 degrees, facing -x.
        {"plane z = x", {pt(0, 0, 0), pt(1, 0, 1), pt(1, 1, 1), pt(0, 1, 0)}, float(std::sqrt(2.0)),
         pt(0.5, 0.5, 0.5), pt(-r2, 0, r2), 1, 270},
        // z = y/2 rises towards +y: normal (0, -1, 2)/sqrt 5, slope 1/2, facing -y.
        {"plane z = y/2", {pt(0, 0, 0), pt(2, 0, 0), pt(2, 2, 1), pt(0, 2, 1), pt(0, 0, 0)},
         float(2 * std::sqrt(5.0)), pt(1, 1, 0.5), pt(0, -1 / std::sqrt(5.0), 2 / std::sqrt(5.0)), 0.5f, 180},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPolygon p = poly(c.pts);
        float area = -1, slope = -1, aspect = -1;
        CVector cen, nor;
        ASSERT_EQ(p.GetAttributes(&area, &cen, &nor, &slope, &aspect), 1);
        EXPECT_NEAR(area, c.area, 1e-5);
        EXPECT_NEAR(cen.x, c.centroid.x, 1e-5);
        EXPECT_NEAR(cen.y, c.centroid.y, 1e-5);
        EXPECT_NEAR(cen.z, c.centroid.z, 1e-5);
        EXPECT_NEAR(nor.x, c.normal.x, 1e-5);
        EXPECT_NEAR(nor.y, c.normal.y, 1e-5);
        EXPECT_NEAR(nor.z, c.normal.z, 1e-5);
        EXPECT_NEAR(slope, c.slope, 1e-5);
        EXPECT_NEAR(aspect, c.aspect, 1e-3);
    }

    // A vertical facet (the plane x = 0) has no finite slope.
    CPolygon wall = poly({pt(0, 0, 0), pt(0, 1, 0), pt(0, 1, 1), pt(0, 0, 1), pt(0, 0, 0)});
    float area, slope, aspect;
    CVector cen, nor;
    ASSERT_EQ(wall.GetAttributes(&area, &cen, &nor, &slope, &aspect), 1);
    EXPECT_EQ(slope, FLT_MAX);
    EXPECT_NEAR(area, 1, 1e-6);
    EXPECT_NEAR(std::fabs(nor.x), 1, 1e-6);

    // Upright and clockwise outlines are clipped in the plane they face, so the
    // whole outline is measured, not only its last triangle: an L (area 3)
    // standing in the plane y = 0, and the unit square run clockwise.
    CPolygon upright = poly({pt(0, 0, 0), pt(2, 0, 0), pt(2, 0, 1), pt(1, 0, 1), pt(1, 0, 2), pt(0, 0, 2), pt(0, 0, 0)});
    ASSERT_EQ(upright.GetAttributes(&area, &cen, &nor, &slope, &aspect), 1);
    EXPECT_NEAR(area, 3, 1e-5);
    EXPECT_NEAR(std::fabs(nor.y), 1, 1e-6);
    EXPECT_EQ(slope, FLT_MAX);

    CPolygon cw = poly({pt(0, 0), pt(0, 1), pt(1, 1), pt(1, 0), pt(0, 0)});
    ASSERT_EQ(cw.GetAttributes(&area, &cen, &nor, &slope, &aspect), 1);
    EXPECT_NEAR(area, 1, 1e-6);
    EXPECT_NEAR(nor.z, 1, 1e-6);  // each triangle's normal is weighted by its signed area
    EXPECT_NEAR(cen.x, 0.5, 1e-6);
    EXPECT_NEAR(cen.y, 0.5, 1e-6);
}

TEST_F(MeasuresTest, FacetAttributesRejectFewerThanThreeDistinctPoints)
{
    for (const auto& pts : std::vector<std::vector<CVector>>{
             {},
             {pt(3, 4)},
             {pt(0, 0), pt(1, 0)},
             {pt(0, 0), pt(1, 0), pt(0, 0)},  // closed: two distinct points
         }) {
        SCOPED_TRACE(testing::Message() << pts.size() << " points");
        CPolygon p = poly(pts);
        float area = 9, slope = 9, aspect = 9;
        CVector cen(5, 5, 5, 1), nor(5, 5, 5, 1);
        EXPECT_EQ(p.GetAttributes(&area, &cen, &nor, &slope, &aspect), 0);
        EXPECT_EQ(area, 0);
        EXPECT_EQ(cen.x, 0);
        EXPECT_EQ(cen.y, 0);
        EXPECT_EQ(nor.z, 0);
    }
}

TEST_F(MeasuresTest, SegmentLengthWrapsAndRejectsIndicesPastTheEnd)
{
    CPolygon closed = unitSquareCcw();                                   // 5 points
    CPolygon open = poly({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1)});       // 4 points
    CPolygon run = poly({pt(0, 0), pt(3, 0), pt(3, 4), pt(0, 4)});        // sides 3, 4, 3, closing 4
    struct Case {
        CPolygon* p;
        int start, end;
        float length;
    };
    const Case cases[] = {
        {&closed, 0, 5, 4},  // the closing edge has length 0
        {&open, 3, 1, 2},    // 3 -> 0 and 0 -> 1
        {&open, 1, 3, 2},
        {&open, 0, 4, 4},    // whole outline with the closing edge
        {&open, 2, 2, 0},
        {&run, 0, 3, 10},
        {&run, 2, 1, 3 + 4 + 3},
        {&run, 0, 4, 14},
        // Rejected: negative, start past the last point, end past n, and end = n
        // from a start other than 0 (it would read the point after the last).
        {&open, -1, 2, 0},
        {&open, 4, 1, 0},
        {&open, 0, 5, 0},
        {&open, 1, 4, 0},
        {&run, 3, 4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        EXPECT_FLOAT_EQ(c.p->SegmentLength(c.start, c.end), c.length);
    }
}

TEST_F(MeasuresTest, ClosestVertexPrefersTheFirstOfEqualDistance)
{
    CPolygon p = poly({pt(0, 0, 9), pt(4, 0), pt(0, 4), pt(2, 2)});
    int index = -1;
    CVector v = p.GetClosestPoint(pt(1, 1, 100), &index);  // z plays no part
    EXPECT_EQ(index, 0);                                   // (0,0) and (2,2) tie
    EXPECT_EQ(v.z, 9);
    v = p.GetClosestPoint(pt(3.9, 0.2), &index);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(v.x, 4);
    v = p.GetClosestPoint(pt(1.5, 1.6), nullptr);
    EXPECT_EQ(v.x, 2);
}

TEST_F(MeasuresTest, DiscreteCurvatureIsSignedByTheTurn)
{
    CPolygon left = poly({pt(0, 0), pt(1, 0), pt(1, 1)});
    CPolygon right = poly({pt(0, 0), pt(1, 0), pt(1, -1)});
    CPolygon straight = poly({pt(0, 0), pt(1, 0), pt(3, 0)});
    EXPECT_NEAR(left.Curvature(1), std::sqrt(2.0), 1e-5);
    EXPECT_NEAR(right.Curvature(1), -std::sqrt(2.0), 1e-5);
    EXPECT_EQ(straight.Curvature(1), 0);
    EXPECT_EQ(left.Curvature(0), 0);
    EXPECT_EQ(left.Curvature(2), 0);
    // The change of direction is taken per unit of the incoming edge: half the
    // tangent change over an edge of length 2.
    CPolygon longer = poly({pt(0, 0), pt(2, 0), pt(2, 1)});
    EXPECT_NEAR(longer.Curvature(1), std::sqrt(2.0) / 2, 1e-5);
}

TEST_F(MeasuresTest, NaturalSplineThroughThreePoints)
{
    // Through (0,0), (1,1), (2,0) with h = 1: the moment equation
    // h M0 + 2(h + h) M1 + h M2 = 6((0 - 1)/1 - (1 - 0)/1) with M0 = M2 = 0 gives M1 = -3.
    // Then c_j = M_j / 2, d_j = (M_j+1 - M_j) / 6h, b_j = (y_j+1 - y_j)/h - h(2 M_j + M_j+1)/6:
    // b = (1.5, 0), c = (0, -1.5, 0), d = (-0.5, 0.5).
    CPolygon p = poly({pt(0, 0), pt(1, 1), pt(2, 0)});
    double *b = nullptr, *c = nullptr, *d = nullptr;
    p.NaturalSpline(b, c, d);
    EXPECT_NEAR(b[0], 1.5, 1e-12);
    EXPECT_NEAR(b[1], 0, 1e-12);
    EXPECT_NEAR(c[0], 0, 1e-12);
    EXPECT_NEAR(c[1], -1.5, 1e-12);
    EXPECT_NEAR(c[2], 0, 1e-12);
    EXPECT_NEAR(d[0], -0.5, 1e-12);
    EXPECT_NEAR(d[1], 0.5, 1e-12);
    delete[] b;
    delete[] c;
    delete[] d;
}

TEST_F(MeasuresTest, NaturalSplineInterpolatesWithContinuousDerivatives)
{
    // Uneven spacing: the pieces must meet in value, slope and curvature, and the
    // curvature must vanish at both ends.
    const std::vector<CVector> pts = {pt(0, 1), pt(0.5, 3), pt(2, -1), pt(2.5, 0), pt(4, 2)};
    CPolygon p = poly(pts);
    double *b = nullptr, *c = nullptr, *d = nullptr;
    p.NaturalSpline(b, c, d);
    const int n = int(pts.size());
    for (int j = 0; j + 1 < n; ++j) {
        const double h = pts[std::size_t(j + 1)].x - pts[std::size_t(j)].x;
        const double y = pts[std::size_t(j)].y + b[j] * h + c[j] * h * h + d[j] * h * h * h;
        EXPECT_NEAR(y, pts[std::size_t(j + 1)].y, 1e-12) << j;
        if (j + 2 < n) {
            EXPECT_NEAR(b[j] + 2 * c[j] * h + 3 * d[j] * h * h, b[j + 1], 1e-12) << j;
            EXPECT_NEAR(2 * c[j] + 6 * d[j] * h, 2 * c[j + 1], 1e-12) << j;
        } else {
            EXPECT_NEAR(2 * c[j] + 6 * d[j] * h, 0, 1e-12) << "second derivative at the end";
        }
    }
    EXPECT_EQ(c[0], 0);
    delete[] b;
    delete[] c;
    delete[] d;
}

TEST_F(MeasuresTest, SplineCurvatureOfACircleIsOneOverTheRadius)
{
    // 21 points on a half circle of radius 10, counter-clockwise.
    std::vector<CVector> pts;
    for (int i = 0; i <= 20; ++i)
        pts.push_back(pt(10 * std::cos(i * pi / 20), 10 * std::sin(i * pi / 20)));
    CPolygon arc = poly(pts);
    EXPECT_NEAR(arc.Curvature(10, 5), 0.1, 0.002);
    EXPECT_NEAR(arc.Curvature(3, 5), 0.1, 0.005);  // sample window cut at the start

    std::reverse(pts.begin(), pts.end());
    CPolygon cw = poly(pts);
    EXPECT_NEAR(cw.Curvature(10, 5), -0.1, 0.002);
    // The last vertex has no spline segment after it.
    EXPECT_EQ(cw.Curvature(20, 5), 0);
}

TEST_F(MeasuresTest, RationaliseRemovesNearlyStraightVertices)
{
    CPolygon line = poly({pt(0, 0), pt(1, 0), pt(2, 0), pt(3, 0), pt(4, 0)});
    line.Rationalise(5);
    // Point 1 goes; point 2 moves into its place and waits; point 3 goes.
    ASSERT_EQ(line.GetSize(), 3);
    EXPECT_EQ(line.getpoint().size(), 3u);
    EXPECT_EQ(line[0].x, 0);
    EXPECT_EQ(line[1].x, 2);
    EXPECT_EQ(line[2].x, 4);

    // A right angle and a 3-degree kink: only the kink is below 5 degrees.
    const double k = std::tan(3 * pi / 180);
    CPolygon bent = poly({pt(0, 0), pt(1, 0), pt(2, k), pt(2, 5)});
    bent.Rationalise(5);
    ASSERT_EQ(bent.GetSize(), 3);
    EXPECT_EQ(bent[1].x, 2);
}

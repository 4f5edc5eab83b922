// Ear clipping of closed outlines, the fan around a centre and the Delaunay
// triangles of a point set, checked against properties worked out independently:
// shoelace areas, vertices inside triangles, empty circumcircles, Euler counts.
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

// A closed outline: the points followed by the first again.
CPolygon closedOutline(const std::vector<CVector>& pts)
{
    std::vector<CVector> v(pts);
    v.push_back(pts.front());
    return CPolygon(v);
}

double shoelace(const std::vector<CVector>& p)
{
    double s = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const CVector& a = p[i];
        const CVector& b = p[(i + 1) % p.size()];
        s += a.x * b.y - b.x * a.y;
    }
    return s / 2;
}

double signedArea(const CVector& a, const CVector& b, const CVector& c)
{
    return ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
}

// p strictly inside triangle abc (either orientation), with a small margin.
bool strictlyInside(const CVector& p, const CVector& a, const CVector& b, const CVector& c)
{
    const double d1 = signedArea(a, b, p), d2 = signedArea(b, c, p), d3 = signedArea(c, a, p);
    const double eps = 1e-9;
    return (d1 > eps && d2 > eps && d3 > eps) || (d1 < -eps && d2 < -eps && d3 < -eps);
}

// p strictly inside the circle through a, b, c: the classic in-circle determinant.
bool inCircumcircle(const CVector& p, const CVector& a, const CVector& b, const CVector& c)
{
    const double ax = a.x - p.x, ay = a.y - p.y;
    const double bx = b.x - p.x, by = b.y - p.y;
    const double cx = c.x - p.x, cy = c.y - p.y;
    const double det = (ax * ax + ay * ay) * (bx * cy - cx * by) - (bx * bx + by * by) * (ax * cy - cx * ay) +
                       (cx * cx + cy * cy) * (ax * by - bx * ay);
    // det > 0 means inside for a counter-clockwise abc.
    const double orient = signedArea(a, b, c);
    return orient > 0 ? det > 1e-9 : det < -1e-9;
}

class TriangulationTest : public GlobalViewTest {};

} // namespace

TEST_F(TriangulationTest, SquareIsCutAtItsFirstEarAndKeepsVertexIndices)
{
    CPolygon sq = closedOutline({pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1)});
    CPolygon tri;
    std::vector<int> index{7, 7};
    ASSERT_EQ(sq.Triangulate(&tri, &index), 1);
    ASSERT_EQ(tri.GetSize(), 6);
    ASSERT_EQ(tri.getpoint().size(), 6u);
    const int expected[] = {0, 1, 2, 0, 2, 3};
    ASSERT_EQ(index.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_EQ(index[std::size_t(k)], expected[k]) << k;
        EXPECT_EQ(tri[k].x, sq[expected[k]].x);
        EXPECT_EQ(tri[k].y, sq[expected[k]].y);
    }
    EXPECT_EQ(sq.GetSize(), 5);  // the input is left alone
}

TEST_F(TriangulationTest, CounterClockwiseOutlinesGiveNMinusTwoTrianglesCoveringTheArea)
{
    const std::vector<std::vector<CVector>> outlines = {
        {pt(0, 0), pt(1, 0), pt(0, 1)},
        {pt(0, 0), pt(2, 0), pt(2, 1), pt(1, 1), pt(1, 2), pt(0, 2)},  // L
        {pt(0, 0), pt(4, 0), pt(5, 2), pt(3, 4), pt(1, 3.5), pt(-1, 2)},  // convex hexagon
        // Comb: three teeth pointing up, so several reflex vertices.
        {pt(0, 0), pt(7, 0), pt(7, 3), pt(6, 3), pt(6, 1), pt(4.5, 1), pt(4.5, 3.2), pt(3.5, 3.1), pt(3.5, 1),
         pt(1.5, 1), pt(1.5, 2.8), pt(0.2, 3)},
        // Star with five tips.
        {pt(10, 0), pt(3.1, 2.2), pt(3.1, 9.5), pt(-1.2, 3.6), pt(-8.1, 5.9), pt(-3.8, 0.1), pt(-8.1, -5.9),
         pt(-1.2, -3.6), pt(3.1, -9.5), pt(3.3, -2.4)},
    };
    for (const auto& pts : outlines) {
        SCOPED_TRACE(testing::Message() << pts.size() << " vertices");
        CPolygon poly = closedOutline(pts);
        CPolygon tri;
        std::vector<int> index;
        ASSERT_EQ(poly.Triangulate(&tri, &index), 1);
        const int n = int(pts.size());
        ASSERT_EQ(tri.GetSize(), 3 * (n - 2));
        ASSERT_EQ(int(index.size()), tri.GetSize());

        double sum = 0;
        for (int t = 0; t < n - 2; ++t) {
            const CVector& a = tri[3 * t];
            const CVector& b = tri[3 * t + 1];
            const CVector& c = tri[3 * t + 2];
            const double area = signedArea(a, b, c);
            EXPECT_GT(area, 0) << "triangle " << t << " keeps the outline's orientation";
            sum += area;
            for (int k = 0; k < 3; ++k) {
                const int idx = index[std::size_t(3 * t + k)];
                ASSERT_GE(idx, 0);
                ASSERT_LT(idx, n);
                EXPECT_EQ(tri[3 * t + k].x, pts[std::size_t(idx)].x);
                EXPECT_EQ(tri[3 * t + k].y, pts[std::size_t(idx)].y);
            }
            for (const CVector& v : pts)
                EXPECT_FALSE(strictlyInside(v, a, b, c)) << "vertex (" << v.x << ", " << v.y << ") in triangle " << t;
        }
        EXPECT_NEAR(sum, shoelace(pts), 1e-9);
    }
}

TEST_F(TriangulationTest, StraightThroughVertexDisappears)
{
    CPolygon sq = closedOutline({pt(0, 0), pt(0.5, 0), pt(1, 0), pt(1, 1), pt(0, 1)});
    CPolygon tri;
    std::vector<int> index;
    ASSERT_EQ(sq.Triangulate(&tri, &index), 1);
    ASSERT_EQ(tri.GetSize(), 6);
    ASSERT_EQ(index.size(), 6u);
    double sum = 0;
    for (int t = 0; t < 2; ++t) {
        sum += signedArea(tri[3 * t], tri[3 * t + 1], tri[3 * t + 2]);
        for (int k = 0; k < 3; ++k)
            EXPECT_NE(index[std::size_t(3 * t + k)], 1) << "the midpoint of the bottom side";
    }
    EXPECT_NEAR(sum, 1, 1e-12);
}

TEST_F(TriangulationTest, ClockwiseOrTooShortOutlinesGiveNoTriangles)
{
    for (const auto& pts : std::vector<std::vector<CVector>>{
             {pt(0, 0), pt(0, 1), pt(1, 1), pt(1, 0)},
             {pt(0, 0), pt(-1, 2), pt(1, 3.5), pt(3, 4), pt(5, 2), pt(4, 0)},
         }) {
        CPolygon cw = closedOutline(pts);
        CPolygon tri;
        std::vector<int> index{5};
        EXPECT_EQ(cw.Triangulate(&tri, &index), 0);
        EXPECT_EQ(tri.GetSize(), 0);
        EXPECT_TRUE(index.empty());
        EXPECT_TRUE(tri.getpoint().empty());
    }

    std::vector<CVector> three = {pt(0, 0), pt(1, 0), pt(0, 0)};
    CPolygon shortOne(three);
    CPolygon untouched(2);
    untouched[0] = pt(7, 7);
    EXPECT_EQ(shortOne.Triangulate(&untouched), 0);
    EXPECT_EQ(untouched.GetSize(), 2);
    EXPECT_EQ(untouched[0].x, 7);
}

TEST_F(TriangulationTest, FanAroundACentre)
{
    CPolygon sq = closedOutline({pt(0, 0), pt(2, 0), pt(2, 2), pt(0, 2)});
    CPolygon fan;
    ASSERT_EQ(sq.CPTriangulate(&fan, pt(1, 1)), 1);
    ASSERT_EQ(fan.GetSize(), 12);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(fan[3 * i].x, 1);
        EXPECT_EQ(fan[3 * i].y, 1);
        EXPECT_EQ(fan[3 * i + 1].x, sq[i].x);
        EXPECT_EQ(fan[3 * i + 1].y, sq[i].y);
        EXPECT_EQ(fan[3 * i + 2].x, sq[i + 1].x);
        EXPECT_EQ(fan[3 * i + 2].y, sq[i + 1].y);
    }

    CPolygon triangle = closedOutline({pt(0, 0), pt(1, 0), pt(0, 1)});
    CPolygon one;
    ASSERT_EQ(triangle.CPTriangulate(&one, pt(5, 5)), 1);
    ASSERT_EQ(one.GetSize(), 3);
    EXPECT_EQ(one[1].x, 1);
}

TEST_F(TriangulationTest, DelaunayOfAKitePicksTheDiagonalWithSmallOppositeAngles)
{
    // A(0,0) B(2,-1) C(4,0) D(2,3). Across AC the angles at B (126.9 deg) and
    // D (67.4 deg) sum to more than 180, so the diagonal is BD.
    std::vector<CVector> pts = {pt(0, 0), pt(2, -1), pt(4, 0), pt(2, 3)};
    CPolygon set(pts);
    CPolygon tri;
    ASSERT_EQ(set.DelauneyTri(&tri), 1);
    ASSERT_EQ(tri.GetSize(), 6);
    // Smallest index first, clockwise: A, D, B and B, D, C.
    const int expected[2][3] = {{0, 3, 1}, {1, 3, 2}};
    for (int t = 0; t < 2; ++t)
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(tri[3 * t + k].x, pts[std::size_t(expected[t][k])].x) << t << ", " << k;
            EXPECT_EQ(tri[3 * t + k].y, pts[std::size_t(expected[t][k])].y) << t << ", " << k;
        }
}

TEST_F(TriangulationTest, DelaunayWithInteriorPointsGrowsAndKeepsCircumcirclesEmpty)
{
    // Points in general position, hull of h points: a triangulation has 2n - h - 2
    // triangles, more than the n - 2 the output is first sized for.
    struct Set {
        std::vector<CVector> pts;
        int hull;
    };
    const std::vector<Set> sets = {
        {{pt(0, 0), pt(10, 0), pt(5, 9), pt(5, 3), pt(3.9, 4.7), pt(6.3, 4.1)}, 3},
        {{pt(0, 0), pt(8, 0.5), pt(9, 7), pt(1, 8), pt(4, 4), pt(2.2, 2.9), pt(6.1, 2.3), pt(5.3, 6.1),
          pt(2.7, 5.8)},
         4},
    };
    for (const Set& s : sets) {
        const int n = int(s.pts.size());
        SCOPED_TRACE(testing::Message() << n << " points");
        std::vector<CVector> pts = s.pts;
        CPolygon set(pts);
        CPolygon tri;
        ASSERT_EQ(set.DelauneyTri(&tri), 1);
        const int count = 2 * n - s.hull - 2;
        ASSERT_EQ(tri.GetSize(), 3 * count);
        ASSERT_EQ(tri.getpoint().size(), std::size_t(3 * count));

        double area = 0;
        for (int t = 0; t < count; ++t) {
            const CVector& a = tri[3 * t];
            const CVector& b = tri[3 * t + 1];
            const CVector& c = tri[3 * t + 2];
            EXPECT_LT(signedArea(a, b, c), 0) << "clockwise";
            area -= signedArea(a, b, c);
            for (const CVector& p : pts)
                EXPECT_FALSE(inCircumcircle(p, a, b, c)) << "(" << p.x << ", " << p.y << ") in circle " << t;
        }
        // The triangles tile the convex hull.
        std::vector<CVector> hull(pts.begin(), pts.begin() + s.hull);
        EXPECT_NEAR(area, shoelace(hull), 1e-9);
    }
}

TEST_F(TriangulationTest, DelaunayOfCoCircularPointsKeepsEveryQualifyingTriple)
{
    // The four corners of a square lie on one circle: each of the four triples has
    // no point strictly inside its circumcircle, so all four qualify.
    std::vector<CVector> pts = {pt(0, 0), pt(1, 0), pt(1, 1), pt(0, 1)};
    CPolygon set(pts);
    CPolygon tri;
    ASSERT_EQ(set.DelauneyTri(&tri), 1);
    EXPECT_EQ(tri.GetSize(), 12);
    EXPECT_EQ(tri.getpoint().size(), 12u);
}

// Trim, clip and extend of edge chains: the clicked piece between crossings, the
// parts inside or outside another outline, the union outline (whose nodes must all
// belong to the result), the Clipper intersection, the three inside tests and the
// extension of open ends to the nearest crossing.
#include "EdgeChainFixture.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <tuple>
#include <vector>

namespace {

using Points = std::vector<CVector>;
// An edge as its two end points, rounded to thousandths: (x0, y0, x1, y1).
using Seg = std::tuple<long, long, long, long>;

class ChainTrim : public EdgeChainTest {
protected:
    static long r(double v) { return std::lround(v * 1000); }

    // Every edge as its end points, sorted, so tests do not depend on the ids the
    // splits hand out.
    static std::vector<Seg> segments(const CMesh& m)
    {
        std::vector<Seg> out;
        for (const auto& [id, e] : m.edges()) {
            const CVector a = e->VertexPos(0), b = e->VertexPos(1);
            out.emplace_back(r(a.x), r(a.y), r(b.x), r(b.y));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static Seg S(double x0, double y0, double x1, double y1) { return {r(x0), r(y0), r(x1), r(y1)}; }
    static std::vector<Seg> sorted(std::vector<Seg> v)
    {
        std::sort(v.begin(), v.end());
        return v;
    }

    static std::vector<std::pair<long, long>> nodePositions(const CMesh& m)
    {
        std::vector<std::pair<long, long>> out;
        for (const auto& [id, v] : m.vertices())
            out.emplace_back(r(v->v.x), r(v->v.y));
        std::sort(out.begin(), out.end());
        return out;
    }

    // An edge of a scratch mesh whose midpoint is c, for the inside tests.
    CEdge* probe(CVector c)
    {
        probes.push_back(std::make_unique<CMesh>());
        chain(*probes.back(), {P(c.x - 0.5, c.y - 0.25), P(c.x + 0.5, c.y + 0.25)});
        return probes.back()->Edge(0);
    }
    CEdge* probe(CVector a, CVector b)
    {
        probes.push_back(std::make_unique<CMesh>());
        chain(*probes.back(), {a, b});
        return probes.back()->Edge(0);
    }

    // Clockwise squares in the work plane (y up), as the convex inside test expects.
    static Points clockwiseSquare(double x, double y, double side)
    {
        return {P(x, y), P(x, y + side), P(x + side, y + side), P(x + side, y)};
    }

    std::vector<std::unique_ptr<CMesh>> probes;
};

// ---- trim of the clicked piece ----------------------------------------------------

class ClickTrim : public ChainTrim {
protected:
    void SetUp() override
    {
        ChainTrim::SetUp();
        chain(line, {P(0, 0), P(100, 0)});
        chain(cutters, {P(30, -50), P(30, 50)});
        chain(cutters, {P(70, -50), P(70, 50)});
    }
    CMesh line;
    CMesh cutters;
};

TEST_F(ClickTrim, ClickBetweenTheCrossingsRemovesThatPiece)
{
    line.TrimEdge3(P(50, 0), &cutters);
    EXPECT_EQ(segments(line), sorted({S(0, 0, 30, 0), S(70, 0, 100, 0)}));
    EXPECT_EQ(line.Vcount(), 4);
    expectConsistent(line);
    // The cutting lines received a node at each crossing.
    EXPECT_EQ(cutters.Vcount(), 6);
    EXPECT_EQ(segments(cutters), sorted({S(30, -50, 30, 0), S(30, 0, 30, 50), S(70, -50, 70, 0),
                                         S(70, 0, 70, 50)}));
    expectConsistent(cutters);
}

TEST_F(ClickTrim, ClickOnAnEndPieceRemovesItAndItsEndNode)
{
    line.TrimEdge3(P(10, 0), &cutters);
    EXPECT_EQ(segments(line), sorted({S(30, 0, 70, 0), S(70, 0, 100, 0)}));
    EXPECT_EQ(nodePositions(line), (std::vector<std::pair<long, long>>{{30000, 0}, {70000, 0}, {100000, 0}}));
    expectConsistent(line);

    CMesh other;
    chain(other, {P(0, 0), P(100, 0)});
    other.TrimEdge3(P(90, 0), &cutters);
    EXPECT_EQ(segments(other), sorted({S(0, 0, 30, 0), S(30, 0, 70, 0)}));
}

TEST_F(ClickTrim, ClickOffEveryEdgeChangesNothing)
{
    line.TrimEdge3(P(50, 30), &cutters);
    EXPECT_EQ(segments(line), sorted({S(0, 0, 100, 0)}));
    EXPECT_EQ(cutters.Vcount(), 4);
    EXPECT_EQ(cutters.Ecount(), 2);
}

TEST_F(ChainTrim, CutterEndingShortOfTheLineCutsWithinTheSegmentSlack)
{
    struct Case {
        double gap;       // how far the cutter ends short of the line
        std::vector<Seg> kept;
    };
    // 4 units short lies within the 5-unit slack of a segment; 6 does not, so the
    // clicked edge is not split and goes whole.
    for (const Case& c : {Case{4, {S(30, 0, 100, 0)}}, Case{6, {}}}) {
        CMesh line, cutter;
        chain(line, {P(0, 0), P(100, 0)});
        chain(cutter, {P(30, c.gap), P(30, 50)});
        line.TrimEdge3(P(10, 0), &cutter);
        EXPECT_EQ(segments(line), c.kept) << "gap " << c.gap;
        EXPECT_EQ(line.Vcount(), c.gap < 5 ? 2 : 0);
        // The crossing lies beyond the cutter's end, so the cutter is not split.
        EXPECT_EQ(cutter.Vcount(), 2);
        expectConsistent(line);
    }
}

// ---- trim and clip against an outline ---------------------------------------------

// Square A from (0, 0) to (100, 100) and square B from (50, -20) to (150, 80), both
// clockwise: their outlines cross at (50, 0) and (100, 80).
class OutlineClip : public ChainTrim {
protected:
    void SetUp() override
    {
        ChainTrim::SetUp();
        chain(a, clockwiseSquare(0, 0, 100), {}, true);
        chain(b, clockwiseSquare(50, -20, 100), {}, true);
    }
    CMesh a;
    CMesh b;
};

TEST_F(OutlineClip, SideTrueKeepsThePartsInsideSideFalseThoseOutside)
{
    std::unique_ptr<CMesh> inside(a.clip2(nullptr, &b, true));
    EXPECT_EQ(segments(*inside), sorted({S(100, 80, 100, 0), S(100, 0, 50, 0)}));
    expectConsistent(*inside);

    CMesh b2;
    chain(b2, clockwiseSquare(50, -20, 100), {}, true);
    std::unique_ptr<CMesh> outside(a.clip2(nullptr, &b2, false));
    EXPECT_EQ(segments(*outside), sorted({S(0, 0, 0, 100), S(0, 100, 100, 100), S(100, 100, 100, 80),
                                          S(50, 0, 0, 0)}));
    expectConsistent(*outside);

    // The source is unchanged; the clipping outline was split at both crossings.
    EXPECT_EQ(a.Ecount(), 4);
    EXPECT_EQ(b.Ecount(), 6);
    expectConsistent(b);
}

// The square (0, 0)-(10, 10) against the rectangle (5, -5)-(15, 15), both clockwise:
// the outlines cross at (5, 0) and (5, 10), so the midpoints (2.5, 0), (7.5, 0),
// (2.5, 10) and (7.5, 10) of the split sides of the square lie level with nodes of
// the rectangle. The square's sides, extended by the 5-unit segment slack, also
// reach the rectangle's sides at (15, 0), (15, 10), (10, -5) and (10, 15).
TEST_F(ChainTrim, ClipKeepsTheRightSidesWhenMidpointsAreLevelWithNodes)
{
    struct Case {
        bool side;
        std::vector<Seg> kept;
    };
    const Case cases[] = {
        // Inside the rectangle: the right half of the square.
        {true, {S(5, 10, 10, 10), S(10, 10, 10, 0), S(10, 0, 5, 0)}},
        // Outside it: the left half.
        {false, {S(0, 0, 0, 10), S(0, 10, 5, 10), S(5, 0, 0, 0)}},
    };
    for (const Case& c : cases) {
        CMesh a, b;
        chain(a, clockwiseSquare(0, 0, 10), {}, true);
        chain(b, {P(5, -5), P(5, 15), P(15, 15), P(15, -5)}, {}, true);

        std::unique_ptr<CMesh> result(a.clip2(nullptr, &b, c.side));
        EXPECT_EQ(segments(*result), sorted(c.kept)) << "side " << c.side;
        expectConsistent(*result);
        EXPECT_EQ(a.Ecount(), 4);

        // The clipping outline keeps its shape: every node it gained lies on one of
        // its sides, both real crossings are among them, and the sides still add up
        // to the rectangle's perimeter.
        const auto nodes = nodePositions(b);
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), std::pair<long, long>{5000, 0}), nodes.end());
        EXPECT_NE(std::find(nodes.begin(), nodes.end(), std::pair<long, long>{5000, 10000}), nodes.end());
        double perimeter = 0;
        for (const auto& [id, e] : b.edges())
            perimeter += absc(e->VertexPos(1) - e->VertexPos(0), false);
        EXPECT_NEAR(perimeter, 60.0, 1e-6);
        for (const auto& [id, v] : b.vertices()) {
            const bool onSide = ((v->v.x == 5 || v->v.x == 15) && v->v.y >= -5 && v->v.y <= 15) ||
                                ((v->v.y == -5 || v->v.y == 15) && v->v.x >= 5 && v->v.x <= 15);
            EXPECT_TRUE(onSide) << v->v.x << ", " << v->v.y;
        }
        expectConsistent(b);
    }
}

TEST_F(OutlineClip, UnionOutlineOwnsAllItsNodesAndIsOneClosedLoop)
{
    std::unique_ptr<CMesh> outline(a.clip(nullptr, &b));
    // A without its part inside B, then B without its part inside A, joined at the
    // two crossings.
    EXPECT_EQ(segments(*outline),
              sorted({S(0, 0, 0, 100), S(0, 100, 100, 100), S(100, 100, 100, 80), S(100, 80, 150, 80),
                      S(150, 80, 150, -20), S(150, -20, 50, -20), S(50, -20, 50, 0), S(50, 0, 0, 0)}));
    // Every edge's nodes are nodes of the result itself, not of a temporary copy.
    expectConsistent(*outline);
    EXPECT_EQ(outline->Vcount(), 8);
    EXPECT_TRUE(outline->isClosed());
    EXPECT_EQ(a.Ecount(), 4);
}

TEST_F(OutlineClip, PolygonIntersectionThroughClipper)
{
    CMesh p, q;
    chain(p, {P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, {}, true);
    // Coordinates go to thousandths, truncated: 50.0004 becomes 50.
    chain(q, {P(50.0004, 50), P(150, 50), P(150, 150), P(50.0004, 150)}, {}, true);
    std::unique_ptr<CMesh> both(p.clip3(nullptr, &q, false));
    EXPECT_EQ(nodePositions(*both),
              (std::vector<std::pair<long, long>>{{50000, 50000}, {50000, 100000}, {100000, 50000},
                                                  {100000, 100000}}));
    // Four sides, the last node joined back to the first.
    EXPECT_EQ(both->Ecount(), 4);
    EXPECT_TRUE(both->isClosed());
    expectConsistent(*both);
    EXPECT_EQ(p.Vcount(), 4);

    CMesh far;
    chain(far, {P(500, 500), P(600, 500), P(600, 600)}, {}, true);
    std::unique_ptr<CMesh> none(p.clip3(nullptr, &far, false));
    EXPECT_EQ(none->Vcount(), 0);

    // Coordinates the library cannot take give an empty result, not a crash.
    CMesh huge;
    chain(huge, {P(0, 0), P(1e300, 0), P(0, 1e300)}, {}, true);
    std::unique_ptr<CMesh> refused(p.clip3(nullptr, &huge, false));
    EXPECT_EQ(refused->Vcount(), 0);
}

// ---- inside tests -----------------------------------------------------------------

TEST_F(ChainTrim, ConvexTestNeedsAClockwiseOutline)
{
    CMesh cw, ccw;
    chain(cw, clockwiseSquare(0, 0, 100), {}, true);
    chain(ccw, {P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, {}, true);
    EXPECT_TRUE(cw.inPolygon3(probe(P(50, 50)), false));
    EXPECT_FALSE(ccw.inPolygon3(probe(P(50, 50)), false));
    EXPECT_FALSE(cw.inPolygon3(probe(P(150, 50)), false));

    // Midpoint (120, 50) lies outside, but the edge crosses the first side of the
    // outline (x = 0) before the side the midpoint lies beyond is reached.
    CEdge* crossing = probe(P(-10, 50), P(250, 50));
    EXPECT_FALSE(cw.inPolygon3(crossing, false));
    EXPECT_TRUE(cw.inPolygon3(crossing, true));
}

TEST_F(ChainTrim, CrossingAndWindingTestsAgreeWithTheShapeOfAnL)
{
    // An L: [0, 100] x [0, 50] together with [0, 50] x [0, 100].
    const Points l = {P(0, 0), P(100, 0), P(100, 50), P(50, 50), P(50, 100), P(0, 100)};
    Points reversed(l.rbegin(), l.rend());
    std::mt19937 gen(12345);
    std::uniform_real_distribution<double> coord(-20, 120);
    for (const Points& outline : {l, reversed}) {
        CMesh m;
        chain(m, outline, {}, true);
        int tested = 0;
        while (tested < 300) {
            const double x = coord(gen), y = coord(gen);
            // Keep well off the boundary lines (the probe edge spans +-0.5 around c).
            auto near = [](double v, double line) { return std::fabs(v - line) < 1.0; };
            if (near(x, 0) || near(x, 50) || near(x, 100) || near(y, 0) || near(y, 50) || near(y, 100))
                continue;
            const bool inside = (x > 0 && x < 100 && y > 0 && y < 50) || (x > 0 && x < 50 && y > 0 && y < 100);
            CEdge* e = probe(P(x, y));
            EXPECT_EQ(m.inPolygon(e), inside) << x << ", " << y;
            EXPECT_EQ(m.inPolygon2(e), inside) << x << ", " << y;
            probes.clear();
            ++tested;
        }
    }
    CMesh two;
    chain(two, {P(0, 0), P(100, 100)});
    EXPECT_FALSE(two.inPolygon(probe(P(50, 50))));
}

// A point level with a node of the outline meets two of its sides at that node; the
// node must count once (one end of each side inclusive, the other exclusive), or a
// point beside a corner flips from outside to inside.
TEST_F(ChainTrim, WindingTestCountsANodeLevelWithThePointOnce)
{
    struct Case {
        double x, y;
        bool inside;
    };
    // A diamond with corners (5, 0), (10, 5), (5, 10) and (0, 5).
    const Points diamond = {P(5, 0), P(10, 5), P(5, 10), P(0, 5)};
    const Case diamondCases[] = {
        {-5, 5, false}, {15, 5, false},  // level with the side corners
        {5, 5, true},   {2, 5, true},  {8, 5, true},
        {-5, 10, false}, {15, 10, false},  // level with the top corner
        {-5, 0, false}, {15, 0, false},    // level with the bottom corner
    };
    // An L with a reflex corner at (50, 50) and a convex one at (100, 50).
    const Points l = {P(0, 0), P(100, 0), P(100, 50), P(50, 50), P(50, 100), P(0, 100)};
    const Case lCases[] = {
        {-10, 50, false}, {25, 50, true}, {150, 50, false},
        {-10, 0, false},  {150, 0, false}, {-10, 100, false},
    };
    auto check = [&](const Points& outline, const auto& cases, const char* name) {
        Points reversed(outline.rbegin(), outline.rend());
        for (const Points& pts : {outline, reversed}) {
            CMesh m;
            chain(m, pts, {}, true);
            for (const Case& c : cases)
                EXPECT_EQ(m.inPolygon2(probe(P(c.x, c.y))), c.inside) << name << " " << c.x << ", " << c.y;
        }
    };
    check(diamond, diamondCases, "diamond");
    check(l, lCases, "L");

    // A square with a node halfway up each vertical side: (-5, 5) is level with the
    // node on the left side and the one on the right.
    CMesh square;
    chain(square, {P(0, 0), P(0, 5), P(0, 10), P(10, 10), P(10, 5), P(10, 0)}, {}, true);
    EXPECT_FALSE(square.inPolygon2(probe(P(-5, 5))));
    EXPECT_TRUE(square.inPolygon2(probe(P(3, 5))));
    EXPECT_FALSE(square.inPolygon2(probe(P(15, 5))));
}

// ---- extension ----------------------------------------------------------------------

TEST_F(ChainTrim, ExtendMovesAnOpenEndOutToTheNearestBoundary)
{
    struct Case {
        double boundaryX;
        CVector start, end;
    };
    // A boundary within the line (x = 5) is no extension: nothing moves.
    for (const Case& c : {Case{15, P(0, 0), P(15, 0)}, Case{-5, P(-5, 0), P(10, 0)}, Case{5, P(0, 0), P(10, 0)}}) {
        CMesh line, boundary;
        chain(line, {P(0, 0), P(10, 0)});
        chain(boundary, {P(c.boundaryX, -10), P(c.boundaryX, 10)});
        line.extendEdge(&boundary);
        EXPECT_EQ(segments(line), sorted({S(c.start.x, c.start.y, c.end.x, c.end.y)})) << c.boundaryX;
    }
}

TEST_F(ChainTrim, ExtendTakesTheLastEdgeOfAChainAndTheFirstOfEqualCandidates)
{
    CMesh polyline, boundary;
    chain(polyline, {P(0, 0), P(10, 0), P(10, 10)});
    chain(boundary, {P(-20, 30), P(40, 30)});
    polyline.extendEdge(&boundary);
    EXPECT_EQ(segments(polyline), sorted({S(0, 0, 10, 0), S(10, 0, 10, 30)}));

    // Boundaries 5 beyond the start and 5 beyond the end are equally near: the one
    // with the lower edge id decides which end moves, and the other end stays.
    for (bool startFirst : {true, false}) {
        CMesh line, both;
        chain(line, {P(0, 0), P(10, 0)});
        const double first = startFirst ? -5 : 15, second = startFirst ? 15 : -5;
        chain(both, {P(first, -10), P(first, 10)});
        chain(both, {P(second, -10), P(second, 10)});
        int jiter = -1, iter = -2;
        CVector hit;
        line.intersect_near(0, jiter, &both, hit, iter);
        EXPECT_EQ(iter, 0);
        EXPECT_EQ(jiter, startFirst ? 0 : 1);
        line.extendEdge(&both);
        EXPECT_EQ(segments(line), startFirst ? sorted({S(-5, 0, 10, 0)}) : sorted({S(0, 0, 15, 0)}));
    }
}

TEST_F(ChainTrim, ExtendLeavesClosedOutlinesAndMissesAlone)
{
    // The triangle's first node is a corner of a closed loop, not an open end: the
    // boundary at x = -5 would otherwise pull it out and bend the outline.
    CMesh loop, boundary;
    chain(loop, {P(0, 0), P(10, 0), P(0, 10)}, {}, true);
    chain(boundary, {P(-5, -30), P(-5, 30)});
    loop.extendEdge(&boundary);
    EXPECT_EQ(segments(loop), sorted({S(0, 0, 10, 0), S(10, 0, 0, 10), S(0, 10, 0, 0)}));

    // A boundary parallel to the line, and an empty one, give no crossing.
    CMesh line, parallel, nothing;
    chain(line, {P(0, 0), P(10, 0)});
    chain(parallel, {P(0, 5), P(10, 5)});
    int jiter = 7, iter = 0;
    CVector hit;
    line.intersect_near(0, jiter, &parallel, hit, iter);
    EXPECT_EQ(iter, -1);
    line.intersect_near(3, jiter, &parallel, hit, iter);  // no edge 3
    EXPECT_EQ(iter, -1);
    line.extendEdge(&nothing);
    EXPECT_EQ(segments(line), sorted({S(0, 0, 10, 0)}));
}

// ---- small queries --------------------------------------------------------------------

TEST_F(ChainTrim, IsEdgeInEitherDirection)
{
    CMesh m;
    auto nodes = chain(m, {P(0, 0), P(10, 0), P(20, 0), P(30, 0)});
    new CEdge(nodes[3], nodes[2], -1);
    EXPECT_TRUE(m.isEdge(2, 3));
    EXPECT_TRUE(m.isEdge(3, 2));
    EXPECT_TRUE(m.isEdge(1, 0));
    EXPECT_FALSE(m.isEdge(0, 2));
    EXPECT_FALSE(m.isEdge(0, 9));
}

}  // namespace

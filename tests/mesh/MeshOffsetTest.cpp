// Offset of edge chains: corners at the meeting point of the offset lines, straight
// runs at the midpoint of their neighbours (also on long sampled curves), chain ends,
// repeated points, the cut-out of an edge the offset turned round, and the distance
// from a point to the nearest edge line.
#include "EdgeChainFixture.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Points = std::vector<CVector>;

constexpr double kDeg = 3.14159265358979 / 180.0;

CVector pt(double x, double y)
{
    return CVector(x, y, 0, 1);
}

class ChainOffset : public EdgeChainTest {
protected:
    // Offsets the chain through pts by u into a copy and answers the copy's nodes.
    Points offsetOf(const Points& pts, float u)
    {
        chain(source, pts);
        CMesh copy(source);
        source.offset(u, &copy);
        return copy.getVectors();
    }

    static void expectPoints(const Points& actual, const Points& expected, double tol = 1e-6)
    {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_NEAR(actual[i].x, expected[i].x, tol) << "node " << i;
            EXPECT_NEAR(actual[i].y, expected[i].y, tol) << "node " << i;
        }
    }

    CMesh source;
};

struct OffsetCase {
    const char* name;
    Points chain;
    float u;
    Points expected;
};

void PrintTo(const OffsetCase& c, std::ostream* os)
{
    *os << c.name;
}

class ChainOffsetTable : public ChainOffset, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(ChainOffsetTable, NodesGoToTheHandWorkedOffsetPoints)
{
    const OffsetCase& c = GetParam();
    expectPoints(offsetOf(c.chain, c.u), c.expected, 1e-4);
}

// Each expected point is worked from the offset lines: y = u along the x axis, x = 10 - u
// along the vertical edge, and so on.
INSTANTIATE_TEST_SUITE_P(
    Chains, ChainOffsetTable,
    ::testing::Values(
        OffsetCase{"CornerLeft", {pt(0, 0), pt(10, 0), pt(10, 10)}, 1,
                   {pt(0, 1), pt(9, 1), pt(9, 10)}},
        OffsetCase{"CornerRight", {pt(0, 0), pt(10, 0), pt(10, 10)}, -1,
                   {pt(0, -1), pt(11, -1), pt(11, 10)}},
        // The middle node of a straight run takes the midpoint of its neighbours'
        // offset points, (5, 2), not its own (4, 2).
        OffsetCase{"StraightRun", {pt(0, 0), pt(4, 0), pt(10, 0)}, 2,
                   {pt(0, 2), pt(5, 2), pt(10, 2)}},
        // The repeated last point keeps the offset point of the point it repeats;
        // its own zero-length edge would put it at (10, 11).
        OffsetCase{"RepeatedPoint",
                   {pt(0, 0), pt(10, 0), pt(10, 10), pt(10, 10)},
                   1, {pt(0, 1), pt(9, 1), pt(9, 10), pt(9, 10)}},
        // A U whose offset turns the middle edge round: the edges before and after it
        // are parallel, so there is no crossing to cut it out at and nothing moves.
        OffsetCase{"ReversedEdgeInAU",
                   {pt(0, 0), pt(10, 0), pt(10, 2), pt(0, 2)},
                   1.5f,
                   {pt(0, 1.5), pt(8.5, 1.5), pt(8.5, 0.5),
                    pt(0, 0.5)}},
        // The chain turns straight back: the two offset lines are parallel and never
        // meet, so the turning node takes its first edge's offset end (10, 1) rather
        // than a miss marker next to the origin.
        OffsetCase{"TurnBack", {pt(0, 0), pt(10, 0), pt(5, 0)}, 1,
                   {pt(0, 1), pt(10, 1), pt(5, -1)}}),
    [](const ::testing::TestParamInfo<OffsetCase>& info) { return std::string(info.param.name); });

TEST_F(ChainOffset, FiveDegreeTurnIsAStraightRunSixDegreesACorner)
{
    // Two edges of length 10 meeting at (10, 0), the second turned left by the angle.
    auto turned = [](double deg) {
        return Points{P(0, 0), P(10, 0), P(10 + 10 * std::cos(deg * kDeg), 10 * std::sin(deg * kDeg))};
    };
    {
        // Straight run: midpoint of (0, 1) and the far end moved by the left normal
        // (-sin 5, cos 5) of the second edge.
        const double s = std::sin(5 * kDeg), c = std::cos(5 * kDeg);
        const Points out = offsetOf(turned(5), 1);
        expectPoints({out[1]}, {P((10 + 10 * c - s) / 2, (1 + 10 * s + c) / 2)});
    }
    {
        // Corner: y = 1 meets the second offset line at x = 10 - tan 3 degrees.
        CMesh other;
        chain(other, turned(6));
        CMesh copy(other);
        other.offset(1, &copy);
        expectPoints({copy.Vector(1)}, {P(10 - std::tan(3 * kDeg), 1)});
    }
}

TEST_F(ChainOffset, AReversedEdgeIsCutOutAtTheCrossingOfItsNeighbours)
{
    // The second edge, 2 units long, is turned round by an offset of 1.5 (node 1 at
    // (8.5, 1.5), node 2 at (8.5, 1.197)); nodes 1 and 2 both move to where the last
    // edge's offset line crosses the first offset edge, y = 1.5.
    const Points out = offsetOf({P(0, 0), P(10, 0), P(10, 2), P(4, 6)}, 1.5f);
    // The last edge runs along (-6, 4); its left normal is (-4, -6) / sqrt 52, so its
    // offset line passes through A = (10, 2) + 1.5 (-4, -6) / sqrt 52.
    const double len = std::sqrt(52.0);
    const double ax = 10 - 6 / len, ay = 2 - 9 / len;
    const double s = (1.5 - ay) / 4;  // A + s (-6, 4) reaches y = 1.5
    const double x = ax - 6 * s;
    expectPoints(out, {P(0, 1.5), P(x, 1.5), P(x, 1.5), P(4 - 6 / len, 6 - 9 / len)});
    EXPECT_NEAR(x, 8.046, 1e-3);
    EXPECT_NEAR(out[3].x, 3.168, 1e-3);
    EXPECT_NEAR(out[3].y, 4.752, 1e-3);
}

TEST_F(ChainOffset, SampledArcOfStraightRunsOffsetsWithoutEndlessRecursion)
{
    // A quarter circle of radius 100 sampled every 2 degrees, counter-clockwise, so every
    // inner node is a straight run next to straight runs; its left side is the centre.
    Points arc;
    for (int i = 0; i <= 45; ++i)
        arc.push_back(P(100 * std::cos(2 * i * kDeg), 100 * std::sin(2 * i * kDeg)));
    const Points out = offsetOf(arc, 10);
    ASSERT_EQ(out.size(), arc.size());
    // Each inner node lands near radius 90 (the midpoint of two points 4 degrees apart
    // on radius 90 lies at 90 cos 2 = 89.95) and stays at its own angle.
    for (size_t i = 1; i + 1 < out.size(); ++i) {
        EXPECT_NEAR(std::hypot(out[i].x, out[i].y), 90, 0.1) << i;
        EXPECT_NEAR(std::atan2(out[i].y, out[i].x), 2 * double(i) * kDeg, 1e-3) << i;
    }
}

TEST_F(ChainOffset, SourceStaysAndANodeWithoutEdgesStaysWhereItIs)
{
    chain(source, {P(0, 0), P(10, 0)});
    node(source, P(50, 50));
    CMesh copy(source);
    source.offset(3, &copy);
    expectPoints(source.getVectors(), {P(0, 0), P(10, 0), P(50, 50)});
    expectPoints(copy.getVectors(), {P(0, 3), P(10, 3), P(50, 50)});
}

TEST_F(ChainOffset, EdgeNormalOfACornerIsTheMeanOfItsEdgeNormals)
{
    auto nodes = chain(source, {P(0, 0), P(10, 0), P(10, 10)});
    const CVector n = nodes[1]->getEdgeNormal(0);
    EXPECT_NEAR(n.x, -std::sqrt(0.5), 1e-6);
    EXPECT_NEAR(n.y, std::sqrt(0.5), 1e-6);
}

TEST_F(ChainOffset, DistanceToTheNearestEdgeLine)
{
    EXPECT_FLOAT_EQ(source.min_dist_toEdge(P(1, 1), nullptr), 1e10f);
    chain(source, {P(0, 5), P(10, 5), P(20, 5)});
    EXPECT_NEAR(source.min_dist_toEdge(P(5, 8), nullptr), 3, 1e-6);
    // The distance is to the edge's infinite line, wherever along it the point lies.
    EXPECT_NEAR(source.min_dist_toEdge(P(57, 8), nullptr), 3, 1e-6);
    EXPECT_NEAR(source.min_dist_toEdge(P(-30, 1), nullptr), 4, 1e-6);
}

}  // namespace

// The compact box a figure keeps answers as the CAABB it stands for, whatever is added.
#include "figure/FigureBox.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

void expectSame(const CFigureBox& ours, const CAABB& plain, const std::string& what)
{
    const CAABB b = ours.aabb();
    for (const auto& [got, want] : {std::pair{b.min, plain.min}, std::pair{b.max, plain.max}}) {
        EXPECT_EQ(got.x, want.x) << what;
        EXPECT_EQ(got.y, want.y) << what;
        EXPECT_EQ(got.z, want.z) << what;
        EXPECT_EQ(got.w, 1.0) << what;
    }
    EXPECT_EQ(ours.isEmpty(), plain.isEmpty()) << what;
    CAABB copy = plain;
    const CVector c = ours.center(), pc = copy.center();
    if (!plain.isEmpty()) {
        EXPECT_EQ(c.x, pc.x) << what;
        EXPECT_EQ(c.y, pc.y) << what;
        EXPECT_EQ(c.z, pc.z) << what;
    }
}

}  // namespace

TEST(FigureBoxTest, answersAsTheBoxItStandsForThroughPointsBoxesAndEmpties)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CAABB unit;
    unit.add(CVector(0, 0, 0, 1));
    unit.add(CVector(1, 1, 1, 1));
    const CAABB empty;
    struct Step {
        const char* what;
        bool isBox;
        CVector p;
        CAABB b;
    };
    const std::vector<Step> steps = {
        {"a point", false, CVector(3, -2, 5, 1), {}},
        {"an empty box", true, {}, empty},
        {"a point with w 0", false, CVector(-7, 4, 0, 0), {}},
        {"a box", true, {}, unit},
        {"a NaN point", false, CVector(nan, nan, nan, 1), {}},
        {"a huge point", false, CVector(1e300, -1e300, 2e-310, 1), {}},
        {"the empty box again", true, {}, empty},
    };
    CMesh mesh;
    CFigureBox ours(mesh);
    CAABB plain;
    expectSame(ours, plain, "made");
    for (const Step& s : steps) {
        if (s.isBox) {
            ours.add(s.b);
            plain.add(s.b);
        } else {
            ours.add(s.p);
            plain.add(s.p);
        }
        expectSame(ours, plain, s.what);
    }
    // Taken from a box and emptied again.
    CFigureBox from(mesh);
    from = unit;
    expectSame(from, unit, "from a box");
    from.empty();
    plain.empty();
    expectSame(from, plain, "emptied");
    EXPECT_TRUE(from == CFigureBox(mesh));
}

// A box that follows its mesh's chain reads what a box emptied and grown by the chain's
// points would hold, as the points move; a chain it cannot follow leaves it kept.
TEST(FigureBoxTest, aFollowedBoxReadsTheChainsPointsAsAKeptBoxWouldHoldThem)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<CVector> points;
        bool follows;
    };
    std::vector<CVector> eight;
    for (int k = 0; k < int(CFigureBox::kFollowedPoints); ++k)
        eight.emplace_back(k, -k, 0, 1);
    const std::vector<Case> cases = {
        {"a line", {CVector(3, -2, 0, 1), CVector(-1, 4, 0, 1)}, true},
        {"a line standing on one point", {CVector(5, 5, 5, 1), CVector(5, 5, 5, 1)}, true},
        {"negative zeros", {CVector(-0.0, 0.0, -0.0, 1), CVector(0.0, -0.0, 0.0, 1)}, true},
        {"a short polyline in space", {CVector(1, 2, 3, 1), CVector(-4, 5, -6, 1), CVector(7, -8, 9, 1)}, true},
        {"beyond the empty box's corners", {CVector(1e300, -1e300, 0, 1), CVector(2e38, -2e38, 0, 1)}, true},
        {"a NaN point", {CVector(0, 0, 0, 1), CVector(nan, 1, 0, 1)}, false},
        {"too many points", eight, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh mesh;
        mesh.setChain(c.points, std::vector<float>(c.points.size(), 0.0f));
        CAABB plain;
        for (const CVector& p : c.points)
            plain.add(p);
        CFigureBox box(mesh);
        box = plain;
        box.followMeshIfSame();
        EXPECT_EQ(box.followsMesh(), c.follows);
        expectSame(box, plain, "set");
        // The chain moves: a followed box reads the moved points, a kept one stays.
        mesh.select = CMesh::all;
        mesh.translate(CVector(0, 0, 0, 1), CVector(10, 20, 30, 1));
        CAABB moved;
        for (const CVector& p : mesh.getVectors())
            moved.add(p);
        expectSame(box, c.follows ? moved : plain, "moved");
        // Another figure's box takes the corners over and keeps them.
        CMesh other;
        CFigureBox copy(other);
        copy = box;
        EXPECT_FALSE(copy.followsMesh());
        expectSame(copy, c.follows ? moved : plain, "copied");
        // Grown, it is kept from what it read.
        box.add(CVector(-100, -100, -100, 1));
        EXPECT_FALSE(box.followsMesh());
        CAABB grown = c.follows ? moved : plain;
        grown.add(CVector(-100, -100, -100, 1));
        expectSame(box, grown, "grown");
    }
}

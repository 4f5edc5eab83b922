// The compact box a figure keeps answers as the CAABB it stands for, whatever is added.
#include "figure/FigureBox.h"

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
    CFigureBox ours;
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
    CFigureBox from(unit);
    expectSame(from, unit, "from a box");
    from.empty();
    plain.empty();
    expectSame(from, plain, "emptied");
    EXPECT_TRUE(from == CFigureBox(empty));
}

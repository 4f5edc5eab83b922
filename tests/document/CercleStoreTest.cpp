// A drawing holding a circle, an arc, an ellipse and a group of two circles: saved and
// opened again it keeps every stored field of each, and a second save of the opened
// drawing gives the same bytes.
#include "StoreFixture.h"
#include "curves/Cercle.h"

#include <cmath>
#include <numbers>

namespace {

using CercleStoreTest = StoreTest;

// Straight-line distance over x, y and z; the vector's fourth component plays no part in it.
double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

TEST_F(CercleStoreTest, circlesArcsEllipsesAndGroupsOfCirclesSurviveASaveAndOpen)
{
    CDraw d;
    ASSERT_TRUE(d.AddCircle(P(1.5, -2), 3.0f));
    ASSERT_TRUE(d.AddArc(P(0, 0), P(10, 0), float(std::numbers::pi / 2)));
    // The ellipse is set up by hand: both control points and the step value must be in place
    // before DrawEllipse gets the third point, here 4 along x and 2 along y from (5, 5).
    auto* ellipse = new CCercle();
    ellipse->presses().control1 = P(5, 5);
    ellipse->presses().control2 = P(9, 5);
    ellipse->it = 2;
    ASSERT_TRUE(ellipse->DrawEllipse(false, nullptr, P(5, 7)));
    ellipse->addtovec(nullptr);
    d.create(ellipse, -1);
    // The test reads a and b again after the save, so both must stay alive inside the group until
    // the comparisons end.
    auto* a = new CCercle(P(20, 0), 2.0f, false);
    auto* b = new CCercle(P(30, 0), P(34, 0), false);
    auto* group = new CLibS();
    group->add(a);
    group->add(b);
    group->updatecore();
    d.create(group, -1);

    const Bytes first = fileOf(d);
    CDraw back;
    ASSERT_EQ(openError(back, first), "");
    // Stops the test on a mismatch, since the loop below indexes both lists with one counter.
    ASSERT_EQ(back.fig.size(), d.fig.size());

    std::vector<std::pair<CFigure*, CFigure*>> pairs;
    for (std::size_t i = 0; i < d.fig.size(); ++i)
        pairs.emplace_back(d.fig[i], back.fig[i]);
    auto* g2 = dynamic_cast<CLibS*>(back.fig.back());
    ASSERT_NE(g2, nullptr);
    ASSERT_EQ(g2->getnblibelemt(), 2);
    // A group is no CCercle and would fail the cast below, so its pair gives way to its first
    // child and the second is appended: indices 0 to 2 are top-level figures, 3 and 4 the
    // children.
    pairs.back() = {a, g2->getEl(0)};
    pairs.emplace_back(b, g2->getEl(1));
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        SCOPED_TRACE("figure " + std::to_string(i));
        auto* want = dynamic_cast<CCercle*>(pairs[i].first);
        auto* got = dynamic_cast<CCercle*>(pairs[i].second);
        ASSERT_NE(want, nullptr);
        ASSERT_NE(got, nullptr);
        EXPECT_LT(dist(got->Ct, want->Ct), 1e-12);
        EXPECT_EQ(got->start, want->start);
        EXPECT_EQ(got->deg, want->deg);
        ASSERT_EQ(got->ContP.size(), want->ContP.size());
        for (std::size_t k = 0; k < want->ContP.size(); ++k)
            EXPECT_LT(dist(got->ContP[k], want->ContP[k]), 1e-12) << "point " << k;
        // Only the knots in use are compared, as Kn may be longer: ncp 4 with deg 3 would give 8,
        // indices 0 to 7.
        const std::size_t used = std::size_t(want->ncp + want->deg + 1);
        ASSERT_GE(got->Kn.size(), used);
        for (std::size_t k = 0; k < used; ++k)
            EXPECT_DOUBLE_EQ(got->Kn[k], want->Kn[k]) << "knot " << k;
        if (i < 3) {  // the group's children never went through the drawing's layer
            EXPECT_EQ(got->getLayer().name, want->getLayer().name);
        }
    }
    // Also covers stored data that the field checks above do not read.
    EXPECT_EQ(fileOf(back), first);
}

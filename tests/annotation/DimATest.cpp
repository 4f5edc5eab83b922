// The angular dimension as a figure: its build from two line picks (arc, value text,
// heads and ticks as children in a fixed order), its hit test on the tick ends and
// the text, and its move (the whole, or the text alone).
#include "annotation/DimA.h"
#include "figure/FigureFixture.h"

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace {

class DimATest : public FigureTest {
protected:
    // Two lines crossing at the origin, the first along x picked at (100, 0), the
    // second along y picked at (0, 100).
    static void quarterTurn(CDimA& d)
    {
        d.addSL({P(-20, 0), P(100, 0), P(200, 0)});
        d.addSL({P(0, -20), P(0, 100), P(0, 200)});
    }
    static std::vector<CVector> nodes(CFigure* f) { return f->mesh.getVectors(); }
};

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

}  // namespace

TEST_F(DimATest, AQuarterTurnBuildsTheArcTheTextAndTheEndsInChildOrder)
{
    CDimA d;
    quarterTurn(d);
    ASSERT_TRUE(d.getCharge(nullptr));
    ASSERT_EQ(d.getnblibelemt(), 6);
    const char* names[] = {"CLine", "CLine", "CLine", "CLine", "CCercle", "CTextZar"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(d.getEl(i)->getName(), names[i]) << "child " << i;

    auto* arc = dynamic_cast<CCercle*>(d.getEl(CDimA::kArc));
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(dist(arc->Ct, P(0, 0)), 0, 1e-9);
    EXPECT_NEAR(arc->computeAngle(), std::numbers::pi / 2, 1e-9);
    auto* text = dynamic_cast<CTextZar*>(d.getEl(CDimA::kText));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->mtext, "90.000deg");

    // The heads end on the arc's ends (the hit points) and the ticks cross there,
    // along the radius: 40 pixels long, their middles on the ends.
    const CVector ends[2] = {P(100, 0), P(0, 100)};
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k == 0 ? "first end" : "second end");
        const std::vector<CVector> head = nodes(d.getEl(k == 0 ? CDimA::kArrow1 : CDimA::kArrow2));
        ASSERT_EQ(head.size(), 4u);
        EXPECT_LT(dist(head.front(), ends[k]), 1.5);
        EXPECT_LT(dist(head.back(), ends[k]), 1.5);
        const std::vector<CVector> t = nodes(d.getEl(k == 0 ? CDimA::kTick1 : CDimA::kTick2));
        ASSERT_EQ(t.size(), 2u);
        EXPECT_NEAR(dist(t[0], t[1]), 40, 1.5);
        EXPECT_LT(dist((t[0] + t[1]) / 2, ends[k]), 1.5);
        EXPECT_LT(std::fabs((t[1] - t[0]).dot(k == 0 ? P(0, 1) - P(0, 0) : P(1, 0) - P(0, 0))), 1.5);
    }
}

TEST_F(DimATest, ParallelLinesOrMissingPicksBuildNothing)
{
    CDimA parallel;
    parallel.addSL({P(0, 0), P(50, 0), P(100, 0)});
    parallel.addSL({P(0, 10), P(50, 10), P(100, 10)});
    EXPECT_FALSE(parallel.getCharge(nullptr));
    EXPECT_EQ(parallel.getnblibelemt(), 0);

    CDimA onePick;
    onePick.addSL({P(0, 0), P(50, 0), P(100, 0)});
    EXPECT_FALSE(onePick.getCharge(nullptr));
    EXPECT_EQ(onePick.getnblibelemt(), 0);
}

TEST_F(DimATest, HitsOnTheTickEndsSelectThatEndAndATextHitStays)
{
    CDimA d;
    quarterTurn(d);
    ASSERT_TRUE(d.getCharge(nullptr));
    const std::vector<CVector> t2 = nodes(d.getEl(CDimA::kTick2));
    const std::vector<CVector> t1 = nodes(d.getEl(CDimA::kTick1));

    d.PtinRegion(t2.front());
    EXPECT_FALSE(d.v1sel);
    EXPECT_TRUE(d.v2sel);
    EXPECT_TRUE(d.getEl(CDimA::kTick2)->glineb);
    EXPECT_FALSE(d.getEl(CDimA::kTick2)->glinee);

    d.PtinRegion(t1.back());
    EXPECT_TRUE(d.v1sel);
    EXPECT_FALSE(d.v2sel);
    EXPECT_TRUE(d.getEl(CDimA::kTick1)->glinee);
    EXPECT_FALSE(d.getEl(CDimA::kTick2)->glineb);

    CFigure* text = d.getEl(CDimA::kText);
    d.PtinRegion(text->box.center());
    EXPECT_TRUE(d.tsel);
    d.PtinRegion(P(-300, -300));
    EXPECT_FALSE(d.v1sel);
    EXPECT_FALSE(d.v2sel);
    EXPECT_TRUE(d.tsel);
    // A later press on the dimension away from the text takes it whole again.
    EXPECT_TRUE(d.PtinRegion(t1.front() + (t1.back() - t1.front()) * 0.35));
    EXPECT_FALSE(d.tsel);
}

TEST_F(DimATest, AMoveTakesTheWholeDimensionOrWithTheTextHitTheTextAlone)
{
    for (bool textHit : {false, true}) {
        SCOPED_TRACE(textHit ? "text hit" : "no text hit");
        CDimA d;
        quarterTurn(d);
        ASSERT_TRUE(d.getCharge(nullptr));
        d.tsel = textHit;
        std::vector<std::vector<CVector>> before;
        for (int i = 0; i < 6; ++i)
            before.push_back(nodes(d.getEl(i)));
        d.translate(nullptr, nullptr, P(0, 0), P(30, -10));
        for (int i = 0; i < 6; ++i) {
            const std::vector<CVector> after = nodes(d.getEl(i));
            ASSERT_EQ(after.size(), before[std::size_t(i)].size());
            const bool moves = !textHit || i == CDimA::kText;
            for (std::size_t k = 0; k < after.size(); ++k)
                EXPECT_LT(dist(after[k], before[std::size_t(i)][k] + (moves ? P(30, -10) - P(0, 0) : CVector(0, 0, 0, 0))), 1e-6)
                    << "child " << i << " node " << k;
        }
    }
}

// Process-wide mouse state and the pixel rotation of CTransform.
#include "figure/Mouse.h"
#include "figure/Translate.h"

#include <gtest/gtest.h>

namespace {

class MouseTest : public ::testing::Test {
protected:
    void SetUp() override { CMouse::reset(); }
    void TearDown() override { CMouse::reset(); }
};

TEST_F(MouseTest, everyObjectSeesTheSameState)
{
    CMouse view, drawing;
    EXPECT_FALSE(drawing.getLBdownStatus());
    EXPECT_FALSE(drawing.getMove());
    EXPECT_EQ(drawing.getPrevPos(), CPoint(0, 0));
    EXPECT_EQ(drawing.getPostPos(), CPoint(0, 0));

    view.setLBdown(true);
    view.setMove(true);
    view.setPrevPos(CPoint(3, 4));
    view.setPostPos(CPoint(-5, 6));

    CMouse local;  // as the node drag makes one to read the positions
    EXPECT_TRUE(drawing.getLBdownStatus());
    EXPECT_TRUE(local.getMove());
    EXPECT_EQ(local.getPrevPos(), CPoint(3, 4));
    EXPECT_EQ(local.getPostPos(), CPoint(-5, 6));

    CMouse::reset();
    EXPECT_FALSE(local.getLBdownStatus());
    EXPECT_EQ(local.getPostPos(), CPoint(0, 0));
}

TEST(Transform, rotateendTurnsByTheAngleBetweenTheDirections)
{
    // x' = x cos t + y sin t, y' = -x sin t + y cos t, t = atan2(q) - atan2(p),
    // truncated toward zero: values worked by hand.
    const struct {
        CPoint p, q, expected;
    } cases[] = {
        {{10, 0}, {0, 10}, {0, -10}},   // t = pi/2
        {{0, 10}, {10, 0}, {-10, 0}},   // t = -pi/2
        {{3, 4}, {6, 8}, {3, 4}},       // t = 0
        {{10, 0}, {-5, 0}, {-10, 0}},   // t = pi
        {{10, 0}, {1, 1}, {7, -7}},     // t = pi/4: +-7.07 truncated
        {{-10, 0}, {-1, 1}, {-7, -7}},  // t = -pi/4: -7.07 and -7.07
    };
    CTransform t;
    for (const auto& c : cases) {
        CPoint p = c.p;
        t.rotateend(p, c.q);
        EXPECT_EQ(p, c.expected) << "p (" << c.p.x << ", " << c.p.y << ") q (" << c.q.x << ", " << c.q.y << ")";
    }
}

TEST(Transform, angleAndMirror)
{
    CTransform t;
    t.setAngle(1.25);
    EXPECT_EQ(t.getAngle(), 1.25);
    EXPECT_EQ(t.mirror(CPoint(-3, 9)), CPoint(-3, 9));
}

}  // namespace

// The 3-D views as a user meets them on a real X server: Ctrl with the wheel keeps the
// point under the pointer in every named view, parallel and in perspective.
#include "XvfbUser.h"

#include "curves/Bezier.h"

#include <cmath>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kSelectTool = 5043, kFit = 5018, kPerspective = 40142;
constexpr UINT kFront = 40149, kTop = 40147, kLeft = 40151, kSouthEast = 40160;

class ThreeDViewUser : public UserTest {
protected:
    // One wheel notch with Ctrl held: button 4 away from the user, 5 towards.
    void ctrlRoll(const char* button)
    {
        ASSERT_TRUE(xdotool({"keydown", "ctrl"}));
        ASSERT_TRUE(xdotool({"click", button}));
        ASSERT_TRUE(xdotool({"keyup", "ctrl"}));
        settle(200);
    }
};

// A curve drawn in the front view and a wall standing on another, looked at from each
// named view, fitted, parallel and in perspective: with the pointer on a point of the
// curve, two notches in and one out keep that point under the pointer.
TEST_F(ThreeDViewUser, CtrlWithTheWheelKeepsTheFiguresPointUnderThePointerInEveryView)
{
    command(kFront);
    settle(200);
    console("spline <-400,-200> <-300,-100> <-200,-250> <-100,-150>");
    CFigure* curve = drawing().fig.back();
    console("line <0,0> <0,300>");
    command(kSelectTool);
    const std::vector<CVector> along = points(curve);
    ASSERT_GT(along.size(), 20u);
    struct Case {
        const char* name;
        UINT view;
        bool perspective;
    };
    const Case cases[] = {{"front", kFront, false},       {"top", kTop, false},
                          {"left", kLeft, false},         {"south-east", kSouthEast, false},
                          {"south-east in perspective", kSouthEast, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        command(c.view);
        command(kFit);
        if (c.perspective != (CVector::getPerspective() != 0))
            command(kPerspective);
        settle(300);
        ASSERT_EQ(CVector::getPerspective() != 0, c.perspective);
        // A point a third along the curve, and one near its end in the next case.
        for (const std::size_t k : {along.size() / 3, along.size() - 3}) {
            const CVector point = along[k];
            const QPoint at = pixel(point);
            ASSERT_TRUE(viewport()->rect().contains(at)) << "the point is off the screen";
            moveAt(at);
            for (const char* button : {"4", "4", "5"}) {
                SCOPED_TRACE(button);
                const double before = drawing().getzoomrat();
                ASSERT_NO_FATAL_FAILURE(ctrlRoll(button));
                EXPECT_NE(drawing().getzoomrat(), before) << "no zoom";
                const QPoint now = pixel(point);
                EXPECT_LE(std::abs(now.x() - at.x()), 2);
                EXPECT_LE(std::abs(now.y() - at.y()), 2);
            }
        }
    }
    command(kPerspective);
}

TEST(ThreeDViewUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("ThreeDViewUser.*"); }

}  // namespace

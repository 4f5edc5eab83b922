// Arcs as a user drafting a floor plan makes them on a real X server: the arc from its
// centre by clicks and by drags, also on a wall that is already drawn, and the
// console's arc. Each step is read back from the figures' points.
#include "XvfbUser.h"

#include "app/CommandBar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <QApplication>
#include <QLineEdit>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kArc = 5078;

// Drawing units a point may lie off where the pointer put it: the view shows about
// two and a half units a pixel, and the pointer lands on whole pixels.
constexpr double kNear = 8;

double planeDist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

class DraftUser : public UserTest {
protected:
    std::vector<CCercle*> arcs()
    {
        std::vector<CCercle*> out;
        for (CCercle* c : figuresOf<CCercle>())
            if (!c->isFullCircle())
                out.push_back(c);
        return out;
    }
    void selectNothing()
    {
        command(kSelect);
        clickAt(QPoint(5, 5));
    }
    // The arc's centre, radius and end points lie where the user put them: every
    // sample on the circle, the first on the start, the last in the end direction.
    static void expectArc(CCercle* arc, const CVector& centre, const CVector& start, const CVector& endDirection,
                          const char* what)
    {
        SCOPED_TRACE(what);
        ASSERT_NE(arc, nullptr);
        const double radius = planeDist(start, centre);
        EXPECT_LT(planeDist(arc->getCenter(), centre), kNear);
        const std::vector<CVector> pts = points(arc);
        ASSERT_GE(pts.size(), 2u);
        for (const CVector& q : pts) {
            EXPECT_NEAR(planeDist(q, centre), radius, kNear) << q.x << ", " << q.y;
            EXPECT_NEAR(q.z, 0, 1e-9);
        }
        EXPECT_LT(planeDist(pts.front(), start), kNear);
        const double a = std::atan2(endDirection.y - centre.y, endDirection.x - centre.x);
        const CVector end = P(centre.x + radius * std::cos(a), centre.y + radius * std::sin(a));
        EXPECT_LT(planeDist(pts.back(), end), kNear);
    }
};

// The door swing: a quarter about the hinge, which lies on the wall, from the wall's
// line up to the door leaf. Three clicks make it, as do two clicks and a drag, and
// drags at every step (the presses count), one after the other with no other tool
// taken in between; the wall under the presses is neither selected nor changed.
TEST_F(DraftUser, TheArcFromItsCentreIsMadeByClicksAndDragsAlsoOnAWall)
{
    command(kLine);
    dragWorld(P(-500, -200), P(500, -200));
    key("Escape");
    ASSERT_EQ(figuresOf<CLine>().size(), 1u);
    CLine* wall = figuresOf<CLine>()[0];
    const std::vector<CVector> wallPoints = points(wall);

    command(kArc);
    clickWorld(P(0, -200));
    clickWorld(P(300, -200));
    clickWorld(P(0, 100));
    ASSERT_EQ(arcs().size(), 1u) << "three clicks made no arc";
    expectArc(arcs()[0], P(0, -200), P(300, -200), P(0, 100), "three clicks");

    clickWorld(P(-300, 200));
    clickWorld(P(-100, 200));
    dragWorld(P(-300, 350), P(-300, 400));
    ASSERT_EQ(arcs().size(), 2u) << "two clicks and a drag made no arc";
    expectArc(arcs()[1], P(-300, 200), P(-100, 200), P(-300, 400), "two clicks and a drag");

    dragWorld(P(200, 200), P(230, 230));
    dragWorld(P(400, 200), P(420, 180));
    dragWorld(P(380, 300), P(200, 400));
    ASSERT_EQ(arcs().size(), 3u) << "three drags made no arc";
    expectArc(arcs()[2], P(200, 200), P(400, 200), P(200, 400), "three drags");

    EXPECT_TRUE(drawing().vs.empty()) << "a press of the arc tool selected a figure";
    EXPECT_EQ(points(wall), wallPoints);
    EXPECT_EQ(drawing().fig.size(), 4u);
}

// The door swing typed in the console: a quarter about the hinge, in degrees as the
// verb's help says; a sweep past a full turn is refused with a message in the log.
TEST_F(DraftUser, TheConsolesArcSweepsDegrees)
{
    console("arc <100,-200> <-100,0> 90");
    ASSERT_EQ(arcs().size(), 1u);
    expectArc(arcs()[0], P(100, -200), P(-100, 0), P(-100, -400), "quarter");
    EXPECT_NEAR(arcs()[0]->computeAngle(), std::numbers::pi / 2, 1e-4);

    console("arc <100,-200> <-100,0> 400");
    EXPECT_EQ(drawing().fig.size(), 1u);
    EXPECT_NE(consoleLog().find("The sweep must lie within a full turn"), std::string::npos) << consoleLog();
}

TEST(DraftUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("DraftUser.*"); }

}  // namespace

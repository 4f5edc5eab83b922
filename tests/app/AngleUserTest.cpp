// The angular dimension as a user makes it on a real X server: a click on each of two
// lines gives an arc between them at the picked radius, its value the angle, with
// short extension lines only where the arc lies beyond a line's end.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using zar::xvfbuser::inkBox;
using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

constexpr UINT kLine = 5030, kSelect = 5043, kDimA = 5093;

class AngleUser : public UserTest {
protected:
    static double length(CFigure* f)
    {
        const std::vector<CVector> p = points(f);
        return p.size() < 2 ? 0 : planeDistance(p.front(), p.back());
    }
};

TEST_F(AngleUser, TwoClicksGiveAnArcBetweenTheLinesAtThePickedRadius)
{
    const double a = 31 * M_PI / 180;
    const CVector o = P(-150, -100);
    const CVector endA = o + CVector(300, 0, 0, 0), endB = o + CVector(300 * std::cos(a), 300 * std::sin(a), 0, 0);
    lineTool(o, endA);
    lineTool(o, endB);
    ASSERT_EQ(drawing().fig.size(), 2u);

    // A click on each line, 200 from their common end; the button held after the
    // second click places the arc, at 150 from the vertex between the lines.
    command(kDimA);
    clickWorld(o + CVector(200, 0, 0, 0));
    const CVector onB = o + CVector(200 * std::cos(a), 200 * std::sin(a), 0, 0);
    const CVector place = o + CVector(150 * std::cos(a / 2), 150 * std::sin(a / 2), 0, 0);
    dragWorld(onB, place);
    command(kSelect);
    ASSERT_EQ(drawing().fig.size(), 3u);
    auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->getnblibelemt(), 6);
    EXPECT_FALSE(dim->gethandle().empty());
    auto* label = dynamic_cast<CTextZar*>(dim->getEl(5));
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->mtext.toStdString().find("31"), std::string::npos) << label->mtext.toStdString();

    // The arc: every sample at the picked radius from the vertex, within the sector
    // between the two lines.
    const std::vector<CVector> arc = points(dim->getEl(2));
    ASSERT_GE(arc.size(), 3u);
    for (const CVector& s : arc) {
        EXPECT_NEAR(planeDistance(s, o), 150, 6) << s.x << ", " << s.y;
        const double at = std::atan2(s.y - o.y, s.x - o.x);
        EXPECT_GT(at, -0.05) << s.x << ", " << s.y;
        EXPECT_LT(at, a + 0.05) << s.x << ", " << s.y;
    }
    // The arc lies on both lines' reach: no extension line is longer than a short
    // overshoot, none reaches the vertex or past the lines' far ends.
    for (int i : {3, 4}) {
        const double l = length(dim->getEl(i));
        EXPECT_LT(l, 40) << "extension line " << i << " is " << l << " long";
    }
    // The picture: the dimension's ink stays within the lines' box and the label's.
    const QImage shot = screenshot("angle");
    const QRect ink = inkBox(shot, shot.rect().adjusted(4, 4, -4, -4));
    const QRect lines = QRect(pixel(o), pixel(endA)).normalized() | QRect(pixel(o), pixel(endB)).normalized();
    EXPECT_TRUE(lines.adjusted(-40, -60, 120, 60).contains(ink)) << "ink " << ink.x() << "," << ink.y() << " "
                                                                 << ink.width() << "x" << ink.height();
}

// Lines that do not reach the arc: the extension lines run from each line's end out to
// the arc, a little beyond it, and no further.
TEST_F(AngleUser, ExtensionLinesBridgeTheGapToTheArcOnly)
{
    const double a = 31 * M_PI / 180;
    const CVector o = P(-150, -100);
    const CVector u(std::cos(a), std::sin(a), 0, 0);
    // Both lines start 40 from their crossing and reach 120 from it.
    lineTool(o + CVector(40, 0, 0, 0), o + CVector(120, 0, 0, 0));
    lineTool(o + u * 40, o + u * 120);
    command(kDimA);
    clickWorld(o + CVector(100, 0, 0, 0));
    dragWorld(o + u * 100, o + CVector(200 * std::cos(a / 2), 200 * std::sin(a / 2), 0, 0));
    command(kSelect);
    ASSERT_EQ(drawing().fig.size(), 3u);
    auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
    ASSERT_NE(dim, nullptr);
    ASSERT_EQ(dim->getnblibelemt(), 6);
    for (const CVector& s : points(dim->getEl(2)))
        EXPECT_NEAR(planeDistance(s, o), 200, 6);
    for (int i : {3, 4}) {
        const std::vector<CVector> leg = points(dim->getEl(i));
        ASSERT_GE(leg.size(), 2u);
        const double from = std::min(planeDistance(leg.front(), o), planeDistance(leg.back(), o));
        const double to = std::max(planeDistance(leg.front(), o), planeDistance(leg.back(), o));
        EXPECT_NEAR(from, 120, 12) << "extension line " << i << " starts near the line's end";
        EXPECT_GT(to, 200) << "extension line " << i << " reaches the arc";
        EXPECT_LT(to, 240) << "extension line " << i << " stops just past the arc";
    }
}

TEST(AngleUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("AngleUser.*");
}

}  // namespace

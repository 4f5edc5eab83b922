// The construction tools a user looks for in the Modify menu on a real X server:
// Trim, Extend, Clip Shape and the line between two circles are there, and Extend and
// the two-circle line do their work when chosen from it; Trim cuts a circle into an
// arc at its crossings. The test clicks and types
// through xdotool (XvfbUser.h) and reads the menu, the tool and the figures.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

class ConstructionUser : public UserTest {
protected:
    QStringList modifyMenu()
    {
        QStringList texts;
        for (QMenu* m : frame().menuBar()->findChildren<QMenu*>())
            if (m->title() == "Modif&y")
                for (QAction* a : m->actions())
                    if (!a->isSeparator())
                        texts << a->text();
        return texts;
    }
    void selectNothing()
    {
        command(5043);
        clickAt(QPoint(5, 5));
    }
};

TEST_F(ConstructionUser, TheModifyMenuLeadsToExtendAndTheLineBetweenTwoCircles)
{
    // Each tool is in the menu and its item chooses it.
    const struct {
        const char* text;
        CZarView::MENU tool;
    } items[] = {{"Trim", CZarView::trim},
                 {"Extend", CZarView::extend},
                 {"Clip Shape", CZarView::clip},
                 {"Line Between Two Circles", CZarView::C2L}};
    const QStringList menu = modifyMenu();
    for (const auto& item : items) {
        EXPECT_TRUE(menu.contains(item.text)) << item.text << " is not in the Modify menu";
        command(QString(item.text));
        EXPECT_EQ(view().menu, item.tool) << item.text;
    }

    // Extend: the boundary picked, then a click near the end of the short line takes
    // that end onto the boundary.
    console("line <100,-150> <100,150>");
    console("line <-200,0> <0,0>");
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* shortLine = drawing().fig[1];
    selectNothing();
    clickWorld(P(100, 100));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command("Extend");
    clickWorld(P(-30, 0));
    std::vector<CVector> pts = points(shortLine);
    ASSERT_EQ(pts.size(), 2u);
    const double right = std::max(pts.front().x, pts.back().x);
    EXPECT_NEAR(right, 100, 1e-6) << "the line did not reach the boundary";

    // The line between two circles: a click on each, a line from centre to centre
    // for circles of one radius.
    console("circle <-200,250> 50");
    console("circle <200,250> 50");
    selectNothing();
    const std::size_t before = figuresOf<CLine>().size();
    command("Line Between Two Circles");
    clickWorld(P(-150, 250));
    clickWorld(P(250, 250));
    const std::vector<CLine*> lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), before + 1) << "no line between the circles";
    pts = points(lines.back());
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_LT(planeDistance(pts.front(), P(-200, 250)), 1e-6);
    EXPECT_LT(planeDistance(pts.back(), P(200, 250)), 1e-6);
}

TEST_F(ConstructionUser, TrimCutsACircleIntoAnArcAtItsCrossings)
{
    // A circle of radius 100 about the origin crossed by a level line through its
    // centre; the line is the cutter, the click takes the upper half away.
    console("circle <0,0> 100");
    console("line <-200,0> <200,0>");
    selectNothing();
    clickWorld(P(170, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command("Trim");
    clickWorld(P(0, 100));
    selectNothing();

    const std::vector<CCercle*> arcs = figuresOf<CCercle>();
    ASSERT_EQ(arcs.size(), 1u);
    const std::vector<CVector> pts = points(arcs[0]);
    ASSERT_GE(pts.size(), 3u);
    double lowest = 0;
    for (const CVector& p : pts) {
        EXPECT_NEAR(planeDistance(p, P(0, 0)), 100, 0.05) << p.x << ", " << p.y;
        EXPECT_LE(p.y, 1e-6) << "a point of the upper half stayed: " << p.x << ", " << p.y;
        lowest = std::min(lowest, p.y);
    }
    EXPECT_NEAR(lowest, -100, 0.5) << "the lower half went too";
    // The ends lie on the crossings (-100, 0) and (100, 0).
    const auto [lo, hi] = std::minmax_element(pts.begin(), pts.end(), [](const CVector& a, const CVector& b) { return a.x < b.x; });
    EXPECT_LT(planeDistance(*lo, P(-100, 0)), 1e-6);
    EXPECT_LT(planeDistance(*hi, P(100, 0)), 1e-6);
}

TEST(ConstructionUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("ConstructionUser.*");
}

}  // namespace

// The construction tools a user looks for in the Modify menu on a real X server:
// Trim, Extend, Clip Shape and the line between two circles are there, and Extend and
// the two-circle line do their work when chosen from it; Trim cuts a circle into an
// arc at its crossings; the Break tool's two clicks cut a circle into an arc and an
// arc into two; a line dragged with the tangent snap is tangent to the circles at its
// ends. The test clicks and types through xdotool (XvfbUser.h) and reads the menu,
// the tool and the figures.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::SheetSettings;
using zar::xvfbuser::UserTest;

constexpr UINT kPointSelect = 40143, kBreak = 5005, kLineTool = 5030, kSelectTool = 5043;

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
    // The point at deg degrees on the circle of radius r about the origin.
    static CVector around(double deg, double r = 100)
    {
        const double a = deg * std::numbers::pi / 180;
        return P(r * std::cos(a), r * std::sin(a));
    }
    // The angle of p about the origin, in degrees from 0 to 360.
    static double degreesOf(const CVector& p)
    {
        const double a = std::atan2(p.y, p.x) * 180 / std::numbers::pi;
        return a < 0 ? a + 360 : a;
    }
    // The Break tool as a user takes it: the figure under pick selected, then the point
    // selection, "Break Curve or Line" and a click at each break point.
    void breakAt(const CVector& pick, const CVector& first, const CVector& second)
    {
        command(kSelectTool);
        clickWorld(pick);
        ASSERT_EQ(drawing().vs.size(), 1u) << "the figure to break is not selected";
        command(kPointSelect);
        command(kBreak);
        clickWorld(first);
        clickWorld(second);
    }
    // The arcs of the drawing about the origin of radius 100, each checked: every
    // point on the circle as near as an arc's display form comes (a last segment
    // shorter than a quarter has handles that grow linearly with its sweep), the ends
    // on it exactly.
    std::vector<CCercle*> arcs()
    {
        const std::vector<CCercle*> found = figuresOf<CCercle>();
        for (CCercle* c : found) {
            const std::vector<CVector> pts = points(c);
            EXPECT_GE(pts.size(), 3u);
            for (const CVector& p : pts)
                EXPECT_NEAR(planeDistance(p, P(0, 0)), 100, 0.5) << p.x << ", " << p.y;
            if (!pts.empty() && !c->isFullCircle()) {
                EXPECT_NEAR(planeDistance(pts.front(), P(0, 0)), 100, 1e-9) << "first end off the circle";
                EXPECT_NEAR(planeDistance(pts.back(), P(0, 0)), 100, 1e-9) << "last end off the circle";
            }
        }
        return found;
    }
    // Whether one of the arcs runs from the angle from to the angle to (degrees, within
    // a pixel's reach) counterclockwise, with no point outside that span.
    static bool hasArc(const std::vector<CCercle*>& pieces, double from, double to)
    {
        const auto within = [](double a, double b) { return std::fabs(std::remainder(a - b, 360.0)) < 1.5; };
        for (CCercle* c : pieces) {
            const std::vector<CVector> pts = points(c);
            if (pts.size() < 3 || !within(degreesOf(pts.front()), from) || !within(degreesOf(pts.back()), to))
                continue;
            const double span = std::fmod(to - from + 720, 360.0);
            bool inside = true;
            for (const CVector& p : pts)
                inside = inside && std::fmod(degreesOf(p) - from + 720 + 1, 360.0) <= span + 2;
            if (inside)
                return true;
        }
        return false;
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

    // The line between two circles: a click on each, their tangent (clicks on the
    // line of centres take its left side, above it here).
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
    EXPECT_LT(planeDistance(pts.front(), P(-200, 300)), 1e-9);
    EXPECT_LT(planeDistance(pts.back(), P(200, 300)), 1e-9);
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

TEST_F(ConstructionUser, TheBreakToolCutsACircleIntoAnArcAndAnArcIntoTwo)
{
    console("circle <0,0> 100");
    selectNothing();

    // Two clicks on the circle take the span from the first to the second away
    // (counterclockwise, the way the circle runs); one undo gives the circle back.
    breakAt(around(250), around(30), around(120));
    std::vector<CCercle*> pieces = arcs();
    ASSERT_EQ(pieces.size(), 1u) << "the circle was not broken";
    EXPECT_FALSE(pieces[0]->isFullCircle());
    EXPECT_TRUE(hasArc(pieces, 120, 30)) << "not the arc from the second click round to the first";
    key("ctrl+z");
    settle();
    pieces = arcs();
    ASSERT_EQ(drawing().fig.size(), 1u);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_TRUE(pieces[0]->isFullCircle()) << "one undo did not give the circle back";

    // Broken again, then the arc broken between 200 and 300 degrees: the pieces before
    // the first click and after the second remain, as a curve's do.
    breakAt(around(250), around(30), around(120));
    ASSERT_EQ(arcs().size(), 1u);
    breakAt(around(250), around(200), around(300));
    pieces = arcs();
    ASSERT_EQ(pieces.size(), 2u) << "the arc was not broken in two";
    EXPECT_TRUE(hasArc(pieces, 120, 200));
    EXPECT_TRUE(hasArc(pieces, 300, 30));
    key("ctrl+z");
    settle();
    pieces = arcs();
    ASSERT_EQ(pieces.size(), 1u) << "one undo did not give the arc back";
    EXPECT_TRUE(hasArc(pieces, 120, 30));
}

TEST_F(ConstructionUser, ALineDraggedWithTheTangentSnapIsTangentToTheCirclesAtItsEnds)
{
    SheetSettings s;
    s.gridSnap = false;
    s.objectSnap = true;
    s.endPoint = false;
    s.tangent = true;
    snapSheet(s);
    magnet(true);
    struct Circle {
        CVector centre;
        double r;
    };
    const Circle left{P(-200, 0), 55}, right{P(200, 0), 55}, small{P(50, 250), 30};
    for (const Circle& c : {left, right, small})
        console(QString("circle <%1,%2> %3").arg(c.centre.x).arg(c.centre.y).arg(c.r));
    selectNothing();

    struct Case {
        const char* what;
        CVector press, release;
        const Circle* from;  // the circle the press is on, or none
        const Circle* to;
    };
    const Case cases[] = {
        // The tangent under both circles, at y = -55.
        {"below both", P(-200, -56.5), P(200, -56.5), &left, &right},
        // The crossing tangent, from the top of the left circle to the bottom of the right.
        {"across", P(-184.5, 54.3), P(184.5, -54.3), &left, &right},
        // Circles of two radii, the outer tangent on their upper left.
        {"two radii", P(-237, 43), P(29, 274), &left, &small},
        // From a free point: the tangent point nearest the pointer.
        {"from a point", P(-100, 200), P(34.5, 277.5), nullptr, &small},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = figuresOf<CLine>().size();
        command(kLineTool);
        dragWorld(c.press, c.release, 6);
        key("Escape");
        command(kSelectTool);
        const std::vector<CLine*> lines = figuresOf<CLine>();
        ASSERT_EQ(lines.size(), before + 1) << "no line";
        const std::vector<CVector> pts = points(lines.back());
        ASSERT_EQ(pts.size(), 2u);
        const CVector a = pts.front(), b = pts.back();
        const CVector dir = (b - a) / planeDistance(a, b);
        // Each end on a circle lies on it, and the line is square to its radius there.
        const auto tangentAt = [&](const CVector& end, const Circle& circle, const char* which) {
            EXPECT_NEAR(planeDistance(end, circle.centre), circle.r, 1e-6) << which << " not on its circle";
            const CVector radius = (end - circle.centre) / circle.r;
            EXPECT_NEAR(radius.x * dir.x + radius.y * dir.y, 0, 1e-6) << which << " not tangent";
        };
        if (c.from)
            tangentAt(a, *c.from, "start");
        else
            EXPECT_LT(planeDistance(a, c.press), 1.5) << "the free start moved";
        tangentAt(b, *c.to, "end");
        // The tangent chosen is the one at the pointer.
        EXPECT_LT(planeDistance(a, c.press), 20);
        EXPECT_LT(planeDistance(b, c.release), 20);
    }
    // The example: the line lies at y = -55 from x = -200 to 200.
    const std::vector<CVector> first = points(figuresOf<CLine>().front());
    EXPECT_NEAR(first.front().y, -55, 1e-6);
    EXPECT_NEAR(first.back().y, -55, 1e-6);
    EXPECT_NEAR(first.front().x, -200, 1e-6);
    EXPECT_NEAR(first.back().x, 200, 1e-6);
}

// "Line Between Two Circles": for circles of one radius and of two, clicked on one side
// of their line of centres or the other, the line touches each circle at its tangent
// point (its distance from each centre is that circle's radius, read back from the
// saved drawing), is one undo step of its own, and a click on it takes it alone.
TEST_F(ConstructionUser, TheLineBetweenTwoCirclesTouchesBothOnTheSideOfTheClicks)
{
    struct Case {
        const char* what;
        CVector c1;
        double r1;
        CVector c2;
        double r2;
        double side;  // +1: the clicks above the line of centres, -1 below
    };
    const Case cases[] = {
        {"equal radii, above", P(20, 50), 5, P(40, 50), 5, 1},
        {"equal radii, below", P(20, 50), 5, P(40, 50), 5, -1},
        {"two radii, above", P(20, 50), 5, P(50, 60), 10, 1},
        {"two radii, below", P(50, 60), 10, P(20, 50), 5, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        command(57600);  // File > New
        settle(200);
        console(QString("circle <%1,%2> %3").arg(c.c1.x).arg(c.c1.y).arg(c.r1));
        console(QString("circle <%1,%2> %3").arg(c.c2.x).arg(c.c2.y).arg(c.r2));
        command(5018);  // the whole drawing in the view
        settle(200);
        selectNothing();
        command("Line Between Two Circles");
        const CVector click1 = P(c.c1.x, c.c1.y + c.side * c.r1);
        clickWorld(click1);
        clickWorld(P(c.c2.x, c.c2.y + c.side * c.r2));
        ASSERT_EQ(figuresOf<CLine>().size(), 1u) << "no line";
        ASSERT_EQ(drawing().fig.size(), 3u);

        // One undo takes the line alone away; redo brings it back.
        key("ctrl+z");
        settle();
        EXPECT_EQ(figuresOf<CLine>().size(), 0u);
        EXPECT_EQ(figuresOf<CCercle>().size(), 2u) << "the undo took a circle";
        key("ctrl+y");
        settle();
        ASSERT_EQ(figuresOf<CLine>().size(), 1u);

        saveAndReopen("tangent.tkd");
        const std::vector<CLine*> lines = figuresOf<CLine>();
        ASSERT_EQ(lines.size(), 1u);
        const std::vector<CVector> pts = points(lines[0]);
        ASSERT_EQ(pts.size(), 2u);
        const CVector a = pts.front(), b = pts.back();
        const auto toLine = [&](const CVector& p) {
            return std::abs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / planeDistance(a, b);
        };
        EXPECT_NEAR(toLine(c.c1), c.r1, 1e-9) << "the line does not touch the first circle";
        EXPECT_NEAR(toLine(c.c2), c.r2, 1e-9) << "the line does not touch the second circle";
        EXPECT_NEAR(planeDistance(a, c.c1), c.r1, 1e-9) << "the line does not start at its tangent point";
        EXPECT_NEAR(planeDistance(b, c.c2), c.r2, 1e-9) << "the line does not end at its tangent point";
        const auto side = [&](const CVector& p) {
            return (c.c2.x - c.c1.x) * (p.y - c.c1.y) - (c.c2.y - c.c1.y) * (p.x - c.c1.x);
        };
        EXPECT_GT(side(a) * side(click1), 0) << "the tangent on the other side";

        // Picked by a click on its middle and deleted, it goes alone.
        command(5018);
        settle(200);
        selectNothing();
        clickWorld((a + b) * 0.5);
        ASSERT_EQ(drawing().vs.size(), 1u);
        EXPECT_EQ(drawing().vs[0], lines[0]) << "the click on the line took another figure";
        command(5138);
        EXPECT_EQ(figuresOf<CCercle>().size(), 2u) << "a circle went with the line";
        EXPECT_EQ(figuresOf<CLine>().size(), 0u);
    }
}

// A bolt circle: a hole of r 5.5 at (0, 45) copied by Polar Copy from its dialog, 60
// degrees and 5 copies, about a centre pressed near (0, 0) with grid snap on; then
// the console's polar copy of a hole at (37.5, 0). Every copy stands on its circle, at
// its own multiple of the angle, to 1e-9 of the radius, in the saved drawing.
TEST_F(ConstructionUser, PolarCopiesStandOnTheirBoltCircleExactly)
{
    SheetSettings s;
    s.spacing = 5;
    snapSheet(s);
    magnet(true);
    console("circle <0,45> 5.5");
    // The bolt circle and its centre in the view, as large as they fit.
    command(5018);
    const QRect shown = viewport()->rect().adjusted(10, 10, -10, -10);
    for (int i = 0; i < 8 && !(shown.contains(pixel(P(-55, -55))) && shown.contains(pixel(P(55, 55)))); ++i)
        command(5086);  // Zoom Out
    settle(200);
    ASSERT_TRUE(shown.contains(pixel(P(-55, -55))) && shown.contains(pixel(P(55, 55))));
    selectNothing();
    dragWorld(P(-10, 33), P(10, 57));  // a window round the hole
    ASSERT_EQ(drawing().vs.size(), 1u) << "the hole is not selected";
    fillNextDialog({{1026, "60"}, {1027, "5"}});  // "Choose Angle": 60 degrees, 5 copies
    command(5061);                                // Polar Copy
    ASSERT_EQ(view().menu, CZarView::copyanglin) << "the polar copy does not wait for its centre";
    clickWorld(P(0.6, -0.7));  // off the grid point (0, 0) by less than half a spacing

    selectNothing();
    console("circle <37.5,0> 4");
    clickWorld(P(41.5, 0));
    ASSERT_EQ(drawing().vs.size(), 1u) << "the second hole is not selected";
    console("polarcopy <0,0> 60 5 1 0");

    saveAndReopen("bolts.tkd");
    const std::vector<CCercle*> holes = figuresOf<CCercle>();
    ASSERT_EQ(holes.size(), 12u);
    const struct {
        double r, start, radius;
        std::size_t first;
    } circles[] = {{45, 90, 5.5, 0}, {37.5, 0, 4, 6}};
    for (const auto& c : circles)
        for (std::size_t k = 0; k < 6; ++k) {
            SCOPED_TRACE(testing::Message() << "radius " << c.r << ", copy " << k);
            const double a = (c.start + 60.0 * double(k)) * std::numbers::pi / 180;
            CCercle* hole = holes[c.first + k];
            const CVector centre = hole->getCenter();
            EXPECT_NEAR(centre.x, c.r * std::cos(a), 1e-9 * c.r);
            EXPECT_NEAR(centre.y, c.r * std::sin(a), 1e-9 * c.r);
            EXPECT_NEAR(hole->getRadius(), c.radius, 1e-9 * c.r);
        }
}

// Trim with the slot's two lines as cutters, each touching the circle at one point: a
// click on the circle's left half takes that half away at the touching points; a click
// on a line that no cutter crosses removes the line, and one undo brings it back whole.
TEST_F(ConstructionUser, TrimCutsAtTouchingCuttersAndRemovesWhatNoCutterCrosses)
{
    console("line <-5,80> <165,80>");
    console("circle <20,50> 5");
    console("line <20,45> <40,45>");
    console("line <20,55> <40,55>");
    command(5018);
    settle(200);
    selectNothing();
    command("Trim");
    clickWorld(P(30, 45));
    zar::xvfbuser::xdotool({"keydown", "shift"});
    clickWorld(P(30, 55));
    zar::xvfbuser::xdotool({"keyup", "shift"});
    ASSERT_EQ(drawing().vs.size(), 2u) << "the slot's lines are not the cutters";
    clickWorld(P(15, 50));
    clickWorld(P(80, 80));
    selectNothing();

    const std::vector<CCercle*> arcs = figuresOf<CCercle>();
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_FALSE(arcs[0]->isFullCircle()) << "the circle stayed whole";
    for (const CVector& q : points(arcs[0]))
        EXPECT_GE(q.x, 20 - 1e-6) << "a point of the clicked half stayed: " << q.x << ", " << q.y;
    const std::vector<CLine*> lines = figuresOf<CLine>();
    EXPECT_EQ(lines.size(), 2u) << "the line no cutter crosses stayed, or a cutter went";
    for (CLine* l : lines)
        EXPECT_GE(points(l).size(), 2u) << "a line with fewer than two points";

    key("ctrl+z");
    settle();
    const std::vector<CLine*> back = figuresOf<CLine>();
    ASSERT_EQ(back.size(), 3u) << "one undo does not bring the removed line back";
    const auto restored = std::find_if(back.begin(), back.end(), [](CLine* l) { return points(l).front().y > 60; });
    ASSERT_NE(restored, back.end());
    const std::vector<CVector> pts = points(*restored);
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_NEAR(planeDistance(pts.front(), P(-5, 80)), 0, 1e-9);
    EXPECT_NEAR(planeDistance(pts.back(), P(165, 80)), 0, 1e-9);
}

TEST(ConstructionUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("ConstructionUser.*");
}

}  // namespace

// Arcs, polar copies and curves as a user drafting a floor plan makes them on a real X
// server: the arc from its centre by clicks and by drags, also on a wall that is
// already drawn, the console's arc, the polar copy from the toolbar's dialog and the
// console, the spline tool's clicked points, and a small floor plan drawn end to end,
// without grid snap and with it (saved part way, with dimensions). Each step is read
// back from the figures' points.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimText.h"
#include "app/CommandBar.h"
#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "support/DimensionChecks.h"
#include "view/zarView.h"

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

constexpr UINT kSelect = 5043, kLine = 5030, kArc = 5078, kCurve = 5038, kPolarCopy = 5061;
constexpr UINT kRectangle = 5032, kFillet = 5125, kChamfer = 5126, kGroup = 5007, kCircle = 5040, kDimH = 5091,
               kDimR = 5097;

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
    // Two inner walls in an L, its corner filleted, and another L, its corner
    // chamfered, both by 60; the walls dragged with the pointer off their ends by off.
    void innerWallsWithTheirCorners(const CVector& off)
    {
        command(kLine);
        dragWorld(P(-800, 100) + off, P(-300, 100) + off);
        dragWorld(P(-300, 100) + off, P(-300, 500) + off);
        key("Escape");
        toolWithLength(kFillet, "60");
        clickWorld(P(-500, 100));
        clickWorld(P(-300, 300));
        command(kLine);
        dragWorld(P(300, 100) + off, P(800, 100) + off);
        dragWorld(P(300, 100) + off, P(300, 500) + off);
        key("Escape");
        toolWithLength(kChamfer, "60");
        clickWorld(P(500, 100));
        clickWorld(P(300, 300));
    }
    // The door swing about its hinge on the outer wall.
    void doorSwing()
    {
        command(kArc);
        clickWorld(P(0, -600));
        clickWorld(P(200, -600));
        clickWorld(P(0, -400));
    }
    // The chair: two rectangles, picked together and grouped, copied round its table
    // at the origin.
    void groupedChairCopiedRoundTheTable()
    {
        console("rect <-60,-200> <60,-160>");
        console("rect <-60,-160> <-40,-120>");
        selectNothing();
        clickWorld(P(0, -200));
        zar::xvfbuser::xdotool({"keydown", "shift"});
        clickWorld(P(-60, -140));
        zar::xvfbuser::xdotool({"keyup", "shift"});
        ASSERT_EQ(drawing().vs.size(), 2u) << "the chair's parts are not both selected";
        command(kGroup);
        selectNothing();
        clickWorld(P(0, -200));
        ASSERT_EQ(drawing().vs.size(), 1u);
        console("polarcopy <0,0> 90 3 1 0");
    }
    // The sofa: a spline through the clicked points, ended with Enter.
    void sofa(const std::vector<CVector>& clicks)
    {
        command(kCurve);
        for (const CVector& p : clicks) {
            moveWorld(p);
            clickWorld(p);
        }
        key("Return");
        selectNothing();
    }
    // The points of a figure and, for a group, of every part of it.
    static void collectPoints(CFigure* f, std::vector<CVector>& out)
    {
        for (const CVector& q : points(f))
            out.push_back(q);
        if (auto* group = dynamic_cast<CLibS*>(f))
            for (int i = 0; i < group->getnblibelemt(); ++i)
                if (CFigure* part = group->getEl(i))
                    collectPoints(part, out);
    }
    // The plan's figures all there (at least minFigures of them) and every point of
    // each, the parts of groups and dimensions included, at z = 0.
    void expectThePlanInTheDrawingPlane(std::size_t minFigures)
    {
        EXPECT_EQ(arcs().size(), 2u) << "the fillet's arc and the door swing";
        EXPECT_EQ(figuresOf<CLibS>().size() - figuresOf<CDim>().size(), 4u)
            << "the grouped chair and its three copies";
        std::size_t curves = 0;
        for (CBezier* b : figuresOf<CBezier>())
            curves += dynamic_cast<CCercle*>(b) ? 0 : 1;
        EXPECT_EQ(curves, 1u) << "the sofa";
        std::size_t pointsSeen = 0;
        for (CFigure* f : drawing().fig) {
            std::vector<CVector> pts;
            collectPoints(f, pts);
            pointsSeen += pts.size();
            for (const CVector& q : pts)
                EXPECT_NEAR(q.z, 0, 1e-9) << f->getName() << " at " << q.x << ", " << q.y;
        }
        EXPECT_GE(drawing().fig.size(), minFigures);
        EXPECT_GT(pointsSeen, 50u);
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

// A chair of 120 by 80 above its table, copied round the table three times by 90
// degrees. From the toolbar's dialog the chair's rotation centre is its own middle,
// so the copies would all lie on it: the tool waits for the press that gives the
// centre. The console's polar copy gets its centre typed; both keep the chair's
// orientation, and the console's angular copy turns the copies with the angle.
TEST_F(DraftUser, APolarCopyGoesRoundTheCentreItIsGiven)
{
    struct Case {
        const char* what;
        double table;     // the table's centre x (y 0)
        const char* console;  // null: the toolbar's dialog and a press at the centre
        bool turned;      // the copies turned with their angle
    };
    const Case cases[] = {
        {"the dialog", -700, nullptr, false},
        {"the console's polar copy", 0, "polarcopy <0,0> 90 3 1 0", false},
        {"the console's angular copy", 700, "angcopy <700,0> 90 3 1 0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t base = drawing().fig.size();
        const double x = c.table;
        console(QString("rect <%1,200> <%2,280>").arg(x - 60).arg(x + 60));
        ASSERT_EQ(drawing().fig.size(), base + 1);
        CFigure* chair = drawing().fig[base];
        selectNothing();
        clickWorld(P(x, 280));
        ASSERT_EQ(drawing().vs.size(), 1u) << "the chair is not selected";
        if (!c.console) {
            // "Choose Angle": 90 degrees and 3 copies put into their fields as a paste
            // does; then Enter.
            fillNextDialog({{1026, "90"}, {1027, "3"}});
            command(kPolarCopy);
            EXPECT_EQ(drawing().fig.size(), base + 1) << "copies were made before their centre was given";
            EXPECT_EQ(view().menu, CZarView::copyanglin) << "the polar copy does not wait for its centre";
            clickWorld(P(x, 0));
        } else {
            console(c.console);
        }
        ASSERT_EQ(drawing().fig.size(), base + 4);
        const CVector centres[] = {P(x - 240, 0), P(x, -240), P(x + 240, 0)};
        for (std::size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            CAABB box = drawing().fig[base + 1 + i]->getbox(nullptr);
            // The pressed centre lies on a whole pixel; the typed one is exact.
            EXPECT_LT(planeDist(box.center(), centres[i]), c.console ? 1e-6 : kNear);
            const bool across = i != 1;  // a quarter turn lays the chair across
            const double wide = c.turned && across ? 80 : 120, high = c.turned && across ? 120 : 80;
            EXPECT_NEAR(box.max.x - box.min.x, wide, 1e-6);
            EXPECT_NEAR(box.max.y - box.min.y, high, 1e-6);
            EXPECT_NEAR(box.min.z, 0, 1e-9);
            EXPECT_NEAR(box.max.z, 0, 1e-9);
        }
        CAABB chairBox = chair->getbox(nullptr);
        EXPECT_LT(planeDist(chairBox.center(), P(x, 240)), 1e-6) << "the chair moved";
        if (!c.console) {
            EXPECT_EQ(view().menu, CZarView::select) << "the tool did not go back to select";
        }
    }
}

// Six clicks of the spline tool and Enter: a smooth curve through the six points,
// starting at the first and ending at the last, with no corner at any of them.
TEST_F(DraftUser, ClickedSplinePointsGiveASmoothCurveThroughThem)
{
    const std::vector<CVector> clicks = {P(-400, 0), P(-240, 150), P(-80, 0), P(80, 150), P(240, 0), P(400, 150)};
    command(kCurve);
    for (const CVector& p : clicks) {
        moveWorld(p);
        clickWorld(p);
    }
    key("Return");
    std::vector<CBezier*> curves;
    for (CBezier* b : figuresOf<CBezier>())
        if (!dynamic_cast<CCercle*>(b))
            curves.push_back(b);
    ASSERT_EQ(curves.size(), 1u);
    const std::vector<CVector> pts = points(curves[0]);
    ASSERT_GE(pts.size(), 20u);
    EXPECT_LT(planeDist(pts.front(), clicks.front()), kNear);
    EXPECT_LT(planeDist(pts.back(), clicks.back()), kNear);
    for (const CVector& c : clicks) {
        double best = 1e300;
        for (const CVector& q : pts)
            best = std::min(best, planeDist(q, c));
        EXPECT_LT(best, kNear) << "the curve misses the click at " << c.x << ", " << c.y;
    }
    // A corner turns the curve by about 86 degrees at once; the smooth curve bends a
    // little from one sample to the next.
    double sharpest = 0;
    for (std::size_t i = 1; i + 1 < pts.size(); ++i) {
        const double a = std::atan2(pts[i].y - pts[i - 1].y, pts[i].x - pts[i - 1].x);
        const double b = std::atan2(pts[i + 1].y - pts[i].y, pts[i + 1].x - pts[i].x);
        if (planeDist(pts[i], pts[i - 1]) > 1e-6 && planeDist(pts[i + 1], pts[i]) > 1e-6)
            sharpest = std::max(sharpest, std::abs(std::remainder(b - a, 2 * std::numbers::pi)));
    }
    EXPECT_LT(sharpest * 180 / std::numbers::pi, 30) << "the curve has a corner";
    for (const CVector& q : pts)
        EXPECT_NEAR(q.z, 0, 1e-9);
}

// A small flat drawn end to end without grid snap: the outer walls as a rectangle,
// inner walls as lines meeting in corners that are filleted and chamfered, the door
// swing, a chair of two rectangles grouped and copied round its table, and a spline
// sofa. Every point of every figure lies in the drawing plane, z = 0.
TEST_F(DraftUser, AFloorPlanDrawnEndToEndLiesInTheDrawingPlane)
{
    command(kRectangle);
    dragWorld(P(-900, -600), P(900, 600));
    innerWallsWithTheirCorners(P(0, 0));
    doorSwing();
    groupedChairCopiedRoundTheTable();
    sofa({P(-600, -450), P(-450, -350), P(-300, -450), P(-150, -350)});
    expectThePlanInTheDrawingPlane(10);
}

// The same flat drawn with grid snapping as the user sets it in the snap sheet, the
// pointer a few units off the nodes: the outer walls, then a save as .tkd, then the
// inner walls, a partition, the corners, the door swing, the round table with its
// grouped chairs copied round it, the sofa and the dimensions. The walls end on the
// nodes, every point of every figure (the dimensions' parts and the chairs' among
// them) lies at z = 0, and each dimension measures the wall or the table it was
// placed on: its feet are the wall's ends or lie on the table, and its label reads
// the length in the unit set for dimensions.
TEST_F(DraftUser, AFloorPlanDrawnWithGridSnapAfterASaveLiesInThePlaneAndItsDimensionsMeasureIt)
{
    CDimText::style = "linear-millimeter";
    CDimText::precision_type = 3;  // one decimal
    snapSheet({});
    ASSERT_TRUE(magnetOn()) << "\"Snap On\" in the sheet leaves snapping off";
    const CVector off(7, -6, 0, 0);

    command(kRectangle);
    dragWorld(P(-900, -600) + off, P(900, 600) + off);
    ASSERT_EQ(figuresOf<CRectangle>().size(), 1u);
    CRectangle* outer = figuresOf<CRectangle>()[0];
    for (const CVector& q : points(outer)) {
        EXPECT_NEAR(std::abs(q.x), 900, 1e-6) << "an outer corner off its node";
        EXPECT_NEAR(std::abs(q.y), 600, 1e-6) << "an outer corner off its node";
    }
    saveAs("plan.tkd");

    innerWallsWithTheirCorners(off);
    command(kLine);
    dragWorld(P(300, -200) + off, P(900, -200) + off);
    key("Escape");
    CLine* partition = dynamic_cast<CLine*>(drawing().fig.back());
    ASSERT_NE(partition, nullptr);
    // The walls as the corner tools leave them, 60 off the corner on each: a side of
    // one of the lines.
    struct Wall {
        CVector a, b;
    };
    const Wall walls[] = {{P(-800, 100), P(-360, 100)}, {P(-300, 160), P(-300, 500)}, {P(360, 100), P(800, 100)},
                          {P(300, 160), P(300, 500)},   {P(300, -200), P(900, -200)}};
    for (const Wall& w : walls) {
        SCOPED_TRACE(QString("wall (%1, %2) to (%3, %4)").arg(w.a.x).arg(w.a.y).arg(w.b.x).arg(w.b.y).toStdString());
        bool found = false;
        for (CLine* l : figuresOf<CLine>())
            for (const auto& [id, e] : l->getMesh()->edges()) {
                const CVector p = e->VertexPos(0), q = e->VertexPos(1);
                const bool ab = planeDist(p, w.a) < 1e-3 && planeDist(q, w.b) < 1e-3;
                const bool ba = planeDist(p, w.b) < 1e-3 && planeDist(q, w.a) < 1e-3;
                found = found || ab || ba;
            }
        EXPECT_TRUE(found) << "no wall ends on these nodes";
    }
    doorSwing();

    // The round table, its centre and a point of its edge snapped.
    command(kCircle);
    dragWorld(P(0, 0) + off, P(100, 0) + off, 6);
    ASSERT_EQ(figuresOf<CCercle>().size(), 3u) << "the fillet's arc, the door swing and the table";
    CCercle* table = figuresOf<CCercle>().back();
    ASSERT_TRUE(table->isFullCircle());
    // The chair's parts lie off the nodes: the user picks them with snapping off.
    magnet(false);
    groupedChairCopiedRoundTheTable();
    magnet(true);
    sofa({P(-700, -500), P(-500, -300), P(-300, -500), P(-100, -300)});

    // A horizontal dimension on the outer wall, drawn before the save, and one on the
    // partition, drawn after it: a drag from end to end, then a drag to place it.
    struct Case {
        const char* what;
        CVector a, b;
        double placeY;
        const char* label;
    };
    const Case cases[] = {
        {"the outer wall", P(-900, 600), P(900, 600), 700, "1800.0 mm"},
        {"the partition", P(300, -200), P(900, -200), -300, "600.0 mm"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::size_t before = drawing().fig.size();
        command(kDimH);
        dragWorld(c.a + off, c.b + off, 6);
        const CVector middle = P((c.a.x + c.b.x) / 2, c.a.y);
        dragWorld(middle + off, P(middle.x, c.placeY) + off, 6);
        command(kSelect);
        ASSERT_EQ(drawing().fig.size(), before + 1) << "no dimension was made";
        auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
        ASSERT_NE(dim, nullptr);
        ASSERT_GE(dim->getnblibelemt(), 6);
        EXPECT_EQ(labelOf(dim->getEl(5)), c.label);
        const std::vector<CVector> feet = dim->anchors();
        ASSERT_EQ(feet.size(), 2u);
        const bool ab = planeDist(feet[0], c.a) < 1e-6 && planeDist(feet[1], c.b) < 1e-6;
        const bool ba = planeDist(feet[0], c.b) < 1e-6 && planeDist(feet[1], c.a) < 1e-6;
        EXPECT_TRUE(ab || ba) << "the feet " << feet[0].x << ", " << feet[0].y << " and " << feet[1].x << ", "
                              << feet[1].y << " are not the wall's ends";
        EXPECT_NEAR(std::abs(dim->bf.x - dim->bl.x), planeDist(c.a, c.b), 1e-6);
    }

    // A radius dimension by a click on the table's edge half way between two nodes.
    {
        SCOPED_TRACE("the table");
        const std::size_t before = drawing().fig.size();
        command(kDimR);
        clickWorld(P(100 * std::cos(std::numbers::pi / 4), 100 * std::sin(std::numbers::pi / 4)));
        command(kSelect);
        ASSERT_EQ(drawing().fig.size(), before + 1) << "no dimension was made";
        auto* dim = dynamic_cast<CDim*>(drawing().fig.back());
        ASSERT_NE(dim, nullptr);
        ASSERT_EQ(dim->getnblibelemt(), 4);
        EXPECT_EQ(labelOf(dim->getEl(3)), "R 100.0 mm");
        const std::vector<CVector> head = dim->anchors();
        ASSERT_EQ(head.size(), 1u);
        EXPECT_NEAR(planeDist(head[0], table->getCenter()), 100, 0.5) << "the head is off the table's edge";
    }
    selectNothing();

    EXPECT_EQ(figuresOf<CDim>().size(), 3u);
    expectThePlanInTheDrawingPlane(17);
    CDimText::resetStatics();
}

TEST(DraftUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("DraftUser.*"); }

}  // namespace

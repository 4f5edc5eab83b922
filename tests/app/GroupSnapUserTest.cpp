// Snapping onto the figures inside groups and block placements as a user meets it on a
// real X server: a symbol drawn from the console and grouped twice with Modify > Group,
// and a DXF file whose blocks are placed turned, scaled and one inside another. A wire
// drawn with the Line tool in each snap mode ends on the member's own point, wherever
// inside a group or placement that member stands.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/LibS.h"
#include "figures/Line.h"

#include <QWidget>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::SheetSettings;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kGroup = 5007, kFit = 5018;

// A snap mode as the "Object Snap" page sets it, with object snap on and grid snap off.
enum class Mode { end, mid, center, inter, nearest, perpendicular, tangent };

SheetSettings sheetFor(Mode m)
{
    SheetSettings s;
    s.gridSnap = false;
    s.objectSnap = true;
    s.endPoint = m == Mode::end;
    s.midpoint = m == Mode::mid;
    s.center = m == Mode::center;
    s.intersection = m == Mode::inter;
    s.nearest = m == Mode::nearest;
    s.perpendicular = m == Mode::perpendicular;
    s.tangent = m == Mode::tangent;
    return s;
}

// What a wire's end must be: `exact` for a point the figure holds (an end, a centre, a
// crossing), or a test of its own (a nearest point, a foot, a touching point).
struct Snapped {
    const char* what;
    Mode mode;
    CVector start;  // the press, on empty paper
    CVector target; // the point aimed at; the release is `nudge` pixels off it, as a hand lands
    QPoint nudge;
    double within = 1e-9;  // how close the end lies to the target
    // A test of its own in place of the target's (a nearest point, a foot, a touching point)
    std::function<void(const CVector& end, const CVector& start)> check = nullptr;
};

class GroupSnapUser : public UserTest {
protected:
    // Each case: the sheet set to its mode alone, the magnet on, a wire drawn, its start
    // where the press was and its end on the point; then the wire is taken away again.
    void drawWires(const std::vector<Snapped>& cases)
    {
        Mode shown = Mode(-1);
        for (const Snapped& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.mode != shown) {
                snapSheet(sheetFor(c.mode));
                magnet(true);
                shown = c.mode;
            }
            const std::size_t before = drawing().fig.size();
            CLine* l = drawLine(c.start, world(pixel(c.target) + c.nudge));
            ASSERT_NE(l, nullptr);
            const std::vector<CVector> p = points(l);
            ASSERT_EQ(p.size(), 2u);
            EXPECT_LT(planeDistance(p[0], c.start), 2) << "the press is where the pointer was";
            if (c.check) {
                c.check(p[1], p[0]);
            } else {
                EXPECT_NEAR(p[1].x, c.target.x, c.within);
                EXPECT_NEAR(p[1].y, c.target.y, c.within);
            }
            EXPECT_NEAR(p[1].z, 0, 1e-9);
            drawing().Delete(int(drawing().fig.size()) - 1);
            ASSERT_EQ(drawing().fig.size(), before);
        }
    }
    // Everything on the paper picked by a window and grouped with Modify > Group.
    void groupAll()
    {
        command(kSelect);
        dragWorld(P(-395, -295), P(395, 290), 6);
        ASSERT_EQ(drawing().vs.size(), drawing().fig.size());
        command(kGroup);
        ASSERT_EQ(drawing().fig.size(), 1u);
    }
};

// A wire that touches the circle about c of radius r, drawn from s: its end lies on the
// circle and square to the radius there.
auto touches(CVector c, double r)
{
    return [c, r](const CVector& end, const CVector& s) {
        EXPECT_NEAR(std::hypot(end.x - c.x, end.y - c.y), r, 1e-9);
        const double along = (end.x - c.x) * (end.x - s.x) + (end.y - c.y) * (end.y - s.y);
        EXPECT_NEAR(along / (r * std::hypot(end.x - s.x, end.y - s.y)), 0, 1e-9);
    };
}

// The symbol drawn from the console, grouped, then grouped again with a line beside it:
// every snap mode onto a member of the inner group lands on the member's own point.
TEST_F(GroupSnapUser, WiresSnappedOntoAGroupedSymbolEndOnItsPoints)
{
    console("line <-300,-100> <-100,-100>");
    console("line <-200,-200> <-200,50>");
    console("arc <0,0> 100 0 90");
    console("circle <250,100> 60");
    ASSERT_EQ(drawing().fig.size(), 4u);
    groupAll();
    console("line <300,-280> <380,-280>");
    groupAll();
    auto* outer = dynamic_cast<CLibS*>(drawing().fig[0]);
    ASSERT_NE(outer, nullptr);
    ASSERT_EQ(outer->getnblibelemt(), 2);
    ASSERT_NE(dynamic_cast<CLibS*>(outer->getEl(0)), nullptr) << "the symbol's group is inside the other";

    command(kFit);
    settle(200);
    screenshot("grouped-symbol");

    const CVector paper = world(QPoint(30, 30));  // the paper's top left corner
    const double h = 100 / std::sqrt(2.0), a200 = 200 * M_PI / 180;
    const CVector circle = P(250, 100);
    const CVector rim = circle + CVector(60 * std::cos(a200), 60 * std::sin(a200), 0, 0);
    // A hand's few pixels, in drawing units.
    const double fewPixels = planeDistance(world(QPoint(100, 100)), world(QPoint(104, 100)));
    const std::vector<Snapped> cases = {
        {"an end of a line", Mode::end, paper, P(-300, -100), QPoint(4, 3)},
        {"an end of the arc", Mode::end, paper, P(0, 100), QPoint(3, -4)},
        {"the middle of a line", Mode::mid, paper, P(-200, -75), QPoint(4, -2)},
        {"the middle of the arc", Mode::mid, paper, P(h, h), QPoint(3, 3)},
        {"the centre of the circle", Mode::center, paper, circle, QPoint(5, 4)},
        {"the centre of the arc", Mode::center, paper, P(0, 0), QPoint(4, 3)},
        {"the crossing of two lines", Mode::inter, paper, P(-200, -100), QPoint(3, -2)},
        {"the nearest point of a line", Mode::nearest, paper, P(-250, -100), QPoint(0, -3), 0,
         [&](const CVector& end, const CVector&) {
             EXPECT_EQ(end.y, -100);
             EXPECT_NEAR(end.x, -250, fewPixels);
         }},
        {"the nearest point of the circle", Mode::nearest, paper, rim, QPoint(-3, 1), 0,
         [&](const CVector& end, const CVector&) {
             EXPECT_NEAR(planeDistance(end, circle), 60, 1e-9);
             EXPECT_LT(planeDistance(end, rim), fewPixels);
         }},
        {"the foot on a line", Mode::perpendicular, world(QPoint(pixel(P(-250, 0)).x(), 30)), P(-230, -100),
         QPoint(0, -3), 0,
         [](const CVector& end, const CVector& start) {
             EXPECT_EQ(end.y, -100);
             EXPECT_NEAR(end.x, start.x, 1e-9);
         }},
        {"the touching point of the circle", Mode::tangent, world(QPoint(viewport()->width() - 30, 30)),
         circle + CVector(60, 0, 0, 0), QPoint(2, 2), 0, touches(circle, 60)},
    };
    drawWires(cases);
}

// Where a DXF placement puts a point of its block: scaled by s about the block's
// origin, turned by deg degrees, moved to at.
struct Placing {
    double deg, s;
    CVector at;
    CVector operator()(const CVector& p) const
    {
        const double a = deg * M_PI / 180, x = p.x * s, y = p.y * s;
        return P(at.x + x * std::cos(a) - y * std::sin(a), at.y + x * std::sin(a) + y * std::cos(a));
    }
};

std::string pairs(std::initializer_list<std::pair<int, std::string>> list)
{
    std::string s;
    for (const auto& [code, value] : list)
        s += std::to_string(code) + "\n" + value + "\n";
    return s;
}

std::string insert(const char* block, const Placing& p)
{
    return pairs({{0, "INSERT"}, {8, "0"}, {2, block}, {10, std::to_string(p.at.x)}, {20, std::to_string(p.at.y)},
                  {30, "0"}, {41, std::to_string(p.s)}, {42, std::to_string(p.s)}, {50, std::to_string(p.deg)}});
}

// A DXF file's symbol placed turned by 30 degrees and scaled by 1.5, and placed again
// inside another block that is placed turned and scaled: the wires end on the
// placements' circles, arcs and lines where the placement puts them.
TEST_F(GroupSnapUser, WiresSnappedOntoDxfPlacementsEndOnThePlacedPoints)
{
    // The block SYM: the line (0,0)-(100,0), the upright (60,-20)-(60,60) crossing it,
    // the arc about (100,50) of radius 50 from (100,0) round to (100,100), the circle
    // about (30,40) of radius 12. OUTER holds SYM turned by 90 degrees.
    const Placing first{30, 1.5, P(-250, -150)}, inner{90, 1, P(0, 0)}, second{-30, 1.25, P(250, -100)};
    const std::string dxf =
        pairs({{0, "SECTION"}, {2, "BLOCKS"}}) +
        pairs({{0, "BLOCK"}, {8, "0"}, {2, "SYM"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
        pairs({{0, "LINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "100"}, {21, "0"}}) +
        pairs({{0, "LINE"}, {8, "0"}, {10, "60"}, {20, "-20"}, {11, "60"}, {21, "60"}}) +
        pairs({{0, "ARC"}, {8, "0"}, {10, "100"}, {20, "50"}, {40, "50"}, {50, "270"}, {51, "90"}}) +
        pairs({{0, "CIRCLE"}, {8, "0"}, {10, "30"}, {20, "40"}, {40, "12"}}) + pairs({{0, "ENDBLK"}}) +
        pairs({{0, "BLOCK"}, {8, "0"}, {2, "OUTER"}, {70, "0"}, {10, "0"}, {20, "0"}, {30, "0"}}) +
        insert("SYM", inner) + pairs({{0, "ENDBLK"}, {0, "ENDSEC"}}) + pairs({{0, "SECTION"}, {2, "ENTITIES"}}) +
        insert("SYM", first) + insert("OUTER", second) + pairs({{0, "ENDSEC"}, {0, "EOF"}});
    ASSERT_TRUE(importDxf("symbols.dxf", dxf.c_str()));
    command(kFit);
    settle(200);
    ASSERT_EQ(drawing().fig.size(), 2u);
    auto* nested = dynamic_cast<CLibS*>(drawing().fig[1]);
    ASSERT_NE(nested, nullptr);
    ASSERT_NE(dynamic_cast<CLibS*>(nested->getEl(0)), nullptr) << "the second placement holds the first";
    screenshot("placements");

    const CVector paper = world(QPoint(30, 30));  // the paper's top left corner
    const Placing& s = second;
    auto twice = [&](const CVector& p) { return s(inner(p)); };
    const auto map = {std::function<CVector(const CVector&)>(first), std::function<CVector(const CVector&)>(twice)};
    const double scales[] = {1.5, 1.25};
    int k = 0;
    for (const auto& place : map) {
        SCOPED_TRACE(k == 0 ? "placed once" : "placed inside a placement");
        const double scale = scales[k++];
        // A placement turns its lines and its circles in double precision: every
        // point lies within 1e-9 of where the exact turn puts it.
        const CVector centre = place(P(30, 40));
        const CVector rim = place(P(30 + 12 * std::cos(2.0), 40 + 12 * std::sin(2.0)));
        const double fewPixels = planeDistance(world(QPoint(100, 100)), world(QPoint(104, 100)));
        const std::vector<Snapped> cases = {
            {"the centre of the circle", Mode::center, paper, centre, QPoint(4, -3)},
            {"the centre of the arc", Mode::center, paper, place(P(100, 50)), QPoint(-3, 4)},
            {"an end of the arc", Mode::end, paper, place(P(100, 100)), QPoint(3, 3)},
            {"an end of a line", Mode::end, paper, place(P(0, 0)), QPoint(-3, -3)},
            {"the middle of the arc", Mode::mid, paper, place(P(150, 50)), QPoint(3, -3)},
            {"the crossing of the lines", Mode::inter, paper, place(P(60, 0)), QPoint(2, 2)},
            {"the nearest point of the circle", Mode::nearest, paper, rim, QPoint(2, -2), 0,
             [&](const CVector& end, const CVector&) {
                 EXPECT_NEAR(planeDistance(end, centre), 12 * scale, 1e-9);
                 EXPECT_LT(planeDistance(end, rim), fewPixels);
             }},
        };
        drawWires(cases);
    }
}

TEST(GroupSnapUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("GroupSnapUser.*"); }

}  // namespace

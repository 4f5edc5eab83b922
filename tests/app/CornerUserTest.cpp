// The fillet and the chamfer as a user makes them on a real X server: the tool's
// length dialog answered by typing, a click on each of two lines, then the corner is
// rounded (or cut) on the side the clicks were, the lines end where the new figure
// starts, and one undo step gives the corner back.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/Line.h"
#include "view/zarView.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

constexpr UINT kLine = 5030, kSelect = 5043, kFillet = 5125, kChamfer = 5126;

class CornerUser : public UserTest {
protected:
    // The two ends of a line figure.
    static std::pair<CVector, CVector> ends(CFigure* f)
    {
        const std::vector<CVector> p = points(f);
        return {p.front(), p.back()};
    }
    static bool near(CVector a, CVector b, double tol = 3) { return planeDistance(a, b) <= tol; }
    static bool hasEnd(CFigure* f, CVector at, double tol = 3)
    {
        const auto [a, b] = ends(f);
        return near(a, at, tol) || near(b, at, tol);
    }
};

// An L corner at (100, -100): a horizontal line coming from the left, a vertical one
// going up, drawn as two lines or as one polyline.
TEST_F(CornerUser, FilletRoundsTheClickedCornerWithTheAskedRadius)
{
    for (const bool polyline : {false, true}) {
        for (const char* r : {"40", "100"}) {
            SCOPED_TRACE(std::string(r) + (polyline ? " polyline" : " two lines"));
            const double R = std::atof(r);
            if (polyline) {
                command(kLine);
                dragWorld(P(-200, -100), P(100, -100));
                dragWorld(P(100, -100), P(100, 200));
                key("Escape");
                command(kSelect);
            } else {
                lineTool(P(-200, -100), P(100, -100));
                lineTool(P(100, 200), P(100, -100));
            }
            ASSERT_EQ(figuresOf<CLine>().size(), polyline ? 1u : 2u);
            std::vector<CVector> before;
            for (CLine* l : figuresOf<CLine>())
                for (const CVector& v : points(l))
                    before.push_back(v);
            // The corner as drawn (the line tool puts the ends on whole pixels).
            CVector q = points(figuresOf<CLine>()[0])[1];
            const CVector far1 = before.front(), far2 = polyline ? before.back() : before[2];

            toolWithLength(kFillet, r);
            clickWorld(P(-50, q.y));
            clickWorld(P(q.x, 50));
            command(kSelect);

            const auto arcs = figuresOf<CCercle>();
            ASSERT_EQ(arcs.size(), 1u);
            // Tangent points R from the corner along each line, the centre R from both.
            const CVector t1 = P(q.x - R, q.y), t2 = P(q.x, q.y + R), centre = P(q.x - R, q.y + R);
            const std::vector<CVector> arc = points(arcs[0]);
            ASSERT_GE(arc.size(), 3u);
            for (const CVector& s : arc)
                EXPECT_NEAR(planeDistance(s, centre), R, 2) << s.x << ", " << s.y;
            EXPECT_TRUE(near(arc.front(), t1) || near(arc.front(), t2)) << arc.front().x << ", " << arc.front().y;
            EXPECT_TRUE(near(arc.back(), t1) || near(arc.back(), t2)) << arc.back().x << ", " << arc.back().y;
            // The middle of the arc bulges towards the corner, inside the L.
            EXPECT_NEAR(planeDistance(arc[arc.size() / 2], q), R * (std::sqrt(2.0) - 1), 3);
            // The lines end at the tangent points, their far ends kept, the corner gone.
            std::vector<CVector> after;
            for (CLine* l : figuresOf<CLine>())
                for (const CVector& v : points(l))
                    after.push_back(v);
            const auto has = [&](CVector p) {
                return std::any_of(after.begin(), after.end(), [&](const CVector& v) { return near(v, p); });
            };
            EXPECT_TRUE(has(t1)) << "a line ends at the arc's start";
            EXPECT_TRUE(has(t2)) << "a line ends at the arc's end";
            EXPECT_TRUE(has(far1));
            EXPECT_TRUE(has(far2));
            EXPECT_FALSE(has(q)) << "the corner is rounded off";

            // One undo step: the corner as it was, no arc.
            view().setFocus();
            key("ctrl+z");
            EXPECT_TRUE(figuresOf<CCercle>().empty());
            std::vector<CVector> undone;
            for (CLine* l : figuresOf<CLine>())
                for (const CVector& v : points(l))
                    undone.push_back(v);
            ASSERT_EQ(undone.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i)
                EXPECT_TRUE(near(undone[i], before[i], 0.5)) << "point " << i;
            while (!drawing().fig.empty())
                drawing().Delete(0);
        }
    }
}

TEST_F(CornerUser, ChamferCutsTheClickedCornerAtTheAskedLength)
{
    lineTool(P(-200, -100), P(100, -100));
    lineTool(P(100, 200), P(100, -100));
    const auto lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), 2u);
    const CVector q = ends(lines[0]).second;
    toolWithLength(kChamfer, "50");
    clickWorld(P(-50, q.y));
    clickWorld(P(q.x, 50));
    command(kSelect);
    const auto after = figuresOf<CLine>();
    ASSERT_EQ(after.size(), 3u);
    const CVector c1 = P(q.x - 50, q.y), c2 = P(q.x, q.y + 50);
    EXPECT_TRUE(hasEnd(after[2], c1) && hasEnd(after[2], c2));
    EXPECT_TRUE(hasEnd(lines[0], c1));
    EXPECT_TRUE(hasEnd(lines[1], c2));
    view().setFocus();
    key("ctrl+z");
    ASSERT_EQ(figuresOf<CLine>().size(), 2u);
    EXPECT_TRUE(hasEnd(figuresOf<CLine>()[0], q));
    EXPECT_TRUE(hasEnd(figuresOf<CLine>()[1], q));
}

// A sharp corner of 31 degrees between two lines from a common end, at no axis: the
// arc's ends lie R / tan(15.5 deg) from the vertex along each line.
TEST_F(CornerUser, FilletOfASharpCornerIsTangentToBothLines)
{
    const double a0 = 0.3, a1 = a0 + 31 * M_PI / 180, R = 40;
    const CVector o = P(-200, -150);
    const CVector u1(std::cos(a0), std::sin(a0), 0, 0), u2(std::cos(a1), std::sin(a1), 0, 0);
    lineTool(o, o + u1 * 350);
    lineTool(o + u2 * 350, o);
    ASSERT_EQ(figuresOf<CLine>().size(), 2u);
    toolWithLength(kFillet, "40");
    clickWorld(o + u1 * 250);
    clickWorld(o + u2 * 250);
    command(kSelect);
    const auto arcs = figuresOf<CCercle>();
    ASSERT_EQ(arcs.size(), 1u);
    const double half = 31 * M_PI / 360, t = R / std::tan(half);
    const CVector bis(std::cos((a0 + a1) / 2), std::sin((a0 + a1) / 2), 0, 0);
    const CVector centre = o + bis * (R / std::sin(half));
    const std::vector<CVector> arc = points(arcs[0]);
    for (const CVector& s : arc)
        EXPECT_NEAR(planeDistance(s, centre), R, 2) << s.x << ", " << s.y;
    const CVector t1 = o + u1 * t, t2 = o + u2 * t;
    EXPECT_TRUE(near(arc.front(), t1, 4) || near(arc.front(), t2, 4)) << arc.front().x << ", " << arc.front().y;
    EXPECT_TRUE(near(arc.back(), t1, 4) || near(arc.back(), t2, 4)) << arc.back().x << ", " << arc.back().y;
    const auto lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(hasEnd(lines[0], t1, 4)) << ends(lines[0]).first.x << "," << ends(lines[0]).first.y << " "
                                         << ends(lines[0]).second.x << "," << ends(lines[0]).second.y;
    EXPECT_TRUE(hasEnd(lines[1], t2, 4)) << ends(lines[1]).first.x << "," << ends(lines[1]).first.y << " "
                                         << ends(lines[1]).second.x << "," << ends(lines[1]).second.y;
    screenshot("sharp");
}

TEST(CornerUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("CornerUser.*");
}

}  // namespace

// Circles, arcs and a curve as a user works on them on a real X server: drawn with
// their tools, moved with the select tool, offset, mirrored, cutting a line in a trim
// that is then undone, then saved and opened again. Each step is read back from the drawing's figures (their
// samples, which the figures keep in their meshes) and from the pixels shown.
#include "XvfbUser.h"

#include "curves/Cercle.h"
#include "figures/Line.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "view/zarView.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kLine = 5030, kCircle = 5040, kArc = 5078, kCurve = 5038;
constexpr UINT kOffset = 5062, kMirror = 5064, kTrim = 5161;

double planeDist(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

class CurveUser : public UserTest {
protected:
    // The nearest distance from p to the edges of f's mesh (a trim takes edges away).
    static double distanceTo(CFigure* f, const CVector& p)
    {
        double best = 1e300;
        for (const auto& [id, e] : f->getMesh()->edges()) {
            const CVector a = e->VertexPos(0), b = e->VertexPos(1);
            const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
            const double t = len2 > 0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
        }
        return best;
    }
    void selectNothing()
    {
        command(kSelect);
        clickAt(QPoint(5, 5));
    }
    void pick(const CVector& at)
    {
        selectNothing();
        clickWorld(at);
    }
    // The curves of the drawing that are not circles or arcs.
    std::vector<CBezier*> curves()
    {
        std::vector<CBezier*> out;
        for (CBezier* b : figuresOf<CBezier>())
            if (!dynamic_cast<CCercle*>(b))
                out.push_back(b);
        return out;
    }
    // Every figure's samples, in drawing order, for comparing a drawing with itself.
    std::vector<std::vector<CVector>> samples()
    {
        std::vector<std::vector<CVector>> out;
        for (CBezier* b : figuresOf<CBezier>())
            out.push_back(b->vMr);
        return out;
    }
};

// Drawing units a point may lie off where the pointer put it: the view shows about
// two and a half units a pixel, and the pointer lands on whole pixels.
constexpr double kNear = 8;

TEST_F(CurveUser, CirclesArcsAndACurveGoThroughMoveOffsetMirrorTrimUndoAndAReopen)
{
    // Drawn: a circle from its centre, an arc from its centre, a curve.
    command(kCircle);
    dragWorld(P(-600, 0), P(-420, 0));
    std::vector<CCercle*> circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 1u);
    CCercle* circle = circles[0];
    EXPECT_NEAR(circle->getRadius(), 180, kNear);
    EXPECT_TRUE(circle->isFullCircle());
    EXPECT_EQ(circle->vMr.size(), std::size_t(circle->mesh.vertexcount));

    command(kArc);
    clickWorld(P(300, 0));
    clickWorld(P(450, 0));
    dragWorld(P(300, 220), P(300, 180));
    circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 2u) << "the arc tool made no figure";
    CCercle* arc = circles[1];
    EXPECT_FALSE(arc->isFullCircle());
    EXPECT_LT(distanceTo(arc, P(450, 0)), kNear);
    EXPECT_LT(distanceTo(arc, P(300 + 106, 106)), kNear);
    EXPECT_LT(distanceTo(arc, P(300, 150)), kNear);
    EXPECT_GT(distanceTo(arc, P(150, 0)), 50) << "a quarter, not a whole circle";

    command(kCurve);
    dragWorld(P(-300, 450), P(-180, 600));
    dragWorld(P(120, 450), P(240, 600));
    key("Escape");
    ASSERT_FALSE(curves().empty()) << "the curve tool made no curve";
    CBezier* curve = curves().back();
    EXPECT_GE(curve->vMr.size(), 2u);
    EXPECT_GT(inkPixels(screenshot("drawn")), 300);

    // Moved by its rim with the select tool: its centre and its samples go along, and
    // it is still a full circle of its radius.
    const std::vector<CVector> rim = circle->vMr;
    const double radius = circle->getRadius();
    selectNothing();
    dragWorld(P(-600 + 127, 127), P(-600 + 127, 7), 6);
    selectNothing();
    EXPECT_NEAR(circle->getCenter().x, -600, kNear);
    EXPECT_NEAR(circle->getCenter().y, -120, kNear);
    EXPECT_NEAR(circle->getRadius(), radius, 1e-6);
    EXPECT_TRUE(circle->isFullCircle());
    ASSERT_EQ(circle->vMr.size(), rim.size());
    EXPECT_NEAR(circle->vMr[0].y, rim[0].y - 120, kNear);
    EXPECT_LT(distanceTo(circle, P(-600, -300)), kNear) << "the moved circle's bottom";

    // Offset: a copy of the selected circle 60 units out.
    pick(P(-600 + 127, 7));
    ASSERT_EQ(drawing().vs.size(), 1u);
    later(400, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->activateWindow();
        zar::xvfbuser::xdotool({"key", "--delay", "30", "ctrl+a"});
        zar::xvfbuser::xdotool({"type", "--delay", "30", "60"});
        zar::xvfbuser::xdotool({"key", "Return"});
    });
    command(kOffset);
    settle(200);
    circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 3u) << "the offset made no copy";
    CCercle* offset = circles.back();
    EXPECT_LT(std::min(distanceTo(offset, P(-600, -360)), distanceTo(offset, P(-600, -240))), kNear);
    EXPECT_LT(std::min(distanceTo(offset, P(-600, 120)), distanceTo(offset, P(-600, 0))), kNear);
    selectNothing();

    // Mirrored with a copy about a vertical line at x = 750: the arc's image.
    command(kLine);
    dragWorld(P(750, -600), P(750, 600));
    key("Escape");
    ASSERT_FALSE(figuresOf<CLine>().empty());
    CLine* axis = figuresOf<CLine>().back();
    pick(P(300 + 106, 106));  // the arc's middle
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(arc));
    command(kMirror);
    clickWorld(P(750, 400));
    selectNothing();
    circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 4u) << "the mirror made no copy";
    CCercle* image = circles.back();
    EXPECT_LT(distanceTo(image, P(1050, 0)), kNear);
    EXPECT_LT(distanceTo(image, P(1200 - 106, 106)), kNear);
    EXPECT_LT(distanceTo(image, P(1200, 150)), kNear);

    // Trimmed: a new circle cuts a line across it, and the piece inside goes; undone,
    // the line is whole again.
    command(kCircle);
    dragWorld(P(0, -450), P(150, -450));
    CCercle* cutting = figuresOf<CCercle>().back();
    command(kLine);
    dragWorld(P(-300, -450), P(300, -450));
    key("Escape");
    CLine* line = figuresOf<CLine>().back();
    ASSERT_NE(line, axis);
    pick(P(0, -300));  // the circle's top
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(cutting));
    command(kTrim);
    clickWorld(P(50, -450));  // on the line, inside the circle
    selectNothing();
    EXPECT_GT(distanceTo(line, P(50, -450)), 20) << "the piece inside is still there";
    EXPECT_LT(distanceTo(line, P(-250, -450)), kNear) << "the line outside stays";
    EXPECT_LT(distanceTo(line, P(250, -450)), kNear);
    EXPECT_LT(distanceTo(cutting, P(0, -600)), kNear) << "the circle stays whole";
    view().setFocus();
    key("ctrl+z");
    line = figuresOf<CLine>().back();
    EXPECT_LT(distanceTo(line, P(50, -450)), kNear) << "the undone trim gives the piece back";

    // Saved and opened again: the same figures with the same samples, drawn.
    const std::vector<std::vector<CVector>> kept = samples();
    const std::size_t count = drawing().fig.size();
    saveAndReopen("curves.tkd");
    ASSERT_EQ(drawing().fig.size(), count);
    const std::vector<std::vector<CVector>> read = samples();
    ASSERT_EQ(read.size(), kept.size());
    for (std::size_t i = 0; i < read.size(); ++i) {
        ASSERT_EQ(read[i].size(), kept[i].size()) << i;
        for (std::size_t k = 0; k < read[i].size(); ++k)
            ASSERT_LT(planeDist(read[i][k], kept[i][k]), 1e-9) << i << ", " << k;
    }
    EXPECT_GT(inkPixels(screenshot("reopened")), 300);
}

TEST(CurveUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("CurveUser.*"); }

}  // namespace

// The tangent snap as the Line tool's press, moves and release reach it through the
// drawing: a segment pressed on a circle takes its start back to the press once the
// pointer leaves the other circle, a segment that goes on from the end of the one
// before keeps its start there, so the polyline stays connected, and a press that no
// release ended snaps nothing once the tool has changed.
#include "SnapFixture.h"

#include "curves/Cercle.h"

#include <cmath>
#include <vector>

namespace {

class TangentSnapTest : public SnapFixture {
protected:
    void SetUp() override
    {
        SnapFixture::SetUp();
        snap->m_snaponobj = 1;
        snap->m_tangent = 1;
        CDraw::snap = true;
    }
    void TearDown() override
    {
        CDraw::snap = false;
        SnapFixture::TearDown();
    }
    void circle(CVector c, double r) { draw->create(new CCercle(c, float(r), false)); }
};

// Touching a circle of radius r about c at p: on it, square to the radius along dir.
void expectTouching(CVector c, double r, CVector p, CVector dir)
{
    EXPECT_NEAR(std::hypot(p.x - c.x, p.y - c.y), r, 1e-6);
    EXPECT_NEAR(((p.x - c.x) * dir.x + (p.y - c.y) * dir.y) / (r * std::hypot(dir.x, dir.y)), 0, 1e-9);
}

TEST_F(TangentSnapTest, TheStartGoesBackToThePressAwayFromTheOtherCircle)
{
    circle(P(100, 100), 40);
    circle(P(400, 100), 40);
    // Pressed on the left circle's top, over the right one's top: both touched.
    const std::vector<CVector> moves = segment(P(100, 141), {P(250, 150), P(400, 141)});
    expectAt(moves[1], 400, 140);
    std::vector<CVector> pts = lastFigure();
    ASSERT_EQ(pts.size(), 2u);
    expectAt(pts.front(), 100, 140);
    expectAt(pts.back(), 400, 140);
    // The pointer then left the circle before the release: the line runs from the press.
    segment(P(100, 141), {P(400, 141), P(300, 300)});
    pts = lastFigure();
    ASSERT_EQ(pts.size(), 2u);
    expectAt(pts.front(), 100, 141);
    expectAt(pts.back(), 300, 300);
}

TEST_F(TangentSnapTest, ASegmentGoingOnFromTheLastEndKeepsItsStart)
{
    circle(P(100, 100), 40);
    circle(P(400, 100), 40);
    // The first segment, from a free point, touches the left circle at its left.
    segment(P(0, 300), {P(50, 200), P(61, 110)});
    std::vector<CVector> pts = lastFigure();
    ASSERT_EQ(pts.size(), 2u);
    expectAt(pts.front(), 0, 300);
    expectTouching(P(100, 100), 40, pts.back(), pts.back() - pts.front());
    const CVector end = pts.back();
    // The next, pressed on that end (on the left circle), goes on to the right circle:
    // its start stays on the end, its own end touches the right circle.
    segment(end, {P(250, 200), P(420, 139)});
    pts = lastFigure();
    ASSERT_EQ(pts.size(), 3u) << "the polyline was not continued";
    EXPECT_NEAR(pts[1].x, end.x, 1e-9);
    EXPECT_NEAR(pts[1].y, end.y, 1e-9);
    expectTouching(P(400, 100), 40, pts[2], pts[2] - pts[1]);
}

TEST_F(TangentSnapTest, APressLeftByTheLineToolSnapsNothingAfterAChangeOfTool)
{
    circle(P(400, 100), 40);
    // A click of the Line tool: its press, a release that drew nothing.
    draw->Create(dc.get(), "Line", P(100, 300));
    draw->finaladd(dc.get(), "Line", P(100, 300), "");
    // Another tool, then the pointer over the circle.
    draw->resetConstructions();
    CVector v = P(441, 101);
    draw->fsnap(v, dc.get());
    expectAt(v, 441, 101);
    EXPECT_EQ(draw->fig.size(), 1u) << "the click made a figure";
}

}  // namespace

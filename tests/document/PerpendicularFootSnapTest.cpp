// Perpendicular snapping while the Line tool draws a segment: over a straight edge the
// pointer goes to the foot of the perpendicular from the segment's start, on the edge
// exactly, wherever along the edge the pointer is; an end or a crossing under the
// pointer still wins, and where the foot misses the edge the other modes answer.
#include "SnapFixture.h"

#include <cmath>
#include <vector>

namespace {

class PerpendicularFootSnapTest : public SnapFixture {
protected:
    void SetUp() override
    {
        SnapFixture::SetUp();
        snap->m_snaponobj = snap->m_perp = snap->m_nearest = snap->m_endpoint = 1;
        CDraw::snap = true;
    }
    void TearDown() override
    {
        CDraw::snap = false;
        SnapFixture::TearDown();
    }
};

TEST_F(PerpendicularFootSnapTest, ALineEndsOnTheFootFromItsStart)
{
    line(P(-300, 200), P(300, 200));   // horizontal
    line(P(-200, -300), P(100, 0));    // slanted, along y = x - 100
    struct Case {
        const char* what;
        CVector press;
        std::vector<CVector> moves;   // the last is the release
        double x, y;                  // the foot, worked out by hand
    };
    const Case cases[] = {
        // From (-20, -50) square onto y = 200, the pointer 60 units along the edge.
        {"onto a horizontal edge", P(-20, -50), {P(10, 100), P(40, 203)}, -20, 200},
        // From (0, 0) onto y = x - 100: the foot is (50, -50); the pointer is at
        // (11, -87), 55 units from it along the edge and 1.4 off it.
        {"onto a slanted edge", P(0, 0), {P(5, -40), P(11, -87)}, 50, -50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<CVector> moved = segment(c.press, c.moves);
        // The move over the edge shows the foot already.
        EXPECT_NEAR(moved.back().x, c.x, 1e-9);
        EXPECT_NEAR(moved.back().y, c.y, 1e-9);
        const std::vector<CVector> pts = lastFigure();
        ASSERT_EQ(pts.size(), 2u);
        expectAt(pts.front(), c.press.x, c.press.y);
        EXPECT_NEAR(pts.back().x, c.x, 1e-9);
        EXPECT_NEAR(pts.back().y, c.y, 1e-9);
        EXPECT_EQ(pts.back().z, 0);
    }
    // No track line is left on the screen.
    EXPECT_FALSE(snap->perp_snap.snapPrev);
    int trackPixels = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            trackPixels += image.pixel(x, y) == qRgb(0x67, 0xF4, 0x66);
    EXPECT_EQ(trackPixels, 0);
}

TEST_F(PerpendicularFootSnapTest, EndsWinAndAFootOffTheEdgeIsNoFoot)
{
    line(P(-100, 200), P(100, 200));
    struct Case {
        const char* what;
        CVector press, release;
        double x, y;
    };
    const Case cases[] = {
        // The pointer 5 units from the edge's end: the end, not the foot (0, 200).
        {"an end under the pointer", P(0, 0), P(96, 203), 100, 200},
        // The foot (300, 200) lies beyond the edge: the nearest point under the pointer.
        {"a foot beyond the edge", P(300, 0), P(50, 204), 50, 200},
        // A start on the edge's own line has no perpendicular onto it.
        {"a start on the edge's line", P(-200, 200), P(-40, 203), -40, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        segment(c.press, {c.release});
        const std::vector<CVector> pts = lastFigure();
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_NEAR(pts.back().x, c.x, 1e-9);
        EXPECT_NEAR(pts.back().y, c.y, 1e-9);
    }
}

// Without a line being drawn, perpendicular snapping tracks as before: the press of a
// new segment over an edge takes the figure's point, not a foot.
TEST_F(PerpendicularFootSnapTest, NoFootWithoutASegment)
{
    line(P(-100, 200), P(100, 200));
    CVector v = P(40, 203);
    draw->fsnap(v, dc.get());
    EXPECT_NEAR(v.x, 40, 1e-9);
    EXPECT_NEAR(v.y, 200, 1e-9);
}

}  // namespace

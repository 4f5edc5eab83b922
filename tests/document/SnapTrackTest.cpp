// The tracking snap modes: the parallel track through a clicked base (and the free
// guide before the first click), the perpendicular track, the polar grid along the
// work-plane axes with its pixel reach, the base points set by clicks, the dashed
// NOT-XOR tracking lines, and the extension snap of the engine.
#include "SnapFixture.h"

namespace {

using SnapTrackTest = SnapFixture;

// Pixels of the image in the colour c along the world segment from a to b.
int pixelsAlong(CVector a, CVector b, QRgb c, const QImage& img)
{
    int n = 0;
    for (int i = 1; i < 100; ++i) {
        CVector w = a + (b - a) * (i / 100.0);
        const CPoint p = w;
        if (img.pixel(p.x, p.y + 850) == c)
            ++n;
    }
    return n;
}

class ParallelTrack : public SnapTrackTest {
protected:
    void SetUp() override
    {
        SnapTrackTest::SetUp();
        // A horizontal line far from where the cursor goes later (more than 100 units
        // beyond its box).
        line(P(-300, 300), P(-200, 300));
        snap->m_snaponobj = 1;
        snap->m_para = 1;
        CVector hover = P(-250, 303);  // 3 pixels from the line's mid point
        snap->execute(hover, dc.get());
        expectAt(hover, -250, 300);
    }
};

TEST_F(ParallelTrack, ClickedBaseTracksAlongTheAcquiredDirection)
{
    CVector click = P(0, 0);
    snap->executePoint(click, dc.get());
    expectAt(click, 0, 0);
    EXPECT_TRUE(snap->para_snap.lock);
    expectAt(snap->para_snap.xvp, 0, 0);

    // 15 units off the track through (0, 0) along x: onto its foot.
    CVector v = P(100, 15);
    snap->execute(v, dc.get());
    expectAt(v, 100, 0);
    EXPECT_TRUE(snap->para_snap.snapPrev);
    EXPECT_GT(pixelsAlong(P(0, 0), P(100, 0), qRgb(0x34, 0x78, 0xDD), image), 30);

    // 25 units off: left alone, and the tracking line is gone.
    v = P(100, 25);
    snap->execute(v, dc.get());
    expectAt(v, 100, 25);
    EXPECT_FALSE(snap->para_snap.snapPrev);
    EXPECT_TRUE(unchanged());
}

TEST_F(ParallelTrack, BeforeAClickOnlyAGuideThroughTheCursor)
{
    CVector v = P(100, 15);
    snap->execute(v, dc.get());
    expectAt(v, 100, 15);
    // The guide starts at the point of the line through the cursor nearest to the
    // hovered point.
    expectAt(snap->para_snap.xvp, -250, 15);
    EXPECT_TRUE(snap->para_snap.snapPrev);
}

TEST_F(ParallelTrack, InitForgetsTheClickedBase)
{
    CVector click = P(0, 0);
    snap->executePoint(click, dc.get());
    ASSERT_TRUE(snap->para_snap.lock);
    snap->init();
    EXPECT_FALSE(snap->para_snap.lock);
    expectAt(snap->para_snap.xvl, -100, 0);  // the direction stays
}

TEST_F(SnapTrackTest, NoDirectionNoTrack)
{
    snap->m_snaponobj = snap->m_para = 1;
    CVector v = P(100, 15);
    snap->execute(v, dc.get());
    expectAt(v, 100, 15);
    EXPECT_FALSE(snap->para_snap.snapPrev);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTrackTest, AZeroDirectionLeavesThePointOnTheFoundPoint)
{
    line(P(0, 0), P(0, 0));  // a line of no length: its mid point has no direction
    CSnapPara& para = snap->para_snap;
    para.xvl = CVector(1, 0, 0, 1);
    para.xvp = P(50, 50);
    CVector v = P(3, 3);
    para.execute(v, dc.get());
    expectAt(v, 0, 0);
    expectAt(para.xvl, 1, 0);
    expectAt(para.xvp, 50, 50);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTrackTest, TrackComputationsWorkedByHand)
{
    CSnapPara para;
    // Along (2, 1) through the origin: (10, 10) projects to (12, 6), 4.47 units away.
    CVector p = P(10, 10);
    EXPECT_TRUE(para.snappara2(CVector(2, 1, 0, 1), P(0, 0), p));
    expectAt(p, 12, 6);
    p = P(10, 40);  // 26.8 units away
    EXPECT_FALSE(para.snappara2(CVector(2, 1, 0, 1), P(0, 0), p));
    expectAt(p, 10, 40);
    p = P(10, 10);
    EXPECT_FALSE(para.snappara2(CVector(0, 0, 0, 1), P(0, 0), p));
    expectAt(p, 10, 10);

    CSnapPerp perp;
    CVector base = P(10, 0);
    // Perpendicular to (1, 1) through (10, 0) runs along (-1, 1): (0, 12) has its foot
    // at (-1, 11), 1.41 units away.
    p = P(0, 12);
    EXPECT_TRUE(perp.snapperp(CVector(1, 1, 0, 1), base, p));
    expectAt(p, -1, 11);
    expectAt(base, 10, 0);
    p = P(40, 12);  // 29.7 units away
    EXPECT_FALSE(perp.snapperp(CVector(1, 1, 0, 1), base, p));
    expectAt(p, 40, 12);
    EXPECT_FALSE(perp.snapperp(CVector(0, 0, 0, 1), base, p));
    // snapperp2 is the parallel track.
    p = P(10, 10);
    EXPECT_TRUE(perp.snapperp2(CVector(2, 1, 0, 1), P(0, 0), p));
    expectAt(p, 12, 6);
}

TEST_F(SnapTrackTest, PerpendicularTrackAndItsLine)
{
    CSnapPerp& perp = snap->perp_snap;
    perp.xvl = CVector(1, 0, 0, 1);
    perp.xvp = P(0, 0);
    CVector v = P(15, 100);
    perp.execute(v, dc.get());
    expectAt(v, 0, 100);
    EXPECT_GT(pixelsAlong(P(0, 0), P(0, 100), qRgb(0x67, 0xF4, 0x66), image), 30);
    v = P(25, 100);
    perp.execute(v, dc.get());
    expectAt(v, 25, 100);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTrackTest, PerpendicularTakesBaseAndDirectionFromTheFigure)
{
    line(P(-50, 0), P(50, 0));
    snap->m_snaponobj = snap->m_perp = 1;
    CVector v = P(2, 3);  // near the mid point (0, 0)
    snap->execute(v, dc.get());
    expectAt(v, 0, 0);
    v = P(15, 150);  // beyond the figures' reach, 15 units from the perpendicular
    snap->execute(v, dc.get());
    expectAt(v, 0, 150);
    // A click on the track makes its foot the base.
    snap->perp_snap.setBasePoint(P(-12, 170));
    expectAt(snap->perp_snap.xvp, 0, 170);
}

TEST_F(SnapTrackTest, ParallelBasePointAfterTheFirstClick)
{
    CSnapPara para;
    para.xvl = CVector(1, 0, 0, 1);
    para.setBasePoint(P(30, 40));  // the first click is taken as it is
    expectAt(para.xvp, 30, 40);
    EXPECT_TRUE(para.lock);
    para.setBasePoint(P(50, 52));  // 12 units off the track: its foot
    expectAt(para.xvp, 50, 40);
    para.setBasePoint(P(80, 90));  // out of reach: as it is
    expectAt(para.xvp, 80, 90);
}

TEST_F(SnapTrackTest, PolarGridTracksTheAxesThroughTheBase)
{
    CSnapParaGrid& g = snap->grid_snap;
    g.xvp = P(10, 10);
    CVector v = P(40, 15);  // 5 pixels above the horizontal through the base
    g.execute(v, dc.get());
    expectAt(v, 40, 10);
    // Within 20 pixels of the base while the line is shown: nothing changes.
    v = P(15, 22);
    g.execute(v, dc.get());
    expectAt(v, 15, 22);
    v = P(12, 60);  // the vertical
    g.execute(v, dc.get());
    expectAt(v, 10, 60);
    v = P(40, 40);  // 30 pixels from both
    g.execute(v, dc.get());
    expectAt(v, 40, 40);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTrackTest, PolarGridReachIsInPixels)
{
    zoomIn2();  // two pixels per unit
    CSnapParaGrid& g = snap->grid_snap;
    g.xvp = P(0, 0);
    CVector v = P(40, 8);  // 16 pixels
    g.execute(v, dc.get());
    expectAt(v, 40, 0);
    v = P(80, 11);  // 22 pixels, though only 11 units
    g.execute(v, dc.get());
    expectAt(v, 80, 11);
}

TEST_F(SnapTrackTest, PolarGridBasePointFollowsTheTracks)
{
    CSnapParaGrid& g = snap->grid_snap;
    g.setBasePoint(P(100, 7));  // near the horizontal through the origin
    expectAt(g.xvp, 100, 0);
    g.setBasePoint(P(5, 300));  // near neither
    expectAt(g.xvp, 5, 300);
    g.setBasePoint(P(9, 120));  // near the vertical through (5, 300)
    expectAt(g.xvp, 5, 120);
}

TEST_F(SnapTrackTest, ExtensionSnapGivesTheFootOnTheFigure)
{
    line(P(0, 0), P(100, 50));
    snap->m_snaponobj = snap->m_exten = 1;
    // Foot of (39, 22) on the line: t = (39*100 + 22*50) / (100^2 + 50^2) = 0.4.
    CVector v = P(39, 22);
    snap->execute(v, dc.get());
    expectAt(v, 40, 20);
    EXPECT_TRUE(snap->snapPrev);  // the square marker
}

}  // namespace

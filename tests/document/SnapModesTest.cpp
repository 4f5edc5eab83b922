// The point snap modes: the nearest node of the snap grid (and a spacing that has no
// grid), the per-move step of a mode with its 20-pixel hysteresis and square marker,
// the grid mode's plus sign and its hysteresis of a third of the x spacing (drawing
// units), and markers that vanish when drawn a second time.
#include "SnapFixture.h"

#include <cmath>
#include <limits>

namespace {

using SnapModesTest = SnapFixture;

struct NodeCase {
    double origin, spacing, x, node;
};

TEST(SnapGridNode, NearestNodeOnEachAxis)
{
    // Worked by hand: node = origin + k * spacing nearest to x; half way goes toward
    // the origin.
    const NodeCase cases[] = {
        {0, 5, 7.4, 5},   {0, 5, 7.6, 10},  {0, 5, -7.6, -10}, {0, 5, 7.5, 5},
        {0, 5, -7.5, -5}, {0, 5, 10, 10},   {0, 5, -2.4, 0},   {0, 5, 0, 0},
        {10, 4, 3, 2},    {10, 4, 12, 10},  {10, 4, 12.5, 14}, {10, 4, 8, 10},
        {10, 4, 7.9, 6},  {-3, 2, -3.9, -3}, {-3, 2, 100.2, 101},
    };
    for (const NodeCase& c : cases) {
        CSnapGridP g;
        g.Init(nullptr, CVector(c.origin, 0, 0, 1), CVector(c.spacing, c.spacing, 0, 1));
        CVector v(c.x, 0, 3, 1), vl;
        EXPECT_TRUE(g.getSnapPoint(v, vl, nullptr));
        EXPECT_NEAR(v.x, c.node, 1e-9) << "origin " << c.origin << " spacing " << c.spacing << " x " << c.x;
        // y follows its own origin and spacing the same way; z and w are kept.
        CSnapGridP gy;
        gy.Init(nullptr, CVector(0, c.origin, 0, 1), CVector(1, c.spacing, 0, 1));
        CVector w(0.2, c.x, 3, 1);
        EXPECT_TRUE(gy.getSnapPoint(w, vl, nullptr));
        EXPECT_NEAR(w.y, c.node, 1e-9);
        EXPECT_NEAR(w.x, 0, 1e-9);
        EXPECT_EQ(w.z, 3);
        EXPECT_EQ(w.w, 1);
    }
}

TEST_F(SnapModesTest, ASpacingOfZeroOrBelowHasNoGridNode)
{
    const float bad[] = {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    for (float s : bad) {
        for (int axis = 0; axis < 2; ++axis) {
            CSnapGridP g;
            g.Init(snap, P(0, 0), axis == 0 ? CVector(s, 5, 0, 1) : CVector(5, s, 0, 1));
            CVector v = P(7.4, 7.6), vl;
            EXPECT_FALSE(g.getSnapPoint(v, vl, dc.get()));
            expectAt(v, 7.4, 7.6);
            // The per-move step takes no node and draws no plus sign.
            g.execute(v, dc.get());
            EXPECT_FALSE(g.isSnapped());
            expectAt(v, 7.4, 7.6);
            EXPECT_TRUE(unchanged());
        }
    }
}

TEST_F(SnapModesTest, GridPlusSignFollowsTheNodeAndLeavesNoTrace)
{
    CSnapGridP g;
    g.Init(snap, P(0, 0), CVector(50, 50, 0, 1));
    CVector v = P(40, 60);
    g.execute(v, dc.get());
    EXPECT_TRUE(g.isSnapped());
    expectAt(v, 50, 50);
    EXPECT_NE(pixelAt(P(60, 50)), qRgb(255, 255, 255));  // an arm of the plus sign

    // The next node: the sign at (50, 50) is erased, one drawn at (150, 100).
    v = P(140, 110);
    g.execute(v, dc.get());
    expectAt(v, 150, 100);
    QImage moved = image.copy();

    image.fill(Qt::white);
    CSnapGridP fresh;
    fresh.Init(snap, P(0, 0), CVector(50, 50, 0, 1));
    CVector w = P(150, 100);
    fresh.execute(w, dc.get());
    EXPECT_TRUE(moved == image) << "the first plus sign was not erased";
}

TEST_F(SnapModesTest, GridHysteresisIsAThirdOfTheXSpacingInDrawingUnits)
{
    CSnapGridP g;
    g.Init(snap, P(0, 0), CVector(30, 6, 0, 1));  // a third of x: 10 units
    zoomIn2();                                    // two pixels per unit
    CVector v = P(31, 1);
    g.execute(v, dc.get());
    expectAt(v, 30, 0);
    // 9 units (18 pixels) from the sign: the sign stays and the point is its node,
    // the point a click there gives.
    const QImage shown = image.copy();
    v = P(39, 0);
    g.execute(v, dc.get());
    expectAt(v, 30, 0);
    EXPECT_TRUE(image == shown) << "the plus sign was drawn again";
    EXPECT_TRUE(g.isSnapped());
    // 11 units away: the node is taken again, though the y spacing is 6.
    v = P(30, 11);
    g.execute(v, dc.get());
    expectAt(v, 30, 12);
}

TEST_F(SnapModesTest, EndPointMarkerHoldsWithinTwentyPixels)
{
    line(P(0, 0), P(200, 0));
    CVector v = P(6, 5);
    snap->endp_snap.execute(v, dc.get());
    EXPECT_TRUE(snap->endp_snap.isSnapped());
    expectAt(v, 0, 0);
    EXPECT_EQ(pixelAt(P(0, 0)), qRgb(0xFF, 0x80, 0x00));  // orange fill on white
    const QImage marked = image.copy();

    // Within 20 pixels of the marker: returns at once, keeps the marker and the hit,
    // and leaves the point at the cursor.
    v = P(12, 8);
    snap->endp_snap.execute(v, dc.get());
    EXPECT_TRUE(snap->endp_snap.isSnapped());
    expectAt(v, 12, 8);
    EXPECT_TRUE(image == marked);

    // Away from every figure: the marker is erased, no hit.
    v = P(100, 150);
    snap->endp_snap.execute(v, dc.get());
    EXPECT_FALSE(snap->endp_snap.isSnapped());
    expectAt(v, 100, 150);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapModesTest, PointModeHysteresisIsInPixels)
{
    line(P(0, 0), P(200, 0));
    zoomIn2();  // two pixels per unit: 20 pixels are 10 units
    CVector a = P(10, 0), o = P(0, 0);
    ASSERT_NEAR(snapPixelDistance(a, o), 20, 1);
    CVector v = P(3, 2);
    snap->endp_snap.execute(v, dc.get());
    expectAt(v, 0, 0);
    // 12 units from the marker are 24 pixels: out of the zone, the query runs again.
    v = P(12, 0);
    snap->endp_snap.execute(v, dc.get());
    EXPECT_FALSE(snap->endp_snap.isSnapped());
    expectAt(v, 12, 0);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapModesTest, EachModeRunsItsOwnQuery)
{
    line(P(0, 0), P(100, 0));
    line(P(50, -40), P(50, 40));
    struct Case {
        CSnapPoint* mode;
        CVector cursor;
        double x, y;
        COLORREF fill;
    };
    const Case cases[] = {
        {&snap->endp_snap, P(96, 4), 100, 0, RGB(0xFF, 0x80, 0x00)},
        {&snap->midp_snap, P(44, 6), 50, 0, RGB(0x2A, 0x70, 0xDB)},   // mid of the first line
        {&snap->nearp_snap, P(80, 3), 80, 0, RGB(0xFF, 0x00, 0x00)},  // foot on the edge
        {&snap->intp_snap, P(50, 2), 50, 0, RGB(0x2A, 0x70, 0xDB)},   // the crossing
        {&snap->centp_snap, P(58, 7), 50, 0, RGB(0x2A, 0x70, 0xDB)},  // box centre
    };
    for (const Case& c : cases) {
        CVector v = c.cursor, vl;
        EXPECT_TRUE(c.mode->getSnapPoint(v, vl, dc.get()));
        expectAt(v, c.x, c.y);
        EXPECT_EQ(c.mode->bkcolor, c.fill);
        // The direct query neither draws nor touches the marker state.
        EXPECT_FALSE(c.mode->snapPrev);
        EXPECT_TRUE(unchanged());
    }
    CVector far = P(300, 300), vl;
    EXPECT_FALSE(snap->endp_snap.getSnapPoint(far, vl, dc.get()));
    expectAt(far, 300, 300);
}

TEST_F(SnapModesTest, AModeWithoutEngineFindsNothing)
{
    line(P(0, 0), P(100, 0));
    CSnapEndP mode;  // never given an engine
    CVector v = P(2, 2), vl;
    EXPECT_FALSE(mode.getSnapPoint(v, vl, dc.get()));
    mode.execute(v, dc.get());
    EXPECT_FALSE(mode.isSnapped());
    expectAt(v, 2, 2);
    EXPECT_TRUE(unchanged());
}

}  // namespace

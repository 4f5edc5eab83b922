// The snap engine: the order of the object modes on a move (first hit wins) and on a
// click (last query wins), the master and grid switches, the square marker and the
// nearest mode's hold of 10 drawing units, the settings exchange with the sheet's
// pages, the segment list of "vertices" and the circle marker.
#include "SnapFixture.h"

#include <cmath>
#include <vector>

namespace {

using SnapTest = SnapFixture;

TEST_F(SnapTest, CentreBeatsEndPointOnAMove)
{
    line(P(0, 0), P(30, 0));  // ends (0, 0), (30, 0); centre (15, 0)
    snap->m_snaponobj = 1;
    snap->m_center = 1;
    snap->m_endpoint = 1;
    // 2 pixels from the end, 13 from the centre: the centre is tried first and wins.
    CVector v = P(2, 0);
    snap->execute(v, dc.get());
    expectAt(v, 15, 0);
    EXPECT_TRUE(snap->centp_snap.isSnapped());
    EXPECT_FALSE(snap->endp_snap.snapPrev);  // the end point mode did not run
    expectAt(snap->vprev, 15, 0);
}

TEST_F(SnapTest, LastQueryWinsOnAClick)
{
    line(P(0, 0), P(30, 0));
    snap->m_snaponobj = 1;
    snap->m_center = 1;
    snap->m_endpoint = 1;
    // 14.1 pixels from the end, 26.9 from the centre.
    CVector move = P(-10, 10);
    snap->execute(move, dc.get());
    expectAt(move, 0, 0);  // on a move only the end point is within reach

    CSnap fresh;
    fresh.draw = draw.get();
    fresh.init();
    fresh.m_snaponobj = fresh.m_center = fresh.m_endpoint = 1;
    // On a click the end query moves the point to (0, 0), and the centre query then
    // starts from there (15 pixels from the centre): the centre, asked last, wins.
    CVector click = P(-10, 10);
    fresh.executePoint(click, dc.get());
    expectAt(click, 15, 0);
}

TEST_F(SnapTest, EndPointStopsTheNearestMode)
{
    line(P(0, 0), P(100, 0));
    snap->m_snaponobj = snap->m_endpoint = snap->m_nearest = 1;
    CVector v = P(97, 3);
    snap->execute(v, dc.get());
    expectAt(v, 100, 0);
    EXPECT_FALSE(snap->nearp_snap.snapPrev);
    EXPECT_FALSE(snap->nearp_snap.isSnapped());
}

TEST_F(SnapTest, SwitchesOffChangeNothingButVprev)
{
    line(P(0, 0), P(100, 0));
    snap->m_center = snap->m_endpoint = snap->m_nearest = snap->m_midpoint = 1;  // master off
    snap->b_prev = true;
    CVector v = P(1, 1);
    snap->execute(v, dc.get());
    expectAt(v, 1, 1);
    expectAt(snap->vprev, 1, 1);
    EXPECT_FALSE(snap->b_prev);
    EXPECT_TRUE(unchanged());
    snap->executePoint(v, dc.get());
    expectAt(v, 1, 1);
}

// The hold is on the screen, as every other mode's: 20 pixels, at two and at eight
// pixels per drawing unit (where 10 drawing units would be 80 pixels).
TEST_F(SnapTest, NearestHoldIsTwentyPixelsAndSkipsTheRestOfThePass)
{
    line(P(-40, 0), P(40, 0));
    snap->m_snaponobj = snap->m_nearest = snap->m_exten = 1;
    for (const double k : {2.0, 8.0}) {
        SCOPED_TRACE(k);
        zoomIn2();  // two pixels per unit, then eight
        if (k == 8)
            zoomIn2();
        snap->snapPrev = false;
        snap->m_snapongrid = 0;
        CVector v = P(20, 4 / k);
        snap->execute(v, dc.get());
        expectAt(v, 20, 0);  // the extension query finds the foot first
        ASSERT_TRUE(snap->snapPrev);
        expectAt(snap->hitpoint, 20, 0);
        snap->m_snapongrid = 1;  // would move the point if the pass went on
        const QImage marked = image.copy();

        // Off the line (10 pixels) and 14.1 pixels from the square: the pass ends at once.
        v = P(20 + 10 / k, 10 / k);
        snap->execute(v, dc.get());
        expectAt(v, 20 + 10 / k, 10 / k);
        expectAt(snap->vprev, 20, 0);
        EXPECT_TRUE(image == marked);

        // 25 pixels away and 5 off the line: the pass runs and puts the point on it.
        snap->m_snapongrid = 0;
        v = P(20 + 25 / k, 5 / k);
        snap->execute(v, dc.get());
        expectAt(v, 20 + 25 / k, 0);
        expectAt(snap->vprev, 20 + 25 / k, 0);

        // 22 pixels off the line: nothing found, and the square goes.
        v = P(20 + 25 / k, 22 / k);
        snap->execute(v, dc.get());
        expectAt(v, 20 + 25 / k, 22 / k);
        EXPECT_FALSE(snap->snapPrev);
    }
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTest, SquareMarkerOnlyWithTheExtensionSwitch)
{
    line(P(0, 0), P(200, 0));
    snap->m_snaponobj = snap->m_endpoint = 1;
    CVector v = P(203, 4);
    snap->execute(v, dc.get());
    expectAt(v, 200, 0);
    EXPECT_FALSE(snap->snapPrev);

    snap->m_exten = 1;
    snap->endp_snap.snapPrev = false;  // forget the orange square...
    image.fill(Qt::white);             // ...and wipe it
    v = P(203, 4);
    snap->execute(v, dc.get());
    expectAt(v, 200, 0);
    EXPECT_TRUE(snap->snapPrev);  // a hit of the end mode shows the square
    EXPECT_FALSE(unchanged());
    // A move away from everything erases both squares.
    v = P(150, 300);
    snap->execute(v, dc.get());
    expectAt(v, 150, 300);
    EXPECT_FALSE(snap->snapPrev);
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTest, GridSnapOnAClickSkipsTheMovePass)
{
    snap->m_snapongrid = 1;
    CVector v = P(107.4, 92.6);  // far from the axes through the origin
    snap->executePoint(v, dc.get());
    expectAt(v, 105, 95);
    expectAt(snap->vprev, 0, 0);  // no per-move pass ran
    expectAt(snap->grid_snap.xvp, 105, 95);  // the click is the new polar base

    snap->m_snapongrid = 0;
    v = P(7.4, 7.6);
    snap->executePoint(v, dc.get());
    expectAt(v, 7.4, 7.6);
    expectAt(snap->vprev, 7.4, 7.6);
}

TEST_F(SnapTest, ZeroOrNegativeSnapSpacingSkipsTheGridNode)
{
    for (float s : {0.0f, -5.0f}) {
        snap->m_snapongrid = 1;
        snap->m_snapxspacing = s;
        snap->init();
        CVector v = P(137.3, 141.9);  // far from the polar tracks through the origin
        snap->execute(v, dc.get());
        expectAt(v, 137.3, 141.9);
        snap->executePoint(v, dc.get());
        expectAt(v, 137.3, 141.9);
        EXPECT_FALSE(snap->gridp_snap.isSnapped());
    }
    EXPECT_TRUE(unchanged());
}

TEST_F(SnapTest, ZeroOrNegativeGridSpacingDrawsNoGrid)
{
    snap->m_gridon = 1;
    for (float s : {0.0f, -1.0f}) {
        snap->m_gridxspacing = s;
        snap->displaygrid(dc.get(), draw.get());
        EXPECT_TRUE(unchanged());
    }
}

// The 22 settings of the two pages read by the engine.
struct Settings {
    CSnapGridPage grid;
    CSnapObjectPage obj;
    CPolarTrackPage polar;
    std::vector<CProperty*> v() { return {&grid, &obj, &polar}; }
};

TEST_F(SnapTest, SettingsSurviveSetvalThenInit)
{
    // Every switch and value distinct, so that a swapped pair shows.
    Settings in;
    int* ints[] = {&in.obj.m_appint, &in.obj.m_center,   &in.obj.m_endpoint, &in.obj.m_exten,
                   &in.obj.m_inter,  &in.obj.m_midpoint, &in.obj.m_nearest,  &in.obj.m_para,
                   &in.obj.m_perp,   &in.obj.m_snapon,   &in.obj.m_tangent,  &in.obj.m_trackingon,
                   &in.grid.m_gridon, &in.grid.m_snapon};
    for (int i = 0; i < 14; ++i)
        *ints[i] = i + 1;
    float* floats[] = {&in.grid.m_angle, &in.grid.m_gridxspacing, &in.grid.m_gridyspacing,
                       &in.grid.m_polardistance, &in.grid.m_xbase, &in.grid.m_ybase,
                       &in.grid.m_snapxspacing, &in.grid.m_snapyspacing};
    for (int i = 0; i < 8; ++i)
        *floats[i] = 1.5f + float(i);
    snap->init(in.v(), draw.get(), dc.get());
    EXPECT_EQ(snap->draw, draw.get());
    EXPECT_EQ(snap->m_snaponobj, 10);
    EXPECT_EQ(snap->m_snapongrid, 14);
    EXPECT_EQ(snap->m_snapyspacing, 8.5f);
    EXPECT_EQ(snap->gridp_snap.m_snapxspacing, 7.5f);  // passed to the grid mode
    EXPECT_EQ(snap->gridp_snap.m_xbase, 5.5f);

    // The sheet is filled from the engine, confirmed unchanged and applied again.
    Settings shown;
    snap->setval(shown.v());
    CSnap other;
    other.init(shown.v(), draw.get(), dc.get());
    Settings out;
    other.setval(out.v());
    const int* outInts[] = {&out.obj.m_appint, &out.obj.m_center,   &out.obj.m_endpoint, &out.obj.m_exten,
                            &out.obj.m_inter,  &out.obj.m_midpoint, &out.obj.m_nearest,  &out.obj.m_para,
                            &out.obj.m_perp,   &out.obj.m_snapon,   &out.obj.m_tangent,  &out.obj.m_trackingon,
                            &out.grid.m_gridon, &out.grid.m_snapon};
    for (int i = 0; i < 14; ++i)
        EXPECT_EQ(*outInts[i], i + 1) << "switch " << i;
    const float* outFloats[] = {&out.grid.m_angle, &out.grid.m_gridxspacing, &out.grid.m_gridyspacing,
                                &out.grid.m_polardistance, &out.grid.m_xbase, &out.grid.m_ybase,
                                &out.grid.m_snapxspacing, &out.grid.m_snapyspacing};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(*outFloats[i], 1.5f + float(i)) << "value " << i;
}

TEST_F(SnapTest, SheetShowsTheEngineDefaults)
{
    Settings s;
    s.obj.m_center = 1;
    s.grid.m_snapxspacing = 99;
    CSnap fresh;
    fresh.setval(s.v());
    EXPECT_EQ(s.obj.m_center, 0);
    EXPECT_EQ(s.grid.m_gridxspacing, 5.0f);
    EXPECT_EQ(s.grid.m_gridyspacing, 5.0f);
    EXPECT_EQ(s.grid.m_snapxspacing, 5.0f);
    EXPECT_EQ(s.grid.m_snapyspacing, 5.0f);
    EXPECT_EQ(s.grid.m_xbase, 0.0f);
}

TEST_F(SnapTest, MissingOrForeignPagesAreIgnored)
{
    snap->m_center = 1;
    CPolarTrackPage polar;
    snap->init({}, draw.get(), dc.get());
    snap->init({&polar, &polar}, draw.get(), dc.get());
    snap->setval({&polar});
    EXPECT_EQ(snap->m_center, 1);
    EXPECT_EQ(snap->m_snapxspacing, 5.0f);
}

TEST_F(SnapTest, EmptyKindTakesTheMidPointFirst)
{
    line(P(0, 0), P(30, 0));
    CVector v = P(14, 2), vl;
    // 1 pixel from the line, 2.2 from its mid point: the mid point is asked first.
    ASSERT_TRUE(snap->getSnapPoint(v, vl, dc.get(), ""));
    expectAt(v, 15, 0);
    EXPECT_NEAR(std::fabs(vl.x), 30, 1e-9);  // the line's direction
    EXPECT_NEAR(vl.y, 0, 1e-9);
    CVector w = P(14, 2);
    EXPECT_FALSE(snap->getSnapPoint(w, vl, dc.get(), "tangent"));
    expectAt(w, 14, 2);
    snap->draw = nullptr;
    EXPECT_FALSE(snap->getSnapPoint(w, vl, dc.get(), "end"));
}

TEST_F(SnapTest, VerticesMessageReplacesTheSegments)
{
    std::vector<CVector> b{P(0, 0), P(10, 0)}, e{P(10, 0), P(10, 10)};
    void* data[2] = {&b, &e};
    snap->SendNotify("vertices", data);
    ASSERT_EQ(snap->vsegment.size(), 2u);
    expectAt(snap->vsegment[1].b, 10, 0);
    expectAt(snap->vsegment[1].e, 10, 10);
    EXPECT_EQ(snap->vsegment[1].left(), 10);

    std::vector<CVector> none;
    void* empty[2] = {&none, &none};
    snap->SendNotify("mouse", empty);
    EXPECT_EQ(snap->vsegment.size(), 2u);
    snap->SendNotify("vertices", empty);
    EXPECT_TRUE(snap->vsegment.empty());

    // Lists of different lengths: only the pairs that exist are taken.
    std::vector<CVector> one{P(1, 1)};
    void* uneven[2] = {&b, &one};
    snap->SendNotify("vertices", uneven);
    ASSERT_EQ(snap->vsegment.size(), 1u);
    expectAt(snap->vsegment[0].e, 1, 1);
}

TEST(SnapSegment, LeftTruncatesTowardZeroAndSegmentsCross)
{
    EXPECT_EQ(S(CVector(-3.7, 0, 0, 1), CVector(4, 0, 0, 1)).left(), -3);
    EXPECT_EQ(S(CVector(9.9, 0, 0, 1), CVector(12, 0, 0, 1)).left(), 9);
    EXPECT_TRUE(ispleft(CVector(9, 5, 0, 1), S(CVector(9.9, 0, 0, 1), CVector(12, 0, 0, 1))));
    const CVector x = intersect(S(CVector(0, 0, 0, 1), CVector(10, 10, 0, 1)),
                                S(CVector(0, 10, 0, 1), CVector(10, 0, 0, 1)));
    expectAt(x, 5, 5);
}

TEST_F(SnapTest, HidingTheCircleMarkerErasesIt)
{
    snap->b_prev = true;
    snap->prev = P(40, 40);
    snap->display(CVector(0, 0, 0, -2.0), dc.get());  // draws over the marker supposed there
    EXPECT_FALSE(snap->b_prev);
    EXPECT_EQ(pixelAt(P(40, 40)), qRgb(0, 255, 0));
    snap->b_prev = true;
    snap->prev = P(40, 40);
    snap->display(CVector(0, 0, 0, -2.0), dc.get());
    EXPECT_TRUE(unchanged());
    // Without the hide request nothing is drawn; the position is taken.
    snap->b_prev = true;
    snap->display(P(7, 8), dc.get());
    EXPECT_TRUE(snap->b_prev);
    expectAt(snap->prev, 7, 8);
    EXPECT_TRUE(unchanged());
}

}  // namespace

// The first behaviours of the curve and circle figures: defaults, the curve creation
// state machine, the rebuild into the mesh, copies, and the circle shapes and click
// counter that the drawing's mouse tools rely on.
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

double dist(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

void expectPoint(const CVector& v, double x, double y, const char* what)
{
    EXPECT_NEAR(v.x, x, 1e-9) << what;
    EXPECT_NEAR(v.y, y, 1e-9) << what;
    EXPECT_NEAR(v.z, 0, 1e-9) << what;
}

}  // namespace

using CurveTest = FigureTest;

TEST_F(CurveTest, newCurveHasTheDefaultsAndAnEmptyMesh)
{
    CBezier b;
    EXPECT_STREQ(b.getName(), "CBezier");
    EXPECT_EQ(b.ncp, 4);
    EXPECT_EQ(b.deg, 3);
    EXPECT_EQ(b.N, 150);
    EXPECT_EQ(b.Kn.size(), 50u);
    EXPECT_TRUE(b.ContP.empty());
    EXPECT_FALSE(b.isSurface());
    EXPECT_FALSE(b.getCharge(nullptr));
    EXPECT_EQ(b.mesh.Vcount(), 0);
}

// Press, drag and release make the first segment; a free move places the next end;
// a press and drag there set both handles, the incoming one mirrored.
TEST_F(CurveTest, creationStateMachineBuildsTheCubicChain)
{
    const CVector p = P(0, 0), q = P(10, 0), r = P(20, 10), s = P(30, 10);
    CBezier b;
    b.down = true;  // what the pixel press sets before running the machine
    b.polystate(p);
    ASSERT_EQ(b.ContP.size(), 4u);
    EXPECT_EQ(b.N, 0);
    b.setMove(true, q);
    expectPoint(b.ContP[0], 0, 0, "start anchor stays");
    for (int i = 1; i < 4; ++i)
        expectPoint(b.ContP[std::size_t(i)], 10, 0, "handles and end follow the drag");
    b.create(q);
    EXPECT_EQ(b.lstate, CFigure::L2);
    EXPECT_TRUE(b.getCharge(nullptr)) << "the first release starts a new curve";

    b.setFreeMove(true, r);
    expectPoint(b.ContP[2], 20, 10, "second handle at the mouse");
    expectPoint(b.ContP[3], 20, 10, "end at the mouse");
    b.down = true;
    b.polystate(r);
    ASSERT_EQ(b.ContP.size(), 7u);
    b.setMove(true, s);
    expectPoint(b.ContP[2], 10, 10, "incoming handle of R is 2R - S");
    for (int i = 4; i < 7; ++i)
        expectPoint(b.ContP[std::size_t(i)], 30, 10, "new handles and end at S");
    b.create(s);
    EXPECT_FALSE(b.getCharge(nullptr)) << "a later release continues the curve";
    EXPECT_EQ(b.ncp, 7);
    EXPECT_EQ(b.CP.size(), 7u);
}

// Points clicked without a drag are smooth points: each one's handles lie along the
// line from the point before it to the point after it, a sixth of that apart on
// either side, as soon as the pointer (and then the next press) gives the point
// after. A point dragged from keeps the handles its drag set.
TEST_F(CurveTest, clickedPointsGetSmoothHandlesAndDraggedOnesKeepTheirs)
{
    CBezier b;
    auto click = [&b](const CVector& at) {
        b.setFreeMove(true, at);
        b.down = true;
        b.polystate(at);
        b.create(at);
        b.getCharge(nullptr);
    };
    click(P(0, 0));
    click(P(10, 10));
    click(P(20, 0));
    b.setFreeMove(true, P(30, 10));
    ASSERT_EQ(b.ContP.size(), 10u);
    expectPoint(b.ContP[2], 10 - 20.0 / 6, 10, "first clicked point, incoming handle");
    expectPoint(b.ContP[3], 10, 10, "first clicked point");
    expectPoint(b.ContP[4], 10 + 20.0 / 6, 10, "first clicked point, outgoing handle");
    expectPoint(b.ContP[5], 20 - 20.0 / 6, 0, "the pointer sets the last point's handles");
    expectPoint(b.ContP[7], 20 + 20.0 / 6, 0, "the pointer sets the last point's handles");

    // A press at (30, 10) dragged to (40, 20): its handles mirror the drag, and the
    // pointer moving on does not take them back.
    b.down = true;
    b.polystate(P(30, 10));
    b.setMove(true, P(40, 20));
    b.create(P(40, 20));
    b.getCharge(nullptr);
    b.setFreeMove(true, P(50, 0));
    ASSERT_EQ(b.ContP.size(), 13u);
    expectPoint(b.ContP[8], 20, 0, "dragged point, incoming handle 2R - S");
    expectPoint(b.ContP[10], 40, 20, "dragged point, outgoing handle at S");
    expectPoint(b.ContP[12], 50, 0, "the segment ends at the pointer");
}

TEST_F(CurveTest, pixelPressStartsTheCurveAtTheWorldPoint)
{
    CBezier b;
    // The drawing's start view: world (x, y) is pixel (550 + x, -425 - y).
    b.setPtsBegin(CPoint(560, -445));
    ASSERT_EQ(b.ContP.size(), 4u);
    expectPoint(b.ContP[0], 10, 20, "press point");
}

TEST_F(CurveTest, rebuildSamplesTheChainBetweenItsEnds)
{
    CBezier b;
    b.ContP = {P(0, 0), P(0, 10), P(10, 10), P(10, 0)};
    b.chain = true;
    b.getCharge(nullptr);
    const std::vector<CVector> v = meshPoints(b);
    ASSERT_GT(v.size(), 4u);
    expectPoint(v.front(), 0, 0, "first sample on the start anchor");
    expectPoint(v.back(), 10, 0, "last sample on the end anchor");
    EXPECT_EQ(b.mesh.Ecount(), int(v.size()) - 1);
    // B(1/2) of this cubic is (5, 7.5), and it is a sample (16 per segment).
    bool mid = false;
    for (const CVector& s : v)
        mid = mid || dist(s, P(5, 7.5)) < 1e-9;
    EXPECT_TRUE(mid);
}

TEST_F(CurveTest, curvesFromPointsAndFromLinesFollowTheirNodes)
{
    std::vector<CVector> pts = {P(0, 0), P(5, 5), P(10, 0)};
    CBezier fitted(3, pts, true, nullptr);
    const std::vector<CVector> v = meshPoints(fitted);
    ASSERT_GT(v.size(), 3u);
    expectPoint(v.front(), 0, 0, "starts on the first point");
    expectPoint(v.back(), 10, 0, "ends on the last point");
    // Three data points: five control points on the clamped knots 0,0,0,0,1/2,1,1,1,1;
    // the middle point lies at the knot 1/2.
    ASSERT_EQ(fitted.ncp, 5);
    expectPoint(CBezier::NURBS(3, fitted.CP, fitted.ncp, 0.5, fitted.Kn), 5, 5, "passes through the middle point");

    CLine line(P(0, 0), P(10, 0));
    CBezier fromLine(&line);
    ASSERT_EQ(meshPoints(fromLine).size(), 2u);
    EXPECT_EQ(fromLine.deg, 1);

    CRectangle frame(P(0, 0), P(10, 5));
    CBezier fromFrame(&frame);
    const std::vector<CVector> f = meshPoints(fromFrame);
    ASSERT_EQ(f.size(), 5u) << "a closed outline comes back to its first corner";
    expectPoint(f.back(), f.front().x, f.front().y, "closed");
}

TEST_F(CurveTest, setBlockonDropsOnlyATrailingSegmentThatGoesNowhere)
{
    // The first segment runs (0,0) to (3,0); the trailing one starts on (3,0).
    using Tail = std::vector<CVector>;
    struct Case {
        const char* what;
        Tail tail;
        CFigure::LSTATE state;
        std::size_t points;
        CFigure::LSTATE after;
    } cases[] = {
        {"handles and end on the anchor: dropped", {P(3, 0), P(3, 0), P(3, 0)}, CFigure::L1, 4, CFigure::L0},
        {"dragged: the second handle on the end, kept", {P(5, 1), P(5, 1), P(5, 1)}, CFigure::L1, 7, CFigure::L1},
        {"shaped handles, kept", {P(4, 1), P(5, 1), P(6, 0)}, CFigure::L1, 7, CFigure::L1},
        {"only the end on the anchor, kept", {P(4, 1), P(5, 1), P(3, 0)}, CFigure::L1, 7, CFigure::L1},
        {"not in creation: kept", {P(3, 0), P(3, 0), P(3, 0)}, CFigure::L2, 7, CFigure::L2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBezier b;
        b.chain = true;
        b.ContP = {P(0, 0), P(1, 1), P(2, 1), P(3, 0)};
        b.ContP.insert(b.ContP.end(), c.tail.begin(), c.tail.end());
        b.lstate = c.state;
        b.setBlockon();
        EXPECT_EQ(b.ContP.size(), c.points);
        EXPECT_EQ(b.lstate, c.after);
        EXPECT_EQ(b.getselectmode(), full);
    }
}

TEST_F(CurveTest, copyTakesTheCurveButNotTheCreationState)
{
    CBezier src;
    src.chain = true;
    src.ContP = {P(0, 0), P(0, 10), P(10, 10), P(10, 0)};
    src.getCharge(nullptr);
    src.lstate = CFigure::L2;
    std::unique_ptr<CFigure> c(src.generateCopy());
    auto* b = dynamic_cast<CBezier*>(c.get());
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(b->getName(), "CBezier");
    EXPECT_EQ(b->lstate, CFigure::L1);
    EXPECT_EQ(b->ContP.size(), 4u);
    EXPECT_EQ(b->mesh.Vcount(), src.mesh.Vcount());
}

// ---- circles --------------------------------------------------------------------------------

using CircleTest = FigureTest;

TEST_F(CircleTest, newCircleHasTheConstructionDefaults)
{
    CCercle c;
    EXPECT_STREQ(c.getName(), "CCercle");
    EXPECT_EQ(c.deg, 2);
    EXPECT_EQ(c.ncp, 8);
    EXPECT_EQ(c.lstyle, 0x10000);
    EXPECT_STREQ(c.prevf, "NULL");
    ASSERT_EQ(c.Kn.size(), 50u);
    const double knots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(c.Kn[std::size_t(k)], knots[k]) << k;
    EXPECT_EQ(c.ia().selectvec.size(), 4u);
}

TEST_F(CircleTest, clickCounterCommitsEveryThirdCall)
{
    CCercle c;
    const bool answers[] = {false, false, true, false};
    const int counters[] = {1, 2, 0, 1};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c.getCharge(), answers[i]) << "call " << i + 1;
        EXPECT_EQ(c.it, counters[i]) << "call " << i + 1;
    }
}

TEST_F(CircleTest, pressesGoToTheClickPointsOfTheCounter)
{
    CCercle c;
    c.setPtsBegin(P(1, 0));
    c.it = 1;
    c.setPtsBegin(P(2, 0));
    c.it = 2;
    c.setPtsBegin(P(3, 0));
    expectPoint(c.presses().control1, 1, 0, "first press");
    expectPoint(c.presses().control2, 2, 0, "second press, third ignored");
}

// A full circle: thirteen cubic points, handles (sqrt 2 - 1) 4/3 R from their anchors,
// every sample within 0.03 % of the radius, the last sample back on the first.
TEST_F(CircleTest, fullCircleIsTheCubicChainOfFourQuarters)
{
    const double R = 5;
    const CVector m = P(10, 20);
    CCercle c(m, float(R), false);
    ASSERT_EQ(c.ContP.size(), 13u);
    EXPECT_EQ(c.ncp, 13);
    EXPECT_EQ(c.deg, 3);
    expectPoint(c.getCenter(), 10, 20, "centre");
    EXPECT_NEAR(c.getRadius(), R, 1e-6);
    const double a = (std::sqrt(2.0) - 1) * 4 / 3 * R;
    for (int anchor = 0; anchor < 13; anchor += 3) {
        EXPECT_NEAR(dist(c.ContP[std::size_t(anchor)], m), R, 1e-9);
        if (anchor + 1 < 13) {
            EXPECT_NEAR(dist(c.ContP[std::size_t(anchor + 1)], c.ContP[std::size_t(anchor)]), a, 1e-9);
        }
        if (anchor > 1) {
            EXPECT_NEAR(dist(c.ContP[std::size_t(anchor - 1)], c.ContP[std::size_t(anchor)]), a, 1e-9);
        }
    }
    const std::vector<CVector> v = meshPoints(c);
    ASSERT_GT(v.size(), 32u);
    for (const CVector& s : v)
        EXPECT_NEAR(dist(s, m), R, R * 3e-4);
    EXPECT_LT(dist(v.front(), v.back()), 1e-9);
}

TEST_F(CircleTest, circlesThroughThreeAndTwoPoints)
{
    CCercle three(P(0, 0), P(2, 0), P(1, 1), false);
    expectPoint(three.getCenter(), 1, 0, "circumcentre");
    EXPECT_NEAR(three.getRadius(), 1, 1e-9);

    CCercle two(P(0, 0), P(4, 0), false);
    expectPoint(two.getCenter(), 2, 0, "middle of the diameter");
    EXPECT_NEAR(two.getRadius(), 2, 1e-9);

    CCercle line(P(0, 0), P(1, 1), P(2, 2), false);
    EXPECT_TRUE(line.ContP.empty()) << "three points on a line give no circle";
    EXPECT_EQ(line.mesh.Vcount(), 0);
}

TEST_F(CircleTest, arcsFromParameters)
{
    // Quarter arcs both ways from (1, 0) about the origin end at (0, 1) and (0, -1),
    // whichever way round the work plane turns.
    CCercle ccw, cw;
    ccw.drawArc(P(0, 0), P(1, 0), std::numbers::pi / 2);
    cw.drawArc(P(0, 0), P(1, 0), -std::numbers::pi / 2);
    EXPECT_STREQ(ccw.ntype, "Arc");
    EXPECT_NEAR(ccw.computeAngle(), std::numbers::pi / 2, 1e-12);
    EXPECT_NEAR(dist(ccw.ContP.back(), P(1, 0)), std::sqrt(2.0), 1e-9);
    expectPoint(ccw.ContP.back() + cw.ContP.back(), 0, 0, "mirror images");

    // Through a middle point: the half circle over the top.
    CCercle top;
    top.drawArc(P(1, 0), P(0, 1), P(-1, 0));
    ASSERT_FALSE(top.ContP.empty());
    expectPoint(top.ContP.front(), 1, 0, "start");
    expectPoint(top.ContP.back(), -1, 0, "end");
    for (const CVector& s : meshPoints(top))
        EXPECT_GT(s.y, -1e-9);
    ASSERT_EQ(top.ContP.size(), 7u);
    expectPoint(top.ContP[3], 0, 1, "through the middle point, an anchor of the chain");

    CCercle half;
    half.drawArc(P(0, 0), P(4, 0));
    expectPoint(half.getCenter(), 2, 0, "about the midpoint");
    expectPoint(half.ContP.back(), 4, 0, "end");
}

TEST_F(CircleTest, commitCopiesShapeAndTypeButNotTheClickState)
{
    CCercle proto;
    proto.setPtsBegin(P(0, 0));
    EXPECT_FALSE(proto.DrawCircle(false, nullptr, P(0, 0))) << "no radius yet";
    EXPECT_TRUE(proto.DrawCircle(false, nullptr, P(3, 4)));
    EXPECT_NEAR(proto.getRadius(), 5, 1e-9);
    proto.setType("Circle");
    proto.addtovec(nullptr);

    CCercle made;
    made.copy(proto);
    EXPECT_STREQ(made.ntype, "Circle");
    EXPECT_STREQ(made.getName(), "CCercle");
    expectPoint(made.getCenter(), 0, 0, "centre");
    EXPECT_EQ(made.ContP.size(), 13u);
    EXPECT_EQ(made.mesh.Vcount(), proto.mesh.Vcount());
    expectPoint(made.presses().control1, 0, 0, "click point stays default");
    EXPECT_NEAR(made.r.x * made.r.x + made.r.y * made.r.y, 0, 1e-12) << "radius vector not copied";

    proto.initL();
    EXPECT_EQ(proto.ncp, 8);
    EXPECT_EQ(proto.prevref, 0);
    EXPECT_EQ(proto.maxpara, 1.0);
}

TEST_F(CircleTest, threeClickToolsUseBothPresses)
{
    CCercle c;
    c.setPtsBegin(P(0, 0));
    c.getCharge();
    c.setPtsBegin(P(2, 0));
    c.getCharge();
    EXPECT_TRUE(c.Draw3DotCircle(false, nullptr, P(1, 1)));
    expectPoint(c.getCenter(), 1, 0, "circle through the three points");
    EXPECT_FALSE(c.Draw3DotCircle(false, nullptr, P(4, 0))) << "collinear";

    // Ellipse: centre, first axis end, then the second radius from the point.
    EXPECT_TRUE(c.DrawEllipse(false, nullptr, P(1, 3)));
    for (const CVector& s : meshPoints(c)) {
        const double e = (s.x * s.x) / 4 + (s.y * s.y) / 9;
        EXPECT_NEAR(e, 1, 2e-3);
    }
}

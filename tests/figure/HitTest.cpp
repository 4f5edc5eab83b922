// Hit tests of the figure base class: handles of the selection box, the outline
// (window-clipped and on the own mesh), nodes, edges, the box neighbourhood, and the
// inside test of closed outlines against the mesh's crossing and winding tests.
// The drawing view maps one drawing unit to one pixel, so pixel offsets below are
// offsets in drawing units.
#include "FigureFixture.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace {

class HitTest : public FigureTest {
protected:
    // A closed loop through pts (ids 0, 1, ...), with ptbegin/ptend as its segments.
    static void loop(CFigure& f, const std::vector<CVector>& pts)
    {
        chain(f.mesh, pts);
        new CEdge(f.mesh.Vertex(int(pts.size()) - 1), f.mesh.Vertex(0), -1);
        f.ptbegin.clear();
        f.ptend.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            f.ptbegin.push_back(pts[i]);
            f.ptend.push_back(pts[(i + 1) % pts.size()]);
        }
    }

    static void expectPoint(CVector a, CVector b)
    {
        EXPECT_NEAR(a.x, b.x, 1e-6);
        EXPECT_NEAR(a.y, b.y, 1e-6);
        EXPECT_NEAR(a.z, b.z, 1e-6);
    }
};

// ---- handles ---------------------------------------------------------------------

TEST_F(HitTest, HandlesAreGrabbedWithinTenPixels)
{
    // Box (0, 0)-(200, 100): centre (100, 50); rotation centre far off to the lower left
    // so that its handle (100 px to its right) stands alone.
    CFigure f;
    loop(f, {P(0, 0), P(200, 0), P(200, 100), P(0, 100)});
    f.rotateCenter = P(-300, -300);

    struct Case {
        CVector point;
        bool hit;
        CFigure::RECSELECT kind;
    } cases[] = {
        {P(210, 90), true, CFigure::fsca},     // 10 px right of and below corner (200, 100)
        {P(211, 100), false, CFigure::fsca},   // 11 px right
        {P(200, 89), false, CFigure::fsca},    // 11 px below
        {P(-8, -8), true, CFigure::fsca},      // corner (0, 0)
        {P(100, 5), true, CFigure::vsca},      // bottom midpoint (100, 0)
        {P(100, 95), true, CFigure::vsca},     // top midpoint (100, 100)
        {P(100, 150), true, CFigure::vsca},    // centre + (0, 100)
        {P(195, 50), true, CFigure::hsca},     // right midpoint (200, 50)
        {P(3, 50), true, CFigure::hsca},       // left midpoint (0, 50)
        {P(-200, -300), true, CFigure::rotsca},  // 100 px right of the rotation centre
        {P(-305, -296), true, CFigure::rotmsca}, // the rotation centre itself
        {P(100, 50), false, CFigure::fsca},    // the centre is no handle
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.point.x << ", " << c.point.y);
        f.recselect = !c.hit;
        EXPECT_EQ(f.Rectangleselect(c.point), c.hit);
        EXPECT_EQ(f.recselect, c.hit);
        if (c.hit) {
            EXPECT_EQ(f.getrecselect(), c.kind);
        }
    }
}

TEST_F(HitTest, SingleSegmentPrefersSideMidpointsOverCorners)
{
    // (4, 0) lies 4 px from corner (0, 0) and 4 px from the bottom midpoint (8, 0).
    CFigure segment;
    chain(segment.mesh, {P(0, 0), P(16, 0)});
    EXPECT_TRUE(segment.Rectangleselect(P(4, 0)));
    EXPECT_EQ(segment.getrecselect(), CFigure::vsca);

    CFigure three;  // the same box from three nodes
    chain(three.mesh, {P(0, 0), P(8, 0), P(16, 0)});
    EXPECT_TRUE(three.Rectangleselect(P(4, 0)));
    EXPECT_EQ(three.getrecselect(), CFigure::fsca);
}

TEST_F(HitTest, PtinRegionOnHandleSetsTheFixedPointOfTheTransform)
{
    CFigure f;
    loop(f, {P(0, 0), P(200, 0), P(200, 100), P(0, 100)});
    f.rotateCenter = P(-300, -300);

    // Corner (200, 100): scaling keeps the opposite corner (0, 0) fixed.
    ASSERT_TRUE(f.PtinRegion(P(203, 102)));
    EXPECT_TRUE(f.click);
    EXPECT_EQ(f.getselectmode(), st);
    expectPoint(f.rotateCenter, P(0, 0));

    // Rotation handle: with no remembered centre the box centre becomes the centre.
    f.rotateCenter = P(-300, -300);
    f.ia().prevrotateCenter = f.extrasView().v0;
    f.angle = 1.5;
    ASSERT_TRUE(f.PtinRegion(P(-200, -300)));
    EXPECT_EQ(f.getrecselect(), CFigure::rotsca);
    EXPECT_EQ(f.angle, 0);
    expectPoint(f.rotateCenter, P(100, 50));
}

// ---- outline ---------------------------------------------------------------------

TEST_F(HitTest, PtinRegionHitsTheOutlineWithinTenPixels)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(300, 0), P(300, 200)});

    // 6 px above the first edge, away from every handle.
    ASSERT_TRUE(f.PtinRegion(P(60, 6)));
    EXPECT_TRUE(f.click);
    EXPECT_EQ(f.getselectmode(), full);
    ASSERT_EQ(f.ia().selectvec.size(), 3u);
    expectPoint(f.ia().selectvec[0], P(0, 0));
    expectPoint(f.ia().selectvec[1], P(60, 0));
    expectPoint(f.ia().selectvec[2], P(300, 0));
    expectPoint(f.ia().hitpoint, P(60, 0));
    EXPECT_NEAR(f.iaView().jpetit, 0.2, 1e-6);
    expectPoint(f.rotateCenter, P(150, 100));

    // 15 px from both edges, inside the box: a miss that resets the pick record.
    f.ia().prevrotateCenter = P(7, 7);
    EXPECT_FALSE(f.PtinRegion(P(60, 15)));
    EXPECT_FALSE(f.click);
    ASSERT_EQ(f.ia().selectvec.size(), 2u);
    expectPoint(f.ia().selectvec[0], P(0, 0));
    EXPECT_EQ(f.ia().prevrotateCenter.w, 0);
}

TEST_F(HitTest, PtinRegionMissesAtOnceOutsideTheInflatedBox)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(300, 0), P(300, 200)});
    f.updatecore();
    f.ia().prevrotateCenter = P(7, 7);
    f.ia().selectvec = {P(1, 2)};
    // 25 units below the box: beyond the 20-unit margin.
    EXPECT_FALSE(f.PtinRegion(P(150, -25)));
    EXPECT_FALSE(f.click);
    EXPECT_EQ(f.ia().prevrotateCenter.x, 0);
    EXPECT_EQ(f.ia().prevrotateCenter.w, 0);
    EXPECT_EQ(f.ia().selectvec.size(), 1u);  // the clipped copy was never tested
}

TEST_F(HitTest, EdgeOutsideTheWindowMissesPtinRegionButHitsInRegion)
{
    // The screen spans x from -550 to 550; the segment runs on to x = 800.
    CFigure f;
    chain(f.mesh, {P(-100, 0), P(800, 0)});
    EXPECT_TRUE(f.PtinRegion(P(200, 3)));
    EXPECT_FALSE(f.PtinRegion(P(700, 3)));
    EXPECT_TRUE(f.inRegion(P(700, 3)));
}

TEST_F(HitTest, InRegionCountsThePositionAlongTheOutlineInVertices)
{
    // Nodes without curve parameters: the edge measures its hit from 0 to 1.
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0), P(200, 0), P(300, 0), P(400, 0)});
    for (auto it = f.mesh.vbegin(); it != f.mesh.vend(); ++it)
        it->second->un = 0;
    ASSERT_TRUE(f.inRegion(P(325, 4)));
    EXPECT_TRUE(f.click);
    EXPECT_EQ(f.getselectmode(), full);
    EXPECT_NEAR(f.iaView().jpetit, 3.25, 1e-6);
    ASSERT_EQ(f.ia().selectvec.size(), 4u);
    expectPoint(f.ia().selectvec[0], P(300, 0));
    expectPoint(f.ia().selectvec[1], P(325, 0));
    expectPoint(f.ia().selectvec[2], P(400, 0));
    EXPECT_EQ(f.ia().selectvec[3].x, 3);
    EXPECT_EQ(f.ia().selectvec[3].y, 4);
    EXPECT_NEAR(f.ia().selectvec[3].z, 3.25, 1e-6);
    EXPECT_EQ(f.ia().selectvec[3].w, 1);

    EXPECT_FALSE(f.inRegion(P(325, 20)));
    EXPECT_FALSE(f.click);
    EXPECT_TRUE(f.ia().selectvec.empty());
}

// ---- nodes, edges, box -----------------------------------------------------------

TEST_F(HitTest, NodeAndEdgeTestsReportTheIdAndLeaveAMissUntouched)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0), P(100, 100)});
    f.select = full;
    f.recselect = true;

    int i = -1;
    EXPECT_FALSE(f.PtinNode2(P(115, 0), i));
    EXPECT_EQ(i, -1);
    EXPECT_EQ(f.getselectmode(), full);
    EXPECT_TRUE(f.recselect);

    ASSERT_TRUE(f.PtinNode2(P(105, 4), i));
    EXPECT_EQ(i, 1);
    EXPECT_EQ(f.getselectmode(), pnt);
    EXPECT_FALSE(f.recselect);
    EXPECT_TRUE(f.click);
    EXPECT_TRUE(f.PtinNode(P(-6, 6), 0));

    f.select = full;
    f.recselect = true;
    int e = -1;
    EXPECT_FALSE(f.PtinEdge(P(50, 30), e));
    EXPECT_EQ(f.getselectmode(), full);
    ASSERT_TRUE(f.PtinEdge(P(95, 50), e));
    EXPECT_EQ(e, f.mesh.Edge(e)->it);
    EXPECT_EQ(f.mesh.Edge(e)->Start()->sit, 1);  // the edge 1 -> 2
    EXPECT_EQ(f.getselectmode(), pnt);
    EXPECT_FALSE(f.recselect);
}

TEST_F(HitTest, InBoxAcceptsOneHundredUnitsOnEveryAxis)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 10)});
    EXPECT_TRUE(f.inBox(P(110, 110, 100)));
    EXPECT_TRUE(f.inBox(P(-100, -100, -100)));
    EXPECT_FALSE(f.inBox(P(110.001, 5, 0)));
    EXPECT_FALSE(f.inBox(P(5, 5, -100.001)));
}

// ---- inside test -----------------------------------------------------------------

TEST_F(HitTest, IsInsideAnswersTrueOutsideAndFalseInsideOrOnTheOutline)
{
    CFigure square;
    loop(square, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    // A diamond: rays along x from its middle row pass through its left and right nodes.
    CFigure diamond;
    loop(diamond, {P(0, 5), P(5, 0), P(10, 5), P(5, 10)});

    struct Case {
        CFigure* f;
        CVector v;
        bool outside;
    } cases[] = {
        {&square, P(5, 5), false},   {&square, P(15, 5), true},  {&square, P(-3, 12), true},
        {&square, P(10, 10), false}, {&square, P(10, 5), false}, {&square, P(4, 0), false},
        {&diamond, P(5, 5), false},  {&diamond, P(-5, 5), true}, {&diamond, P(12, 5), true},
        // Inside near the right node: the ray along x crosses one side properly and
        // passes 0.28 units beyond the end of the other.
        {&diamond, P(9, 5.2), false},
        {&diamond, P(9, 6.5), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "point " << c.v.x << ", " << c.v.y);
        EXPECT_EQ(c.f->isInside(c.v, false), c.outside);
    }
}

TEST_F(HitTest, IsInsideEndsWhenEveryRayMeetsANode)
{
    // A star with a node every 15 degrees round the origin (radii 10 and 20 in turn):
    // all 24 ray directions from the origin pass through a node.
    CFigure star;
    std::vector<CVector> pts;
    for (int k = 0; k < 24; ++k) {
        const double r = k % 2 ? 20 : 10;
        pts.push_back(P(r * std::cos(k * pi / 12), r * std::sin(k * pi / 12)));
    }
    loop(star, pts);
    EXPECT_FALSE(star.isInside(P(0, 0), false));
    EXPECT_TRUE(star.isInside(P(30, 1), false));
}

TEST_F(HitTest, IsInsideAgreesWithTheCrossingAndWindingTestsOnRandomPolygons)
{
    std::mt19937 rng(20240611);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int compared = 0;
    for (int poly = 0; poly < 40; ++poly) {
        // A star-shaped polygon (nodes at increasing angles round a centre) is simple.
        const int n = 3 + int(unit(rng) * 10);
        std::vector<double> angles;
        for (int k = 0; k < n; ++k)
            angles.push_back(unit(rng) * 2 * pi);
        std::sort(angles.begin(), angles.end());
        std::vector<CVector> pts;
        for (double a : angles) {
            const double r = 20 + unit(rng) * 80;
            pts.push_back(P(r * std::cos(a), r * std::sin(a)));
        }
        CFigure f;
        loop(f, pts);

        for (int s = 0; s < 50; ++s) {
            const CVector v = P(-110 + unit(rng) * 220, -110 + unit(rng) * 220);
            // Points off the boundary only: the on-outline test of isInside compares
            // directions in single precision, which takes in a few hundredths of a
            // unit on each side of a long side.
            bool nearBoundary = false;
            for (size_t i = 0; i < pts.size(); ++i) {
                const CVector a = pts[i], b = pts[(i + 1) % pts.size()];
                const CVector d = b - a;
                const double t = std::clamp((v - a).dot(d) / d.dot(d), 0.0, 1.0);
                const CVector foot = a + d * t;
                if (std::hypot(foot.x - v.x, foot.y - v.y) < 0.1)
                    nearBoundary = true;
            }
            if (nearBoundary)
                continue;

            // A short edge whose midpoint is v, for the mesh's midpoint tests.
            CMesh probe;
            CVertex* a = probe.addVertex(new CVertex(P(v.x - 0.25, v.y), 0, 0, -1), false);
            CVertex* b = probe.addVertex(new CVertex(P(v.x + 0.25, v.y), 1, 0, -1), false);
            CEdge* e = new CEdge(a, b, -1);

            const bool inside = !f.isInside(v, false);
            SCOPED_TRACE(testing::Message() << "polygon " << poly << " point " << v.x << ", " << v.y);
            EXPECT_EQ(f.mesh.inPolygon(e), inside);
            EXPECT_EQ(f.mesh.inPolygon2(e), inside);
            ++compared;
        }
    }
    EXPECT_GT(compared, 1500);
}

}  // namespace

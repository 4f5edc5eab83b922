// The curve tools through the drawing's creation entry (press, moves with the button
// held and up, release, under the mode names "Bezier" and "BezierFree"), undo and redo
// of the curve, and drawings holding curves saved and opened again.
#include "DrawingFixture.h"

#include "curves/Bezier.h"
#include "figures/LibS.h"
#include "platform/MemFile.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

double dist(const CVector& a, const CVector& b)
{
    return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z);
}

void expectPoints(const std::vector<CVector>& got, const std::vector<CVector>& want, double tol, const char* what)
{
    ASSERT_EQ(got.size(), want.size()) << what;
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_LT(dist(got[i], want[i]), tol) << what << " point " << i;
}

class CurveDrawingTest : public DrawingFixture {
protected:
    CurveDrawingTest() : DrawingFixture("curvedrawing_") {}
    void TearDown() override
    {
        CLibS::resetReaders();
        DrawingFixture::TearDown();
    }

    // Two segments: press at (0, 0), drag to (10, 20), release; move with the button
    // up to (40, 0); press there, drag to (50, -20), release.
    void drawTwoSegments()
    {
        draw->Create(dc.get(), "Bezier", P(0, 0));
        draw->add("Bezier", false, dc.get(), P(10, 20));
        draw->finaladd(dc.get(), "Bezier", P(10, 20), "");
        draw->add("BezierFree", true, dc.get(), P(40, 0));
        draw->Create(dc.get(), "Bezier", P(40, 0));
        draw->add("Bezier", true, dc.get(), P(50, -20));
        draw->finaladd(dc.get(), "Bezier", P(50, -20), "");
    }
    std::string undo()
    {
        std::string cmd;
        draw->undo(cmd, true);
        return cmd;
    }
};

}  // namespace

TEST_F(CurveDrawingTest, theCurveToolsBuildTheChainAndItsKnots)
{
    drawTwoSegments();
    ASSERT_EQ(draw->fit, 1);
    auto* curve = dynamic_cast<CBezier*>(draw->fig[0]);
    ASSERT_NE(curve, nullptr);
    // The first segment: start (0, 0), both handles and the end at the release (10, 20),
    // the second handle and the end then moved to (40, 0) with the button up. The press
    // at (40, 0) adds a segment; dragging to (50, -20) puts its handles and end there and
    // mirrors the incoming handle of (40, 0): 2 (40, 0) - (50, -20) = (30, 20).
    const std::vector<CVector> want = {P(0, 0),   P(10, 20),  P(30, 20), P(40, 0),
                                       P(50, -20), P(50, -20), P(50, -20)};
    expectPoints(curve->ContP, want, 1e-9, "control points");
    EXPECT_EQ(curve->ncp, 7);
    // Two cubic segments: the inner knot three times at 4/11.
    const std::vector<double> knots = {0, 0, 0, 0, 4.0 / 11, 4.0 / 11, 4.0 / 11, 1, 1, 1, 1};
    ASSERT_GE(curve->Kn.size(), knots.size());
    for (size_t i = 0; i < knots.size(); ++i)
        EXPECT_DOUBLE_EQ(curve->Kn[i], knots[i]) << i;
    // The mesh runs from the start anchor to the end anchor (pixels of the view).
    const std::vector<CVector> samples = curve->mesh.getVectors();
    ASSERT_GT(samples.size(), 4u);
    EXPECT_LT(dist(samples.front(), P(0, 0)), 1.0);
    EXPECT_LT(dist(samples.back(), P(50, -20)), 1.0);
}

TEST_F(CurveDrawingTest, endingTheCurveWithTheSelectionToolKeepsEveryDrawnSegment)
{
    // A third segment after the two: press at (50, -20), drag to (90, 0), release. Its
    // handles and end lie at (90, 0), and the incoming handle of (50, -20) mirrors the
    // drag: 2 (50, -20) - (90, 0) = (10, -40).
    const std::vector<CVector> three = {P(0, 0),    P(10, 20),  P(30, 20), P(40, 0),  P(50, -20),
                                        P(10, -40), P(50, -20), P(90, 0),  P(90, 0),  P(90, 0)};
    for (const bool pressOnTheEnd : {false, true}) {
        SCOPED_TRACE(pressOnTheEnd ? "then a press and release on the end point" : "three segments");
        draw = std::make_unique<CDraw>();
        drawTwoSegments();
        draw->Create(dc.get(), "Bezier", P(50, -20));
        draw->add("Bezier", true, dc.get(), P(90, 0));
        draw->finaladd(dc.get(), "Bezier", P(90, 0), "");
        if (pressOnTheEnd) {
            // A segment that goes nowhere: it is dropped when the curve ends.
            draw->Create(dc.get(), "Bezier", P(90, 0));
            draw->finaladd(dc.get(), "Bezier", P(90, 0), "");
            ASSERT_EQ(dynamic_cast<CBezier*>(draw->fig[0])->ContP.size(), 13u);
        }
        draw->setBmode(dc.get());
        ASSERT_EQ(draw->fit, 1);
        auto* curve = dynamic_cast<CBezier*>(draw->fig[0]);
        ASSERT_NE(curve, nullptr);
        expectPoints(curve->ContP, three, 1e-9, "control points");
        EXPECT_EQ(curve->ncp, 10);
        const std::vector<CVector> samples = curve->mesh.getVectors();
        ASSERT_FALSE(samples.empty());
        EXPECT_LT(dist(samples.back(), P(90, 0)), 1.0);
    }
}

TEST_F(CurveDrawingTest, theRubberBandDrawnAndErasedLeavesTheImage)
{
    const QImage before = image.copy();
    draw->Create(dc.get(), "Bezier", P(0, 0));
    draw->add("Bezier", false, dc.get(), P(60, 40));
    EXPECT_NE(image, before);
    draw->add("Bezier", true, dc.get(), P(-80, 90));
    draw->add("Bezier", true, dc.get(), P(120, -30));
    draw->pBezier->eraseBand(dc.get());
    EXPECT_EQ(image, before);
}

TEST_F(CurveDrawingTest, undoRemovesTheCurveAndRedoBringsItBack)
{
    drawTwoSegments();
    ASSERT_EQ(draw->fit, 1);
    const std::vector<CVector> built = dynamic_cast<CBezier*>(draw->fig[0])->ContP;
    // Undo the second segment, then the curve.
    undo();
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(dynamic_cast<CBezier*>(draw->fig[0])->ContP.size(), 4u);
    undo();
    EXPECT_EQ(draw->fit, 0);
    std::string cmd;
    draw->redo(dc.get(), cmd);
    draw->redo(dc.get(), cmd);
    ASSERT_EQ(draw->fit, 1);
    auto* back = dynamic_cast<CBezier*>(draw->fig[0]);
    ASSERT_NE(back, nullptr);
    expectPoints(back->ContP, built, 1e-12, "after redo");
}

TEST_F(CurveDrawingTest, aDrawingWithCurvesReopensWithTheSameCurves)
{
    drawTwoSegments();
    auto* plain = dynamic_cast<CBezier*>(draw->fig[0]);
    // A filled, textured curve and a group holding a curve.
    auto* filled = new CBezier();
    filled->ContP = {P(0, 0), P(0, 50), P(50, 50), P(50, 0)};
    filled->chain = true;
    filled->getCharge(nullptr);
    filled->setClstate(true);
    filled->bcolor = RGB(200, 20, 20);
    filled->tex_vert_mode = CFigure::image_texture;
    filled->setTexels(new col[2]{col{1, 2, 3, 255}, col{4, 5, 6, 255}}, 1, 2);
    filled->extras().texture_file = "bricks.png";
    draw->create(filled, -1);
    auto* group = new CLibS();
    group->add(filled);
    draw->create(group, -1);
    ASSERT_EQ(draw->fit, 3);

    CMemFile out(std::vector<uint8_t>{}, "site.tkd");
    draw->save(dc.get(), out);
    CDraw reopened;
    CMemFile in(out.bytes(), "site.tkd");
    reopened.open(dc.get(), in);
    ASSERT_EQ(reopened.fit, 3);
    auto* a = dynamic_cast<CBezier*>(reopened.fig[0]);
    auto* b = dynamic_cast<CBezier*>(reopened.fig[1]);
    auto* g = dynamic_cast<CLibS*>(reopened.fig[2]);
    ASSERT_TRUE(a && b && g);
    expectPoints(a->ContP, plain->ContP, 1e-12, "curve");
    expectPoints(b->ContP, filled->ContP, 1e-12, "filled curve");
    EXPECT_TRUE(b->isClose());
    EXPECT_EQ(b->bcolor, RGB(200, 20, 20));
    EXPECT_EQ(b->extrasView().texture_file, "bricks.png");
    ASSERT_EQ(b->texWidth(), 2);
    EXPECT_EQ(b->texels()[1].g, 5.0f);
    ASSERT_EQ(g->getnblibelemt(), 1);
    auto* child = dynamic_cast<CBezier*>(g->getEl(0));
    ASSERT_NE(child, nullptr);
    expectPoints(child->ContP, filled->ContP, 1e-12, "curve in the group");

    CMemFile again(std::vector<uint8_t>{}, "site.tkd");
    reopened.save(dc.get(), again);
    EXPECT_EQ(again.bytes(), out.bytes()) << "saved again, the same bytes";
}

TEST_F(CurveDrawingTest, aWindowSelectsACurveWhollyInsideAndNotOneThatLeavesIt)
{
    auto curveThrough = [&](std::vector<CVector> pts) {
        auto* c = new CBezier();
        c->ContP = std::move(pts);
        c->chain = true;
        c->getCharge(nullptr);
        draw->create(c, -1);
        return c;
    };
    CBezier* inside = curveThrough({P(0, 0), P(10, 30), P(40, 30), P(50, 0)});
    // Its ends lie inside the window, its bulge leaves it at the top.
    CBezier* leaving = curveThrough({P(0, 60), P(10, 200), P(40, 200), P(50, 60)});
    draw->Create(dc.get(), "select", P(-20, -20));
    draw->add("select", false, dc.get(), P(-10, -10));
    draw->add("select", false, dc.get(), P(60, 60));
    draw->add("select", true, dc.get(), P(100, 100));
    draw->finaladd(dc.get(), "select", P(100, 100), "");
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{inside});
    EXPECT_TRUE(inside->getMultselect());
    EXPECT_FALSE(leaving->getMultselect());
}

// The chamfer, fillet and two-circle line tools at the drawing level: two figures in a
// drawing, two clicks through the drawing's press, then the new figure, the trimmed
// lines and one undo step that takes the whole of it back.
#include "FigureBytes.h"
#include "support/FigureState.h"
#include "annotation/DimA.h"
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

namespace {

using namespace figurebytes;

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The mesh vertices of f, in any order, compared with want within tol.
void expectNodes(CFigure* f, std::vector<CVector> want, double tol = 1e-6)
{
    std::vector<CVector> got = f->mesh.getVectors();
    ASSERT_EQ(got.size(), want.size());
    for (const CVector& w : want) {
        const auto hit = std::find_if(got.begin(), got.end(), [&](const CVector& g) { return dist(g, w) < tol; });
        EXPECT_NE(hit, got.end()) << "no node at (" << w.x << ", " << w.y << ")" << [&] { std::string t; for (const CVector& g : f->mesh.getVectors()) t += " (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ")"; return t; }();
        if (hit != got.end())
            got.erase(hit);
    }
}

// Every node of f joins the chain: an open chain of n nodes has n - 1 edges and its
// nodes at most two each.
void expectOneChain(CFigure* f)
{
    const std::size_t n = f->mesh.getVectors().size();
    EXPECT_EQ(std::size_t(f->mesh.Ecount()), n - 1);
}

class DimAToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        resetFigureState();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        draw.reset();
        CDimA::setChamfParam(0);
        CDimA::setFiltParam(0);
        resetFigureState();
    }

    CLine* addLine(std::vector<CVector> pts)
    {
        auto* l = new CLine(pts);
        l->updatecore();
        draw->create(l, -1);
        return l;
    }

    void click(const char* mode, CVector at) { draw->Create(nullptr, mode, at); }

    void twoClicks(const char* mode, CVector a, CVector b)
    {
        click(mode, a);
        click(mode, b);
    }

    std::unique_ptr<CDraw> draw;
};

// A corner in a turned frame, so that nothing depends on the drawing's axes.
const double kTurn = std::numbers::pi / 6;
const CVector kQ = P(40, -30);
const CVector kU = CVector(std::cos(kTurn), std::sin(kTurn), 0, 1) - CVector(0, 0, 0, 1);
const CVector kV = CVector(-std::sin(kTurn), std::cos(kTurn), 0, 1) - CVector(0, 0, 0, 1);

CVector inFrame(double a, double b) { return kQ + kU * a + kV * b; }

// The unit direction at 45 degrees.
CVector diagonal() { return CVector(std::sqrt(0.5), std::sqrt(0.5), 0, 0); }

}  // namespace

TEST_F(DimAToolTest, FilletRoundsTheCornerTrimsBothLinesAndOneUndoTakesItBack)
{
    // The lines meet at Q, overrun it, or stop short of the tangent points; the
    // fillet leaves each running from its far end to its tangent point.
    struct Case {
        const char* name;
        double from1, from2;  // where each line starts along its side (0: at Q)
    };
    for (const Case& c : {Case{"meeting at the corner", 0, 0}, Case{"second line overruns the corner", 0, -30},
                          Case{"first line stops short", 20, 0}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        CDimA::setFiltParam(5);
        CLine* a = addLine({inFrame(c.from1, 0), inFrame(100, 0)});
        CLine* b = addLine({inFrame(0, c.from2), inFrame(0, 100)});
        const std::vector<Bytes> before = drawingBytes(*draw);
        const std::size_t records = draw->undoList.size();

        twoClicks("Fillet", inFrame(60, 0), inFrame(0, 60));

        ASSERT_EQ(draw->fig.size(), 3u);
        auto* arc = dynamic_cast<CCercle*>(draw->fig[2]);
        ASSERT_NE(arc, nullptr);
        EXPECT_NEAR(dist(arc->Ct, inFrame(5, 5)), 0, 1e-6);
        EXPECT_NEAR(arc->computeAngle(), std::numbers::pi / 2, 1e-6);
        ASSERT_GE(arc->ContP.size(), 4u);
        const CVector e1 = arc->ContP.front(), e2 = arc->ContP.back();
        EXPECT_NEAR(std::min(dist(e1, inFrame(5, 0)), dist(e2, inFrame(5, 0))), 0, 1e-6);
        EXPECT_NEAR(std::min(dist(e1, inFrame(0, 5)), dist(e2, inFrame(0, 5))), 0, 1e-6);
        EXPECT_EQ(arc->gethandle(), "2");
        expectNodes(a, {inFrame(5, 0), inFrame(100, 0)}, 1e-3);
        expectNodes(b, {inFrame(0, 5), inFrame(0, 100)}, 1e-3);

        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->fig.size(), 2u);
        EXPECT_EQ(drawingBytes(*draw), before);
        EXPECT_EQ(draw->undoList.size(), records);

        // Redo is one step too, and undo after it again restores everything.
        draw->redo(nullptr, cmd);
        ASSERT_EQ(draw->fig.size(), 3u);
        expectNodes(a, {inFrame(5, 0), inFrame(100, 0)}, 1e-3);
        draw->undo(cmd, true);
        EXPECT_EQ(drawingBytes(*draw), before);
        TearDown();
    }
}

TEST_F(DimAToolTest, FilletRefusesPicksOnOneRayAndParallelLinesAndChangesNothing)
{
    CDimA::setFiltParam(5);
    addLine({P(0, 0), P(100, 0)});
    addLine({P(0, 20), P(100, 20)});
    const std::vector<Bytes> before = drawingBytes(*draw);
    const std::size_t records = draw->undoList.size();

    twoClicks("Fillet", P(50, 0), P(50, 20));  // parallel lines
    twoClicks("Fillet", P(30, 0), P(60, 0));   // one line picked twice on one ray

    EXPECT_EQ(drawingBytes(*draw), before);
    EXPECT_EQ(draw->undoList.size(), records);
    EXPECT_EQ(draw->nbc, 0);
}

TEST_F(DimAToolTest, ChamferCutsAtTheLengthFromTheCornerInEitherPickOrder)
{
    CDimA::setChamfParam(10);
    CVector ends[2][2];
    for (int order = 0; order < 2; ++order) {
        SCOPED_TRACE(order == 0 ? "first line first" : "second line first");
        SetUp();
        CDimA::setChamfParam(10);
        CLine* a = addLine({inFrame(0, 0), inFrame(100, 0)});
        CLine* b = addLine({inFrame(0, 0), inFrame(0, 80)});
        const std::vector<Bytes> before = drawingBytes(*draw);
        if (order == 0)
            twoClicks("Chamfer", inFrame(50, 0), inFrame(0, 50));
        else
            twoClicks("Chamfer", inFrame(0, 50), inFrame(50, 0));

        ASSERT_EQ(draw->fig.size(), 3u);
        CFigure* cut = draw->fig[2];
        EXPECT_EQ(cut->getName(), "CLine");
        ends[order][0] = cut->Vector(0);
        ends[order][1] = cut->Vector(1);
        expectNodes(cut, {inFrame(10, 0), inFrame(0, 10)}, 1e-6);
        expectNodes(a, {inFrame(10, 0), inFrame(100, 0)}, 1e-3);
        expectNodes(b, {inFrame(0, 10), inFrame(0, 80)}, 1e-3);

        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(drawingBytes(*draw), before);
        TearDown();
    }
    // One line, its ends in the same order.
    EXPECT_NEAR(dist(ends[0][0], ends[1][0]), 0, 1e-9);
    EXPECT_NEAR(dist(ends[0][1], ends[1][1]), 0, 1e-9);
}

TEST_F(DimAToolTest, ChamferOfLengthZeroIsAPointLineAndParallelLinesGiveNothing)
{
    CLine* a = addLine({P(0, 0), P(100, 0)});
    addLine({P(0, 0), P(0, 100)});
    addLine({P(0, 40), P(100, 40)});
    const Bytes lineBefore = bytesOf(a);

    CDimA::setChamfParam(0);
    twoClicks("Chamfer", P(50, 0), P(0, 50));
    ASSERT_EQ(draw->fig.size(), 4u);
    expectNodes(draw->fig[3], {P(0, 0), P(0, 0)});
    EXPECT_EQ(bytesOf(a), lineBefore);

    CDimA::setChamfParam(10);
    const std::vector<Bytes> before = drawingBytes(*draw);
    const std::size_t records = draw->undoList.size();
    twoClicks("Chamfer", P(50, 0), P(50, 40));
    EXPECT_EQ(drawingBytes(*draw), before);
    EXPECT_EQ(draw->undoList.size(), records);
}

TEST_F(DimAToolTest, ChamferOnTwoSidesOfOnePolylineJoinsThemByANewEdge)
{
    CDimA::setChamfParam(10);
    CLine* l = addLine({P(0, 0), P(100, 0), P(100, 100)});
    const std::vector<Bytes> before = drawingBytes(*draw);

    twoClicks("Chamfer", P(50, 0), P(100, 50));

    ASSERT_EQ(draw->fig.size(), 1u);  // the polyline takes the cut itself
    expectNodes(l, {P(0, 0), P(90, 0), P(100, 10), P(100, 100)}, 1e-3);
    expectOneChain(l);
    std::string cmd;
    draw->undo(cmd, true);
    EXPECT_EQ(drawingBytes(*draw), before);
}

TEST_F(DimAToolTest, FilletOnTwoSidesOfOnePolylineOpensItAtTheTangentPoints)
{
    CDimA::setFiltParam(10);
    CLine* l = addLine({P(0, 0), P(100, 0), P(100, 100)});
    const std::vector<Bytes> before = drawingBytes(*draw);

    twoClicks("Fillet", P(50, 0), P(100, 50));

    ASSERT_EQ(draw->fig.size(), 2u);
    auto* arc = dynamic_cast<CCercle*>(draw->fig[1]);
    ASSERT_NE(arc, nullptr);
    EXPECT_NEAR(dist(arc->Ct, P(90, 10)), 0, 1e-6);
    // The corner goes; the arc, not an edge of the polyline, joins the two sides.
    expectNodes(l, {P(0, 0), P(90, 0), P(100, 10), P(100, 100)}, 1e-3);
    EXPECT_EQ(l->mesh.Ecount(), 2);
    std::string cmd;
    draw->undo(cmd, true);
    EXPECT_EQ(drawingBytes(*draw), before);
}

TEST_F(DimAToolTest, TwoCircleLineHasTheTangentsLengthAlongTheLineOfCentres)
{
    struct Case {
        const char* name;
        CVector c1;
        double r1;
        CVector c2;
        double r2;
        double turn;  // expected angle of the segment to the line of centres
    };
    const double unequal = std::atan(20 / std::sqrt(200.0 * 200 - 20 * 20));
    for (const Case& c : {Case{"equal radii on the x axis", P(0, 0), 40, P(200, 0), 40, 0},
                          Case{"equal radii one above the other", P(0, 0), 40, P(0, 200), 40, 0},
                          Case{"the second circle larger", P(0, 0), 40, P(200, 0), 60, unequal}}) {
        SCOPED_TRACE(c.name);
        SetUp();
        ASSERT_TRUE(draw->AddCircle(c.c1, float(c.r1)));
        ASSERT_TRUE(draw->AddCircle(c.c2, float(c.r2)));
        const std::size_t records = draw->undoList.size();
        // Clicks on the circles half-way between their quarter points, where a click
        // picks the outline rather than a control point.
        twoClicks("2CLine", c.c1 + diagonal() * c.r1, c.c2 + diagonal() * c.r2);

        ASSERT_EQ(draw->fig.size(), 3u);
        CFigure* seg = draw->fig[2];
        const double d = dist(c.c1, c.c2);
        const double want = std::sqrt(d * d - (c.r2 - c.r1) * (c.r2 - c.r1));
        const CVector s = seg->Vector(0), e = seg->Vector(1);
        // The external tangent: from its touching point on the first circle to the one
        // on the second, turned from the line of centres by the difference of the radii.
        EXPECT_NEAR(dist(s, c.c1), c.r1, 1e-9);
        EXPECT_NEAR(dist(e, c.c2), c.r2, 1e-9);
        EXPECT_NEAR(dist(s, e), want, 1e-9);
        const double base = std::atan2(c.c2.y - c.c1.y, c.c2.x - c.c1.x);
        EXPECT_NEAR(std::abs(std::atan2(e.y - s.y, e.x - s.x) - base), c.turn, 1e-3);
        EXPECT_EQ(seg->gethandle(), "2");
        EXPECT_EQ(draw->undoList.size(), records + 1);
        EXPECT_EQ(draw->undoList.top(), "create line");
        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->fig.size(), 2u);
        TearDown();
    }
}

TEST_F(DimAToolTest, TwoCircleLineOfACircleInsideTheOtherIsRefused)
{
    ASSERT_TRUE(draw->AddCircle(P(0, 0), 100.0f));
    ASSERT_TRUE(draw->AddCircle(P(20, 0), 40.0f));
    const std::size_t records = draw->undoList.size();
    twoClicks("2CLine", diagonal() * 100, P(20, 0) + diagonal() * 40);
    EXPECT_EQ(draw->nbc, 0);  // both circles were picked
    EXPECT_EQ(draw->fig.size(), 2u);
    EXPECT_EQ(draw->undoList.size(), records);
}

// The drawing's editing commands over its figure list and selection: which figures
// they reach, how a figure is replaced by its pieces, and the two-click collections
// of the break and constraint commands. In the drawing view one unit is one pixel.
#include "DrawEditFixture.h"
#include "document/Draw.h"
#include "figure/Constraint.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <stack>
#include <stdexcept>

namespace {

// A figure that breaks into two pieces, split at the first break point's x.
class Breakable : public CFigure {
public:
    std::vector<CFigure*> breakcurve2(CVector v1, CVector v2) override
    {
        seen = {v1, v2};
        return {chainFigure({P(0, 0), P(v1.x, 0)}), chainFigure({P(v2.x, 0), P(100, 0)})};
    }
    std::vector<CVector> seen;
};

// A figure whose trim fails.
class FailingTrim : public CFigure {
public:
    std::vector<CFigure*> Trim(std::vector<CVector>&, CFigure*, bool, bool) override
    {
        throw std::runtime_error("no trim");
    }
};

class DrawEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The fixture's drawing was built before the reset: set its view up again.
        reset();
        draw.initVect();
        draw.VinitVect();
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }

    // Adds f to the drawing, and to the selection when selected.
    CFigure* put(CFigure* f, bool selected)
    {
        draw.create(f);
        if (selected)
            draw.vs.push_back(f);
        return f;
    }

    CDraw draw;
};

TEST_F(DrawEditTest, ConstructionSetsUpTheDrawingView)
{
    // Built after the reset: the world matrix moves by (0, 0, n), the camera flips z.
    CDraw d;
    EXPECT_EQ(CVector::vec0.z, CVector::n);
    EXPECT_EQ(CVector::pvecz.z, -1);
    EXPECT_EQ(d.version, 0);
    CVector origin = P(0, 0);
    const CPoint px = origin;
    EXPECT_EQ(px.x, 550);
    EXPECT_EQ(px.y, -425);
}

TEST_F(DrawEditTest, CreateHandsOutHandlesAndRecordsUndo)
{
    CFigure* a = put(chainFigure({P(0, 0), P(10, 0)}), false);
    CFigure* b = put(chainFigure({P(0, 5), P(10, 5)}), false);
    EXPECT_EQ(a->gethandle(), "0");
    EXPECT_EQ(b->gethandle(), "1");
    EXPECT_EQ(draw.fit, 2);
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create", "create"}));
}

TEST_F(DrawEditTest, NodeCommandsNeedExactlyOneSelectedNonTextFigure)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 0)}), false);
    CFigure* b = put(chainFigure({P(0, 50), P(100, 50)}), false);

    EXPECT_FALSE(draw.addnode(P(50, 3), nullptr));  // nothing selected
    draw.vs = {a, b};
    EXPECT_FALSE(draw.addnode(P(50, 3), nullptr));  // two selected
    EXPECT_EQ(a->mesh.Vcount(), 2);

    draw.vs = {a};
    a->name = "CTextZar";
    EXPECT_FALSE(draw.addnode(P(50, 3), nullptr));
    EXPECT_FALSE(draw.deletenode(P(0, 0), nullptr));
    a->name = "CFigure";

    EXPECT_TRUE(draw.addnode(P(50, 3), nullptr));
    EXPECT_EQ(a->mesh.Vcount(), 3);
    a->mesh.select = CMesh::vertex;
    EXPECT_TRUE(draw.deletenode(P(50, 0), nullptr));
    EXPECT_EQ(a->mesh.Vcount(), 0);
}

TEST_F(DrawEditTest, BreakcurveReplacesTheFigureByItsPiecesOnTheSecondClick)
{
    auto* f = new Breakable();
    chain(*f, {P(0, 0), P(100, 0)});
    put(f, true);

    EXPECT_FALSE(draw.breakcurve(P(30, 4)));
    EXPECT_FALSE(draw.breakcurve(P(50, 40)));  // a click beside the figure is not kept
    EXPECT_TRUE(draw.breakcurve(P(70, -3)));

    // The picked feet (30, 0) and (70, 0) went to the figure before it left.
    EXPECT_TRUE(draw.vs.empty());
    ASSERT_EQ(draw.fig.size(), 2u);
    EXPECT_EQ(draw.fit, 2);
    EXPECT_NEAR(draw.fig[0]->mesh.Vector(1).x, 30, 1e-6);
    EXPECT_NEAR(draw.fig[1]->mesh.Vector(0).x, 70, 1e-6);
    EXPECT_EQ(draw.fig[1]->gethandle(), "2");
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create", "delete", "create", "create"}));
}

TEST_F(DrawEditTest, BreakcurveOfAFigureWithoutPiecesKeepsIt)
{
    CFigure* f = put(chainFigure({P(0, 0), P(100, 0)}), true);
    EXPECT_FALSE(draw.breakcurve(P(30, 0)));
    EXPECT_FALSE(draw.breakcurve(P(70, 0)));
    ASSERT_EQ(draw.fig.size(), 1u);
    EXPECT_EQ(draw.fig[0], f);
    EXPECT_EQ(f->mesh.Ecount(), 1);
}

TEST_F(DrawEditTest, AddBreakCutsBetweenTwoDistancesAlongThePickedSegment)
{
    CFigure* f = put(chainFigure({P(0, 0), P(100, 0)}), true);
    ASSERT_TRUE(f->inRegion(P(50, 0)));  // picks the segment (0, 0) -> (100, 0)

    draw.AddBreak(30, 150);  // beyond the segment: nothing happens
    EXPECT_EQ(f->mesh.Ecount(), 1);

    draw.AddBreak(30, 70);
    ASSERT_EQ(f->mesh.Ecount(), 2);
    for (const CEdge* e : f->mesh.getEdgeList()) {
        const double mid = (e->VertexPos(0).x + e->VertexPos(1).x) / 2;
        EXPECT_TRUE(mid < 30 || mid > 70) << mid;
    }
    // One undo mends the break; redo breaks it again.
    std::string cmd;
    draw.undo(cmd, true);
    EXPECT_EQ(f->mesh.Ecount(), 1);
    draw.redo(nullptr, cmd);
    EXPECT_EQ(f->mesh.Ecount(), 2);
}

TEST_F(DrawEditTest, ClosecurveClosesLineFiguresAndSaysSo)
{
    // The command goes by the class name tag.
    CFigure* line = chainFigure({P(0, 0), P(100, 0), P(100, 100)});
    line->name = "CLine";
    put(line, true);
    CFigure* plain = put(chainFigure({P(0, 200), P(100, 200), P(100, 300)}), true);

    EXPECT_TRUE(draw.closecurve(P(0, 0), nullptr));
    EXPECT_TRUE(line->mesh.isClosed());
    EXPECT_EQ(line->mesh.Ecount(), 3);
    EXPECT_EQ(plain->mesh.Ecount(), 2);  // a base figure is not one of the closing kinds

    // Already closed: the line is still asked (and gains no edge), which is what
    // the answer reports.
    EXPECT_TRUE(draw.closecurve(P(0, 0), nullptr));
    EXPECT_EQ(line->mesh.Ecount(), 3);

    draw.vs = {plain};
    EXPECT_FALSE(draw.closecurve(P(0, 0), nullptr));
}

TEST_F(DrawEditTest, TrimCutsTheFigureUnderTheClickByTheSelection)
{
    CFigure* line = put(chainFigure({P(0, 0), P(100, 0)}), false);
    CFigure* c1 = put(chainFigure({P(30, -10), P(30, 10)}), true);
    CFigure* c2 = put(chainFigure({P(70, -10), P(70, 10)}), true);

    draw.Trim(nullptr, P(50, 2), false);

    // Trimmed in place: the line stays in the list with 0-30 and 70-100.
    ASSERT_EQ(draw.fig.size(), 3u);
    EXPECT_EQ(draw.fig[0], line);
    ASSERT_EQ(line->mesh.Ecount(), 2);
    for (const CEdge* e : line->mesh.getEdgeList()) {
        const double mid = (e->VertexPos(0).x + e->VertexPos(1).x) / 2;
        EXPECT_TRUE(mid < 30 || mid > 70) << mid;
    }
    EXPECT_EQ(c1->mesh.Vcount(), 2);
    EXPECT_EQ(c2->mesh.Vcount(), 2);
}

TEST_F(DrawEditTest, TrimFailureShowsTheMessage)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    auto* f = new FailingTrim();
    chain(*f, {P(0, 0), P(100, 0)});
    put(f, false);
    put(chainFigure({P(50, -10), P(50, 10)}), true);

    draw.Trim(nullptr, P(20, 0), false);
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Trim Undo and Object Creation Error");
    EXPECT_EQ(draw.fig.size(), 2u);
}

TEST_F(DrawEditTest, ExtendClipAndOffsetReachTheRightFigures)
{
    CFigure* line = put(chainFigure({P(0, 0), P(10, 0)}), false);
    CFigure* wall = put(chainFigure({P(20, -10), P(20, 10)}), true);

    draw.extend(P(5, 0));
    EXPECT_NEAR(line->mesh.Vector(1).x, 20, 1e-6);

    draw.candraw = false;
    draw.clip(P(5, 0));
    ASSERT_EQ(line->extrasView().clipshape.size(), 1u);
    EXPECT_EQ(line->extrasView().clipshape[0], wall);
    EXPECT_TRUE(wall->extrasView().clipshape.empty());
    EXPECT_TRUE(draw.candraw);

    // The offset copy of the selected wall, 2 units to its left (towards -x).
    draw.candraw = false;
    draw.Offset(2);
    ASSERT_EQ(draw.fig.size(), 3u);
    EXPECT_EQ(draw.fit, 3);
    CFigure* copy = draw.fig[2];
    EXPECT_NEAR(copy->mesh.Vector(0).x, 18, 1e-5);
    EXPECT_NEAR(copy->mesh.Vector(1).x, 18, 1e-5);
    EXPECT_NEAR(wall->mesh.Vector(0).x, 20, 1e-6);
    EXPECT_EQ(copy->gethandle(), "2");
    EXPECT_TRUE(draw.candraw);
}

TEST_F(DrawEditTest, PointConstraintJoinsTheNodesOfTwoClicks)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 0)}), true);
    CFigure* b = put(chainFigure({P(0, 200), P(100, 200)}), true);

    EXPECT_FALSE(draw.pointconstraint(P(300, 300)));  // no node there: not counted
    EXPECT_FALSE(draw.pointconstraint(P(100, 3)));    // node 1 of a
    EXPECT_TRUE(draw.pointconstraint(P(2, 198)));     // node 0 of b: b makes the constraint
    ASSERT_NE(b->extrasView().constraint, nullptr);
    EXPECT_EQ(b->extrasView().constraint->type, CConstraint::pointToPoint);
    EXPECT_EQ(a->extrasView().constraint, nullptr);

    // The collection starts again.
    EXPECT_FALSE(draw.pointconstraint(P(0, 0)));
}

TEST_F(DrawEditTest, VectorConstraintByMode)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 10)}), true);
    CFigure* b = put(chainFigure({P(0, 200), P(10, 300)}), true);

    EXPECT_TRUE(draw.vectorconstraint(P(50, 5), 0));  // one edge, horizontal
    ASSERT_NE(a->extrasView().constraint, nullptr);
    EXPECT_EQ(a->extrasView().constraint->type, CConstraint::horizontal);

    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 2));  // first of two edges
    EXPECT_TRUE(draw.vectorconstraint(P(5, 250), 2));  // second: perpendicular, made by b
    ASSERT_NE(b->extrasView().constraint, nullptr);
    EXPECT_EQ(b->extrasView().constraint->type, CConstraint::perpendicular);

    // Two picks for a mode that wants one start a new collection.
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), -1));
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 5));
    EXPECT_TRUE(draw.vectorconstraint(P(50, 5), 1));
}

}  // namespace

// Selection and transforms of the programmatic interface: selecting by figure and
// list position, moves of figures and nodes, closing, turning in degrees, scaling
// about the selection's centre or a point, mirrored copies, copies across a line and
// scaled copies, with coordinates worked out by hand.
#include "ProgFixture.h"

#include "curves/Cercle.h"
#include "figures/QLine.h"

#include <string>

using namespace prog;

namespace {

class ProgTransformTest : public ProgTest {
protected:
    // Adds a polyline through pts and answers it.
    CFigure* line(std::vector<CVector> pts)
    {
        draw->AddLine(pts);
        return last();
    }
    void selectAll(std::initializer_list<CFigure*> figures)
    {
        for (CFigure* f : figures)
            draw->Select(f, dc.get(), true);
    }
};

// ---- selection ---------------------------------------------------------------------------

TEST_F(ProgTransformTest, SelectAddsByFigureInPickOrderOnce)
{
    CFigure* a = line({P(0, 0), P(10, 0)});
    CFigure* b = line({P(0, 5), P(10, 5)});
    CFigure* c = line({P(0, 9), P(10, 9)});
    // The automation objects name figures by list position.
    draw->Select(draw->getFigure(2), dc.get(), true);
    draw->Select(draw->getFigure(0), dc.get(), true);
    draw->Select(a, dc.get(), true);
    EXPECT_EQ(draw->vs, (std::vector<CFigure*>{c, a}));
    for (CFigure* f : draw->vs) {
        EXPECT_TRUE(f->inselectedstate());
        EXPECT_TRUE(f->getMultselect());
    }
    EXPECT_FALSE(b->inselectedstate());
}

TEST_F(ProgTransformTest, NodeSelectionRecordsTheListPositionAndLockedOrHiddenLayersRefuse)
{
    for (int i = 0; i < 8; ++i)
        line({P(0, i), P(10, i)});
    CFigure* seventh = draw->fig[7];
    draw->Select(seventh, dc.get(), false);
    ASSERT_EQ(draw->vs, std::vector<CFigure*>{seventh});
    EXPECT_EQ(seventh->getselectmode(), pnt);
    EXPECT_EQ(seventh->ia().vs, std::vector<int>{7});

    FLAYER locked = draw->fig[1]->getLayer();
    locked.lock = true;
    draw->fig[1]->setLayer(locked);
    FLAYER hidden = draw->fig[2]->getLayer();
    hidden.clear = true;
    draw->fig[2]->setLayer(hidden);
    draw->Select(draw->fig[1], dc.get(), true);
    draw->Select(draw->fig[2], dc.get(), true);
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{seventh});

    // A figure that is not in the drawing is not selected either.
    CLine stray(P(0, 0), P(1, 1));
    draw->Select(&stray, dc.get(), true);
    EXPECT_EQ(draw->vs.size(), 1u);
}

// ---- moves ---------------------------------------------------------------------------------

TEST_F(ProgTransformTest, MoveWithoutSelectionStillMovesThePen)
{
    draw->Move(nullptr, CVector(10, 5, 0, 1));
    EXPECT_LT(dist(draw->v_current, CVector(10, 5, 1, 1)), 1e-12);
}

TEST_F(ProgTransformTest, MoveShiftsTheFigureOrTheSelectionAndThePen)
{
    CFigure* a = line({P(0, 0), P(10, 0)});
    CFigure* b = line({P(0, 10), P(0, 20)});
    draw->setcurrPoint(P(1, 1));
    draw->Move(a, P(5, 5));
    EXPECT_TRUE(samePoints(nodes(a), {P(5, 5), P(15, 5)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(0, 10), P(0, 20)}));
    EXPECT_LT(dist(draw->v_current, P(6, 6)), 1e-12);

    selectAll({a, b});
    draw->Move(nullptr, P(-5, 0));
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 5), P(10, 5)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(-5, 10), P(-5, 20)}));
}

TEST_F(ProgTransformTest, MoveToCentresEachFigureOnThePoint)
{
    CFigure* a = line({P(0, 0), P(10, 0)});   // centre (5, 0)
    CFigure* b = line({P(20, 0), P(20, 4)});  // centre (20, 2)
    selectAll({a, b});
    draw->MoveTo(nullptr, P(100, 100));
    EXPECT_TRUE(samePoints(nodes(a), {P(95, 100), P(105, 100)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(100, 98), P(100, 102)}));
    EXPECT_LT(dist(draw->v_current, P(100, 100)), 1e-12);

    // Already there: nothing changes, also when asked twice.
    draw->MoveTo(a, P(100, 100));
    draw->MoveTo(a, P(100, 100));
    EXPECT_TRUE(samePoints(nodes(a), {P(95, 100), P(105, 100)}));
}

TEST_F(ProgTransformTest, NodeMovesActOnTheFirstSelectedFigureOnly)
{
    CFigure* a = line({P(0, 0), P(10, 0), P(10, 10)});
    CFigure* b = line({P(0, 0), P(20, 0), P(20, 20)});
    selectAll({a, b});
    draw->Move(nullptr, 2, P(1, 1));
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 0), P(10, 0), P(11, 11)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(0, 0), P(20, 0), P(20, 20)}));

    draw->MoveTo(nullptr, 1, P(3, 4));
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 0), P(3, 4), P(11, 11)}));
    EXPECT_LT(dist(draw->v_current, P(3, 4)), 1e-12);

    draw->MoveTo(b, 0, P(-1, -1));
    EXPECT_TRUE(samePoints(nodes(b), {P(-1, -1), P(20, 0), P(20, 20)}));

    // Nothing selected: only the pen moves.
    draw->vs.clear();
    draw->Move(nullptr, 0, P(1, 0));
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 0), P(3, 4), P(11, 11)}));
}

TEST_F(ProgTransformTest, CloseJoinsTheLastVertexToTheFirst)
{
    CFigure* a = line({P(0, 0), P(10, 0), P(10, 10)});
    ASSERT_EQ(a->getMesh()->Ecount(), 2);
    draw->Close(a, dc.get());
    EXPECT_EQ(a->getMesh()->Ecount(), 3);
    EXPECT_TRUE(a->getMesh()->isClosed());
    draw->Close(nullptr, dc.get());  // no figure: nothing happens
}

// ---- rotation and scaling ------------------------------------------------------------------

TEST_F(ProgTransformTest, RotateTakesDegreesAboutTheFiguresCentreOrAPoint)
{
    CFigure* a = line({P(0, 0), P(10, 0)});
    CFigure* b = line({P(0, 0), P(0, 10)});
    selectAll({a});
    draw->rotate(90, 0, P(0, 0));  // a quarter turn about the origin
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 0), P(0, 10)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(0, 0), P(0, 10)}));

    // Without a centre: about the figure's own rotation centre, still the origin set
    // by the call before.
    draw->rotate(90, 0);
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 0), P(-10, 0)}));

    a->setRotateCenter(P(-5, 0));
    draw->rotate(-180, 0);
    EXPECT_TRUE(samePoints(nodes(a), {P(-10, 0), P(0, 0)}));
}

TEST_F(ProgTransformTest, ScaleAboutTheSelectionsCentreDoublesTheGapToo)
{
    CFigure* a = line({P(0, 0), P(10, 0)});
    CFigure* b = line({P(20, 0), P(30, 0)});
    selectAll({a, b});
    // The common box runs from x 0 to 30: centre (15, 0).
    draw->scale(2, 0);
    EXPECT_TRUE(samePoints(nodes(a), {P(-15, 0), P(5, 0)}));
    EXPECT_TRUE(samePoints(nodes(b), {P(25, 0), P(45, 0)}));
}

TEST_F(ProgTransformTest, ScaleAboutAPointAlongOneAxis)
{
    CFigure* a = line({P(1, 1), P(2, 3)});
    selectAll({a});
    draw->scale(2, 1, P(0, 0));  // x only
    EXPECT_TRUE(samePoints(nodes(a), {P(2, 1), P(4, 3)}));
    draw->scale(3, 2, P(0, 1));  // y only, about y = 1
    EXPECT_TRUE(samePoints(nodes(a), {P(2, 1), P(4, 7)}));
    draw->scale(0.5f, 0, P(0, 1));
    EXPECT_TRUE(samePoints(nodes(a), {P(1, 1), P(2, 4)}));
}

// ---- mirror and copies ---------------------------------------------------------------------

TEST_F(ProgTransformTest, MirrorAppendsReflectedCopiesWithHandlesOfTheirOwn)
{
    CFigure* axis = line({P(0, 0), P(100, 0)});
    CFigure* a = line({P(10, 10), P(20, 30)});
    CFigure* b = line({P(40, 5), P(50, 5)});
    CFigure* c = line({P(60, 1), P(60, 9)});
    selectAll({a, b, c});
    const int count = draw->count;

    draw->mirror(axis, false);
    ASSERT_EQ(draw->fit, 7);
    EXPECT_EQ(draw->count, count + 6);
    EXPECT_TRUE(samePoints(nodes(draw->fig[4]), {P(10, -10), P(20, -30)}));
    EXPECT_TRUE(samePoints(nodes(draw->fig[5]), {P(40, -5), P(50, -5)}));
    EXPECT_TRUE(samePoints(nodes(draw->fig[6]), {P(60, -1), P(60, -9)}));
    // The sources are where they were, each with a new handle; no two figures share one.
    EXPECT_TRUE(samePoints(nodes(a), {P(10, 10), P(20, 30)}));
    std::vector<std::string> handles;
    for (CFigure* f : draw->fig)
        handles.push_back(f->gethandle());
    std::sort(handles.begin(), handles.end());
    EXPECT_EQ(std::adjacent_find(handles.begin(), handles.end()), handles.end());
    EXPECT_EQ(a->gethandle(), std::to_string(count));
    EXPECT_EQ(draw->fig[4]->gethandle(), std::to_string(count + 1));
    EXPECT_EQ(draw->fig[4]->getName(), "CLine");

    // Undone step by step, the drawing is as before: the copies go, the sources get
    // their handles back, and nothing else is removed.
    std::string cmd;
    for (int i = 0; i < 6; ++i)
        draw->undo(cmd, false);
    ASSERT_EQ(draw->fit, 4);
    EXPECT_EQ(draw->fig[0], axis);
    EXPECT_EQ(a->gethandle(), "1");
    EXPECT_EQ(c->gethandle(), "3");
}

TEST_F(ProgTransformTest, MirrorAcrossASlantedLineAndInPlace)
{
    CFigure* axis = line({P(0, 0), P(50, 50)});  // y = x
    CFigure* a = line({P(10, 0), P(20, 5)});
    selectAll({a});
    const int count = draw->count;
    draw->mirror(axis, true);
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[1], a);  // the same figure, changed in place
    EXPECT_TRUE(samePoints(nodes(a), {P(0, 10), P(5, 20)}));
    EXPECT_EQ(draw->count, count + 1);
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{a});
}

TEST_F(ProgTransformTest, MirrorOfACircleMovesItsCentreAcross)
{
    CFigure* axis = line({P(-100, 0), P(100, 0)});
    draw->AddCircle(P(10, 10), 5.0f);
    CFigure* circle = last();
    selectAll({circle});
    const std::vector<CVector> before = nodes(circle);
    draw->mirror(axis, false);
    ASSERT_EQ(draw->fit, 3);
    EXPECT_EQ(last()->getName(), "CCercle");
    // Across the x axis every sample (x, y) goes to (x, -y).
    std::vector<CVector> want;
    for (CVector p : before)
        want.push_back(P(p.x, -p.y));
    EXPECT_TRUE(samePoints(nodes(last()), want));
    EXPECT_TRUE(samePoints(nodes(circle), before));
}

TEST_F(ProgTransformTest, CopyAcrossALineKeepsTheOrientation)
{
    CFigure* axis = line({P(0, 0), P(100, 0)});
    CFigure* a = line({P(10, 10), P(20, 30)});  // centre (15, 20)
    selectAll({a});
    draw->copy(axis, false);
    ASSERT_EQ(draw->fit, 3);
    // Centre to (15, -20): a shift of (0, -40), the shape not reflected.
    EXPECT_TRUE(samePoints(nodes(last()), {P(10, -30), P(20, -10)}));
    EXPECT_TRUE(samePoints(nodes(a), {P(10, 10), P(20, 30)}));

    draw->copy(axis, true);  // replacing: the selected source moves across
    ASSERT_EQ(draw->fit, 3);
    EXPECT_TRUE(samePoints(nodes(a), {P(10, -30), P(20, -10)}));
}

TEST_F(ProgTransformTest, MirrorNeedsALineAndSkipsUnknownClasses)
{
    draw->AddCircle(P(0, 0), 10.0f);
    CFigure* notALine = last();
    CFigure* a = line({P(10, 10), P(20, 30)});
    selectAll({a});
    draw->candraw = false;
    draw->mirror(notALine, false);
    EXPECT_EQ(draw->fit, 2);
    EXPECT_TRUE(draw->candraw);
    draw->mirror(nullptr, false);
    EXPECT_EQ(draw->fit, 2);

    // A construction line is not copied, though it takes a new handle.
    draw->Init();
    CFigure* axis = line({P(0, 0), P(100, 0)});
    auto* q = new CQLine();
    draw->create(q);
    selectAll({q});
    const int count = draw->count;
    draw->mirror(axis, false);
    EXPECT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->count, count + 1);
    EXPECT_EQ(q->gethandle(), std::to_string(count));
}

TEST_F(ProgTransformTest, ScaledCopiesLeaveTheSourcesAlone)
{
    draw->AddRectangle(P(0, 0), P(10, 10));
    CFigure* rect = last();
    CFigure* a = line({P(20, 0), P(30, 0)});
    selectAll({rect, a});
    draw->copy2(0.5f);
    ASSERT_EQ(draw->fit, 4);
    // Each about its own box centre: (5, 5) and (25, 0).
    EXPECT_EQ(draw->fig[2]->getName(), "CRectangle");
    EXPECT_TRUE(samePoints(nodes(draw->fig[2]), {P(2.5, 2.5), P(7.5, 2.5), P(7.5, 7.5), P(2.5, 7.5)}));
    EXPECT_TRUE(samePoints(nodes(draw->fig[3]), {P(22.5, 0), P(27.5, 0)}));
    EXPECT_TRUE(samePoints(nodes(rect), {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}));
    EXPECT_TRUE(samePoints(nodes(a), {P(20, 0), P(30, 0)}));
    EXPECT_NE(draw->fig[2]->gethandle(), draw->fig[3]->gethandle());
    EXPECT_EQ(draw->undoList.top(), "create");

    draw->vs.clear();
    draw->copy2(2.0f);  // nothing selected
    EXPECT_EQ(draw->fit, 4);
}

}  // namespace

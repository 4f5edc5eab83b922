// The creation protocol without a window: scripted presses, moves and releases with
// world points, as the view sends them (each move's result is handed back as the next
// move's fPrevLine), drawn on an off-screen image. A new drawing's view maps one world
// unit to one pixel, so "within 10 pixels" is within 10 world units here.
#include "annotation/TextZar.h"
#include "curves/Cercle.h"
#include "DrawingFixture.h"
#include "document/Draw.h"
#include "document/Inter.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

class CreateTest : public DrawingFixture {
protected:
    CreateTest() : DrawingFixture("createtest_") {}

    // Press at a, moves through the points of path, release at the last one.
    void drag(const char* mode, CVector a, std::vector<CVector> path, const char* option = "")
    {
        draw->Create(dc.get(), mode, a);
        bool prev = false;
        for (CVector p : path)
            prev = draw->add(mode, prev, dc.get(), p);
        draw->finaladd(dc.get(), mode, path.empty() ? a : path.back(), option);
    }
    void click(const char* mode, CVector a, const char* releaseMode = nullptr)
    {
        draw->Create(dc.get(), mode, a);
        draw->finaladd(dc.get(), releaseMode ? releaseMode : mode, a, "");
    }

    std::vector<std::string> undoNames() const
    {
        std::vector<std::string> out;
        for (const auto& r : draw->undoList.records())
            out.push_back(r.name.toStdString());
        return out;
    }
    std::string lastUndo() const { return draw->undoList.empty() ? "" : draw->undoList.top().toStdString(); }
    std::string handleOf(int i) const { return draw->fig[std::size_t(i)]->gethandle(); }
    int vertices(int i) const { return draw->fig[std::size_t(i)]->getMesh()->Vcount(); }

    CLine* addLine(CVector a, CVector b)
    {
        auto* l = new CLine(a, b);
        draw->create(l);
        return l;
    }
};

// ---- lines and polylines ---------------------------------------------------------------

TEST_F(CreateTest, LineNewContinuedAndElsewhere)
{
    // A first segment: one new line, handle "0".
    drag("Line", P(0, 0), {P(50, 0), P(100, 0)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->getName(), "CLine");
    EXPECT_EQ(handleOf(0), "0");
    EXPECT_EQ(vertices(0), 2);
    EXPECT_EQ(undoNames(), std::vector<std::string>{"create line"});
    EXPECT_EQ(draw->count, 1);
    EXPECT_TRUE(draw->Bminus);

    // Pressed 5 and 3 pixels off the end: the same polyline goes on from (100, 0).
    drag("Line", P(105, 3), {P(100, 60), P(100, 80)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(handleOf(0), "0");
    EXPECT_EQ(vertices(0), 3);
    const std::vector<CVector> ends = draw->fig[0]->ptend;
    ASSERT_EQ(ends.size(), 2u);
    EXPECT_EQ(ends[0], P(100, 0));
    EXPECT_EQ(ends[1], P(100, 80));
    EXPECT_EQ(lastUndo(), "create update line");
    EXPECT_EQ(draw->count, 1);

    // Pressed far from it: a second line with the next handle.
    drag("Line", P(300, 300), {P(400, 300)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(handleOf(1), "1");
    EXPECT_EQ(vertices(1), 2);
    EXPECT_EQ(draw->fig[1]->ptbegin.front(), P(300, 300));
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"create line", "create update line", "create line"}));
    EXPECT_EQ(draw->count, 2);
    EXPECT_EQ(draw->vhan.size(), 2u);
}

TEST_F(CreateTest, PolylineExtendsItsOwnFigureNotTheLastOne)
{
    drag("Line", P(0, 0), {P(100, 0)});
    drag("Rectangle", P(200, 200), {P(260, 240)});
    ASSERT_EQ(draw->fit, 2);
    CFigure* rect = draw->fig[1];

    // The polyline goes on while a rectangle stands last in the list.
    drag("Line", P(100, 0), {P(100, 80)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[0]->getName(), "CLine");
    EXPECT_EQ(vertices(0), 3);
    EXPECT_EQ(draw->fig[1], rect);
    EXPECT_EQ(rect->getName(), "CRectangle");
    EXPECT_EQ(vertices(1), 4);
    EXPECT_EQ(rect->ptbegin.front(), P(200, 200));
    EXPECT_EQ(lastUndo(), "create update line");
}

TEST_F(CreateTest, PolylineWhoseFigureWasDeletedStartsANewLine)
{
    drag("Line", P(0, 0), {P(100, 0)});
    draw->vs = {draw->fig[0]};
    draw->deleteObject(dc.get());
    ASSERT_EQ(draw->fit, 0);

    // Continuing from the deleted line's end makes a line of this segment alone.
    drag("Line", P(100, 0), {P(100, 80)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(vertices(0), 2);
    EXPECT_EQ(draw->fig[0]->ptbegin.front(), P(100, 0));
    EXPECT_EQ(handleOf(0), "1");
    EXPECT_EQ(lastUndo(), "create line");
}

TEST_F(CreateTest, PolylineWhoseCreationWasUndoneStartsANewLine)
{
    drag("Line", P(0, 0), {P(100, 0)});
    std::string cmd;
    draw->undo(cmd, true);
    ASSERT_EQ(draw->fit, 0);

    drag("Line", P(100, 0), {P(100, 80)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(vertices(0), 2);
    EXPECT_EQ(draw->fig[0]->ptbegin.front(), P(100, 0));
    EXPECT_EQ(lastUndo(), "create line");
}

TEST_F(CreateTest, ConstructionLineContinuesLikeALine)
{
    drag("QLine", P(0, 0), {P(100, 2)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->getName(), "CQLine");
    EXPECT_EQ(lastUndo(), "create line");
    drag("Line", P(500, 500), {P(600, 500)});
    drag("QLine", P(100, 0), {P(98, 70)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[0]->getName(), "CQLine");
    EXPECT_EQ(vertices(0), 3);
    EXPECT_EQ(lastUndo(), "create update line");
}

// The tangent construction line: its press on a circle starts the line at the hit
// point with the circle's direction there as its reference; the release lays the line
// along that reference, tangent to the circle. A press away from any circle leaves the
// construction line's prototype as it was.
TEST_F(CreateTest, TangentLinePressStartsOnTheCircleAlongItsTangent)
{
    // A circle drawn with the circle tool: centre, then a point of the outline.
    drag("Circle", P(200, 100), {P(230, 100), P(250, 100)});
    ASSERT_EQ(draw->fit, 1);
    ASSERT_EQ(draw->fig[0]->getName(), "CCercle");
    // A line first in the list: the press looks for the first circle under the point.
    addLine(P(0, -300), P(10, -300));
    // At 70 degrees, away from the control points (which pick nodes, not the outline).
    const double a = 70 * M_PI / 180;
    const CVector on = P(200 + 50 * std::cos(a), 100 + 50 * std::sin(a));
    draw->Create(dc.get(), "QTLine", on);
    EXPECT_EQ(draw->pQLine.style, CString("qtline"));
    const CVector start = draw->pQLine.getptsBegin();
    // On the circle's outline as drawn (a polygon of its samples).
    EXPECT_NEAR(std::hypot(start.x - 200, start.y - 100), 50, 2.0) << "the line starts on the circle";
    const CRay ref = draw->pQLine.getRefRay();
    const CVector d = ref.getPhead() - ref.getPorg();
    const CVector radius = start - P(200, 100);
    const double cosine = (d.x * radius.x + d.y * radius.y) / (std::hypot(d.x, d.y) * std::hypot(radius.x, radius.y));
    // The hit edge's direction: the tangent within the angle one sample spans.
    EXPECT_LT(std::abs(cosine), 0.25) << "the reference runs along the circle, across the radius";

    // Moves and release as "QLine": the line follows the reference from the start.
    bool prev = false;
    // Along the tangent there, (-sin a, cos a): more across the screen than down it,
    // so the line takes the reference's direction, not its perpendicular.
    const CVector end = P(on.x - 80 * std::sin(a), on.y + 80 * std::cos(a));
    for (CVector p : {P(on.x - 40 * std::sin(a), on.y + 40 * std::cos(a)), end})
        prev = draw->add("QLine", prev, dc.get(), p);
    draw->finaladd(dc.get(), "QLine", end, "");
    ASSERT_EQ(draw->fit, 3);
    CFigure* line = draw->fig.back();
    EXPECT_EQ(line->getName(), "CQLine");
    const std::vector<CVector> pts = line->mesh.getVectors();
    ASSERT_GE(pts.size(), 2u);
    EXPECT_NEAR(pts.front().x, start.x, 1e-6);
    EXPECT_NEAR(pts.front().y, start.y, 1e-6);
    const CVector along = pts.back() - pts.front();
    EXPECT_GT(std::hypot(along.x, along.y), 50);
    EXPECT_NEAR((along.x * d.y - along.y * d.x) / (std::hypot(along.x, along.y) * std::hypot(d.x, d.y)), 0, 1e-6)
        << "the line runs along the reference, the tangent";

    // On empty space nothing is taken up.
    draw->pQLine.setstyle("untouched");
    draw->Create(dc.get(), "QTLine", P(-400, 300));
    EXPECT_EQ(draw->pQLine.style, CString("untouched"));
}

// ---- rectangles and the other prototypes ----------------------------------------------

TEST_F(CreateTest, RectangleGetsHandleLayerAndUndoRecord)
{
    FLAYER layer = draw->currlayer;
    drag("Rectangle", P(10, 20), {P(50, 40), P(110, 70)}, "stricte");
    ASSERT_EQ(draw->fit, 1);
    CFigure* r = draw->fig[0];
    EXPECT_EQ(r->getName(), "CRectangle");
    EXPECT_EQ(handleOf(0), "0");
    EXPECT_EQ(r->getLayer().name, layer.name);
    EXPECT_EQ(vertices(0), 4);
    EXPECT_NEAR(r->box.min().x, 10, 1e-9);
    EXPECT_NEAR(r->box.min().y, 20, 1e-9);
    EXPECT_NEAR(r->box.max().x, 110, 1e-9);
    EXPECT_NEAR(r->box.max().y, 70, 1e-9);
    EXPECT_EQ(undoNames(), std::vector<std::string>{"create rectangle"});

    drag("Rectangle", P(300, 300), {P(320, 330)}, "free");
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(handleOf(1), "1");
}

TEST_F(CreateTest, PressAndReleaseWithoutMoveCommitNothing)
{
    for (const char* mode : {"Line", "Rectangle", "Circle", "2DotArc", "QLine", "Plane", "Text"}) {
        SCOPED_TRACE(mode);
        click(mode, P(200, 200));
        EXPECT_EQ(draw->fit, 0);
        EXPECT_TRUE(draw->undoList.empty());
        EXPECT_EQ(draw->count, 0);
        EXPECT_FALSE(draw->endDraw);
    }
}

TEST_F(CreateTest, ClickWithoutMoveDoesNotBecomeTheNextFiguresCorner)
{
    click("Rectangle", P(200, 200));
    drag("Rectangle", P(300, 300), {P(350, 320)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_NEAR(draw->fig[0]->box.min().x, 300, 1e-9);
    EXPECT_NEAR(draw->fig[0]->box.min().y, 300, 1e-9);

    click("Line", P(-200, -200));
    drag("Line", P(-100, 0), {P(-50, 0)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[1]->ptbegin.front(), P(-100, 0));
    EXPECT_EQ(vertices(1), 2);
}

TEST_F(CreateTest, OtherFamiliesCommitWithTheirUndoNames)
{
    struct Case {
        const char* mode;
        const char* name;
        const char* action;
    };
    const Case cases[] = {
        {"Circle", "CCercle", "create circle"},
        {"2DotCircle", "CCercle", "create circle"},
        {"2DotArc", "CCercle", "create 2p arc"},
        {"Text", "CTextZar", "create text"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const double x = 150.0 * n;
        drag(c.mode, P(x, 0), {P(x + 30, 20), P(x + 60, 40)});
        ASSERT_EQ(draw->fit, n + 1);
        EXPECT_EQ(draw->fig[std::size_t(n)]->getName(), c.name);
        EXPECT_EQ(handleOf(n), std::to_string(n));
        EXPECT_EQ(lastUndo(), c.action);
        ++n;
    }
    // The text commit names the list's copy, not the working text.
    EXPECT_EQ(draw->curr_fig, draw->fig.back());
    EXPECT_NE(draw->curr_fig, draw->textcad);
}

TEST_F(CreateTest, ThreeClickCircleCommitsAtTheThirdRelease)
{
    for (const char* mode : {"3DotCircle", "Arc", "3DotArc", "Ellipse"}) {
        SCOPED_TRACE(mode);
        const int before = draw->fit;
        click(mode, P(0, 0));
        click(mode, P(100, 0));
        EXPECT_EQ(draw->fit, before);
        drag(mode, P(50, 50), {P(50, 60)});
        ASSERT_EQ(draw->fit, before + 1);
        EXPECT_EQ(draw->fig.back()->getName(), "CCercle");
    }
    EXPECT_EQ(undoNames(), (std::vector<std::string>{"create circle", "create arc", "create arc", "create ellipse"}));
}

TEST_F(CreateTest, BoxesGetHandleLayerAndCreateRecord)
{
    click("Box", P(0, 0));
    click("Box", P(300, 0));
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[0]->getName(), "CBezier");
    EXPECT_EQ(handleOf(0), "0");
    EXPECT_EQ(handleOf(1), "1");
    EXPECT_EQ(vertices(0), 8);
    // Corners 100 from the press on every axis.
    EXPECT_NEAR(draw->fig[1]->box.max().x - draw->fig[1]->box.min().x, 200, 1e-9);
    EXPECT_NEAR(draw->fig[1]->box.min().x, 200, 1e-9);
    EXPECT_EQ(draw->count, 2);
    EXPECT_EQ(lastUndo(), "create");
    EXPECT_EQ(draw->fig[1]->getLayer().name, draw->currlayer.name);
}

TEST_F(CreateTest, BoxesAndSpheresTakeTheSolidColourAndOneUndoStepThatTouchesNothingElse)
{
    // A filled line made before: its fill is a step of its own.
    CLine* line = addLine(P(-400, 0), P(-300, 100));
    draw->forundo(line, "Memento");
    line->setLcolor(dc.get(), RGB(0, 0, 0), RGB(0, 0, 128));
    const COLORREF lineFill = line->bcolor;
    ASSERT_EQ(lineFill, RGB(0, 0, 128));
    // The colour chosen last is the one a new solid takes; before any, light grey.
    CDraw fresh;
    EXPECT_EQ(fresh.solidColour, CDraw::kSolidColour);
    struct Case {
        const char* mode;
        COLORREF chosen;
        bool choose;
    };
    for (const Case& c : {Case{"Box", 0, false}, Case{"Sphere", RGB(40, 160, 90), true}, Case{"Box", 0, true}}) {
        SCOPED_TRACE(c.mode);
        if (c.choose)
            draw->setLcolor(dc.get(), RGB(0, 0, 0), c.chosen);  // nothing selected: only the colour
        const std::size_t figures = draw->fig.size(), records = draw->undoList.size();
        click(c.mode, P(0, 0));
        ASSERT_EQ(draw->fig.size(), figures + 1);
        const COLORREF expected = c.choose ? c.chosen : CDraw::kSolidColour;
        EXPECT_EQ(draw->fig.back()->bcolor, expected);
        EXPECT_EQ(draw->undoList.size(), records + 1) << "one undo step";
        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->fig.size(), figures);
        EXPECT_EQ(line->bcolor, lineFill) << "the undo took the line's fill too";
    }
}

TEST_F(CreateTest, PlaneIsACurveWithHandleAndCreateRecord)
{
    drag("Plane", P(0, 0), {P(80, 40)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0]->getName(), "CBezier");
    EXPECT_EQ(handleOf(0), "0");
    EXPECT_EQ(lastUndo(), "create");
    EXPECT_NEAR(draw->fig[0]->box.max().x, 80, 1e-9);
}

TEST_F(CreateTest, SplineStartsThenUpdatesItsFigure)
{
    // The spline commits at its release without a move, and then goes on.
    click("Bezier", P(0, 0));
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(lastUndo(), "create spline");
    CFigure* curve = draw->fig[0];
    drag("Line", P(500, 500), {P(600, 500)});  // another figure stands last now
    drag("Bezier", P(100, 50), {P(120, 60)});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[0], curve);
    EXPECT_EQ(draw->fig[1]->getName(), "CLine");
    EXPECT_EQ(lastUndo(), "create update spline");
    EXPECT_TRUE(draw->endDraw);  // the curve goes on
}

// ---- the selection window ----------------------------------------------------------------

TEST_F(CreateTest, WindowSelectsFiguresWhollyInsideOnShownLayers)
{
    CLine* inside = addLine(P(0, 0), P(50, 0));
    CLine* crossing = addLine(P(80, 50), P(200, 50));
    CLine* hidden = addLine(P(10, 20), P(40, 20));
    FLAYER l = hidden->getLayer();
    l.clear = true;
    hidden->setLayer(l);
    const std::size_t records = draw->undoList.size();

    draw->Create(dc.get(), "select", P(-20, -20));
    EXPECT_FALSE(draw->add("select", false, dc.get(), P(-10, -10)));  // opens the window
    EXPECT_TRUE(draw->bck);
    EXPECT_TRUE(draw->add("select", false, dc.get(), P(60, 60)));
    EXPECT_TRUE(draw->add("select", true, dc.get(), P(100, 100)));
    draw->finaladd(dc.get(), "select", P(100, 100), "");

    EXPECT_EQ(draw->vs, std::vector<CFigure*>{inside});
    EXPECT_TRUE(inside->getMultselect());
    EXPECT_EQ(inside->getselectmode(), full);
    EXPECT_FALSE(crossing->getMultselect());
    EXPECT_FALSE(hidden->getMultselect());
    EXPECT_FALSE(draw->bck);
    EXPECT_FALSE(draw->endDraw);
    EXPECT_FALSE(draw->candraw);
    EXPECT_EQ(draw->fit, 3);
    EXPECT_EQ(draw->undoList.size(), records);
    EXPECT_EQ(draw->v_current, P(100, 100));
}

TEST_F(CreateTest, WindowBandDrawnAndErasedLeavesTheImage)
{
    const QImage before = image.copy();
    draw->Create(dc.get(), "select", P(0, 0));
    EXPECT_FALSE(draw->add("select", false, dc.get(), P(-10, -10)));
    EXPECT_EQ(image, before);  // the opening move draws nothing
    EXPECT_TRUE(draw->add("select", false, dc.get(), P(50, 40)));
    EXPECT_NE(image, before);
    EXPECT_TRUE(draw->add("select", true, dc.get(), P(120, 90)));
    draw->finaladd(dc.get(), "select", P(120, 90), "");
    EXPECT_EQ(image, before);
}

TEST_F(CreateTest, LineBandErasesThePreviousBand)
{
    // The band after two moves is exactly the band a single move to the second point
    // draws on a blank image.
    draw->Create(dc.get(), "Line", P(0, 0));
    draw->add("Line", false, dc.get(), P(80, 30));
    draw->add("Line", true, dc.get(), P(40, 90));

    QImage reference(image.size(), image.format());
    reference.fill(Qt::white);
    {
        auto rdc = CDC::fromImage(reference);
        rdc->SetViewportOrg(0, 850);
        CDraw other;
        other.Create(rdc.get(), "Line", P(0, 0));
        other.add("Line", false, rdc.get(), P(40, 90));
    }
    EXPECT_EQ(image, reference);
}

TEST_F(CreateTest, NodeToolReleaseClosesTheWindow)
{
    CLine* line = addLine(P(0, 0), P(50, 0));
    const QImage before = image.copy();
    draw->Create(dc.get(), "select", P(-20, -20));
    bool prev = draw->add("select", false, dc.get(), P(-10, -10));
    prev = draw->add("select", prev, dc.get(), P(100, 100));
    draw->finaladd(dc.get(), "spoint", P(100, 100), "");
    EXPECT_FALSE(draw->bck);
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_EQ(image, before);

    // The next window starts from its own first move, not the stale corner.
    draw->Create(dc.get(), "select", P(-30, -30));
    EXPECT_FALSE(draw->add("select", false, dc.get(), P(40, -10)));
    EXPECT_TRUE(draw->add("select", false, dc.get(), P(60, 10)));
    draw->finaladd(dc.get(), "select", P(60, 10), "");
    // Window (40, -10)-(60, 10) does not hold the line from (0, 0) to (50, 0).
    EXPECT_TRUE(draw->vs.empty());
    EXPECT_FALSE(line->getMultselect());
}

TEST_F(CreateTest, PlainClickSettlesAMultipleSelectionOnOneBox)
{
    CLine* a = addLine(P(0, 0), P(50, 0));
    CLine* b = addLine(P(100, 40), P(200, 80));
    for (CLine* f : {a, b}) {
        f->setMultselect(true);
        draw->vs.push_back(f);
    }
    click("select", P(500, 500));
    for (CLine* f : {a, b}) {
        EXPECT_NEAR(f->box.min().x, 0, 1e-9);
        EXPECT_NEAR(f->box.min().y, 0, 1e-9);
        EXPECT_NEAR(f->box.max().x, 200, 1e-9);
        EXPECT_NEAR(f->box.max().y, 80, 1e-9);
        EXPECT_EQ(f->getRotateCenter(), P(100, 40));
        EXPECT_TRUE(f->getMultselect());
    }
    EXPECT_EQ(draw->fit, 2);
    EXPECT_TRUE(draw->candraw);
}

// ---- the window test -------------------------------------------------------------------------

TEST_F(CreateTest, InRegWantsTheWholeProjectedBoxInside)
{
    CRectangle region(P(0, 0), P(100, 100));
    struct Case {
        CVector a, b;
        bool inside;
    };
    const Case cases[] = {
        {P(10, 10), P(90, 90), true},
        {P(0, 0), P(100, 100), true},  // touching the border counts as inside
        {P(50, 50), P(150, 50), false},
        {P(200, 200), P(300, 300), false},
    };
    CInter inter;
    for (const Case& c : cases) {
        CLine l(c.a, c.b);
        EXPECT_EQ(inter.inReg(&l, &region), c.inside) << c.a.x << "," << c.a.y;
    }
    CLine empty;
    EXPECT_FALSE(inter.inReg(&empty, &region));
    EXPECT_FALSE(inter.inReg(nullptr, &region));
}

// ---- small entries --------------------------------------------------------------------------

TEST_F(CreateTest, PressStoresThePenAndGetPointMatchesIt)
{
    draw->Create(dc.get(), "select", P(12, 34));
    EXPECT_EQ(draw->v_current, P(12, 34));
    EXPECT_EQ(draw->fit, 0);

    float x = 0, y = 0, z = 0;
    draw->getPoint(CPoint(600, -400), x, y, z, dc.get());
    draw->Create(dc.get(), "unknown", CVector(CPoint(600, -400)));
    EXPECT_FLOAT_EQ(x, float(draw->v_current.x));
    EXPECT_FLOAT_EQ(y, float(draw->v_current.y));
    EXPECT_FLOAT_EQ(z, float(draw->v_current.z));
    EXPECT_FALSE(draw->add("unknown", false, dc.get(), P(0, 0)));
}

TEST_F(CreateTest, FinDimAAnswersOnceAfterAResult)
{
    EXPECT_FALSE(draw->finDimA());
    draw->valid = true;
    EXPECT_TRUE(draw->finDimA());
    EXPECT_FALSE(draw->finDimA());
}

// A diameter press off every circle measures nothing: nothing is appended, nothing
// awaits a release, and the next figure takes the next handle.
TEST_F(CreateTest, DiameterDimensionOffEveryCircleAddsNothing)
{
    draw->Create(dc.get(), "DimD", P(10, 10));
    EXPECT_EQ(draw->fit, 0);
    EXPECT_FALSE(draw->valid);
    EXPECT_FALSE(draw->add("DimD", false, dc.get(), P(30, 30)));
    draw->finaladd(dc.get(), "DimD", P(30, 30), "");
    EXPECT_TRUE(draw->undoList.empty());
    drag("Line", P(200, 200), {P(300, 200)});
    EXPECT_EQ(handleOf(0), "0");
}

}  // namespace

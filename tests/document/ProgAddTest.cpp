// The adding operations of the programmatic interface: every figure-making call
// leaves exactly one new figure at the end of the list with the next handle, the
// current layer and a "create" record; layers and text styles are added by name; the
// viewport sets the world origin and the zoom; Delete and the accessors.
#include "ProgFixture.h"

#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/ListCtrl.h"

#include <functional>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>

using namespace prog;

namespace {

constexpr double kPi = std::numbers::pi;

class ProgAddTest : public ProgTest {};

// ---- the two-point (prototype) forms -------------------------------------------------

TEST_F(ProgAddTest, FourNumberLineAppendsOneSegmentWithRunningHandlesAndKeepsThePen)
{
    draw->AddLine(0, 0, 10, 0);
    ASSERT_EQ(draw->fit, 1);
    ASSERT_EQ(draw->fig.size(), 1u);
    EXPECT_EQ(last()->getName(), "CLine");
    EXPECT_EQ(last()->gethandle(), "0");
    EXPECT_EQ(last()->getLayer().name, "Normal");
    EXPECT_TRUE(samePoints(nodes(last()), {P(0, 0), P(10, 0)}));
    EXPECT_EQ(draw->undoList.size(), 1u);
    EXPECT_EQ(draw->undoList.top(), "create");
    EXPECT_TRUE(draw->Bminus);
    // The pen is where a new drawing puts it.
    EXPECT_EQ(draw->v_current, CVector(0, 0, 1, 1));

    draw->AddLine(0, 5, 10, 5);
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(last()->gethandle(), "1");
    EXPECT_EQ(draw->count, 2);
    EXPECT_EQ(draw->sfit, 2);
    ASSERT_EQ(draw->vhan.size(), 2u);
    EXPECT_EQ(draw->vhan[1], "1");
}

TEST_F(ProgAddTest, FourNumberLineIsAFigureEvenWhileTheLineToolIsMidPolyline)
{
    // The line tool has committed a segment ending at (10, 0) in its prototype: a
    // segment starting there would continue that polyline inside the prototype.
    draw->pLine.setPtsBegin(P(0, 0));
    draw->pLine.create(P(10, 0));
    draw->pLine.getCharge();
    const auto pressed = draw->pLine.ptbvir().size();

    draw->AddLine(10, 0, 20, 0);
    ASSERT_EQ(draw->fit, 1);
    EXPECT_TRUE(samePoints(nodes(last()), {P(10, 0), P(20, 0)}));
    // The tool's own state is left for the tool.
    EXPECT_EQ(draw->pLine.ptbvir().size(), pressed);
}

TEST_F(ProgAddTest, RectangleFormsAppendARectangleWithBothCorners)
{
    draw->AddRectangle(0, 0, 20, 10);
    draw->AddRectangle(P(-5, -5), P(5, 5));
    ASSERT_EQ(draw->fit, 2);
    for (CFigure* f : draw->fig)
        EXPECT_EQ(f->getName(), "CRectangle");
    EXPECT_TRUE(samePoints(nodes(draw->fig[0]), {P(0, 0), P(20, 0), P(20, 10), P(0, 10)}));
    EXPECT_TRUE(samePoints(nodes(draw->fig[1]), {P(-5, -5), P(5, -5), P(5, 5), P(-5, 5)}));
    EXPECT_EQ(draw->fig[1]->gethandle(), "1");
    EXPECT_EQ(draw->v_current, CVector(0, 0, 1, 1));
}

// ---- the direct appends --------------------------------------------------------------

struct AddCase {
    const char* what;
    std::function<void(CDraw&)> add;
    const char* tag;
    CVector pen;
};

TEST_F(ProgAddTest, EveryAddingFormAppendsExactlyOneFigureAtTheEnd)
{
    const std::vector<CVector> poly = {P(0, 0), P(10, 0), P(10, 10)};
    const std::vector<float> knots = {0, 0, 0, 0, 1, 1, 1, 1};
    const std::vector<CVector> ctrl = {P(0, 0), P(1, 2), P(3, 2), P(4, 0)};
    const std::vector<AddCase> cases = {
        {"polyline", [&](CDraw& d) { d.AddLine(poly); }, "CLine", P(10, 10)},
        {"spline", [&](CDraw& d) { d.AddSpline(poly, true, nullptr); }, "CBezier", P(10, 10)},
        {"spline with knots", [&](CDraw& d) { d.AddSpline2(ctrl, knots, false, nullptr); }, "CBezier", P(4, 0)},
        {"circle by centre", [](CDraw& d) { d.AddCircle(P(5, 5), 2.0f); }, "CCercle", P(5, 5)},
        {"circle by 3 points", [](CDraw& d) { d.AddCircle(P(0, 0), P(2, 0), P(0, 2)); }, "CCercle", P(0, 2)},
        {"circle by diameter", [](CDraw& d) { d.AddCircle(P(0, 0), P(4, 0)); }, "CCercle", P(4, 0)},
        {"arc by degrees", [](CDraw& d) { d.AddArc(P(1, 1), 10.0f, 0.0f, 90.0f); }, "CCercle", P(1, 1)},
        {"arc by sweep", [](CDraw& d) { d.AddArc(P(0, 0), P(3, 0), float(kPi / 2)); }, "CCercle", P(0, 0)},
        {"arc by 3 points", [](CDraw& d) { d.AddArc(P(2, 0), P(0, 2), P(-2, 0)); }, "CCercle", P(-2, 0)},
        {"arc by 2 points", [](CDraw& d) { d.AddArc(P(0, 0), P(6, 0)); }, "CCercle", P(6, 0)},
        {"text", [](CDraw& d) {
             CVector at = P(7, 8);
             std::string s = "hello";
             d.AddText(nullptr, at, s, 2.0f, "Arial");
         },
         "CTextZar", P(7, 8)},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Something is already in the list, so "at the end" is not also "the first".
        draw->AddLine(100, 100, 110, 100);
        draw->count = 41;
        CFigure* before = last();
        const int fit = draw->fit, sfit = draw->sfit;
        const auto vhan = draw->vhan.size(), undo = draw->undoList.size();
        draw->Bminus = false;

        c.add(*draw);

        ASSERT_EQ(draw->fit, fit + 1);
        ASSERT_EQ(int(draw->fig.size()), fit + 1);
        EXPECT_EQ(draw->fig[std::size_t(fit) - 1], before);
        EXPECT_EQ(last()->getName(), c.tag);
        EXPECT_EQ(draw->sfit, sfit + 1);
        EXPECT_EQ(draw->count, 42);
        ASSERT_EQ(draw->vhan.size(), vhan + 1);
        EXPECT_EQ(draw->vhan.back(), "41");
        EXPECT_EQ(last()->gethandle(), "41");
        EXPECT_EQ(last()->getLayer().name, "Normal");
        EXPECT_EQ(draw->undoList.size(), undo + 1);
        EXPECT_EQ(draw->undoList.top(), "create");
        EXPECT_TRUE(draw->Bminus);
        EXPECT_LT(dist(draw->v_current, c.pen), 1e-9);
        draw->Init();
    }
}

TEST_F(ProgAddTest, NewFiguresTakeTheCurrentLayer)
{
    draw->currlayer.name = "Walls";
    draw->AddCircle(P(0, 0), 1.0f);
    draw->AddLine(0, 0, 1, 1);
    EXPECT_EQ(draw->fig[0]->getLayer().name, "Walls");
    EXPECT_EQ(draw->fig[1]->getLayer().name, "Walls");
}

TEST_F(ProgAddTest, PolylineOfOnePointOrNoneIsStillOneFigure)
{
    draw->AddLine(std::vector<CVector>{P(3, 4)});
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(last()->getMesh()->Vcount(), 1);
    EXPECT_EQ(last()->getMesh()->Ecount(), 0);
    EXPECT_LT(dist(draw->v_current, P(3, 4)), 1e-12);

    // A DXF polyline without vertices: the reader still finds its figure at the end.
    draw->AddLine(std::vector<CVector>{});
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(last()->getMesh()->Vcount(), 0);
    EXPECT_LT(dist(draw->v_current, P(3, 4)), 1e-12);
}

TEST_F(ProgAddTest, PolylineRunsThroughThePointsInOrder)
{
    draw->AddLine(std::vector<CVector>{P(0, 0), P(10, 0), P(10, 10), P(0, 10)});
    EXPECT_TRUE(samePoints(nodes(last()), {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}));
    EXPECT_EQ(last()->getMesh()->Ecount(), 3);
}

// ---- circles and arcs ------------------------------------------------------------------

// Every sampled point of the figure lies at radius r from c. The last, partial
// segment of an arc has handles scaled linearly with its sweep, which strays up to
// about 0.35 % from the circle.
::testing::AssertionResult onCircle(CFigure* f, CVector c, double r)
{
    const auto pts = nodes(f);
    if (pts.size() < 4)
        return ::testing::AssertionFailure() << "only " << pts.size() << " points";
    for (CVector p : pts)
        if (std::fabs(dist(p, c) - r) > 5e-3 * r)
            return ::testing::AssertionFailure() << "(" << p.x << ", " << p.y << ") is " << dist(p, c) << " from centre";
    return ::testing::AssertionSuccess();
}

TEST_F(ProgAddTest, CircleFormsGiveTheHandWorkedCircles)
{
    draw->AddCircle(P(5, 5), 2.0f);
    EXPECT_TRUE(onCircle(last(), P(5, 5), 2.0));
    // Through (0, 0), (2, 0), (0, 2): centre (1, 1), radius sqrt 2.
    draw->AddCircle(P(0, 0), P(2, 0), P(0, 2));
    EXPECT_TRUE(onCircle(last(), P(1, 1), std::sqrt(2.0)));
    // Diameter (0, 0) -> (4, 0): centre (2, 0), radius 2.
    draw->AddCircle(P(0, 0), P(4, 0));
    EXPECT_TRUE(onCircle(last(), P(2, 0), 2.0));
}

TEST_F(ProgAddTest, ArcFromDegreesStartsAtTheStartAngleAndSweepsWithoutWrapping)
{
    struct Case {
        float start, end;
        double sweep;  // radians, its size: a backward arc keeps a positive sweep
    };
    const Case cases[] = {{0, 90, kPi / 2}, {90, 180, kPi / 2}, {350, 10, 340 * kPi / 180}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " -> " << c.end);
        draw->AddArc(P(0, 0), 10.0f, c.start, c.end);
        auto* arc = dynamic_cast<CCercle*>(last());
        ASSERT_NE(arc, nullptr);
        EXPECT_EQ(arc->ntype, "Arc");
        EXPECT_NEAR(arc->computeAngle(), c.sweep, 1e-5);
        EXPECT_TRUE(onCircle(arc, P(0, 0), 10.0));
        const double a = c.start * kPi / 180;
        EXPECT_LT(dist(nodes(arc).front(), P(10 * std::cos(a), 10 * std::sin(a))), 1e-3);
    }
}

TEST_F(ProgAddTest, ArcFormsByPointsAreArcs)
{
    draw->AddArc(P(0, 0), P(3, 0), float(kPi / 2));  // quarter about the origin
    auto* quarter = dynamic_cast<CCercle*>(last());
    ASSERT_NE(quarter, nullptr);
    EXPECT_TRUE(onCircle(quarter, P(0, 0), 3.0));
    EXPECT_LT(dist(nodes(quarter).back(), P(0, 3)), 1e-3);

    draw->AddArc(P(2, 0), P(0, 2), P(-2, 0));  // upper half of the circle of radius 2
    auto* three = dynamic_cast<CCercle*>(last());
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(three->ntype, "Arc");
    EXPECT_TRUE(onCircle(three, P(0, 0), 2.0));
    EXPECT_NEAR(std::fabs(three->computeAngle()), kPi, 1e-5);

    draw->AddArc(P(0, 0), P(6, 0));  // half circle about (3, 0)
    auto* half = dynamic_cast<CCercle*>(last());
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->ntype, "Arc");
    EXPECT_TRUE(onCircle(half, P(3, 0), 3.0));
}

// ---- text --------------------------------------------------------------------------------

CHARFORMAT formatOf(CFigure* f)
{
    CHARFORMAT cf;
    dynamic_cast<CTextZar&>(*f).getfont(cf);
    return cf;
}

// How many drawing units high the text's capitals look in the current view: their
// height in pixels (twips laid out at 96 dots per inch) over the screen length of one
// unit along x.
double unitsHigh(CFigure* f)
{
    CVector o(0, 0, 0, 1), e(1000, 0, 0, 1);
    const CPoint a = o, b = e;
    const double pixelsPerUnit = std::hypot(double(b.x - a.x), double(b.y - a.y)) / 1000.0;
    // The em of the characters in pixels over the pixels of a unit, times the part of
    // it the font's capitals fill.
    return dynamic_cast<CTextZar&>(*f).rich->charHeight(0) * 96.0 / 1440.0 / pixelsPerUnit *
           CTxtED::capHeightRatio(formatOf(f));
}

TEST_F(ProgAddTest, TextTakesItsFormatFromTheNamedStyleOrUsesTheNameAsFont)
{
    std::string name = "Title";
    draw->AddTextStyle(name, "romans.shx", 2.5f, 0.8f);
    CVector at = P(10, 20);
    std::string s = "Plan";

    // The style's fixed height replaces the height passed; its width factor widens
    // the characters and leaves the height as it is: 2.5 drawing units.
    draw->AddText(dc.get(), at, s, 7.0f, "Title");
    CHARFORMAT cf = formatOf(last());
    EXPECT_NEAR(unitsHigh(last()), 2.5, 1e-6);
    EXPECT_STREQ(cf.szFaceName, "romans.shx");
    const DWORD mask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE |
                       CFM_STRIKEOUT;
    EXPECT_EQ(cf.dwMask, mask);
    EXPECT_EQ(cf.dwEffects, 0u);
    EXPECT_EQ(cf.crTextColor, 0u);
    auto* text = dynamic_cast<CTextZar*>(last());
    EXPECT_EQ(text->mtext, "Plan");
    EXPECT_LT(dist(text->ia().ptsBegin, at), 1e-12);
    EXPECT_LT(dist(draw->v_current, at), 1e-12);

    // No such style (names match exactly, case included): 2.5 units and the name as face.
    draw->AddText(dc.get(), at, s, 2.5f, "title");
    cf = formatOf(last());
    EXPECT_NEAR(unitsHigh(last()), 2.5, 1e-6);
    EXPECT_STREQ(cf.szFaceName, "title");
    EXPECT_EQ(cf.dwMask, mask);
}

TEST_F(ProgAddTest, TextStyleWithoutFixedHeightKeepsTheCallersHeightAndAFirstMatchWins)
{
    std::string name = "Std";
    draw->AddTextStyle(name, "", 0.0f, 1.0f);
    draw->AddTextStyle(name, "other.shx", 9.0f, 1.0f);
    CVector at = P(0, 0);
    std::string s = "x";
    draw->AddText(nullptr, at, s, 0.5f, "Std");
    const CHARFORMAT cf = formatOf(last());
    EXPECT_NEAR(unitsHigh(last()), 0.5, 1e-6);
    EXPECT_STREQ(cf.szFaceName, "Std");
}

// A height beyond the record's 32-bit field of twips (a DXF text of height 1e30) keeps
// the field's largest height, of either sign, instead of wrapping to a tiny one.
TEST_F(ProgAddTest, TextsTooHighOrDeepForTheRecordAreHeldAtItsLargestHeight)
{
    const struct {
        float height;
        LONG twips;
    } cases[] = {
        {1e30f, std::numeric_limits<LONG>::max()},
        {3e38f, std::numeric_limits<LONG>::max()},
        {-1e30f, std::numeric_limits<LONG>::min()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        CVector at = P(0, 0);
        std::string s = "x";
        draw->AddText(nullptr, at, s, c.height, "Arial");
        EXPECT_EQ(formatOf(last()).yHeight, c.twips);
    }
}

TEST_F(ProgAddTest, OverlongFaceNameIsCutToTheRecordsField)
{
    CVector at = P(0, 0);
    std::string s = "x";
    const std::string face(100, 'F');
    draw->AddText(nullptr, at, s, 1.0f, face);
    const CHARFORMAT cf = formatOf(last());
    EXPECT_EQ(std::string(cf.szFaceName), std::string(LF_FACESIZE - 1, 'F'));
}

// ---- text styles and layers --------------------------------------------------------------

TEST_F(ProgAddTest, TextStylesAreAppendedByName)
{
    std::string a = "A", b = "B";
    draw->AddTextStyle(a, "", 1.5f, 0.7f);
    draw->AddTextStyle(b, "txt.shx", 0.0f, 1.0f);
    ASSERT_EQ(draw->vecstyle.size(), 2u);
    EXPECT_EQ(draw->vecstyle[0].name, "A");
    EXPECT_EQ(draw->vecstyle[0].font, "A");  // an empty font file takes the name
    EXPECT_EQ(draw->vecstyle[0].handle, 1);
    EXPECT_FLOAT_EQ(draw->vecstyle[0].fixed_height, 1.5f);
    EXPECT_FLOAT_EQ(draw->vecstyle[0].width_factor, 0.7f);
    EXPECT_EQ(draw->vecstyle[1].font, "txt.shx");
    EXPECT_TRUE(draw->undoList.empty());
    EXPECT_EQ(draw->fit, 0);
}

TEST_F(ProgAddTest, LayersAreAppendedWithTheirStatusColourAndType)
{
    CListCtrl bar;
    draw->_tcl = &bar;
    struct Case {
        const char* name;
        int status, colour;
        const char* type;
        bool on, lock;
    };
    const Case cases[] = {
        {"Walls", 0, 3, "CONTINUOUS", true, false},
        {"Off", 0, -7, "DASHED", false, false},   // a negative colour: the layer is off
        {"Locked", 1, 1, "", true, true},
        {"Zero", 0, 0, "", false, false},
    };
    for (const Case& c : cases) {
        std::string n = c.name, t = c.type;
        draw->AddLayer(n, c.status, c.colour, t, 25);
    }
    ASSERT_EQ(draw->veclayer.size(), 5u);  // "Normal" first
    ASSERT_EQ(bar.GetItemCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const Case& c = cases[i];
        const FLAYER& l = draw->veclayer[std::size_t(i) + 1];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(l.name, c.name);
        EXPECT_EQ(l.handle, 1);
        EXPECT_EQ(l.on, c.on);
        EXPECT_EQ(l.lock, c.lock);
        EXPECT_FALSE(l.clear);
        EXPECT_EQ(l.line_color, c.colour);
        EXPECT_EQ(l.line_type, c.type);
        EXPECT_EQ(bar.GetItemText(i), c.name);
        EXPECT_EQ(bar.GetItemImage(i), 0);
    }
    EXPECT_EQ(draw->currlayer.name, "Normal");
    EXPECT_TRUE(draw->undoList.empty());
}

class ThrowingList : public CListCtrl {
public:
    int InsertItem(int, const CString&, int) override { throw std::runtime_error("no window"); }
};

TEST_F(ProgAddTest, LayerIsAddedEvenWhenTheLayerBarFails)
{
    ThrowingList bar;
    draw->_tcl = &bar;
    std::string n = "L", t = "";
    draw->AddLayer(n, 0, 2, t, 0);
    ASSERT_EQ(draw->veclayer.size(), 2u);
    EXPECT_EQ(draw->veclayer[1].name, "L");
}

// ---- viewport ----------------------------------------------------------------------------

TEST_F(ProgAddTest, ViewportMovesTheWorldOriginAndFitsThePaperWidth)
{
    const double width = CVector::getscrtop().x - CVector::getscrbot().x;
    ASSERT_NE(width, 0.0);
    CVector origin = P(30, 40), any = P(0, 0);
    draw->AddViewport(nullptr, origin, any, any, any, any, 100, 250.0f, 100.0f);
    EXPECT_NEAR(CVector::vec0.x, 30, 1e-12);
    EXPECT_NEAR(CVector::vec0.y, 40, 1e-12);
    EXPECT_NEAR(CVector::vecx.x, 1, 1e-12);
    EXPECT_NEAR(CVector::vecy.y, 1, 1e-12);
    EXPECT_NEAR(draw->getzoomrat(), std::fabs(250.0 / width), 1e-4);
    EXPECT_EQ(draw->fit, 0);
    EXPECT_TRUE(draw->undoList.empty());

    // A viewport without paper width leaves the zoom as it was.
    const double zoom = draw->getzoomrat();
    draw->AddViewport(nullptr, origin, any, any, any, any, 100, 0.0f, 0.0f);
    EXPECT_DOUBLE_EQ(draw->getzoomrat(), zoom);
}

// ---- removal, access, undo ---------------------------------------------------------------

TEST_F(ProgAddTest, DeleteRemovesOneFigureAndKeepsTheCountersAndHistory)
{
    draw->AddLine(0, 0, 1, 0);
    draw->AddLine(0, 1, 1, 1);
    draw->AddLine(0, 2, 1, 2);
    CFigure* first = draw->fig[0];
    CFigure* third = draw->fig[2];
    draw->vs = {draw->fig[1], third};
    const auto undo = draw->undoList.size();
    draw->candraw = false;

    draw->Delete(1);
    ASSERT_EQ(draw->fit, 2);
    EXPECT_EQ(draw->fig[0], first);
    EXPECT_EQ(draw->fig[1], third);
    EXPECT_EQ(draw->count, 3);
    EXPECT_EQ(draw->vhan.size(), 3u);
    EXPECT_EQ(draw->undoList.size(), undo);
    EXPECT_TRUE(draw->candraw);
    // The deleted figure leaves the selection too.
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{third});

    // Outside the list: nothing but the redraw request.
    for (int i : {-1, 2, 1000}) {
        draw->candraw = false;
        draw->Delete(i);
        EXPECT_EQ(draw->fit, 2);
        EXPECT_TRUE(draw->candraw);
    }
}

TEST_F(ProgAddTest, AccessorsReadTheListAndStayInRange)
{
    draw->AddLine(0, 0, 1, 0);
    draw->AddCircle(P(0, 0), 1.0f);
    EXPECT_EQ(draw->getFigures(), 2);
    EXPECT_EQ(draw->getFigure(1), draw->fig[1]);
    EXPECT_EQ(draw->getFigure(2), nullptr);
    EXPECT_EQ(draw->getFigure(-1), nullptr);
}

TEST_F(ProgAddTest, FigureCountSaturatesInsteadOfWrapping)
{
    for (int i = 0; i < 40000; ++i)
        draw->fig.push_back(new CFigure());
    draw->fit = int(draw->fig.size());
    EXPECT_EQ(draw->getFigures(), 32767);
}

TEST_F(ProgAddTest, UndoRemovesTheAddedFigureOnlyEvenAfterItLeftTheList)
{
    draw->AddLine(0, 0, 1, 0);
    draw->AddCircle(P(5, 5), 1.0f);
    // The DXF reader moves the new figure into a block right after the call.
    CFigure* moved = draw->fig.back();
    draw->fig.pop_back();
    draw->fit = int(draw->fig.size());
    CFigure* line = draw->fig[0];

    std::string cmd;
    draw->undo(cmd, false);  // the circle's record: its figure is no longer listed
    ASSERT_EQ(draw->fit, 1);
    EXPECT_EQ(draw->fig[0], line);
    draw->undo(cmd, false);  // the line's record
    EXPECT_EQ(draw->fit, 0);
    delete moved;
}

TEST_F(ProgAddTest, FiguresAddedOneByOneKeepNoWorkingStateAndStayPickableAndUndoable)
{
    // A drawing made of many calls must not keep, for every figure, the working state of
    // the prototype the call built it with: lines added one at a time then held several
    // times what the same lines hold once opened from a file.
    struct Form {
        const char* what;
        std::function<void(CDraw&, double)> add;
        bool beginPointsInMesh;
    };
    const Form forms[] = {
        {"line by numbers", [](CDraw& d, double y) { d.AddLine(0, y, 10, y); }, true},
        {"rectangle by numbers", [](CDraw& d, double y) { d.AddRectangle(0, y, 10, y + 1); }, false},
        {"line by points", [](CDraw& d, double y) { d.AddLine(std::vector<CVector>{P(0, y), P(10, y)}); }, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.what);
        draw = std::make_unique<CDraw>();
        for (int i = 0; i < 20; ++i)
            form.add(*draw, 5.0 * i);
        ASSERT_EQ(draw->fig.size(), 20u);
        for (CFigure* f : draw->fig) {
            EXPECT_FALSE(f->hasInteraction());
            EXPECT_FALSE(f->hasExtras());
            if (form.beginPointsInMesh) {
                EXPECT_TRUE(f->ptbegin.sharesMesh());
            }
            std::vector<CVector> mesh = nodes(f);
            ASSERT_GE(mesh.size(), f->ptbegin.size());
            mesh.resize(f->ptbegin.size());
            EXPECT_TRUE(samePoints(std::vector<CVector>(f->ptbegin.begin(), f->ptbegin.end()), mesh));
        }
        // Still picked where it is drawn and taken back by undo, one call at a time.
        draw->display(dc.get(), dc.get());
        CFigure* middle = draw->fig[10];
        ASSERT_TRUE(draw->select(false, 0, P(5, 50), dc.get()));
        EXPECT_EQ(draw->vs, std::vector<CFigure*>{middle});
        std::string cmd;
        draw->undo(cmd, false);
        EXPECT_EQ(draw->fig.size(), 19u);
        EXPECT_EQ(draw->fig[10], middle);
    }
}

}  // namespace

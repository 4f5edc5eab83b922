// The interactive transforms of the selection: drag and key nudge, the rotate and
// scale tools' steps, the quarter turn, copies and mirror images across a picked line
// with their undo records, and the slide reference. The view of a new drawing puts
// world (x, y) on image pixel (550 + x, 425 + y); expected points are worked by hand.
#include "support/FigureState.h"
#include "document/Draw.h"
#include "figure/Mouse.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

// The figure's points in vertex order, each within 1e-3 of the expected one.
void expectPoints(CFigure* f, const std::vector<CVector>& want, const char* what)
{
    SCOPED_TRACE(what);
    const std::vector<CVector> got = f->mesh.getVectors();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << "point " << i;
    }
}

// A line that counts the whole-figure hit tests run on it.
class CountedLine : public CLine {
public:
    CountedLine(CVector a, CVector b) : CLine(a, b) {}
    bool PtinRegion(CVector point) override
    {
        ++tests;
        return CLine::PtinRegion(point);
    }
    int tests = 0;
};

class DrawTransformTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        draw = std::make_unique<CDraw>();
        image = QImage(1100, 851, QImage::Format_RGB32);
        image.fill(Qt::white);
        dc = CDC::fromImage(image);
        dc->SetViewportOrg(0, 850);
    }
    void TearDown() override
    {
        dc.reset();
        draw.reset();
        reset();
    }
    static void reset()
    {
        resetFigureState();
        CMouse::reset();
    }

    CFigure* add(CFigure* f)
    {
        draw->create(f, -1);
        return f;
    }
    CFigure* line(CVector a, CVector b) { return add(new CLine(a, b)); }
    // A two-corner frame carries the line tag; the rectangle tool's figures carry the
    // rectangle's.
    CFigure* rectangle(CVector a, CVector b)
    {
        auto* r = new CRectangle(a, b);
        r->name = "CRectangle";
        return add(r);
    }
    CFigure* poly(std::vector<CVector> pts) { return add(new CLine(std::move(pts))); }
    // The screen box is the one of the last display: paint once before pressing.
    void show()
    {
        draw->display(dc.get(), dc.get());
        image.fill(Qt::white);
    }
    // A selection press away from the handles of the figure's box; with a figure
    // already selected it adds to the selection, as a Shift click does.
    void pick(CVector p) { ASSERT_TRUE(draw->select(false, draw->vs.empty() ? 0 : 1, p, dc.get())); }
    int figureIndex(CFigure* f) const
    {
        for (int i = 0; i < int(draw->fig.size()); ++i)
            if (draw->fig[i] == f)
                return i;
        return -1;
    }

    std::unique_ptr<CDraw> draw;
    QImage image;
    std::unique_ptr<CDC> dc;
};

// ---- drag and nudge -------------------------------------------------------------------------

TEST_F(DrawTransformTest, DragMovesEverySelectedFigureByTheMouseStep)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 100), P(80, 180));
    CFigure* other = line(P(300, 300), P(350, 300));
    show();
    pick(P(25, 0));
    pick(P(20, 120));
    ASSERT_EQ(draw->vs, (std::vector<CFigure*>{a, b}));
    CMouse::Postposition = CPoint(7, 9);
    CMouse::Prevposition = CPoint(1, 2);

    EXPECT_TRUE(draw->translate(nullptr, dc.get(), P(25, 0), P(35, 20), 0));

    expectPoints(a, {P(10, 20), P(110, 20)}, "first");
    expectPoints(b, {P(10, 120), P(90, 200)}, "second");
    expectPoints(other, {P(300, 300), P(350, 300)}, "not selected");
    EXPECT_TRUE(draw->change);
    // The next move steps from the current mouse position.
    EXPECT_EQ(CMouse::Prevposition, CPoint(7, 9));
}

TEST_F(DrawTransformTest, MultipleSelectionSharesTheUnionBoxBeforeMoving)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 100), P(80, 180));
    show();
    pick(P(25, 0));
    pick(P(20, 120));
    ASSERT_TRUE(a->getMultselect());
    // A nudge along z leaves x and y of the shared box where they were.
    draw->translate(nullptr, dc.get(), P(0, 0), P(0, 0), 21);
    for (CFigure* f : {a, b}) {
        EXPECT_NEAR(f->box.corner(0).x, 0, 1e-6);
        EXPECT_NEAR(f->box.corner(0).y, 0, 1e-6);
        const CVector far = f->box.corner(0) + f->box.size();
        EXPECT_NEAR(far.x, 100, 1e-6);
        EXPECT_NEAR(far.y, 180, 1e-6);
    }
}

TEST_F(DrawTransformTest, KeyNudgesMoveTenUnitsAlongTheWorkPlaneAxes)
{
    struct Case {
        int key;
        CVector step;
    };
    const Case cases[] = {{1, P(-10, 0)}, {2, P(10, 0)},     {11, P(0, 10)},
                          {12, P(0, -10)}, {21, P(0, 0, 10)}, {22, P(0, 0, -10)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        reset();
        draw = std::make_unique<CDraw>();
        CFigure* a = line(P(0, 0), P(100, 0));
        show();
        pick(P(25, 0));
        draw->change = false;
        EXPECT_TRUE(draw->translate(nullptr, dc.get(), P(0, 0), P(0, 0), c.key));
        expectPoints(a, {c.step, P(100 + c.step.x, c.step.y, c.step.z)}, "nudged");
        EXPECT_TRUE(draw->change);
    }
}

TEST_F(DrawTransformTest, EmptySelectionIsNotTranslatedAndRecordsNothing)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    const std::size_t records = draw->undoList.size();
    EXPECT_FALSE(draw->translate(nullptr, dc.get(), P(0, 0), P(50, 50), 0));
    EXPECT_FALSE(draw->change);
    expectPoints(a, {P(0, 0), P(100, 0)}, "unchanged");

    // A key outside the table still marks the figure as moved, but does not move it.
    show();
    pick(P(25, 0));
    EXPECT_TRUE(draw->translate(nullptr, dc.get(), P(0, 0), P(0, 0), 5));
    EXPECT_TRUE(draw->change);
    expectPoints(a, {P(0, 0), P(100, 0)}, "unknown key");
    // Moves record nothing of their own.
    EXPECT_EQ(draw->undoList.size(), records);
}

// ---- rotate tool, quarter turn -----------------------------------------------------------------

TEST_F(DrawTransformTest, RotateToolTurnsTheFigureAfterThePointer)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    show();
    pick(P(25, 0));
    // Choosing the tool: the centre goes to the middle of the box (50, 0).
    draw->selectRotateCenter(dc.get(), P(0, 0), P(0, 0));
    EXPECT_EQ(a->getRotateCenter(), P(50, 0));
    draw->SelectRotState(false);  // the release
    // A drag away from the centre marker: the first step arms, the second turns.
    draw->rotate(dc.get(), 0, P(150, 0), P(150, 0));
    draw->rotate(dc.get(), 0, P(150, 0), P(150, 0));
    expectPoints(a, {P(0, 0), P(100, 0)}, "armed, not yet turned");
    // The pointer straight above the centre: the line turns by 90 degrees about it.
    draw->rotate(dc.get(), 0, P(150, 0), P(50, 100));
    expectPoints(a, {P(50, -50), P(50, 50)}, "turned");
    EXPECT_TRUE(a->inselectedstate());
}

TEST_F(DrawTransformTest, ScaleToolScalesAboutTheCentreMarker)
{
    CFigure* r = rectangle(P(0, 0), P(100, 50));
    show();
    pick(P(30, 0));
    // The first drag of the tool places the centre marker in the middle of the box.
    draw->scale(dc.get(), 0, P(30, 0), P(30, 0));
    EXPECT_EQ(r->getRotateCenter(), P(50, 25));
    draw->SelectRotState(false);
    // A drag away from the marker, from the box's corner to (150, 75): arm, then
    // scale. The pointer goes twice as far from the centre along x and along y:
    // factor 2.
    draw->scale(dc.get(), 0, P(100, 50), P(100, 50));
    draw->scale(dc.get(), 0, P(100, 50), P(100, 50));
    draw->scale(dc.get(), 0, P(100, 50), P(150, 75));
    std::vector<CVector> v = r->mesh.getVectors();
    ASSERT_EQ(v.size(), 4u);
    CAABB box;
    for (CVector& p : v)
        box.add(p);
    EXPECT_NEAR(box.corner(0).x, -50, 1e-3);
    EXPECT_NEAR(box.corner(0).y, -25, 1e-3);
    EXPECT_NEAR(box.size().x, 200, 1e-3);
    EXPECT_NEAR(box.size().y, 100, 1e-3);
}

TEST_F(DrawTransformTest, RotateAndScaleWithoutSelectionDoNothing)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    draw->selectRotateCenter(dc.get(), P(0, 0), P(0, 0));
    for (int i = 0; i < 3; ++i) {
        draw->rotate(dc.get(), 0, P(150, 0), P(50, 100));
        draw->scale(dc.get(), 0, P(150, 0), P(300, 0));
    }
    expectPoints(a, {P(0, 0), P(100, 0)}, "unchanged");
    EXPECT_EQ(a->getRotateCenter(), CFigure().getRotateCenter());
}

TEST_F(DrawTransformTest, FlipTurnsAQuarterAndBack)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    CFigure* b = line(P(0, 200), P(0, 260));
    show();
    pick(P(25, 0));
    pick(P(0, 215));
    a->setRotateCenter(P(50, 0));
    b->setRotateCenter(P(0, 200));
    EXPECT_FALSE(draw->flip(true));
    // Counter-clockwise quarter turn about each figure's own centre.
    expectPoints(a, {P(50, -50), P(50, 50)}, "a turned");
    expectPoints(b, {P(0, 200), P(-60, 200)}, "b turned");
    EXPECT_FALSE(draw->flip(false));
    expectPoints(a, {P(0, 0), P(100, 0)}, "a back");
    expectPoints(b, {P(0, 200), P(0, 260)}, "b back");
}

// ---- copies and mirror images across a line --------------------------------------------------

// The selection: an L-shaped polyline and two lines; the reference line is y = 0.
class CopyAcrossTest : public DrawTransformTest {
protected:
    void SetUp() override
    {
        DrawTransformTest::SetUp();
        ref = line(P(-300, 0), P(300, 0));
        ell = poly({P(0, 50), P(100, 50), P(100, 80)});
        l1 = line(P(200, 100), P(260, 100));
        l2 = line(P(-200, 40), P(-200, 120));
        show();
        pick(P(20, 50));
        pick(P(230, 100));
        pick(P(-200, 60));
        ASSERT_EQ(draw->vs.size(), 3u);
        records = draw->undoList.size();
        countBefore = draw->count;
    }
    CFigure* ref = nullptr;
    CFigure* ell = nullptr;
    CFigure* l1 = nullptr;
    CFigure* l2 = nullptr;
    std::size_t records = 0;
    int countBefore = 0;
};

TEST_F(CopyAcrossTest, CopyAcrossALineAppendsMovedCopiesSharingOneHandle)
{
    // Pressed on the reference away from its handles and from the selection.
    EXPECT_FALSE(draw->copyl(dc.get(), P(-100, 0), false));

    ASSERT_EQ(draw->fit, 7);
    ASSERT_EQ(draw->fig.size(), 7u);
    // Each copy's box centre lands mirrored across y = 0; its shape is not reflected.
    // ell's centre (50, 65) -> (50, -65): moved by (0, -130).
    expectPoints(draw->fig[4], {P(0, -80), P(100, -80), P(100, -50)}, "ell copy");
    expectPoints(draw->fig[5], {P(200, -100), P(260, -100)}, "l1 copy");
    expectPoints(draw->fig[6], {P(-200, -120), P(-200, -40)}, "l2 copy");
    expectPoints(ell, {P(0, 50), P(100, 50), P(100, 80)}, "source unchanged");

    // Six records, count up by six, one handle for all six figures: "%d" of count on entry.
    EXPECT_EQ(draw->undoList.size(), records + 6);
    EXPECT_EQ(draw->count, countBefore + 6);
    const std::string h = std::to_string(countBefore);
    for (CFigure* f : {ell, l1, l2, draw->fig[4], draw->fig[5], draw->fig[6]})
        EXPECT_EQ(f->gethandle(), h);
    EXPECT_EQ(draw->fig[4]->getLayer().name, draw->currlayer.name);
    // The sources stay selected and lose the multiple-selection flag.
    EXPECT_TRUE(ell->inselectedstate());
    EXPECT_FALSE(ell->getMultselect());
}

TEST_F(CopyAcrossTest, UndoOfACopyAcrossRemovesOnlyTheCopiesAndGivesTheHandlesBack)
{
    const std::string oldHandle = ell->gethandle();
    ASSERT_FALSE(draw->copyl(dc.get(), P(-100, 0), false));
    ASSERT_EQ(draw->fig.size(), 7u);
    std::string cmd;
    for (int i = 0; i < 6; ++i)
        draw->undo(cmd, false);
    ASSERT_EQ(draw->fig.size(), 4u);
    EXPECT_EQ(draw->fig, (std::vector<CFigure*>{ref, ell, l1, l2}));
    EXPECT_EQ(ell->gethandle(), oldHandle);
    expectPoints(ell, {P(0, 50), P(100, 50), P(100, 80)}, "source");
    expectPoints(ref, {P(-300, 0), P(300, 0)}, "reference");
}

TEST_F(CopyAcrossTest, MirrorAppendsReflectedCopies)
{
    EXPECT_FALSE(draw->mirrorselect(dc.get(), P(-100, 0), false));
    ASSERT_EQ(draw->fig.size(), 7u);
    expectPoints(draw->fig[4], {P(0, -50), P(100, -50), P(100, -80)}, "ell mirrored");
    expectPoints(draw->fig[5], {P(200, -100), P(260, -100)}, "l1 mirrored");
    expectPoints(draw->fig[6], {P(-200, -40), P(-200, -120)}, "l2 mirrored");
    EXPECT_EQ(draw->undoList.size(), records + 6);
    EXPECT_EQ(draw->count, countBefore + 6);
}

TEST_F(CopyAcrossTest, ReplacingVariantsPutTheNewFiguresInPlaceAndUndoBringsTheSourcesBack)
{
    const std::string oldHandle = ell->gethandle();
    EXPECT_TRUE(draw->mirrorselect(dc.get(), P(-100, 0), true));

    ASSERT_EQ(draw->fit, 4);
    ASSERT_EQ(draw->fig.size(), 4u);
    EXPECT_EQ(draw->fig[0], ref);
    CFigure* newEll = draw->fig[1];
    expectPoints(newEll, {P(0, -50), P(100, -50), P(100, -80)}, "ell replaced");
    expectPoints(draw->fig[2], {P(200, -100), P(260, -100)}, "l1 replaced");
    // The selection follows the replacement; nothing points at the old figures.
    EXPECT_EQ(draw->vs, (std::vector<CFigure*>{newEll, draw->fig[2], draw->fig[3]}));
    EXPECT_EQ(draw->count, countBefore + 3);
    EXPECT_EQ(newEll->gethandle(), std::to_string(countBefore));

    // Each replacement undoes in two steps: the new figure goes, the source comes back.
    std::string cmd;
    for (int i = 0; i < 6; ++i)
        draw->undo(cmd, false);
    ASSERT_EQ(draw->fig.size(), 4u);
    EXPECT_EQ(draw->fig[0], ref);
    int back = 0;
    for (CFigure* f : draw->fig) {
        const std::vector<CVector> v = f->mesh.getVectors();
        if (v.size() == 3) {
            ++back;
            expectPoints(f, {P(0, 50), P(100, 50), P(100, 80)}, "ell back");
            EXPECT_EQ(f->gethandle(), oldHandle);
        }
    }
    EXPECT_EQ(back, 1);
}

TEST_F(CopyAcrossTest, CopyWithReplaceMovesInPlaceAndAppendsNothing)
{
    EXPECT_TRUE(draw->copyl(dc.get(), P(-100, 0), true));
    ASSERT_EQ(draw->fit, 4);
    expectPoints(draw->fig[1], {P(0, -80), P(100, -80), P(100, -50)}, "ell moved");
    expectPoints(draw->fig[3], {P(-200, -120), P(-200, -40)}, "l2 moved");
}

TEST_F(CopyAcrossTest, APressThatHitsNoLineChangesNothing)
{
    EXPECT_FALSE(draw->copyl(dc.get(), P(-100, -200), false));
    EXPECT_FALSE(draw->mirrorselect(dc.get(), P(-100, -200), true));
    EXPECT_EQ(draw->fig.size(), 4u);
    EXPECT_EQ(draw->undoList.size(), records);
    EXPECT_EQ(draw->count, countBefore);
    expectPoints(ell, {P(0, 50), P(100, 50), P(100, 80)}, "unchanged");
}

TEST_F(CopyAcrossTest, APressOnAHandleOfTheReferenceStillUsesItsEdge)
{
    // The middle of a single segment is a handle of its selection box.
    EXPECT_FALSE(draw->mirrorselect(dc.get(), P(0, 0), false));
    ASSERT_EQ(draw->fig.size(), 7u);
    expectPoints(draw->fig[5], {P(200, -100), P(260, -100)}, "l1 mirrored");
}

TEST_F(DrawTransformTest, PressOnTwoCrossingLinesCopiesTwice)
{
    line(P(-300, 0), P(300, 0));
    line(P(-100, -300), P(-100, 300));
    CFigure* s = line(P(100, 100), P(160, 100));
    show();
    pick(P(130, 100));
    EXPECT_FALSE(draw->copyl(dc.get(), P(-100, 0), false));
    ASSERT_EQ(draw->fig.size(), 5u);
    // Across y = 0, then across x = -100 (centre (130, 100) -> (-330, 100)).
    expectPoints(draw->fig[3], {P(100, -100), P(160, -100)}, "across y = 0");
    expectPoints(draw->fig[4], {P(-360, 100), P(-300, 100)}, "across x = -100");
    expectPoints(s, {P(100, 100), P(160, 100)}, "source");
}

TEST_F(DrawTransformTest, SelectedReferenceIsCopiedAndMirroredOntoItself)
{
    CFigure* r = line(P(-300, 0), P(300, 0));
    show();
    pick(P(-100, 0));
    EXPECT_FALSE(draw->copyl(dc.get(), P(-150, 0), false));
    ASSERT_EQ(draw->fig.size(), 2u);
    expectPoints(draw->fig[1], {P(-300, 0), P(300, 0)}, "copy on itself");
    // The copy is not selected: only the figures of the selection are copied.
    EXPECT_FALSE(draw->fig[1]->inselectedstate());
    std::string cmd;
    draw->undo(cmd, false);
    draw->undo(cmd, false);
    ASSERT_EQ(draw->fig.size(), 1u);
    // Undo empties the selection and shows nothing selected: the line is picked again.
    EXPECT_FALSE(r->inselectedstate());
    pick(P(-100, 0));

    EXPECT_FALSE(draw->mirrorselect(dc.get(), P(-150, 0), false));
    ASSERT_EQ(draw->fig.size(), 2u);
    expectPoints(draw->fig[1], {P(-300, 0), P(300, 0)}, "mirror on itself");
    draw->undo(cmd, false);
    draw->undo(cmd, false);
    ASSERT_EQ(draw->fig.size(), 1u);
    pick(P(-100, 0));

    // Replacing the reference by its own image leaves a sound list.
    EXPECT_TRUE(draw->mirrorselect(dc.get(), P(-150, 0), true));
    ASSERT_EQ(draw->fig.size(), 1u);
    EXPECT_EQ(figureIndex(r), -1);
    EXPECT_TRUE(draw->fig[0]->inselectedstate());
    expectPoints(draw->fig[0], {P(-300, 0), P(300, 0)}, "replaced by itself");
}

TEST_F(DrawTransformTest, SelectedGroupIsMirroredAndCopiedAsAWhole)
{
    line(P(-300, 0), P(300, 0));
    auto* g = new CLibS();
    CLine a({P(0, 50), P(100, 50)});
    CLine b({P(100, 50), P(100, 120)});
    g->add(&a);
    g->add(&b);
    add(g);
    show();
    pick(P(30, 50));
    ASSERT_EQ(draw->vs, std::vector<CFigure*>{g});

    EXPECT_FALSE(draw->mirrorselect(dc.get(), P(-100, 0), false));
    EXPECT_FALSE(draw->copyl(dc.get(), P(-100, 0), false));
    ASSERT_EQ(draw->fig.size(), 4u);
    auto* m = dynamic_cast<CLibS*>(draw->fig[2]);
    auto* c = dynamic_cast<CLibS*>(draw->fig[3]);
    ASSERT_NE(m, nullptr);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(m->iter, 2);
    ASSERT_EQ(c->iter, 2);
    expectPoints(m->elem[0], {P(0, -50), P(100, -50)}, "mirrored first");
    expectPoints(m->elem[1], {P(100, -50), P(100, -120)}, "mirrored second");
    // The group's centre (50, 85) goes to (50, -85): every child moves by (0, -170).
    expectPoints(c->elem[0], {P(0, -120), P(100, -120)}, "copied first");
    expectPoints(c->elem[1], {P(100, -120), P(100, -50)}, "copied second");
    expectPoints(g->elem[0], {P(0, 50), P(100, 50)}, "source");
}

// ---- slide reference -------------------------------------------------------------------------

TEST_F(DrawTransformTest, SlideMakesTheDragFollowTheReferenceEdge)
{
    CFigure* rect = rectangle(P(-200, -200), P(-100, -100));
    CFigure* a = line(P(0, 0), P(100, 0));
    show();
    pick(P(25, 0));
    // The lower side of the rectangle: direction +x.
    draw->slide(dc.get(), P(-130, -200));
    EXPECT_EQ(rect->lcolor, PALETTEINDEX(150));
    EXPECT_EQ(rect->bcolor, PALETTEINDEX(10));
    EXPECT_TRUE(a->transref);
    EXPECT_FALSE(rect->transref);
    // A drag straight up by 30 moves the line 30 along the edge.
    draw->translate(nullptr, dc.get(), P(25, 0), P(25, 30), 0);
    const std::vector<CVector> v = a->mesh.getVectors();
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(std::abs(v[0].x), 30, 1e-3);
    EXPECT_NEAR(v[0].y, 0, 1e-3);
    EXPECT_NEAR(v[1].x - v[0].x, 100, 1e-3);
}

TEST_F(DrawTransformTest, SlideOnNothingAndMovepointChangeNothing)
{
    CFigure* a = line(P(0, 0), P(100, 0));
    show();
    pick(P(25, 0));
    const uint32_t colour = a->lcolor;
    draw->slide(dc.get(), P(300, 300));
    draw->movepoint(dc.get(), P(25, 0));
    EXPECT_FALSE(a->transref);
    EXPECT_EQ(a->lcolor, colour);
    expectPoints(a, {P(0, 0), P(100, 0)}, "unchanged");
}

TEST_F(DrawTransformTest, ThePressToolsHitTestOnlyTheLinesNearThePress)
{
    // A field of short lines far from the press, a reference line y = 0 and a selected
    // line above it: the copy across y = 0 and the slide along it come out as without
    // the field, and no line of the field is hit-tested.
    std::vector<CountedLine*> field;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j) {
            auto* l = new CountedLine(P(200 + 12 * i, 200 + 12 * j), P(205 + 12 * i, 200 + 12 * j));
            add(l);
            field.push_back(l);
        }
    line(P(-300, 0), P(100, 0));
    CFigure* s = line(P(-100, 100), P(-40, 100));
    show();
    pick(P(-70, 100));
    for (CountedLine* l : field)
        l->tests = 0;

    EXPECT_FALSE(draw->copyl(dc.get(), P(-200, 0), false));
    ASSERT_EQ(draw->fig.size(), field.size() + 3);
    expectPoints(draw->fig.back(), {P(-100, -100), P(-40, -100)}, "copy across y = 0");

    draw->slide(dc.get(), P(-250, 0));
    EXPECT_TRUE(s->transref);
    EXPECT_FALSE(draw->fig.back()->transref);  // the copy is not selected
    for (CountedLine* l : field)
        EXPECT_EQ(l->tests, 0);
}

}  // namespace

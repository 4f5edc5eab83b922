// The drawing object itself: what a new drawing holds, the one path by which figures
// enter the list (handle, layer, undo record), what a new document keeps, deleting
// the selection and the references the drawing must drop with a deleted figure, and
// the style setters of the selection.
#include "DrawEditFixture.h"

#include "annotation/DimA.h"
#include "annotation/TextZar.h"
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "document/Memento.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <stack>
#include <string>

namespace {

class DrawTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
    }

    // A new figure added through the drawing's one append path.
    CFigure* add(CDraw& d)
    {
        auto* f = new CLine();
        d.create(f, -1);
        return f;
    }
};

void expectSoleNormalLayer(const CDraw& d)
{
    ASSERT_EQ(d.veclayer.size(), 1u);
    const FLAYER& l = d.veclayer[0];
    EXPECT_EQ(l.name, "Normal");
    EXPECT_TRUE(l.on);
    EXPECT_FALSE(l.lock);
    EXPECT_FALSE(l.clear);
    EXPECT_EQ(d.currlayer.name, "Normal");
    EXPECT_TRUE(d.currlayer.on);
    EXPECT_FALSE(d.currlayer.lock);
    EXPECT_FALSE(d.currlayer.clear);
}

TEST_F(DrawTest, NewDrawingHasTheOneLayerNormalAndNothingElse)
{
    CDraw d;
    expectSoleNormalLayer(d);
    EXPECT_EQ(d.veclayer[0].handle, 0);
    EXPECT_TRUE(d.fig.empty());
    EXPECT_EQ(d.fit, 0);
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.undoList.empty());
    EXPECT_TRUE(d.vmemento.empty());
    EXPECT_TRUE(d.candraw);
    EXPECT_DOUBLE_EQ(d.rzoom, 0.5);
    EXPECT_FALSE(CDraw::snap);
    // The pen starts at (0, 0, 1, 1).
    EXPECT_EQ(d.v0, CVector(0, 0, 1, 1));
    EXPECT_EQ(d.v_current, d.v0);
    EXPECT_EQ(d.positions[1], d.v0);
    ASSERT_NE(d.pBezier, nullptr);
    EXPECT_EQ(d.pBezier->getName(), "CBezier");
    EXPECT_EQ(d.textcad, nullptr);
    EXPECT_EQ(d.IA, nullptr);
}

TEST_F(DrawTest, CreateGivesHandlesTheCurrentLayerAndAnUndoRecord)
{
    CDraw d;
    CFigure* a = add(d);
    d.currlayer.name = "A";  // the second figure goes onto another current layer
    CFigure* b = add(d);

    EXPECT_EQ(a->gethandle(), "0");
    EXPECT_EQ(b->gethandle(), "1");
    EXPECT_EQ(a->getLayer().name, "Normal");
    EXPECT_TRUE(a->getLayer().on);
    EXPECT_EQ(b->getLayer().name, "A");
    EXPECT_EQ(d.fig, (std::vector<CFigure*>{a, b}));
    EXPECT_EQ(d.fit, 2);
    EXPECT_EQ(d.count, 2);
    EXPECT_EQ(d.sfit, 2);
    EXPECT_EQ(d.vhan, (std::vector<CString>{"0", "1"}));

    // One "create" record per figure, each with a memento of that figure holding a
    // copy of its own.
    EXPECT_EQ(names(d.undoList), (std::vector<CString>{"create", "create"}));
    ASSERT_EQ(d.vmemento.size(), 2u);
    EXPECT_EQ(d.vmemento[0]->getF(), a);
    EXPECT_EQ(d.vmemento[1]->getF(), b);
    ASSERT_NE(d.vmemento[1]->getCopy(), nullptr);
    EXPECT_NE(d.vmemento[1]->getCopy(), b);
    EXPECT_EQ(d.vmemento[1]->getCopy()->gethandle(), "1");
}

TEST_F(DrawTest, CreateRefusesWhatItCannotOwn)
{
    CDraw d;
    CFigure* a = add(d);

    // Any index but -1: the drawing is unchanged and the caller keeps the figure.
    auto* kept = new CLine();
    d.create(kept, 0);
    d.create(nullptr, -1);
    // The same figure twice would be owned (and deleted) twice.
    d.create(a, -1);

    EXPECT_EQ(d.fig, (std::vector<CFigure*>{a}));
    EXPECT_EQ(d.count, 1);
    EXPECT_EQ(d.undoList.size(), 1u);
    EXPECT_EQ(kept->gethandle(), "");
    delete kept;
}

TEST_F(DrawTest, ImagesGetAHandleButNoUndoRecord)
{
    CDraw d;
    auto* img = new CLine();
    img->name = "CImage";
    d.create(img, -1);
    EXPECT_EQ(img->gethandle(), "0");
    EXPECT_EQ(d.fit, 1);
    EXPECT_TRUE(d.undoList.empty());
    EXPECT_TRUE(d.vmemento.empty());
}

TEST_F(DrawTest, InitEmptiesTheDrawingAndKeepsWhatOutlivesADocument)
{
    CDraw d;
    CFigure* a = add(d);
    add(d);
    d.vs = {a};
    d.curr_fig = a;
    d.IA = new CDimA();  // a two-click tool holding its first pick
    d.blocks.push_back(nullptr);
    d.cpy.push_back(new CLine());
    FSTYLE style;
    style.name = "Standard";
    d.vecstyle.push_back(style);
    d.undocList.push("Scale", new CMemento(&d.cam));
    d.fittopage = true;
    d.version = 2;
    d.candraw = false;
    d.v_current = CVector(5, 6, 7, 1);
    // A current layer with its own handle, line type and colour, locked and hidden.
    d.currlayer.name = "A";
    d.currlayer.handle = 7;
    d.currlayer.line_type = "DASHED";
    d.currlayer.line_color = 3;
    d.currlayer.lock = true;
    d.currlayer.clear = true;
    d.veclayer.push_back(d.currlayer);

    d.Init();

    // Emptied.
    EXPECT_TRUE(d.fig.empty());
    EXPECT_EQ(d.fit, 0);
    EXPECT_EQ(d.count, 0);
    EXPECT_TRUE(d.vs.empty());
    EXPECT_TRUE(d.blocks.empty());
    EXPECT_TRUE(d.undoList.empty());
    EXPECT_TRUE(d.vmemento.empty());
    EXPECT_EQ(d.version, 0);
    EXPECT_TRUE(d.candraw);
    EXPECT_EQ(d.v_current, CVector(0, 0, 1, 1));
    // The figure it named is gone, so the working pointer goes too.
    EXPECT_EQ(d.curr_fig, nullptr);
    EXPECT_EQ(d.IA, nullptr);
    EXPECT_EQ(d.nbc, 0);
    ASSERT_NE(d.pBezier, nullptr);
    // "Normal" again, the current layer keeping handle, line type and colour.
    expectSoleNormalLayer(d);
    EXPECT_EQ(d.currlayer.handle, 7);
    EXPECT_EQ(d.currlayer.line_type, "DASHED");
    EXPECT_EQ(d.currlayer.line_color, 3);
    EXPECT_EQ(d.veclayer[0].handle, 7);

    // Kept.
    EXPECT_EQ(d.cpy.size(), 1u);
    ASSERT_EQ(d.vecstyle.size(), 1u);
    EXPECT_EQ(d.vecstyle[0].name, "Standard");
    EXPECT_EQ(d.vhan, (std::vector<CString>{"0", "1"}));
    EXPECT_EQ(d.vcmemento.size(), 1u);
    EXPECT_EQ(d.undocList.size(), 1u);
    EXPECT_TRUE(d.fittopage);

    // Handles start again at "0".
    EXPECT_EQ(add(d)->gethandle(), "0");
}

TEST_F(DrawTest, DeletingTheSelectionRecordsEachFigureAndEmptiesTheSelection)
{
    CDraw d;
    CFigure* a = add(d);
    CFigure* b = add(d);
    CFigure* c = add(d);
    d.vs = {c, a};
    d.candraw = false;

    d.deleteObject(nullptr);

    EXPECT_EQ(d.fig, (std::vector<CFigure*>{b}));
    EXPECT_EQ(d.fit, 1);
    EXPECT_TRUE(d.vs.empty());
    EXPECT_TRUE(d.candraw);
    // Two "delete" records in list order, each with the state of its figure and its
    // place counted after the removal before it.
    EXPECT_EQ(names(d.undoList), (std::vector<CString>{"create", "create", "create", "delete", "delete"}));
    ASSERT_EQ(d.vmemento.size(), 5u);
    EXPECT_EQ(d.vmemento[3]->getCopy()->gethandle(), "0");
    EXPECT_EQ(d.vmemento[3]->place(), 0u);
    EXPECT_EQ(d.vmemento[4]->getCopy()->gethandle(), "2");
    EXPECT_EQ(d.vmemento[4]->place(), 1u);
    // The deleted handles are logged after the given ones; count does not go back.
    EXPECT_EQ(d.vhan, (std::vector<CString>{"0", "1", "2", "2", "0"}));
    EXPECT_EQ(d.sfit, 5);
    EXPECT_EQ(d.count, 3);
}

TEST_F(DrawTest, DeletingPassesOverFiguresNoLongerInTheList)
{
    CDraw d;
    CFigure* a = add(d);
    CLine outsider;
    // The same figure picked twice, and one that is not in the drawing.
    d.vs = {a, &outsider, a};

    d.deleteObject(nullptr);

    EXPECT_TRUE(d.fig.empty());
    EXPECT_EQ(names(d.undoList), (std::vector<CString>{"create", "delete"}));
    EXPECT_EQ(d.vmemento.size(), 2u);
    EXPECT_EQ(d.vhan.size(), 2u);
}

TEST_F(DrawTest, DeletedFiguresLeaveNoReferenceBehind)
{
    CDraw d;
    CFigure* wall = add(d);
    CFigure* line = add(d);
    // The line and a clipboard copy were clipped against the wall; the wall is the
    // figure of the last creation move.
    line->Clip0(wall);
    auto* copy = new CLine();
    copy->Clip0(wall);
    d.cpy.push_back(copy);
    d.curr_fig = wall;
    d.forundo(line, "Memento");  // a recorded state of the clipped line
    ASSERT_EQ(d.vmemento.back()->getCopy()->extrasView().clipshape.size(), 1u);
    d.vs = {wall};

    d.deleteObject(nullptr);

    EXPECT_EQ(d.fig, (std::vector<CFigure*>{line}));
    EXPECT_TRUE(line->extrasView().clipshape.empty());
    EXPECT_TRUE(copy->extrasView().clipshape.empty());
    EXPECT_EQ(d.curr_fig, nullptr);
    // Nor do the recorded states.
    for (CMemento* m : d.vmemento)
        EXPECT_TRUE(m->getCopy()->extrasView().clipshape.empty());
}

TEST_F(DrawTest, LineColourReachesTheSelectionButNotATextThatIsNotEdited)
{
    CDraw d;
    CFigure* line = add(d);
    auto* text = new CTextZar();
    d.create(text, -1);
    CFigure* other = add(d);
    text->lcolor = 0x111111;
    d.vs = {line, text};
    d.candraw = false;

    d.setLcolor(nullptr, 0x0000FF, 0x00FF00);

    EXPECT_EQ(line->lcolor, 0x0000FFu);
    EXPECT_EQ(line->bcolor, 0x00FF00u);
    EXPECT_EQ(text->lcolor, 0x111111u);
    EXPECT_NE(other->lcolor, 0x0000FFu);
    EXPECT_TRUE(d.candraw);
}

TEST_F(DrawTest, PenStyleAndWidthReachOnlyFiguresInASelectedState)
{
    CDraw d;
    CFigure* a = add(d);
    CFigure* b = add(d);
    const int styleBefore = b->lstyle;

    // Nothing selected: nothing changes.
    d.setlinestyle(1);
    d.setlinewidth(3.0);
    EXPECT_EQ(a->lstyle, styleBefore);
    EXPECT_EQ(a->lwidth, 1);

    // A figure in each selected state D1, D2, D4 takes them; D0 and D3 do not.
    const struct {
        CFigure::LINESTATE state;
        bool takes;
    } cases[] = {{CFigure::D0, false}, {CFigure::D1, true}, {CFigure::D2, true},
                 {CFigure::D3, false}, {CFigure::D4, true}};
    for (const auto& c : cases) {
        a->lstyle = styleBefore;
        a->lwidth = 1;
        a->linestate = c.state;
        d.setlinestyle(1);
        d.setlinewidth(3.0);
        EXPECT_EQ(a->lstyle != styleBefore, c.takes) << int(c.state);
        EXPECT_EQ(a->lwidth == 3, c.takes) << int(c.state);
    }
    EXPECT_EQ(b->lstyle, styleBefore);
    EXPECT_EQ(b->lwidth, 1);
}

TEST_F(DrawTest, ChamferAndFilletParametersGoToTheTwoClickTools)
{
    CDraw d;
    d.setChamfparam(12.5);
    d.setFiltparam(4.0);
    EXPECT_DOUBLE_EQ(CDimA::la, 12.5);
    EXPECT_DOUBLE_EQ(CDimA::ra, 4.0);
}

}  // namespace

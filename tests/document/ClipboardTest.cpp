// The drawing's internal clipboard, grouping and ungrouping the selection, and the
// arrange commands: what enters and leaves the figure list, where pasted copies land,
// what is recorded for undo, and that recorded groups keep their members.
#include "document/Draw.h"
#include "document/Memento.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <stack>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

// The undo action names, oldest first.
std::vector<CString> names(std::stack<CString> s)
{
    std::vector<CString> out;
    for (; !s.empty(); s.pop())
        out.insert(out.begin(), s.top());
    return out;
}

// The mesh points of f, sorted so that the comparison does not hang on vertex order.
std::vector<std::pair<double, double>> points(const CFigure* f)
{
    std::vector<std::pair<double, double>> out;
    for (const CVector& v : f->mesh.getVectors())
        out.emplace_back(v.x, v.y);
    std::sort(out.begin(), out.end());
    return out;
}

using Pts = std::vector<std::pair<double, double>>;

class ClipboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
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

    CFigure* line(double x0, double y0, double x1, double y1, bool selected = true)
    {
        auto* f = new CLine(P(x0, y0), P(x1, y1));
        draw.create(f);
        if (selected)
            draw.vs.push_back(f);
        return f;
    }

    static CLibS* asGroup(CFigure* f)
    {
        return f && f->getName() == "CLibS" ? dynamic_cast<CLibS*>(f) : nullptr;
    }

    CDraw draw;
};

TEST_F(ClipboardTest, PasteCentresTheClipboardOnTheClickedPointAndKeepsTheFiguresPlaces)
{
    // A from (0, 0) to (100, 0), B from (0, 10) to (20, 30): the box of both is centred
    // on (50, 15).
    CFigure* a = line(0, 0, 100, 0);
    CFigure* b = line(0, 10, 20, 30);
    draw.copy();
    ASSERT_EQ(draw.cpy.size(), 2u);
    EXPECT_EQ(draw.fit, 2);  // copying leaves the drawing alone

    draw.candraw = false;
    draw.paste(nullptr, P(200, 100));
    ASSERT_EQ(draw.fit, 4);
    EXPECT_TRUE(draw.candraw);
    EXPECT_EQ(points(draw.fig[2]), (Pts{{150, 85}, {250, 85}}));
    EXPECT_EQ(points(draw.fig[3]), (Pts{{150, 95}, {170, 115}}));
    EXPECT_EQ(draw.fig[2]->gethandle(), "2");
    EXPECT_EQ(draw.fig[3]->gethandle(), "3");
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create", "create", "create", "create"}));

    // The clipboard keeps its figures: a second paste adds new, independent copies.
    draw.paste(nullptr, P(0, -50));
    ASSERT_EQ(draw.fit, 6);
    EXPECT_EQ(points(draw.fig[4]), (Pts{{-50, -65}, {50, -65}}));
    EXPECT_EQ(points(draw.fig[5]), (Pts{{-50, -55}, {-30, -35}}));
    EXPECT_EQ(draw.fig[5]->gethandle(), "5");
    ASSERT_EQ(draw.cpy.size(), 2u);
    for (CFigure* c : draw.cpy)
        EXPECT_EQ(std::count(draw.fig.begin(), draw.fig.end(), c), 0);
    // The originals did not move.
    EXPECT_EQ(points(a), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(b), (Pts{{0, 10}, {20, 30}}));
}

TEST_F(ClipboardTest, CopyWithNothingSelectedEmptiesTheClipboard)
{
    line(0, 0, 100, 0);
    draw.copy();
    ASSERT_EQ(draw.cpy.size(), 1u);
    draw.vs.clear();
    draw.copy();
    EXPECT_TRUE(draw.cpy.empty());
    draw.paste(nullptr, P(10, 10));
    EXPECT_EQ(draw.fit, 1);
}

TEST_F(ClipboardTest, CutRemovesTheSelectionAndKeepsCopies)
{
    line(0, 0, 100, 0);
    CFigure* kept = line(0, 50, 100, 50, false);
    line(0, 10, 20, 30);
    draw.cut(nullptr);
    ASSERT_EQ(draw.fit, 1);
    EXPECT_EQ(draw.fig[0], kept);
    EXPECT_TRUE(draw.vs.empty());
    EXPECT_EQ(names(draw.undoList),
              (std::vector<CString>{"create", "create", "create", "delete", "delete"}));
    ASSERT_EQ(draw.cpy.size(), 2u);
    EXPECT_EQ(points(draw.cpy[0]), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(draw.cpy[1]), (Pts{{0, 10}, {20, 30}}));

    // Pasted on the centre of their box, the cut figures come back where they were.
    draw.paste(nullptr, P(50, 15));
    ASSERT_EQ(draw.fit, 3);
    EXPECT_EQ(points(draw.fig[1]), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(draw.fig[2]), (Pts{{0, 10}, {20, 30}}));
}

TEST_F(ClipboardTest, GroupReplacesTheSelectionByOneGroup)
{
    FLAYER other;
    other.name = "Other";
    CFigure* a = line(0, 0, 100, 0);
    a->setLayer(other);
    line(0, 10, 20, 30);
    CFigure* c = line(5, 5, 6, 6, false);
    line(50, 50, 60, 70);
    ASSERT_EQ(draw.vs.size(), 3u);

    draw.group(nullptr);
    ASSERT_EQ(draw.fit, 2);
    EXPECT_EQ(draw.fig[0], c);
    CLibS* g = asGroup(draw.fig[1]);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getnblibelemt(), 3);
    // Members in selection order, with their own layers; the group on the current one.
    EXPECT_EQ(points(g->getEl(0)), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(g->getEl(1)), (Pts{{0, 10}, {20, 30}}));
    EXPECT_EQ(points(g->getEl(2)), (Pts{{50, 50}, {60, 70}}));
    EXPECT_EQ(g->getEl(0)->getLayer().name, "Other");
    EXPECT_EQ(g->getLayer().name, "Normal");
    EXPECT_EQ(g->gethandle(), "4");
    EXPECT_TRUE(draw.vs.empty());
    EXPECT_EQ(draw.sefit, 0);
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create", "create", "create", "create", "delete",
                                                          "delete", "delete", "create"}));

    // Grouped again with the free line, the inner members still keep their layers.
    draw.vs = {g, c};
    draw.group(nullptr);
    ASSERT_EQ(draw.fit, 1);
    CLibS* outer = asGroup(draw.fig[0]);
    ASSERT_NE(outer, nullptr);
    CLibS* inner = asGroup(outer->getEl(0));
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->getEl(0)->getLayer().name, "Other");
    EXPECT_EQ(inner->getEl(1)->getLayer().name, "Normal");
}

TEST_F(ClipboardTest, GroupNeedsTwoDistinctListedFigures)
{
    CFigure* a = line(0, 0, 100, 0);
    draw.group(nullptr);  // one figure
    EXPECT_EQ(draw.fit, 1);
    EXPECT_EQ(draw.fig[0], a);

    // The same figure picked twice is still one figure.
    draw.vs.push_back(a);
    draw.group(nullptr);
    EXPECT_EQ(draw.fit, 1);
    EXPECT_EQ(draw.fig[0], a);
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create"}));

    // Picked twice among others: the group holds it once.
    line(0, 10, 20, 30);
    draw.group(nullptr);
    ASSERT_EQ(draw.fit, 1);
    CLibS* g = asGroup(draw.fig[0]);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->getnblibelemt(), 2);
}

TEST_F(ClipboardTest, UngroupDissolvesOnlyTheFirstSelectedGroup)
{
    line(0, 0, 100, 0);
    line(0, 10, 20, 30);
    draw.group(nullptr);  // group 1: the two lines
    line(200, 0, 300, 0);
    line(200, 10, 220, 30);
    draw.vs = {draw.fig[1], draw.fig[2]};
    draw.group(nullptr);  // group 2: the other two
    ASSERT_EQ(draw.fit, 2);
    CFigure* g2 = draw.fig[1];
    CFigure* free = line(500, 500, 600, 600, false);

    draw.vs = {free, draw.fig[0], g2};
    const size_t before = draw.undoList.size();
    draw.ungroup(nullptr);
    // Group 1 goes; its members come at the end with new handles and the current layer.
    ASSERT_EQ(draw.fit, 4);
    EXPECT_EQ(draw.fig[0], g2);
    EXPECT_EQ(draw.fig[1], free);
    EXPECT_EQ(points(draw.fig[2]), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(draw.fig[3]), (Pts{{0, 10}, {20, 30}}));
    EXPECT_EQ(asGroup(draw.fig[2]), nullptr);
    EXPECT_FALSE(draw.fig[2]->getLibstatus());
    EXPECT_EQ(draw.fig[2]->gethandle(), "7");
    EXPECT_EQ(draw.fig[3]->gethandle(), "8");
    EXPECT_TRUE(draw.vs.empty());
    auto all = names(draw.undoList);
    EXPECT_EQ(std::vector<CString>(all.begin() + long(before), all.end()),
              (std::vector<CString>{"delete", "create", "create"}));

    // Without a group in the selection nothing changes.
    draw.vs = {free};
    draw.ungroup(nullptr);
    EXPECT_EQ(draw.fit, 4);
    EXPECT_EQ(draw.vs.size(), 1u);
}

TEST_F(ClipboardTest, RecordedGroupsKeepTheirMembers)
{
    line(0, 0, 100, 0);
    line(0, 10, 20, 30);
    draw.group(nullptr);
    CFigure* g = draw.fig[0];
    draw.vs = {g};
    draw.ungroup(nullptr);
    ASSERT_EQ(draw.fit, 2);

    // The group's "delete" record, under the two member "create" records, holds a
    // whole copy of the group, members and all, though the group itself is gone.
    ASSERT_GE(draw.vmemento.size(), 3u);
    CMemento* m = draw.vmemento[draw.vmemento.size() - 3];
    std::unique_ptr<CFigure> back(m->getM());
    CLibS* copy = asGroup(back.get());
    ASSERT_NE(copy, nullptr);
    ASSERT_EQ(copy->getnblibelemt(), 2);
    EXPECT_EQ(points(copy->getEl(0)), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(copy->getEl(1)), (Pts{{0, 10}, {20, 30}}));
    // A second copy has members of its own.
    std::unique_ptr<CFigure> again(m->getM());
    EXPECT_NE(asGroup(again.get())->getEl(0), copy->getEl(0));
}

TEST_F(ClipboardTest, UndoOfGroupAndUngroupBringsTheMembersBack)
{
    line(0, 0, 100, 0);
    line(0, 10, 20, 30);
    line(50, 50, 60, 70);
    draw.group(nullptr);
    ASSERT_EQ(draw.fit, 1);
    std::string cmd;

    // The first undo removes the group, the next three bring the members back, each
    // at the place it had in the list.
    draw.undo(cmd, true);
    EXPECT_EQ(draw.fit, 0);
    for (int i = 0; i < 3; ++i)
        draw.undo(cmd, true);
    ASSERT_EQ(draw.fit, 3);
    EXPECT_EQ(points(draw.fig[0]), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(draw.fig[1]), (Pts{{0, 10}, {20, 30}}));
    EXPECT_EQ(points(draw.fig[2]), (Pts{{50, 50}, {60, 70}}));
    for (CFigure* f : draw.fig)
        EXPECT_EQ(asGroup(f), nullptr);

    // Grouped again and dissolved: undoing the ungroup removes the three members and
    // brings back the whole group.
    draw.vs = draw.fig;
    draw.group(nullptr);
    draw.vs = {draw.fig[0]};
    draw.ungroup(nullptr);
    ASSERT_EQ(draw.fit, 3);
    for (int i = 0; i < 4; ++i)
        draw.undo(cmd, true);
    ASSERT_EQ(draw.fit, 1);
    CLibS* g = asGroup(draw.fig[0]);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->getnblibelemt(), 3);
    EXPECT_EQ(points(g->getEl(0)), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(g->getEl(1)), (Pts{{0, 10}, {20, 30}}));
    EXPECT_EQ(points(g->getEl(2)), (Pts{{50, 50}, {60, 70}}));

    // Redo dissolves it again.
    for (int i = 0; i < 4; ++i)
        draw.redo(nullptr, cmd);
    ASSERT_EQ(draw.fit, 3);
    for (CFigure* f : draw.fig)
        EXPECT_EQ(asGroup(f), nullptr);
}

TEST_F(ClipboardTest, AMementoOfAGroupRestoresItsMembers)
{
    line(0, 0, 100, 0);
    line(0, 10, 20, 30);
    draw.group(nullptr);
    CLibS* g = asGroup(draw.fig[0]);
    ASSERT_NE(g, nullptr);
    CMemento m(g);

    // The group is changed in its members: one more, and all moved.
    CLine extra(P(-5, -5), P(5, 5));
    g->add(&extra);
    g->Translate(P(1000, 0));
    m.Restore();
    ASSERT_EQ(g->getnblibelemt(), 2);
    EXPECT_EQ(points(g->getEl(0)), (Pts{{0, 0}, {100, 0}}));
    EXPECT_EQ(points(g->getEl(1)), (Pts{{0, 10}, {20, 30}}));
}

TEST_F(ClipboardTest, ArrangeMovesTheFirstSelectedFigure)
{
    struct Case {
        std::vector<int> selected;  // indices in a selected state
        const char* posit;
        std::vector<int> order;     // the figures' original indices afterwards
    } cases[] = {
        {{1}, "front", {0, 3, 2, 1}},
        {{1}, "back", {1, 0, 2, 3}},
        {{1}, "front1", {0, 2, 1, 3}},
        {{1}, "back1", {1, 0, 2, 3}},
        {{3}, "front", {0, 1, 2, 3}},
        {{0}, "back", {0, 1, 2, 3}},
        {{3}, "front1", {0, 1, 2, 3}},
        {{0}, "back1", {0, 1, 2, 3}},
        {{1}, "top", {0, 1, 2, 3}},
        {{}, "front", {0, 1, 2, 3}},
        {{2, 1}, "front", {0, 3, 2, 1}},  // the first in list order moves, not in pick order
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.posit);
        CDraw d;
        std::vector<CFigure*> f;
        for (int i = 0; i < 4; ++i) {
            f.push_back(new CLine(P(0, 10 * i), P(100, 10 * i)));
            d.create(f.back());
        }
        for (int i : c.selected) {
            f[size_t(i)]->linestate = CFigure::D1;
            d.vs.push_back(f[size_t(i)]);
        }
        d.candraw = false;
        const size_t records = d.undoList.size();
        d.pos(c.posit);
        std::vector<CFigure*> expected;
        for (int i : c.order)
            expected.push_back(f[size_t(i)]);
        EXPECT_EQ(d.fig, expected);
        EXPECT_FALSE(d.candraw);
        EXPECT_EQ(d.undoList.size(), records);
    }
}

TEST_F(ClipboardTest, GetselectAnswersTheLastHit)
{
    EXPECT_FALSE(draw.getselect());
    draw.Bminus = true;
    EXPECT_TRUE(draw.getselect());
}

}  // namespace

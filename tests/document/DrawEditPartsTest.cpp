// The drawing's trim, extend, clip and offset commands and its node and constraint
// commands, seen from the figure list: which figures they reach, what replaces what,
// which undo records and redraw requests they leave, and how the picks kept between
// presses behave. In the drawing view one unit is one pixel.
#include "support/FigureState.h"
#include "DrawEditFixture.h"
#include "document/Draw.h"
#include "figure/Constraint.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stack>
#include <string>
#include <utility>
#include <vector>

namespace {

// A plain figure that counts the hit tests trim and extend run on it.
class CountedFigure : public CFigure {
public:
    bool inRegion(CVector point) override
    {
        ++tests;
        return CFigure::inRegion(point);
    }
    int tests = 0;
};

// The nodes of every listed figure, one list per figure, the lists in order of their
// first node: the drawing's shapes whatever the figures' places in the list.
using Shapes = std::vector<std::vector<std::pair<double, double>>>;
Shapes shapesOf(const CDraw& d)
{
    Shapes out;
    for (int i = 0; i < std::min(d.fit, int(d.fig.size())); ++i) {
        std::vector<std::pair<double, double>> nodes;
        for (const CVector& v : d.fig[std::size_t(i)]->mesh.getVectors())
            nodes.emplace_back(v.x, v.y);
        out.push_back(nodes);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// What the last SplitsOnTrim was handed (the figure itself is gone afterwards).
struct TrimSeen {
    std::vector<CVector> clicks;
    int cutterNodes = -1;
};
TrimSeen lastTrim;

// Trims into two new figures, as the curves and circles do.
class SplitsOnTrim : public CFigure {
public:
    std::vector<CFigure*> Trim(std::vector<CVector>& click, CFigure* cutter, bool, bool) override
    {
        lastTrim.clicks = click;
        lastTrim.cutterNodes = cutter ? cutter->mesh.Vcount() : -1;
        return {chainFigure({P(0, 0), P(30, 0)}), chainFigure({P(70, 0), P(100, 0)})};
    }
};

// Hands back nothing usable: a null entry and itself.
class BadPiecesOnTrim : public CFigure {
public:
    std::vector<CFigure*> Trim(std::vector<CVector>&, CFigure*, bool, bool) override { return {nullptr, this}; }
};

// Fails with something that is not a standard exception.
class ThrowsOnTrim : public CFigure {
public:
    std::vector<CFigure*> Trim(std::vector<CVector>&, CFigure*, bool, bool) override { throw 42; }
};

// Breaks into one real piece and a null entry.
class BreaksWithHole : public CFigure {
public:
    std::vector<CFigure*> breakcurve2(CVector v1, CVector) override
    {
        return {nullptr, chainFigure({P(0, 0), P(v1.x, 0)})};
    }
};

class DrawEditPartsTest : public ::testing::Test {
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
        resetFigureState();
    }

    CFigure* put(CFigure* f, bool selected)
    {
        draw.create(f);
        if (selected)
            draw.vs.push_back(f);
        return f;
    }
    template <class T>
    T* putChain(const std::vector<CVector>& pts, bool selected)
    {
        auto* f = new T();
        chain(*f, pts);
        put(f, selected);
        return f;
    }

    CDraw draw;
};

// ---- trim ------------------------------------------------------------------------------

TEST_F(DrawEditPartsTest, TrimOnEmptySpaceChangesNothingAndAsksNoRedraw)
{
    CFigure* line = put(chainFigure({P(0, 0), P(100, 0)}), false);
    put(chainFigure({P(50, -10), P(50, 10)}), true);
    const size_t records = draw.undoList.size();
    draw.candraw = false;

    EXPECT_TRUE(draw.Trim(nullptr, P(300, 300), false));
    EXPECT_FALSE(draw.candraw);
    EXPECT_EQ(draw.fit, 2);
    EXPECT_EQ(line->mesh.Ecount(), 1);
    EXPECT_EQ(draw.undoList.size(), records);
}

// Two lines equally near the point: the trim takes the topmost (the later) alone.
TEST_F(DrawEditPartsTest, TrimActsOnTheTopmostOfTheFiguresNearestThePointOnly)
{
    CFigure* first = put(chainFigure({P(0, 0), P(100, 0)}), false);
    CFigure* second = put(chainFigure({P(0, 0), P(100, 0)}), false);
    put(chainFigure({P(30, -10), P(30, 10)}), true);
    put(chainFigure({P(70, -10), P(70, 10)}), true);
    const size_t records = draw.undoList.size();
    draw.candraw = false;

    EXPECT_TRUE(draw.Trim(nullptr, P(50, 1), true));  // Ctrl held: same result

    EXPECT_EQ(second->mesh.Ecount(), 2);  // 0-30 and 70-100 left
    EXPECT_EQ(first->mesh.Ecount(), 1);   // untouched
    EXPECT_EQ(draw.fig[1], second);       // trimmed in place, at its index
    // Its state before is recorded, so that undo gives it back.
    ASSERT_EQ(draw.undoList.size(), records + 1);
    EXPECT_EQ(draw.undoList.top(), "Memento");
    EXPECT_EQ(draw.undoList.topRecord().memento()->getF(), second);
    EXPECT_TRUE(draw.candraw);
}

TEST_F(DrawEditPartsTest, TrimReplacesAFigureThatComesBackInPieces)
{
    put(chainFigure({P(0, 50), P(100, 50)}), false);  // handle "0", not under the point
    auto* curve = putChain<SplitsOnTrim>({P(0, 0), P(100, 0)}, false);  // "1"
    CFigure* c1 = put(chainFigure({P(30, -10), P(30, 10)}), true);    // "2"
    CFigure* c2 = put(chainFigure({P(70, -10), P(70, 10)}), true);    // "3"
    draw.vs.push_back(curve);  // the trimmed figure may be selected too
    draw.candraw = false;
    lastTrim = {};

    EXPECT_TRUE(draw.Trim(nullptr, P(50, 0), false));

    // The cutter held the nodes of all three selected figures; the click is v.
    EXPECT_EQ(lastTrim.cutterNodes, 6);
    ASSERT_EQ(lastTrim.clicks.size(), 1u);
    EXPECT_NEAR(lastTrim.clicks[0].x, 50, 1e-9);
    ASSERT_EQ(draw.fig.size(), 5u);
    EXPECT_EQ(draw.fit, 5);
    EXPECT_EQ(draw.fig[1], c1);  // later figures moved down by one
    EXPECT_EQ(draw.fig[2], c2);
    EXPECT_EQ(draw.fig[3]->gethandle(), "4");
    EXPECT_EQ(draw.fig[4]->gethandle(), "5");
    EXPECT_NEAR(draw.fig[3]->mesh.Vector(1).x, 30, 1e-6);
    EXPECT_NEAR(draw.fig[4]->mesh.Vector(0).x, 70, 1e-6);
    EXPECT_EQ(draw.vs, (std::vector<CFigure*>{c1, c2}));  // the trimmed figure is gone
    EXPECT_TRUE(draw.candraw);

    const std::vector<CString> n = names(draw.undoList);
    ASSERT_GE(n.size(), 3u);
    EXPECT_EQ((std::vector<CString>(n.end() - 3, n.end())), (std::vector<CString>{"delete", "create", "create"}));
    const CUndoRecord& del = draw.undoList.records()[n.size() - 3];
    ASSERT_NE(del.memento(), nullptr);
    ASSERT_NE(del.memento()->getCopy(), nullptr);
    EXPECT_EQ(del.memento()->getCopy()->mesh.Ecount(), 1);  // the state before the trim
}

TEST_F(DrawEditPartsTest, TrimIgnoresNullAndSelfPieces)
{
    auto* f = putChain<BadPiecesOnTrim>({P(0, 0), P(100, 0)}, false);
    put(chainFigure({P(50, -10), P(50, 10)}), true);

    EXPECT_TRUE(draw.Trim(nullptr, P(20, 0), false));
    ASSERT_EQ(draw.fig.size(), 2u);
    EXPECT_EQ(draw.fig[0], f);  // nothing to replace it with: it stays
    // Kept as trimmed in place: its state before is recorded.
    EXPECT_EQ(names(draw.undoList), (std::vector<CString>{"create", "create", "Memento"}));
}

TEST_F(DrawEditPartsTest, TrimFailureOfAnyKindShowsTheMessageAndStillAsksRedraw)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    putChain<ThrowsOnTrim>({P(0, 0), P(100, 0)}, false);
    put(chainFigure({P(50, -10), P(50, 10)}), true);
    draw.candraw = false;

    EXPECT_TRUE(draw.Trim(nullptr, P(20, 0), false));
    ASSERT_EQ(sink.messages.size(), 1u);
    EXPECT_EQ(sink.messages[0], "Trim Undo and Object Creation Error");
    EXPECT_EQ(draw.fit, 2);
    EXPECT_TRUE(draw.candraw);
}

TEST_F(DrawEditPartsTest, OneUndoTakesATrimOrExtendBackWholeAndOneRedoDoesItAgain)
{
    struct Case {
        const char* what;
        std::vector<std::vector<CVector>> lines, selected;
        bool pieces;  // the target is a figure that trims into new figures
        std::function<void(CDraw&)> act;
    };
    const Case cases[] = {
        {"trim of a line in place between two cutters",
         {{P(0, 0), P(100, 0)}},
         {{P(30, -10), P(30, 10)}, {P(70, -10), P(70, 10)}},
         false,
         [](CDraw& d) { d.Trim(nullptr, P(50, 1), false); }},
        {"trim into two pieces",
         {{P(0, 0), P(100, 0)}},
         {{P(30, -10), P(30, 10)}, {P(70, -10), P(70, 10)}},
         true,
         [](CDraw& d) { d.Trim(nullptr, P(50, 0), false); }},
        {"extend of two lines under the press to a wall",
         {{P(0, 0), P(10, 0)}, {P(0, 1), P(10, 1)}},
         {{P(20, -10), P(20, 10)}},
         false,
         [](CDraw& d) { d.extend(P(5, 0)); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        CDraw draw;
        draw.initVect();
        draw.VinitVect();
        for (const auto& l : k.lines) {
            CFigure* f = k.pieces ? new SplitsOnTrim() : new CFigure();
            chain(*f, l);
            draw.create(f);
        }
        for (const auto& l : k.selected) {
            draw.create(chainFigure(l));
            draw.vs.push_back(draw.fig.back());
        }
        const std::size_t records = draw.undoList.size();
        const Shapes before = shapesOf(draw);

        k.act(draw);
        const Shapes after = shapesOf(draw);
        ASSERT_NE(after, before);

        std::string cmd;
        draw.undo(cmd, true);
        EXPECT_EQ(shapesOf(draw), before);
        EXPECT_EQ(draw.undoList.size(), records);
        EXPECT_EQ(draw.fit, int(k.lines.size() + k.selected.size()));

        draw.redo(nullptr, cmd);
        EXPECT_EQ(shapesOf(draw), after);
        EXPECT_TRUE(draw.redoList.empty());

        // And back once more: the redone step is one step again.
        draw.undo(cmd, true);
        EXPECT_EQ(shapesOf(draw), before);
        EXPECT_EQ(draw.undoList.size(), records);
    }
}

TEST_F(DrawEditPartsTest, TrimAndExtendHitTestOnlyTheFiguresNearThePress)
{
    // A field of short segments far from the press: trim and extend come out as
    // without the field, and no figure of the field is hit-tested.
    std::vector<CountedFigure*> field;
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 10; ++j)
            field.push_back(putChain<CountedFigure>({P(400 + 12 * i, 400 + 12 * j), P(405 + 12 * i, 400 + 12 * j)}, false));
    CFigure* cut = put(chainFigure({P(0, 0), P(100, 0)}), false);
    CFigure* shortLine = put(chainFigure({P(0, 50), P(10, 50)}), false);
    CFigure* wall = put(chainFigure({P(30, -10), P(30, 60)}), true);
    put(chainFigure({P(70, -10), P(70, 10)}), true);

    EXPECT_TRUE(draw.Trim(nullptr, P(50, 1), false));
    EXPECT_EQ(cut->mesh.Ecount(), 2);  // 0-30 and 70-100 left
    draw.vs = {wall};
    draw.extend(P(5, 50));
    EXPECT_NEAR(shortLine->mesh.Vector(1).x, 30, 1e-6);
    EXPECT_NEAR(shortLine->mesh.Vector(0).x, 0, 1e-6);
    for (const CountedFigure* f : field)
        EXPECT_EQ(f->tests, 0);
}

// ---- extend, clip, offset ------------------------------------------------------------

TEST_F(DrawEditPartsTest, ExtendAndClipReachEveryFigureUnderThePoint)
{
    CFigure* a = put(chainFigure({P(0, 0), P(10, 0)}), false);
    CFigure* b = put(chainFigure({P(0, 1), P(10, 1)}), false);
    CFigure* wall = put(chainFigure({P(20, -10), P(20, 10)}), true);

    draw.candraw = false;
    draw.extend(P(5, 0));
    EXPECT_NEAR(a->mesh.Vector(1).x, 20, 1e-6);
    EXPECT_NEAR(b->mesh.Vector(1).x, 20, 1e-6);
    EXPECT_NEAR(a->mesh.Vector(0).x, 0, 1e-6);  // the far end stays
    EXPECT_TRUE(draw.candraw);                   // the longer lines must be drawn

    draw.clip(P(5, 0));
    draw.clip(P(5, 0));  // a second time adds nothing
    EXPECT_EQ(a->extrasView().clipshape, (std::vector<CFigure*>{wall}));
    EXPECT_EQ(b->extrasView().clipshape, (std::vector<CFigure*>{wall}));
}

TEST_F(DrawEditPartsTest, ExtendAndClipWithoutSelectionOrTargetChangeNothing)
{
    CFigure* a = put(chainFigure({P(0, 0), P(10, 0)}), false);
    put(chainFigure({P(20, -10), P(20, 10)}), false);

    draw.candraw = false;
    draw.extend(P(5, 0));  // nothing selected
    draw.clip(P(5, 0));
    EXPECT_NEAR(a->mesh.Vector(1).x, 10, 1e-6);
    EXPECT_TRUE(a->extrasView().clipshape.empty());

    draw.vs = {draw.fig[1]};
    draw.candraw = false;
    draw.extend(P(300, 300));  // nothing under the point
    EXPECT_FALSE(draw.candraw);
    EXPECT_NEAR(a->mesh.Vector(1).x, 10, 1e-6);
}

TEST_F(DrawEditPartsTest, OffsetAppendsOneUnselectedCopyPerSelectedFigure)
{
    // Upward segments: the offset goes to their left, towards -x.
    const double xs[3] = {0, 50, 100};
    std::vector<CFigure*> src;
    for (double x : xs)
        src.push_back(put(chainFigure({P(x, -10), P(x, 10)}), true));
    // Shown selected, as a settled selection is: clicked, in the selected state.
    for (CFigure* s : src) {
        s->select_full();
        s->selectSM(nullptr);
        s->setclick(true);
    }
    draw.candraw = false;

    draw.Offset(20);

    ASSERT_EQ(draw.fig.size(), 6u);
    EXPECT_EQ(draw.fit, 6);
    EXPECT_EQ(draw.vs, src);
    for (int i = 0; i < 3; ++i) {
        CFigure* c = draw.fig[size_t(3 + i)];
        EXPECT_EQ(c->gethandle(), std::to_string(3 + i));
        EXPECT_NEAR(c->mesh.Vector(0).x, xs[i] - 20, 1e-4) << i;
        EXPECT_NEAR(src[size_t(i)]->mesh.Vector(0).x, xs[i], 1e-9) << i;
    }
    EXPECT_EQ(names(draw.undoList), std::vector<CString>(6, "create"));
    EXPECT_TRUE(draw.candraw);
    // The copies show no handles at their next drawing (its step of the pick machine).
    for (int i = 3; i < 6; ++i) {
        draw.fig[size_t(i)]->selectSM(nullptr);
        EXPECT_FALSE(draw.fig[size_t(i)]->inselectedstate()) << i;
    }

    // One undo takes the three copies away, a second nothing of the sources.
    std::string cmd;
    draw.undo(cmd, true);
    EXPECT_EQ(draw.fig, src);
    draw.undo(cmd, true);
    EXPECT_EQ(draw.fig.size(), 2u) << "the creations before are steps of their own";
    draw.redo(nullptr, cmd);
    draw.redo(nullptr, cmd);
    ASSERT_EQ(draw.fig.size(), 6u) << "one redo brings the copies back";

    draw.vs.clear();
    draw.Offset(20);
    EXPECT_EQ(draw.fit, 6);
}

// ---- node edits ------------------------------------------------------------------------

TEST_F(DrawEditPartsTest, BreakcurveUsesTwoPicksOnTheSameFigure)
{
    auto* f = putChain<BreaksWithHole>({P(0, 0), P(100, 0)}, false);
    CFigure* g = put(chainFigure({P(0, 100), P(100, 100)}), false);

    // A pick on g, then the selection changes to f: g's point does not lie on f
    // and is not used with f's pick.
    draw.vs = {g};
    EXPECT_FALSE(draw.breakcurve(P(80, 100)));
    draw.vs = {f};
    EXPECT_FALSE(draw.breakcurve(P(30, 0)));
    EXPECT_EQ(draw.fit, 2);

    // The second pick on f breaks it; the null entry is no piece.
    EXPECT_TRUE(draw.breakcurve(P(60, 0)));
    ASSERT_EQ(draw.fig.size(), 2u);
    EXPECT_EQ(draw.fig[0], g);
    EXPECT_NEAR(draw.fig[1]->mesh.Vector(1).x, 30, 1e-6);  // first pick kept first
    EXPECT_TRUE(draw.vs.empty());
    const std::vector<CString> n = names(draw.undoList);
    EXPECT_EQ(std::vector<CString>(n.end() - 2, n.end()), (std::vector<CString>{"delete", "create"}));
}

TEST_F(DrawEditPartsTest, NodeCommandsIgnoreAStaleSelection)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 0)}), false);
    draw.vs = {nullptr};
    EXPECT_FALSE(draw.addnode(P(50, 0), nullptr));
    EXPECT_FALSE(draw.deletenode(P(50, 0), nullptr));
    EXPECT_FALSE(draw.breakcurve(P(50, 0)));
    EXPECT_FALSE(draw.closecurve(P(50, 0), nullptr));
    draw.Offset(5);
    draw.extend(P(50, 0));
    draw.clip(P(50, 0));
    EXPECT_EQ(draw.fit, 1);
    EXPECT_EQ(a->mesh.Ecount(), 1);
}

// ---- constraints -----------------------------------------------------------------------

TEST_F(DrawEditPartsTest, PointConstraintSkipsRepeatsAndGoneFigures)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 0)}), true);
    CFigure* b = put(chainFigure({P(0, 200), P(100, 200)}), true);
    CFigure* c = put(chainFigure({P(0, 400), P(100, 400)}), true);

    EXPECT_FALSE(draw.pointconstraint(P(100, 0)));  // a's node
    EXPECT_FALSE(draw.pointconstraint(P(100, 0)));  // the same node again: not counted
    EXPECT_TRUE(draw.pointconstraint(P(0, 200)));   // b's node: binds a and b
    ASSERT_NE(b->extrasView().constraint, nullptr);
    EXPECT_EQ(b->extrasView().constraint->f1, a);
    EXPECT_EQ(b->extrasView().constraint->f2, b);

    // A pick on a figure that is deleted before the second pick is forgotten.
    EXPECT_FALSE(draw.pointconstraint(P(0, 0)));  // a's other node
    draw.vs = {a};
    draw.deleteObject(nullptr);
    draw.vs = {b, c};
    EXPECT_FALSE(draw.pointconstraint(P(100, 200)));
    EXPECT_TRUE(draw.pointconstraint(P(100, 400)));
    ASSERT_NE(c->extrasView().constraint, nullptr);
    EXPECT_EQ(c->extrasView().constraint->type, CConstraint::pointToPoint);
    EXPECT_EQ(c->extrasView().constraint->f1, b);
    EXPECT_EQ(c->extrasView().constraint->f2, c);
}

TEST_F(DrawEditPartsTest, EdgeConstraintPicksFollowTheMode)
{
    CFigure* a = put(chainFigure({P(0, 0), P(100, 10)}), true);
    CFigure* b = put(chainFigure({P(0, 200), P(10, 300)}), true);
    CFigure* c = put(chainFigure({P(200, 0), P(300, 50)}), true);

    // A miss changes nothing.
    EXPECT_FALSE(draw.vectorconstraint(P(500, 500), 0));

    // Parallel picks make nothing and start over after two.
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 3));
    EXPECT_FALSE(draw.vectorconstraint(P(5, 250), 3));
    EXPECT_EQ(a->extrasView().constraint, nullptr);
    EXPECT_EQ(b->extrasView().constraint, nullptr);

    // A perpendicular pick, then the mode changes: the new mode starts afresh.
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 2));
    EXPECT_FALSE(draw.vectorconstraint(P(5, 250), -1));
    EXPECT_EQ(b->extrasView().constraint, nullptr);
    EXPECT_TRUE(draw.vectorconstraint(P(250, 25), -1));  // b's edge and c's edge
    ASSERT_NE(c->extrasView().constraint, nullptr);
    EXPECT_EQ(c->extrasView().constraint->type, CConstraint::edgeToEdge);
    EXPECT_EQ(c->extrasView().constraint->f1, b);
    EXPECT_EQ(c->extrasView().constraint->f2, c);

    // The same edge twice cannot be perpendicular to itself.
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 2));
    EXPECT_FALSE(draw.vectorconstraint(P(50, 5), 2));
    EXPECT_TRUE(draw.vectorconstraint(P(5, 250), 2));
    ASSERT_NE(b->extrasView().constraint, nullptr);
    EXPECT_EQ(b->extrasView().constraint->type, CConstraint::perpendicular);
    EXPECT_EQ(b->extrasView().constraint->f1, a);
}

}  // namespace

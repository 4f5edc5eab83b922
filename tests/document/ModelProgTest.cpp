// The drawing's programmatic chamfer, fillet, group and surfaces: two lines given with
// curve parameters in place of the tools' clicks, the corner made, the lines trimmed
// and one undo step taking it all back; the refusals and their messages; the group of
// the selection; the surfaces of the selection with the cap bits.
#include "FigureBytes.h"
#include "support/FigureState.h"
#include "annotation/DimA.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "platform/MemFile.h"
#include "platform/Message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace figurebytes;

// Drives CDraw's commands directly, without a device context: the helpers lay down lines, one
// command runs, and the outcome is read from the figure list, the undo list, the handle count and
// the serialized bytes. Snapshots have to be taken after the input figures exist and just before
// the command, because undo and refusal are both judged by equality with them. Chamfer length,
// fillet radius and extrusion length live in statics outside the drawing, so the fixture puts them
// back after each test. Tests that loop over different setups call SetUp again to begin with an
// empty drawing.
CVector P(double x, double y) { return CVector(x, y, 0, 1); }

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// The mesh vertices of f are the points want, in any order.
::testing::AssertionResult hasNodes(CFigure* f, std::vector<CVector> want, double tol = 1e-6)
{
    // A local copy, since matched nodes are erased from it below.
    std::vector<CVector> got = f->mesh.getVectors();
    // The text is built before matching starts, so a failure lists all the nodes and not just
    // those still unmatched.
    std::string all;
    for (const CVector& g : got)
        all += " (" + std::to_string(g.x) + ", " + std::to_string(g.y) + ")";
    // With equal sizes and one distinct node used up for each wanted point, no extra node can
    // remain unnoticed at the end.
    if (got.size() != want.size())
        return ::testing::AssertionFailure() << got.size() << " nodes:" << all;
    for (const CVector& w : want) {
        const auto hit = std::find_if(got.begin(), got.end(), [&](const CVector& g) { return dist(g, w) < tol; });
        if (hit == got.end())
            return ::testing::AssertionFailure() << "no node at (" << w.x << ", " << w.y << "):" << all;
        // Erasing the hit makes repeated points count: wanting A twice from nodes A and B fails on
        // the second A.
        got.erase(hit);
    }
    return ::testing::AssertionSuccess();
}

class ModelProgTest : public ::testing::Test {
protected:
    // Also called by the looping tests in mid-test. The new CDraw is constructed before the
    // assignment destroys the former one, and figure pointers from one round must not be carried
    // into the next.
    void SetUp() override
    {
        resetFigureState();
        draw = std::make_unique<CDraw>();
    }
    void TearDown() override
    {
        // The drawing goes first, so its destructor runs before the shared state is reset.
        draw.reset();
        // These statics outlive the fixture: one test leaves the chamfer length at 20, another
        // leaves EXTRUSC at 40, and a later test would inherit them.
        CDimA::setChamfParam(0);
        CDimA::setFiltParam(0);
        CBezier::EXTRUSC = 100.0f;
        resetFigureState();
    }

    CLine* addLine(std::vector<CVector> pts)
    {
        auto* l = new CLine(pts);
        l->updatecore();
        draw->create(l, -1);
        return l;
    }
    // The corner of the tests: a along +x from the origin, b along +y from it.
    void corner()
    {
        a = addLine({P(0, 0), P(100, 0)});
        b = addLine({P(0, 0), P(0, 100)});
    }
    // The command text is ignored; the tests judge an undo by the state of the drawing.
    void undoOnce()
    {
        std::string cmd;
        draw->undo(cmd, true);
    }

    std::unique_ptr<CDraw> draw;
    // Both stay null until corner() runs.
    CLine* a = nullptr;
    CLine* b = nullptr;
};

TEST_F(ModelProgTest, ChamferCutsTheCornerAtTheLengthAndOneUndoTakesItBack)
{
    corner();
    const std::vector<Bytes> before = drawingBytes(*draw);
    // Counted after the two lines were added, so the final comparison covers the chamfer's own
    // records only.
    const std::size_t records = draw->undoList.size();
    const int count = draw->count;

    // Parameter 0.5 names the midpoints (50, 0) and (0, 50), which tell the sides to keep. The
    // length 10 is measured from the corner along each line, giving the cut ends (10, 0) and (0,
    // 10).
    draw->Chamfer(a, 0.5f, b, 0.5f, 10);

    ASSERT_EQ(draw->fig.size(), 3u);
    CFigure* cut = draw->fig.back();
    EXPECT_EQ(cut->getName(), "CLine");
    EXPECT_TRUE(hasNodes(cut, {P(10, 0), P(0, 10)}));
    EXPECT_TRUE(hasNodes(a, {P(10, 0), P(100, 0)}));
    EXPECT_TRUE(hasNodes(b, {P(0, 10), P(0, 100)}));
    // The new line takes the handle the count had, and the count moves on.
    EXPECT_EQ(cut->gethandle(), std::to_string(count));
    EXPECT_EQ(draw->count, count + 1);
    EXPECT_EQ(cut->getLayer().handle, draw->currlayer.handle);

    // This single step has to remove the cut and give both trimmed lines their old ends at the
    // origin.
    undoOnce();
    EXPECT_EQ(drawingBytes(*draw), before);
    EXPECT_EQ(draw->undoList.size(), records);
}

TEST_F(ModelProgTest, FilletRoundsTheCornerWithTheRadiusAndOneUndoTakesItBack)
{
    corner();
    const std::vector<Bytes> before = drawingBytes(*draw);

    // At a right angle the tangent points lie radius / tan(45°) = 10 from the corner, so the lines
    // are trimmed exactly as by a chamfer of 10.
    draw->Fillet(a, 0.5f, b, 0.5f, 10);

    ASSERT_EQ(draw->fig.size(), 3u);
    auto* arc = dynamic_cast<CCercle*>(draw->fig.back());
    ASSERT_NE(arc, nullptr);
    // Tangent at (10, 0) and (0, 10): the quarter circle about (10, 10).
    EXPECT_TRUE(hasNodes(a, {P(10, 0), P(100, 0)}));
    EXPECT_TRUE(hasNodes(b, {P(0, 10), P(0, 100)}));
    EXPECT_NEAR(dist(arc->Ct, P(10, 10)), 0, 1e-6);
    ASSERT_GE(arc->ContP.size(), 2u);
    const CVector e1 = arc->ContP.front(), e2 = arc->ContP.back();
    // The arc may run either way, so each tangent point is compared with both ends. The points are
    // about 14.1 apart, so one end cannot satisfy both checks.
    EXPECT_NEAR(std::min(dist(e1, P(10, 0)), dist(e2, P(10, 0))), 0, 1e-6);
    EXPECT_NEAR(std::min(dist(e1, P(0, 10)), dist(e2, P(0, 10))), 0, 1e-6);

    undoOnce();
    EXPECT_EQ(drawingBytes(*draw), before);
}

TEST_F(ModelProgTest, ParametersAtBothEndsOfTheIntervalAreAccepted)
{
    corner();
    CCaptureMessageSink messages;
    // Messages go to the capturing sink while this scope lives, which covers both chamfers below.
    CMessageSinkScope scope(&messages);
    // The far ends pick the same sides as the middles did.
    draw->Chamfer(a, 1.0f, b, 1.0f, 10);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(draw->fig.size(), 3u);
    EXPECT_TRUE(hasNodes(draw->fig.back(), {P(10, 0), P(0, 10)}));

    auto* c = addLine({P(200, 0), P(300, 0)});
    auto* d = addLine({P(200, 0), P(200, 100)});
    // Parameter 0 on c is the corner point (200, 0) itself. This call checks that the lower bound
    // is accepted, not which shape results.
    draw->Chamfer(c, 0.0f, d, 1.0f, 10);
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ModelProgTest, RefusedCallsShowTheirMessageAndChangeNothing)
{
    corner();
    ASSERT_TRUE(draw->AddCircle(P(300, 300), 20));
    CFigure* circle = draw->fig.back();
    auto* far1 = addLine({P(500, 0), P(600, 0)});
    auto* far2 = addLine({P(500, 20), P(600, 20)});  // parallel to far1
    // Lives on the stack and is never handed to create, so the drawing must refuse it by
    // membership though it meets line a at the origin.
    CLine outside({P(0, 0), P(0, -50)});               // not in the drawing
    // Every ordered comparison with NaN is false, so a range test written as "below 0 or above 1"
    // would let it through; the row expects the interval message.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const char* interval = "The two parameter values should be in the Interval [0,1]";

    struct Row {
        const char* what;
        bool fillet;
        CFigure *f1, *f2;
        float u1, u2;
        const char* message;  // null: none
    } rows[] = {
        {"first parameter past the end", false, a, b, 1.01f, 0, interval},
        {"second parameter before the start", false, a, b, 0.5f, -0.01f, interval},
        {"parameter not a number", false, a, b, nan, 0.5f, interval},
        {"fillet parameter past the end", true, a, b, 0.5f, 2, interval},
        {"circle first", false, circle, b, 0.5f, 0.5f, "You can chamfer only line"},
        {"circle second", false, a, circle, 0.5f, 0.5f, "You can chamfer only line"},
        {"fillet of a circle", true, circle, a, 0.5f, 0.5f, "You can Fillet only line"},
        {"figure not in the drawing", false, a, &outside, 0.5f, 0.5f, nullptr},
        {"no figure", true, nullptr, b, 0.5f, 0.5f, nullptr},
        {"parallel lines", false, far1, far2, 0.5f, 0.5f, nullptr},
        {"fillet of parallel lines", true, far1, far2, 0.5f, 0.5f, nullptr},
    };
    // All rows share one drawing, which works because a refusal leaves it as it was; the snapshots
    // are still taken anew for each row.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::vector<Bytes> before = drawingBytes(*draw);
        const std::size_t records = draw->undoList.size();
        const int count = draw->count;
        // A new sink for each row, so the count of one below cannot include an earlier row's
        // message. It is declared before the scope and therefore outlives it.
        CCaptureMessageSink messages;
        CMessageSinkScope scope(&messages);
        if (r.fillet)
            draw->Fillet(r.f1, r.u1, r.f2, r.u2, 10);
        else
            draw->Chamfer(r.f1, r.u1, r.f2, r.u2, 10);
        if (r.message) {
            // Fatal on mismatch, because the next line indexes the first message.
            ASSERT_EQ(messages.messages.size(), 1u);
            EXPECT_EQ(messages.messages[0], r.message);
        } else {
            EXPECT_TRUE(messages.messages.empty());
        }
        EXPECT_EQ(drawingBytes(*draw), before);
        EXPECT_EQ(draw->undoList.size(), records);
        EXPECT_EQ(draw->count, count);
    }
}

TEST_F(ModelProgTest, AChamferToolWaitingForItsSecondClickStillCompletes)
{
    corner();
    auto* c = addLine({P(200, 0), P(300, 0)});
    auto* d = addLine({P(200, 0), P(200, 100)});
    draw->Create(nullptr, "Chamfer", P(250, 0));  // the tool's first click, on c

    // A complete programmatic command between the two clicks must leave the tool's remembered
    // first line alone.
    draw->Fillet(a, 0.5f, b, 0.5f, 10);
    // Four lines and the fillet's arc.
    ASSERT_EQ(draw->fig.size(), 5u);

    // The tool takes its length from this static, not from an argument. It is set after the first
    // click, so the cut at 20 shows that the second click uses the current value.
    CDimA::setChamfParam(20);
    draw->Create(nullptr, "Chamfer", P(200, 50));  // its second click, on d
    ASSERT_EQ(draw->fig.size(), 6u);
    EXPECT_TRUE(hasNodes(draw->fig.back(), {P(220, 0), P(200, 20)}));
    EXPECT_TRUE(hasNodes(c, {P(220, 0), P(300, 0)}));
    EXPECT_TRUE(hasNodes(d, {P(200, 20), P(200, 100)}));
}

TEST_F(ModelProgTest, GroupMakesOneGroupOfTheSelectionAndTheGivenFiguresUndoneInOneStep)
{
    struct Row {
        const char* what;
        std::vector<int> selected;  // indices of the three lines selected first
        int f1, f2;                 // indices given, -1 none
        std::size_t members;        // 0: no group
    } rows[] = {
        {"the selection", {0, 2}, -1, -1, 2},
        {"two given figures", {}, 0, 1, 2},
        {"the selection and a given figure", {1}, 2, -1, 2},
        {"a figure given twice", {0}, 0, -1, 0},
        {"one figure", {}, 1, -1, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        // The previous row may have grouped or selected its lines, so each row gets a new drawing.
        SetUp();
        CLine* lines[] = {addLine({P(0, 0), P(10, 0)}), addLine({P(0, 5), P(10, 5)}), addLine({P(0, 9), P(10, 9)})};
        for (int i : r.selected)
            draw->Select(lines[i], nullptr, true);
        const std::vector<Bytes> before = drawingBytes(*draw);
        const std::size_t records = draw->undoList.size();

        draw->Group(r.f1 < 0 ? nullptr : lines[r.f1], r.f2 < 0 ? nullptr : lines[r.f2]);

        if (r.members == 0) {
            EXPECT_EQ(draw->fig.size(), 3u);
            EXPECT_EQ(draw->undoList.size(), records);
            continue;
        }
        // The members leave the top-level list and the group joins it: 3 - 2 + 1 = 2.
        ASSERT_EQ(draw->fig.size(), 3 - r.members + 1);
        auto* g = dynamic_cast<CLibS*>(draw->fig.back());
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->elem.size(), r.members);
        EXPECT_TRUE(draw->vs.empty());
        undoOnce();
        EXPECT_EQ(draw->fig.size(), 3u);
        EXPECT_EQ(draw->undoList.size(), records);
        // The members come back whole (their order in the list may change).
        std::vector<Bytes> after = drawingBytes(*draw), want = before;
        // Both sides are sorted because undo may append the members in another order; only the set
        // of serialized figures has to match.
        std::sort(after.begin(), after.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(after, want);
    }
}

TEST_F(ModelProgTest, SurfacesFromTheSelectionEachWithItsOwnHandle)
{
    // Each profile is shifted by (5, 10) from the one before: (10, 0) to (20, 30), then (15, 10)
    // to (25, 40). They are all selected as they are made.
    auto profiles = [&](int n) {
        for (int k = 0; k < n; ++k)
            draw->Select(addLine({P(10 + 5 * k, 10 * k), P(20 + 5 * k, 10 * k + 30)}), nullptr, true);
    };
    struct Row {
        const char* kind;
        // The number made depends on the kind: extrus gives one surface per curve, simplerevol and
        // extrus2 one fewer than the curves, gextrusion a single one from three. A lone curve
        // under simplerevol therefore gives none.
        int curves, made;
    } rows[] = {
        {"simplerevol", 1, 0}, {"simplerevol", 3, 2}, {"extrus", 2, 2}, {"extrus2", 3, 2}, {"gextrusion", 3, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.kind) + " of " + std::to_string(r.curves));
        SetUp();
        profiles(r.curves);
        const int count = draw->count;
        EXPECT_EQ(draw->surface2(r.kind, 0, 0, 40), r.made);
        ASSERT_EQ(draw->fig.size(), std::size_t(r.curves + r.made));
        EXPECT_EQ(draw->count, count + r.made);
        std::vector<std::string> handles;
        for (int k = 0; k < r.made; ++k) {
            // New surfaces are appended after the curves, so with three curves the first one is at
            // index 3.
            auto* s = dynamic_cast<CBezier*>(draw->fig[std::size_t(r.curves + k)]);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isSurface());
            handles.push_back(s->gethandle());
        }
        std::sort(handles.begin(), handles.end());
        // unique only finds neighbouring duplicates, hence the sort; it returns the end exactly
        // when no handle repeats.
        EXPECT_EQ(std::unique(handles.begin(), handles.end()), handles.end());
    }
    // The length given to surface2 stays behind in the static after the call.
    EXPECT_EQ(CBezier::EXTRUSC, 40.0f);
}

TEST_F(ModelProgTest, CapBitsChooseTheTopAndTheBottomCap)
{
    // The surface command with the caps the bits stand for builds the same figure.
    const struct {
        // Bit 1 is the top cap and bit 2 the bottom cap, so 3 asks for both.
        short cap;
        bool top, bottom;
    } rows[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.cap);
        Bytes built[2];
        for (int via = 0; via < 2; ++via) {
            // Both routes start from an equally empty drawing, so that handles and counts cannot
            // make the bytes differ.
            SetUp();
            draw->Select(addLine({P(0, 0), P(30, 10)}), nullptr, true);
            const int made = via == 0 ? draw->surface2("extrus", 0, r.cap, 40)
                                      : draw->surface("extrus", 0, r.top, r.bottom, nullptr, 40);
            ASSERT_EQ(made, 1);
            // The serialized copy survives the next SetUp, which replaces the drawing.
            built[via] = bytesOf(draw->fig.back());
        }
        EXPECT_EQ(built[0], built[1]);
    }
}

}  // namespace

// Dimensions as a user makes them on a real X server: a drag from end to end of a
// line builds a linear dimension, the next click or drag sets its offset, and then it
// is finished: the next gesture, with any tool, makes a new figure and leaves the
// dimension where it was; a click that measures nothing leaves nothing behind.
#include "XvfbUser.h"

#include "annotation/Dim.h"
#include "annotation/DimL.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "support/DxfEntities.h"
#include "view/zarView.h"

#include <string>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::planeDistance;
using zar::xvfbuser::UserTest;

// The command ids of the dimension tools and of the tools the tests change to.
constexpr UINT kLine = 5030, kSelect = 5043, kCircle = 5040;
constexpr UINT kDimH = 5091, kDimV = 5094, kDimF = 5095, kDimR = 5097, kDimD = 5096;
constexpr UINT kDimL = 5092, kDimLH = 5128, kDimLV = 5127, kLeader = 40308, kDouble = 40309;

class DimensionUser : public UserTest {
protected:
    CFigure* last() { return drawing().fig.empty() ? nullptr : drawing().fig.back(); }
    CAABB box(CFigure* f) { return f->getbox(nullptr); }
    static std::string label(CFigure* dim)
    {
        auto* g = dynamic_cast<CLibS*>(dim);
        for (int i = 0; g && i < g->getnblibelemt(); ++i)
            if (auto* t = dynamic_cast<CTextZar*>(g->getEl(i)))
                return t->mtext.toStdString();
        return "(no label)";
    }
};

// The horizontal dimension step by step: the build on the line, the offset click, and
// then nothing more reaches it.
TEST_F(DimensionUser, HorizontalDimensionIsBuiltPlacedByAClickAndThenFinished)
{
    lineTool(P(-200, 0), P(100, 0));
    ASSERT_EQ(drawing().fig.size(), 1u);
    const std::vector<CVector> ends = points(drawing().fig[0]);
    command(kDimH);
    dragWorld(ends.front(), ends.back());
    ASSERT_EQ(drawing().fig.size(), 2u);
    auto* dim = dynamic_cast<CDim*>(last());
    ASSERT_NE(dim, nullptr);
    EXPECT_EQ(dim->style, CDim::horiz);
    ASSERT_EQ(dim->getnblibelemt(), 6);
    EXPECT_FALSE(dim->gethandle().empty());
    // Built on the line: the dimension line runs from end to end at the line's height.
    std::vector<CVector> dl = points(dim->getEl(1));
    EXPECT_NEAR(dl.front().y, 0, 3);
    EXPECT_NEAR(std::abs(dl.back().x - dl.front().x), 300, 4);

    // The click that sets the offset: the dimension line goes up to it, the extension
    // lines run from the line's ends past it.
    clickWorld(P(-50, 80));
    dl = points(dim->getEl(1));
    EXPECT_NEAR(dl.front().y, 80, 4);
    EXPECT_NEAR(dl.back().y, 80, 4);
    for (int i : {3, 4}) {
        const std::vector<CVector> ext = points(dim->getEl(i));
        EXPECT_NEAR(ext.front().y, 0, 3) << "extension line " << i;
        EXPECT_GT(ext.back().y, 80) << "extension line " << i;
    }
    const CAABB placed = box(dim);
    // The screen shows the dimension line at the offset.
    const QImage shot = screenshot("placed");
    const QPoint a = pixel(P(-150, 80)), b = pixel(P(50, 80));
    EXPECT_GT(inkPixels(shot, QRect(a.x(), a.y() - 2, b.x() - a.x(), 5)), (b.x() - a.x()) * 8 / 10);

    // Finished: another press and drag with the same tool makes a second dimension,
    // a drag with the line tool a line, and the first stays where the click put it.
    lineTool(P(-200, -150), P(0, -150));
    command(kDimH);
    dragWorld(P(-200, -150), P(0, -150));
    ASSERT_EQ(drawing().fig.size(), 4u);
    auto* second = dynamic_cast<CDim*>(last());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, dim);
    EXPECT_EQ(box(dim).min.y, placed.min.y);
    EXPECT_EQ(box(dim).max.y, placed.max.y);
    // A change of tool before the offset click ends the placement there.
    command(kSelect);
    dragWorld(P(300, 200), P(350, 260));
    command(kDimH);
    dragWorld(P(300, -200), P(360, -200));
    EXPECT_EQ(drawing().fig.size(), 5u);
    EXPECT_EQ(box(dim).min.y, placed.min.y);
    EXPECT_NEAR(points(second->getEl(1)).front().y, -150, 3) << "the second was not moved by the third";
}

// A click with a dimension tool that measures nothing (no drag) leaves no figure, and
// undo takes a dimension away in one step.
TEST_F(DimensionUser, AClickMakesNoEmptyDimensionAndUndoRemovesOne)
{
    for (UINT tool : {kDimH, kDimV, kDimF, kDimL, kLeader, kDouble}) {
        command(tool);
        clickWorld(P(-100, 50));
        clickWorld(P(60, -40));
        EXPECT_TRUE(drawing().fig.empty()) << "tool " << tool << " left " << drawing().fig.size() << " figures";
        command(kSelect);
    }
    command(kDimV);
    dragWorld(P(0, -100), P(0, 100));
    clickWorld(P(80, 0));
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_NE(label(last()).find(" m"), std::string::npos) << label(last());
    command(kSelect);
    view().setFocus();
    key("ctrl+z");
    EXPECT_TRUE(drawing().fig.empty());
}

// Every kind: made by its gesture, then finished: a line drawn next is a new figure and
// the dimension does not move.
TEST_F(DimensionUser, EveryKindIsFinishedAfterItsGesture)
{
    lineTool(P(-200, 0), P(100, 0));
    command(kCircle);
    dragWorld(P(250, 150), P(310, 150));
    command(kSelect);
    const auto circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 1u);

    struct Case {
        UINT tool;
        const char* what;
        std::function<void()> gesture;
        int children;
        const char* labelHas;  // null: no label to check
    };
    const Case cases[] = {
        {kDimH, "horizontal", [&] { dragWorld(P(-200, 0), P(100, 0)); clickWorld(P(0, 60)); }, 6, " m"},
        {kDimV, "vertical", [&] { dragWorld(P(-200, 0), P(-200, -120)); clickWorld(P(-260, -60)); }, 6, " m"},
        {kDimF, "free", [&] { dragWorld(P(-200, 0), P(100, 0)); dragWorld(P(0, 0), P(0, -70)); }, 6, " m"},
        {kDimL, "outer arrows", [&] { dragWorld(P(-200, 0), P(100, 0)); clickWorld(P(0, 90)); }, -1, " m"},
        {kDimLH, "outer arrows, horizontal", [&] { dragWorld(P(-200, 0), P(100, 0)); clickWorld(P(0, -90)); }, -1, " m"},
        {kDimLV, "outer arrows, free", [&] { dragWorld(P(-200, 0), P(100, 0)); clickWorld(P(0, 110)); }, -1, " m"},
        {kDimR, "radius", [&] { dragWorld(P(310, 150), P(360, 200)); }, 4, "R "},
        {kDimD, "diameter", [&] { clickWorld(P(250, 210)); }, 4, "D "},
        {kLeader, "leader", [&] { dragWorld(P(-100, 0), P(-50, 100)); }, 4, nullptr},
        {kDouble, "double line", [&] { dragWorld(P(-150, -200), P(150, -200)); }, 2, nullptr},
    };
    for (const Case& c : cases) {
        const std::size_t before = drawing().fig.size();
        command(c.tool);
        c.gesture();
        ASSERT_EQ(drawing().fig.size(), before + 1) << c.what;
        CFigure* dim = last();
        auto* group = dynamic_cast<CLibS*>(dim);
        ASSERT_NE(group, nullptr) << c.what;
        EXPECT_FALSE(dim->gethandle().empty()) << c.what;
        if (c.children > 0) {
            EXPECT_EQ(group->getnblibelemt(), c.children) << c.what;
        }
        if (c.labelHas) {
            EXPECT_NE(label(dim).find(c.labelHas), std::string::npos) << c.what << ": " << label(dim);
        }
        const CAABB made = box(dim);

        // The same tool's next drag makes a new figure of its own (or nothing, for
        // the circle tools off a circle), never moves this one.
        dragWorld(P(-300, 260), P(-240, 300));
        command(kLine);
        dragWorld(P(-350, -300), P(-250, -300));
        key("Escape");
        command(kSelect);
        EXPECT_EQ(box(dim).min.x, made.min.x) << c.what;
        EXPECT_EQ(box(dim).min.y, made.min.y) << c.what;
        EXPECT_EQ(box(dim).max.x, made.max.x) << c.what;
        EXPECT_EQ(box(dim).max.y, made.max.y) << c.what;
        // What the extra drags made goes again.
        while (drawing().fig.size() > before + 1)
            drawing().Delete(int(drawing().fig.size()) - 1);
    }
}

// A dimension's label is 3.5 high, and reopened it is 3.5 high still, in the DXF file
// written from it: the file's whole twips do not shrink it. The reopened drawing saved
// again gives the bytes it was read from.
TEST_F(DimensionUser, ALabelReopensAtTheHeightItWasSavedAt)
{
    console("line <0,0> <160,0>");
    command(5018);  // the line fills the view: many twips a unit, a fraction lost in each
    settle(200);
    command(kDimH);
    dragWorld(P(0, 0), P(160, 0));
    clickWorld(P(80, 15));
    command(kSelect);
    const auto heights = [&](const char* name) {
        saveAsDxf(name);
        std::vector<double> out;
        for (const Entity& e : readEntities(file(name).toStdString()))
            if (e.isText())
                out.push_back(e.real(40));
        return out;
    };
    const std::vector<double> made = heights("made.dxf");
    ASSERT_EQ(made.size(), 1u);
    EXPECT_NEAR(made[0], 3.5, 1e-6);
    saveAndReopen("dimension.tkd");
    ASSERT_EQ(figuresOf<CDim>().size(), 1u);
    const std::vector<double> reopened = heights("reopened.dxf");
    ASSERT_EQ(reopened.size(), 1u);
    EXPECT_NEAR(reopened[0], 3.5, 1e-6) << "the label changed its height on reopening";
    saveAs("again.tkd");
    const std::string first = readWholeFile(file("dimension.tkd").toStdString());
    ASSERT_FALSE(first.empty());
    EXPECT_TRUE(first == readWholeFile(file("again.tkd").toStdString())) << "read, then saved: other bytes";
}

TEST(DimensionUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("DimensionUser.*");
}

}  // namespace

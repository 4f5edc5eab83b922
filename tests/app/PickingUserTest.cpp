// Picking and placing as a user meets them on a real X server: a click on a figure of
// another layer explained in the status bar, the selection window from the press
// point, a plain click that selects one figure and a Shift click that adds, a paste
// placed on the snapped click and selected, lines drawn by two clicks, and a layer
// hidden and shown by one click on its eye, its row's icon right after a reopen. Each test
// presses, moves, releases and types through xdotool (XvfbUser.h) and reads the
// figures, the selection and the status bar.
#include "XvfbUser.h"

#include "app/LayerBar.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "view/zarView.h"

#include <QListWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace {

using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;
using zar::xvfbuser::xdotool;

constexpr UINT kLineTool = 5030, kRectangleTool = 5032, kSelectTool = 5043, kTrimTool = 5161, kMirrorTool = 5064;

bool inSelection(CDraw& d, const CFigure* f)
{
    return std::find(d.vs.begin(), d.vs.end(), f) != d.vs.end();
}

class PickingUser : public UserTest {
protected:
    void TearDown() override
    {
        CLayerad::setRunner({});
        UserTest::TearDown();
    }
    CLayerD& layerBar()
    {
        auto* bar = dynamic_cast<CLayerD*>(frame().m_wndlaydia);
        EXPECT_NE(bar, nullptr);
        return *bar;
    }
    // The layer bar's "Add Layer" with name typed into its dialog.
    void addLayer(const char* name)
    {
        CLayerad::setRunner([name](CLayerad& dlg) {
            dlg.m_layadd = name;
            return IDOK;
        });
        layerBar().toolAction(CLayerD::ID_LAYER_ADD)->trigger();
        settle();
    }
    // The layer's row chosen in the bar, then "Set Current Layer".
    void makeCurrent(const char* name)
    {
        ASSERT_GE(row(name), 0) << name;
        list().setCurrentRow(row(name), QItemSelectionModel::ClearAndSelect);
        layerBar().toolAction(CLayerD::ID_LAYER_CURRENT)->trigger();
        settle();
    }
    QListWidget& list() { return *layerBar().listWidget(); }
    int row(const char* name)
    {
        const QList<QListWidgetItem*> rows = list().findItems(QString::fromUtf8(name), Qt::MatchExactly);
        return rows.size() == 1 ? list().row(rows.front()) : -1;
    }
    int image(const char* name) { return layerBar().m_liblist.GetItemImage(row(name)); }
    const FLAYER* layer(const char* name)
    {
        for (const FLAYER& l : drawing().veclayer)
            if (l.name == name)
                return &l;
        return nullptr;
    }
    // Clicks on a row of the layer bar: on its state icon (the eye) or on its name;
    // twice for a double click.
    void clickRow(const char* name, bool onIcon, int times = 1)
    {
        const int r = row(name);
        ASSERT_GE(r, 0) << name;
        const QRect box = list().visualItemRect(list().item(r));
        const QPoint at(onIcon ? box.left() + 3 + list().iconSize().width() / 2 : box.left() + 60, box.center().y());
        const QPoint g = list().viewport()->mapToGlobal(at);
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "--repeat",
                             QString::number(times), "--delay", "60", "1"}));
        settle(300);
    }
    // The ink on screen along a rectangle's left side.
    int inkOn(CRectangle* r)
    {
        const CAABB b = r->getbox(nullptr);
        const QPoint lo = pixel(P(b.min.x, b.min.y + 10)), hi = pixel(P(b.min.x, b.max.y - 10));
        return inkPixels(screenshot(), QRect(lo, hi).normalized().adjusted(-2, 0, 2, 0));
    }
    // A click with a key held (xdotool key names: "shift").
    void clickWithKey(const QString& held, const CVector& at)
    {
        ASSERT_TRUE(xdotool({"keydown", held}));
        clickWorld(at);
        ASSERT_TRUE(xdotool({"keyup", held}));
        settle();
    }
    // A click of the right button (3) or a double click of the left (1, twice).
    void clickButton(const CVector& at, const QString& button, int repeat = 1)
    {
        const QPoint g = viewport()->mapToGlobal(pixel(at));
        ASSERT_TRUE(xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "--repeat",
                             QString::number(repeat), "--delay", "40", button}));
        settle(200);
    }
};

TEST_F(PickingUser, AClickOnAFigureOfAnotherLayerSaysWhichLayerToMakeCurrent)
{
    // A wall on "Normal", a chair on "Möbel", then "Normal" current again.
    lineTool(P(-300, -200), P(300, -200));
    addLayer("Möbel");
    makeCurrent("Möbel");
    CRectangle* chair = rectangle(P(-100, 0), P(100, 150));
    ASSERT_NE(chair, nullptr);
    makeCurrent("Normal");
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* wall = drawing().fig[0];
    const QString word = QString::fromUtf8("On layer 'Möbel': make it the current layer to pick it");

    // Every tool whose click picks: the click on the chair picks nothing and says why;
    // a click on the wall that follows picks it and takes the word back.
    for (UINT tool : {kSelectTool, kTrimTool, kMirrorTool}) {
        SCOPED_TRACE(tool);
        command(kSelectTool);
        clickWorld(P(0, 300));  // nothing selected
        command(tool);
        clickWorld(P(-100, 75));  // the chair's left side
        EXPECT_FALSE(inSelection(drawing(), chair));
        EXPECT_EQ(statusText(), word);
        EXPECT_EQ(drawing().fig.size(), 2u) << "the click changed the drawing";
        if (tool == kSelectTool) {
            clickWorld(P(150, -200));
            EXPECT_TRUE(inSelection(drawing(), wall));
            EXPECT_NE(statusText(), word);
        }
        key("Escape");
    }

    // Made current, the chair's layer gives the chair to a click, with no word.
    makeCurrent("Möbel");
    command(kSelectTool);
    clickWorld(P(-100, 75));
    EXPECT_TRUE(inSelection(drawing(), chair));
    EXPECT_NE(statusText(), word);
}

TEST_F(PickingUser, TheWindowStartsAtThePressEvenWhenTheFirstMoveComesFarFromIt)
{
    CRectangle* nearPress = rectangle(P(-280, -180), P(-200, -120));
    CRectangle* nearEnd = rectangle(P(50, 50), P(120, 120));
    ASSERT_TRUE(nearPress && nearEnd);
    command(kSelectTool);
    clickWorld(P(300, -300));  // nothing selected

    // A quick drag: the first move the view hears is at the far corner.
    pressWorld(P(-300, -200));
    moveWorld(P(150, 150));
    moveWorld(P(152, 152));
    releaseWorld(P(152, 152));
    EXPECT_TRUE(inSelection(drawing(), nearPress)) << "the window started at the press";
    EXPECT_TRUE(inSelection(drawing(), nearEnd));
    EXPECT_EQ(drawing().vs.size(), 2u);
}

TEST_F(PickingUser, APlainClickSelectsTheFigureAloneAndAShiftClickAdds)
{
    CRectangle* wall = rectangle(P(-300, -200), P(-100, 100));
    ASSERT_NE(wall, nullptr);
    command(kSelectTool);
    clickWorld(P(-300, -50));
    ASSERT_TRUE(inSelection(drawing(), wall));

    // The line tool, a line, the select tool, a click on the new line.
    command(kLineTool);
    dragWorld(P(0, 0), P(250, 0));
    key("Escape");
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* line = drawing().fig[1];
    command(kSelectTool);
    clickWorld(P(150, 0));
    EXPECT_EQ(drawing().vs, std::vector<CFigure*>{line});
    EXPECT_FALSE(wall->inselectedstate()) << "the wall still shows selected";

    // A plain click on the wall: the wall alone. Shift adds the line.
    clickWorld(P(-300, -50));
    EXPECT_EQ(drawing().vs, std::vector<CFigure*>{wall});
    clickWithKey("shift", P(150, 0));
    EXPECT_TRUE(inSelection(drawing(), wall));
    EXPECT_TRUE(inSelection(drawing(), line));
    EXPECT_EQ(drawing().vs.size(), 2u);

    // A drag from one of the selected figures moves both.
    const double wallX = wall->getbox(nullptr).min.x, lineX = line->getbox(nullptr).min.x;
    dragWorld(P(150, 0), P(200, 0));
    EXPECT_NEAR(wall->getbox(nullptr).min.x, wallX + 50, 4);
    EXPECT_NEAR(line->getbox(nullptr).min.x, lineX + 50, 4);
}

TEST_F(PickingUser, APasteLandsOnTheSnappedClickAndIsTheSelection)
{
    CRectangle* table = rectangle(P(-300, -200), P(-100, -100));
    ASSERT_NE(table, nullptr);
    const CAABB drawn = table->getbox(nullptr);
    const double w = drawn.max.x - drawn.min.x, h = drawn.max.y - drawn.min.y;
    command(kSelectTool);
    clickWorld(P(drawn.min.x, (drawn.min.y + drawn.max.y) / 2));
    ASSERT_TRUE(inSelection(drawing(), table));

    zar::xvfbuser::SheetSettings grid;
    grid.spacing = 50;
    snapSheet(grid);
    magnet(true);
    key("ctrl+c");
    key("ctrl+v");
    ASSERT_EQ(view().menu, CZarView::paste);
    clickWorld(P(208, 93));  // the grid node (200, 100) is the nearest
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* copy = drawing().fig[1];
    const CAABB placed = copy->getbox(nullptr);
    EXPECT_NEAR((placed.min.x + placed.max.x) / 2, 200, 1e-6);
    EXPECT_NEAR((placed.min.y + placed.max.y) / 2, 100, 1e-6);
    EXPECT_NEAR(placed.max.x - placed.min.x, w, 1e-6);
    EXPECT_NEAR(placed.max.y - placed.min.y, h, 1e-6);

    // The copy, and it alone, is the selection: the Delete key takes it away.
    EXPECT_EQ(drawing().vs, std::vector<CFigure*>{copy});
    EXPECT_TRUE(copy->inselectedstate());
    EXPECT_FALSE(table->inselectedstate());
    command(kSelectTool);
    key("Delete");
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(drawing().fig[0], static_cast<CFigure*>(table));
}

TEST_F(PickingUser, TheLineToolDrawsByTwoClicksAndEachWayOfEndingEndsIt)
{
    // How the user ends the clicks: Escape, a right click, a double click on the end.
    struct Ending {
        const char* name;
        int kind;  // 0 Escape, 1 right click, 2 double click at the second point
    } endings[] = {{"Escape", 0}, {"right click", 1}, {"double click", 2}};
    double y = -300;
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        const std::size_t before = drawing().fig.size();
        command(kLineTool);
        clickWorld(P(-200, y));
        moveWorld(P(0, y + 40));
        moveWorld(P(200, y));
        if (e.kind == 2)
            clickButton(P(200, y), "1", 2);
        else
            clickWorld(P(200, y));
        ASSERT_EQ(drawing().fig.size(), before + 1) << "two clicks made no line";
        CFigure* line = drawing().fig.back();
        std::vector<CVector> pts = points(line);
        ASSERT_EQ(pts.size(), 2u);
        EXPECT_NEAR(pts.front().x, -200, 4);
        EXPECT_NEAR(pts.front().y, y, 4);
        EXPECT_NEAR(pts.back().x, 200, 4);
        EXPECT_NEAR(pts.back().y, y, 4);
        if (e.kind == 0)
            key("Escape");
        else if (e.kind == 1)
            clickButton(P(250, y + 100), "3");
        // Ended: a move and a click far away add nothing to the line.
        moveWorld(P(250, y + 120));
        clickWorld(P(260, y + 130));
        moveWorld(P(280, y + 60));
        EXPECT_EQ(drawing().fig.size(), before + 1);
        EXPECT_EQ(points(line).size(), 2u) << "the line went on after it was ended";
        key("Escape");
        y += 150;
    }

    // Clicks go on as a polyline: a third click adds a segment from the second point.
    const std::size_t before = drawing().fig.size();
    command(kLineTool);
    clickWorld(P(-200, 250));
    moveWorld(P(0, 250));
    clickWorld(P(0, 250));
    moveWorld(P(0, 350));
    clickWorld(P(0, 350));
    key("Escape");
    ASSERT_EQ(drawing().fig.size(), before + 1);
    const std::vector<CVector> pts = points(drawing().fig.back());
    ASSERT_EQ(pts.size(), 3u);
    EXPECT_NEAR(pts[1].x, 0, 4);
    EXPECT_NEAR(pts[2].y, 350, 4);
}

TEST_F(PickingUser, OneClickOnTheEyeHidesOrShowsALayerAndTheRowsSayWhatEachLayerIs)
{
    layerBar().show();
    settle(200);
    addLayer("Walls");
    addLayer("Notes");
    makeCurrent("Walls");
    command(kRectangleTool);
    dragWorld(P(-200, -150), P(100, 150));
    ASSERT_EQ(drawing().fig.size(), 1u);
    auto* wall = dynamic_cast<CRectangle*>(drawing().fig[0]);
    ASSERT_NE(wall, nullptr);
    makeCurrent("Normal");
    command(kSelectTool);
    ASSERT_GT(inkOn(wall), 20);

    // One click on the eye: hidden, drawn no more. Another: shown again.
    clickRow("Walls", true);
    ASSERT_NE(layer("Walls"), nullptr);
    EXPECT_TRUE(layer("Walls")->clear);
    EXPECT_EQ(image("Walls"), CLayerD::kHidden);
    EXPECT_EQ(inkOn(wall), 0);
    clickRow("Walls", true);
    EXPECT_FALSE(layer("Walls")->clear);
    EXPECT_EQ(image("Walls"), CLayerD::kVisible);
    EXPECT_GT(inkOn(wall), 20);

    // A double click on the eye is one gesture: it switches once. A click on the
    // name only selects the row; a double click there switches as before.
    clickRow("Walls", true, 2);
    EXPECT_TRUE(layer("Walls")->clear);
    clickRow("Walls", false);
    EXPECT_TRUE(layer("Walls")->clear);
    clickRow("Walls", false, 2);
    EXPECT_FALSE(layer("Walls")->clear);
    // The current layer's eye cannot hide it.
    clickRow("Normal", true);
    EXPECT_FALSE(layer("Normal")->clear);
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);

    // Opened again: shown layers show the eye, the hidden one the hidden mark.
    clickRow("Notes", true);
    ASSERT_TRUE(layer("Notes")->clear);
    saveAndReopen("layers.tkd");
    ASSERT_EQ(list().count(), 3);
    EXPECT_EQ(image("Walls"), CLayerD::kVisible);
    EXPECT_EQ(image("Notes"), CLayerD::kHidden);
    EXPECT_EQ(image("Normal"), CLayerD::kCurrent);
}

TEST(PickingUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("PickingUser.*");
}

}  // namespace

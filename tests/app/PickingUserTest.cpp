// Picking and placing as a user meets them on a real X server: a click on a figure of
// another layer explained in the status bar, the selection window from the press
// point, a plain click that selects one figure and a Shift click that adds, a paste
// placed on the snapped click and selected, lines drawn by two clicks, and a layer
// hidden and shown by one click on its eye, its row's icon right after a reopen. Each test
// presses, moves, releases and types through xdotool (XvfbUser.h) and reads the
// figures, the selection and the status bar.
#include "XvfbUser.h"

#include "app/LayerBar.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "support/DxfEntities.h"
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
constexpr UINT kDelete = 5138, kWhole = 5018, kZoomOut = 5086, kUndo = 57643, kRedo = 57644;
constexpr UINT kChamfer = 5126, kFillet = 5125, kDashDot = 5115;

bool inSelection(CDraw& d, const CFigure* f)
{
    return std::find(d.vs.begin(), d.vs.end(), f) != d.vs.end();
}

class PickingUser : public UserTest {
protected:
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
    // File > Save As in the DXF format; the entities of the file.
    std::vector<Entity> exportDxf(const char* name)
    {
        saveAsDxf(name);
        return readEntities(file(name).toStdString());
    }
    // The radii of the file's circles, smallest first.
    static std::vector<double> radii(const std::vector<Entity>& dxf)
    {
        std::vector<double> out;
        for (const Entity& e : ofType(dxf, "CIRCLE"))
            out.push_back(std::round(e.real(40) * 1000) / 1000);
        std::sort(out.begin(), out.end());
        return out;
    }
    void selectNothing()
    {
        command(kSelectTool);
        clickAt(QPoint(5, 5));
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

// A group and a placed block of another layer answer a click as a plain figure there
// does: nothing is picked and the status bar names the layer to make current.
TEST_F(PickingUser, AClickOnAGroupOrPlacementOfAnotherLayerSaysWhichLayerToMakeCurrent)
{
    // A table of two rectangles grouped on "Möbel", and a block of two lines placed from
    // a DXF file on its layer "Garden"; then "Normal" current.
    addLayer("Möbel");
    makeCurrent("Möbel");
    ASSERT_NE(rectangle(P(-300, -100), P(-200, 0)), nullptr);
    ASSERT_NE(rectangle(P(-180, -100), P(-100, 0)), nullptr);
    command(kSelectTool);
    dragWorld(P(-320, -120), P(-80, 20));
    ASSERT_EQ(drawing().vs.size(), 2u);
    command(5007);  // Modify > Arrange > Group
    const std::string dxf = "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n1\n"
                            "0\nLAYER\n2\nGarden\n70\n0\n62\n3\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n"
                            "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n8\n0\n2\nBED\n70\n0\n10\n0\n20\n0\n30\n0\n"
                            "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n100\n21\n0\n"
                            "0\nLINE\n8\n0\n10\n0\n20\n0\n11\n0\n21\n60\n0\nENDBLK\n0\nENDSEC\n"
                            "0\nSECTION\n2\nENTITIES\n0\nINSERT\n8\nGarden\n2\nBED\n10\n100\n20\n-100\n30\n0\n"
                            "0\nENDSEC\n0\nEOF\n";
    ASSERT_TRUE(importDxf("bed.dxf", dxf.c_str()));
    makeCurrent("Normal");
    ASSERT_EQ(drawing().fig.back()->getLayer().name, "Garden");
    ASSERT_EQ(drawing().fig.size(), 2u);
    for (CFigure* f : drawing().fig)
        ASSERT_NE(dynamic_cast<CLibS*>(f), nullptr);

    struct Case {
        const char* what;
        CVector at;
        const char* layer;
    };
    const Case cases[] = {
        {"the group's left rectangle", P(-300, -50), "Möbel"},
        {"the group's right rectangle", P(-140, 0), "Möbel"},
        {"the placement's first line", P(150, -100), "Garden"},
        {"the placement's second line", P(100, -70), "Garden"},
    };
    for (UINT tool : {kSelectTool, kTrimTool}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.what << ", tool " << tool);
            command(kSelectTool);
            clickWorld(P(0, 300));  // nothing selected
            command(tool);
            clickWorld(c.at);
            EXPECT_TRUE(drawing().vs.empty());
            EXPECT_EQ(statusText(), QString::fromUtf8("On layer '%1': make it the current layer to pick it")
                                        .arg(QString::fromUtf8(c.layer)));
            key("Escape");
        }
    }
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

// Three rings about one centre, the inner two closer together than the pick reach: a
// click on the middle ring takes it alone; after a click on the outer ring, a Shift
// click on the inner ring adds the inner ring alone. Two lines lying over one another:
// the click takes the topmost (the later).
TEST_F(PickingUser, AClickTakesTheOneFigureNearestThePointerAndShiftAddsThatOne)
{
    for (const char* c : {"circle <80,50> 20", "circle <80,50> 20.5", "circle <80,50> 26"})
        console(c);
    console("line <0,-100> <100,-100>");
    console("line <50,-100> <150,-100>");
    ASSERT_EQ(drawing().fig.size(), 5u);
    command(kWhole);
    settle(200);
    const double d = std::sqrt(0.5);
    const auto ring = [&](double r) { return P(80 + r * d, 50 + r * d); };
    // The inner two rings lie within the pick reach of each other on screen, the outer
    // one beyond it.
    const auto apart = [&](double r1, double r2) {
        const QPoint a = pixel(ring(r1)), b = pixel(ring(r2));
        return std::hypot(a.x() - b.x(), a.y() - b.y());
    };
    ASSERT_LT(apart(20, 20.5), 8);
    ASSERT_GT(apart(20.5, 26), 14);

    selectNothing();
    clickWorld(ring(20.5));
    command(kDelete);
    EXPECT_EQ(radii(exportDxf("middle.dxf")), (std::vector<double>{20, 26})) << "the click took more than the middle ring";
    command(kUndo);
    settle();

    selectNothing();
    clickWorld(ring(26));
    clickWithKey("shift", ring(20));
    command(kDelete);
    EXPECT_EQ(radii(exportDxf("shift.dxf")), (std::vector<double>{20.5})) << "the Shift click added more than the inner ring";
    command(kUndo);
    settle();

    // Both lines pass through the click exactly: the later one, drawn on top, is taken.
    selectNothing();
    clickWorld(P(75, -100));
    command(kDelete);
    const std::vector<Entity> dxf = exportDxf("tie.dxf");
    std::vector<std::vector<CVector>> lines;
    for (const Entity& e : dxf)
        if (e.type == "LINE" || e.type == "LWPOLYLINE")
            lines.push_back(e.points());
    ASSERT_EQ(lines.size(), 1u) << "the click took both lines, or neither";
    ASSERT_EQ(lines[0].size(), 2u);
    EXPECT_NEAR(std::min(lines[0][0].x, lines[0][1].x), 0, 1e-6) << "the line underneath went";
    EXPECT_NEAR(std::max(lines[0][0].x, lines[0][1].x), 100, 1e-6);
}

// A slot of two lines and two arcs, a short line above it; a window from just above
// the slot's top line round the short line takes the short line alone, though the
// slot's top line and left arc lie within the pick reach of the window's lower edge.
TEST_F(PickingUser, AWindowTakesTheFiguresLyingInsideItByTheirOwnGeometry)
{
    console("line <20,45> <40,45>");
    console("line <20,55> <40,55>");
    console("arc <20,55> <15,50> <20,45>");
    console("arc <40,45> <45,50> <40,55>");
    console("line <25,62> <35,62>");
    ASSERT_EQ(drawing().fig.size(), 5u);
    // The slot seen as a plan shows it: the window's lower edge runs within the pick
    // reach of the slot's top line, a few pixels above it.
    command(kWhole);
    for (int i = 0; i < 8 && std::abs(pixel(P(30, 57)).y() - pixel(P(30, 55)).y()) > 7; ++i)
        command(kZoomOut);
    settle(200);
    ASSERT_LE(std::abs(pixel(P(30, 57)).y() - pixel(P(30, 55)).y()), 7) << "the view shows the slot too large";
    ASSERT_GE(std::abs(pixel(P(30, 57)).y() - pixel(P(30, 55)).y()), 2) << "the view shows the slot too small";

    selectNothing();
    dragWorld(P(16, 57), P(44, 72));
    command(kDelete);
    const std::vector<Entity> dxf = exportDxf("slot.dxf");
    int slotLines = 0, above = 0;
    for (const Entity& e : dxf) {
        if (e.type != "LINE" && e.type != "LWPOLYLINE")
            continue;
        const std::vector<CVector> pts = e.points();
        ASSERT_FALSE(pts.empty());
        (pts[0].y > 60 ? above : slotLines)++;
    }
    EXPECT_EQ(above, 0) << "the line inside the window stayed";
    EXPECT_EQ(slotLines, 2) << "a line of the slot outside the window went";
    EXPECT_EQ(dxf.size(), 4u) << "the slot lost a figure";
}

// After a chamfer, a fillet or a redo, a click on empty paper clears what the command
// left selected: the line style chosen next changes nothing. The chamfered outline on a
// layer then hidden keeps its line type when another layer's lines are restyled.
TEST_F(PickingUser, NoLeftOverSelectionAndNoHiddenFigureTakesALineStyle)
{
    layerBar().show();
    settle(200);
    console("rect <0,0> <100,60>");
    console("line <200,0> <300,0>");
    console("line <300,0> <300,60>");
    command(kWhole);
    settle(200);
    toolWithLength(kChamfer, "10");
    clickWorld(P(50, 60));
    clickWorld(P(0, 30));
    toolWithLength(kFillet, "10");
    clickWorld(P(250, 0));
    clickWorld(P(300, 30));
    console("line <0,-50> <100,-50>");
    command(kUndo);
    command(kRedo);
    settle();
    const std::size_t figures = drawing().fig.size();
    ASSERT_EQ(figures, 5u) << "the fillet made no arc, or the redo no line";
    ASSERT_GE(points(drawing().fig[0]).size(), 5u) << "the chamfer cut no corner";

    selectNothing();
    command(kDashDot);
    for (const Entity& e : exportDxf("cleared.dxf"))
        EXPECT_NE(e.text(6), "DASHDOT") << e.type << " on " << e.text(8) << " was restyled with nothing selected";

    // Normal hidden, another layer current, its lines window-selected and restyled.
    addLayer("Zwei");
    makeCurrent("Zwei");
    console("line <0,-100> <100,-100>");
    console("line <0,-120> <100,-120>");
    clickRow("Normal", true);
    ASSERT_TRUE(layer("Normal")->clear);
    selectNothing();
    command(kWhole);
    command(kZoomOut);
    settle(200);
    dragWorld(P(-10, -130), P(110, -90));
    command(kDashDot);
    int restyled = 0;
    for (const Entity& e : exportDxf("hidden.dxf")) {
        if (e.text(8) == "Normal")
            EXPECT_NE(e.text(6), "DASHDOT") << e.type << " on the hidden layer was restyled";
        else if (e.text(6) == "DASHDOT")
            ++restyled;
    }
    EXPECT_EQ(restyled, 2) << "the window's lines were not restyled";
}

// Trim picks the piece to cut as a click picks: on the current layer, nearest the
// pointer. A centre line on its own layer passes through the click on the circle: the
// circle is cut at the helper line, the centre line keeps its length.
TEST_F(PickingUser, TrimCutsThePieceOfTheCurrentLayerNearestTheClick)
{
    layerBar().show();
    settle(200);
    // The centre line first: the earliest figure under the click.
    addLayer("Mittellinien");
    makeCurrent("Mittellinien");
    console("line <-5,50> <165,50>");
    makeCurrent("Normal");
    console("circle <20,50> 5");
    console("line <20,40> <20,60>");
    command(kWhole);
    settle(200);

    selectNothing();
    command(kTrimTool);
    clickWorld(P(20, 58));  // the helper, the cutter
    ASSERT_EQ(drawing().vs.size(), 1u) << "the helper line is not the cutter";
    clickWorld(P(25, 50));  // the circle where the centre line crosses it
    selectNothing();

    const std::vector<Entity> dxf = exportDxf("trim.dxf");
    bool centreLine = false;
    for (const Entity& e : dxf) {
        const std::vector<CVector> pts = e.points();
        if (e.text(8) != "Mittellinien")
            continue;
        centreLine = true;
        ASSERT_EQ(pts.size(), 2u) << e.type;
        EXPECT_NEAR(std::min(pts[0].x, pts[1].x), -5, 1e-6) << "the centre line was cut";
        EXPECT_NEAR(std::max(pts[0].x, pts[1].x), 165, 1e-6) << "the centre line was cut";
    }
    EXPECT_TRUE(centreLine) << "the centre line is gone";
    EXPECT_TRUE(ofType(dxf, "CIRCLE").empty()) << "the circle stayed whole";
    // What is left of the circle is its left half: every point at x <= 20.
    bool arc = false;
    for (const Entity& e : dxf)
        if (e.type == "SPLINE" || e.type == "ARC") {
            arc = true;
            for (const CVector& q : e.points())
                EXPECT_LE(q.x, 20 + 1e-6) << "a point of the clicked half stayed";
        }
    EXPECT_TRUE(arc) << "no arc is left of the circle";
}

TEST(PickingUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("PickingUser.*");
}

}  // namespace

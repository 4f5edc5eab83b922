// Selection as a user meets it on a real X server: a move undone and the tools changed
// after it, the window (rubber-band) selection and its frame, the selection's marks
// after every way of selecting and after a zoom, the Delete key, and the
// keyboard coming back to the drawing after the console was typed in. Each test
// presses, moves, releases and types through xdotool (XvfbUser.h) and reads the
// figures, the drawing's selection and the pixels the server shows.
#include "XvfbUser.h"

#include "app/CommandBar.h"
#include "app/InfoBar.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/Rectangle.h"
#include "view/zarView.h"

#include <QApplication>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace {

using zar::xvfbuser::edgeOver;
using zar::xvfbuser::handlePixels;
using zar::xvfbuser::inkPixels;
using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelectTool = 5043, kUndo = 57643, kParallelCopy = 5062, kTrimTool = 5161;

bool shownSelected(const CFigure* f)
{
    return f && f->inselectedstate();
}

bool inSelection(CDraw& d, const CFigure* f)
{
    return std::find(d.vs.begin(), d.vs.end(), f) != d.vs.end();
}

class SelectionUser : public UserTest {
protected:
    CVector lowerLeft(CFigure* f) { return f->getbox(nullptr).min; }
    // A click on blank paper in the top left corner: nothing selected.
    void selectNothing()
    {
        command(kSelectTool);
        clickAt(QPoint(5, 5));
    }
    // The screen shows marks around each of selected and none around the others.
    void expectMarks(const std::vector<CFigure*>& selected, const std::vector<CFigure*>& others, const char* shot)
    {
        SCOPED_TRACE(shot);
        const QImage img = screenshot(shot);
        for (CFigure* f : selected)
            EXPECT_GT(handlePixels(img, around(f)), 50) << "a selected figure shows no marks";
        for (CFigure* f : others)
            EXPECT_EQ(handlePixels(img, around(f)), 0) << "a figure not selected shows marks";
    }
};

TEST_F(SelectionUser, AnUndoneMoveLeavesNoHandlesAndTheFigureIsSelectedAndDeletedAfresh)
{
    CRectangle* wall = rectangle(P(-300, -100), P(-100, 50));
    ASSERT_NE(wall, nullptr);

    const CVector drawn = lowerLeft(wall);

    // A drag of the wall by mistake, then Edit > Undo.
    command(kSelectTool);
    dragWorld(P(drawn.x, -20), P(drawn.x + 60, 10));
    EXPECT_NEAR(lowerLeft(wall).x, drawn.x + 60, 3) << "the drag moved the wall";
    command(kUndo);
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(lowerLeft(wall).x, drawn.x) << "the undo put it back";
    EXPECT_EQ(lowerLeft(wall).y, drawn.y);

    // Another tool, another figure: the wall shows no handles and is not selected.
    CRectangle* table = rectangle(P(100, 100), P(250, 200));
    ASSERT_NE(table, nullptr);
    EXPECT_FALSE(inSelection(drawing(), wall));
    EXPECT_FALSE(shownSelected(wall));
    EXPECT_EQ(handlePixels(screenshot("other-tool"), around(wall)), 0);

    // The selection tool, an empty click and Escape leave it so.
    command(kSelectTool);
    clickWorld(P(0, -250));
    key("Escape");
    EXPECT_FALSE(shownSelected(wall));
    EXPECT_EQ(handlePixels(screenshot("empty-click"), around(wall)), 0);

    // Picked again it shows selected, and the Delete key deletes it, and it alone.
    clickWorld(P(drawn.x, -20));
    ASSERT_TRUE(inSelection(drawing(), wall));
    EXPECT_GT(handlePixels(screenshot("picked"), around(wall)), 50);
    key("Delete");
    ASSERT_EQ(drawing().fig.size(), 1u) << "the Delete key deleted the selection";
    EXPECT_EQ(drawing().fig[0], static_cast<CFigure*>(table));
    EXPECT_TRUE(drawing().vs.empty());
}

// Whatever made the selection, the picture right after it and every picture after a
// zoom show the box and handles of what is selected, and of nothing else.
TEST_F(SelectionUser, EveryWayOfSelectingShowsTheMarksAtOnceAndAfterAZoom)
{
    CRectangle* table = rectangle(P(-300, -200), P(-100, -100));
    CRectangle* chair = rectangle(P(100, 100), P(200, 200));
    ASSERT_TRUE(table && chair);

    CRectangle* stool = nullptr;  // drawn by the third way
    struct Way {
        const char* name;
        // Makes the selection; gives the figures it selects.
        std::function<std::vector<CFigure*>()> select;
    };
    const Way ways[] = {
        {"a click on an edge",
         [&] {
             clickWorld(P(-250, -200));
             return std::vector<CFigure*>{table};
         }},
        // A press on a handle grabs it for a drag that may follow.
        {"a click on a side's handle",
         [&] {
             clickWorld(P(-300, -150));
             return std::vector<CFigure*>{table};
         }},
        {"a click on a new figure's handle",
         [&] {
             stool = rectangle(P(-300, 100), P(-200, 200));
             command(kSelectTool);
             clickWorld(P(-300, 150));
             return std::vector<CFigure*>{stool};
         }},
        {"a click on a corner",
         [&] {
             clickWorld(P(200, 200));
             return std::vector<CFigure*>{chair};
         }},
        {"a window",
         [&] {
             dragWorld(P(-350, -250), P(250, 250));
             return std::vector<CFigure*>{table, chair, stool};
         }},
        // Last: it adds a figure. The copy is the selection, the table it came from not.
        {"a paste",
         [&] {
             clickWorld(P(-250, -200));
             key("ctrl+c");
             key("ctrl+v");
             clickWorld(P(250, -200));
             return drawing().fig.size() == 4 ? std::vector<CFigure*>{drawing().fig.back()} : std::vector<CFigure*>{};
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        selectNothing();
        const std::vector<CFigure*> selected = way.select();
        ASSERT_FALSE(selected.empty());
        std::vector<CFigure*> sorted = drawing().vs, expected = selected;
        std::sort(sorted.begin(), sorted.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(sorted, expected) << "the selection";
        std::vector<CFigure*> others;
        for (CFigure* f : drawing().fig)
            if (std::find(selected.begin(), selected.end(), f) == selected.end())
                others.push_back(f);

        expectMarks(selected, others, "at-once");
        ctrlWheel(QPoint(5, 5), "5");
        ctrlWheel(QPoint(5, 5), "4");
        expectMarks(selected, others, "after-zoom");
        EXPECT_EQ(drawing().vs.size(), selected.size()) << "a zoom keeps the selection";

        selectNothing();
        EXPECT_TRUE(drawing().vs.empty());
        EXPECT_EQ(handlePixels(screenshot("none")), 0) << "marks without a selection";
    }
}

TEST_F(SelectionUser, AParallelCopyJoinsUnselectedAndOneUndoTakesItAway)
{
    CRectangle* outer = rectangle(P(-300, -200), P(200, 150));
    ASSERT_NE(outer, nullptr);
    const CAABB drawn = outer->getbox(nullptr);
    command(kSelectTool);
    clickWorld(P(drawn.min.x, 0));
    ASSERT_TRUE(inSelection(drawing(), outer));

    // Parallel Copy at 30 units, typed into its dialog.
    later(400, [] {
        if (QWidget* dlg = QApplication::activeModalWidget())
            dlg->activateWindow();
        zar::xvfbuser::xdotool({"key", "--delay", "30", "ctrl+a"});
        zar::xvfbuser::xdotool({"type", "--delay", "30", "30"});
        zar::xvfbuser::xdotool({"key", "Return"});
    });
    command(kParallelCopy);
    settle(200);
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* copy = drawing().fig.back();
    const CAABB inner = copy->getbox(nullptr);
    EXPECT_NEAR(inner.max.x - inner.min.x, drawn.max.x - drawn.min.x - 60, 1e-3) << "the copy lies 30 inside";

    // The copy is a new figure: not selected, and not drawn with handles.
    EXPECT_FALSE(inSelection(drawing(), copy));
    EXPECT_FALSE(shownSelected(copy));
    clickWorld(P(drawn.max.x + 100, drawn.max.y + 100));
    EXPECT_TRUE(drawing().vs.empty());
    EXPECT_EQ(handlePixels(screenshot("copied")), 0);

    // One undo takes the copy away, on screen too.
    const QPoint side = pixel(P(inner.min.x, 0));
    EXPECT_GT(inkPixels(screenshot("before-undo"), QRect(side.x() - 2, side.y() - 20, 5, 41)), 10);
    command(kUndo);
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(drawing().fig[0], static_cast<CFigure*>(outer));
    EXPECT_EQ(inkPixels(screenshot("undone"), QRect(side.x() - 2, side.y() - 20, 5, 41)), 0);
}

TEST_F(SelectionUser, AWindowSelectsWhatLiesWhollyInsideAndItsFrameLeavesTheLinesAsTheyWere)
{
    CRectangle* a = rectangle(P(-250, -100), P(-150, 0));
    CRectangle* b = rectangle(P(-100, 20), P(0, 100));
    CRectangle* across = rectangle(P(50, -50), P(250, 50));  // sticks out of the window
    ASSERT_TRUE(a && b && across);
    command(kSelectTool);
    const QImage before = screenshot("before");

    // The window from below left to above right, over part of the third rectangle.
    const QPoint from = pixel(P(-300, -150)), to = pixel(P(150, 150));
    pressAt(from);
    moveAt(from + QPoint(1, -1));
    for (int i = 1; i <= 4; ++i)
        moveAt(from + (to - from) * i / 4);
    const QImage dragging = screenshot("dragging");
    // The frame shows: its top side runs over blank paper.
    const QPoint top = pixel(P(-200, 150));
    EXPECT_GT(inkPixels(dragging, QRect(top.x() - 10, top.y() - 2, 21, 5)), 5) << "the frame is drawn";
    releaseAt(to);

    const std::vector<CFigure*>& vs = drawing().vs;
    EXPECT_TRUE(inSelection(drawing(), a));
    EXPECT_TRUE(inSelection(drawing(), b));
    EXPECT_FALSE(inSelection(drawing(), across));
    EXPECT_EQ(vs.size(), 2u);
    EXPECT_TRUE(shownSelected(a) && shownSelected(b));
    EXPECT_FALSE(shownSelected(across));

    // The frame is gone and every line it crossed is whole again: the third
    // rectangle's sides where the frame's right side ran over them.
    const QImage after = screenshot("after");
    EXPECT_EQ(inkPixels(after, QRect(top.x() - 10, top.y() - 2, 21, 5)), 0) << "the frame is gone";
    const QRect crossed = QRect(pixel(P(140, 60)), pixel(P(160, -60))).normalized();
    EXPECT_EQ(inkPixels(after, crossed), inkPixels(before, crossed));

    // One drag moves both, and one undo puts both back.
    const CVector aAt = a->getbox(nullptr).min, bAt = b->getbox(nullptr).min;
    dragWorld(P(-250, -50), P(-200, -20));
    EXPECT_GT(a->getbox(nullptr).min.x, aAt.x + 30);
    EXPECT_GT(b->getbox(nullptr).min.x, bAt.x + 30);
    command(kUndo);
    EXPECT_EQ(a->getbox(nullptr).min.x, aAt.x);
    EXPECT_EQ(b->getbox(nullptr).min.x, bAt.x);
}

TEST_F(SelectionUser, AClickOnTheDrawingTakesTheKeysBackFromTheConsole)
{
    auto* bar = dynamic_cast<CParseDlg*>(frame().comd_dlg);
    ASSERT_NE(bar, nullptr);
    if (!bar->isVisible())
        command(40326);
    // A line typed into the console field, as the user types it.
    QWidget* field = bar->field();
    const QPoint g = field->mapToGlobal(QPoint(field->width() - 8, field->height() / 2));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
    settle(100);
    ASSERT_TRUE(zar::xvfbuser::xdotool({"type", "--delay", "20", "line <-200,0> <200,0>"}));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"key", "Return"}));
    settle(200);
    ASSERT_EQ(drawing().fig.size(), 1u);
    ASSERT_TRUE(field->hasFocus());

    // A click on the drawing, then the keys: Ctrl+Z undoes the line, Ctrl+Y brings it
    // back, and the Delete key deletes it once it is picked.
    command(kSelectTool);
    clickWorld(P(0, -200));
    EXPECT_FALSE(field->hasFocus());
    key("ctrl+z");
    EXPECT_TRUE(drawing().fig.empty()) << "Ctrl+Z undid the line";
    key("ctrl+y");
    ASSERT_EQ(drawing().fig.size(), 1u);
    clickWorld(P(0, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    key("Delete");
    EXPECT_TRUE(drawing().fig.empty()) << "the Delete key deleted the picked line";

    // Back in the console the keys are the field's again: Ctrl+Z there leaves the
    // drawing alone.
    ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
    settle(100);
    ASSERT_TRUE(field->hasFocus());
    ASSERT_TRUE(zar::xvfbuser::xdotool({"key", "ctrl+z"}));
    settle(100);
    EXPECT_TRUE(drawing().fig.empty());
}

TEST_F(SelectionUser, TheTrimToolsFirstClickPicksTheCuttingFigureAndTheNextCuts)
{
    lineTool(P(-300, 0), P(100, 0));
    lineTool(P(0, -100), P(0, 100));
    ASSERT_EQ(drawing().fig.size(), 2u);
    CFigure* wall = drawing().fig[0];
    CFigure* cutter = drawing().fig[1];
    clickWorld(P(200, 250));  // nothing selected
    ASSERT_TRUE(drawing().vs.empty());

    command(kTrimTool);
    clickWorld(P(0, 60));  // the cutting line
    ASSERT_EQ(drawing().vs.size(), 1u) << "the click picked the cutting figure";
    EXPECT_EQ(drawing().vs[0], cutter);
    EXPECT_TRUE(shownSelected(cutter));
    EXPECT_TRUE(edgeOver(wall, P(-150, 0))) << "picking cuts nothing";

    clickWorld(P(-150, 0));  // the piece left of the crossing
    EXPECT_FALSE(edgeOver(wall, P(-150, 0)));
    EXPECT_FALSE(edgeOver(wall, P(-20, 0)));
    EXPECT_TRUE(edgeOver(wall, P(50, 0)));
    EXPECT_TRUE(edgeOver(cutter, P(0, 60)));
    EXPECT_TRUE(edgeOver(cutter, P(0, -60)));
}

TEST_F(SelectionUser, APickedRectangleShowsItsPerimeterAsItsLength)
{
    // Two inner walls as the rectangle tool draws them, picked one after the other.
    struct Case {
        CVector a, b;
    } cases[] = {{P(-300, -100), P(-100, 0)}, {P(50, 50), P(150, 250)}};
    for (const Case& c : cases) {
        CRectangle* r = rectangle(c.a, c.b);
        ASSERT_NE(r, nullptr);
        const CAABB box = r->getbox(nullptr);
        const double w = box.max.x - box.min.x, h = box.max.y - box.min.y;
        command(kSelectTool);
        clickWorld(P(0, -300));  // nothing selected
        clickWorld(P(box.min.x, (box.min.y + box.max.y) / 2));
        ASSERT_TRUE(inSelection(drawing(), r));
        moveWorld(P(box.min.x + 5, (box.min.y + box.max.y) / 2));  // the bar follows the pointer
        auto* bar = dynamic_cast<CInfoBar*>(frame().m_wndMyDialogBar);
        ASSERT_NE(bar, nullptr);
        // The bar shows whole units.
        EXPECT_NEAR(bar->field(CInfoBar::kFieldLength)->text().toDouble(), 2 * (w + h), 1.0) << w << " x " << h;
        EXPECT_NEAR(bar->field(CInfoBar::kFieldArea)->text().toDouble(), w * h, 1.0);
    }
}

// An array of 1,200 short lines, as a user makes one from a line: a window over all
// of them selects them all and shows the selection's handles, Delete takes them all
// away, and Undo brings every one back where it was, in the drawing's order, which a
// save and a new open keep.
TEST_F(SelectionUser, AWindowOverAnArrayThenDeleteAndUndoGiveEveryLineBackInOrder)
{
    command(kSelectTool);
    console("line <-250,-150> <-244,-144>");
    ASSERT_EQ(drawing().fig.size(), 1u);
    clickWorld(P(-247, -147));
    ASSERT_EQ(drawing().vs.size(), 1u);
    console("arraycopy 30 10 40 10 1 0");
    ASSERT_EQ(drawing().fig.size(), 1200u);
    struct Shown {
        std::string handle;
        std::vector<CVector> pts;
        bool operator==(const Shown&) const = default;
    };
    auto shown = [this] {
        std::vector<Shown> out;
        for (CFigure* f : drawing().fig)
            out.push_back({f->gethandle(), points(f)});
        return out;
    };
    const std::vector<Shown> made = shown();
    command(kSelectTool);
    clickAt(pixel(P(200, 250)));  // on blank paper: nothing stays selected

    const QPoint from = pixel(P(-300, -200)), to = pixel(P(250, 200));
    pressAt(from);
    moveAt(from + QPoint(1, -1));
    for (int i = 1; i <= 4; ++i)
        moveAt(from + (to - from) * i / 4);
    releaseAt(to);
    EXPECT_EQ(drawing().vs.size(), 1200u);
    EXPECT_GT(handlePixels(screenshot("selected")), 100) << "the selection's handles are drawn";

    key("Delete");
    settle();
    EXPECT_TRUE(drawing().fig.empty());
    // Neither lines nor marks are left (the axes at the origin stay).
    const QImage deleted = screenshot("deleted");
    EXPECT_EQ(handlePixels(deleted), 0);
    EXPECT_EQ(inkPixels(deleted, QRect(pixel(P(-260, -160)), pixel(P(-20, 160))).normalized()), 0);

    command(kUndo);
    EXPECT_TRUE(shown() == made) << "every line back at its place";
    saveAndReopen("undone.tkd");
    EXPECT_TRUE(shown() == made) << "the reopened drawing";
}

// A file of twelve placements of one block (a line, a circle, an arc and a polyline
// with a bulge), as another program writes it.
std::string placementsDxf()
{
    const char* common = "100\nAcDbEntity\n  8\n0\n";
    std::string dxf = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n"
                      "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
                      "  0\nBLOCK\n  5\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nPART\n"
                      " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nPART\n  1\n\n";
    dxf += std::string("  0\nLINE\n  5\n30\n") + common +
           "100\nAcDbLine\n 10\n0.0\n 20\n0.0\n 30\n0.0\n 11\n10.0\n 21\n10.0\n 31\n0.0\n";
    dxf += std::string("  0\nCIRCLE\n  5\n31\n") + common +
           "100\nAcDbCircle\n 10\n2.5\n 20\n7.5\n 30\n0.0\n 40\n1.5\n";
    dxf += std::string("  0\nARC\n  5\n32\n") + common +
           "100\nAcDbCircle\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 40\n4.0\n100\nAcDbArc\n 50\n200.0\n 51\n320.0\n";
    dxf += std::string("  0\nLWPOLYLINE\n  5\n33\n") + common +
           "100\nAcDbPolyline\n 90\n3\n 70\n0\n 10\n6.0\n 20\n0.5\n 42\n0.4\n 10\n9.0\n 20\n0.5\n"
           " 10\n9.0\n 20\n4.0\n";
    dxf += "  0\nENDBLK\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
           "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < 12; ++i)
        dxf += "  0\nINSERT\n  5\n" + std::to_string(100 + i) + "\n" + common +
               "100\nAcDbBlockReference\n  2\nPART\n 10\n" + std::to_string((i % 4) * 15) + ".0\n 20\n" +
               std::to_string((i / 4) * 15) + ".0\n 30\n0.0\n";
    return dxf + "  0\nENDSEC\n  0\nEOF\n";
}

// Twelve placed blocks: a window over them selects every placement and shows their
// marks, Delete takes them all away and Undo brings every placed figure back where it
// was; a click on empty paper then lets the selection go and its marks with it.
TEST_F(SelectionUser, AWindowOverBlockPlacementsThenDeleteAndUndoGiveEveryPlacedFigureBack)
{
    constexpr UINT kFit = 5018;
    ASSERT_TRUE(importDxf("placements.dxf", placementsDxf().c_str()));
    ASSERT_EQ(drawing().fig.size(), 12u);
    command(kFit);
    settle(200);
    // Every placed figure's points, placement by placement.
    auto placed = [this] {
        std::vector<std::vector<CVector>> out;
        for (CFigure* f : drawing().fig) {
            auto* g = dynamic_cast<CLibS*>(f);
            if (!g)
                continue;
            for (int i = 0; i < g->getnblibelemt(); ++i)
                out.push_back(points(g->getEl(i)));
        }
        return out;
    };
    const std::vector<std::vector<CVector>> made = placed();
    ASSERT_EQ(made.size(), 48u) << "four figures in each of twelve placements";
    // The window: 20 pixels around every placed figure's points on screen.
    QRect shownAt;
    for (const std::vector<CVector>& pts : made)
        for (const CVector& p : pts)
            shownAt |= QRect(pixel(p), QSize(1, 1));
    shownAt.adjust(-20, -20, 20, 20);

    // Where each placement's circle shows (its second figure), on screen.
    std::vector<QRect> circlesAt;
    for (std::size_t k = 1; k < made.size(); k += 4) {
        QRect r;
        for (const CVector& p : made[k])
            r |= QRect(pixel(p), QSize(1, 1));
        circlesAt.push_back(r.adjusted(-2, -2, 2, 2));
    }

    command(kSelectTool);
    const QPoint from = shownAt.topLeft(), to = shownAt.bottomRight();
    pressAt(from);
    moveAt(from + QPoint(1, 1));
    for (int i = 1; i <= 4; ++i)
        moveAt(from + (to - from) * i / 4);
    releaseAt(to);
    EXPECT_EQ(drawing().vs.size(), 12u) << "every placement in the window";
    for (CFigure* f : drawing().fig)
        EXPECT_TRUE(shownSelected(f));
    EXPECT_GT(handlePixels(screenshot("placements selected")), 100) << "the selection's marks are drawn";

    key("Delete");
    settle();
    EXPECT_TRUE(drawing().fig.empty());
    const QImage deleted = screenshot("placements deleted");
    EXPECT_EQ(handlePixels(deleted), 0);
    // No placed circle is left drawn.
    int circleInk = 0;
    for (const QRect& r : circlesAt)
        circleInk += inkPixels(deleted, r);
    EXPECT_EQ(circleInk, 0) << "nothing is left drawn";

    command(kUndo);
    settle();
    ASSERT_EQ(drawing().fig.size(), 12u);
    EXPECT_TRUE(placed() == made) << "every placed figure back at its place";
    const QImage back = screenshot("placements back");
    for (const QRect& r : circlesAt)
        EXPECT_GT(inkPixels(back, r), 10) << "a circle back on screen";

    // A click on empty paper: nothing stays selected, no marks are left.
    command(kSelectTool);
    clickAt(from + QPoint(-4, -4));
    settle();
    EXPECT_TRUE(drawing().vs.empty());
    for (CFigure* f : drawing().fig)
        EXPECT_FALSE(shownSelected(f));
    EXPECT_EQ(handlePixels(screenshot("placements let go")), 0);
    EXPECT_TRUE(placed() == made) << "the click moved nothing";
}

TEST(SelectionUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("SelectionUser.*");
}

}  // namespace

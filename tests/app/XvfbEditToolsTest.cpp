// The editing tools as a user drives them on a real X server: trim, free scale, the
// selection through delete, undo and redo, mirror, the depth of what is drawn after
// camera steps, the top view of a flat drawing, the surface commands without curves,
// the console's cancel and its circle command, and moving figures to another layer.
// Each test presses, moves, releases and types through xdotool (XvfbUser.h) and reads
// the drawing's figures and the pixels the server shows.
#include "XvfbUser.h"

#include "app/CommandBar.h"
#include "app/LayerBar.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"
#include "view/zarView.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

using zar::xvfbuser::edgeOver;
using zar::xvfbuser::handlePixels;
using zar::xvfbuser::inkPixels;
using zar::xvfbuser::UserTest;

CVector P(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

// The figures in a selected state (drawn with handles), whether or not the drawing
// holds them in its selection.
int shownSelected(CDraw& d)
{
    return int(std::count_if(d.fig.begin(), d.fig.end(), [](CFigure* f) { return f && f->inselectedstate(); }));
}

CAABB boxOf(CFigure* f)
{
    return f->getbox(nullptr);
}

class EditUser : public UserTest {
protected:
    // A circle by the circle tool: a drag from the centre out to the rim.
    CCercle* circle(const CVector& centre, double r)
    {
        const std::size_t before = drawing().fig.size();
        command(5040);
        dragWorld(centre, centre + CVector(r, 0, 0, 0));
        EXPECT_EQ(drawing().fig.size(), before + 1) << "the circle tool made no figure";
        return drawing().fig.size() > before ? dynamic_cast<CCercle*>(drawing().fig.back()) : nullptr;
    }
    // A line or polyline by the line tool: one drag per segment, Escape ends it.
    CLine* polyline(const std::vector<CVector>& pts)
    {
        command(5030);
        for (std::size_t i = 0; i + 1 < pts.size(); ++i)
            dragWorld(pts[i], pts[i + 1]);
        key("Escape");
        const std::vector<CLine*> lines = figuresOf<CLine>();
        return lines.empty() ? nullptr : lines.back();
    }
    // An ellipse by its tool: a click on the centre, one on the end of the first axis,
    // and a drag that ends on the end of the second.
    CCercle* ellipse(const CVector& centre, const CVector& a, const CVector& b)
    {
        command(5081);
        clickWorld(centre);
        clickWorld(a);
        dragWorld(b + CVector(0, -30, 0, 0), b);
        return dynamic_cast<CCercle*>(drawing().fig.back());
    }
    void selectTool() { command(5043); }
    // A click with the selection tool on a drawing point.
    void pick(const CVector& at)
    {
        selectTool();
        clickWorld(at);
    }
};

// ---- trim --------------------------------------------------------------------------------

TEST_F(EditUser, TrimCutsOnlyThePieceOfAPolylineBetweenItsCrossingsWithTheCircle)
{
    // A polyline through a circle (radius 60 about (-100, 0)), its corner well outside.
    CCercle* c = circle(P(-100, 0), 60);
    ASSERT_NE(c, nullptr);
    CLine* line = polyline({P(-300, 0), P(100, 0), P(100, 150)});
    ASSERT_NE(line, nullptr);
    ASSERT_TRUE(edgeOver(line, P(-100, 0)));

    pick(P(-100, 60));  // the circle's top
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(c));
    command("Trim");
    EXPECT_TRUE(statusText().startsWith("Trim:")) << statusText().toStdString();
    const QImage before = screenshot("before");
    clickWorld(P(-120, 0));  // on the line, inside the circle

    EXPECT_FALSE(edgeOver(line, P(-120, 0)));
    EXPECT_FALSE(edgeOver(line, P(-60, 0)));
    // What lies outside the circle stays: up to the crossings at x = -160 and -40,
    // and the polyline's second segment.
    for (const CVector& kept : {P(-250, 0), P(-165, 0), P(-35, 0), P(50, 0), P(100, 75)})
        EXPECT_TRUE(edgeOver(line, kept)) << kept.x << ", " << kept.y;
    bool atLeft = false, atRight = false;
    for (const CVector& v : points(line)) {
        atLeft = atLeft || (std::fabs(v.x + 160) < 2 && std::fabs(v.y) < 1);
        atRight = atRight || (std::fabs(v.x + 40) < 2 && std::fabs(v.y) < 1);
    }
    EXPECT_TRUE(atLeft) << "a node where the line enters the circle";
    EXPECT_TRUE(atRight) << "a node where it leaves";

    // The screen: the piece is gone, the rest is there.
    const QImage after = screenshot("after");
    auto stroke = [&](const QImage& img, double x) {
        const QPoint p = pixel(P(x, 0));
        return inkPixels(img, QRect(p.x() - 3, p.y() - 2, 7, 5));
    };
    EXPECT_GT(stroke(before, -120), 0);
    EXPECT_EQ(stroke(after, -120), 0);
    EXPECT_GT(stroke(after, -250), 0);
    EXPECT_GT(stroke(after, 50), 0);
}

TEST_F(EditUser, TrimCutsAtTheCrossingsTheScreenShowsWhenTheLineLiesAtAnotherDepth)
{
    CCercle* c = circle(P(-100, 0), 60);
    ASSERT_NE(c, nullptr);
    // A polyline typed into the console, far behind the circle.
    console("line <-300,0,-2630> <100,0,-2630> <100,150,-2630>");
    const std::vector<CLine*> lines = figuresOf<CLine>();
    ASSERT_EQ(lines.size(), 1u);
    CLine* line = lines[0];
    ASSERT_NEAR(points(line).front().z, -2630, 1e-3);

    pick(P(-100, 60));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command("Trim");
    clickWorld(P(-120, 0));

    EXPECT_FALSE(edgeOver(line, P(-120, 0)));
    for (const CVector& kept : {P(-250, 0), P(-35, 0), P(100, 75)})
        EXPECT_TRUE(edgeOver(line, kept)) << kept.x;
    for (const CVector& v : points(line))
        EXPECT_NEAR(v.z, -2630, 1e-3) << "the cut line stays where it was";
}

TEST_F(EditUser, TrimWithNothingSelectedCutsNothing)
{
    CLine* line = polyline({P(-300, 0), P(100, 0)});
    ASSERT_NE(line, nullptr);
    selectTool();
    clickWorld(P(0, 300));  // empty canvas: nothing selected
    ASSERT_TRUE(drawing().vs.empty());
    command("Trim");
    clickWorld(P(-100, 0));
    EXPECT_TRUE(edgeOver(line, P(-100, 0)));
    EXPECT_TRUE(edgeOver(line, P(50, 0)));
}

// ---- free scale -----------------------------------------------------------------------------

TEST_F(EditUser, AFreeScaleDragSidewaysWidensTheEllipseAndKeepsItsHeight)
{
    CCercle* e = ellipse(P(0, 0), P(120, 0), P(0, 60));
    ASSERT_NE(e, nullptr);
    const CAABB start = boxOf(e);
    ASSERT_NEAR(start.max.y - start.min.y, 120, 3);
    ASSERT_NEAR(start.max.x - start.min.x, 240, 3);

    pick(P(120, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command(40268);  // " Free Scale "
    EXPECT_TRUE(statusText().startsWith("Free scale:")) << statusText().toStdString();
    // The first drag shows the centre mark; the next one, away from it, scales.
    dragWorld(P(120, 0), P(125, 0));
    const QPoint from = pixel(P(120, 0));
    dragAt(from, from + QPoint(50, 0), 10);
    selectTool();

    const CAABB end = boxOf(e);
    const double w0 = start.max.x - start.min.x, h0 = start.max.y - start.min.y;
    const double w1 = end.max.x - end.min.x, h1 = end.max.y - end.min.y;
    EXPECT_NEAR(h1, h0, 0.02 * h0) << "a sideways drag leaves the height alone";
    EXPECT_GT(w1, w0 * 1.2) << "and widens the ellipse";
    EXPECT_LT(w1, w0 * 2.0);
    // The screen shows it as tall as before: the curve passes a quarter of the way
    // along, near the top and the bottom of its old height (clear of the handles).
    const QImage shot = screenshot("scaled");
    const double x = end.min.x + (end.max.x - end.min.x) / 4;
    for (const double y : {60.0, -60.0}) {
        const QPoint p = pixel(P(x, y * 0.866));
        EXPECT_GT(inkPixels(shot, QRect(p.x() - 4, p.y() - 4, 9, 9)), 0) << y;
    }
}

// ---- selection -----------------------------------------------------------------------------

TEST_F(EditUser, WhatShowsSelectedIsTheSelectionThroughDeleteUndoRedoAndAnEmptyClick)
{
    CCercle* c = circle(P(-150, 0), 80);
    ASSERT_NE(c, nullptr);
    pick(P(-150, 80));
    ASSERT_EQ(drawing().vs.size(), 1u);
    EXPECT_GT(handlePixels(screenshot("selected")), 50) << "the selected circle shows its handles";

    command(5138);  // "Delete the selection"
    EXPECT_TRUE(drawing().fig.empty());
    view().setFocus();
    key("ctrl+z");
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_TRUE(drawing().vs.empty());
    EXPECT_EQ(shownSelected(drawing()), 0);
    QImage shot = screenshot("undone");
    EXPECT_GT(inkPixels(shot), 100) << "the circle is back";
    EXPECT_EQ(handlePixels(shot), 0) << "without the handles of a selection it is not in";

    key("ctrl+y");
    EXPECT_TRUE(drawing().fig.empty());
    key("ctrl+z");
    ASSERT_EQ(drawing().fig.size(), 1u);
    EXPECT_EQ(shownSelected(drawing()), 0);
    EXPECT_EQ(handlePixels(screenshot("redone")), 0);

    // Selected again, then a click on empty canvas: nothing is selected or shown so.
    pick(P(-150, 80));
    ASSERT_EQ(drawing().vs.size(), 1u);
    clickWorld(P(250, 250));
    EXPECT_TRUE(drawing().vs.empty());
    EXPECT_EQ(shownSelected(drawing()), 0);
    EXPECT_EQ(handlePixels(screenshot("deselected")), 0);
}

TEST_F(EditUser, MirrorActsOnTheFigureShownSelected)
{
    CCercle* a = circle(P(-200, 100), 40);
    CCercle* b = circle(P(-200, -120), 30);
    ASSERT_TRUE(a && b);
    CLine* axis = polyline({P(0, -250), P(0, 250)});
    ASSERT_NE(axis, nullptr);

    // a is selected, deleted and brought back; then b alone is picked.
    pick(P(-200, 140));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command(5138);
    view().setFocus();
    key("ctrl+z");
    a = nullptr;
    for (CCercle* k : figuresOf<CCercle>())
        if (std::fabs(boxOf(k).center().y - 100) < 2)
            a = k;
    ASSERT_NE(a, nullptr);
    pick(P(-200, -90));
    ASSERT_EQ(drawing().vs.size(), 1u);
    ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(b));
    EXPECT_EQ(shownSelected(drawing()), 1);

    command(5064);  // "Mirror with copy"
    EXPECT_TRUE(statusText().startsWith("Mirror with a copy:")) << statusText().toStdString();
    clickWorld(P(0, 200));
    selectTool();

    const std::vector<CCercle*> circles = figuresOf<CCercle>();
    ASSERT_EQ(circles.size(), 3u) << "one copy, of the selected circle";
    CAABB copy = boxOf(circles.back());
    EXPECT_NEAR(copy.center().x, 200, 2);
    EXPECT_NEAR(copy.center().y, -120, 2);
    CAABB source = boxOf(b);
    EXPECT_NEAR(copy.max.x - copy.min.x, source.max.x - source.min.x, 1);
}

// ---- depth ------------------------------------------------------------------------------------

TEST_F(EditUser, FiguresDrawnInTheFrontViewLieInItsPlaneWhateverTheCameraDidBefore)
{
    command(40149);  // Front
    auto flat = [&](const char* after) {
        for (CFigure* f : drawing().fig)
            for (const CVector& v : points(f))
                EXPECT_NEAR(v.z, 0, 1e-3) << "a figure drawn after " << after;
    };
    // A diagonal over the whole working area, so that fit later frames every point the
    // test draws at.
    polyline({P(-350, 250), P(350, -250)});
    flat("nothing");

    // Walking the camera in and out with the pan tool's keys.
    command(40129);
    view().setFocus();
    key("Prior Prior Prior Next");
    polyline({P(-300, 150), P(-100, 150)});
    flat("walking in");

    // The wheel, the zoom buttons, fit, a camera undo.
    moveWorld(P(0, 0));
    zar::xvfbuser::xdotool({"click", "5"});
    zar::xvfbuser::xdotool({"click", "4"});
    command(ID_EFFECT_ZOOMIN);
    command(ID_EFFECT_ZOOMOUT);
    command(ID_FITPAGE);
    circle(P(-200, 0), 40);
    flat("the wheel, zoom and fit");
    command(40129);
    view().setFocus();
    key("Prior Prior");
    command(40219);  // the left snap plane, then the front one again
    command(40218);
    CCercle* e = ellipse(P(100, -100), P(180, -100), P(100, -60));
    ASSERT_NE(e, nullptr);
    flat("walking in and the snap planes");

    // The information bar's point under the cursor lies in the plane too.
    moveWorld(P(50, 50));
    CVector cursor;
    struct Listener : CObserver {
        CVector* to = nullptr;
        void SendNotify(CString s, void** data) override
        {
            if (s == "mouse" && data && data[0])
                *to = *static_cast<CVector*>(data[0]);
        }
    };
    {
        Listener listener;
        listener.to = &cursor;
        view().RegisterInterest(&listener);
        moveWorld(P(60, 40));
    }  // leaves the view's observers as it goes
    EXPECT_NEAR(cursor.x, 60, 3);
    EXPECT_NEAR(cursor.z, 0, 1e-3);
}

// ---- top view -----------------------------------------------------------------------------------

TEST_F(EditUser, TheTopViewShowsFlatFiguresEdgeOnAsTheirProjection)
{
    command(40149);
    polyline({P(-420, 0), P(-300, 120)});
    ellipse(P(-250, 0), P(-190, 0), P(-250, 40));
    console("arc <-350,-60> 40 0 90");
    ASSERT_EQ(drawing().fig.size(), 3u);

    command(40147);  // Top
    const QImage shot = screenshot("top");
    // Seen from above, the xy plane is the row of the x axis: every figure is a
    // stroke along it over its own x extent, left of the axis cross at the origin.
    struct Span {
        const char* what;
        double x0, x1;
    } spans[] = {{"line", -415, -305}, {"ellipse", -305, -195}, {"arc", -345, -315}};
    for (const Span& s : spans) {
        const QPoint a = pixel(P(s.x0, 0)), b = pixel(P(s.x1, 0));
        const QRect band(std::min(a.x(), b.x()), a.y() - 2, std::abs(b.x() - a.x()), 5);
        EXPECT_GT(inkPixels(shot, band), band.width() / 2) << s.what;
    }
    // Nothing of them stands off that row.
    const QPoint l = pixel(P(-430, 0)), r = pixel(P(-150, 0));
    EXPECT_EQ(inkPixels(shot, QRect(l.x(), l.y() - 60, r.x() - l.x(), 50)), 0);
    EXPECT_EQ(inkPixels(shot, QRect(l.x(), l.y() + 10, r.x() - l.x(), 50)), 0);
}

// ---- surfaces without curves -------------------------------------------------------------------

TEST_F(EditUser, SurfaceCommandsWithoutTheCurvesTheyNeedSayWhatToSelect)
{
    selectTool();
    clickWorld(P(300, 300));
    ASSERT_TRUE(drawing().vs.empty());
    command(40135);  // Surface of revolution
    ASSERT_EQ(messages().messages.size(), 1u);
    EXPECT_NE(messages().messages[0].Find("axis"), -1) << messages().messages[0].c_str();
    command(40133);  // Loft
    ASSERT_EQ(messages().messages.size(), 2u);
    EXPECT_NE(messages().messages[1].Find("two or more curves"), -1);
    EXPECT_TRUE(drawing().fig.empty());

    // One line is not enough to turn about an axis either.
    polyline({P(-200, -100), P(-200, 100)});
    pick(P(-200, 0));
    ASSERT_EQ(drawing().vs.size(), 1u);
    command(40178);
    ASSERT_EQ(messages().messages.size(), 3u);
    EXPECT_NE(messages().messages[2].Find("axis"), -1);
    EXPECT_EQ(drawing().fig.size(), 1u);
}

// ---- console ------------------------------------------------------------------------------------

TEST_F(EditUser, TheConsoleCancelsOnALineOfItsOwnAndRefusesANegativeRadius)
{
    console("circle <0,0> -50");
    EXPECT_TRUE(drawing().fig.empty());
    EXPECT_NE(consoleLog().find("circle <0,0> -50\r\nThe radius must be positive: the circle was not drawn.\r\n"),
              std::string::npos)
        << consoleLog();

    auto* bar = dynamic_cast<CParseDlg*>(frame().comd_dlg);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(zar::xvfbuser::xdotool({"type", "--delay", "20", "line <0,0>"}));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"key", "Escape"}));
    settle(200);
    console("circle <0,0> 50");
    EXPECT_EQ(drawing().fig.size(), 1u);
    EXPECT_NE(consoleLog().find("Command Cancelled\r\ncircle <0,0> 50\r\n"), std::string::npos) << consoleLog();
    // The log the user reads has the two on lines of their own.
    EXPECT_TRUE(bar->logView()->toPlainText().contains("Command Cancelled\ncircle <0,0> 50"))
        << bar->logView()->toPlainText().toStdString();
}

// ---- layers -------------------------------------------------------------------------------------

TEST_F(EditUser, TheLayerBarMovesTheSelectedFiguresToTheChosenLayer)
{
    command(40121);  // the layer bar
    auto* bar = dynamic_cast<CLayerD*>(frame().m_wndlaydia);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    settle(200);
    // Every small button tells what it does.
    for (QAction* a : bar->toolStrip()->actions())
        EXPECT_GT(a->toolTip().size(), 12) << a->text().toStdString();

    auto clickButton = [&](UINT id) {
        QAction* a = bar->toolAction(id);
        ASSERT_NE(a, nullptr);
        QWidget* button = bar->toolStrip()->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        const QPoint g = button->mapToGlobal(QPoint(button->width() / 2, button->height() / 2));
        ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        settle(200);
    };
    auto clickRow = [&](const QString& name) {
        QListWidget* list = bar->listWidget();
        const QList<QListWidgetItem*> found = list->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1);
        const QRect r = list->visualItemRect(found[0]);
        const QPoint g = list->viewport()->mapToGlobal(r.center());
        ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "1"}));
        settle(200);
    };

    // A new layer, named in the "Add Layer" dialog.
    later(600, [] {
        zar::xvfbuser::xdotool({"type", "--delay", "20", "Walls"});
        zar::xvfbuser::xdotool({"key", "Return"});
    });
    clickButton(CLayerD::ID_LAYER_ADD);
    settle(800);
    ASSERT_EQ(drawing().veclayer.size(), 2u);
    ASSERT_EQ(drawing().veclayer[1].name, CString("Walls"));

    CCercle* c = circle(P(-100, 0), 50);
    polyline({P(100, -50), P(200, 50)});
    ASSERT_NE(c, nullptr);
    pick(P(-100, 50));
    ASSERT_EQ(drawing().vs.size(), 1u);
    clickRow("Walls");
    clickButton(CLayerD::ID_LAYER_MOVE_SELECTION);

    EXPECT_EQ(c->getLayer().name, CString("Walls"));
    EXPECT_EQ(figuresOf<CLine>()[0]->getLayer().name, CString("Normal"));
    EXPECT_TRUE(drawing().vs.empty()) << "a figure on a layer that is not the current one cannot stay picked";
    EXPECT_EQ(shownSelected(drawing()), 0);
    // One undo puts it back.
    view().setFocus();
    key("ctrl+z");
    EXPECT_EQ(c->getLayer().name, CString("Normal"));

    // Without a selection the bar says what to do first.
    const std::size_t said = messages().messages.size();
    clickRow("Walls");
    clickButton(CLayerD::ID_LAYER_MOVE_SELECTION);
    ASSERT_EQ(messages().messages.size(), said + 1);
    EXPECT_NE(messages().messages.back().Find("Select the figures"), -1);
}

TEST(EditUserOnXvfb, Runs)
{
    zar::xvfbuser::runOnXvfb("EditUser.*");
}

}  // namespace

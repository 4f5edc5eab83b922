// Surfaces as a user works on them on a real X server: a wall extruded from a spline
// typed into the console, given a fill colour from the colour bar, looked at from the
// south-east; copied and pasted, deleted and brought back by undo, turned and scaled
// from the console; a revolved surface undone and redone; a box from the box tool; a new
// surface selected with its marks shown.
// After each step every surface must show shaded in its colour over its whole
// silhouette (the projection of its triangles) and nothing of its colour outside it,
// and the picture must be the one the same drawing shows after a save and a reopen.
#include "XvfbUser.h"

#include "app/ColourBar.h"
#include "curves/Bezier.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace {

using zar::xvfbuser::P;
using zar::xvfbuser::UserTest;

constexpr UINT kSelect = 5043, kCopy = 57634, kPaste = 57637, kDelete = 5138, kUndo = 57643, kRedo = 57644;
constexpr UINT kExtrusion = 40136, kRevolved = 40135, kSouthEast = 40160, kZoomAll = 5018, kBox = 40225;

// A pixel of a colour rather than of a grey (the page's white, the lines' black, the
// shades of a grey surface): the dark reds of a shaded red surface included.
bool coloured(QRgb c)
{
    const int hi = std::max({qRed(c), qGreen(c), qBlue(c)}), lo = std::min({qRed(c), qGreen(c), qBlue(c)});
    return hi - lo > 12;
}

class SurfaceUser : public UserTest {
protected:
    void selectNothing()
    {
        command(kSelect);
        clickAt(QPoint(5, 5));
    }
    // The spline typed into the console, picked.
    void pickedSpline()
    {
        console("spline <0,0> <100,150> <200,-50> <300,100>");
        command(kSelect);
        clickWorld(P(0, 0));
        EXPECT_EQ(drawing().vs.size(), 1u) << "the spline is not picked";
    }
    // Surface > Extrusion of the selection, the length typed into its dialog.
    void extrude(const char* by)
    {
        later(400, [by] {
            QWidget* dlg = QApplication::activeModalWidget();
            ASSERT_NE(dlg, nullptr) << "no extrusion dialog";
            auto* length = dlg->findChild<QLineEdit*>("1101");
            ASSERT_NE(length, nullptr);
            dlg->activateWindow();
            length->setFocus();
            length->selectAll();
            zar::xvfbuser::xdotool({"type", "--delay", "30", by});
            zar::xvfbuser::xdotool({"key", "Return"});
        });
        command(kExtrusion);
    }
    // The wall: the spline typed into the console, picked, extruded 150 through the
    // extrusion dialog; then seen from the south-east, the whole drawing in the view.
    CBezier* wall()
    {
        pickedSpline();
        extrude("150");
        auto* w = surfaces().empty() ? nullptr : surfaces().back();
        EXPECT_NE(w, nullptr) << "no wall";
        if (w) {
            EXPECT_NEAR(w->box.max().z - w->box.min().z, 150, 1e-6);
        }
        command(kSouthEast);
        command(kZoomAll);
        selectNothing();
        return w;
    }
    // A click on the top edge of the wall w, at the middle of its length.
    void pickTop(CBezier* w)
    {
        selectNothing();
        const std::vector<CVector> pts = points(w);
        CVector top = pts[pts.size() - 1 - (pts.size() / 2) / 2];
        clickWorld(top);
        ASSERT_EQ(drawing().vs.size(), 1u) << "the wall is not picked";
        ASSERT_EQ(drawing().vs[0], static_cast<CFigure*>(w));
    }
    // A right click on the colour bar's swatch i: the fill colour of the selection.
    void fillColour(int i)
    {
        auto* bar = dynamic_cast<CColorD*>(frame().colorToolBar);
        ASSERT_NE(bar, nullptr);
        QWidget* s = bar->swatch(i);
        const QPoint g = s->mapToGlobal(QPoint(s->width() / 2, s->height() / 2));
        ASSERT_TRUE(zar::xvfbuser::xdotool({"mousemove", QString::number(g.x()), QString::number(g.y()), "click", "3"}));
        settle(200);
    }
    std::vector<CBezier*> surfaces()
    {
        std::vector<CBezier*> out;
        for (CBezier* b : figuresOf<CBezier>())
            if (b->isSurface())
                out.push_back(b);
        return out;
    }
    // The viewport pixels the triangles of the surfaces cover; grown by grow pixels
    // all round (the edges' rounding and smoothing).
    QImage silhouette(const std::vector<CBezier*>& of, QSize size, int grow)
    {
        QImage mask(size, QImage::Format_Grayscale8);
        mask.fill(0);
        QPainter p(&mask);
        p.setPen(grow > 0 ? QPen(Qt::white, 2 * grow + 1) : Qt::NoPen);
        p.setBrush(Qt::white);
        for (CBezier* s : of)
            for (const CTriangle* t : s->mesh.tris()) {
                const QPoint q[3] = {pixel(t->sit->v), pixel(t->sjt->v), pixel(t->skt->v)};
                p.drawPolygon(q, 3);
            }
        return mask;
    }
    // The view shows every surface shaded in its colour: the coloured pixels cover
    // most of the silhouettes' inside (lines and edges drawn over them aside) and
    // hardly any pixel outside them is coloured. Answers the shot.
    QImage expectShaded(const char* step)
    {
        SCOPED_TRACE(step);
        selectNothing();
        const QImage shot = screenshot(step);
        const std::vector<CBezier*> all = surfaces();
        const QImage inside = silhouette(all, shot.size(), -1), near = silhouette(all, shot.size(), 3);
        int in = 0, shadedIn = 0, shadedOut = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) {
                const bool c = coloured(shot.pixel(x, y));
                if (qGray(inside.pixel(x, y)) > 0) {
                    ++in;
                    shadedIn += c;
                } else if (qGray(near.pixel(x, y)) == 0) {
                    shadedOut += c;
                }
            }
        EXPECT_GT(in, 2000) << "the surfaces are out of the view";
        EXPECT_GT(shadedIn, in * 85 / 100) << "not shaded over the silhouette: " << shadedIn << " of " << in;
        EXPECT_LT(shadedOut, 30) << "coloured pixels outside the silhouette";
        return shot;
    }
    // The same picture after File > Save As and File > Open of the drawing: at most
    // a few pixels in a thousand of the shown surfaces differ in being coloured.
    void expectAsReopened(const QImage& shown, const char* name)
    {
        SCOPED_TRACE(name);
        saveAndReopen(name);
        command(kSouthEast);
        command(kZoomAll);
        selectNothing();
        const QImage reopened = screenshot(name);
        ASSERT_EQ(reopened.size(), shown.size());
        int differ = 0, colouredPixels = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const bool a = coloured(shown.pixel(x, y)), b = coloured(reopened.pixel(x, y));
                differ += a != b;
                colouredPixels += a || b;
            }
        EXPECT_GT(colouredPixels, 2000);
        EXPECT_LT(differ, colouredPixels / 100 + 20) << "the reopened drawing shows otherwise";
    }
};

TEST_F(SurfaceUser, WallCopiedPastedDeletedUndoneTurnedAndScaledStaysShaded)
{
    CBezier* w = wall();
    ASSERT_NE(w, nullptr);
    pickTop(w);
    fillColour(4);  // (128, 0, 0)
    ASSERT_EQ(w->bcolor, RGB(128, 0, 0));
    expectShaded("wall");

    // Edit > Copy, Edit > Paste, a click where the copy goes.
    pickTop(w);
    command(kCopy);
    command(kPaste);
    clickAt(QPoint(viewport()->width() * 3 / 4, viewport()->height() / 4));
    ASSERT_EQ(surfaces().size(), 2u);
    CBezier* copy = surfaces().back();
    EXPECT_EQ(copy->mesh.Vcount(), w->mesh.Vcount());
    EXPECT_EQ(copy->mesh.tris().size(), w->mesh.tris().size());
    EXPECT_EQ(copy->bcolor, w->bcolor);
    command(kZoomAll);
    expectShaded("pasted");

    // The copy deleted, then brought back.
    pickTop(copy);
    command(kDelete);
    ASSERT_EQ(surfaces().size(), 1u);
    command(kUndo);
    ASSERT_EQ(surfaces().size(), 2u);
    command(kZoomAll);
    const QImage restored = expectShaded("delete undone");
    expectAsReopened(restored, "copies.tkd");

    // The wall turned and scaled from the console.
    w = surfaces().front();
    pickTop(w);
    const CVector before = w->box.center(), first = points(w).front();
    console("rotate 45 0");
    EXPECT_GT(zar::xvfbuser::planeDistance(points(w).front(), first), 1) << "the turn did nothing";
    command(kZoomAll);
    expectShaded("turned");
    pickTop(w);
    const double wide = w->box.max().x - w->box.min().x;
    console("scale2 1.5");
    EXPECT_NEAR(w->box.max().x - w->box.min().x, 1.5 * wide, 1e-3 * wide);
    EXPECT_LT(zar::xvfbuser::planeDistance(w->box.center(), before), 200);
    command(kZoomAll);
    const QImage scaled = expectShaded("scaled");
    expectAsReopened(scaled, "turned.tkd");
}

TEST_F(SurfaceUser, RevolvedSurfaceRedoneAndBoxStayShaded)
{
    console("spline <100,0> <150,100> <80,200> <120,300>");
    console("line <0,0> <0,300>");
    command(kSelect);
    clickWorld(P(0, 150));  // the axis first
    ASSERT_TRUE(zar::xvfbuser::xdotool({"keydown", "shift"}));
    clickWorld(P(100, 0));
    ASSERT_TRUE(zar::xvfbuser::xdotool({"keyup", "shift"}));
    ASSERT_EQ(drawing().vs.size(), 2u);
    later(400, [] { zar::xvfbuser::xdotool({"key", "Return"}); });  // the thickness dialog as it is
    command(kRevolved);
    ASSERT_EQ(surfaces().size(), 1u);
    CBezier* vase = surfaces().front();
    selectNothing();
    command(kSouthEast);
    command(kZoomAll);
    pickTop(vase);
    fillColour(4);
    command(kZoomAll);
    expectShaded("revolved");
    const std::size_t triangles = vase->mesh.tris().size();

    command(kUndo);  // the colour
    command(kUndo);  // the surface
    ASSERT_TRUE(surfaces().empty());
    command(kRedo);
    command(kRedo);
    ASSERT_EQ(surfaces().size(), 1u);
    EXPECT_EQ(surfaces().front()->mesh.tris().size(), triangles);
    EXPECT_EQ(surfaces().front()->bcolor, RGB(128, 0, 0));
    command(kZoomAll);
    const QImage redone = expectShaded("redone");
    expectAsReopened(redone, "vase.tkd");

    // A box from the box tool takes the fill colour given last, and one undo takes it
    // away again and nothing else.
    command(kBox);
    clickAt(QPoint(viewport()->width() / 5, viewport()->height() * 4 / 5));
    ASSERT_EQ(surfaces().size(), 2u);
    EXPECT_EQ(surfaces().back()->bcolor, RGB(128, 0, 0));
    command(kZoomAll);
    expectShaded("box");
    command(kUndo);
    ASSERT_EQ(surfaces().size(), 1u);
    EXPECT_EQ(surfaces().front()->bcolor, RGB(128, 0, 0));
}

// The new surface is the selection and shows its marks in the picture drawn right
// after it, and after a zoom.
TEST_F(SurfaceUser, ANewSurfaceShowsItsMarksAtOnceAndAfterAZoom)
{
    pickedSpline();
    ASSERT_EQ(drawing().vs.size(), 1u);
    CFigure* spline = drawing().vs[0];
    extrude("150");
    ASSERT_EQ(surfaces().size(), 1u) << "no surface";
    CBezier* wall = surfaces().back();
    ASSERT_EQ(drawing().vs, std::vector<CFigure*>{wall}) << "the new surface is the selection";
    EXPECT_FALSE(spline->inselectedstate());

    using zar::xvfbuser::handlePixels;
    EXPECT_GT(handlePixels(screenshot("made"), around(wall)), 50);
    ctrlWheel(QPoint(5, 5), "5");
    ctrlWheel(QPoint(5, 5), "4");
    EXPECT_GT(handlePixels(screenshot("zoomed"), around(wall)), 50);
    selectNothing();
    EXPECT_EQ(handlePixels(screenshot("none")), 0);
}

TEST(SurfaceUserOnXvfb, Runs) { zar::xvfbuser::runOnXvfb("SurfaceUser.*"); }

}  // namespace

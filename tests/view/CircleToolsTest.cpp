// The circle and ellipse tools driven through the view by synthetic presses, moves
// and releases on its viewport: each commits one exact figure of its kind with its
// undo record, undo and redo take it away and bring it back, and a click that never
// moved commits nothing.
#include "MouseFixture.h"

#include "curves/Cercle.h"

#include <QKeyEvent>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace zar::viewtest;

namespace {

using CircleToolsTest = MouseTest;
using V = CZarView;

double planeDist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Takes the tool through its command, as the bars and menus do.
void choose(CZarView& view, V::MENU tool)
{
    switch (tool) {
    case V::Circle: view.OnCercle(); break;
    case V::circle2: view.On2cercle(); break;
    case V::circle3: view.On3cercle(); break;
    case V::ellipse: view.OnEclipse(); break;
    default: view.OnLine(); break;
    }
}

}  // namespace

TEST_F(CircleToolsTest, eachToolCommitsOneFigureThatUndoAndRedoTakeAndGiveBack)
{
    const QPoint c(300, 250), e(400, 250), n(300, 190), w(200, 250);
    struct Case {
        const char* what;
        V::MENU tool;
        std::vector<QPoint> clicks;  // plain clicks before the drag
        QPoint from, to;             // the drag that finishes the figure
        const char* type;
        const char* action;
    };
    const Case cases[] = {
        {"centre and radius", V::Circle, {}, c, e, "Circle", "create circle"},
        {"diameter", V::circle2, {}, w, e, "Circle", "create circle"},
        {"three points", V::circle3, {w, e}, n, n, "Circle", "create circle"},
        {"ellipse", V::ellipse, {c, e}, n, n, "Ellipse", "create ellipse"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        draw = std::make_unique<CDraw>();
        view->setDrawing(draw.get());
        paint();
        choose(*view, k.tool);
        for (QPoint p : k.clicks) {
            press(p);
            release(p);
        }
        ASSERT_EQ(draw->fit, 0) << "the clicks before the last add nothing";
        // The last press, a few moves ending on the defining point, the release.
        press(k.from + QPoint(0, 30));
        moveHeld(k.from + QPoint(15, 20));
        moveHeld(k.from + QPoint(5, 10));
        moveHeld(k.to);
        release(k.to);
        if (k.tool == V::Circle || k.tool == V::circle2) {
            // The drag tools take the press itself as their first point.
            draw = std::make_unique<CDraw>();
            view->setDrawing(draw.get());
            paint();
            drag(k.from, k.to);
        }
        ASSERT_EQ(draw->fit, 1);
        auto* made = dynamic_cast<CCercle*>(draw->fig.back());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->ntype.toStdString(), k.type);
        EXPECT_EQ(draw->undoList.top().toStdString(), k.action);
        ASSERT_EQ(made->ContP.size(), 13u);

        // The shape against the world points under the pixels, to within a pixel (the
        // view takes the pointer in whole logical units); the figure's own samples
        // against its own centre and semi-diameters exactly.
        const CVector C = world(c), E = world(e), N = world(n), W = world(w);
        const double px = planeDist(world(QPoint(0, 0)), world(QPoint(100, 0))) / 100;
        const CVector centre = made->getCenter();
        if (k.tool == V::ellipse) {
            // The anchors of the display form: centre − u, centre + v, centre + u, ...
            const CVector u = centre - made->ContP[0], v = made->ContP[3] - centre;
            EXPECT_LT(planeDist(centre, C), px);
            EXPECT_NEAR(std::hypot(u.x, u.y), planeDist(C, E), px);
            EXPECT_NEAR(std::hypot(v.x, v.y), planeDist(C, N), px);
            // Every sample satisfies the implicit equation of the two semi-diameters.
            const double det = u.x * v.y - u.y * v.x;
            ASSERT_GT(std::fabs(det), 1);
            for (const CVector& s : made->vMr) {
                const double dx = s.x - centre.x, dy = s.y - centre.y;
                const double a = (dx * v.y - dy * v.x) / det, b = (u.x * dy - u.y * dx) / det;
                EXPECT_NEAR(a * a + b * b, 1, 1e-3);
            }
        } else {
            const double R = made->getRadius();
            if (k.tool == V::circle3) {
                for (const CVector& p : {W, E, N})
                    EXPECT_NEAR(planeDist(centre, p), R, 2 * px);
            } else {
                EXPECT_LT(planeDist(centre, k.tool == V::circle2 ? (W + E) / 2.0 : C), px);
                EXPECT_NEAR(R, k.tool == V::circle2 ? planeDist(W, E) / 2 : planeDist(C, E), px);
            }
            for (const CVector& s : made->vMr)
                EXPECT_NEAR(planeDist(s, centre), R, 3e-4 * R);
        }

        const std::vector<CVector> shape = made->ContP;  // the undo may free the figure
        std::string cmd;
        draw->undo(cmd, true);
        EXPECT_EQ(draw->fit, 0);
        draw->redo(nullptr, cmd);
        ASSERT_EQ(draw->fit, 1);
        auto* back = dynamic_cast<CCercle*>(draw->fig.back());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->ntype.toStdString(), k.type);
        ASSERT_EQ(back->ContP.size(), 13u);
        for (size_t i = 0; i < shape.size(); ++i)
            EXPECT_LT(planeDist(back->ContP[i], shape[i]), 1e-9) << "point " << i;
    }
}

TEST_F(CircleToolsTest, aClickThatNeverMovedCommitsNothing)
{
    for (V::MENU tool : {V::Circle, V::circle2, V::circle3, V::ellipse}) {
        SCOPED_TRACE(int(tool));
        choose(*view, tool);
        for (QPoint p : {QPoint(100, 100), QPoint(200, 120), QPoint(150, 200)}) {
            press(p);
            release(p);
        }
        EXPECT_EQ(draw->fit, 0);
        EXPECT_TRUE(draw->undoList.empty());
    }
    // After a committed three-point circle, three more plain clicks commit nothing:
    // the shape still held from the last one is not committed again.
    choose(*view, V::circle3);
    for (QPoint p : {QPoint(100, 100), QPoint(200, 100)}) {
        press(p);
        release(p);
    }
    drag(QPoint(150, 40), QPoint(150, 30));
    ASSERT_EQ(draw->fit, 1);
    for (QPoint p : {QPoint(300, 100), QPoint(400, 100), QPoint(350, 60)}) {
        press(p);
        release(p);
    }
    EXPECT_EQ(draw->fit, 1);
}

TEST_F(CircleToolsTest, anotherToolOrEscapeAbandonsAThreeClickConstruction)
{
    struct Case {
        const char* what;
        std::function<void()> abandon;
    };
    const Case cases[] = {
        {"another tool", [&] {
             choose(*view, V::Line);
             choose(*view, V::circle3);
         }},
        {"escape", [&] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "\x1b");
             QCoreApplication::sendEvent(view.get(), &down);
             QKeyEvent up(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier, "\x1b");
             QCoreApplication::sendEvent(view.get(), &up);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        draw = std::make_unique<CDraw>();
        view->setDrawing(draw.get());
        paint();
        choose(*view, V::circle3);
        press(QPoint(100, 100));
        release(QPoint(100, 100));
        press(QPoint(200, 100));
        release(QPoint(200, 100));
        k.abandon();
        ASSERT_EQ(view->menu, V::circle3);
        // The next three presses make a circle of their own.
        const QPoint a(300, 300), b(400, 300), t(350, 250);
        press(a);
        release(a);
        drag(b, b + QPoint(0, 5));
        EXPECT_EQ(draw->fit, 0) << "two presses since the construction was abandoned";
        drag(t + QPoint(0, 10), t);
        ASSERT_EQ(draw->fit, 1);
        auto* made = dynamic_cast<CCercle*>(draw->fig.back());
        ASSERT_NE(made, nullptr);
        // The circle through a, b and t, to within a pixel.
        const double px = planeDist(world(QPoint(0, 0)), world(QPoint(100, 0))) / 100;
        const CVector centre = made->getCenter();
        const double R = made->getRadius();
        for (const CVector& p : {world(a), world(b), world(t)})
            EXPECT_NEAR(planeDist(centre, p), R, 2 * px);
    }
}

// Drawing a circle, selecting it and deselecting it leaves on the window exactly what
// a full regeneration of the drawing paints: no band, handle or mark stays behind.
TEST_F(CircleToolsTest, drawSelectAndDeselectLeaveWhatARegenerationPaints)
{
    choose(*view, V::Circle);
    drag(QPoint(150, 200), QPoint(230, 200));
    ASSERT_EQ(draw->fit, 1);
    view->OnTbselect();
    const QImage drawn = paint().copy();
    press(QPoint(230, 200));
    release(QPoint(230, 200));
    const QImage selected = paint().copy();
    EXPECT_NE(selected, drawn) << "the selection shows";
    press(QPoint(500, 80));
    release(QPoint(500, 80));
    const QImage deselected = paint().copy();
    changed();
    EXPECT_EQ(deselected, paint());
    EXPECT_EQ(deselected, drawn);
}

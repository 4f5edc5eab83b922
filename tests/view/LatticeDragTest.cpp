// A lattice laid by the view's lattice command and dragged with the mouse in point
// mode: the press on a lattice corner, the moves and the release bend the figure.
#include "MouseFixture.h"
#include "curves/Bezier.h"
#include "figures/Line.h"
#include "render/Render.h"
#include "surfaces/FFD.h"

#include <QDir>
#include <QImage>

#include <cmath>

using zar::viewtest::MouseTest;

namespace {

class LatticeDragTest : public MouseTest {
protected:
    void SetUp() override
    {
        MouseTest::SetUp();
        CFFD::install();
    }
    // The viewport pixel of a world point, from the affine map pixel -> world.
    QPoint pixelOf(const CVector& w)
    {
        const CVector o = world(QPoint(0, 0)), ex = world(QPoint(100, 0)), ey = world(QPoint(0, 100));
        const double ax = (ex.x - o.x) / 100, ay = (ex.y - o.y) / 100;
        const double bx = (ey.x - o.x) / 100, by = (ey.y - o.y) / 100;
        const double det = ax * by - bx * ay;
        const double dx = w.x - o.x, dy = w.y - o.y;
        return QPoint(int(std::lround((dx * by - bx * dy) / det)), int(std::lround((ax * dy - dx * ay) / det)));
    }
    // The surface of kind built from the selected curves (dc prepared, released here),
    // then alone selected by a click at pick with the selection tool; null when it is
    // not made or not selected.
    CBezier* builtAndPicked(CDC* dc, const char* kind, QPoint pick)
    {
        EXPECT_EQ(draw->surface(kind, 0, 0, 0, dc, 100), 1);
        view->ReleaseDC(dc);
        auto* s = dynamic_cast<CBezier*>(draw->fig.back());
        if (!s || !s->isSurface())
            return nullptr;
        for (CFigure* f : draw->vs)
            f->linestate = CFigure::D0;
        draw->vs.clear();
        changed();
        paint();
        view->OnTbselect();
        press(pick);
        release(pick);
        EXPECT_EQ(draw->vs, std::vector<CFigure*>{s});
        if (draw->vs.size() != 1 || draw->vs.front() != s)
            return nullptr;
        paint();
        return s;
    }
    // A loft between two slanted lines, alone selected by a click with the selection
    // tool; null when the loft is not made or not selected.
    CBezier* loftSelected()
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        for (int x : {100, 250}) {
            draw->create(new CLine(world(QPoint(x, 100)), world(QPoint(x + 20, 220))), -1);
            const CVector mid = world(QPoint(x + 10, 160));
            draw->select(false, draw->vs.empty() ? 0 : 1, mid, dc);
        }
        EXPECT_EQ(draw->vs.size(), 2u);
        return builtAndPicked(dc, "loft", QPoint(185, 160));
    }
    // A vase turned from a curve about an upright line, alone selected by a click on
    // its face; null when it is not made or not selected.
    CBezier* vaseSelected()
    {
        CDC* dc = view->GetDC();
        view->OnPrepareDC(dc);
        draw->create(new CLine(world(QPoint(150, 260)), world(QPoint(150, 60))), -1);
        std::vector<CVector> through;
        for (QPoint px : {QPoint(200, 260), QPoint(230, 200), QPoint(190, 120), QPoint(210, 60)})
            through.push_back(world(px));
        draw->AddSpline(through, true, dc);
        // The axis first, then the profile.
        draw->vs = {draw->fig.front(), draw->fig.back()};
        return builtAndPicked(dc, "simplerevol", QPoint(175, 160));
    }
    // The press on the lattice corner, six moves on, the release and a full redraw.
    // With shown, the picture as the lattice is laid, before the drag.
    void dragCorner(CBezier* host, bool clickFirst, QImage* shown = nullptr)
    {
        ASSERT_TRUE(view->OnCmdMsg(40222));
        view->OnPtselect();  // point mode: the lattice's points take the presses
        changed();
        const QImage& laid = paint();
        if (shown)
            *shown = laid.copy();
        auto* l = dynamic_cast<CFFD*>(host->lattice());
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(host->getselectmode(), pnt);
        const std::vector<CVector> before = host->mesh.getVectors();
        const CVector origin = l->CP[0];
        const QPoint corner = pixelOf(l->CP[3]);
        SCOPED_TRACE(testing::Message() << "corner pixel " << corner.x() << "," << corner.y());
        if (clickFirst) {
            press(corner);
            release(corner);
        }
        press(corner);
        for (int i = 1; i <= 6; ++i)
            moveHeld(corner + QPoint(5 * i, 5 * i));
        release(corner + QPoint(30, 30));
        changed();
        paint();
        const std::vector<CVector> after = host->mesh.getVectors();
        ASSERT_EQ(after.size(), before.size());
        // The drag bends the figure: samples move, most near the dragged corner, and the
        // sample nearest the opposite corner (weight 0 there) stays put.
        double moved = 0, nearest = 1e300;
        std::size_t far = 0;
        for (std::size_t i = 0; i < before.size(); ++i) {
            moved = std::max(moved, std::hypot(after[i].x - before[i].x, after[i].y - before[i].y));
            const double d = std::hypot(before[i].x - origin.x, before[i].y - origin.y);
            if (d < nearest) {
                nearest = d;
                far = i;
            }
        }
        EXPECT_GT(moved, 5.0) << "no sample moved";
        EXPECT_LT(std::hypot(after[far].x - before[far].x, after[far].y - before[far].y), moved / 4);
    }
};

TEST_F(LatticeDragTest, draggingALatticeCornerThroughTheViewBendsTheCurve)
{
    auto* curve = new CBezier();
    for (QPoint px : {QPoint(100, 200), QPoint(100, 100), QPoint(250, 100), QPoint(250, 200)})
        curve->ContP.push_back(world(px));
    curve->addtovecBezier(nullptr);
    draw->create(curve);
    curve->linestate = CFigure::D1;  // selected, as a click on it leaves it
    draw->vs = {curve};
    paint();
    for (bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "click first" : "drag only");
        dragCorner(curve, clickFirst);
    }
}

TEST_F(LatticeDragTest, draggingALatticeCornerThroughTheViewBendsALoftSurface)
{
    CBezier* s = loftSelected();
    ASSERT_NE(s, nullptr);
    for (bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "click first" : "drag only");
        dragCorner(s, clickFirst);
    }
}

TEST_F(LatticeDragTest, draggingALatticeCornerThroughTheViewBendsARevolvedSurface)
{
    CBezier* s = vaseSelected();
    ASSERT_NE(s, nullptr);
    for (bool clickFirst : {false, true}) {
        SCOPED_TRACE(clickFirst ? "click first" : "drag only");
        dragCorner(s, clickFirst);
    }
}

// One undo takes back the drag alone: the surface is unbent and keeps its lattice; the
// next takes back the lattice's laying, and only the one after that the surface.
TEST_F(LatticeDragTest, aLatticeDragAndTheLatticeCommandAreEachOneUndoStep)
{
    CBezier* s = loftSelected();
    ASSERT_NE(s, nullptr);
    const std::vector<CVector> before = s->mesh.getVectors();
    const std::size_t figures = draw->fig.size();
    dragCorner(s, false);
    auto surface = [&]() -> CBezier* {
        for (CFigure* f : draw->fig)
            if (auto* b = dynamic_cast<CBezier*>(f); b && b->isSurface())
                return b;
        return nullptr;
    };
    view->OnEditUndo();
    paint();
    ASSERT_EQ(draw->fig.size(), figures);
    CBezier* unbent = surface();
    ASSERT_NE(unbent, nullptr);
    const std::vector<CVector> after = unbent->mesh.getVectors();
    ASSERT_EQ(after.size(), before.size());
    double moved = 0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, std::hypot(after[i].x - before[i].x, after[i].y - before[i].y));
    EXPECT_LT(moved, 1e-6) << "the drag is taken back";
    EXPECT_NE(unbent->lattice(), nullptr) << "the lattice stays";
    view->OnEditUndo();
    paint();
    ASSERT_EQ(draw->fig.size(), figures) << "the lattice command was a step of its own";
    ASSERT_NE(surface(), nullptr);
    EXPECT_EQ(surface()->lattice(), nullptr);
}

// A surface that got caps, or a volume made from it, bends with its lattice too.
TEST_F(LatticeDragTest, aCappedSurfaceAndAVolumeBendWithTheirLattice)
{
    CBezier* s = vaseSelected();
    ASSERT_NE(s, nullptr);
    draw->cap(true, true, true);
    ASSERT_GT(s->mesh.Tcount(), s->surfaceTriangleCount()) << "the caps are made";
    dragCorner(s, false);
    view->OnTbselect();
    CDC* dc = view->GetDC();
    view->OnPrepareDC(dc);
    draw->vs = {s};
    CBezier* v = draw->volume(dc);
    view->ReleaseDC(dc);
    ASSERT_NE(v, nullptr);
    for (CFigure* f : draw->vs)
        f->linestate = CFigure::D0;
    draw->vs = {v};
    v->linestate = CFigure::D1;
    changed();
    paint();
    dragCorner(v, false);
}

// Shaded, the bent surface's fill moves where the lattice moved: pixels well inside
// the shading (not a thin outline) become background or shading there, away from the
// lattice's fixed corner.
TEST_F(LatticeDragTest, draggingALatticeCornerBendsTheShadedSurface)
{
    CRender::install();
    CBezier* s = loftSelected();
    ASSERT_NE(s, nullptr);
    QImage before;
    dragCorner(s, false, &before);
    EXPECT_TRUE(s->mesh.isRendered()) << "the surface is shaded";
    changed();
    const QImage after = paint().copy();
    auto* l = dynamic_cast<CFFD*>(s->lattice());
    ASSERT_NE(l, nullptr);
    const QPoint fixed = pixelOf(l->CP[0]);
    CRender::uninstall();
    ASSERT_EQ(before.size(), after.size());

    const QRgb white = qRgb(255, 255, 255);
    auto blank = [&](const QImage& img, int x, int y) { return (img.pixel(x, y) | 0xFF000000u) == white; };
    // Inside the shading of an image: the pixel and every pixel up to 3 around it inked.
    auto deep = [&](const QImage& img, int x, int y) {
        for (int dy = -3; dy <= 3; ++dy)
            for (int dx = -3; dx <= 3; ++dx)
                if (blank(img, x + dx, y + dy))
                    return false;
        return true;
    };
    int shifted = 0;
    double fromFixed = 0;
    for (int y = 3; y < before.height() - 3; ++y)
        for (int x = 3; x < before.width() - 3; ++x) {
            const bool gained = blank(before, x, y) && deep(after, x, y);
            const bool lost = deep(before, x, y) && blank(after, x, y);
            if (!gained && !lost)
                continue;
            ++shifted;
            fromFixed += std::hypot(x - fixed.x(), y - fixed.y());
        }
    SCOPED_TRACE(testing::Message() << "fixed corner pixel " << fixed.x() << "," << fixed.y());
    EXPECT_GT(shifted, 300) << "the shading itself moved, not only an outline";
    if (shifted > 0) {
        EXPECT_GT(fromFixed / shifted, 60) << "the change lies away from the fixed corner";
    }
    if (HasFailure()) {
        before.save(QDir::tempPath() + "/latticeshade_before.png");
        after.save(QDir::tempPath() + "/latticeshade_after.png");
    }
}

}  // namespace

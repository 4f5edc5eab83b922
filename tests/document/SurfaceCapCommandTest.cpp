// The drawing's cap and smoothing commands: grid or polygon caps on every surface of
// the shown layers, smoothing of selected curve figures but
// not circles, the redraw they ask for; and surfaces built from a selection of more
// than fifty curves.
#include "DrawingFixture.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

class SurfaceCapCommandTest : public DrawingFixture {
protected:
    SurfaceCapCommandTest() : DrawingFixture("surfacecapcommandtest_") {}
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
    }
    void TearDown() override
    {
        CBezier::EXTRUSC = 100.0f;
        DrawingFixture::TearDown();
    }

    void select(CFigure* f)
    {
        f->setMultselect(true);
        draw->vs.push_back(f);
    }
    void deselect()
    {
        for (CFigure* f : draw->vs)
            f->setMultselect(false);
        draw->vs.clear();
    }
    // A closed square profile extruded into an open box: its two ends are squares.
    CBezier* tube()
    {
        std::vector<CVector> pts = {P(0, 0), P(60, 0), P(60, 60), P(0, 60), P(0, 0)};
        auto* c = new CBezier(1, pts, false, nullptr);
        draw->create(c, -1);
        select(c);
        EXPECT_EQ(draw->surface("extrus", 0, 0, 0, dc.get(), 40), 1);
        deselect();
        return dynamic_cast<CBezier*>(draw->fig.back());
    }
};

TEST_F(SurfaceCapCommandTest, CapsEveryShownSurfaceByTheChosenMethod)
{
    CBezier* selected = tube();
    CBezier* unselected = tube();
    CBezier* hidden = tube();
    CBezier* plainTube = tube();
    FLAYER off = hidden->getLayer();
    off.clear = true;
    hidden->setLayer(off);
    ASSERT_TRUE(selected && unselected && hidden && plainTube);
    auto counts = [](CBezier* b) { return std::pair(b->mesh.Vcount(), b->mesh.Tcount()); };
    const auto plain = counts(plainTube);
    // A curve that is not a surface is left alone.
    std::vector<CVector> pts = {P(200, 0), P(260, 0), P(260, 60)};
    auto* curve = new CBezier(1, pts, false, nullptr);
    draw->create(curve, -1);
    const auto curveCounts = counts(curve);

    select(selected);
    select(hidden);
    draw->candraw = false;
    draw->cap(true, true, true);
    EXPECT_TRUE(draw->candraw);
    // The grid method adds grid vertices and triangles on both ends, to every surface
    // shown, selected or not; a hidden layer's surface keeps its open ends.
    for (CBezier* b : {selected, unselected, plainTube}) {
        EXPECT_GT(b->mesh.Vcount(), plain.first);
        EXPECT_GT(b->mesh.Tcount(), plain.second);
    }
    EXPECT_EQ(counts(hidden), plain);
    EXPECT_EQ(counts(curve), curveCounts);
    deselect();

    // The polygon method adds triangles on the boundary's own vertices only, with
    // nothing selected as well.
    off.clear = false;
    hidden->setLayer(off);
    draw->cap(true, false, false);
    EXPECT_EQ(hidden->mesh.Vcount(), plain.first);
    EXPECT_GT(hidden->mesh.Tcount(), plain.second);
}

TEST_F(SurfaceCapCommandTest, SmoothsSelectedCurveFiguresButNotCircles)
{
    CBezier* surface = tube();
    CBezier* other = tube();
    // A circle figure holding a surface's net, which smoothing would resample.
    auto* circle = new CCercle();
    circle->copy(surface);
    circle->name = "CCercle";
    draw->create(circle, -1);
    ASSERT_NE(surface->N1, 6);
    const int N1 = circle->N1;
    select(surface);
    select(circle);
    draw->candraw = false;
    draw->smooth(-1, 6, -1);
    EXPECT_TRUE(draw->candraw);
    EXPECT_EQ(surface->N1, 6);
    EXPECT_EQ(surface->mesh.Vcount(), (surface->N + 1) * 7);
    EXPECT_NE(other->N1, 6);
    EXPECT_EQ(circle->N1, N1);
}

TEST_F(SurfaceCapCommandTest, SurfacesTakeTheWholeSelection)
{
    for (int k = 0; k < 60; ++k) {
        auto* l = new CLine(P(10 * k, 0), P(10 * k + 5, 30));
        draw->create(l, -1);
        select(l);
    }
    EXPECT_EQ(draw->surface("extrus", 0, 0, 0, dc.get(), 20), 60);
}

}  // namespace

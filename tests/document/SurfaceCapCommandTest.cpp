// The drawing's cap and smoothing commands on the selection: grid or polygon caps on
// the selected surfaces of shown layers only, smoothing of selected curve figures but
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

TEST_F(SurfaceCapCommandTest, CapsTheSelectedShownSurfacesByTheChosenMethod)
{
    CBezier* grid = tube();
    CBezier* polygon = tube();
    CBezier* unselected = tube();
    CBezier* hidden = tube();
    FLAYER off = hidden->getLayer();
    off.clear = true;
    hidden->setLayer(off);
    ASSERT_TRUE(grid && polygon && unselected && hidden);
    auto counts = [](CBezier* b) { return std::pair(b->mesh.Vcount(), b->mesh.Tcount()); };
    const auto plain = counts(unselected);

    select(grid);
    select(hidden);
    draw->candraw = false;
    draw->cap(true, true, true);
    EXPECT_TRUE(draw->candraw);
    // The grid method adds grid vertices and triangles on both ends.
    EXPECT_GT(grid->mesh.Vcount(), plain.first);
    EXPECT_GT(grid->mesh.Tcount(), plain.second);
    EXPECT_EQ(counts(hidden), plain);
    EXPECT_EQ(counts(unselected), plain);

    deselect();
    select(polygon);
    draw->cap(true, false, false);
    // The polygon method adds triangles on the boundary's own vertices only.
    EXPECT_EQ(polygon->mesh.Vcount(), plain.first);
    EXPECT_GT(polygon->mesh.Tcount(), plain.second);
    EXPECT_EQ(counts(unselected), plain);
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

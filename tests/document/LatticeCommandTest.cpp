// The drawing's lattice commands: which selected figures get a lattice, and point mode,
// in which a drag of a lattice point bends the curve it was laid around.
#include "DrawingFixture.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figures/Line.h"
#include "platform/MemFile.h"
#include "surfaces/FFD.h"

#include <cmath>

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

class LatticeCommandTest : public DrawingFixture {
protected:
    LatticeCommandTest() : DrawingFixture("latticecommandtest_") {}
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        CFFD::install();
    }

    template <class F>
    F* add(F* f, bool selected)
    {
        draw->create(f, -1);
        if (selected) {
            f->linestate = CFigure::D1;  // selected, as a click on it leaves it
            draw->vs.push_back(f);
        }
        return f;
    }
    static CBezier* curve()
    {
        std::vector<CVector> pts = {P(0, 0), P(30, 90), P(70, -10), P(100, 60)};
        return new CBezier(3, pts, false, nullptr);
    }
};

TEST_F(LatticeCommandTest, SelectedCurvesAndCirclesGetTheLattice)
{
    CBezier* picked = add(curve(), true);
    CBezier* other = add(curve(), false);
    auto* circle = add(new CCercle(P(300, 0), 50, false), true);
    add(new CLine(P(0, 200), P(100, 200)), true);
    draw->candraw = false;
    draw->setFFD("3x3x3");
    ASSERT_NE(picked->lattice(), nullptr);
    EXPECT_EQ(dynamic_cast<CFFD*>(picked->lattice())->CP.size(), 27u);
    ASSERT_NE(circle->lattice(), nullptr);
    EXPECT_EQ(circle->lattice()->layout(), CString("3x3x3"));
    EXPECT_EQ(other->lattice(), nullptr);
    EXPECT_TRUE(draw->candraw);
    // A second command replaces the lattice.
    draw->setFFD("2x2x2");
    EXPECT_EQ(dynamic_cast<CFFD*>(picked->lattice())->CP.size(), 8u);
}

TEST_F(LatticeCommandTest, InPointModeDraggingALatticeCornerBendsTheCurve)
{
    CBezier* c = add(curve(), true);
    draw->setFFD("2x2x2");
    draw->setVmode(dc.get());
    EXPECT_EQ(c->getselectmode(), pnt);
    auto* l = dynamic_cast<CFFD*>(c->lattice());
    ASSERT_NE(l, nullptr);
    const std::vector<CVector> before = c->mesh.getVectors();
    // Corner 3 is (max x, max y) of the curve's box; a press there picks it.
    const CVector corner = l->CP[3], origin = l->CP[0];
    ASSERT_TRUE(c->PtinNode(corner, 0));
    c->translate(nullptr, dc.get(), corner, P(corner.x + 20, corner.y + 10));
    c->draw(dc.get());
    const std::vector<CVector> after = c->mesh.getVectors();
    ASSERT_EQ(after.size(), before.size());
    // Each sample moves by the corner's weight u v at its place (u, v) in the box.
    for (std::size_t i = 0; i < before.size(); ++i) {
        const double u = (before[i].x - origin.x) / (corner.x - origin.x);
        const double v = (before[i].y - origin.y) / (corner.y - origin.y);
        EXPECT_NEAR(after[i].x, before[i].x + 20 * u * v, 1e-9) << i;
        EXPECT_NEAR(after[i].y, before[i].y + 10 * u * v, 1e-9) << i;
    }
    EXPECT_GT(after.back().x, before.back().x + 1);  // the end, near the corner, moved
}

TEST_F(LatticeCommandTest, TheStoreReadsABentCurveWithoutTheProgramsStartUp)
{
    CBezier* c = add(curve(), true);
    draw->setFFD("2x2x2");
    draw->setVmode(dc.get());
    auto* l = dynamic_cast<CFFD*>(c->lattice());
    ASSERT_NE(l, nullptr);
    const CVector corner = l->CP[3];
    ASSERT_TRUE(c->PtinNode(corner, 0));
    c->translate(nullptr, dc.get(), corner, P(corner.x + 20, corner.y + 10));
    c->draw(dc.get());
    const std::vector<CVector> bent = c->mesh.getVectors();
    CMemFile out;
    draw->save(dc.get(), out);
    // A user of the libraries that never installed the lattice (automation without a
    // window, a converter): the store alone must read the drawing.
    CBezier::setLatticeMaker({});
    CMemFile in(out.bytes(), "bent.zar");
    CDraw back;
    ASSERT_NO_THROW(back.open(dc.get(), in));
    ASSERT_EQ(back.fig.size(), 1u);
    auto* b = dynamic_cast<CBezier*>(back.fig[0]);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(b->lattice(), nullptr);
    EXPECT_EQ(b->lattice()->layout(), CString("2x2x2"));
    b->draw(dc.get());
    const std::vector<CVector> got = b->mesh.getVectors();
    ASSERT_EQ(got.size(), bent.size());
    for (std::size_t i = 0; i < bent.size(); ++i)
        ASSERT_NEAR(std::hypot(got[i].x - bent[i].x, got[i].y - bent[i].y), 0, 1e-6) << i;
}

TEST_F(LatticeCommandTest, AReopenedDrawingShowsTheCageOnlyInPointModeAsBeforeSaving)
{
    CBezier* c = add(curve(), true);
    draw->setFFD("3x3x3");
    draw->setVmode(dc.get());
    auto* l = dynamic_cast<CFFD*>(c->lattice());
    ASSERT_NE(l, nullptr);
    const CVector middle = l->CP[13];
    ASSERT_TRUE(c->PtinNode(middle, 0));
    c->translate(nullptr, dc.get(), middle, P(middle.x, middle.y + 30));
    c->draw(dc.get());
    // The user leaves point mode and the selection: the bent curve shows without its cage.
    c->setselectmode(full);
    c->linestate = CFigure::D0;
    c->setclick(false);
    draw->vs.clear();
    auto picture = [](CBezier& b) {
        QImage img(1100, 851, QImage::Format_RGB32);
        img.fill(Qt::white);
        std::unique_ptr<CDC> d = CDC::fromImage(img);
        d->SetViewportOrg(0, 850);
        b.draw(d.get());
        d.reset();
        return img;
    };
    CMemFile out;
    draw->save(dc.get(), out);
    CMemFile in(out.bytes(), "bent.zar");
    CDraw back;
    back.open(dc.get(), in);
    ASSERT_EQ(back.fig.size(), 1u);
    auto* b = dynamic_cast<CBezier*>(back.fig[0]);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b->getselectmode(), pnt);
    // Both pictures in the view the reopened drawing set.
    const QImage before = picture(*c);
    const QImage after = picture(*b);
    int differ = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            differ += after.pixel(x, y) != before.pixel(x, y);
    EXPECT_EQ(differ, 0) << "the reopened curve draws what it did not show";

    // Point mode shows the cage again, bent as it was stored.
    b->setFFDon();
    auto* lb = dynamic_cast<CFFD*>(b->lattice());
    ASSERT_NE(lb, nullptr);
    EXPECT_NEAR(lb->mesh.Vertex(13)->v.y, middle.y + 30, 1e-6);
    EXPECT_FALSE(picture(*b) == before);
}

}  // namespace

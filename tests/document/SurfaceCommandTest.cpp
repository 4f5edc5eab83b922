// The drawing's surface commands: which selected figures become input curves, how many
// surfaces each kind makes, that they come in as created figures and that the curves
// in the drawing stay as they were; the "Light" message reaching the next surface draw;
// and the volume sampled from a selected surface.
#include "DrawingFixture.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/LightState.h"
#include "platform/MemFile.h"

#include <cstdlib>

#include <cmath>

namespace {

CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

class SurfaceCommandTest : public DrawingFixture {
protected:
    SurfaceCommandTest() : DrawingFixture("surfacecommandtest_") {}
    void SetUp() override
    {
        DrawingFixture::SetUp();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        CLightState::reset();
    }
    void TearDown() override
    {
        CLightState::reset();
        CBezier::EXTRUSC = 100.0f;
        DrawingFixture::TearDown();
    }

    CLine* line(CVector a, CVector b, bool selected = true)
    {
        auto* l = new CLine(a, b);
        draw->create(l, -1);
        if (selected) {
            l->setMultselect(true);
            draw->vs.push_back(l);
        }
        return l;
    }
    void deselect()
    {
        for (CFigure* f : draw->vs)
            f->setMultselect(false);
        draw->vs.clear();
    }
    CBezier* surfaceAt(std::size_t i) const { return dynamic_cast<CBezier*>(draw->fig.at(i)); }
    std::string lastUndo() const { return draw->undoList.empty() ? "" : draw->undoList.top().toStdString(); }
};

TEST_F(SurfaceCommandTest, EachKindMakesItsNumberOfSurfaces)
{
    struct Case {
        const char* kind;
        int lines;
        int made;
    };
    const Case cases[] = {
        {"loft", 3, 1},         // one through all sections
        {"loft", 1, 0},         // one section: refused
        {"simplerevol", 3, 2},  // one per profile after the axis
        {"revol", 2, 1},        // built as the revolution it names
        {"extrus", 3, 3},       // one per curve
        {"extrus2", 3, 2},      // one per profile before the path
        {"coon", 3, 0},         // four boundary curves needed
        {"coon", 4, 1},
    };
    for (const Case& c : cases) {
        SetUp();
        for (int k = 0; k < c.lines; ++k)
            line(P(10 + 5 * k, 10 * k), P(20 + 5 * k, 10 * k + 30));
        const std::size_t before = draw->fig.size();
        EXPECT_EQ(draw->surface(c.kind, 0, 0, 0, dc.get(), 100), c.made) << c.kind << " " << c.lines;
        ASSERT_EQ(draw->fig.size(), before + std::size_t(c.made)) << c.kind;
        for (std::size_t i = before; i < draw->fig.size(); ++i) {
            CBezier* s = surfaceAt(i);
            ASSERT_NE(s, nullptr);
            EXPECT_TRUE(s->isSurface()) << c.kind;
            EXPECT_GT(s->getMesh()->Tcount(), 0) << c.kind;
            EXPECT_EQ(s->gethandle(), std::to_string(i)) << c.kind;
        }
        if (c.made) {
            EXPECT_EQ(lastUndo(), "create") << c.kind;
        }
        // The drawing's own lines are untouched: only copies were lofted.
        for (std::size_t i = 0; i < before; ++i)
            EXPECT_EQ(draw->fig[i]->getName(), "CLine");
        TearDown();
    }
    SetUp();
}

TEST_F(SurfaceCommandTest, InputsAreShownCurvesNotSurfaces)
{
    CLine* shown = line(P(0, 0), P(0, 50));
    CLine* hidden = line(P(30, 0), P(30, 50));
    FLAYER off = hidden->getLayer();
    off.clear = true;
    hidden->setLayer(off);
    // A surface in the selection is no input curve.
    ASSERT_EQ(draw->surface("extrus", 0, 0, 0, dc.get(), 40), 1);
    CBezier* made = surfaceAt(2);
    EXPECT_EQ(draw->vs, std::vector<CFigure*>{made}) << "the new surface is the selection";
    draw->vs = {shown, hidden, made};
    EXPECT_EQ(draw->surface("extrus", 0, 0, 0, dc.get(), 40), 1);
    ASSERT_EQ(draw->fig.size(), 4u);
    // The extrusion distance is the command's extent.
    EXPECT_NEAR(surfaceAt(3)->C[2].z - surfaceAt(3)->C[0].z, 40, 1e-9);
}

TEST_F(SurfaceCommandTest, ChoosingTheSelectToolKeepsTheMeshOfASelectedSurface)
{
    // The select tool ends a curve still being drawn; a surface or volume in the
    // selection keeps the mesh made from its net.
    struct Case {
        const char* kind;  // "volume": the volume of a loft
        int lines;
    };
    for (const Case& c : {Case{"loft", 2}, Case{"simplerevol", 2}, Case{"extrus", 1}, Case{"volume", 2}}) {
        const char* kind = c.kind;
        SetUp();
        for (int k = 0; k < c.lines; ++k)
            line(P(30 * k, 0), P(15 * k, 50));
        const bool volume = std::string(kind) == "volume";
        ASSERT_EQ(draw->surface(volume ? "loft" : kind, 0, 0, 0, dc.get(), 40), 1) << kind;
        if (volume) {
            deselect();
            draw->vs = {draw->fig.back()};
            draw->volume(dc.get());
        }
        CBezier* s = surfaceAt(draw->fig.size() - 1);
        deselect();
        s->setMultselect(true);
        draw->vs = {s};
        const int vertices = s->getMesh()->Vcount(), triangles = s->getMesh()->Tcount();
        ASSERT_GT(vertices, 0) << kind;
        draw->setBmode(dc.get());
        EXPECT_EQ(s->getMesh()->Vcount(), vertices) << kind;
        EXPECT_EQ(s->getMesh()->Tcount(), triangles) << kind;
        EXPECT_EQ(s->getselectmode(), full) << kind;
        TearDown();
    }
    SetUp();
}

TEST_F(SurfaceCommandTest, ThickSurfaceIsAVolumeOfSixFaces)
{
    line(P(0, 0), P(50, 0));
    line(P(0, 30), P(50, 30));
    // No caps: the mesh holds the samples alone.
    ASSERT_EQ(draw->surface("loft", 5, 0, 0, dc.get(), 100), 1);
    CBezier* s = surfaceAt(2);
    EXPECT_EQ(s->ncp2, 1);
    EXPECT_EQ(s->N2, 1);
    EXPECT_EQ(s->getMesh()->Vcount(), (s->N + 1) * (s->N1 + 1) * 2);
    EXPECT_NEAR(s->box.max().z - s->box.min().z, 5, 1e-9);
}

TEST_F(SurfaceCommandTest, LightMessageReachesTheNextSurfaceDraw)
{
    draw->Create(dc.get(), "Sphere", P(0, 0));
    ASSERT_EQ(draw->fig.size(), 1u);
    CBezier* sphere = surfaceAt(0);
    EXPECT_EQ(sphere->gethandle(), "0");
    EXPECT_EQ(sphere->getMesh()->Vcount(), 54);
    EXPECT_DOUBLE_EQ(sphere->shadingLight().M_spec.r, 0.5);

    float specular[4] = {0.2f, 0.3f, 0.4f, 12}, amb[3] = {0.1f, 0.1f, 0.1f}, diff[3] = {0.7f, 0.8f, 0.9f},
          pos[3] = {1, 2, 3};
    void* data[4] = {specular, amb, diff, pos};
    draw->SendNotify("Light", data);
    EXPECT_NEAR(CBezier::M_spec.b, 0.4, 1e-7);
    sphere->draw(dc.get());
    EXPECT_NEAR(sphere->shadingLight().M_spec.r, 0.2, 1e-7);
    EXPECT_NEAR(sphere->shadingLight().M_spec.g, 0.3, 1e-7);
    EXPECT_NEAR(sphere->shadingLight().M_spec.b, 0.4, 1e-7);
    EXPECT_FLOAT_EQ(sphere->shadingLight().m_gls, 12);
    EXPECT_NEAR(sphere->shadingLight().S_diff.g, 0.8, 1e-7);
    EXPECT_NEAR(sphere->shadingLight().lsou.z, 3, 1e-9);
    // The specular colour of the light itself is not the dialog's.
    EXPECT_DOUBLE_EQ(sphere->shadingLight().S_spec.r, 0.5);
}

TEST_F(SurfaceCommandTest, VolumeOfASelectedSurfaceIsSampledAndPutIn)
{
    line(P(0, 0), P(50, 0));
    line(P(0, 30), P(50, 30));
    ASSERT_EQ(draw->surface("loft", 0, 0, 0, dc.get(), 100), 1);
    for (CFigure* f : draw->vs)
        f->setMultselect(false);
    draw->vs = {draw->fig[2]};
    draw->volume(dc.get());
    ASSERT_EQ(draw->fig.size(), 4u);
    CBezier* v = surfaceAt(3);
    EXPECT_TRUE(v->vol);
    EXPECT_EQ(v->rare().Mr.size(), 16u * 16u * 3u);
    // Its first layer is the surface's: the corner sample lies on the first line.
    EXPECT_NEAR(v->rare().Mr[0].y, 0, 1e-9);
    EXPECT_NEAR(v->rare().Mr[15].x, 50, 1e-9);
}

TEST_F(SurfaceCommandTest, SurfacesOfADrawingComeBackByteForByte)
{
    // A loft, a revolution, a thick extrusion, a box and a sphere in one drawing.
    line(P(-300, -200), P(-200, -100));
    line(P(-300, -100), P(-180, 0));
    ASSERT_EQ(draw->surface("loft", 0, 0, 0, dc.get(), 100), 1);
    deselect();
    line(P(0, -200), P(0, 0));
    line(P(60, -180), P(90, -20));
    ASSERT_EQ(draw->surface("simplerevol", 0, 0, 0, dc.get(), 100), 1);
    deselect();
    line(P(200, -200), P(300, -150));
    ASSERT_EQ(draw->surface("extrus", 8, 0, 0, dc.get(), 60), 1);
    deselect();
    draw->Create(dc.get(), "Box", P(-250, 200));
    draw->Create(dc.get(), "Sphere", P(200, 200));
    const std::size_t figures = draw->fig.size();

    CMemFile first;
    draw->save(dc.get(), first);
    CMemFile in(first.bytes(), "surfaces.zar");
    auto back = std::make_unique<CDraw>();
    back->open(dc.get(), in);
    ASSERT_EQ(back->fig.size(), figures);
    for (std::size_t i = 0; i < figures; ++i) {
        auto* a = dynamic_cast<CBezier*>(draw->fig[i]);
        auto* b = dynamic_cast<CBezier*>(back->fig[i]);
        if (!a || !a->isSurface())
            continue;
        ASSERT_NE(b, nullptr) << i;
        EXPECT_TRUE(b->isSurface()) << i;
        EXPECT_EQ(b->C.size(), a->netSize()) << i;
        EXPECT_EQ(b->Kn1, a->Kn1) << i;
        EXPECT_EQ(b->getMesh()->Vcount(), a->getMesh()->Vcount()) << i;
        EXPECT_EQ(b->getMesh()->Ecount(), a->getMesh()->Ecount()) << i;
        EXPECT_EQ(b->getMesh()->Tcount(), a->getMesh()->Tcount()) << i;
        b->draw(dc.get());
        // Each surface's record comes back byte for byte.
        CMemFile ra, rb;
        a->savefile(ra);
        b->savefile(rb);
        EXPECT_EQ(rb.bytes(), ra.bytes()) << i;
    }
    // Opened again and saved: the same file.
    CMemFile second;
    back->save(dc.get(), second);
    CMemFile in2(second.bytes(), "surfaces.zar");
    CDraw third;
    third.open(dc.get(), in2);
    CMemFile again;
    third.save(dc.get(), again);
    EXPECT_EQ(again.bytes(), second.bytes());
    // ZAR_SURFACE_OUT names a file to keep the drawing in, to open it in the program.
    if (const char* out = std::getenv("ZAR_SURFACE_OUT"))
        draw->save(dc.get(), CString(out));
}

}  // namespace

// Every curve and surface kind the program makes, with every modelling command applied
// to it (degree elevation, smoothing, grid and polygon caps, a lattice, a volume,
// transparency, a texture), is saved and opened again with every figure; saved from
// what was read and opened again, it saves the same file byte for byte.
#include "DrawingFixture.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figure/Subject.h"
#include "figures/Line.h"
#include "platform/MemFile.h"

#include <QImage>
#include <QTemporaryDir>

#include <functional>
#include <string>
#include <vector>

namespace {

// A point of the model.
CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

class ModelRoundTripTest : public DrawingFixture {
protected:
    ModelRoundTripTest() : DrawingFixture("modelroundtriptest_") {}
    void SetUp() override
    {
        DrawingFixture::SetUp();
        layModelling();
    }
    void TearDown() override
    {
        CBezier::EXTRUSC = 100.0f;
        DrawingFixture::TearDown();
    }

    void deselect()
    {
        for (CFigure* f : draw->vs)
            f->setMultselect(false);
        draw->vs.clear();
    }
    // f joins the drawing, selected as a click leaves it.
    CFigure* add(CFigure* f)
    {
        draw->create(f, -1);
        draw->Select(f, dc.get(), true);
        return f;
    }
    // The selection's surface of kind, made and then selected alone.
    void surface(const char* kind, float thickness = 0, int extent = 100)
    {
        const std::size_t before = draw->fig.size();
        ASSERT_GE(draw->surface(kind, thickness, 0, 0, dc.get(), extent), 1) << kind;
        ASSERT_GT(draw->fig.size(), before);
        deselect();
        draw->Select(draw->fig.back(), dc.get(), true);
    }
    static CBezier* spline(std::vector<CVector> pts, int degree = 3) { return new CBezier(degree, pts, false, nullptr); }
};

// A picture of two by two texels.
CString picture(const QTemporaryDir& dir)
{
    QImage pic(2, 2, QImage::Format_ARGB32);
    pic.fill(qRgb(200, 40, 0));
    pic.setPixel(1, 1, qRgb(0, 0, 200));
    const QString path = dir.filePath("texel.png");
    pic.save(path);
    return CString(path.toStdString());
}

TEST_F(ModelRoundTripTest, EveryKindWithEveryModellingCommandOpensAgainWhole)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const CString texture = picture(dir);
    struct Kind {
        const char* name;
        std::function<void()> make;  // leaves the figure made selected alone
    };
    const Kind kinds[] = {
        {"curve", [&] { add(spline({P(0, 0), P(30, 90), P(70, -10), P(100, 60)})); }},
        {"curve of degree 2", [&] { add(spline({P(0, 0), P(30, 90), P(70, -10), P(100, 60), P(140, 0)}, 2)); }},
        {"circle", [&] { add(new CCercle(P(0, 0), 60, false)); }},
        {"loft of two circles",
         [&] {
             // As drawn in the front view: a circle, a smaller one moved up, lofted.
             add(new CCercle(P(0, 0), 100, false));
             add(new CCercle(P(0, 0, 100), 50, false));
             surface("loft");
         }},
        {"loft of three lines",
         [&] {
             add(new CLine(P(0, 0), P(100, 0)));
             add(new CLine(P(0, 40), P(110, 50)));
             add(new CLine(P(0, 90), P(100, 80)));
             surface("loft");
         }},
        {"revolution",
         [&] {
             add(new CLine(P(0, 0), P(0, 100)));
             add(spline({P(30, 0), P(60, 30), P(40, 70), P(50, 100)}));
             surface("simplerevol");
         }},
        {"revolution about its axis",
         [&] {
             add(new CLine(P(0, 0), P(0, 100)));
             add(new CLine(P(40, 10), P(60, 90)));
             surface("revol");
         }},
        {"extrusion",
         [&] {
             add(spline({P(0, 0), P(30, 60), P(70, -20), P(100, 40)}));
             surface("extrus", 0, 60);
         }},
        {"thick extrusion",
         [&] {
             add(new CLine(P(0, 0), P(100, 50)));
             surface("extrus", 8, 60);
         }},
        {"sweep along a path",
         [&] {
             add(new CCercle(P(0, 0), 20, false));
             add(spline({P(0, 0), P(40, 60, 40), P(90, 40, 90), P(140, 0, 120)}));
             surface("extrus2");
         }},
        {"corner patch",
         [&] {
             add(new CLine(P(0, 0), P(100, 0)));
             add(new CLine(P(100, 0), P(100, 100)));
             add(new CLine(P(100, 100), P(0, 100)));
             add(new CLine(P(0, 100), P(0, 0)));
             surface("coon");
         }},
        {"box",
         [&] {
             draw->Create(dc.get(), "Box", P(0, 0));
             draw->Select(draw->fig.back(), dc.get(), true);
         }},
        {"sphere",
         [&] {
             draw->Create(dc.get(), "Sphere", P(0, 0));
             draw->Select(draw->fig.back(), dc.get(), true);
         }},
        {"volume of a surface",
         [&] {
             add(new CLine(P(0, 0), P(50, 0)));
             add(new CLine(P(0, 30), P(50, 30)));
             surface("loft");
             draw->volume(dc.get());
             deselect();
             draw->Select(draw->fig.back(), dc.get(), true);
         }},
    };
    struct Command {
        const char* name;
        std::function<void()> run;
    };
    const Command commands[] = {
        {"nothing", [] {}},
        {"degree elevation", [&] { draw->degel(dc.get()); }},
        {"degree elevation twice",
         [&] {
             draw->degel(dc.get());
             deselect();
             draw->Select(draw->fig.back(), dc.get(), true);
             draw->degel(dc.get());
         }},
        {"smoothing", [&] { draw->smooth(24, 10, 3); }},
        {"grid caps", [&] { draw->cap(true, true, true); }},
        {"polygon caps", [&] { draw->cap(true, true, false); }},
        {"lattice", [&] { draw->setFFD("3x3x3"); }},
        {"volume", [&] { draw->volume(dc.get()); }},
        {"transparency",
         [&] {
             // The transparency dialog's subject tells the selection the opacity.
             CSubject dialog;
             draw->setInterest(&dialog);
             float opacity = 0.4f;
             void* data[] = {&opacity};
             dialog.notify("Transparency", data);
         }},
        {"texture", [&] { draw->setTexture(texture, dc.get()); }},
    };
    for (const Kind& kind : kinds) {
        for (const Command& command : commands) {
            SCOPED_TRACE(std::string(kind.name) + ", then " + command.name);
            SetUp();
            kind.make();
            command.run();
            // Every figure is drawn once, as the view would before the save.
            for (CFigure* f : draw->fig)
                f->draw(dc.get());
            const std::size_t figures = draw->fig.size();

            CMemFile first(std::vector<uint8_t>{}, "model.tkd");
            ASSERT_NO_THROW(draw->save(dc.get(), first));
            CMemFile in(first.bytes(), "model.tkd");
            CDraw back;
            try {
                back.open(dc.get(), in);
            } catch (const CFileException& e) {
                ADD_FAILURE() << e.what();
                TearDown();
                continue;
            }
            EXPECT_EQ(back.fig.size(), figures);
            // Saved from what was read, opened again and saved: the same file.
            CMemFile second(std::vector<uint8_t>{}, "model.tkd");
            back.save(dc.get(), second);
            CMemFile in2(second.bytes(), "model.tkd");
            CDraw third;
            try {
                third.open(dc.get(), in2);
            } catch (const CFileException& e) {
                ADD_FAILURE() << "opened again: " << e.what();
                TearDown();
                continue;
            }
            EXPECT_EQ(third.fig.size(), figures);
            CMemFile again(std::vector<uint8_t>{}, "model.tkd");
            third.save(dc.get(), again);
            EXPECT_TRUE(again.bytes() == second.bytes())
                << second.bytes().size() << " bytes, then " << again.bytes().size();
            TearDown();
        }
    }
    SetUp();
}

// The loft of two circles raised by one degree is the same surface: each row of its net
// one degree higher over the knots of that degree, sampled at the same places.
TEST_F(ModelRoundTripTest, ARaisedSurfaceIsTheSameSurfaceOfOneDegreeMore)
{
    add(new CCercle(P(0, 0), 100, false));
    add(new CCercle(P(0, 0, 100), 50, false));
    surface("loft");
    auto* loft = dynamic_cast<CBezier*>(draw->fig.back());
    ASSERT_NE(loft, nullptr);
    draw->degel(dc.get());
    auto* raised = dynamic_cast<CBezier*>(draw->fig.back());
    ASSERT_NE(raised, loft);
    ASSERT_NE(raised, nullptr);
    EXPECT_TRUE(raised->isSurface());
    EXPECT_EQ(raised->deg, loft->deg + 1);
    EXPECT_EQ(raised->ncp1, loft->ncp1);
    EXPECT_EQ(raised->Kn.size(), std::size_t(raised->ncp + raised->deg + 2));
    EXPECT_EQ(raised->C.size(), raised->netSize());
    const std::vector<CVector> a = loft->getMesh()->getVectors(), b = raised->getMesh()->getVectors();
    ASSERT_EQ(b.size(), a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(b[i].x, a[i].x, 1e-6) << i;
        EXPECT_NEAR(b[i].y, a[i].y, 1e-6) << i;
        EXPECT_NEAR(b[i].z, a[i].z, 1e-6) << i;
    }
}

}  // namespace

// The circle record as the drawing keeps it: the centre block read by an independent
// byte reader, the curve record behind it, a circle, an arc and an ellipse read back
// with their fields, the same bytes when written again, and groups of circles.
#include "curves/Cercle.h"
#include "support/EntitiesDxf.h"
#include "figure/FigureFixture.h"
#include "figures/LibS.h"
#include "platform/MemFile.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using CercleFileTest = FigureTest;
using Bytes = std::vector<uint8_t>;

double f64At(const Bytes& b, size_t at)
{
    uint64_t v = 0;
    for (int k = 0; k < 8; ++k)
        v |= uint64_t(b.at(at + size_t(k))) << (8 * k);
    double d;
    std::memcpy(&d, &v, 8);
    return d;
}

int32_t i32At(const Bytes& b, size_t at)
{
    uint32_t v = 0;
    for (int k = 0; k < 4; ++k)
        v |= uint32_t(b.at(at + size_t(k))) << (8 * k);
    return int32_t(v);
}

Bytes recordOf(CCercle& c)
{
    CMemFile m;
    c.savefile(m);
    return m.bytes();
}

Bytes baseRecordOf(CCercle& c)
{
    CMemFile m;
    c.CBezier::savefile(m);
    return m.bytes();
}

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

void expectSameShape(const CCercle& got, const CCercle& want)
{
    EXPECT_LT(dist(got.Ct, want.Ct), 1e-12);
    EXPECT_EQ(got.start, want.start);
    EXPECT_EQ(got.deg, want.deg);
    EXPECT_EQ(got.name.toStdString(), "CCercle");
    ASSERT_EQ(got.ContP.size(), want.ContP.size());
    for (size_t i = 0; i < want.ContP.size(); ++i)
        EXPECT_LT(dist(got.ContP[i], want.ContP[i]), 1e-12) << "point " << i;
    const size_t used = size_t(want.ncp + want.deg + 1);
    ASSERT_GE(got.Kn.size(), used);
    for (size_t i = 0; i < used; ++i)
        EXPECT_DOUBLE_EQ(got.Kn[i], want.Kn[i]) << "knot " << i;
    EXPECT_EQ(got.bcolor, want.bcolor);
}

}  // namespace

TEST_F(CercleFileTest, circleArcAndEllipseReadBackAndWriteTheSameBytes)
{
    CCercle circle(P(1.5, -2), 3.0f, false);
    circle.start = 17;
    circle.bcolor = RGB(200, 10, 40);
    CCercle arc;
    ASSERT_TRUE(arc.drawArc(P(0, 0), P(10, 0), std::numbers::pi / 2));
    CCercle ellipse;
    ellipse.presses().control1 = P(5, 5);
    ellipse.presses().control2 = P(9, 5);
    ellipse.it = 2;
    ASSERT_TRUE(ellipse.DrawEllipse(false, nullptr, P(5, 7)));
    ellipse.addtovec(nullptr);
    ASSERT_TRUE(ellipse.hasShape());

    struct Case {
        const char* what;
        CCercle* c;
    };
    for (const Case& k : {Case{"circle", &circle}, Case{"arc", &arc}, Case{"ellipse", &ellipse}}) {
        SCOPED_TRACE(k.what);
        const Bytes rec = recordOf(*k.c);
        // The centre block: the centre at offsets 112..143, start at 176, then the curve record.
        EXPECT_EQ(f64At(rec, 112), k.c->Ct.x);
        EXPECT_EQ(f64At(rec, 120), k.c->Ct.y);
        EXPECT_EQ(f64At(rec, 128), k.c->Ct.z);
        EXPECT_EQ(f64At(rec, 136), 1.0);
        EXPECT_EQ(i32At(rec, 176), k.c->start);
        const Bytes base = baseRecordOf(*k.c);
        ASSERT_EQ(rec.size(), 180 + base.size());
        EXPECT_TRUE(std::equal(base.begin(), base.end(), rec.begin() + 180));

        // Bytes outside the centre's x, y, z and w are not read.
        Bytes noisy = rec;
        for (size_t i = 0; i < 112; ++i)
            noisy[i] = uint8_t(0x5A + i);
        for (size_t i = 144; i < 176; ++i)
            noisy[i] = uint8_t(0xA5 ^ i);
        CMemFile in(noisy, "site.tkd");
        CCercle back(in);
        expectSameShape(back, *k.c);
        EXPECT_EQ(in.GetRemaining(), 0u);
        // Written again, the same record as the figure first wrote.
        const Bytes again = recordOf(back);
        EXPECT_EQ(again, rec);
        CMemFile in2(again, "site.tkd");
        CCercle third(in2);
        EXPECT_EQ(recordOf(third), rec);
    }
}

TEST_F(CercleFileTest, aGroupOfTwoCirclesReadsBack)
{
    CCercle a(P(0, 0), 2.0f, false), b(P(10, 0), P(14, 0), false);
    CLibS g;
    g.add(&a);
    g.add(&b);
    CCercle::registerReaders();
    CMemFile out;
    g.savefile(out);
    CMemFile in(out.bytes());
    CLibS back(in, nullptr);
    ASSERT_EQ(back.getnblibelemt(), 2);
    const CCercle* want[2] = {&a, &b};
    for (int i = 0; i < 2; ++i) {
        auto* c = dynamic_cast<CCercle*>(back.getEl(i));
        ASSERT_NE(c, nullptr);
        expectSameShape(*c, *want[i]);
    }
    CMemFile out2;
    back.savefile(out2);
    EXPECT_EQ(out2.bytes(), out.bytes());
}

// A circle, an arc and an ellipse written as DXF entities for an independent reader
// (check_circle_dxf.py under ctest): the CIRCLE with its centre and radius, the arc
// and the ellipse as the SPLINEs of their display forms.
TEST_F(CercleFileTest, DxfExportForAnIndependentReader)
{
    namespace fs = std::filesystem;
    const char* dir = std::getenv("ZAR_DXF_OUT");
    const fs::path out = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "zar_circle_dxf";
    fs::create_directories(out);
    const fs::path file = out / "circles.dxf";

    CCercle circle(P(1.5, -2), 3.0f, false);
    CCercle arc;
    ASSERT_TRUE(arc.drawArc(P(0, 0), P(10, 0), 100 * std::numbers::pi / 180));
    // The ellipse as its tool builds it: centre (5, 5), semi-diameters 8 along x and 3
    // along y.
    CCercle ellipse;
    ellipse.presses().control1 = P(5, 5);
    ellipse.presses().control2 = P(13, 5);
    ellipse.it = 2;
    ASSERT_TRUE(ellipse.DrawEllipse(false, nullptr, P(5, 8)));
    ellipse.setType("Ellipse");
    ellipse.addtovec(nullptr);
    const char* handles[] = {"4A", "4B", "4C"};
    CCercle* figures[] = {&circle, &arc, &ellipse};
    for (int i = 0; i < 3; ++i) {
        figures[i]->CFigure::handle = handles[i];
        figures[i]->layer.setName("circles");
    }
    writeEntitiesDxf(file.string(), {&circle, &arc, &ellipse});

    const std::string text = readWholeFile(file.string());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find("CIRCLE\n"), std::string::npos);
    EXPECT_NE(text.find(" 10\n1.5\n 20\n-2.0\n 30\n0.0\n 40\n3.0\n"), std::string::npos);
    size_t splines = 0;
    for (size_t at = text.find("SPLINE\n"); at != std::string::npos; at = text.find("SPLINE\n", at + 1))
        ++splines;
    EXPECT_EQ(splines, 2u) << "the arc and the ellipse";
}

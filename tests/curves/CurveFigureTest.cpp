// The curve figure as the drawing keeps it: its record (an independent byte reader,
// the same bytes when written again, damaged records refused), groups holding curves,
// the DXF SPLINE for an independent reader, node picking, the even-odd fill and degree
// elevation.
#include "support/EntitiesDxf.h"
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"
#include "figures/DxfWriter.h"
#include "figures/LibS.h"
#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"

#include <QImage>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <numbers>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

// Little-endian fields of a record, read without the program's own readers.
struct ByteReader {
    const Bytes& b;
    size_t at = 0;
    int32_t i32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; ++k)
            v |= uint32_t(b.at(at + size_t(k))) << (8 * k);
        at += 4;
        return int32_t(v);
    }
    double f64()
    {
        uint64_t v = 0;
        for (int k = 0; k < 8; ++k)
            v |= uint64_t(b.at(at + size_t(k))) << (8 * k);
        at += 8;
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    uint8_t u8() { return b.at(at++); }
};

Bytes recordOf(CFigure& f)
{
    CMemFile m;
    f.savefile(m);
    return m.bytes();
}

void putI32(Bytes& b, size_t at, int32_t v)
{
    for (int k = 0; k < 4; ++k)
        b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
}

double dist(const CVector& a, const CVector& b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CurveFigureTest : public FigureTest {
protected:
    void TearDown() override
    {
        CLibS::resetReaders();
        FigureTest::TearDown();
    }
    // The interactive curve of two cubic segments: 7 control points.
    static void twoSegments(CBezier& b)
    {
        b.ContP = {P(0, 0), P(10, 20), P(30, 20), P(40, 0), P(50, -20), P(70, -20), P(80, 0)};
        b.chain = true;
        b.getCharge(nullptr);
    }
};

}  // namespace

TEST_F(CurveFigureTest, recordHoldsEveryFieldAndEveryControlPoint)
{
    CBezier b;
    twoSegments(b);
    ASSERT_EQ(b.ncp, 7);
    const Bytes bytes = recordOf(b);

    ByteReader r{bytes};
    const int32_t N = r.i32();
    EXPECT_EQ(N, b.N);
    EXPECT_EQ(r.i32(), 0);  // N1
    EXPECT_EQ(r.i32(), 0);  // N2
    EXPECT_EQ(r.i32(), 7) << "ncp counts the control points";
    EXPECT_EQ(r.i32(), 0);  // ncp1
    EXPECT_EQ(r.i32(), 0);  // ncp2
    r.i32();                // ncpe
    EXPECT_EQ(r.i32(), 3);  // deg
    r.i32();
    r.i32();
    EXPECT_EQ(r.i32(), 50);  // knots of Kn
    EXPECT_EQ(r.i32(), 50);
    EXPECT_EQ(r.i32(), 50);
    r.i32();  // prevref
    EXPECT_EQ(r.f64(), 0.0);
    EXPECT_EQ(r.f64(), 1.0);
    EXPECT_EQ(r.f64(), 0.0);
    EXPECT_EQ(r.f64(), 1.0);
    EXPECT_EQ(r.u8(), 0);  // surf
    EXPECT_EQ(r.u8(), 0);  // vol
    for (const CVector& p : b.ContP) {
        EXPECT_EQ(r.f64(), p.x);
        EXPECT_EQ(r.f64(), p.y);
        EXPECT_EQ(r.f64(), p.z);
        EXPECT_EQ(r.f64(), 1.0);
    }
    // The knots of a chain of two cubic segments: 0 x4, 4/11 x3, 1 x4, then unused zeros.
    const double chainKnots[] = {0, 0, 0, 0, 4.0 / 11, 4.0 / 11, 4.0 / 11, 1, 1, 1, 1};
    for (double k : chainKnots)
        EXPECT_DOUBLE_EQ(r.f64(), k);
    r.at += (50 - 11) * 8 + 2 * 50 * 8;
    EXPECT_LT(r.at, bytes.size()) << "the common figure record follows";

    CMemFile in(bytes);
    CBezier back(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    ASSERT_EQ(back.ContP.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_LT(dist(back.ContP[i], b.ContP[i]), 1e-12);
    EXPECT_EQ(back.Kn, b.Kn);
    EXPECT_EQ(back.mesh.Vcount(), b.mesh.Vcount());
    EXPECT_TRUE(back.chain);
    EXPECT_EQ(recordOf(back), bytes) << "written, read and written again";

    CMemFile skip(bytes);
    CBezier walker;
    EXPECT_EQ(walker.Readfile(skip), int64_t(bytes.size()));
}

TEST_F(CurveFigureTest, damagedRecordsAreFileErrorsThatLeaveTheFigureReset)
{
    CBezier b;
    twoSegments(b);
    const Bytes good = recordOf(b);
    struct Case {
        const char* what;
        std::function<void(Bytes&)> damage;
    };
    const Case cases[] = {
        {"control points beyond the file", [](Bytes& x) { putI32(x, 12, 1 << 28); }},
        {"negative control points", [](Bytes& x) { putI32(x, 12, -1); }},
        {"knot count beyond the file", [](Bytes& x) { putI32(x, 40, INT32_MAX); }},
        {"sample count of a damaged record", [](Bytes& x) { putI32(x, 0, INT32_MAX); }},
        {"degree -1", [](Bytes& x) { putI32(x, 28, -1); }},
        {"knots out of order", [](Bytes& x) {
             const size_t knot5 = 90 + 7 * 32 + 5 * 8;
             x[knot5 + 7] = 0xC0;  // a negative value after 4/11
         }},
        {"a lattice announced", [](Bytes& x) { x[x.size() - 2] = 1; }},
        {"cut in the middle", [](Bytes& x) { x.resize(x.size() / 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.damage(bad);
        CMemFile in(bad, "site.tkd");
        CBezier read;
        read.ContP = {P(1, 1)};
        try {
            read.openfile(in);
            FAIL() << "a damaged record was read";
        } catch (const CFileException& e) {
            EXPECT_NE(e.m_message.toStdString().find("site.tkd"), std::string::npos) << e.m_message.toStdString();
        }
        EXPECT_TRUE(read.ContP.empty());
        CMemFile again(bad, "site.tkd");
        CBezier walker;
        EXPECT_THROW(walker.Readfile(again), CFileException);
    }
}

TEST_F(CurveFigureTest, groupsHoldCurvesOnceTheirReaderIsRegistered)
{
    CBezier b;
    twoSegments(b);
    b.setClstate(true);
    b.bcolor = RGB(10, 200, 30);
    CLibS g;
    g.add(&b);
    CMemFile out;
    CBezier::registerReaders();
    g.savefile(out);
    CMemFile in(out.bytes());
    CLibS back(in, nullptr);
    ASSERT_EQ(back.getnblibelemt(), 1);
    auto* c = dynamic_cast<CBezier*>(back.getEl(0));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->ContP.size(), 7u);
    for (size_t i = 0; i < 7; ++i)
        EXPECT_LT(dist(c->ContP[i], b.ContP[i]), 1e-12);
    EXPECT_TRUE(c->isClose());
    EXPECT_EQ(c->bcolor, RGB(10, 200, 30));
}

// The 7-point cubic for check_spline_dxf.py, which knows the same values. The file goes
// to $ZAR_DXF_OUT (set by ctest), else to the temporary folder.
TEST_F(CurveFigureTest, DxfExportForAnIndependentReader)
{
    const char* dir = std::getenv("ZAR_DXF_OUT");
    const fs::path out = dir && *dir ? fs::path(dir) : fs::temp_directory_path() / "zar_spline_dxf";
    fs::create_directories(out);
    const fs::path file = out / "splines.dxf";
    CBezier b;
    twoSegments(b);
    b.handle = "4A";
    b.layer.setName("curves");
    writeEntitiesDxf(file.string(), {&b});
    const std::string text = readWholeFile(file.string());
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find(" 72\n11\n 73\n7\n"), std::string::npos) << "the knots in use, as many as 71 and 73 ask";
    EXPECT_NE(text.find(" 40\n0.36363636363636365\n"), std::string::npos) << "the knot 4/11, read back exactly";
}

TEST_F(CurveFigureTest, nodePickingUsesTenPixelsEachWayAndTheLowestIndex)
{
    CBezier b;
    twoSegments(b);
    // The anchor on a pixel of its own, so that the distances are whole pixels.
    const CPoint anchor = CPoint(b.CP[3]);
    b.CP.edit()[3] = CVector(anchor);
    ASSERT_EQ(CPoint(b.CP[3]), anchor);
    struct Case {
        int dx, dy;
        bool hit;
    };
    const Case cases[] = {{0, 0, true}, {10, 10, true}, {-10, 10, true}, {11, 0, false}, {-11, 0, false}, {5, -11, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
        b.click = false;
        b.select = full;
        EXPECT_EQ(b.PtinNode(CVector(CPoint(anchor.x + c.dx, anchor.y + c.dy)), 0), c.hit);
        EXPECT_EQ(b.click, c.hit);
        EXPECT_EQ(b.select, c.hit ? pnt : full);
    }
    b.multiselect = true;
    EXPECT_FALSE(b.PtinNode(CVector(anchor), 0)) << "no node is grabbed in a multiple selection";
}

// Degree elevation keeps the curve: a cubic chain and a rational quarter circle.
TEST_F(CurveFigureTest, degreeElevationKeepsEveryPoint)
{
    CBezier b;
    twoSegments(b);
    const std::vector<CVector> cp0(b.CP.begin(), b.CP.begin() + b.ncp);
    const std::vector<double> kn0(b.Kn.begin(), b.Kn.begin() + b.knotsInUse());
    b.degel();
    EXPECT_EQ(b.deg, 4);
    EXPECT_EQ(b.ncp, 9);  // two quartic segments
    for (int i = 0; i < 200; ++i) {
        const double u = i / 199.0;
        std::vector<CVector> cp = cp0;
        std::vector<double> kn = kn0;
        EXPECT_LT(dist(CBezier::NURBS(4, b.CP, b.ncp, u, b.Kn), CBezier::NURBS(3, cp, 7, u, kn)), 1e-12) << u;
    }

    // A quarter of the unit circle: the rational quadratic with middle weight sqrt(2)/2.
    std::vector<CVector> quarter = {CVector(1, 0, 0, 1), CVector(1, 1, 0, std::numbers::sqrt2 / 2), CVector(0, 1, 0, 1)};
    std::vector<float> knots = {0, 0, 0, 1, 1, 1};
    CBezier arc(2, quarter, knots, false, nullptr);
    arc.degel();
    EXPECT_EQ(arc.deg, 3);
    for (int i = 0; i < 200; ++i) {
        const CVector p = CBezier::NURBS(arc.deg, arc.CP, arc.ncp, i / 199.0, arc.Kn);
        EXPECT_NEAR(std::hypot(p.x, p.y), 1.0, 1e-12) << i;
    }
}

// The fill of a self-intersecting outline (a bow tie) paints exactly the pixels whose
// centre an even-odd crossing count puts inside.
TEST_F(CurveFigureTest, fillPaintsThePixelsWhoseCentresLieInside)
{
    QImage img(120, 100, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    dc.attach(&img);
    const std::vector<CPoint> outline = {{10, 10}, {100, 80}, {100, 15}, {12, 85}};
    CBezier b;
    std::vector<CVector> pts;
    for (CPoint p : outline)
        pts.push_back(CVector(p));
    chain(b.mesh, pts);
    b.setFillAlpha(1.0);
    b.ScanPolygon(&dc, RGB(0, 0, 255), nullptr, 0, nullptr);
    dc.detach();

    // The outline's own device points (the same pixel conversion the fill starts from).
    std::vector<std::pair<double, double>> dev;
    for (CVector v : pts) {
        const CPoint p = CPoint(v);
        dev.push_back({double(p.x), double(p.y)});
    }
    int inside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const double cx = x + 0.5, cy = y + 0.5;
            bool in = false;
            for (size_t i = 0, j = dev.size() - 1; i < dev.size(); j = i++) {
                const auto [xi, yi] = dev[i];
                const auto [xj, yj] = dev[j];
                if ((yi > cy) != (yj > cy) && cx < (xj - xi) * (cy - yi) / (yj - yi) + xi)
                    in = !in;
            }
            inside += in;
            const bool painted = (img.pixel(x, y) & 0xFFFFFF) == 0x0000FF;
            ASSERT_EQ(painted, in) << x << "," << y;
        }
    EXPECT_GT(inside, 1000);
}

// The transform preview draws the curve once per drag: the dynamic part marks the
// preview as drawn, so a later step of the same drag (in NOT-XOR) does not wipe it.
TEST_F(CurveFigureTest, thePreviewOfADragStaysOnScreenAfterItsFirstStep)
{
    QImage img(200, 160, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    dc.attach(&img);
    CBezier b;
    b.ContP = {CVector(CPoint(20, 80)), CVector(CPoint(60, 20)), CVector(CPoint(120, 140)), CVector(CPoint(180, 80))};
    b.chain = true;
    b.getCharge(nullptr);
    b.fPrevB = false;
    b.drawTrans(&dc);
    EXPECT_TRUE(b.fPrevB);
    const QImage first = img.copy();
    int drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            drawn += (first.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    ASSERT_GT(drawn, 100);
    b.drawTrans(&dc);
    dc.detach();
    EXPECT_EQ(img, first);
}

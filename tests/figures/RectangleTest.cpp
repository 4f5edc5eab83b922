// The rectangle: its two-click creation on a prototype, the rubber band and the page
// grid on an off-screen image, RECTRECORD decoded field by field from the record
// layout (independently of the reader), its DXF entity, and copies that stay
// rectangles so that they are stored and read back as rectangles.
#include "support/EntitiesDxf.h"
#include "LineFixture.h"
#include "figures/Rectangle.h"

#include "platform/DC.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/StdioFile.h"

#include <QDir>
#include <QImage>

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Little-endian fields straight from the bytes, with a cursor.
struct Bytes {
    const std::vector<uint8_t>& b;
    size_t pos = 0;

    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = v << 8 | b.at(pos + size_t(i));
        pos += 4;
        return v;
    }
    uint8_t u8() { return b.at(pos++); }
    int32_t i32() { return int32_t(u32()); }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64()
    {
        uint64_t u = 0;
        for (int k = 7; k >= 0; --k)
            u = u << 8 | b.at(pos + size_t(k));
        pos += 8;
        return std::bit_cast<double>(u);
    }
    std::string str()
    {
        const int32_t n = i32();
        std::string s(b.begin() + std::ptrdiff_t(pos), b.begin() + std::ptrdiff_t(pos + size_t(n)));
        pos += size_t(n);
        return s;
    }
    // x, y, z, w of one VECRECORD.
    std::vector<double> vec() { return {f64(), f64(), f64(), f64()}; }
};

// Vertex records are 116 bytes at document version 2; valency is at offset 104. A
// mesh read back counts the edges it attaches into each vertex's valency (the field
// only grows), so comparisons of whole records leave that one field out.
constexpr size_t kVertexBytes = 116;
constexpr size_t kValencyAt = 104;

void zeroValency(std::vector<uint8_t>& rec, size_t meshAt, int vertices)
{
    for (int k = 0; k < vertices; ++k)
        for (size_t i = 0; i < 4; ++i)
            rec.at(meshAt + 12 + size_t(k) * kVertexBytes + kValencyAt + i) = 0;
}

void expectSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    ASSERT_EQ(a.size(), b.size());
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin());
    EXPECT_TRUE(diff.first == a.end()) << "first difference at offset " << (diff.first - a.begin());
}

std::string keep(const QImage& img, const std::string& name)
{
    const QString path = QDir::tempPath() + "/recttest_" + QString::fromStdString(name) + ".png";
    img.save(path);
    return path.toStdString();
}

int countDifferent(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

class RectangleTest : public LineTest {
protected:
    // World point of the front plane that the default view shows at pixel (px, py).
    static CVector W(double px, double py) { return P(px - 550, -425 - py); }

    // Press, one move, release on the prototype, then the commit query.
    static bool drag(CRectangle& r, CVector press, CVector release)
    {
        r.setPtsBegin(press);
        r.setMove(true, (press + release) / 2);
        r.create(release);
        return r.getCharge();
    }

    static std::vector<uint8_t> write(CFigure& f)
    {
        CMemFile file;
        f.savefile(file);
        return file.bytes();
    }

    static void expectCorners(const CFigure& r, const double want[4][2], const std::string& what)
    {
        ASSERT_EQ(r.ptbegin.size(), 4u) << what;
        ASSERT_EQ(r.mesh.Vcount(), 4) << what;
        for (int i = 0; i < 4; ++i) {
            expectAt(r.ptbegin[size_t(i)], want[i][0], want[i][1], 0, what + " corner " + std::to_string(i));
            expectAt(r.mesh.Vertex(i)->v, want[i][0], want[i][1], 0, what + " vertex " + std::to_string(i));
        }
        EXPECT_EQ(edgeEnds(r.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}})) << what;
    }

    static QImage white(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }
};

TEST_F(RectangleTest, pixelsOfTheDefaultView)
{
    // The helper the drawing tests below rely on.
    for (auto [px, py] : {std::pair{20, 30}, std::pair{0, 0}, std::pair{99, 7}}) {
        const CPoint p = CPoint(W(px, py));
        EXPECT_EQ(p.x, px);
        EXPECT_EQ(p.y, py);
    }
}

TEST_F(RectangleTest, pressMoveReleaseBuildsTheClosedOutline)
{
    CRectangle r;
    EXPECT_EQ(r.getName(), CString("CRectangle"));
    EXPECT_EQ(r.tprect, CRectangle::rect);
    EXPECT_EQ(r.OpClstate, CFigure::close);

    // Press and move only: nothing is complete.
    r.setPtsBegin(P(0, 0, 0));
    r.setMove(true, P(4, 2, 0));
    EXPECT_FALSE(r.getCharge());
    EXPECT_EQ(r.mesh.Vcount(), 0);

    r.create(P(10, 5, 0));
    ASSERT_TRUE(r.getCharge());
    const double corners[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    expectCorners(r, corners, "first");
    ASSERT_EQ(r.ptend.size(), 4u);
    for (int i = 0; i < 4; ++i)
        expectAt(r.ptend[size_t(i)], corners[(i + 1) % 4][0], corners[(i + 1) % 4][1], 0, "side end");
    EXPECT_EQ(params(r.mesh), (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
    expectAt(r.box.min(), 0, 0, 0, "box");
    expectAt(r.box.max(), 10, 5, 0, "box");
    EXPECT_EQ(r.lstate, CFigure::L1);  // ready for the next rectangle

    // Any later call of the machine withdraws the completion.
    r.setMove(true, P(12, 12, 0));
    EXPECT_FALSE(r.getCharge());

    // The next press starts the next rectangle, dragged towards the lower left.
    ASSERT_TRUE(drag(r, P(20, 20, 0), P(14, 12, 0)));
    const double second[4][2] = {{20, 20}, {14, 20}, {14, 12}, {20, 12}};
    expectCorners(r, second, "second");
}

TEST_F(RectangleTest, itsLengthIsThePerimeterWithTheClosingSide)
{
    // The sizes a floor plan has: the outer walls and an inner wall.
    const struct {
        CVector a, b;
        double perimeter, area;
    } cases[] = {
        {P(0, 0, 0), P(7200, 5400, 0), 25200, 7200.0 * 5400.0},
        {P(100, 300, 0), P(500, 500, 0), 1200, 400.0 * 200.0},
        {P(10, 10, 0), P(-20, -5, 0), 90, 450},  // dragged towards the lower left
    };
    for (const auto& c : cases) {
        CRectangle r;
        ASSERT_TRUE(drag(r, c.a, c.b));
        r.updateinfo();
        EXPECT_NEAR(r.getInfo().distance, c.perimeter, 1e-6) << c.perimeter;
        EXPECT_NEAR(r.getInfo().surface, c.area, 1e-6) << c.perimeter;
    }
}

TEST_F(RectangleTest, aDegenerateDragStillBuildsFourCorners)
{
    CRectangle r;
    ASSERT_TRUE(drag(r, P(3, 4, 0), P(3, 4, 0)));
    const double same[4][2] = {{3, 4}, {3, 4}, {3, 4}, {3, 4}};
    expectCorners(r, same, "point");
}

TEST_F(RectangleTest, setstyleChoosesTheKind)
{
    struct Case {
        CRectangle::TP before;
        int style;
        CRectangle::TP after;
    };
    for (const Case& c : {Case{CRectangle::rect, 1, CRectangle::select}, Case{CRectangle::select, 0, CRectangle::rect},
                          Case{CRectangle::select, 2, CRectangle::select}, Case{CRectangle::rect, -1, CRectangle::rect}}) {
        CRectangle r;
        r.tprect = c.before;
        r.setstyle(c.style);
        EXPECT_EQ(r.tprect, c.after) << c.style;
    }
}

// ---- drawing -------------------------------------------------------------------------------

TEST_F(RectangleTest, rubberBandErasesTheBandDrawnLast)
{
    for (CRectangle::TP kind : {CRectangle::rect, CRectangle::select}) {
        const std::string what = kind == CRectangle::rect ? "rect" : "select";
        CRectangle r;
        r.tprect = kind;
        r.lplb.lbColor = RGB(200, 0, 0);

        QImage img = white(80, 60);
        auto dc = CDC::fromImage(img);
        const int ropBefore = dc->GetROP2();
        r.setPtsBegin(W(10, 10));
        r.setMove(true, W(30, 25));
        EXPECT_TRUE(r.draw(false, dc.get(), CVector()));
        r.setMove(true, W(60, 40));
        EXPECT_TRUE(r.draw(true, dc.get(), CVector()));
        EXPECT_EQ(dc->GetROP2(), ropBefore) << what;  // the band restores the raster operation

        // Only the last band is left: the same image as that band drawn alone.
        QImage alone = white(80, 60);
        auto dc2 = CDC::fromImage(alone);
        CRectangle fresh;
        fresh.tprect = kind;
        fresh.lplb.lbColor = RGB(200, 0, 0);
        fresh.setPtsBegin(W(10, 10));
        fresh.setMove(true, W(60, 40));
        fresh.draw(false, dc2.get(), CVector());
        EXPECT_EQ(countDifferent(img, alone), 0) << what << ": " << keep(img, what + "_actual") << " vs "
                                                 << keep(alone, what + "_expected");

        // The outline runs through the four corner pixels and leaves the inside alone
        // (NOT-XOR of the red pen on white gives the pen colour).
        for (auto [x, y] : {std::pair{10, 10}, std::pair{60, 10}, std::pair{60, 40}, std::pair{10, 40},
                            std::pair{35, 10}, std::pair{60, 25}})
            EXPECT_EQ(alone.pixel(x, y) & 0xFFFFFF, 0xC80000u) << what << " at " << x << "," << y;
        EXPECT_EQ(alone.pixel(35, 25) & 0xFFFFFF, 0xFFFFFFu) << what;
    }
}

TEST_F(RectangleTest, aFilledBandIsAFilledAreaThatErasesItself)
{
    CRectangle r;
    r.cl = true;
    r.bcolor = RGB(0, 0, 255);
    r.lplb.lbColor = RGB(200, 0, 0);
    QImage img = white(80, 60);
    const QImage before = img;
    auto dc = CDC::fromImage(img);
    r.setPtsBegin(W(10, 10));
    r.setMove(true, W(60, 40));
    r.draw(false, dc.get(), CVector());
    // Inside: NOT-XOR of the blue brush on white gives blue; no red stroke anywhere.
    EXPECT_EQ(img.pixel(35, 25) & 0xFFFFFF, 0x0000FFu) << keep(img, "filled");
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            ASSERT_NE(img.pixel(x, y) & 0xFFFFFF, 0xC80000u) << x << "," << y;
    // The same band drawn again restores the picture.
    r.draw(false, dc.get(), CVector());
    EXPECT_EQ(countDifferent(img, before), 0) << keep(img, "filled_erased");
}

TEST_F(RectangleTest, gridLinesAroundTheMiddle)
{
    // A frame 100 wide and 15 high with spacing 10: the middle vertical line drawn twice
    // and four on each side of it (offsets 10 to 40); 15 is less than twice the spacing,
    // so no horizontal line.
    CRectangle frame(W(10, 50), W(110, 35));
    struct Case {
        int rop;
        int columns;  // distinct painted columns on a row inside the frame
    };
    // Drawn with the copy pen the middle line shows; in NOT-XOR its two strokes cancel.
    for (const Case& c : {Case{R2_COPYPEN, 9}, Case{R2_NOTXORPEN, 8}}) {
        QImage img = white(130, 70);
        auto dc = CDC::fromImage(img);
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        dc->SetROP2(c.rop);
        frame.drawMesh(dc.get(), 10.0f);
        dc->SelectObject(old);

        std::vector<int> columns;
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, 42) & 0xFFFFFF) != 0xFFFFFF)
                columns.push_back(x);
        EXPECT_EQ(int(columns.size()), c.columns) << keep(img, "grid");
        std::vector<int> want;
        for (int off = -40; off <= 40; off += 10)
            if (!(off == 0 && c.rop == R2_NOTXORPEN))
                want.push_back(60 + off);
        EXPECT_EQ(columns, want);
        // Between two grid lines nothing is painted: no horizontal line.
        for (int y = 0; y < img.height(); ++y)
            EXPECT_EQ(img.pixel(65, y) & 0xFFFFFF, 0xFFFFFFu) << "row " << y;
    }

    // No line for a spacing of zero or less.
    QImage img = white(130, 70);
    const QImage before = img;
    auto dc = CDC::fromImage(img);
    frame.drawMesh(dc.get(), 0.0f);
    frame.drawMesh(dc.get(), -5.0f);
    EXPECT_EQ(countDifferent(img, before), 0);
}

// ---- RECTRECORD --------------------------------------------------------------------------

TEST_F(RectangleTest, recordDecodesFieldByFieldAndReadsBackUnchanged)
{
    CRectangle r;
    ASSERT_TRUE(drag(r, P(0, 0, 0), P(10, 5, 0)));
    r.cl = true;
    r.bcolor = 0x00332211;
    r.lwidth = 3;
    r.handle = "2A";
    r.layer.setName("Walls");
    r.layer.setHandle(4);
    r.layer.setOn(true);
    r.extras().myinfo.name = "door";
    r.extras().myinfo.author = "ann";
    r.extras().myinfo.description = "oak";
    r.extras().myinfo.cost = 12.5;

    const std::vector<uint8_t> rec = write(r);
    Bytes d{rec};
    EXPECT_EQ(d.i32(), 1);  // kind rect, in front of the common record
    EXPECT_EQ(d.u8(), 0);   // libst
    EXPECT_EQ(d.i32(), 0);  // OpClstate close
    EXPECT_EQ(d.u8(), 0);   // brk
    EXPECT_EQ(d.u8(), 1);   // cl
    EXPECT_EQ(d.u32(), 0x00332211u);
    d.pos += 12 + 4 + 4;    // brush, style count, pen style
    EXPECT_EQ(d.i32(), 3);  // lwidth
    EXPECT_EQ(d.f64(), 1.0);  // alpha
    d.pos += 8 + 4 + 4;     // angle, current_alpha, tex_text_mode
    EXPECT_EQ(d.i32(), 0);  // tex_vert_mode: no texture block follows
    d.pos += 4 + 1;         // mode_texture, spline
    ASSERT_EQ(d.pos, 4u + 68u);
    EXPECT_EQ(d.str(), "2A");
    ASSERT_EQ(d.i32(), 4);
    ASSERT_EQ(d.i32(), 4);
    const std::vector<std::vector<double>> corners = {{0, 0, 0, 1}, {10, 0, 0, 1}, {10, 5, 0, 1}, {0, 5, 0, 1}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.vec(), corners[size_t(i)]) << "begin " << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(d.vec(), corners[size_t(i + 1) % 4]) << "end " << i;
    EXPECT_EQ(d.str(), "Walls");
    EXPECT_EQ(d.i32(), 4);
    EXPECT_EQ(d.u8(), 1);
    EXPECT_EQ(d.u8(), 0);
    EXPECT_EQ(d.str(), "door");
    EXPECT_EQ(d.str(), "ann");
    EXPECT_EQ(d.str(), "oak");
    EXPECT_EQ(d.f64(), 12.5);
    const size_t meshAt = d.pos;
    ASSERT_EQ(d.i32(), 4);  // vertices
    ASSERT_EQ(d.i32(), 4);  // edges
    ASSERT_EQ(d.i32(), 0);  // triangles
    const float params[4] = {0.0f, 0.25f, 0.5f, 0.75f};
    for (int i = 0; i < 4; ++i) {
        const size_t at = d.pos;
        d.pos += 32;  // normal
        EXPECT_EQ(d.vec(), corners[size_t(i)]) << "vertex " << i;
        d.pos += 24;  // colour
        EXPECT_EQ(d.f32(), params[i]);
        d.pos = at + 112;
        EXPECT_EQ(d.i32(), i);  // vertex id
    }
    const int32_t edges[4][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}};
    for (const auto& e : edges) {
        EXPECT_EQ(d.i32(), e[0]);
        EXPECT_EQ(d.i32(), e[1]);
    }
    EXPECT_EQ(d.pos, rec.size());

    // Read back through the file constructor and written again: the same record.
    CMemFile in(rec, "r.tkd");
    CRectangle back(in);
    EXPECT_EQ(in.GetPosition(), rec.size());
    EXPECT_EQ(back.getName(), CString("CRectangle"));
    EXPECT_EQ(back.tprect, CRectangle::rect);
    EXPECT_EQ(back.lstate, CFigure::L1);
    const double want[4][2] = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    expectCorners(back, want, "read back");
    std::vector<uint8_t> again = write(back), first = rec;
    zeroValency(first, meshAt, 4);
    zeroValency(again, meshAt, 4);
    expectSameBytes(first, again);
}

TEST_F(RectangleTest, recordKindAndDamage)
{
    CRectangle band;
    ASSERT_TRUE(drag(band, P(0, 0, 0), P(4, 3, 0)));
    band.tprect = CRectangle::select;
    const std::vector<uint8_t> rec = write(band);

    // A record of kind 0 reads back as a selection band.
    {
        CMemFile in(rec, "b.tkd");
        CRectangle back(in);
        EXPECT_EQ(back.tprect, CRectangle::select);
    }
    // Readfile passes over exactly one record: a second one behind it still reads.
    {
        std::vector<uint8_t> two = rec;
        two.insert(two.end(), rec.begin(), rec.end());
        CMemFile in(two, "two.tkd");
        CRectangle skipper;
        EXPECT_EQ(skipper.Readfile(in), int64_t(rec.size()));
        CRectangle second(in);
        EXPECT_EQ(in.GetPosition(), two.size());
        EXPECT_EQ(second.mesh.Vcount(), 4);
    }
    // A kind other than 0 or 1, a cut-off kind and a cut-off record are file errors.
    struct Case {
        std::vector<uint8_t> bytes;
        const char* what;
    };
    std::vector<uint8_t> badKind = rec;
    badKind[0] = 7;
    std::vector<uint8_t> negative = rec;
    negative[3] = 0x80;
    const std::vector<Case> cases = {{badKind, "kind 7"},
                                     {negative, "negative kind"},
                                     {std::vector<uint8_t>(rec.begin(), rec.begin() + 2), "cut-off kind"},
                                     {std::vector<uint8_t>(rec.begin(), rec.end() - 5), "cut-off mesh"}};
    for (const Case& c : cases) {
        CMemFile in(c.bytes, "bad.tkd");
        EXPECT_THROW(CRectangle bad(in), CFileException) << c.what;
        CMemFile skip(c.bytes, "bad.tkd");
        if (c.bytes.size() < 4) {
            CRectangle skipper;
            EXPECT_THROW(skipper.Readfile(skip), CFileException) << c.what;
        }
    }
}

// ---- DXF ------------------------------------------------------------------------------------

TEST_F(RectangleTest, dxfIsAClosedLwpolylineWithTheFirstCornerRepeated)
{
    CRectangle r;
    ASSERT_TRUE(drag(r, P(0, 0, 0), P(10, 5.5, 0)));
    r.handle = "2A";
    r.layer.setName("0");
    const std::string path = ::testing::TempDir() + "recttest_rectangle.dxf";
    {
        CStdioFile f(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        r.savefiledxf(f);
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    const std::string want = "  0\nLWPOLYLINE\n  5\n2A\n330\n1F\n100\nAcDbEntity\n  8\n0\n"
                             "  6\nLT_0\n 62\n     7\n420\n        0\n370\n    -3\n100\nAcDbPolyline\n"
                             " 90\n5\n 70\n   128\n 43\n0.0\n"
                             " 10\n0.0\n 20\n0.0\n"
                             " 10\n10.0\n 20\n0.0\n"
                             " 10\n10.0\n 20\n5.5\n"
                             " 10\n0.0\n 20\n5.5\n"
                             " 10\n0.0\n 20\n0.0\n";
    EXPECT_EQ(text.str(), want);
}

// Writes rectangles for check_dxf.py, which knows the same coordinates: one dragged
// up and right, one dragged down and left, and an arrayed copy of the first. The file
// goes to $ZAR_DXF_OUT (set by ctest), else to the temporary folder.
TEST_F(RectangleTest, DxfExportForAnIndependentReader)
{
    const char* dir = std::getenv("ZAR_DXF_OUT");
    const std::filesystem::path out =
        dir && *dir ? std::filesystem::path(dir) : std::filesystem::temp_directory_path() / "zar_line_dxf";
    std::filesystem::create_directories(out);
    const std::filesystem::path file = out / "rectangles.dxf";

    CRectangle up, down;
    ASSERT_TRUE(drag(up, P(0, 0, 0), P(10, 5.5, 0)));
    ASSERT_TRUE(drag(down, P(20, 20, 0), P(14, 12, 0)));
    up.handle = "3A";
    down.handle = "3B";
    up.layer.setName("walls");
    down.layer.setName("walls");
    std::vector<CFigure*> array = up.translatepArray(false, 1, 2, 100, 0, 1, 0);
    ASSERT_EQ(array.size(), 1u);
    std::unique_ptr<CFigure> arrayed(array[0]);
    arrayed->handle = "3C";
    writeEntitiesDxf(file.string(), {&up, &down, arrayed.get()});
    EXPECT_TRUE(std::filesystem::file_size(file) > 0);
}

// ---- copies --------------------------------------------------------------------------------

TEST_F(RectangleTest, copiesAreRectanglesThatStoreAndReadBackAsRectangles)
{
    CRectangle r;
    ASSERT_TRUE(drag(r, P(0, 0, 0), P(10, 5, 0)));
    r.handle = "7";
    CRectangle band(r);
    band.tprect = CRectangle::select;

    // A plain copy (memento, paste), a copy of the selection band (always of kind
    // rect) and an arrayed copy 20 units to the right.
    std::unique_ptr<CFigure> copy(r.generateCopy());
    std::unique_ptr<CFigure> bandCopy(band.generateCopy());
    std::vector<CFigure*> array = r.translatepArray(false, 1, 2, 20, 0, 1, 0);
    ASSERT_EQ(array.size(), 1u);
    std::unique_ptr<CFigure> arrayed(array[0]);

    struct Case {
        CFigure* f;
        double dx;
        const char* what;
    };
    for (const Case& c : {Case{copy.get(), 0, "copy"}, Case{bandCopy.get(), 0, "band copy"},
                          Case{arrayed.get(), 20, "arrayed"}}) {
        auto* rc = dynamic_cast<CRectangle*>(c.f);
        ASSERT_NE(rc, nullptr) << c.what;
        EXPECT_EQ(rc->getName(), CString("CRectangle")) << c.what;
        EXPECT_EQ(rc->tprect, CRectangle::rect) << c.what;
        const double want[4][2] = {{c.dx, 0}, {c.dx + 10, 0}, {c.dx + 10, 5}, {c.dx, 5}};
        expectCorners(*rc, want, c.what);

        // Its record (written through the base) starts with the kind and reads back.
        const std::vector<uint8_t> rec = write(*c.f);
        ASSERT_GE(rec.size(), 4u);
        EXPECT_EQ(Bytes{rec}.i32(), 1) << c.what;
        CMemFile in(rec, "copy.tkd");
        CRectangle back(in);
        EXPECT_EQ(in.GetPosition(), rec.size()) << c.what;
        EXPECT_EQ(back.gethandle(), "7") << c.what;
        expectCorners(back, want, std::string(c.what) + " read back");
    }
}

}  // namespace

// FRECORD, the common figure record. Written records are decoded here field by field
// from the record layout (offsets 0..67 fixed, then the texture block only for image
// textures, strings as i32 length + bytes), independently of the reader under test;
// damaged or cut-off records must raise a file error and leave the figure reset.
#include "FigureFixture.h"

#include "platform/File.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

namespace {

// Little-endian fields straight from the bytes, with a cursor.
struct ByteReader {
    const std::vector<uint8_t>& b;
    size_t pos = 0;

    uint32_t u32()
    {
        const uint32_t v = uint32_t(b.at(pos)) | uint32_t(b.at(pos + 1)) << 8 | uint32_t(b.at(pos + 2)) << 16 |
                           uint32_t(b.at(pos + 3)) << 24;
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
        std::string s(b.begin() + std::ptrdiff_t(pos), b.begin() + std::ptrdiff_t(pos) + n);
        pos += size_t(n);
        return s;
    }
};

void putI32(std::vector<uint8_t>& b, size_t off, int32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.at(off + size_t(i)) = uint8_t(uint32_t(v) >> (8 * i));
}

// Equal records; on a difference, the first offset that differs.
void expectSameBytes(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    EXPECT_EQ(a.size(), b.size());
    const auto diff = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
    EXPECT_TRUE(diff.first == a.end() && diff.second == b.end())
        << "first difference at offset " << (diff.first - a.begin());
}

// The same as expectSameBytes, except for the valency of the first `vertices`
// vertex records of the mesh part at meshOffset: reading a mesh counts the edge
// attachments it makes into each vertex's valency, so that field grows by design.
void expectSameRecord(std::vector<uint8_t> a, std::vector<uint8_t> b, size_t meshOffset, int vertices)
{
    for (int k = 0; k < vertices; ++k)
        for (std::vector<uint8_t>* r : {&a, &b})
            putI32(*r, meshOffset + 12 + size_t(k) * 116 + 104, 0);
    expectSameBytes(a, b);
}

// Mesh part of a three-node open chain at document version 2: the three counts,
// three 116-byte vertex records and two 8-byte edge records.
constexpr size_t kChainMeshBytes = 12 + 3 * 116 + 2 * 8;

class FigureRecord : public FigureTest {
protected:
    // A figure with every stored field set to a value that shows up in the bytes.
    static void fill(CFigure& f)
    {
        f.libst = true;
        f.OpClstate = CFigure::close;
        f.brk = true;
        f.cl = true;
        f.bcolor = 0x00112233;
        f.setPenBrush(LOGBRUSH{2, 0x00445566, 5});
        f.lstyle = 0x10201;
        f.lwidth = 3;
        f.setFillAlpha(0.1);
        f.angle = -2.5e-7;
        f.setCurrentAlpha(0.3f);
        f.tex_text_mode = CFigure::tmultiply_alpha_add_color;
        f.tex_vert_mode = CFigure::image_texture;
        f.mode_texture = CFigure::wrap;
        f.spline = true;
        grid(f, 3, 2);
        f.extras().texture_file = "tex/brick.png";
        f.handle = "1F";
        f.ptbegin = {P(1, 2, 3), P(-4.5, 0, 1e10)};
        f.ptend = {P(7, 8, 9)};
        f.layer.setName("Layer 1");
        f.layer.setHandle(9);
        f.layer.setOn(true);
        f.layer.setClear(false);
        f.layer.setLock(true);
        f.layer.setLineType("DOT");
        f.layer.setLineColor(5);
        f.extras().myinfo.name = "door";
        f.extras().myinfo.description = "oak";
        f.extras().myinfo.author = "ann";
        f.extras().myinfo.cost = 12.5;
        f.extras().myinfo.distance = 40;
        chain(f.mesh, {P(0, 0), P(10, 0), P(10, 10)});
    }

    static std::vector<uint8_t> write(CFigure& f)
    {
        CMemFile file;
        f.savefile(file);
        return file.bytes();
    }

    static void read(CFigure& f, const std::vector<uint8_t>& bytes)
    {
        CMemFile file(bytes, "fig.tkd");
        f.openfile(file);
    }

    static void expectReset(const CFigure& f)
    {
        EXPECT_EQ(f.texels(), nullptr);
        EXPECT_EQ(f.texWidth(), 0);
        EXPECT_TRUE(f.ptbegin.empty());
        EXPECT_TRUE(f.ptend.empty());
        EXPECT_TRUE(f.handle.empty());
        EXPECT_TRUE(f.extrasView().texture_file.IsEmpty());
        EXPECT_EQ(f.mesh.Vcount(), 0);
        EXPECT_EQ(f.tex_vert_mode, CFigure::backcolor);
    }
};

} // namespace

TEST_F(FigureRecord, LengthIsTheSumOfItsFields)
{
    CFigure f;
    fill(f);
    const size_t expected = 68                  // fixed fields up to spline
                            + 4 + 4 + 6 * 16     // grid sizes and 3 x 2 texels
                            + 4 + 13             // "tex/brick.png"
                            + 4 + 2              // handle "1F"
                            + 4 + 4 + 3 * 32     // the two counts and three points
                            + 4 + 7 + 4 + 1 + 1  // layer "Layer 1", handle, on, clear
                            + 4 + 4 + 4 + 3 + 4 + 3 + 8  // "door", "ann", "oak", cost
                            + kChainMeshBytes;
    EXPECT_EQ(write(f).size(), expected);
}

TEST_F(FigureRecord, IndependentReaderFindsEveryField)
{
    CFigure f;
    fill(f);
    const std::vector<uint8_t> bytes = write(f);
    ByteReader r{bytes};
    EXPECT_EQ(r.u8(), 1);            // libst
    EXPECT_EQ(r.i32(), 0);           // close
    EXPECT_EQ(r.u8(), 1);            // brk
    EXPECT_EQ(r.u8(), 1);            // cl
    EXPECT_EQ(r.u32(), 0x00112233u); // bcolor
    EXPECT_EQ(r.u32(), 2u);          // brush style
    EXPECT_EQ(r.u32(), 0x00445566u); // brush colour
    EXPECT_EQ(r.i32(), 5);           // hatch
    EXPECT_EQ(r.u32(), 0u);          // dwStyleCount
    EXPECT_EQ(r.i32(), 0x10201);
    EXPECT_EQ(r.i32(), 3);
    EXPECT_EQ(r.f64(), 0.1);
    EXPECT_EQ(r.f64(), -2.5e-7);
    EXPECT_EQ(r.f32(), 0.3f);
    EXPECT_EQ(r.i32(), 6);  // tmultiply_alpha_add_color
    EXPECT_EQ(r.i32(), 1);  // image_texture
    EXPECT_EQ(r.i32(), 0);  // wrap
    EXPECT_EQ(r.u8(), 1);   // spline
    ASSERT_EQ(r.pos, 68u);
    EXPECT_EQ(r.i32(), 2);  // pheight
    EXPECT_EQ(r.i32(), 3);  // pwidth
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(r.f32(), float(i));
        EXPECT_EQ(r.f32(), float(2 * i));
        EXPECT_EQ(r.f32(), float(3 * i));
        EXPECT_EQ(r.f32(), 255.0f);
    }
    EXPECT_EQ(r.str(), "tex/brick.png");
    EXPECT_EQ(r.str(), "1F");
    EXPECT_EQ(r.i32(), 2);
    EXPECT_EQ(r.i32(), 1);
    const double points[3][4] = {{1, 2, 3, 1}, {-4.5, 0, 1e10, 1}, {7, 8, 9, 1}};
    for (const auto& p : points)
        for (double c : p)
            EXPECT_EQ(r.f64(), c);
    EXPECT_EQ(r.str(), "Layer 1");
    EXPECT_EQ(r.i32(), 9);
    EXPECT_EQ(r.u8(), 1);  // on
    EXPECT_EQ(r.u8(), 0);  // clear
    // Stored order: name, author, description.
    EXPECT_EQ(r.str(), "door");
    EXPECT_EQ(r.str(), "ann");
    EXPECT_EQ(r.str(), "oak");
    EXPECT_EQ(r.f64(), 12.5);
    EXPECT_EQ(r.i32(), 3);  // vertices
    EXPECT_EQ(r.i32(), 2);  // edges
    EXPECT_EQ(r.i32(), 0);  // triangles
    EXPECT_EQ(bytes.size() - r.pos, 3u * 116 + 2 * 8);
}

TEST_F(FigureRecord, ReadBackGivesTheSameRecordAndMembers)
{
    CFigure f;
    fill(f);
    const std::vector<uint8_t> bytes = write(f);

    CFigure g;
    g.name = "CLine";  // the class tag is the subclass's, never read
    g.extras().myinfo.distance = 99;
    read(g, bytes);
    expectSameRecord(write(g), bytes, 346, 3);

    // Nodes without edges get no attachments on reading: every byte comes back.
    CFigure nodes;
    fill(nodes);
    nodes.mesh.empty();
    nodes.mesh.addVertex(new CVertex(P(1, 2), 0.5f, 0, -1), false);
    nodes.mesh.addVertex(new CVertex(P(3, 4), 1.5f, 0, -1), false);
    const std::vector<uint8_t> nodeBytes = write(nodes);
    CFigure back;
    read(back, nodeBytes);
    expectSameBytes(write(back), nodeBytes);

    EXPECT_EQ(g.name, "CLine");
    EXPECT_TRUE(g.libst);
    EXPECT_EQ(g.OpClstate, CFigure::close);
    EXPECT_EQ(std::bit_cast<uint64_t>(g.fillAlpha()), std::bit_cast<uint64_t>(0.1));
    EXPECT_EQ(std::bit_cast<uint64_t>(g.angle), std::bit_cast<uint64_t>(-2.5e-7));
    EXPECT_EQ(std::bit_cast<uint32_t>(g.currentAlpha()), std::bit_cast<uint32_t>(0.3f));
    EXPECT_EQ(g.tex_text_mode, CFigure::tmultiply_alpha_add_color);
    EXPECT_EQ(g.mode_texture, CFigure::wrap);
    EXPECT_TRUE(g.spline);
    ASSERT_NE(g.texels(), nullptr);
    EXPECT_EQ(g.texWidth(), 3);
    EXPECT_EQ(g.texHeight(), 2);
    EXPECT_EQ(g.texels()[4].b, 12.0f);
    EXPECT_EQ(g.extrasView().texture_file, "tex/brick.png");
    EXPECT_EQ(g.handle, "1F");
    ASSERT_EQ(g.ptbegin.size(), 2u);
    EXPECT_EQ(g.ptbegin[1].z, 1e10);
    ASSERT_EQ(g.ptend.size(), 1u);
    EXPECT_EQ(g.ptend[0].y, 8.0);
    EXPECT_EQ(g.mesh.Vcount(), 3);
    EXPECT_EQ(g.mesh.Ecount(), 2);
    EXPECT_EQ(g.layer.name(), "Layer 1");
    EXPECT_EQ(g.layer.handle(), 9);
    // Not stored: the layer's lock, line type and colour; the measures keep
    // their defaults.
    EXPECT_FALSE(g.layer.lock());
    EXPECT_TRUE(g.layer.line_type().IsEmpty());
    EXPECT_EQ(g.layer.line_color(), 0);
    EXPECT_EQ(g.extrasView().myinfo.description, "oak");
    EXPECT_EQ(g.extrasView().myinfo.author, "ann");
    EXPECT_EQ(g.extrasView().myinfo.cost, 12.5);
    EXPECT_EQ(g.extrasView().myinfo.distance, 99.0);
}

TEST_F(FigureRecord, TextureBlockOnlyForImageTextures)
{
    CFigure f;
    fill(f);
    const size_t full = write(f).size();

    // Another fill mode: no grid sizes, texels or path, whatever the figure holds.
    f.tex_vert_mode = CFigure::decal;
    const std::vector<uint8_t> plain = write(f);
    EXPECT_EQ(plain.size(), full - (8 + 6 * 16 + 4 + 13));
    ByteReader r{plain, 59};
    EXPECT_EQ(r.i32(), 3);
    r.pos = 68;
    EXPECT_EQ(r.str(), "1F");
    CFigure g;
    read(g, plain);
    EXPECT_EQ(g.tex_vert_mode, CFigure::decal);
    EXPECT_EQ(g.texels(), nullptr);
    EXPECT_EQ(g.texWidth(), 0);
    EXPECT_TRUE(g.extrasView().texture_file.IsEmpty());

    // Image texture without a grid: two zero sizes, no texels, then the path.
    f.tex_vert_mode = CFigure::image_texture;
    f.releaseTexture();
    const std::vector<uint8_t> empty = write(f);
    ByteReader e{empty, 68};
    EXPECT_EQ(e.i32(), 0);
    EXPECT_EQ(e.i32(), 0);
    EXPECT_EQ(e.str(), "tex/brick.png");
    CFigure h;
    read(h, empty);
    EXPECT_EQ(h.texels(), nullptr);
    EXPECT_EQ(h.extrasView().texture_file, "tex/brick.png");
    expectSameRecord(write(h), empty, 346 - (6 * 16), 3);
}

TEST_F(FigureRecord, EmptyFigureRecord)
{
    CFigure f;
    const std::vector<uint8_t> bytes = write(f);
    // Fixed part, empty handle, two zero counts, layer "" + handle + two flags,
    // three empty strings and the cost, an empty mesh.
    EXPECT_EQ(bytes.size(), 68u + 4 + 8 + 10 + 12 + 8 + 12);
    ByteReader r{bytes, 68};
    EXPECT_EQ(r.str(), "");
    EXPECT_EQ(r.i32(), 0);
    EXPECT_EQ(r.i32(), 0);
    CFigure g;
    read(g, bytes);
    expectSameBytes(write(g), bytes);
    EXPECT_TRUE(g.layer.on());
    EXPECT_FALSE(g.layer.clear());
}

// The stored opacity lives in the figure's extras only when it differs from the start
// value by its bits: a record read back keeps every byte (the sign of a zero too), and a
// figure read with the start values carries no extras and no end-point box.
TEST_F(FigureRecord, StoredOpacityKeepsItsBitsAndTheStartValueMakesNoExtras)
{
    const struct {
        float alpha;
        bool extras;
    } cases[] = {{0.0f, false}, {-0.0f, true}, {0.25f, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        CFigure f;
        f.setCurrentAlpha(c.alpha);
        EXPECT_EQ(f.hasExtras(), c.extras);
        const std::vector<uint8_t> bytes = write(f);
        CFigure g;
        read(g, bytes);
        expectSameBytes(write(g), bytes);
        EXPECT_EQ(std::bit_cast<uint32_t>(g.currentAlpha()), std::bit_cast<uint32_t>(c.alpha));
        EXPECT_EQ(g.hasExtras(), c.extras);
        EXPECT_FALSE(g.vbox().isSet());
        EXPECT_EQ(g.getdistprec(), 5.0);
    }
}

// The fill opacity and the pen brush's style and hatch live in the extras only off their
// start values: a record read back, a copy and a copy onto a figure holding other values
// all write the same bytes, and none of them makes extras for the start values.
TEST_F(FigureRecord, OpacityAndBrushKeepTheirBitsAndTheStartValuesMakeNoExtras)
{
    const struct {
        const char* name;
        double alpha;
        LOGBRUSH brush;
        bool extras;
    } cases[] = {
        {"start values", 1.0, LOGBRUSH{0, RGB(1, 2, 3), 0}, false},
        {"opacity", 0.3, LOGBRUSH{0, 0x020F0F0F, 0}, true},
        {"negative zero opacity", -0.0, LOGBRUSH{0, 0x020F0F0F, 0}, true},
        {"brush style", 1.0, LOGBRUSH{2, RGB(1, 2, 3), 0}, true},
        {"brush hatch", 1.0, LOGBRUSH{0, RGB(1, 2, 3), 4}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFigure f;
        f.setFillAlpha(c.alpha);
        f.setPenBrush(c.brush);
        EXPECT_EQ(f.hasExtras(), c.extras);
        const std::vector<uint8_t> bytes = write(f);
        ByteReader r{bytes, 11};
        EXPECT_EQ(r.u32(), c.brush.lbStyle);
        EXPECT_EQ(r.u32(), c.brush.lbColor);
        EXPECT_EQ(r.u32(), c.brush.lbHatch);

        CFigure g;
        read(g, bytes);
        expectSameBytes(write(g), bytes);
        EXPECT_EQ(g.hasExtras(), c.extras);
        EXPECT_EQ(std::bit_cast<uint64_t>(g.fillAlpha()), std::bit_cast<uint64_t>(c.alpha));

        CFigure copy(g);
        expectSameBytes(write(copy), bytes);
        EXPECT_EQ(copy.hasExtras(), c.extras);

        CFigure other;
        other.setFillAlpha(0.7);
        other.setPenBrush(LOGBRUSH{1, RGB(9, 9, 9), 9});
        other.copy(&g);
        expectSameBytes(write(other), bytes);
    }
}

TEST_F(FigureRecord, StyleCountWithoutItsPatternBuildsNoUserPen)
{
    static DWORD dashes[3] = {6, 2, 1};
    CFigure f;
    f.setUserStyle(dashes, 3);
    f.lstyle = 0x10207;
    EXPECT_TRUE(f.hasUserStyle());
    const std::vector<uint8_t> bytes = write(f);
    ByteReader r{bytes, 23};
    EXPECT_EQ(r.u32(), 3u);  // the count is still written for other readers

    CFigure g;
    read(g, bytes);
    EXPECT_EQ(g.styleDashes(), nullptr);
    EXPECT_EQ(g.styleCount(), 0u);
    EXPECT_FALSE(g.hasUserStyle());
    // The pattern lives in the extras: a read that drops it makes none.
    EXPECT_FALSE(g.hasExtras());
    EXPECT_EQ(g.lstyle, 0x10207);
}

TEST_F(FigureRecord, ReadfilePassesOverExactlyOneRecord)
{
    CFigure a, b;
    fill(a);
    b.handle = "B";
    CMemFile file;
    a.savefile(file);
    const uint64_t first = file.GetPosition();
    b.savefile(file);
    writeI32(file, 0x5EED);
    file.SeekToBegin();

    CFigure skipper;
    EXPECT_EQ(skipper.Readfile(file), int64_t(first));
    EXPECT_EQ(file.GetPosition(), first);
    CFigure second;
    second.openfile(file);
    EXPECT_EQ(second.handle, "B");
    EXPECT_EQ(readI32(file), 0x5EED);

    // Without image texture the texture block is not there to skip.
    a.tex_vert_mode = CFigure::multiply;
    CMemFile plain;
    a.savefile(plain);
    plain.SeekToBegin();
    EXPECT_EQ(CFigure().Readfile(plain), int64_t(plain.GetLength()));
}

TEST_F(FigureRecord, CutOffRecordRaisesFileErrorAndLeavesFigureReset)
{
    CFigure f;
    fill(f);
    const std::vector<uint8_t> bytes = write(f);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        CFigure g;
        EXPECT_THROW(read(g, part), CFileException) << "cut at " << cut;
        expectReset(g);
        CMemFile file(part);
        EXPECT_THROW(CFigure().Readfile(file), CFileException) << "skip cut at " << cut;
    }
}

TEST_F(FigureRecord, CorruptCountsAndValuesRaiseFileError)
{
    CFigure f;
    fill(f);
    const std::vector<uint8_t> good = write(f);
    struct Damage {
        const char* what;
        size_t offset;
        int32_t value;
        size_t offset2 = 0;
        int32_t value2 = 0;
    };
    // Offsets of the record written by fill: grid sizes at 68 and 72, path at
    // 172, handle at 189, counts at 195 and 199, layer name at 299, mesh at 346.
    const Damage cases[] = {
        {"outline state out of range", 1, 2},
        {"texture fill mode out of range", 59, 7},
        {"addressing mode negative", 63, -1},
        {"grid height beyond the file", 68, 0x7FFFFFFF},
        {"grid size overflowing 32 bits", 68, 65536, 72, 65536},
        {"negative grid width", 72, -1},
        {"path longer than the file", 172, 1000000},
        {"negative handle length", 189, -5},
        {"begin count beyond the file", 195, 0x10000000},
        {"negative end count", 199, -1},
        {"counts summing beyond the file", 195, 0x7FFFFFFF, 199, 0x7FFFFFFF},
        {"layer name beyond the file", 299, 500},
        {"vertex count beyond the file", 346, 1000000},
    };
    for (const Damage& d : cases) {
        std::vector<uint8_t> bad = good;
        putI32(bad, d.offset, d.value);
        if (d.offset2)
            putI32(bad, d.offset2, d.value2);
        CFigure g;
        EXPECT_THROW(read(g, bad), CFileException) << d.what;
        expectReset(g);
        if (d.offset == 59 || (d.offset >= 68 && d.offset < 300)) {  // fields the skip reads
            CMemFile file(bad);
            EXPECT_THROW(CFigure().Readfile(file), CFileException) << d.what;
        }
    }
    // The undamaged record still reads.
    CFigure ok;
    read(ok, good);
    EXPECT_EQ(ok.handle, "1F");
}

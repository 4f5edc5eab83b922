// The device-independent bitmap: BMP files of every depth, written byte by byte here,
// read with their colour tables and palettes and drawn onto an off-screen image;
// damaged headers are refused with one message each; the halftone palettes.
#include "figures/Imagex.h"

#include "platform/DC.h"
#include "platform/Gdi.h"
#include "platform/Message.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// What a BMP file holds: a 3 x 2 picture as palette indices (depths up to 8) or
// colours, top row first, and the header fields the cases vary.
struct BmpLayout {
    int bits = 24;
    std::vector<Rgb> palette;           // written as blue, green, red, 0
    std::vector<unsigned> indices;      // 6 values, top row first (indexed depths)
    std::vector<Rgb> colours;           // 6 values, top row first (16, 24, 32 bits)
    DWORD clrUsed = 0;
    DWORD compression = 0;
    bool topDown = false;
    int width = 3, height = 2;          // as written into the header
};

void u16(Bytes& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void u32(Bytes& b, uint32_t v)
{
    u16(b, v & 0xFFFF);
    u16(b, v >> 16);
}

// The file of s: rows of 3 pixels packed at s.bits, each padded to 4 bytes, bottom row
// first unless top-down.
Bytes bmpFile(const BmpLayout& s)
{
    Bytes rows;
    for (int k = 0; k < 2; ++k) {
        const int y = s.topDown ? k : 1 - k;
        Bytes row;
        uint32_t acc = 0;
        int used = 0;
        for (int x = 0; x < 3; ++x) {
            const std::size_t i = std::size_t(y * 3 + x);
            if (s.bits <= 8) {
                acc = (acc << s.bits) | s.indices[i];
                used += s.bits;
                if (used == 8) {
                    row.push_back(uint8_t(acc));
                    acc = 0;
                    used = 0;
                }
                continue;
            }
            const Rgb c = s.colours[i];
            if (s.bits == 16) {
                u16(row, uint32_t(c.r >> 3) << 10 | uint32_t(c.g >> 3) << 5 | uint32_t(c.b >> 3));
            } else {
                row.insert(row.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r)});
                if (s.bits == 32)
                    row.push_back(0);
            }
        }
        if (used)
            row.push_back(uint8_t(acc << (8 - used)));
        while (row.size() % 4)
            row.push_back(0);
        rows.insert(rows.end(), row.begin(), row.end());
    }
    const uint32_t offset = 54 + 4 * uint32_t(s.palette.size());
    Bytes b{'B', 'M'};
    u32(b, offset + uint32_t(rows.size()));
    u32(b, 0);
    u32(b, offset);
    u32(b, 40);
    u32(b, uint32_t(s.width));
    u32(b, uint32_t(s.topDown ? -s.height : s.height));
    u16(b, 1);
    u16(b, uint32_t(s.bits));
    u32(b, s.compression);
    u32(b, uint32_t(rows.size()));
    u32(b, 0);
    u32(b, 0);
    u32(b, s.clrUsed);
    u32(b, 0);
    for (const Rgb& c : s.palette)
        b.insert(b.end(), {uint8_t(c.b), uint8_t(c.g), uint8_t(c.r), 0});
    b.insert(b.end(), rows.begin(), rows.end());
    return b;
}

std::vector<Rgb> ramp(int n)
{
    std::vector<Rgb> p;
    for (int i = 0; i < n; ++i)
        p.push_back({(i * 16) % 256, 255 - (i * 16) % 256, i});
    return p;
}

const std::vector<Rgb> kColours = {{255, 0, 0}, {0, 248, 0}, {0, 0, 248}, {8, 16, 24}, {248, 248, 248}, {120, 64, 32}};

class ImagexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir = fs::path(QDir::tempPath().toStdString()) / ("imagextest_" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string write(const std::string& name, const Bytes& b)
    {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
        return path;
    }
    fs::path dir;
};

TEST_F(ImagexTest, bmpFilesOfEveryDepthReadWithTheirColourTablesAndDraw)
{
    const std::vector<Rgb> two = {{10, 20, 30}, {200, 100, 50}};
    struct Case {
        const char* what;
        BmpLayout layout;
        unsigned tableSize;
        std::vector<Rgb> want;  // top row first
    };
    auto indexed = [](int bits, std::vector<Rgb> pal, std::vector<unsigned> idx, DWORD used = 0) {
        BmpLayout s;
        s.bits = bits;
        s.palette = std::move(pal);
        s.indices = std::move(idx);
        s.clrUsed = used;
        return s;
    };
    auto direct = [](int bits, bool topDown = false) {
        BmpLayout s;
        s.bits = bits;
        s.colours = kColours;
        s.topDown = topDown;
        return s;
    };
    const std::vector<Rgb> r16 = ramp(16);
    // 16 bits keep 5 bits a channel: c >> 3, which reads back as (c >> 3) * 255 / 31,
    // so that 31 is full intensity.
    std::vector<Rgb> five;
    for (const Rgb& c : kColours)
        five.push_back({(c.r >> 3) * 255 / 31, (c.g >> 3) * 255 / 31, (c.b >> 3) * 255 / 31});
    const Case cases[] = {
        {"1 bit", indexed(1, two, {1, 0, 1, 0, 1, 1}), 2, {two[1], two[0], two[1], two[0], two[1], two[1]}},
        {"4 bits", indexed(4, r16, {15, 3, 0, 7, 8, 1}), 16, {r16[15], r16[3], r16[0], r16[7], r16[8], r16[1]}},
        {"8 bits, 16 colours used", indexed(8, r16, {9, 10, 11, 12, 13, 14}, 16), 16,
         {r16[9], r16[10], r16[11], r16[12], r16[13], r16[14]}},
        {"16 bits", direct(16), 0, five},
        {"24 bits", direct(24), 0, kColours},
        {"24 bits top-down", direct(24, true), 0, kColours},
        {"32 bits", direct(32), 0, kColours},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("p.bmp", bmpFile(c.layout));
        CImagex x(nullptr, path.c_str(), 10, RGB(255, 255, 255));
        ASSERT_NE(x.GetDIBits(), nullptr) << x.lastError().c_str();
        EXPECT_EQ(x.GetWidth(), 3);
        EXPECT_EQ(x.GetBitCount(), c.layout.bits);
        EXPECT_EQ(x.colorTableSize(), c.tableSize);
        // The palette: one entry per colour of the table, or the 256 halftone colours.
        ASSERT_EQ(x.palette().entries.size(), c.tableSize ? c.tableSize : 256u);
        if (c.tableSize) {
            const PALETTEENTRY& last = x.palette().entries.back();
            EXPECT_EQ((Rgb{last.peRed, last.peGreen, last.peBlue}), c.layout.palette[c.tableSize - 1]);
        }

        const std::vector<BYTE> rgb = x.ConvertRGB();
        ASSERT_EQ(rgb.size(), 18u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), c.want[i]) << "pixel " << i;

        // Drawn at (2, 1) of a grey surface: the picture upright there, grey around.
        QImage img(8, 5, QImage::Format_RGB32);
        img.fill(qRgb(90, 90, 90));
        auto dc = CDC::fromImage(img);
        ASSERT_TRUE(x.Draw(dc.get(), 2, 1));
        for (int i = 0; i < 6; ++i) {
            const QRgb p = img.pixel(2 + i % 3, 1 + i / 3);
            EXPECT_EQ((Rgb{qRed(p), qGreen(p), qBlue(p)}), c.want[std::size_t(i)]) << "drawn pixel " << i;
        }
        EXPECT_EQ(img.pixel(1, 1), qRgb(90, 90, 90));
        EXPECT_EQ(img.pixel(5, 3), qRgb(90, 90, 90));
        // A part: the bottom-right pixel alone at (0, 0).
        ASSERT_TRUE(x.DrawPart(dc.get(), 0, 0, 2, 1, 1, 1));
        const QRgb part = img.pixel(0, 0);
        EXPECT_EQ((Rgb{qRed(part), qGreen(part), qBlue(part)}), c.want[5]);
    }
}

TEST_F(ImagexTest, damagedOrForeignFilesAreRefusedAndReportedOnce)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    BmpLayout good;
    good.colours = kColours;
    auto patched = [&](std::size_t at, uint32_t v) {
        Bytes b = bmpFile(good);
        for (int i = 0; i < 4; ++i)
            b[at + std::size_t(i)] = uint8_t(v >> (8 * i));
        return b;
    };
    Bytes cut = bmpFile(good);
    cut.resize(cut.size() - 5);
    BmpLayout rle;
    rle.bits = 8;
    rle.palette = ramp(4);
    rle.indices = {0, 1, 2, 3, 0, 1};
    rle.clrUsed = 4;
    rle.compression = 1;
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    const struct {
        const char* what;
        Bytes file;
    } cases[] = {
        {"pixels offset past the file", patched(10, 100000)},
        {"pixels offset inside the headers", patched(10, 20)},
        {"negative width", patched(18, uint32_t(-3))},
        {"huge width", patched(18, 0x7FFFFFFF)},
        {"huge height", patched(22, 0x7FFFFFFF)},
        {"most negative height", patched(22, 0x80000000)},
        {"rows cut short", cut},
        {"run-length compressed", bmpFile(rle)},
        {"a PNG file", png},
        {"a header cut short", Bytes{'B', 'M', 0, 0}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = write("bad" + std::to_string(n++) + ".bmp", c.file);
        sink.messages.clear();
        CImagex x;
        EXPECT_FALSE(x.Create(nullptr, path.c_str()));
        EXPECT_EQ(x.GetDIBits(), nullptr);
        EXPECT_EQ(x.GetWidth(), 0);
        ASSERT_EQ(sink.messages.size(), 1u);
        EXPECT_NE(sink.messages[0].Find(path.c_str()), -1) << sink.messages[0].c_str();
        // Read again (the next redraw): no second message; it still draws nothing.
        EXPECT_FALSE(x.Create(nullptr, path.c_str()));
        EXPECT_EQ(sink.messages.size(), 1u);
        QImage img(4, 4, QImage::Format_RGB32);
        auto dc = CDC::fromImage(img);
        EXPECT_FALSE(x.Draw(dc.get(), 0, 0));
        EXPECT_TRUE(x.ConvertRGB().empty());
    }
}

TEST_F(ImagexTest, halftonePalettesAndTheStandardColours)
{
    // Entries of the standard table as their first three bytes.
    const struct {
        int i;
        int b0, b1, b2;
    } telling[] = {{0, 0, 0, 0},       {1, 128, 0, 0},     {7, 192, 192, 192}, {8, 192, 220, 192},
                   {9, 166, 202, 240}, {10, 44, 0, 0},     {14, 255, 0, 0},    {15, 0, 44, 0},
                   {245, 242, 242, 242}, {246, 255, 251, 240}, {247, 160, 160, 164}, {248, 128, 128, 128},
                   {249, 255, 0, 0},   {255, 255, 255, 255}};
    const RGBQUAD* std = CImagex::stdColors();
    for (const auto& t : telling) {
        const RGBQUAD& q = std[t.i];
        EXPECT_EQ((std::vector<int>{q.rgbBlue, q.rgbGreen, q.rgbRed, q.rgbReserved}),
                  (std::vector<int>{t.b0, t.b1, t.b2, 0}))
            << "entry " << t.i;
    }
    // The count asked for and the table entries the palette takes, in order.
    const struct {
        int asked;
        std::vector<int> from;
    } cases[] = {{1, {0, 255}},
                 {2, {0, 255}},
                 {3, {0, 1, 2, 3, 4, 5, 6, 7, 248, 249, 250, 251, 252, 253, 254, 255}},
                 {16, {0, 1, 2, 3, 4, 5, 6, 7, 248, 249, 250, 251, 252, 253, 254, 255}},
                 {0, {}},
                 {300, {}},
                 {-4, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.asked);
        CPalette p;
        ASSERT_TRUE(CImagex::CreateHalftonePalette(p, c.asked));
        std::vector<int> from = c.from;
        if (from.empty())
            for (int i = 0; i < 256; ++i)
                from.push_back(i);
        ASSERT_EQ(p.entries.size(), from.size());
        for (std::size_t k = 0; k < from.size(); ++k) {
            const RGBQUAD& q = std[from[k]];
            const PALETTEENTRY& e = p.entries[k];
            // Red from the third byte, green from the second, blue from the first.
            ASSERT_TRUE(e.peRed == q.rgbRed && e.peGreen == q.rgbGreen && e.peBlue == q.rgbBlue && e.peFlags == 0)
                << "entry " << k;
        }
    }
    // A bitmap of one colour, and a palette given to a bitmap with a colour table.
    CImagex plain(nullptr, 4, 3, RGB(10, 200, 30));
    const std::vector<BYTE> rgb = plain.ConvertRGB();
    ASSERT_EQ(rgb.size(), 36u);
    EXPECT_EQ((Rgb{rgb[33], rgb[34], rgb[35]}), (Rgb{10, 200, 30}));
}

TEST_F(ImagexTest, aDeviceBitmapIsCopiedAndALogicalPaletteRecoloursTheTable)
{
    // A device bitmap of 2 x 2 pixels, copied pixel for pixel.
    QImage src(2, 2, QImage::Format_RGB32);
    src.setPixel(0, 0, qRgb(1, 2, 3));
    src.setPixel(1, 0, qRgb(250, 0, 0));
    src.setPixel(0, 1, qRgb(0, 250, 0));
    src.setPixel(1, 1, qRgb(0, 0, 250));
    CBitmap device;
    ASSERT_TRUE(device.fromImage(src));
    CImagex copy;
    ASSERT_TRUE(copy.SetBitmap(nullptr, &device, nullptr));
    EXPECT_EQ(copy.GetBitCount(), 32);
    EXPECT_EQ(copy.ConvertRGB(), (std::vector<BYTE>{1, 2, 3, 250, 0, 0, 0, 250, 0, 0, 0, 250}));
    EXPECT_EQ(copy.GetColorTableEntries(nullptr, &device), 0u);

    // A 1-bit bitmap takes a logical palette of version 0x300 into its colour table.
    BmpLayout s;
    s.bits = 1;
    s.palette = {{0, 0, 0}, {255, 255, 255}};
    s.indices = {0, 1, 0, 1, 0, 1};
    CImagex x(nullptr, write("mono.bmp", bmpFile(s)).c_str(), 0, 0);
    ASSERT_EQ(x.colorTableSize(), 2u);
    PALETTEINFO pal;
    pal.palNumEntries = 2;
    static_cast<PALETTEENTRY*>(pal)[0] = PALETTEENTRY{200, 10, 20, 0};
    static_cast<PALETTEENTRY*>(pal)[1] = PALETTEENTRY{5, 6, 7, 0};
    pal.palVersion = 0x200;
    EXPECT_FALSE(x.SetLogPalette(pal));
    pal.palVersion = 0x300;
    ASSERT_TRUE(x.SetLogPalette(pal));
    EXPECT_EQ(x.ConvertRGB(), (std::vector<BYTE>{200, 10, 20, 5, 6, 7, 200, 10, 20, 5, 6, 7, 200, 10, 20, 5, 6, 7}));
    EXPECT_EQ(x.palette().entries[0].peRed, 200);
}

}  // namespace

// A bitmap of the program's own resources, by number and by name, reads as its file
// would; a missing resource or one whose bytes are no bitmap leaves the image empty
// with a message. The memory device context of the draws is kept until released.
TEST_F(ImagexTest, bitmapResourcesLoadByNumberAndNameAndTheMemoryDcIsReleased)
{
    CCaptureMessageSink sink;
    CMessageSinkScope scope(&sink);
    BmpLayout s;
    s.colours = kColours;
    CResourceModule& program = CResourceModule::program();
    program.addBitmap(4711u, bmpFile(s));
    program.addBitmap(CString("swatch"), bmpFile(s));
    program.addBitmap(CString("broken"), Bytes{'B', 'M', 1, 2, 3});

    CImagex byNumber(nullptr, 4711u, nullptr, 10, RGB(255, 255, 255));
    ASSERT_NE(byNumber.GetDIBits(), nullptr) << byNumber.lastError().c_str();
    CImagex byName;
    ASSERT_TRUE(byName.SetBitmap(nullptr, nullptr, "swatch"));
    CImagex again;
    ASSERT_TRUE(again.SetBitmap(nullptr, &program, 4711u));
    for (CImagex* x : {&byNumber, &byName, &again}) {
        const std::vector<BYTE> rgb = x->ConvertRGB();
        ASSERT_EQ(rgb.size(), 18u);
        for (std::size_t i = 0; i < 6; ++i)
            EXPECT_EQ((Rgb{rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}), kColours[i]) << "pixel " << i;
    }
    EXPECT_TRUE(sink.messages.empty());

    struct Case {
        const char* what;
        std::function<BOOL(CImagex&)> load;
    };
    const Case missing[] = {
        {"no such number", [](CImagex& x) { return x.Create(nullptr, 4712u, nullptr); }},
        {"no such name", [](CImagex& x) { return x.SetBitmap(nullptr, nullptr, "nothing"); }},
        {"a name with a folder", [](CImagex& x) { return x.SetBitmap(nullptr, nullptr, "../swatch"); }},
        {"a null name", [](CImagex& x) { return x.SetBitmap(nullptr, nullptr, static_cast<const char*>(nullptr)); }},
        {"bytes that are no bitmap", [](CImagex& x) { return x.SetBitmap(nullptr, nullptr, "broken"); }},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.what);
        CImagex x;
        ASSERT_TRUE(x.SetBitmap(nullptr, nullptr, "swatch"));
        EXPECT_FALSE(c.load(x));
        EXPECT_EQ(x.GetDIBits(), nullptr);
        EXPECT_FALSE(x.lastError().IsEmpty());
    }
    EXPECT_FALSE(sink.messages.empty());

    // Draws share one memory device context; its release leaves the picture drawable.
    QImage img(4, 3, QImage::Format_RGB32);
    img.fill(qRgb(90, 90, 90));
    auto dc = CDC::fromImage(img);
    EXPECT_FALSE(byName.hasMemoryDC());
    ASSERT_TRUE(byName.Draw(dc.get(), 0, 0));
    EXPECT_TRUE(byName.hasMemoryDC());
    CDC* mem = byName.GetMemoryDC(dc.get());
    ASSERT_TRUE(byName.DrawPart(dc.get(), 3, 2, 0, 0, 1, 1));
    EXPECT_EQ(byName.GetMemoryDC(dc.get()), mem);
    EXPECT_EQ(img.pixel(3, 2), qRgb(255, 0, 0));
    byName.ReleaseMemoryDC(TRUE);
    EXPECT_FALSE(byName.hasMemoryDC());
    byName.ReleaseMemoryDC(FALSE);  // nothing left to release
    img.fill(qRgb(90, 90, 90));
    ASSERT_TRUE(byName.Draw(dc.get(), 0, 0));
    EXPECT_EQ(img.pixel(2, 1), qRgb(120, 64, 32));
    // A new picture drops the context of the old one.
    ASSERT_TRUE(byName.SetBitmap(nullptr, nullptr, "swatch"));
    EXPECT_FALSE(byName.hasMemoryDC());

    program.removeBitmap(4711u);
    program.removeBitmap(CString("swatch"));
    program.removeBitmap(CString("broken"));
    CImagex gone;
    EXPECT_FALSE(gone.Create(nullptr, 4711u, nullptr));
}

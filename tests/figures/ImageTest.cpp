// The raster-image figure: a 3 x 2 picture written through the platform picture
// writer is placed in a 30 x 20 pixel frame, resampled into the texel grid, drawn on
// an off-screen image, stored as IMAGERECORD and read back (also after the picture
// file is gone); missing and damaged pictures fail with a reason. Also the BMP
// reader of the device-independent bitmap.
#include "LineFixture.h"
#include "figures/Image.h"
#include "figures/Imagex.h"
#include "figures/LibS.h"

#include "platform/DC.h"
#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/File.h"
#include "platform/MemFile.h"
#include "platform/Picture.h"

#include <QDir>
#include <QImage>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Rgb {
    int r, g, b;
};

// The picture, top row first: red, green, blue / white, black, yellow.
const Rgb kPixels[2][3] = {{{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {{255, 255, 255}, {0, 0, 0}, {255, 255, 0}}};

class ImageTest : public LineTest {
protected:
    void SetUp() override
    {
        LineTest::SetUp();
        dir = fs::path(QDir::tempPath().toStdString()) / ("imagetest_" + std::to_string(::getpid()));
        fs::create_directories(dir / "old.maps");
        // A folder whose name has a dot: the format must come from the file, not the
        // text after the first dot.
        png = (dir / "old.maps" / "tiny.png").string();
        Picture pic;
        pic.width = 3;
        pic.height = 2;
        for (const auto& row : kPixels)
            for (const Rgb& c : row)
                pic.pixels.push_back(PicturePixel{BYTE(c.r), BYTE(c.g), BYTE(c.b), 255});
        ASSERT_TRUE(savePicture(png.c_str(), pic, "PNG"));
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir, ec);
        LineTest::TearDown();
    }

    // World point of the front plane that the default view shows at pixel (px, py).
    static CVector W(double px, double py) { return P(px - 550, -425 - py); }

    static QImage white(int w, int h)
    {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::white);
        return img;
    }

    // Frame from pixel (10, 10) to pixel (40, 30): 30 x 20 pixels on the screen.
    static void frame(CImage& im)
    {
        im.setPtsBegin(W(10, 10));
        im.setMove(true, W(25, 20));
        im.create(W(40, 30));
        ASSERT_TRUE(im.getCharge());
    }

    static std::vector<uint8_t> record(CImage& im)
    {
        CMemFile f;
        im.savefile(nullptr, f);
        return f.bytes();
    }

    void writeBytes(const std::string& path, const std::vector<uint8_t>& b)
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
    }

    fs::path dir;
    std::string png;
};

TEST_F(ImageTest, placedPictureFillsTheGridAndDrawsWhereTheFrameIs)
{
    QImage canvas = white(60, 50);
    auto dc = CDC::fromImage(canvas);
    CImage im;
    frame(im);
    ASSERT_TRUE(im.LoadBitmapA(dc.get(), CString(png))) << im.lastError().c_str();

    // The grid has the frame's screen size whatever the picture's size.
    ASSERT_EQ(im.texWidth(), 30);
    ASSERT_EQ(im.texHeight(), 20);
    EXPECT_EQ(im.extrasView().texture_file, CString(png));
    EXPECT_EQ(im.tex_vert_mode, CFigure::image_texture);
    EXPECT_EQ(im.mode_texture, CFigure::none);
    EXPECT_TRUE(im.isClose());
    EXPECT_EQ(im.getName(), CString("CImage"));
    EXPECT_EQ(im.mesh.Vcount(), 4);
    EXPECT_EQ(edgeEnds(im.mesh), (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}, {2, 3}, {3, 0}}));

    // Smooth resampling is bilinear about each cell's centre: cell (5, 5) samples the
    // picture at (0.05, 0.05) in pixel-centre units, so it is 0.9025 red, 0.0475 green,
    // 0.0475 white and 0.0025 black: red 0.95 * 255, green 0.095 * 255, blue 0.0475 * 255.
    EXPECT_NEAR(im.texels()[5 * 30 + 5].r, 242.25, 1);
    EXPECT_NEAR(im.texels()[5 * 30 + 5].g, 24.23, 1);
    EXPECT_NEAR(im.texels()[5 * 30 + 5].b, 12.11, 1);

    // Without smoothing each picture pixel fills exactly its 10 x 10 block of cells.
    ASSERT_EQ(im.Draw(dc.get(), 10, 10, 30, 20, nullptr, false), 1);
    ASSERT_EQ(im.texWidth(), 30);
    for (int yy = 0; yy < 20; ++yy)
        for (int xx = 0; xx < 30; ++xx) {
            const col& c = im.texels()[yy * 30 + xx];
            const Rgb& want = kPixels[yy / 10][xx / 10];
            ASSERT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b) << "cell " << xx << "," << yy;
        }

    // Drawn on a fresh surface, the picture appears upright inside the frame.
    QImage fresh = white(60, 50);
    auto dc2 = CDC::fromImage(fresh);
    im.draw(dc2.get());
    for (int py = 0; py < 2; ++py)
        for (int px = 0; px < 3; ++px) {
            const QRgb got = fresh.pixel(10 + px * 10 + 5, 10 + py * 10 + 5);
            const Rgb& want = kPixels[py][px];
            // Exact colours are 0 or 255: a misplaced or flipped picture is 200 or more off.
            EXPECT_NEAR(qRed(got), want.r, 30) << "pixel of " << px << "," << py;
            EXPECT_NEAR(qGreen(got), want.g, 30) << "pixel of " << px << "," << py;
            EXPECT_NEAR(qBlue(got), want.b, 30) << "pixel of " << px << "," << py;
        }
    // Outside the frame nothing changes.
    EXPECT_EQ(fresh.pixel(3, 3), qRgb(255, 255, 255));
    EXPECT_EQ(fresh.pixel(50, 40), qRgb(255, 255, 255));
    if (HasFailure())
        fresh.save(QString::fromStdString((fs::path(QDir::tempPath().toStdString()) / "imagetest_actual.png").string()));
}

TEST_F(ImageTest, recordReadsBackByteIdenticalWithoutThePictureFile)
{
    QImage canvas = white(60, 50);
    auto dc = CDC::fromImage(canvas);
    CImage im;
    frame(im);
    ASSERT_TRUE(im.LoadBitmapA(dc.get(), CString(png)));
    const std::vector<uint8_t> bytes = record(im);
    // The record opens with the frame's RECTRECORD: its kind, 1 (rect), little-endian.
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ((std::vector<uint8_t>(bytes.begin(), bytes.begin() + 4)), (std::vector<uint8_t>{1, 0, 0, 0}));
    // The grid travels in the record: 600 texels of four floats at least.
    EXPECT_GT(bytes.size(), size_t(30 * 20 * 16));

    fs::remove(png);
    CMemFile in(bytes, "img.tkd");
    std::unique_ptr<CFigure> back(CLibS::readFigure(7, in, nullptr));
    ASSERT_TRUE(back);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    ASSERT_EQ(typeid(*back), typeid(CImage));
    auto& img = static_cast<CImage&>(*back);
    EXPECT_EQ(img.getName(), CString("CImage"));
    ASSERT_EQ(img.texWidth(), 30);
    ASSERT_EQ(img.texHeight(), 20);
    for (int i = 0; i < 600; ++i)
        ASSERT_EQ(img.texels()[i].r, im.texels()[i].r) << i;
    EXPECT_EQ(record(img), bytes);

    // Readfile passes over exactly one record.
    CMemFile skip(bytes, "img.tkd");
    CImage probe;
    probe.Readfile(skip);
    EXPECT_EQ(skip.GetPosition(), bytes.size());

    // A cut-off record is refused with a file error, never half read.
    for (size_t cut : {size_t(2), size_t(60), bytes.size() / 2, bytes.size() - 1}) {
        CMemFile part(std::vector<uint8_t>(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), "cut.tkd");
        EXPECT_THROW(CImage(nullptr, part), CFileException) << "cut at " << cut;
    }
}

TEST_F(ImageTest, missingOrDamagedPictureFailsWithAReason)
{
    std::vector<uint8_t> good;
    {
        std::ifstream f(png, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(f), {});
    }
    ASSERT_GT(good.size(), 20u);
    const std::string garbage = (dir / "garbage.png").string();
    writeBytes(garbage, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
    const std::string truncated = (dir / "cut.png").string();
    writeBytes(truncated, std::vector<uint8_t>(good.begin(), good.begin() + 20));
    const std::string empty = (dir / "empty.png").string();
    writeBytes(empty, {});

    struct Case {
        std::string path;
        std::string reason;
    } cases[] = {
        {(dir / "absent.png").string(), "does not exist"},
        {dir.string(), "does not exist"},  // a folder is no picture file
        {garbage, "damaged"},
        {truncated, "damaged"},
        {empty, "damaged"},
        {"", "does not exist"},
    };
    for (const Case& c : cases) {
        QImage canvas = white(60, 50);
        const QImage before = canvas;
        auto dc = CDC::fromImage(canvas);
        CImage im;
        frame(im);
        EXPECT_FALSE(im.LoadBitmapA(dc.get(), CString(c.path))) << c.path;
        EXPECT_NE(im.lastError().toStdString().find(c.reason), std::string::npos)
            << c.path << ": " << im.lastError().c_str();
        EXPECT_EQ(im.texels(), nullptr) << c.path;
        EXPECT_TRUE(im.extrasView().texture_file.IsEmpty()) << c.path;
        EXPECT_TRUE(canvas == before) << c.path << ": nothing may be drawn";
    }

    // A picture without a frame has nowhere to go.
    QImage canvas = white(60, 50);
    auto dc = CDC::fromImage(canvas);
    CImage noFrame;
    EXPECT_FALSE(noFrame.LoadBitmapA(dc.get(), CString(png)));
    EXPECT_FALSE(noFrame.lastError().IsEmpty());
}

TEST_F(ImageTest, transparentPartsTakeThePixelsBeneath)
{
    // Red, fully transparent, half-transparent blue over a grey surface.
    const std::string path = (dir / "alpha.png").string();
    Picture pic;
    pic.width = 3;
    pic.height = 1;
    pic.hasAlpha = true;
    pic.pixels = {PicturePixel{255, 0, 0, 255}, PicturePixel{0, 255, 0, 0}, PicturePixel{0, 0, 255, 128}};
    ASSERT_TRUE(savePicture(path.c_str(), pic, "PNG"));
    QImage canvas(60, 50, QImage::Format_RGB32);
    canvas.fill(qRgb(100, 100, 100));
    auto dc = CDC::fromImage(canvas);
    CImage im;
    frame(im);
    ASSERT_TRUE(im.LoadBitmapA(dc.get(), CString(path)));
    // Resampled again over an untouched grey surface (the placement drew the figure).
    QImage grey(60, 50, QImage::Format_RGB32);
    grey.fill(qRgb(100, 100, 100));
    auto dc2 = CDC::fromImage(grey);
    ASSERT_EQ(im.Draw(dc2.get(), 10, 10, 3, 1, nullptr, false), 1);
    ASSERT_EQ(im.texWidth(), 3);
    ASSERT_EQ(im.texHeight(), 1);
    EXPECT_EQ(im.texels()[0].r, 255);
    // Transparent: the grey beneath, not the hidden green.
    EXPECT_EQ(im.texels()[1].r, 100);
    EXPECT_EQ(im.texels()[1].g, 100);
    EXPECT_EQ(im.texels()[1].b, 100);
    // Half: (100 * 127 + 255 * 128) / 255 for blue, 100 * 127 / 255 for red and green.
    EXPECT_NEAR(im.texels()[2].b, 177.8, 1);
    EXPECT_NEAR(im.texels()[2].r, 49.8, 1);
}

TEST_F(ImageTest, initLResetsThePrototypeForTheNextPlacement)
{
    QImage canvas = white(60, 50);
    auto dc = CDC::fromImage(canvas);
    CImage im;
    frame(im);
    ASSERT_TRUE(im.LoadBitmapA(dc.get(), CString(png)));
    CImage copy;
    copy.copy(&im);
    im.initL();
    EXPECT_EQ(im.texels(), nullptr);
    // The copy keeps its own grid.
    ASSERT_EQ(copy.texWidth(), 30);
    ASSERT_NE(copy.texels(), nullptr);
    EXPECT_EQ(copy.tex_vert_mode, CFigure::image_texture);
    // A second placement works on the reset prototype.
    frame(im);
    EXPECT_TRUE(im.LoadBitmapA(dc.get(), CString(png)));
    EXPECT_EQ(im.texWidth(), 30);
}

// ---- the device-independent bitmap -------------------------------------------------------------

// A 24-bit bottom-up BMP of 3 x 2 pixels written byte by byte: rows of 9 bytes padded
// to 12, blue-green-red order.
std::vector<uint8_t> bmp24(uint32_t extraAfterBits = 0)
{
    std::vector<uint8_t> b;
    auto u16 = [&](uint32_t v) { b.push_back(uint8_t(v)); b.push_back(uint8_t(v >> 8)); };
    auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
    const uint32_t bits = 24;  // 2 rows x 12 bytes
    b.push_back('B');
    b.push_back('M');
    u32(54 + bits + extraAfterBits);
    u32(0);
    u32(54);
    u32(40);
    u32(3);
    u32(2);
    u16(1);
    u16(24);
    for (int i = 0; i < 6; ++i)
        u32(0);
    for (int row = 0; row < 2; ++row) {
        for (int x = 0; x < 3; ++x) {
            b.push_back(uint8_t(10 * x + row));  // blue
            b.push_back(uint8_t(100 + x));      // green
            b.push_back(uint8_t(200 + row));    // red
        }
        b.insert(b.end(), {0, 0, 0});
    }
    b.insert(b.end(), extraAfterBits, 0xEE);
    return b;
}

TEST_F(ImageTest, bitmapReadsUncompressedBmpAndRefusesOtherFiles)
{
    EXPECT_EQ(CImagex::BytesPerLine(3, 24), 12);
    EXPECT_EQ(CImagex::BytesPerLine(1, 1), 4);
    EXPECT_EQ(CImagex::BytesPerLine(33, 1), 8);
    struct {
        int bits, compression;
        DWORD used;
        int want;
    } entries[] = {{1, 0, 0, 2}, {4, 0, 0, 16}, {8, 0, 16, 16}, {8, 0, 300, 256}, {24, 0, 0, 0},
                   {16, 3, 0, 3}, {32, 0, 0, 0}, {7, 0, 0, -1}};
    for (const auto& e : entries)
        EXPECT_EQ(CImagex::NumColorEntries(e.bits, e.compression, e.used), e.want) << e.bits << " bits";

    const std::string bmp = (dir / "p.bmp").string();
    // bfSize claims more than the rows: only the rows are read.
    writeBytes(bmp, bmp24(8));
    CImagex x(nullptr, bmp.c_str(), 10, RGB(255, 255, 255));
    ASSERT_NE(x.GetDIBits(), nullptr) << x.lastError().c_str();
    EXPECT_EQ(x.GetWidth(), 3);
    EXPECT_EQ(x.GetHeight(), 2);
    EXPECT_EQ(x.GetBitCount(), 24);
    EXPECT_EQ(x.colorTableSize(), 0u);
    EXPECT_EQ(x.GetImageSize(), 24u);
    const uint8_t* p = static_cast<const uint8_t*>(x.GetDIBits());
    EXPECT_EQ(p[12 + 2 * 3 + 0], 21);   // second row, third pixel: blue 10 * 2 + 1
    EXPECT_EQ(p[12 + 2 * 3 + 2], 201);  // its red

    CImagex fromPng;
    EXPECT_FALSE(fromPng.Create(nullptr, png.c_str()));
    EXPECT_NE(fromPng.lastError().toStdString().find("not a bitmap file"), std::string::npos);
    EXPECT_EQ(fromPng.GetDIBits(), nullptr);

    std::vector<uint8_t> cut = bmp24();
    cut.resize(60);
    writeBytes(bmp, cut);
    CImagex truncated;
    EXPECT_FALSE(truncated.Create(nullptr, bmp.c_str()));
    EXPECT_EQ(truncated.GetDIBits(), nullptr);
    CImagex absent;
    EXPECT_FALSE(absent.Create(nullptr, (dir / "none.bmp").string().c_str()));
}

TEST_F(ImageTest, picturesOfTheOtherFormatsArePlacedToo)
{
    Picture pic;
    ASSERT_TRUE(loadPicture(png.c_str(), pic));
    const struct {
        const char* format;
        const char* name;
        bool lossless;
    } formats[] = {{"BMP", "p.bmp", true}, {"TIFF", "p.tiff", true}, {"JPEG", "p.jpg", false}};
    for (const auto& f : formats) {
        SCOPED_TRACE(f.format);
        const std::string path = (dir / f.name).string();
        ASSERT_TRUE(savePicture(path.c_str(), pic, f.format));
        QImage canvas = white(60, 50);
        auto dc = CDC::fromImage(canvas);
        CImage im;
        frame(im);
        ASSERT_TRUE(im.LoadBitmapA(dc.get(), CString(path))) << im.lastError().c_str();
        ASSERT_EQ(im.texWidth(), 30);
        ASSERT_EQ(im.texHeight(), 20);
        if (!f.lossless)
            continue;
        ASSERT_EQ(im.Draw(dc.get(), 10, 10, 30, 20, nullptr, false), 1);
        const col& blue = im.texels()[5 * 30 + 25];  // top row, third pixel
        EXPECT_TRUE(blue.r == 0 && blue.g == 0 && blue.b == 255);
    }
}

TEST_F(ImageTest, hatchTilesThePictureAtItsOwnSizeOverTheFrame)
{
    QImage canvas = white(60, 50);
    auto dc = CDC::fromImage(canvas);
    CImage im;
    frame(im);
    im.extras().texture_file = CString(png);
    ASSERT_TRUE(im.Hatch(dc.get())) << im.lastError().c_str();
    // The 30 x 20 frame holds ten by ten copies of the 3 x 2 picture, one cell a pixel.
    ASSERT_EQ(im.texWidth(), 30);
    ASSERT_EQ(im.texHeight(), 20);
    for (int yy = 0; yy < 20; ++yy)
        for (int xx = 0; xx < 30; ++xx) {
            const col& c = im.texels()[yy * 30 + xx];
            const Rgb& want = kPixels[yy % 2][xx % 3];
            ASSERT_TRUE(c.r == want.r && c.g == want.g && c.b == want.b) << "cell " << xx << "," << yy;
        }
    // Without a readable picture the figure keeps its grid.
    im.extras().texture_file = CString((dir / "gone.png").string());
    EXPECT_FALSE(im.Hatch(dc.get()));
    EXPECT_EQ(im.texWidth(), 30);
}

TEST_F(ImageTest, aDeviceBitmapWrittenAsBmpReadsBackPixelForPixel)
{
    QImage src(3, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            src.setPixel(x, y, qRgb(kPixels[y][x].r, kPixels[y][x].g, kPixels[y][x].b));
    CBitmap bmp;
    ASSERT_TRUE(bmp.fromImage(src));
    const std::vector<BYTE> info = CImage::CreateBMPInfo(&bmp, false);
    ASSERT_EQ(info.size(), 40u);  // 32 bits: no colour table
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(info.data());
    EXPECT_EQ(h->biBitCount, 32);
    EXPECT_EQ(h->biSizeImage, 3u * 4u * 2u);

    const std::string path = (dir / "out.bmp").string();
    ASSERT_TRUE(CImage::CreateBMPFile(path.c_str(), &bmp, nullptr));
    // The file header: "BM", the file's own size, the pixels right after the 54 header bytes.
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), 54u + 24u);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(bytes[2] | bytes[3] << 8, 78);
    EXPECT_EQ(bytes[10], 54);
    CImagex back(nullptr, path.c_str(), 0, 0);
    const std::vector<BYTE> rgb = back.ConvertRGB();
    ASSERT_EQ(rgb.size(), 18u) << back.lastError().c_str();
    for (int i = 0; i < 6; ++i) {
        const Rgb& want = kPixels[i / 3][i % 3];
        EXPECT_TRUE(rgb[3 * i] == want.r && rgb[3 * i + 1] == want.g && rgb[3 * i + 2] == want.b) << "pixel " << i;
    }
    CString why;
    EXPECT_FALSE(CImage::CreateBMPFile((dir / "no" / "such" / "x.bmp").string().c_str(), &bmp, nullptr, &why));
    EXPECT_NE(why.Find("x.bmp"), -1);
}

}  // namespace

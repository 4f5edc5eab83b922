// The figure's display set-up: texel grids decoded from picture files written here
// through the platform picture writer (truecolour with alpha, 8-bit palette) and
// from a bitmap, the "Transparency" notification, getdisplayparam and init.
#include "FigureFixture.h"

#include "platform/DC.h"
#include "platform/Dib.h"
#include "platform/Gdi.h"
#include "platform/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <unistd.h>

namespace {

// Fixture that owns the picture files a test writes. tempPath records each path as it hands it out
// and TearDown deletes them, so a test needs no clean-up of its own even when an ASSERT ends it
// early.
class Texture : public FigureTest {
protected:
    void TearDown() override
    {
        // remove reports a path that does not exist by returning false, not by throwing, so names
        // handed out but never written, such as "missing.png", do no harm here.
        for (const std::string& p : m_files)
            std::filesystem::remove(p);
        FigureTest::TearDown();
    }

    // Builds and records a name without creating the file. The process id keeps test processes
    // that run at the same time apart; within one process the same name gives the same path, so a
    // test needs a different name for each file.
    std::string tempPath(const char* name)
    {
        const std::string p = (std::filesystem::temp_directory_path() /
                               ("zar_texture_" + std::to_string(getpid()) + "_" + name))
                                  .string();
        m_files.push_back(p);
        return p;
    }

    // Compares exactly, without a tolerance: whole numbers from 0 to 255 have exact float values.
    // It also pins the scale, since a texel scaled to 0..1 would fail.
    static void expectTexel(const col& t, int r, int g, int b, int a)
    {
        EXPECT_EQ(t.r, float(r));
        EXPECT_EQ(t.g, float(g));
        EXPECT_EQ(t.b, float(b));
        EXPECT_EQ(t.a, float(a));
    }

private:
    std::vector<std::string> m_files;
};

// Replaces the hook with a counter, so a test can tell whether a notification was acted on apart
// from the value it stored.
class CountingFigure : public CFigure {
public:
    void UpdateTransparency() override { ++calls; }
    int calls = 0;
};

} // namespace

TEST_F(Texture, PngOfThreeByTwoGivesTheTexelGridTopRowFirst)
{
    // Pixel (x, y): red 10x + 1, green 20y + 2, blue 30 + x + y, alpha 255 - 40x - y.
    Picture pic;
    pic.width = 3;
    pic.height = 2;
    // Pixels are appended row by row, so pixel (x, y) has index y * 3 + x. Pixel (2, 1) is the
    // last and holds 21, 22, 33, 174; with differing channels and unequal sides, swapped colours,
    // rows or axes show up.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            pic.pixels.push_back(
                PicturePixel{BYTE(10 * x + 1), BYTE(20 * y + 2), BYTE(30 + x + y), BYTE(255 - 40 * x - y)});
    const std::string path = tempPath("grid.png");
    ASSERT_TRUE(savePicture(path.c_str(), pic));

    CFigure f;
    f.setTexture(path.c_str(), nullptr);
    EXPECT_TRUE(f.cl);
    EXPECT_EQ(f.extrasView().texture_file, path.c_str());
    EXPECT_EQ(f.tex_vert_mode, CFigure::image_texture);
    EXPECT_EQ(f.mode_texture, CFigure::wrap);
    // Fatal checks, because the loop below reads six texels through the pointer and must not run
    // on a smaller or missing grid.
    ASSERT_EQ(f.texWidth(), 3);
    ASSERT_EQ(f.texHeight(), 2);
    ASSERT_NE(f.texels(), nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) {
            SCOPED_TRACE(testing::Message() << "texel (" << x << ", " << y << ")");
            expectTexel(f.texels()[y * 3 + x], 10 * x + 1, 20 * y + 2, 30 + x + y, 255 - 40 * x - y);
        }
    // Texel 3 is the first pixel of the second row.
    expectTexel(f.texels()[3], 1, 22, 31, 254);
}

TEST_F(Texture, PalettePictureGivesPaletteColoursNotIndices)
{
    const std::vector<PicturePixel> palette = {
        {200, 10, 10, 255}, {10, 200, 10, 255}, {10, 10, 200, 255}, {90, 80, 70, 255}};
    const std::string path = tempPath("palette.png");
    // The indices 0, 1, 3, 2 are out of order on purpose: texel 2 must get palette entry 3 (90,
    // 80, 70) and texel 3 entry 2. With 0, 1, 2, 3, copying the palette in sequence would pass as
    // well.
    ASSERT_TRUE(savePalettePicture(path.c_str(), 2, 2, {0, 1, 3, 2}, palette));
    // Reads the file back to prove it really is stored with 8 bits per pixel; a truecolour file
    // would give the same texels and leave the palette case untested.
    Picture check;
    ASSERT_TRUE(loadPicture(path.c_str(), check));
    EXPECT_EQ(check.bitsPerPixel, 8);

    CFigure f;
    f.setTexture(path.c_str(), nullptr);
    ASSERT_EQ(f.texWidth(), 2);
    ASSERT_EQ(f.texHeight(), 2);
    expectTexel(f.texels()[0], 200, 10, 10, 255);
    expectTexel(f.texels()[1], 10, 200, 10, 255);
    expectTexel(f.texels()[2], 90, 80, 70, 255);
    expectTexel(f.texels()[3], 10, 10, 200, 255);
}

TEST_F(Texture, PictureThatCannotBeLoadedGivesAnEmptyGrid)
{
    CFigure f;
    // Starts with a grid in place, so the null texels after the first failed load show that the
    // old grid is dropped, not kept.
    grid(f, 2, 2);
    const std::string junk = tempPath("junk.png");
    {
        std::FILE* fp = std::fopen(junk.c_str(), "wb");
        ASSERT_NE(fp, nullptr);
        std::fputs("not a picture", fp);
        std::fclose(fp);
    }
    // Two ways to fail: a file whose content is no picture, and a path where no file exists. Both
    // still leave the modes a successful load sets.
    for (const std::string& path : {junk, tempPath("missing.png")}) {
        f.setTexture(path.c_str(), nullptr);
        EXPECT_EQ(f.texels(), nullptr) << path;
        EXPECT_EQ(f.texWidth(), 0);
        EXPECT_EQ(f.texHeight(), 0);
        EXPECT_EQ(f.tex_vert_mode, CFigure::image_texture);
        EXPECT_EQ(f.mode_texture, CFigure::wrap);
    }
}

TEST_F(Texture, EmptyPathAndPlainColourLoadNothing)
{
    CFigure f;
    f.setTexture("", nullptr);
    EXPECT_TRUE(f.cl);
    EXPECT_TRUE(f.extrasView().texture_file.IsEmpty());
    EXPECT_EQ(f.tex_vert_mode, CFigure::image_texture);
    // Differs from a failed load, which ends in wrap: with an empty path the mode stays none,
    // although cl and tex_vert_mode are set.
    EXPECT_EQ(f.mode_texture, CFigure::none);
    EXPECT_EQ(f.texels(), nullptr);

    // Plain colour releases the grid whatever texture_file names.
    Picture pic;
    pic.width = pic.height = 1;
    pic.pixels = {PicturePixel{1, 2, 3, 4}};
    const std::string path = tempPath("one.png");
    ASSERT_TRUE(savePicture(path.c_str(), pic));
    f.setTexture(path.c_str(), nullptr);
    ASSERT_NE(f.texels(), nullptr);
    // Set directly, so texture_file still names a loadable picture; UpdateTexture has to decide by
    // the mode and not by the file name.
    f.tex_vert_mode = CFigure::backcolor;
    f.UpdateTexture(nullptr);
    EXPECT_EQ(f.texels(), nullptr);
    EXPECT_EQ(f.texWidth(), 0);
    EXPECT_EQ(f.tex_vert_mode, CFigure::backcolor);
}

TEST_F(Texture, BitmapGridIsTopRowFirst)
{
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&dc, 2, 3));
    // The bitmap must be selected before SetPixel, which draws into whatever bitmap the context
    // currently holds.
    dc.SelectObject(&bmp);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x)
            dc.SetPixel(x, y, RGB(100 + x, 50 + y, 7));

    CFigure f;
    f.tex_vert_mode = CFigure::decal;
    f.UpdateTexture(&dc, &bmp);
    ASSERT_EQ(f.texWidth(), 2);
    ASSERT_EQ(f.texHeight(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) {
            // Alpha is not checked, since an RGB colour carries none. The last texel, (1, 2), has
            // index 5 and colour 101, 52, 7.
            const col& t = f.texels()[y * 2 + x];
            EXPECT_EQ(t.r, float(100 + x)) << x << "," << y;
            EXPECT_EQ(t.g, float(50 + y)) << x << "," << y;
            EXPECT_EQ(t.b, 7.0f);
        }
    // Unlike setTexture, loading from a bitmap leaves both modes as they were.
    EXPECT_EQ(f.tex_vert_mode, CFigure::decal);
    EXPECT_EQ(f.mode_texture, CFigure::none);
}

TEST_F(Texture, TransparencyClampsToZeroOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float in;
        double out;
    };
    // NaN compares false with everything, so a clamp made only of less-than and greater-than tests
    // could let it through; it must become 0. The other results are exact in float, so EXPECT_EQ
    // against a double is sound.
    for (const Case& c : {Case{-0.5f, 0.0}, Case{1.7f, 1.0}, Case{0.25f, 0.25}, Case{0.0f, 0.0}, Case{1.0f, 1.0},
                          Case{nan, 0.0}}) {
        CountingFigure f;
        float value = c.in;
        // The notification takes an array of pointers, whose first entry points to the float.
        void* data[1] = {&value};
        f.SendNotify("Transparency", data);
        EXPECT_EQ(f.fillAlpha(), c.out) << c.in;
        // The hook runs once even for 1.0, which a new figure already has as its fill alpha.
        EXPECT_EQ(f.calls, 1);
    }

    CountingFigure f;
    float value = 0.5f;
    void* data[1] = {&value};
    // None of these three may act: a name in the wrong case, another name, and the right name
    // without data. The alpha would be 0.5 if either call carrying data were taken as
    // "Transparency".
    f.SendNotify("transparency", data);  // names compare case-sensitively
    f.SendNotify("click", data);
    f.SendNotify("Transparency", nullptr);
    EXPECT_EQ(f.fillAlpha(), 1.0);
    EXPECT_EQ(f.calls, 0);
}

TEST_F(Texture, GetdisplayparamCopiesDisplayFieldsButNotTheTexture)
{
    // Static because the figures hold on to this array by address, as the pointer comparison below
    // shows, so it must outlive them.
    static DWORD dashes[1] = {3};
    CFigure src;
    src.ptbegin = {P(1, 1)};
    src.setFillAlpha(0.4);
    src.extras().blend_radius = 2;
    src.extras().blend_mode = CFigure::linearb;
    src.setCurrentAlpha(0.7f);
    src.tex_vert_mode = CFigure::multiply;
    src.tex_text_mode = CFigure::tadd;
    src.mode_texture = CFigure::newone;
    src.bcolor = 0x010203;
    src.lplb.lbColor = 0x0A0B0C;
    src.setUserStyle(dashes, 1);
    src.lwidth = 6;
    src.transref = true;
    src.extras().texture_file = "src.png";
    grid(src, 1, 1);

    CFigure dst;
    dst.extras().texture_file = "dst.png";
    // A different size from the source's 1 x 1 grid, so a copied texture would show in the width
    // as well as in the pointer.
    grid(dst, 2, 1);
    col* own = dst.texels();
    dst.getdisplayparam(&src);
    EXPECT_EQ(dst.ptbegin.size(), 1u);
    EXPECT_EQ(dst.fillAlpha(), 0.4);
    EXPECT_EQ(dst.extrasView().blend_radius, 2.0);
    EXPECT_EQ(dst.extrasView().blend_mode, CFigure::linearb);
    EXPECT_EQ(dst.currentAlpha(), 0.7f);
    EXPECT_EQ(dst.tex_vert_mode, CFigure::multiply);
    EXPECT_EQ(dst.tex_text_mode, CFigure::tadd);
    EXPECT_EQ(dst.mode_texture, CFigure::newone);
    EXPECT_EQ(dst.bcolor, 0x010203u);
    EXPECT_EQ(dst.lplb.lbColor, 0x0A0B0Cu);
    EXPECT_EQ(dst.styleDashes(), dashes);
    EXPECT_EQ(dst.lwidth, 6);
    EXPECT_TRUE(dst.transref);
    EXPECT_EQ(dst.extrasView().texture_file, "dst.png");
    EXPECT_EQ(dst.texels(), own);
    EXPECT_EQ(dst.texWidth(), 2);
}

TEST_F(Texture, InitRestoresTheDefaults)
{
    CFigure f;
    // From here to the call of init the fields get values other than their defaults, since a field
    // already at its default would pass without being reset.
    chain(f.mesh, {P(0, 0), P(1, 0)});
    grid(f, 2, 2);
    f.extras().texture_file = "a.png";
    f.tex_vert_mode = CFigure::image_texture;
    f.mode_texture = CFigure::wrap;
    f.setCurrentAlpha(0.5f);
    f.setFillAlpha(0.2);
    f.lstyle = 3;
    f.lwidth = 9;
    f.cl = f.libst = f.spline = f.click = true;
    f.layer.setName("L");
    f.layer.setOn(false);
    f.handle = "5";
    f.ptbegin = {P(1, 1)};
    f.linestate = CFigure::D4;
    f.setdistprec(1);
    f.name = "CLine";

    f.init();
    EXPECT_EQ(f.mesh.Vcount(), 0);
    EXPECT_EQ(f.texels(), nullptr);
    EXPECT_EQ(f.texWidth(), 0);
    EXPECT_TRUE(f.extrasView().texture_file.IsEmpty());
    EXPECT_EQ(f.tex_vert_mode, CFigure::backcolor);
    EXPECT_EQ(f.mode_texture, CFigure::none);
    EXPECT_EQ(f.currentAlpha(), 0.0f);
    EXPECT_EQ(f.fillAlpha(), 1.0);
    EXPECT_EQ(f.lstyle, 0x10200);
    EXPECT_EQ(f.lwidth, 1);
    // One check covers four flags, so a failure does not tell which of them is still set.
    EXPECT_FALSE(f.cl || f.libst || f.spline || f.click);
    EXPECT_TRUE(f.layer.name().IsEmpty());
    EXPECT_TRUE(f.layer.on());
    EXPECT_TRUE(f.handle.empty());
    EXPECT_TRUE(f.ptbegin.empty());
    EXPECT_EQ(f.linestate, CFigure::D0);
    EXPECT_EQ(f.getdistprec(), 5.0);
    EXPECT_TRUE(f.box.isEmpty());
    EXPECT_EQ(f.name, "CLine");  // the class tag is not part of the reset
}

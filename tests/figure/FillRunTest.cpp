// The fill along image rows against the pixel-by-pixel path of the device context
// (a 24-bit image has no 32-bit rows, so there every pixel goes through GetPixel and
// SetPixelV), rows passed over below the drawing surface, and outlines whose
// corners are not finite or lie absurdly far away.
#include "FillFixture.h"

#include <cmath>
#include <limits>

namespace {

// A background in which neighbouring pixels differ, so that a blend shows which
// pixel beneath it used.
void varied(QImage& img)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((37 * x + 11 * y) & 0xFF, (13 * x + 71 * y) & 0xFF, (x * y) & 0xFF));
}

// A 3 x 2 texel grid of distinct colours, texel i = (40i + 5, 200 - 30i, 17i, alpha).
std::vector<col> grid3x2(float alpha)
{
    std::vector<col> t;
    for (int i = 0; i < 6; ++i)
        t.push_back(col{float(40 * i + 5), float(200 - 30 * i), float(17 * i), alpha});
    return t;
}

}  // namespace

class FillRuns : public FillTest {
protected:
    // A pentagon with texture coordinates over most of the 64 x 64 image, with a
    // concave notch so that some rows hold two spans.
    void shape(CFigure& f)
    {
        outline(f, {{3, 4, 0, 0}, {58, 9, 1, 0}, {40, 30, 0.5f, 0.5f}, {60, 59, 1, 1}, {6, 52, 0, 1}});
    }

    // Renders the case on an image of the given format over the varied background.
    QImage render(QImage::Format format, CFigure::TEXVERTMODE mode, CFigure::TEXMODE stepping, double alpha,
                  float texelAlpha)
    {
        QImage image(kSize, kSize, format);
        varied(image);
        CDC d;
        d.attach(&image);
        d.SetViewportOrg(-550, 465);
        CFigure f;
        shape(f);
        texels(f, 3, 2, grid3x2(texelAlpha));
        f.tex_vert_mode = mode;
        f.mode_texture = stepping;
        f.setFillAlpha(alpha);
        if (mode == CFigure::image_texture && stepping == CFigure::wrap)
            f.Hatch(&d);
        f.ScanPolygon(&d, RGB(200, 60, 10), nullptr);
        d.detach();
        return image.convertToFormat(QImage::Format_RGB32);
    }
};

TEST_F(FillRuns, rowsOfA32BitImageGetThePixelsOfThePixelByPixelPath)
{
    const struct {
        const char* name;
        CFigure::TEXVERTMODE mode;
        CFigure::TEXMODE stepping;
        double alpha;
        float texelAlpha;
    } cases[] = {
        {"solid", CFigure::backcolor, CFigure::none, 1.0, 255},
        {"transparent", CFigure::backcolor, CFigure::none, 0.37, 255},
        {"invisible", CFigure::backcolor, CFigure::none, 0.0, 255},
        {"stretched texture", CFigure::image_texture, CFigure::none, 1.0, 255},
        {"replace", CFigure::replace, CFigure::none, 1.0, 255},
        {"decal", CFigure::decal, CFigure::newone, 0.6, 255},
        {"multiply", CFigure::multiply, CFigure::none, 1.0, 255},
        {"replace, tiled stepping", CFigure::replace, CFigure::wrap, 1.0, 255},
        {"tiled texture (hatch)", CFigure::image_texture, CFigure::wrap, 1.0, 255},
        {"tiled, half-transparent texels", CFigure::image_texture, CFigure::wrap, 1.0, 128},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage rows = render(QImage::Format_RGB32, c.mode, c.stepping, c.alpha, c.texelAlpha);
        const QImage pixels = render(QImage::Format_BGR888, c.mode, c.stepping, c.alpha, c.texelAlpha);
        QImage beneath(kSize, kSize, QImage::Format_RGB32);
        varied(beneath);
        int changed = 0, differ = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                changed += rows.pixel(x, y) != beneath.pixel(x, y);
                differ += rows.pixel(x, y) != pixels.pixel(x, y);
            }
        EXPECT_EQ(differ, 0);
        // Every case but the invisible fill changes much of the image.
        if (c.alpha > 0)
            EXPECT_GT(changed, 1000);
        else
            EXPECT_EQ(changed, 0);
    }
}

TEST_F(FillRuns, rowsBelowTheSurfaceAdvanceTheTextureAsIfTheyWereDrawn)
{
    // A stretched texture on a rectangle reaching far below the visible rows: drawn
    // on a tall image and on the same image clipped to its top 64 rows, the top rows
    // agree, for a near bottom (rows walked) and a far one (edges stepped alone).
    for (const int bottom : {200, 70000}) {
        SCOPED_TRACE(bottom);
        const std::vector<Corner> rect{{2, 5, 0, 0}, {14, 5, 1, 0}, {14, bottom, 1, 1}, {2, bottom, 0, 1}};
        QImage tall(16, bottom + 1, QImage::Format_RGB32);
        QImage clipped(16, bottom + 1, QImage::Format_RGB32);
        tall.fill(Qt::white);
        clipped.fill(Qt::white);
        std::vector<col> t;
        for (int i = 0; i < 16; ++i)
            t.push_back(col{float(i * 15), float(255 - i * 15), float(i * 7), 255});
        for (QImage* image : {&tall, &clipped}) {
            CDC d;
            d.attach(image);
            d.SetViewportOrg(-550, 465);
            if (image == &clipped) {
                d.SetViewportOrg(0, 0);
                d.IntersectClipRect(0, 0, 16, kSize);
                d.SetViewportOrg(-550, 465);
            }
            CFigure f;
            outline(f, rect);
            texels(f, 4, 4, t);
            f.tex_vert_mode = CFigure::replace;
            f.mode_texture = CFigure::none;
            f.ScanPolygon(&d, 0, nullptr);
            d.detach();
        }
        int differ = 0, drawn = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < 16; ++x) {
                differ += tall.pixel(x, y) != clipped.pixel(x, y);
                drawn += (clipped.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            }
        EXPECT_EQ(differ, 0);
        EXPECT_EQ(drawn, (kSize - 6) * 13);  // rows 6 .. 63, columns 2 .. 14
        EXPECT_EQ((clipped.pixel(8, kSize) & 0xFFFFFF), 0xFFFFFFu);  // below the clip: untouched
    }
}

TEST_F(FillRuns, plainFillReachingFarBelowTheSurfaceFillsItsVisibleRows)
{
    // Ten million rows below the image, within reach: rows 6 .. 63 of columns
    // 2 .. 14 take the half-transparent blue over white, (127, 127, 255).
    CFigure f;
    outline(f, {{2, 5}, {14, 5}, {14, 10000000}, {2, 10000000}});
    f.setFillAlpha(0.5);
    f.ScanPolygon(&dc, RGB(0, 0, 255), nullptr);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = y >= 6 && x >= 2 && x <= 14;
            ASSERT_EQ(at(x, y), inside ? (Rgb{127, 127, 255}) : kWhite) << "pixel " << x << ", " << y;
        }
}

TEST_F(FillRuns, degenerateCornerEndsTheFillAtOnceWithNothingDrawn)
{
    // A triangle with one corner not finite or absurdly far: its rows could not be
    // walked (from row 20 down to the bottom of the int range); nothing is filled,
    // the call returns and the mapping comes back.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* name;
        double x, y;
    } cases[] = {
        {"far beyond the int range", 1e300, 1e300},
        {"far, within the int range", 2e9, 2e9},
        {"infinite", inf, inf},
        {"not a number", nan, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CFigure f;
        outline(f, {{10, 10}, {30, 20}, {12, 30}});
        f.mesh.Vertex(1)->v = CVector(c.x, c.y, 0, 1);
        f.ScanPolygon(&dc, RGB(0, 0, 255), nullptr);
        EXPECT_EQ(countNot(kWhite), 0);
        EXPECT_EQ(dc.GetViewportOrg(), CPoint(-550, 465));
    }
    // The same triangle with its corner in place is filled.
    CFigure f;
    outline(f, {{10, 10}, {30, 20}, {12, 30}});
    f.ScanPolygon(&dc, RGB(0, 0, 255), nullptr);
    EXPECT_GT(countNot(kWhite), 100);
}

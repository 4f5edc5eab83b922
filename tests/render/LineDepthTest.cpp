// The depth of a frame's lines: a segment laid with its depth and colour, the pixels
// that show its colour kept before the surfaces are scanned, and put back where the
// line lies nearer than the surface (or on it), left shaded where it lies behind.
#include "render/LineDepth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr int W = 20, H = 10;

struct Pixels {
    std::vector<std::uint8_t> bits = std::vector<std::uint8_t>(W * H * 4, 255);  // white
    void set(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b)
    {
        std::uint8_t* p = &bits[std::size_t(y * W + x) * 4];
        p[0] = b;
        p[1] = g;
        p[2] = r;
    }
    bool is(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) const
    {
        const std::uint8_t* p = &bits[std::size_t(y * W + x) * 4];
        return p[0] == b && p[1] == g && p[2] == r;
    }
};

}  // namespace

TEST(LineDepthTest, LinePixelsComeBackOnlyWhereTheLineIsNotBehindTheSurface)
{
    struct Case {
        const char* what;
        float surface;  // the depth the scan leaves under the line
        bool back;      // the line's pixels come back
    };
    const Case cases[] = {
        {"line nearer", 0.9f, true},
        {"line on the surface", 0.5f, true},
        {"line behind", 0.2f, false},
        {"no surface there", std::numeric_limits<float>::infinity(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CLineDepth lines;
        lines.open(W, H);
        // A red level line on row 5 from x 2 to 17 at depth 0.5, laid one pixel wide
        // on each side.
        lines.addDevice(2, 5, 0.5f, 17, 5, 0.5f, RGB(255, 0, 0), 1);
        EXPECT_FLOAT_EQ(lines.depthAt(10, 4), 0.5f);
        EXPECT_TRUE(std::isinf(lines.depthAt(10, 8)));
        Pixels img;
        for (int x = 2; x <= 17; ++x)
            img.set(x, 5, 255, 0, 0);  // what the stroke painted
        lines.keep(img.bits.data());
        // The scan paints everything blue and leaves its depth.
        std::vector<float> z(W * H, c.surface);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                img.set(x, y, 0, 0, 255);
        const int back = lines.restore(img.bits.data(), z.data());
        EXPECT_EQ(back, c.back ? 16 : 0);
        EXPECT_EQ(img.is(10, 5, 255, 0, 0), c.back);
        // Beside the line (inside its laid band, but not of its colour) the shade stays.
        EXPECT_TRUE(img.is(10, 4, 0, 0, 255));
    }
}

TEST(LineDepthTest, SegmentsFarOutsideAreWalkedOnlyWhereTheyCross)
{
    CLineDepth lines;
    lines.open(W, H);
    // From far left to far right across row 3, depth rising from 0 to 1.
    lines.addDevice(-1000000, 3, 0.0f, 1000020, 3, 1.0f, RGB(0, 0, 0), 0);
    for (int x = 0; x < W; ++x)
        EXPECT_NEAR(lines.depthAt(x, 3), (1000000.0 + x) / 2000020.0, 1e-4) << x;
    EXPECT_TRUE(std::isinf(lines.depthAt(5, 2)));
    // Wholly outside: nothing laid.
    lines.addDevice(-50, -50, 0.0f, -10, -40, 0.0f, RGB(0, 0, 0), 2);
    EXPECT_TRUE(std::isinf(lines.depthAt(0, 0)));
    lines.close();
    EXPECT_FALSE(lines.isOpen());
}

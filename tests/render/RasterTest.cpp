// The z-buffered scan: coverage by the ceiling rule against hand-worked pixel sets,
// shared edges, depth interpolation and order, blending, and triangles that are
// degenerate or far larger than the buffer.
#include "RenderFixture.h"

#include <array>
#include <map>
#include <set>
#include <string>
#include <utility>

using render::rasterizeTriangle;

namespace {

using Pixels = std::set<std::pair<int, int>>;

Pixels covered(const Buffers& b)
{
    Pixels out;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x)
            if (b.written(x, y))
                out.insert({x, y});
    return out;
}

struct CoverageCase {
    const char* name;
    ScreenCorner a, b, c;
    Pixels expected;
};

}  // namespace

TEST_F(RenderTest, CoverageFollowsTheCeilingRule)
{
    const CoverageCase cases[] = {
        // Integer corners: top row and left column in, bottom row and right column out.
        {"right angle at the top left", {0, 0}, {4, 0}, {0, 4},
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {"right angle at the bottom right", {4, 0}, {4, 4}, {0, 4},
         {{3, 1}, {2, 2}, {3, 2}, {1, 3}, {2, 3}, {3, 3}}},
        // Middle corner on the right: long edge on the left, both short edges walked.
        {"middle corner right", {1, 0}, {3, 2}, {0, 4}, {{1, 1}, {1, 2}, {2, 2}, {1, 3}}},
        // The same triangle listed in another order covers the same pixels.
        {"middle corner right, reordered", {0, 4}, {1, 0}, {3, 2}, {{1, 1}, {1, 2}, {2, 2}, {1, 3}}},
        {"flat bottom", {2, 0}, {0, 2}, {4, 2}, {{1, 1}, {2, 1}}},
        {"all corners on one row", {0, 2}, {3, 2}, {5, 2}, {}},
        {"all corners on one point", {3, 3}, {3, 3}, {3, 3}, {}},
        {"collinear slope", {0, 0}, {2, 2}, {4, 4}, {}},
    };
    for (const CoverageCase& c : cases) {
        SCOPED_TRACE(c.name);
        Buffers b(8, 8);
        CTriangle* t = triangle(c.a, c.b, c.c);
        EXPECT_TRUE(rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4));
        EXPECT_EQ(covered(b), c.expected);
        EXPECT_TRUE(b.guardsIntact());
    }
}

TEST_F(RenderTest, TrianglesSharingEdgesCoverEachPixelOnceWithoutGaps)
{
    // A 5 x 3 rectangle cut along its diagonal (15 pixels by the rule), and a fan of
    // three triangles around an inner point of the triangle (0, 0), (6, 0), (6, 6):
    // every pixel of the whole is covered by exactly one part.
    struct Tiling {
        const char* name;
        std::vector<std::array<ScreenCorner, 3>> parts;
    };
    const Tiling tilings[] = {
        {"rectangle", {{{{0, 0}, {5, 0}, {5, 3}}}, {{{0, 0}, {5, 3}, {0, 3}}}}},
        {"fan", {{{{0, 0}, {6, 0}, {4, 2}}}, {{{6, 0}, {6, 6}, {4, 2}}}, {{{6, 6}, {0, 0}, {4, 2}}}}},
    };
    for (const Tiling& tiling : tilings) {
        SCOPED_TRACE(tiling.name);
        std::map<std::pair<int, int>, int> hits;
        for (const auto& part : tiling.parts) {
            Buffers b(8, 8);
            CTriangle* t = triangle(part[0], part[1], part[2]);
            rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4);
            for (const auto& px : covered(b))
                ++hits[px];
        }
        Pixels all;
        for (const auto& [px, n] : hits) {
            EXPECT_EQ(n, 1) << px.first << "," << px.second;
            all.insert(px);
        }
        if (std::string(tiling.name) == "rectangle") {
            EXPECT_EQ(all.size(), 15u);
        } else {
            // The whole triangle: row y holds the columns y .. 5.
            Pixels whole;
            for (int y = 0; y < 6; ++y)
                for (int x = y; x < 6; ++x)
                    whole.insert({x, y});
            EXPECT_EQ(all, whole);
        }
    }
}

TEST_F(RenderTest, DepthAndColourAreInterpolatedLinearlyOnScreen)
{
    // z = 0.2 + 0.1 x + 0.2 y; red from 0 at (0, 0) to 1 at (4, 0): red = x / 4.
    CVertex* a = corner({0, 0, 0.2f}, CCVector(0, 0, 0));
    CVertex* b = corner({4, 0, 0.6f}, CCVector(1, 0, 0));
    CVertex* c = corner({0, 4, 1.0f}, CCVector(0, 0, 0));
    auto* t = new CTriangle(a, b, c);
    Buffers buf(8, 8);
    rasterizeTriangle(*t, buf.bits(), buf.zbuf(), buf.h, buf.w, 4);
    EXPECT_NEAR(buf.depth(0, 0), 0.2f, 1e-5);
    EXPECT_NEAR(buf.depth(1, 1), 0.5f, 1e-5);
    EXPECT_NEAR(buf.depth(2, 1), 0.6f, 1e-5);
    EXPECT_NEAR(buf.depth(0, 3), 0.8f, 1e-5);
    // Red 0.5 at (2, 0) is 127.5, truncated; blue first in the pixel, fourth byte 0.
    EXPECT_EQ(buf.at(2, 0)[2], 127);
    EXPECT_EQ(buf.at(2, 0)[1], 0);
    EXPECT_EQ(buf.at(2, 0)[0], 0);
    EXPECT_EQ(buf.at(2, 0)[3], 0);
}

TEST_F(RenderTest, NearerTriangleWinsWhateverTheOrderAndTheLaterOneAtEqualDepth)
{
    struct Order {
        const char* name;
        float first, second;
        int expectedRed;  // red of the pixel both cover
    };
    // The first triangle is red (255), the second green (red 0).
    const Order orders[] = {
        {"near first", 0.3f, 0.7f, 255},
        {"near second", 0.7f, 0.3f, 0},
        {"equal depth: the later", 0.5f, 0.5f, 0},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.name);
        Buffers b(8, 8);
        CTriangle* t1 = triangle({0, 0, o.first}, {6, 0, o.first}, {0, 6, o.first}, CCVector(1, 0, 0));
        CTriangle* t2 = triangle({0, 0, o.second}, {6, 0, o.second}, {0, 6, o.second}, CCVector(0, 1, 0));
        rasterizeTriangle(*t1, b.bits(), b.zbuf(), b.h, b.w, 4);
        rasterizeTriangle(*t2, b.bits(), b.zbuf(), b.h, b.w, 4);
        EXPECT_EQ(b.at(1, 1)[2], o.expectedRed);
        EXPECT_EQ(b.at(1, 1)[1], 255 - o.expectedRed);
        EXPECT_FLOAT_EQ(b.depth(1, 1), std::min(o.first, o.second));
    }
}

TEST_F(RenderTest, OpacityBlendsWithTheOldPixelAndZeroStillWritesTheDepth)
{
    struct Blend {
        float alpha;
        int red;  // over an old red of 100, new red 255
    };
    // (1 - a) 100 + a 255: a = 0 keeps 100, a = 0.5 gives 177.5 -> 177, a = 1 gives 255.
    for (const Blend& c : {Blend{0.0f, 100}, Blend{0.5f, 177}, Blend{1.0f, 255}}) {
        SCOPED_TRACE(c.alpha);
        lit.alpha = c.alpha;
        Buffers b(8, 8);
        for (int i = 0; i < 64; ++i)
            b.bits()[i * 4 + 2] = 100;
        CTriangle* t = triangle({0, 0, 0.25f}, {6, 0, 0.25f}, {0, 6, 0.25f});
        rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4);
        EXPECT_EQ(b.at(1, 1)[2], c.red);
        EXPECT_FLOAT_EQ(b.depth(1, 1), 0.25f);
    }
}

TEST_F(RenderTest, MaterialSpecularAndClampingOfChannels)
{
    // Diffuse 0.5 x material 0.5 plus specular 2 x material 0.25: (0.25 + 0.5) 255 = 191.25;
    // green: diffuse 3 over-exposes to 255; blue: a negative diffuse gives 0.
    lit.M_diff = CCVector(0.5, 1, 1);
    lit.M_spec = CCVector(0.25, 0, 0);
    CVertex* v[3];
    const ScreenCorner cs[3] = {{0, 0}, {6, 0}, {0, 6}};
    for (int i = 0; i < 3; ++i) {
        v[i] = corner(cs[i], CCVector(0.5, 3, -1));
        v[i]->rgbspec = {2, 0, 0, 0};
    }
    auto* t = new CTriangle(v[0], v[1], v[2]);
    Buffers b(8, 8);
    rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4);
    EXPECT_EQ(b.at(1, 1)[2], 191);
    EXPECT_EQ(b.at(1, 1)[1], 255);
    EXPECT_EQ(b.at(1, 1)[0], 0);
}

TEST_F(RenderTest, TextureIsAddressedWithinItsRowsAndTexels)
{
    // 2 x 2 texels: red 10, 20 in the first row, 30, 40 in the second. Texel column
    // floor(2 u), row floor(1 v), each held inside the texture: u = 1 stays on the
    // last column of its row instead of running into the next row.
    col tex[4] = {{10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
    mesh.updateShadingpara(tex, 2, 2, &lit);
    struct Case {
        float u, v;
        int red;
    };
    for (const Case& c : {Case{0, 0, 10}, Case{0.6f, 0, 20}, Case{1, 0, 20}, Case{1, 1, 40},
                          Case{-3, 0, 10}, Case{5, 5, 40}}) {
        SCOPED_TRACE(testing::Message() << c.u << "," << c.v);
        Buffers b(8, 8);
        CVertex* v[3];
        const ScreenCorner cs[3] = {{0, 0}, {6, 0}, {0, 6}};
        for (int i = 0; i < 3; ++i) {
            v[i] = corner(cs[i], CCVector(1, 1, 1));
            v[i]->un = c.u;
            v[i]->vn = c.v;
        }
        auto* t = new CTriangle(v[0], v[1], v[2]);
        rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4);
        EXPECT_EQ(b.at(1, 1)[2], c.red);
        EXPECT_EQ(t->mytext, tex);
    }
}

TEST_F(RenderTest, TrianglesBeyondTheBufferStayInsideIt)
{
    struct Case {
        const char* name;
        ScreenCorner a, b, c;
        int expectedCount;
    };
    const int big = 2000000000;
    const Case cases[] = {
        // Covers the whole 8 x 8 buffer.
        {"huge", {-big, -big}, {big, -big / 2}, {0, big}, 64},
        // Left of and above the buffer: rows and columns are stepped over.
        {"partly above and left", {-10, -10}, {4, -10}, {-10, 4}, 0},
        {"crossing the corner", {-4, -4}, {12, -4}, {-4, 12}, 36},
        {"below and right", {9, 9}, {20, 9}, {9, 20}, 0},
        {"tall sliver", {3, -big}, {4, -big}, {3, big}, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Buffers b(8, 8);
        CTriangle* t = triangle(c.a, c.b, c.c);
        rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4);
        EXPECT_EQ(b.count(), c.expectedCount);
        EXPECT_TRUE(b.guardsIntact());
    }
}

TEST_F(RenderTest, MeshWithoutLightRecordIsNotScanned)
{
    mesh.setLight(nullptr);
    Buffers b(8, 8);
    CTriangle* t = triangle({0, 0}, {6, 0}, {0, 6});
    EXPECT_FALSE(rasterizeTriangle(*t, b.bits(), b.zbuf(), b.h, b.w, 4));
    EXPECT_EQ(b.count(), 0);
}

TEST_F(RenderTest, SpanFormAndTemplateLeaveSpanAndBuffersAlone)
{
    Buffers buf(8, 8);
    CTriangle* t = triangle({0, 0}, {6, 0}, {0, 6});
    render::Scanline span;
    span.y = 3;
    span.x[0] = 1;
    span.x[1] = 5;
    span.z[0] = span.z[1] = 0.25f;
    render::scanline32(&span, *t, buf.bits(), buf.zbuf(), buf.h, buf.w, 4);
    render::triangle_template(*t);
    EXPECT_EQ(buf.count(), 0);
    EXPECT_TRUE(buf.guardsIntact());
    EXPECT_EQ(span.y, 3);
    EXPECT_EQ(span.x[1], 5);
    // The same triangle through the scan covers pixels: the span form is not it.
    EXPECT_TRUE(rasterizeTriangle(*t, buf.bits(), buf.zbuf(), buf.h, buf.w, 4));
    EXPECT_GT(buf.count(), 0);
}

TEST_F(RenderTest, AMeshFarFromTheOriginCoversItsOutlineOnceWithoutPinholes)
{
    // A 400 x 400 square far from the buffer's corner, cut into 40 x 40 quads whose
    // inner corners are moved off the grid by a few pixels, each quad split along a
    // diagonal, its two halves listing their corners in different orders, as a
    // smoothed surface's mesh gives them. With opacity one half, a pixel covered
    // once shows red 127, twice 191, never 0: the square's 160000 pixels must all
    // show 127, and nothing outside it is touched.
    constexpr int kCells = 40, kOrigin = 300, kSide = 400;
    lit.alpha = 0.5f;
    auto corner = [&](int i, int j) {
        const bool inner = i > 0 && i < kCells && j > 0 && j < kCells;
        const int jitterX = inner ? (i * 7 + j * 13) % 7 - 3 : 0;
        const int jitterY = inner ? (i * 11 + j * 5) % 7 - 3 : 0;
        return ScreenCorner{kOrigin + i * kSide / kCells + jitterX, kOrigin + j * kSide / kCells + jitterY, 0.5f};
    };
    Buffers b(720, 720);
    for (int j = 0; j < kCells; ++j)
        for (int i = 0; i < kCells; ++i) {
            const ScreenCorner a = corner(i, j), c = corner(i + 1, j), d = corner(i + 1, j + 1), e = corner(i, j + 1);
            const bool other = (i + j) % 2 != 0;
            CTriangle* first = other ? triangle(c, d, a, CCVector(1, 0, 0)) : triangle(a, c, e, CCVector(1, 0, 0));
            CTriangle* second = other ? triangle(e, a, d, CCVector(1, 0, 0)) : triangle(d, e, c, CCVector(1, 0, 0));
            rasterizeTriangle(*first, b.bits(), b.zbuf(), b.h, b.w, 4);
            rasterizeTriangle(*second, b.bits(), b.zbuf(), b.h, b.w, 4);
        }
    std::map<int, int> shades;  // red -> pixels, inside the square
    int outside = 0;
    for (int y = 0; y < b.h; ++y)
        for (int x = 0; x < b.w; ++x) {
            const bool in = x >= kOrigin && x < kOrigin + kSide && y >= kOrigin && y < kOrigin + kSide;
            if (in)
                ++shades[b.at(x, y)[2]];
            else
                outside += b.written(x, y);
        }
    EXPECT_EQ(shades, (std::map<int, int>{{127, kSide * kSide}}));
    EXPECT_EQ(outside, 0);
    EXPECT_TRUE(b.guardsIntact());
}

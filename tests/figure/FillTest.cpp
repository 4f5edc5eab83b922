// The scan-line fill of figure outlines on an off-screen image: which rows and
// columns an outline covers, the colour rules (plain, transparent, texture modes),
// stretched textures and clipping, texel lookups outside the grid, and the stepping
// of the edge records.
#include "FillFixture.h"

#include "figure/ScanLine.h"

#include <cmath>
#include <limits>

namespace {

constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr Rgb kBlueRgb{0, 0, 255};

// The square with device corners (x0, y0) and (x1, y1), texture coordinates 0 at
// (x0, y0) and 1 at (x1, y1).
std::vector<Corner> square(int x0, int y0, int x1, int y1)
{
    return {{x0, y0, 0, 0}, {x1, y0, 1, 0}, {x1, y1, 1, 1}, {x0, y1, 0, 1}};
}

}  // namespace

TEST_F(FillTest, rectangleFillsTheRowsBelowItsTopAndBothEndColumns)
{
    // Corners on rows 10 and 20: rows 11 to 20 are filled, from column 10 to 20.
    CFigure f;
    outline(f, square(10, 10, 20, 20));
    f.ScanPolygon(&dc, kBlue, nullptr);

    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const bool inside = y >= 11 && y <= 20 && x >= 10 && x <= 20;
            ASSERT_EQ(at(x, y), inside ? kBlueRgb : kWhite) << "pixel " << x << ", " << y;
        }
    // ptbegin holds the mesh positions; the mapping is back as it was.
    ASSERT_EQ(f.ptbegin.size(), 4u);
    EXPECT_TRUE(f.ptbegin[2] == D(20, 20));
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-550, 465));
}

TEST_F(FillTest, openOutlineIsClosedFirst)
{
    CFigure f;
    outline(f, square(10, 10, 20, 20), false);
    ASSERT_FALSE(f.mesh.isClosed());
    f.ScanPolygon(&dc, kBlue, nullptr);
    EXPECT_TRUE(f.mesh.isClosed());
    EXPECT_EQ(countNot(kWhite), 10 * 11);
}

TEST_F(FillTest, lowestVertexIsFilledAndHighestIsNot)
{
    // Diamond with its top at (15, 10) and its bottom at (15, 20) on the screen.
    CFigure f;
    outline(f, {{15, 10}, {20, 15}, {15, 20}, {10, 15}});
    f.ScanPolygon(&dc, kBlue, nullptr);

    // Spans worked out by hand, row by row: upper half widens by one pixel each
    // side per row, lower half narrows; row 10 (the top vertex) stays empty.
    const struct {
        int y, xl, xr;
    } rows[] = {{11, 14, 16}, {12, 13, 17}, {13, 12, 18}, {14, 11, 19}, {15, 10, 20},
                {16, 11, 19}, {17, 12, 18}, {18, 13, 17}, {19, 14, 16}, {20, 15, 15}};
    int expected = 0;
    for (const auto& r : rows) {
        expected += r.xr - r.xl + 1;
        for (int x = r.xl - 1; x <= r.xr + 1; ++x) {
            const bool inside = x >= r.xl && x <= r.xr;
            EXPECT_EQ(at(x, r.y), inside ? kBlueRgb : kWhite) << "pixel " << x << ", " << r.y;
        }
    }
    EXPECT_EQ(at(15, 10), kWhite);
    EXPECT_EQ(countNot(kWhite), expected);
}

TEST_F(FillTest, outlineOnOneRowDrawsNothingAndLeavesTheMappingAlone)
{
    CFigure f;
    outline(f, {{10, 12}, {30, 12}, {20, 12}});
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(1, 1);
    f.ScanPolygon(&dc, kBlue, nullptr);
    EXPECT_EQ(countNot(kWhite), 0);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
}

TEST_F(FillTest, scaledMappingFillsDevicePixelsAndIsRestored)
{
    // Two device pixels per logical unit around a viewport origin: the outline is
    // converted once and filled in device pixels; mode, origins and extents return.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(1, 1);
    dc.SetViewportExt(2, 2);
    dc.SetViewportOrg(-1100, 930);  // world (x, y) -> device (2x, 80 - 2y)
    CFigure f;
    outline(f, {{5, 5}, {10, 5}, {10, 10}, {5, 10}});  // device rows and columns 10 .. 20
    f.ScanPolygon(&dc, kBlue, nullptr);

    EXPECT_EQ(at(10, 11), kBlueRgb);
    EXPECT_EQ(at(20, 20), kBlueRgb);
    EXPECT_EQ(at(10, 10), kWhite);
    EXPECT_EQ(countNot(kWhite), 10 * 11);
    EXPECT_EQ(dc.GetMapMode(), MM_ANISOTROPIC);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(-1100, 930));
    EXPECT_EQ(dc.GetViewportExt().cx, 2);
    EXPECT_EQ(dc.GetWindowExt().cx, 1);
}

TEST_F(FillTest, colourRulesOverThePixelBeneath)
{
    // One texel, so every pixel of the span uses it; values worked by hand.
    const struct {
        const char* name;
        CFigure::TEXVERTMODE mode;
        double alpha;
        Rgb fill, beneath;
        col texel;
        Rgb want;
    } cases[] = {
        {"opaque colour", CFigure::backcolor, 1.0, {255, 0, 0}, {255, 255, 255}, {}, {255, 0, 0}},
        {"transparent colour", CFigure::backcolor, 0.0, {255, 0, 0}, {40, 50, 60}, {}, {40, 50, 60}},
        // 255 * 0.5 + 255 * 0.5 = 255 and 0 * 0.5 + 255 * 0.5 = 127.5 -> 127.
        {"half-transparent red over white", CFigure::backcolor, 0.5, {255, 0, 0}, {255, 255, 255}, {}, {255, 127, 127}},
        {"replace", CFigure::replace, 0.5, {255, 0, 0}, {255, 255, 255}, {10, 20, 30, 255}, {10, 20, 30}},
        // The texel's colour even where its alpha is 0: nothing of the beneath shows.
        {"stretched image", CFigure::image_texture, 0.5, {255, 0, 0}, {9, 9, 9}, {10, 20, 30, 0}, {10, 20, 30}},
        // 255 * 0.5 + 100 * 0.5 = 177.5 -> 177; 0 + 200 * 0.5; 0 + 50 * 0.5.
        {"decal", CFigure::decal, 0.5, {255, 0, 0}, {255, 255, 255}, {100, 200, 50, 255}, {177, 100, 25}},
        {"multiply by black", CFigure::multiply, 1.0, {0, 0, 0}, {255, 255, 255}, {200, 100, 50, 255}, {0, 0, 0}},
        {"multiply white", CFigure::multiply, 1.0, {255, 255, 255}, {9, 9, 9}, {255, 0, 255, 255}, {255, 0, 255}},
        // No colour rule: the pixel keeps its colour.
        {"multiply_alpha", CFigure::multiply_alpha, 1.0, {255, 0, 0}, {40, 50, 60}, {1, 2, 3, 255}, {40, 50, 60}},
        {"inv_multiply", CFigure::inv_multiply, 1.0, {255, 0, 0}, {40, 50, 60}, {1, 2, 3, 255}, {40, 50, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint(c.beneath);
        CFigure f;
        outline(f, square(10, 10, 20, 20));
        texels(f, 1, 1, {c.texel});
        f.tex_vert_mode = c.mode;
        f.setFillAlpha(c.alpha);
        f.ScanPolygon(&dc, RGB(c.fill.r, c.fill.g, c.fill.b), nullptr);
        EXPECT_EQ(at(10, 11), c.want);
        EXPECT_EQ(at(15, 15), c.want);
        EXPECT_EQ(at(20, 20), c.want);
        EXPECT_EQ(at(15, 10), c.beneath);
    }
}

// A 3 x 3 texel grid whose texel (column c, row r) is (10 + c, 20 + r, 99).
class StretchedTexture : public FillTest {
protected:
    void SetUp() override
    {
        FillTest::SetUp();
        std::vector<col> t;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                t.push_back(col{float(10 + c), float(20 + r), 99, 255});
        outline(f, square(10, 10, 18, 18));
        texels(f, 3, 3, t);
        f.tex_vert_mode = CFigure::replace;
        f.mode_texture = CFigure::none;
    }
    static Rgb texel(int column, int row) { return Rgb{10 + column, 20 + row, 99}; }

    // u = (x - 10) / 8 along a row, v = (y - 10) / 8 down the rows (the first row
    // filled, 18, keeps v = 1); texel column trunc(2u), row trunc(2v).
    static int columnOf(int x) { return x < 14 ? 0 : x < 18 ? 1 : 2; }
    static int rowOf(int y) { return y < 14 ? 0 : y < 18 ? 1 : 2; }

    CFigure f;
};

TEST_F(StretchedTexture, mapsTheTextureOnceOverTheRectangle)
{
    f.ScanPolygon(&dc, 0, nullptr);
    for (int y = 11; y <= 18; ++y)
        for (int x = 10; x <= 18; ++x)
            ASSERT_EQ(at(x, y), texel(columnOf(x), rowOf(y))) << "pixel " << x << ", " << y;
    EXPECT_EQ(countNot(kWhite), 8 * 9);
}

TEST_F(StretchedTexture, clippedSpanStartsWithTheUnclippedLeftTextureCoordinate)
{
    // The drawing area begins at device column 14: the span starts there with
    // u = 0, so column 14 shows texel column 0 and column 18 (u = 0.5) column 1.
    dc.SetViewportOrg(0, 0);
    dc.IntersectClipRect(14, 0, kSize, kSize);
    dc.SetViewportOrg(-550, 465);
    f.ScanPolygon(&dc, 0, nullptr);
    for (int y = 11; y <= 18; ++y) {
        EXPECT_EQ(at(13, y), kWhite);
        EXPECT_EQ(at(14, y), texel(0, rowOf(y)));
        EXPECT_EQ(at(17, y), texel(0, rowOf(y)));
        EXPECT_EQ(at(18, y), texel(1, rowOf(y)));
    }
}

TEST_F(StretchedTexture, texelOutsideTheGridLeavesTheSpanUndrawn)
{
    // Each case would index outside the 3 x 3 grid (or into no grid at all);
    // the span is abandoned and the pixels keep their colour.
    const double flat = 1e15;  // the box parameter of an axis of zero extent
    const struct {
        const char* name;
        float u;
        bool dropGrid;
        int width, height;
    } cases[] = {
        {"u far beyond 1", 5.0f, false, 3, 3},
        {"u below 0", -3.0f, false, 3, 3},
        {"flat-box marker", float(flat), false, 3, 3},
        {"NaN", std::numeric_limits<float>::quiet_NaN(), false, 3, 3},
        {"failed picture load (empty grid)", 0.5f, true, 0, 0},
        {"sizes without a grid", 0.5f, true, 3, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        paint(kWhite);
        CFigure g;
        g.copy(&f);
        for (auto it = g.mesh.vbegin(); it != g.mesh.vend(); ++it)
            it->second->pun = c.u;
        if (c.dropGrid) {
            g.setTexels(nullptr, c.height, c.width);
        }
        g.ScanPolygon(&dc, 0, nullptr);
        EXPECT_EQ(countNot(kWhite), 0);
    }
}

// ---- edge records ------------------------------------------------------------------

TEST(ScanLineEdges, recordTakesItsTextureFromTheLowerEndOnScreen)
{
    // Start (4, 2) with v 0, end (10, 8) with v 1: the end on row 8 is the top end.
    const vertex b(CPoint(4, 2), 0.25, 0.0);
    const vertex e(CPoint(10, 8), 0.75, 1.0);
    Edges edge(b, e, CRect(4, 8, 10, 2));
    EXPECT_DOUBLE_EQ(edge.u_current, 0.75);
    EXPECT_DOUBLE_EQ(edge.v_current, 1.0);
    EXPECT_DOUBLE_EQ(edge.du, -0.5 / 6);
    EXPECT_DOUBLE_EQ(edge.dv, -1.0 / 6);
    EXPECT_DOUBLE_EQ(edge.gettop().z, 8);
    EXPECT_DOUBLE_EQ(edge.getbottom().y, 0.0);

    // First row met: column of the crossing, texture kept; then one step per row.
    updatex(&edge, 8, 0, 0);
    EXPECT_EQ(edge.x_current, 10);
    EXPECT_DOUBLE_EQ(edge.v_current, 1.0);
    updatex(&edge, 5, 0, 0);  // crossing at x = 7
    EXPECT_EQ(edge.x_current, 7);
    EXPECT_DOUBLE_EQ(edge.v_current, 1.0 - 1.0 / 6);
    EXPECT_EQ(edge.it, 2);
    // A row the segment does not reach changes nothing.
    updatex(&edge, 20, 0, 0);
    EXPECT_EQ(edge.x_current, 7);
    EXPECT_EQ(edge.it, 2);
}

TEST(ScanLineEdges, coordinatesLeavingTheUnitRangeJumpToTheOtherEnd)
{
    const struct {
        double u, du, v, dv;
        bool tiled;
        double wantU, wantV;
    } cases[] = {
        {0.5, 0.0, 0.98, 0.04, false, 0.5, 0.0},   // v 1.02 -> 0
        {0.5, 0.0, 0.02, -0.03, false, 0.5, 1.0},  // v -0.01 -> 1
        {0.98, 0.04, 0.5, 0.0, false, 1.02, 0.5},  // stretched: u is not wrapped
        {0.98, 0.04, 0.5, 0.0, true, 0.0, 0.5},
        {0.02, -0.03, 0.5, 0.0, true, 1.0, 0.5},
    };
    for (const auto& c : cases) {
        Edges e(vertex(CPoint(0, 10), 0, 0), vertex(CPoint(0, 0), 0, 0), CRect(0, 10, 0, 0));
        e.it = 1;
        e.u_current = c.u;
        e.du = c.du;
        e.v_current = c.v;
        e.dv = c.dv;
        if (c.tiled)
            updatexw(&e, 5, 0, 0);
        else
            updatex(&e, 5, 0, 0);
        EXPECT_NEAR(e.u_current, c.wantU, 1e-12);
        EXPECT_NEAR(e.v_current, c.wantV, 1e-12);
    }
}

// The texture hatch: the tiled texture laid over the figure's box in screen space
// (texel columns and rows worked by hand), its blend with the pixels beneath, the
// fill stencilling it through the outline, and what happens off the drawing surface,
// without a texture, or after the box has moved.
#include "FillFixture.h"

#include "platform/Message.h"

namespace {

// A 4 x 4 texel grid whose texel (column c, row r) is (10 + c, 20 + r, 200), opaque.
std::vector<col> labelled4x4()
{
    std::vector<col> t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.push_back(col{float(10 + c), float(20 + r), 200, 255});
    return t;
}

}  // namespace

class Hatch : public FillTest {
protected:
    // A tiled texture on the square of device columns and rows lo .. hi.
    void tiled(CFigure& f, int lo, int hi, int width, int height, const std::vector<col>& t)
    {
        outline(f, {{lo, lo}, {hi, lo}, {hi, hi}, {lo, hi}});
        texels(f, width, height, t);
        f.tex_vert_mode = CFigure::image_texture;
        f.mode_texture = CFigure::wrap;
    }
};

TEST_F(Hatch, tiledTextureRepeatsFromTheBoxsBottomLeftTexel)
{
    // 4 x 4 texels on a 10 x 10 pixel box (device 10 .. 19). u steps by 1/4 from 0
    // and jumps to 0 past 1, giving texel columns 0 0 1 2 3 0 0 1 2 3; going up
    // from the bottom row v runs 1, .75, .5, .25, 0, then 1 again: rows
    // 3 2 1 0 0 3 2 1 0. The box's top row (10) is not scanned.
    CFigure f;
    tiled(f, 10, 19, 4, 4, labelled4x4());
    const int columns[10] = {0, 0, 1, 2, 3, 0, 0, 1, 2, 3};
    const int rows[9] = {3, 2, 1, 0, 0, 3, 2, 1, 0};  // rows 19, 18, ..., 11

    f.Hatch(&dc);
    ASSERT_NE(f.hatchGrid(), nullptr);
    EXPECT_EQ(f.hatchrect().left, 10);
    EXPECT_EQ(f.hatchrect().top, 10);
    EXPECT_EQ(f.hatchrect().right, 19);
    EXPECT_EQ(f.hatchrect().bottom, 19);
    for (int y = 11; y <= 19; ++y)
        for (int x = 10; x <= 19; ++x) {
            const col& cell = f.hatchGrid()[(y - 10) * 10 + (x - 10)];
            ASSERT_EQ(cell.r, float(10 + columns[x - 10])) << "cell " << x << ", " << y;
            ASSERT_EQ(cell.g, float(20 + rows[19 - y])) << "cell " << x << ", " << y;
        }
    EXPECT_EQ(countNot(kWhite), 0);  // the hatch only reads the screen
    EXPECT_EQ(f.ptend.size(), 8u);

    // The fill stencils the grid through the outline.
    f.ScanPolygon(&dc, 0, nullptr);
    for (int y = 11; y <= 19; ++y)
        for (int x = 10; x <= 19; ++x)
            ASSERT_EQ(at(x, y), (Rgb{10 + columns[x - 10], 20 + rows[19 - y], 200})) << "pixel " << x << ", " << y;
    EXPECT_EQ(countNot(kWhite), 9 * 10);
}

TEST_F(Hatch, texelAlphaBlendsWithThePixelBeneath)
{
    const struct {
        float alpha;
        Rgb want;
    } cases[] = {{0, {100, 150, 200}}, {255, {7, 8, 9}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alpha);
        paint({100, 150, 200});
        CFigure f;
        tiled(f, 10, 19, 1, 1, {col{7, 8, 9, c.alpha}});
        f.Hatch(&dc);
        f.ScanPolygon(&dc, 0, nullptr);
        EXPECT_EQ(at(12, 15), c.want);
        EXPECT_EQ(at(19, 19), c.want);
        EXPECT_EQ(at(12, 10), (Rgb{100, 150, 200}));
    }
}

TEST_F(Hatch, boxPartlyBelowTheSurfaceWritesOnlyItsVisibleRows)
{
    // Box rows 50 .. 70 on a 64-row image: rows 51 .. 63 are drawn.
    CFigure f;
    tiled(f, 50, 70, 1, 1, {col{255, 0, 0, 255}});
    f.Hatch(&dc);
    EXPECT_EQ(f.hatchrect().bottom, kSize - 1);
    f.ScanPolygon(&dc, 0, nullptr);
    EXPECT_EQ(at(55, 51), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(60, 63), (Rgb{255, 0, 0}));
    EXPECT_EQ(at(55, 50), kWhite);
    EXPECT_EQ(countNot(kWhite), 13 * 14);
}

TEST_F(Hatch, failedPictureLoadWritesNoCellAndTheFillDrawsNothing)
{
    // A picture that could not be loaded leaves a grid of 0 x 0 texels: no texel
    // can be looked up, so no cell is written and the pixels keep their colour.
    CFigure f;
    tiled(f, 10, 19, 0, 0, {});
    f.Hatch(&dc);
    ASSERT_NE(f.hatchGrid(), nullptr);
    for (int i = 0; i < 10 * 10; ++i)
        ASSERT_EQ(f.hatchGrid()[i].a, 0.0f) << "cell " << i << " was written";
    f.ScanPolygon(&dc, 0, nullptr);
    EXPECT_EQ(countNot(kWhite), 0);
}

TEST_F(Hatch, fillAfterTheBoxMovedReadsOnlyCellsOfTheGrid)
{
    // The grid covers columns 10 .. 19; the outline then moves 5 pixels right
    // without a new hatch. Pixels over the grid take their cells; the rest of each
    // span, past the grid, is left alone instead of reading outside it.
    CFigure f;
    tiled(f, 10, 19, 1, 1, {col{0, 128, 0, 255}});
    f.Hatch(&dc);
    for (auto it = f.mesh.vbegin(); it != f.mesh.vend(); ++it)
        it->second->v.x += 5;
    f.ScanPolygon(&dc, 0, nullptr);
    for (int y = 11; y <= 19; ++y) {
        EXPECT_EQ(at(15, y), (Rgb{0, 128, 0}));
        EXPECT_EQ(at(19, y), (Rgb{0, 128, 0}));
        EXPECT_EQ(at(20, y), kWhite);
        EXPECT_EQ(at(24, y), kWhite);
    }

    // With no grid at all the tiled image fill draws nothing.
    paint(kWhite);
    CFigure g;
    tiled(g, 10, 19, 1, 1, {col{0, 128, 0, 255}});
    g.ScanPolygon(&dc, 0, nullptr);
    EXPECT_EQ(countNot(kWhite), 0);
}

TEST_F(Hatch, outlineWithoutRowsKeepsThePreviousGrid)
{
    CFigure f;
    tiled(f, 10, 19, 1, 1, {col{1, 2, 3, 255}});
    f.Hatch(&dc);
    col* grid = f.hatchGrid();
    ASSERT_NE(grid, nullptr);
    // All points on one screen row: the box outline has no non-horizontal edge.
    f.mesh.empty();
    outline(f, {{10, 12}, {30, 12}});
    f.Hatch(&dc);
    EXPECT_EQ(f.hatchGrid(), grid);
}

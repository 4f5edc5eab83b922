// The scan-line fill of a figure's closed outline: run by run along the image's rows
// (pixel by pixel through the device context where it has no pixels of its own),
// blending the fill colour with the pixel beneath (transparency), or taking colours
// from the texel grid (stretched) or the hatch's screen colour grid (tiled).
#include "figure/Figure.h"
#include "figure/FigurePixels.h"
#include "figure/ScanLine.h"

#include "platform/DC.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <vector>

namespace zar::scan {

const col* texelAt(const CFigure& f, double u, double v)
{
    const col* grid = f.texels();
    const int width = f.texWidth(), height = f.texHeight();
    if (!grid || width <= 0 || height <= 0)
        return nullptr;
    const double column = std::trunc((width - 1) * u);
    const double row = std::trunc((height - 1) * v);
    // Negated tests so that NaN coordinates fail too.
    if (!(column >= 0 && column < width) || !(row >= 0 && row < height))
        return nullptr;
    return &grid[int(row) * width + int(column)];
}

int component(double c)
{
    const double t = std::trunc(c);
    if (!(t > -2147483648.0 && t < 2147483648.0))
        return 0;
    return int(t);
}

}  // namespace zar::scan

namespace {

using zar::scan::component;
using zar::scan::texelAt;

enum class PixelRule { write, keep, abandon };

// What one span needs to colour its pixels. blend[k][c] is the fill colour's
// component k (red, green, blue) over a beneath component c by the figure's alpha,
// as the plain colour rule computes it, worked out once per fill; words[k][c] is the
// same value in its place in a 32-bit image word.
struct FillContext {
    CFigure& f;
    CDC* hdc;
    CRect client;
    bool tiled;
    int fr, fg, fb;
    int blend[3][256];
    std::uint32_t words[3][256];
};

// The colour of pixel (x, y) over the pixel beneath (br, bg, bb) by the figure's
// colour rule. abandon: the texel or cell the pixel needs lies outside its grid.
PixelRule colourOf(const FillContext& c, int x, int y, double ul, double vl, int br, int bg, int bb, int& r, int& g,
                   int& b)
{
    const CFigure& f = c.f;
    const double a = f.fillAlpha();
    switch (f.tex_vert_mode) {
    case CFigure::backcolor:
        r = c.blend[0][br];
        g = c.blend[1][bg];
        b = c.blend[2][bb];
        return PixelRule::write;
    case CFigure::image_texture:
        if (c.tiled) {
            const col* cell = zar::scan::hatchCell(f, x, y);
            if (!cell)
                return PixelRule::abandon;
            // A cell the hatch did not write (outside its last scan) has no colour.
            if (cell->a == 0)
                return PixelRule::keep;
            r = component(cell->r);
            g = component(cell->g);
            b = component(cell->b);
            return PixelRule::write;
        }
        [[fallthrough]];
    case CFigure::replace: {
        const col* t = texelAt(f, ul, vl);
        if (!t)
            return PixelRule::abandon;
        r = component(t->r);
        g = component(t->g);
        b = component(t->b);
        return PixelRule::write;
    }
    case CFigure::decal: {
        const col* t = texelAt(f, ul, vl);
        if (!t)
            return PixelRule::abandon;
        r = component(c.fr * a + t->r * (1 - a));
        g = component(c.fg * a + t->g * (1 - a));
        b = component(c.fb * a + t->b * (1 - a));
        return PixelRule::write;
    }
    case CFigure::multiply: {
        const col* t = texelAt(f, ul, vl);
        if (!t)
            return PixelRule::abandon;
        r = component(c.fr * (t->r / 255.0) / 255.0 * 255.0);
        g = component(c.fg * (t->g / 255.0) / 255.0 * 255.0);
        b = component(c.fb * (t->b / 255.0) / 255.0 * 255.0);
        return PixelRule::write;
    }
    default:
        // multiply_alpha and inv_multiply have no colour rule (no part of the
        // program sets them; a stored figure may carry them, or any other number):
        // their pixels keep the colour beneath.
        return PixelRule::keep;
    }
}

// The plain colour rule over one run of a 32-bit row. Runs of equal pixels beneath
// (a plain background) reuse the word worked out for the first of them.
void blendRun(const FillContext& c, std::uint32_t* words, int xl, int xr)
{
    const std::uint32_t(&t)[3][256] = c.words;
    std::uint32_t lastIn = words[xl] ^ 1u;  // differs from the first pixel
    std::uint32_t lastOut = 0;
    for (int x = xl; x <= xr; ++x) {
        const std::uint32_t v = words[x];
        if (v != lastIn) {
            lastIn = v;
            lastOut = 0xFF000000u | t[0][(v >> 16) & 0xFF] | t[1][(v >> 8) & 0xFF] | t[2][v & 0xFF];
        }
        words[x] = lastOut;
    }
}

// Pixels xl .. xr of row y by the figure's colour rule, u and v starting at ul, vl
// and stepping by du, dv a pixel; a pixel without a texel or cell ends the run.
template <class Pixels>
void colourRun(const FillContext& c, const Pixels& px, int y, int xl, int xr, double ul, double vl, double du,
               double dv)
{
    for (int x = xl; x <= xr; ++x) {
        const COLORREF under = px.get(x);
        if (under != CLR_INVALID) {
            int r = 0, g = 0, b = 0;
            const PixelRule rule =
                colourOf(c, x, y, ul, vl, GetRValue(under), GetGValue(under), GetBValue(under), r, g, b);
            if (rule == PixelRule::abandon)
                return;
            if (rule == PixelRule::write)
                px.set(x, COLORREF((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF)));
        }
        ul += du;
        vl += dv;
        zar::scan::wrapAlongSpan(ul, vl);
    }
}

void fillSpan(const FillContext& c, const Edges& left, const Edges& right, int y)
{
    if (y < c.client.top || y >= c.client.bottom)
        return;  // rows off the drawing surface: nothing to read or write
    int xl = left.x_current;
    int xr = right.x_current;
    double ul = left.u_current, vl = left.v_current;
    double du = 0, dv = 0;
    if (!c.tiled) {
        if (xr != xl) {
            du = (right.u_current - ul) / (xr - xl);
            dv = (right.v_current - vl) / (xr - xl);
        }
    } else if (c.f.texWidth() > 0) {
        du = 1.0 / c.f.texWidth();
    }
    // Clipping the left end keeps the u and v of the unclipped end.
    xl = std::max<int>(xl, c.client.left);
    xr = std::min<int>(xr, c.client.right - 1);
    if (xr < xl)
        return;
    CDC::PixelRow row;
    if (c.hdc->pixelRow(y, row)) {
        xl = std::max(xl, row.x0);
        xr = std::min(xr, row.x1 - 1);
        if (c.f.tex_vert_mode == CFigure::backcolor)
            blendRun(c, row.words, xl, xr);
        else
            colourRun(c, zar::scan::RowPixels(row.words), y, xl, xr, ul, vl, du, dv);
        return;
    }
    colourRun(c, zar::scan::DCPixels(c.hdc, y), y, xl, xr, ul, vl, du, dv);
}

// Whether the colour rule reads the texture coordinates of the edges.
bool readsTexture(const CFigure& f, bool tiled)
{
    switch (f.tex_vert_mode) {
    case CFigure::backcolor:
        return false;
    case CFigure::image_texture:
        return !tiled;
    case CFigure::replace:
    case CFigure::decal:
    case CFigure::multiply:
        return true;
    default:
        return false;
    }
}

}  // namespace

void CFigure::ScanPolygon(CDC* hdc, unsigned long rgba, CImagex*)
{
    if (!hdc)
        return;
    ptbegin.takeMesh();
    if (!mesh.isClosed() && !mesh.Close())
        return;
    TRACE("Starting to clip the shape\n");
    try {
        std::vector<Edges> table = zar::scan::edgeTable(mesh, hdc);
        if (table.empty())
            return;
        const bool tiled = mode_texture == wrap;
        if (tiled) {
            // One texel row per scan line.
            for (Edges& e : table) {
                e.du = 0;
                e.dv = texHeight() > 0 ? (e.v_bottom - e.v_top) / texHeight() : 0;
            }
        }
        FillContext c{*this, hdc, CRect(), tiled, int(rgba & 0xFF), int((rgba >> 8) & 0xFF),
                      int((rgba >> 16) & 0xFF), {}, {}};
        const int fill[3] = {c.fr, c.fg, c.fb};
        const double alpha = fillAlpha();
        for (int k = 0; k < 3; ++k)
            for (int under = 0; under < 256; ++under) {
                c.blend[k][under] = component(fill[k] * alpha + under * (1 - alpha));
                c.words[k][under] = std::uint32_t(c.blend[k][under] & 0xFF) << (16 - 8 * k);
            }
        zar::scan::PixelMapping pixels(hdc);
        if (!zar::scan::clientRect(hdc, c.client))
            return;
        zar::scan::scanRows(table, tiled, c.client.top, c.client.bottom, readsTexture(*this, tiled),
                            [&](const Edges& l, const Edges& r, int y) { fillSpan(c, l, r, y); });
    } catch (const std::exception&) {
        AfxMessageBox("Problem in the Image function");
    }
}

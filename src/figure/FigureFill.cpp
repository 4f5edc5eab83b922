// The scan-line fill of a figure's closed outline: pixel by pixel on the device
// context, blending the fill colour with the pixel beneath (transparency), or taking
// colours from the texel grid (stretched) or the hatch's screen colour grid (tiled).
#include "figure/Figure.h"
#include "figure/FigurePixels.h"
#include "figure/ScanLine.h"

#include "platform/DC.h"
#include "platform/Message.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace zar::scan {

const col* texelAt(const CFigure& f, double u, double v)
{
    if (!f.mytext || f.pwidth <= 0 || f.pheight <= 0)
        return nullptr;
    const double column = std::trunc((f.pwidth - 1) * u);
    const double row = std::trunc((f.pheight - 1) * v);
    // Negated tests so that NaN coordinates fail too.
    if (!(column >= 0 && column < f.pwidth) || !(row >= 0 && row < f.pheight))
        return nullptr;
    return &f.mytext[int(row) * f.pwidth + int(column)];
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

// What one span needs to colour its pixels.
struct FillContext {
    CFigure& f;
    CDC* hdc;
    CRect client;
    bool tiled;
    int fr, fg, fb;
};

// The colour of pixel (x, y) over the pixel beneath (br, bg, bb) by the figure's
// colour rule. abandon: the texel or cell the pixel needs lies outside its grid.
PixelRule colourOf(const FillContext& c, int x, int y, double ul, double vl, int br, int bg, int bb, int& r, int& g,
                   int& b)
{
    const CFigure& f = c.f;
    const double a = f.alpha;
    switch (f.tex_vert_mode) {
    case CFigure::backcolor:
        r = component(c.fr * a + br * (1 - a));
        g = component(c.fg * a + bg * (1 - a));
        b = component(c.fb * a + bb * (1 - a));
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
    } else if (c.f.pwidth > 0) {
        du = 1.0 / c.f.pwidth;
    }
    // Clipping the left end keeps the u and v of the unclipped end.
    xl = std::max<int>(xl, c.client.left);
    xr = std::min<int>(xr, c.client.right - 1);
    for (int x = xl; x <= xr; ++x) {
        const COLORREF under = c.hdc->GetPixel(x, y);
        if (under != CLR_INVALID) {
            int r = 0, g = 0, b = 0;
            const PixelRule rule =
                colourOf(c, x, y, ul, vl, GetRValue(under), GetGValue(under), GetBValue(under), r, g, b);
            if (rule == PixelRule::abandon)
                return;
            if (rule == PixelRule::write)
                c.hdc->SetPixelV(x, y, COLORREF((r & 0xFF) + 256 * (g & 0xFF) + 65536 * (b & 0xFF)));
        }
        ul += du;
        vl += dv;
        if (ul > 1)
            ul = 0;
        if (vl > 1)
            vl = 0;
        if (ul < 0)
            ul = 1;
        if (vl < 0)
            vl = 1;
    }
}

}  // namespace

void CFigure::ScanPolygon(CDC* hdc, unsigned long rgba, CImagex*)
{
    if (!hdc)
        return;
    ptbegin = mesh.getVectors();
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
                e.dv = pheight > 0 ? (e.v_bottom - e.v_top) / pheight : 0;
            }
        }
        FillContext c{*this, hdc, CRect(), tiled, int(rgba & 0xFF), int((rgba >> 8) & 0xFF),
                      int((rgba >> 16) & 0xFF)};
        zar::scan::PixelMapping pixels(hdc);
        if (!zar::scan::clientRect(hdc, c.client))
            return;
        zar::scan::scanRows(table, tiled,
                            [&](const Edges& l, const Edges& r, int y) { fillSpan(c, l, r, y); });
    } catch (const std::exception&) {
        AfxMessageBox("Problem in the Image function");
    }
}

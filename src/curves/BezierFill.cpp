// CBezier: the scan-line fill of a closed curve. The outline is the sampled mesh (its
// vertices in order, the last joined to the first) in device pixels; a pixel is inside
// when its centre is, by the even-odd rule, so a self-intersecting curve fills the
// regions it winds an odd number of times round. Colours follow the figure's texture
// mode over the pixel beneath.
#include "curves/Bezier.h"

#include "figure/FigurePixels.h"
#include "figure/ScanLine.h"
#include "platform/DC.h"
#include "platform/Truncate.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

struct DevicePoint {
    double x, y;
};

// The texel of (u, v) in [0, 1], its row and column clamped into the grid.
const col& texel(const CFigure& f, double u, double v)
{
    const int width = f.texWidth(), height = f.texHeight();
    const int column = std::clamp(int(std::trunc((width - 1) * std::clamp(u, 0.0, 1.0))), 0, width - 1);
    const int row = std::clamp(int(std::trunc((height - 1) * std::clamp(v, 0.0, 1.0))), 0, height - 1);
    return f.texels()[std::size_t(row) * std::size_t(width) + std::size_t(column)];
}

// The colour of one pixel over the pixel beneath, by the figure's texture mode; false
// when the pixel keeps its colour (the modes without a colour rule).
bool colourOf(const CFigure& f, COLORREF fill, COLORREF under, double u, double v, COLORREF& out)
{
    const double a = f.fillAlpha();
    const int fr = GetRValue(fill), fg = GetGValue(fill), fb = GetBValue(fill);
    auto mix = [](double p, double q, double t) { return zar::scan::component((1 - t) * p + t * q); };
    CFigure::TEXVERTMODE mode = f.tex_vert_mode;
    const bool texture = f.texels() && f.texWidth() > 0 && f.texHeight() > 0;
    // Without a texture the texel modes blend the fill colour, as the plain fill does.
    if (!texture && mode >= CFigure::image_texture && mode <= CFigure::multiply)
        mode = CFigure::backcolor;
    int r = 0, g = 0, b = 0;
    switch (mode) {
    case CFigure::backcolor:
        r = mix(GetRValue(under), fr, a);
        g = mix(GetGValue(under), fg, a);
        b = mix(GetBValue(under), fb, a);
        break;
    case CFigure::image_texture: {
        const col& t = texel(f, u, v);
        r = mix(GetRValue(under), t.r, a);
        g = mix(GetGValue(under), t.g, a);
        b = mix(GetBValue(under), t.b, a);
        break;
    }
    case CFigure::replace: {
        const col& t = texel(f, u, v);
        r = zar::scan::component(t.r);
        g = zar::scan::component(t.g);
        b = zar::scan::component(t.b);
        break;
    }
    case CFigure::decal: {
        const col& t = texel(f, u, v);
        r = mix(t.r, fr, a);
        g = mix(t.g, fg, a);
        b = mix(t.b, fb, a);
        break;
    }
    case CFigure::multiply: {
        const col& t = texel(f, u, v);
        r = zar::scan::component(t.r / 255.0 * fr / 255.0 * 255.0);
        g = zar::scan::component(t.g / 255.0 * fg / 255.0 * 255.0);
        b = zar::scan::component(t.b / 255.0 * fb / 255.0 * 255.0);
        break;
    }
    default:
        return false;
    }
    out = RGB(r & 0xFF, g & 0xFF, b & 0xFF);
    return true;
}

}  // namespace

void CBezier::ScanPolygon(CDC* hdc, unsigned long rgba, CVector*, int, CImagex*)
{
    if (!hdc)
        return;
    ptbegin.takeMesh();
    if (ptbegin.size() < 3)
        return;
    std::vector<DevicePoint> pts;
    pts.reserve(ptbegin.size());
    for (CVector v : std::as_const(ptbegin)) {
        POINT p = CPoint(v);
        hdc->LPtoDP(&p);
        pts.push_back({double(p.x), double(p.y)});
    }
    double xmin = pts[0].x, xmax = xmin, ymin = pts[0].y, ymax = ymin;
    for (const DevicePoint& p : pts) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    extras().blend_radius = std::abs(std::trunc(xmax - xmin));
    const double width = std::max(xmax - xmin, 1.0), height = std::max(ymax - ymin, 1.0);
    // Tiled textures repeat every texture width; stretched ones span the outline once.
    const bool tiled = mode_texture == wrap && texWidth() > 0 && texHeight() > 0;
    const double repeatU = tiled ? width / texWidth() : 1.0, repeatV = tiled ? height / texHeight() : 1.0;

    zar::scan::PixelMapping pixels(hdc);
    CRect client;
    if (!zar::scan::clientRect(hdc, client))
        return;
    const int rowFirst = std::max(truncInt32(std::ceil(ymin - 0.5)), int(client.top));
    const int rowLast = std::min(truncInt32(std::floor(ymax - 0.5)), int(client.bottom) - 1);
    std::vector<double> cross;
    for (int y = rowFirst; y <= rowLast; ++y) {
        const double yc = y + 0.5;
        cross.clear();
        for (std::size_t i = 0; i < pts.size(); ++i) {
            const DevicePoint& a = pts[i];
            const DevicePoint& b = pts[(i + 1) % pts.size()];
            // Half-open in y, so a vertex on the centre line counts once per pair of edges.
            if ((a.y <= yc && yc < b.y) || (b.y <= yc && yc < a.y))
                cross.push_back(a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y));
        }
        std::sort(cross.begin(), cross.end());
        for (std::size_t k = 0; k + 1 < cross.size(); k += 2) {
            // Pixels whose centre x + 0.5 lies in [left, right).
            const int xFirst = std::max(truncInt32(std::ceil(cross[k] - 0.5)), int(client.left));
            const int xLast = std::min(truncInt32(std::ceil(cross[k + 1] - 0.5) - 1), int(client.right) - 1);
            for (int x = xFirst; x <= xLast; ++x) {
                double u = (x + 0.5 - xmin) / width * repeatU, v = (yc - ymin) / height * repeatV;
                if (tiled) {
                    u -= std::floor(u);
                    v -= std::floor(v);
                }
                const COLORREF under = hdc->GetPixel(x, y);
                COLORREF out = 0;
                if (under != CLR_INVALID && colourOf(*this, COLORREF(rgba), under, u, v, out))
                    hdc->SetPixelV(x, y, out);
            }
        }
    }
}

// The depth of a frame's lines and the return of the line pixels in front of its
// surfaces.
#include "render/LineDepth.h"

#include "geometry/Vector.h"
#include "mesh/ScreenDepth.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <limits>

namespace {

// The widest square laid around a line point: wider pens are thick bands whose
// middle already decides their depth.
constexpr int kMaxRadius = 8;

// A line on a surface (its boundary curve, a cage drawn over it) stays in front of
// it: depths within this part of the depth's size count as equal.
constexpr float kRelativeTolerance = 1e-4f;

}  // namespace

void CLineDepth::open(int w, int h)
{
    width = std::max(w, 0);
    height = std::max(h, 0);
    const std::size_t n = std::size_t(width) * std::size_t(height);
    depth.assign(n, std::numeric_limits<float>::infinity());
    colour.assign(n, 0);
    kept.clear();
}

void CLineDepth::close()
{
    depth = {};
    colour = {};
    kept = {};
    width = height = 0;
}

void CLineDepth::addSegment(CDC* hdc, const CVector& a, const CVector& b)
{
    if (!hdc || !isOpen() || hdc->GetROP2() != R2_COPYPEN)
        return;
    const CPen* pen = hdc->GetCurrentPen();
    if (!pen || (pen->style() & PS_STYLE_MASK) == PS_NULL)
        return;
    int half = pen->width() / 2;
    if (pen->isGeometric()) {
        // A geometric width counts in the context's size units.
        SIZE s{pen->width() * hdc->GetSizeUnit(), pen->width() * hdc->GetSizeUnit()};
        hdc->LPtoDP(&s);
        half = std::abs(int(s.cx)) / 2;
    }
    CVector pa = a, pb = b;
    const CVector da = pa.getDepth(), db = pb.getDepth();
    POINT p[2] = {{int(da.x), int(da.y)}, {int(db.x), int(db.y)}};
    hdc->LPtoDP(p, 2);
    addDevice(p[0].x, p[0].y, screenDepth(da.z), p[1].x, p[1].y, screenDepth(db.z), pen->color(),
              std::min(half + 1, kMaxRadius));
}

void CLineDepth::addDevice(int x0, int y0, float z0, int x1, int y1, float z1, COLORREF c, int radius)
{
    if (!isOpen())
        return;
    // The segment cut to the picture and its margin (Liang and Barsky), so that a line
    // reaching far outside is walked only where it can show.
    const double dx = double(x1) - x0, dy = double(y1) - y0;
    double t0 = 0, t1 = 1;
    const double lo[2] = {-double(radius), -double(radius)};
    const double hi[2] = {double(width - 1 + radius), double(height - 1 + radius)};
    const double from[2] = {double(x0), double(y0)}, d[2] = {dx, dy};
    for (int axis = 0; axis < 2; ++axis) {
        if (d[axis] == 0) {
            if (from[axis] < lo[axis] || from[axis] > hi[axis])
                return;
            continue;
        }
        double ta = (lo[axis] - from[axis]) / d[axis], tb = (hi[axis] - from[axis]) / d[axis];
        if (ta > tb)
            std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1)
            return;
    }
    const long steps = long(std::ceil(std::max(std::fabs(dx), std::fabs(dy)) * (t1 - t0)));
    for (long i = 0; i <= steps; ++i) {
        const double t = t0 + (steps ? (t1 - t0) * double(i) / double(steps) : 0.0);
        const int x = int(std::lround(x0 + t * dx));
        const int y = int(std::lround(y0 + t * dy));
        const float z = float(z0 + t * (double(z1) - z0));
        for (int yy = std::max(y - radius, 0); yy <= std::min(y + radius, height - 1); ++yy)
            for (int xx = std::max(x - radius, 0); xx <= std::min(x + radius, width - 1); ++xx) {
                const std::size_t k = std::size_t(yy) * std::size_t(width) + std::size_t(xx);
                if (z < depth[k]) {
                    depth[k] = z;
                    colour[k] = c;
                }
            }
    }
}

void CLineDepth::keep(const std::uint8_t* bits)
{
    kept.clear();
    if (!bits || !isOpen())
        return;
    const std::size_t n = depth.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (!std::isfinite(depth[k]))
            continue;
        const std::uint8_t* px = bits + k * 4;
        const COLORREF c = colour[k];
        if (px[2] == GetRValue(c) && px[1] == GetGValue(c) && px[0] == GetBValue(c))
            kept.push_back({k, std::uint32_t(px[0]) | std::uint32_t(px[1]) << 8 | std::uint32_t(px[2]) << 16 |
                                   std::uint32_t(px[3]) << 24});
    }
}

int CLineDepth::restore(std::uint8_t* bits, const float* zbuffer) const
{
    if (!bits || !zbuffer)
        return 0;
    int n = 0;
    for (const Kept& k : kept) {
        const float surface = zbuffer[k.index];
        if (!std::isfinite(surface))
            continue;  // no surface was scanned over this pixel
        const float tolerance = kRelativeTolerance * std::max(1.0f, std::fabs(surface));
        if (depth[k.index] > surface + tolerance)
            continue;  // the line lies behind the surface
        std::uint8_t* px = bits + k.index * 4;
        px[0] = std::uint8_t(k.pixel);
        px[1] = std::uint8_t(k.pixel >> 8);
        px[2] = std::uint8_t(k.pixel >> 16);
        px[3] = std::uint8_t(k.pixel >> 24);
        ++n;
    }
    return n;
}

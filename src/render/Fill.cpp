// The older fills: Gouraud shading on a device context, the half-triangle fills into
// a pixel buffer, and the line sweep.
#include "render/Fill.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "mesh/Light.h"
#include "render/Shade.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

// Turns a channel value into a byte by truncation: 254.9 gives 254. The range is tested before the
// conversion, so a value too large for an int is held to 255 rather than converted.
int byteOf(double c)
{
    // Written as a negated comparison so that not-a-number also ends up as 0.
    if (!(c > 0))
        return 0;
    return c >= 255 ? 255 : int(c);
}

// A colour as a device-context colour value, each channel times 255, truncated and
// held to 0..255.
COLORREF pack(const CCVector& c)
{
    return RGB(byteOf(c.r * 255), byteOf(c.g * 255), byteOf(c.b * 255));
}

// The corners of t: the start vertices of its sides, or null when one is missing.
bool sideCorners(CTriangle& t, CVertex* out[3])
{
    if (!t.mesh)
        return false;
    const int ids[3] = {t.eit, t.ejt, t.ekt};
    for (int k = 0; k < 3; ++k) {
        // The id is tested with count before at is used, so an id the mesh does not hold makes the
        // lookup fail with false. Entries of out set before the failure keep their values, so
        // callers use out only after true.
        CEdge* e = t.mesh->edges().count(ids[k]) ? t.mesh->edges().at(ids[k]) : nullptr;
        out[k] = e ? e->Start() : nullptr;
        if (!out[k])
            return false;
    }
    return true;
}

// Rows and columns further out than this are never visited.
constexpr double kFar = 1 << 24;

}  // namespace

// ---- Gouraud shading on a device context ---------------------------------------

namespace {

// A corner as display needs it: device pixel, depth for the visibility test, and lit colour.
struct ShadeCorner {
    CPoint p;
    double z = 0;
    CCVector c;
};

// Steps along the edge from a down to b per row, zero when both share a row.
void edgeSteps(const ShadeCorner& a, const ShadeCorner& b, float& dx, CCVector& dc, double& dz)
{
    // Both differences are taken in the same order, so exchanging a and b gives the same steps.
    // From (10, 0) to (4, 3), dx is 6 / -3 = -2 per row down. display relies on this when it
    // restarts either side along the third edge.
    const double dy = double(a.p.y) - b.p.y;
    if (dy == 0) {
        dx = 0;
        dc = CCVector();
        dz = 0;
        return;
    }
    dx = float((double(a.p.x) - b.p.x) / dy);
    dc = (a.c - b.c) / dy;
    dz = (a.z - b.z) / dy;
}

}  // namespace

void display(CTriangle& t, CDC* hdc, CVector* loc, CCVector* lit)
{
    CVertex* vx[3];
    if (!hdc || !loc || !lit || !sideCorners(t, vx))
        return;
    ShadeCorner k[3];
    for (int i = 0; i < 3; ++i) {
        CVector pos = *vx[i];
        k[i].p = CPoint(pos);
        k[i].z = vx[i]->getDepth();
    }
    // Corners are compared as pixels, after conversion, so a triangle that shrinks to a line or a
    // dot on the device is dropped here, before the lighting is worked out.
    if (k[0].p == k[1].p || k[0].p == k[2].p || k[2].p == k[1].p)
        return;
    for (int i = 0; i < 3; ++i)
        k[i].c = shadePoint(CVector(*vx[i]), vx[i]->getNormal(), loc[0], loc[1], lit);

    const int ymin = std::min({k[0].p.y, k[1].p.y, k[2].p.y});
    const int ymax = std::max({k[0].p.y, k[1].p.y, k[2].p.y});
    // Top corner: the first of corners 1, 0, 2 on the top row; the others keep their order.
    int top = k[1].p.y == ymin ? 1 : (k[0].p.y == ymin ? 0 : 2);
    const int o1 = top == 0 ? 1 : 0;
    const int o2 = top == 2 ? 1 : 2;
    const ShadeCorner v0 = k[top];
    // Left and right are only a first guess from the x of the lower corners; the swap at the end
    // of each row corrects it where the edges lie the other way round.
    const ShadeCorner xl = k[o1].p.x < k[o2].p.x ? k[o1] : k[o2];
    const ShadeCorner xr = k[o1].p.x < k[o2].p.x ? k[o2] : k[o1];

    // One side of the scan: its lower corner, x, colour and depth on the current row
    // and their steps per row.
    struct Side {
        ShadeCorner lower;
        float x = 0, dx = 0;
        CCVector c, dc;
        double z = 0, dz = 0;

        void restart(const ShadeCorner& at, const ShadeCorner& from, const ShadeCorner& to)
        {
            edgeSteps(to, from, dx, dc, dz);
            x = float(at.p.x);
            c = at.c;
            z = at.z;
        }
        void step()
        {
            x += dx;
            c += dc;
            z += dz;
        }
    };
    Side L, R;
    L.lower = xl;
    R.lower = xr;
    edgeSteps(v0, xl, L.dx, L.dc, L.dz);
    edgeSteps(v0, xr, R.dx, R.dc, R.dz);
    L.x = R.x = float(v0.p.x);
    L.c = R.c = v0.c;
    L.z = R.z = v0.z;

    for (long long y = ymin; y <= ymax; ++y) {
        const float width = R.x - L.x;
        // A row on which both sides meet has no width to divide by; its steps are zero and one
        // column is visited.
        const CCVector mv = width != 0 ? (R.c - L.c) / width : CCVector();
        const double zv = width != 0 ? (R.z - L.z) / width : 0;
        CCVector vc = L.c;
        double zc = L.z;
        // The start is held to kFar on both sides before it becomes an integer, and the end from
        // above, which bounds the walk over columns for an edge running far off.
        long long x = (long long)std::clamp(double(L.x), -kFar, kFar);
        const double xEnd = std::min(double(R.x), kFar);
        for (; x <= xEnd; ++x) {
            // The depth is tested pixel by pixel, so a triangle reaching out of the range is cut
            // within a row instead of being dropped whole.
            if (zc >= -1 && zc <= 1)
                hdc->SetPixel(int(x), int(y), pack(vc));
            vc += mv;
            zc += zv;
        }
        // The side that reached its lower corner goes on along the third edge.
        const ShadeCorner from = L.lower, to = R.lower;
        // Restarting leaves lower unchanged, so a side turns onto the third edge once. If both
        // lower corners share this row it is the last one, and handling only the left side is
        // enough.
        if (y == L.lower.p.y)
            L.restart(L.lower, from, to);
        else if (y == R.lower.p.y)
            R.restart(R.lower, from, to);
        // Stepping comes after the restart: restart places the side on its corner for the current
        // row, and this moves it to the next.
        L.step();
        R.step();
        // Example: from (0, 0) to lower corners (4, 1) and (5, 10), the corner at x 4 is taken as
        // left, but its side moves 4 per row against 0.5 for the other. After row 0 the sides
        // stand at 4 and 0.5 and are exchanged, lower corners included, so the restart on row 1
        // still finds the right corner.
        if (L.x > R.x)
            std::swap(L, R);
    }
}

// ---- half-triangle fills -----------------------------------------------------------

namespace {

void lightCorners(FillCorner* v, int n, const light& l)
{
    // The order of the six colours is the one shadePoint receives; display hands over its own lit
    // array in the same role, so the two must agree.
    const CCVector lit[6] = {l.S_spec, l.M_spec, l.S_diff, l.M_diff, l.G_amb, l.M_amb};
    for (int i = 0; i < n; ++i) {
        const CCVector c = shadePoint(v[i].pv, v[i].n, l.view, l.lsou, lit);
        v[i].r = byteOf(c.r * 255);
        v[i].g = byteOf(c.g * 255);
        v[i].b = byteOf(c.b * 255);
    }
}

// The texel under (u, v), held inside the texture's columns and rows.
const col& texel(const col* tex, int pw, int ph, double u, double v)
{
    // Columns scale by pw but rows by ph - 1. With pw and ph both 4, u = 0.5 gives column 2 and v
    // = 0.5 gives row 1; u = 1 gives column 4, held to 3. The inner clamp keeps the product within
    // integer range, the outer one keeps the index inside the texture.
    const long long c = std::clamp<long long>((long long)std::floor(std::clamp(pw * u, -kFar, kFar)), 0, pw - 1);
    const long long r =
        std::clamp<long long>((long long)std::floor(std::clamp((ph - 1) * v, -kFar, kFar)), 0, ph - 1);
    return tex[r * pw + c];
}

// Values carried along an edge and across a span: x, u, v, r, g, b.
struct Run {
    double x = 0, u = 0, v = 0, r = 0, g = 0, b = 0;
};

Run values(const FillCorner& c)
{
    return {double(c.p.x), c.u, c.v, double(c.r), double(c.g), double(c.b)};
}

// The change of each value per unit of over, which must not be zero: halfTriangle passes a height
// checked to be positive, and rows skips spans of zero width.
Run stepOf(const Run& from, const Run& to, double over)
{
    return {(to.x - from.x) / over, (to.u - from.u) / over, (to.v - from.v) / over,
            (to.r - from.r) / over, (to.g - from.g) / over, (to.b - from.b) / over};
}

// Works the values at distance k directly from the start, so rows outside the buffer can be
// skipped without stepping through them and no rounding error builds up from row to row.
Run along(const Run& s, const Run& d, double k)
{
    return {s.x + d.x * k, s.u + d.u * k, s.v + d.v * k, s.r + d.r * k, s.g + d.g * k, s.b + d.b * k};
}

// The settings shared by all rows of one half triangle. bits must be present and both buffer sizes
// positive, which halfTriangle checks before building it; hdc may be null, and then single pixels
// are left out.
struct HalfFill {
    CDC* hdc;
    std::uint8_t* bits;
    int bheight, bwidth;
    const col* tex;
    int pw, ph;
    double alpha;

    bool textured() const { return tex && pw > 0 && ph > 0; }

    // Rows from top (the larger row) down to bottom + 1, edges starting at left0 and
    // right0 on the row top with per-row steps dl and dr.
    void rows(int top, int bottom, Run left0, Run dl, Run right0, Run dr, bool pixelAtZeroWidth) const
    {
        const int first = std::min(top, bheight - 1);
        const int last = std::max(bottom, 0) + 1;
        for (long long y = first; y >= last; --y) {
            // Counted from the unclipped top: with top 120 and a buffer of 100 rows, the first row
            // is 99 and k is 21, so the edges keep their slant where the triangle is cut off.
            const double k = double(top) - double(y);
            const Run s = along(left0, dl, k);
            const Run e = along(right0, dr, k);
            // A span of zero width must not reach span, which divides by the width.
            if (e.x == s.x) {
                if (pixelAtZeroWidth)
                    singlePixel(int(std::clamp(e.x, -kFar, kFar)), int(y), s);
                continue;
            }
            span(int(y), s, e);
        }
    }

    void blend(std::uint8_t* px, double r, double g, double b) const
    {
        // Each channel is mixed by opacity: at alpha 0.25, a stored 200 and a new 100 give 150 +
        // 25 = 175.
        const int red = byteOf((1 - alpha) * px[2] + alpha * r);
        const int green = byteOf((1 - alpha) * px[1] + alpha * g);
        const int blue = byteOf((1 - alpha) * px[0] + alpha * b);
        px[0] = std::uint8_t(blue);
        px[1] = std::uint8_t(green);
        px[2] = std::uint8_t(red);
        px[3] = 0;
    }

    // Fills columns floor(s.x) up to but not including floor(e.x): from 2.7 to 5.2 these are 2, 3
    // and 4. s must be the left end, which halfTriangle ensures by ordering the corners.
    void span(int y, const Run& s, const Run& e) const
    {
        const double w = e.x - s.x;
        const Run d = stepOf(s, e, w);
        long long xxs = (long long)std::floor(std::clamp(s.x, -kFar, kFar));
        long long xxe = (long long)std::floor(std::clamp(e.x, -kFar, kFar));
        Run run = s;
        if (xxs < 0) {
            // The columns cut off on the left, stepped through at once (u and v are
            // held to at most 1 after every step).
            const double k = double(-xxs);
            run = along(s, d, k);
            // A falling u can be held to 1 only at the first step, since it drops afterwards. From
            // 1.5 with -0.1 per step and k = 3, this gives 1 - 0.2 = 0.8, the same as stepping 1,
            // 0.9, 0.8. A rising u can be limited once, at the end.
            run.u = d.u >= 0 ? std::min(1.0, s.u + d.u * k) : std::min(1.0, s.u + d.u) + d.u * (k - 1);
            run.v = d.v >= 0 ? std::min(1.0, s.v + d.v * k) : std::min(1.0, s.v + d.v) + d.v * (k - 1);
        }
        // Both ends are held to the buffer's columns before they index bits. A span wholly off one
        // side has both ends on the same column and draws nothing.
        xxs = std::clamp<long long>(xxs, 0, bwidth - 1);
        xxe = std::clamp<long long>(xxe, 0, bwidth - 1);
        for (long long x = xxs; x < xxe; ++x) {
            std::uint8_t* px = bits + (std::size_t(y) * std::size_t(bwidth) + std::size_t(x)) * 4;
            if (textured()) {
                const col& t = texel(tex, pw, ph, run.u, run.v);
                blend(px, t.r, t.g, t.b);
            } else {
                blend(px, run.r, run.g, run.b);
            }
            // Only the upper limit is applied here; texel itself takes values below 0 to the first
            // column or row.
            run.u = std::min(1.0, run.u + d.u);
            run.v = std::min(1.0, run.v + d.v);
            run.r += d.r;
            run.g += d.g;
            run.b += d.b;
        }
    }

    // Blends on the device context instead of in bits, so the colour underneath has to be read
    // back first.
    void singlePixel(int x, int y, const Run& s) const
    {
        if (!hdc)
            return;
        const COLORREF old = hdc->GetPixel(x, y);
        // No colour can be read at this point, for instance outside the clipping region, so there
        // is nothing to blend with.
        if (old == CLR_INVALID)
            return;
        double r = s.r, g = s.g, b = s.b;
        if (textured()) {
            const col& t = texel(tex, pw, ph, s.u, s.v);
            r = t.r;
            g = t.g;
            b = t.b;
        }
        const int red = byteOf((1 - alpha) * GetRValue(old) + alpha * r);
        const int green = byteOf((1 - alpha) * GetGValue(old) + alpha * g);
        const int blue = byteOf((1 - alpha) * GetBValue(old) + alpha * b);
        hdc->SetPixelV(x, y, RGB(red, green, blue));
    }
};

}  // namespace

namespace {

// The two half triangles: with top, the horizontal edge c0-c1 (c0 made its left end)
// lies below the corner c2; otherwise the corner c0 lies below the horizontal edge
// c1-c2 (c1 made its left end), whose row is not drawn.
void halfTriangle(bool top, CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, FillCorner v1, FillCorner v2,
                  FillCorner v3, const col* tex, int pw, int ph, const light& l)
{
    FillCorner c[3] = {v1, v2, v3};
    lightCorners(c, 3, l);
    // Index of the first corner of the horizontal edge: corners 0 and 1 for the top half, 1 and 2
    // for the other.
    const int a = top ? 0 : 1;
    // Ordering the edge by x lets callers pass its two ends either way round. The ends share a
    // row, so the height below is not affected.
    if (c[a + 1].p.x < c[a].p.x)
        std::swap(c[a], c[a + 1]);
    // Rows grow downwards, so a correctly ordered half has a positive height; anything else is
    // refused before it becomes a divisor.
    const double height = double(c[0].p.y) - c[2].p.y;
    if (!(height > 0) || !bits || bheight <= 0 || bwidth <= 0)
        return;
    const HalfFill f{hdc, bits, bheight, bwidth, tex, pw, ph, double(l.alpha)};
    const Run r0 = values(c[0]), r1 = values(c[1]), r2 = values(c[2]);
    // In the top half the sides start at the two ends of the edge and close on corner 2. In the
    // other they both start at corner 0, so its first row has zero width and is the single pixel
    // asked for by the last argument.
    if (top)
        f.rows(c[0].p.y, c[2].p.y, r0, stepOf(r0, r2, height), r1, stepOf(r1, r2, height), false);
    else
        f.rows(c[0].p.y, c[2].p.y, r0, stepOf(r0, r1, height), r0, stepOf(r0, r2, height), true);
}

}  // namespace

void Draw_Top_Tri(CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, FillCorner v1, FillCorner v2,
                  FillCorner v3, const col* tex, int pw, int ph, const light& l)
{
    halfTriangle(true, hdc, bits, bheight, bwidth, v1, v2, v3, tex, pw, ph, l);
}

void Draw_Bottom_Tri(CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, FillCorner v1, FillCorner v2,
                     FillCorner v3, const col* tex, int pw, int ph, const light& l)
{
    halfTriangle(false, hdc, bits, bheight, bwidth, v1, v2, v3, tex, pw, ph, l);
}

void Draw_Triangle_2D(CTriangle& t, CDC* hdc, std::uint8_t* bits, int bheight, int bwidth, const col* tex,
                      int pw, int ph, const light& l)
{
    // Pixel, texture coordinates and normal are taken as stored in the vertices and nothing is
    // projected here, so they must be up to date before the call.
    if (!t.sit || !t.sjt || !t.skt)
        return;
    FillCorner vv[3];
    const CVertex* src[3] = {t.sit, t.sjt, t.skt};
    for (int i = 0; i < 3; ++i) {
        vv[i].pv = src[i]->v;
        vv[i].n = src[i]->n;
        vv[i].p = src[i]->p;
        vv[i].u = src[i]->un;
        vv[i].v = src[i]->vn;
    }
    if ((vv[0].p.x == vv[1].p.x && vv[1].p.x == vv[2].p.x) || (vv[0].p.y == vv[1].p.y && vv[1].p.y == vv[2].p.y))
        return;
    // Three exchanges sort the corners by falling row, lowest on the picture first: rows 3, 9, 5
    // become 9, 3, 5 and then 9, 5, 3.
    if (vv[1].p.y > vv[0].p.y)
        std::swap(vv[0], vv[1]);
    if (vv[2].p.y > vv[0].p.y)
        std::swap(vv[0], vv[2]);
    if (vv[2].p.y > vv[1].p.y)
        std::swap(vv[1], vv[2]);
    // In MM_TEXT one logical unit is one pixel with y downwards, so the single pixels set on hdc
    // use the same coordinates as bits. The previous mode is put back at the end.
    const int oldMode = hdc ? hdc->SetMapMode(MM_TEXT) : 0;
    if (vv[0].p.y == vv[1].p.y) {
        Draw_Top_Tri(hdc, bits, bheight, bwidth, vv[0], vv[1], vv[2], tex, pw, ph, l);
    } else if (vv[1].p.y == vv[2].p.y) {
        Draw_Bottom_Tri(hdc, bits, bheight, bwidth, vv[0], vv[1], vv[2], tex, pw, ph, l);
    } else {
        // The share of the long side, from corner 0 to corner 2, at which the middle corner's row
        // lies. The three rows differ here, so the divisor is not zero. Rows 10, 6 and 2 give -4 /
        // -8 = 0.5.
        const double k = (double(vv[1].p.y) - vv[0].p.y) / (double(vv[2].p.y) - vv[0].p.y);
        FillCorner split = vv[1];
        // The long side's x on the middle row, with half a pixel added to the offset before
        // truncation: for rows 10, 6, 2 and x running from 3 to 8, the offset 2.5 becomes 3 and x
        // is 6.
        split.p.x = int(std::clamp(vv[0].p.x + std::trunc((double(vv[1].p.y) - vv[0].p.y) *
                                                               (double(vv[2].p.x) - vv[0].p.x) /
                                                               (double(vv[2].p.y) - vv[0].p.y) +
                                                           0.5),
                                   -kFar, kFar));
        split.u = vv[0].u + (vv[2].u - vv[0].u) * k;
        split.v = vv[0].v + (vv[2].v - vv[0].v) * k;
        // The first call stops short of the middle row and the second begins on it, so that row is
        // blended once and not twice.
        Draw_Bottom_Tri(hdc, bits, bheight, bwidth, vv[0], split, vv[1], tex, pw, ph, l);
        Draw_Top_Tri(hdc, bits, bheight, bwidth, vv[1], split, vv[2], tex, pw, ph, l);
    }
    if (hdc)
        hdc->SetMapMode(oldMode);
}

// ---- line sweep ------------------------------------------------------------------------

int DrawLine(CDC* hdc, double x, double y, double x2, double y2, COLORREF c)
{
    // The test below turns away a segment without length, which would divide by zero, and lengths
    // that are infinite or not a number, which would spoil the loop.
    const double dist = std::hypot(x2 - x, y2 - y);
    if (!(dist > 0) || !hdc || !std::isfinite(dist))
        return 0;
    const double dx = (x2 - x) / dist;
    const double dy = (y2 - y) / dist;
    int n = 0;
    // The far end is left out when the length is whole: from (0, 0) to (3, 4) the length is 5, and
    // five pixels are set, the last at (2.4, 3.2), truncated to (2, 3).
    for (double j = 0; j < dist; ++j) {
        hdc->SetPixel(int(std::clamp(x, -kFar, kFar)), int(std::clamp(y, -kFar, kFar)), c);
        ++n;
        x += dx;
        y += dy;
    }
    return n;
}

int DrawTriangleFill(CTriangle& t, CDC* hdc)
{
    CVertex* vx[3];
    if (!hdc || !sideCorners(t, vx))
        return 0;
    double px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        CVector pos = *vx[i];
        const CPoint p = pos;
        px[i] = p.x;
        py[i] = p.y;
    }
    const double dist1 = std::hypot(px[1] - px[0], py[1] - py[0]);
    const double dist2 = std::hypot(px[2] - px[0], py[2] - py[0]);
    const double dist3 = std::hypot(px[2] - px[1], py[2] - py[1]);
    const double s = (dist1 + dist2 + dist3) / 2;
    // Heron's formula: this is twice the area. The branches below double it again and divide by
    // the chosen side, giving twice the height over that side. Sides 3, 4, 5 give 12 here, then 24
    // / 5 = 4.8 for a height of 2.4.
    double h = 2 * std::sqrt(s * (s - dist1) * (s - dist2) * (s - dist3));
    // The side the sweep starts on (first end, second end) and the opposite corner.
    int a, b, o;
    // The strict comparisons still end on a longest side when lengths are equal: if dist1 and
    // dist2 tie for longest, dist2 is taken, and if all three are equal, dist3.
    if (dist1 > dist2 && dist1 > dist3) {
        a = 0, b = 1, o = 2, h = 2 * h / dist1;
    } else if (dist1 > dist2) {
        a = 1, b = 2, o = 0, h = 2 * h / dist3;
    } else if (dist2 > dist3) {
        a = 0, b = 2, o = 1, h = 2 * h / dist2;
    } else {
        a = 1, b = 2, o = 0, h = 2 * h / dist3;
    }
    // Corners on one line give a height of 0, or not-a-number when rounding makes the root's
    // argument negative or all corners coincide; both end here with no lines drawn.
    if (!(h > 0) || !std::isfinite(h))
        return 0;
    double px1 = px[a], py1 = py[a], px2 = px[b], py2 = py[b];
    // Each end moves 1/h of its way to the opposite corner per line, so the lines stay parallel to
    // the longest side and lie half a pixel apart.
    const double dx1 = (px[o] - px1) / h, dy1 = (py[o] - py1) / h;
    const double dx2 = (px[o] - px2) / h, dy2 = (py[o] - py2) / h;
    int lines = 0;
    // The count is h rounded up: 4.8 gives 5 lines, from the longest side itself towards the
    // corner.
    for (double j = 0; j < h; ++j) {
        DrawLine(hdc, px1, py1, px2, py2, 0);
        ++lines;
        px1 += dx1, py1 += dy1, px2 += dx2, py2 += dy2;
    }
    return lines;
}

}  // namespace render

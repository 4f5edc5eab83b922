// Z-buffered scan conversion: the triangle is cut at its middle corner's height, its
// long edge and the two short edges are met row by row, and every span is walked
// pixel by pixel with one addition per interpolated value.
#include "render/Raster.h"

#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "mesh/Light.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace render {

namespace {

// Interpolated values: x, depth, texture u and v, diffuse r g b, specular r g b.
enum { X, Z, U, V, DR, DG, DB, SR, SG, SB, NVAL };

struct Corner {
    float y = 0;
    float a[NVAL] = {};
};

// An edge of the triangle from its upper corner to its lower one. The values on a row
// are worked from the two corners alone (never summed from row to row), and x in
// double precision: two triangles sharing the edge share its corners in the same
// order, so they find the same x on every row and the ceiling rule gives each pixel
// along it to exactly one of them.
struct Edge {
    const Corner* from = nullptr;
    const Corner* to = nullptr;
    double height = 1;

    void start(const Corner& upper, const Corner& lower)
    {
        from = &upper;
        to = &lower;
        height = double(lower.y) - double(upper.y);
    }
    double x(double y) const
    {
        return double(from->a[X]) + (double(to->a[X]) - double(from->a[X])) * (y - double(from->y)) / height;
    }
    void values(double y, float* out) const
    {
        const double t = (y - double(from->y)) / height;
        for (int k = 0; k < NVAL; ++k)
            out[k] = float(double(from->a[k]) + (double(to->a[k]) - double(from->a[k])) * t);
        out[X] = float(x(y));
    }
};

Corner corner(const CVertex& v)
{
    Corner c;
    c.y = float(v.p.y);
    c.a[X] = float(v.p.x);
    c.a[Z] = v.z;
    c.a[U] = v.un;
    c.a[V] = v.vn;
    c.a[DR] = v.rgbdiff.r;
    c.a[DG] = v.rgbdiff.g;
    c.a[DB] = v.rgbdiff.b;
    c.a[SR] = v.rgbspec.r;
    c.a[SG] = v.rgbspec.g;
    c.a[SB] = v.rgbspec.b;
    return c;
}

// A channel on the 0..255 scale; not-a-number counts as 0.
float channel(float c)
{
    if (!(c > 0))
        return 0;
    return c > 255 ? 255 : c;
}

int byteOf(double c)
{
    if (!(c > 0))
        return 0;
    return c >= 255 ? 255 : int(c);
}

constexpr float kMinHeight = 0.0001f;
// Rows and columns further than this from the buffer are never reached.
constexpr double kFar = 1e9;

long long ceilRow(float v)
{
    return (long long)std::ceil(std::clamp(double(v), -kFar, kFar));
}

struct Scan {
    std::uint8_t* bits;
    float* zbuffer;
    int bheight, bwidth, bpp;
    const col* texture;
    int tw, th;
    double alpha;
    float md[3], ms[3];

    void row(long long y, const Edge& s, const Edge& e) const
    {
        if (y < 0 || y >= bheight)
            return;
        const double xs = s.x(double(y)), xe = e.x(double(y));
        long long first = ceilRow(xs);
        long long last = std::min<long long>(ceilRow(xe) - 1, bwidth - 1);
        if (last < first || last < 0 || first > bwidth)
            return;
        float left[NVAL], right[NVAL];
        s.values(double(y), left);
        e.values(double(y), right);
        const float width = right[X] - left[X];
        const float factor = width < kMinHeight ? 1.0f : 1.0f / width;
        float run[NVAL], step[NVAL];
        for (int k = 0; k < NVAL; ++k) {
            run[k] = left[k];
            step[k] = (right[k] - left[k]) * factor;
        }
        if (first < 0) {
            // Columns left of the buffer are stepped over without being touched.
            for (int k = 0; k < NVAL; ++k)
                run[k] += step[k] * float(-first);
            first = 0;
        }
        const long long rowStart = y * bwidth;
        for (long long i = first; i <= last; ++i) {
            const long long idx = rowStart + i;
            // A pixel behind the stored depth keeps its colour; only passing pixels
            // are coloured, blended and written.
            if (!(zbuffer[idx] < run[Z])) {
                zbuffer[idx] = run[Z];
                shade(bits + idx * bpp, run);
            }
            for (int k = 0; k < NVAL; ++k)
                run[k] += step[k];
        }
    }

    void shade(std::uint8_t* px, const float* run) const
    {
        float c[3];
        if (texture) {
            const long long tr = std::clamp<long long>(
                (long long)std::floor(std::clamp(double(th - 1) * run[V], -kFar, kFar)), 0, th - 1);
            const long long tc = std::clamp<long long>(
                (long long)std::floor(std::clamp(double(tw) * run[U], -kFar, kFar)), 0, tw - 1);
            const col& tx = texture[tr * tw + tc];
            c[0] = (tx.r / 255.0f * run[DR] + run[SR] * ms[0]) * 255.0f;
            c[1] = (tx.g / 255.0f * run[DG] + run[SG] * ms[1]) * 255.0f;
            c[2] = (tx.b / 255.0f * run[DB] + run[SB] * ms[2]) * 255.0f;
        } else {
            c[0] = (run[DR] * md[0] + run[SR] * ms[0]) * 255.0f;
            c[1] = (run[DG] * md[1] + run[SG] * ms[1]) * 255.0f;
            c[2] = (run[DB] * md[2] + run[SB] * ms[2]) * 255.0f;
        }
        const int red = byteOf((1 - alpha) * px[2] + channel(c[0]) * alpha);
        const int green = byteOf((1 - alpha) * px[1] + channel(c[1]) * alpha);
        const int blue = byteOf((1 - alpha) * px[0] + channel(c[2]) * alpha);
        px[0] = std::uint8_t(blue);
        px[1] = std::uint8_t(green);
        px[2] = std::uint8_t(red);
        px[3] = 0;
    }

    // Rows ceil(ytop) .. ceil(ybottom) - 1 between the edges a and b (a on the left
    // when left is 0).
    void part(float ytop, float ybottom, const Edge& longEdge, const Edge& shortEdge, int left) const
    {
        const long long first = ceilRow(ytop);
        long long last = ceilRow(ybottom) - 1;
        if (last < 0 || first > bheight)
            return;
        last = std::min<long long>(last, bheight - 1);
        const long long start = std::max<long long>(first, 0);
        const Edge& s = left == 0 ? longEdge : shortEdge;
        const Edge& e = left == 0 ? shortEdge : longEdge;
        for (long long y = start; y <= last; ++y)
            row(y, s, e);
    }
};

}  // namespace

bool rasterizeTriangle(CTriangle& t, std::uint8_t* bits, float* zbuffer, int bheight, int bwidth, int bpp)
{
    CMesh* mesh = t.mesh;
    if (!mesh || !mesh->s_light() || !t.sit || !t.sjt || !t.skt || !bits || !zbuffer || bheight <= 0 ||
        bwidth <= 0 || bpp < 4)
        return false;
    const light& l = *mesh->s_light();
    t.mytext = mesh->texture();
    Scan scan{bits, zbuffer, bheight, bwidth, bpp, nullptr, 0, 0, double(l.alpha),
              {float(l.M_diff.r), float(l.M_diff.g), float(l.M_diff.b)},
              {float(l.M_spec.r), float(l.M_spec.g), float(l.M_spec.b)}};
    if (mesh->texture() && mesh->t_pwidth() > 0 && mesh->t_pheight() > 0) {
        scan.texture = mesh->texture();
        scan.tw = mesh->t_pwidth();
        scan.th = mesh->t_pheight();
    }

    Corner p[3] = {corner(*t.sit), corner(*t.sjt), corner(*t.skt)};
    if (p[0].y > p[1].y)
        std::swap(p[0], p[1]);
    if (p[0].y > p[2].y)
        std::swap(p[0], p[2]);
    if (p[1].y > p[2].y)
        std::swap(p[1], p[2]);

    const float h0 = p[2].y - p[0].y;
    if (!(h0 >= kMinHeight))
        return true;
    const float h1 = p[1].y - p[0].y;
    const float h2 = p[2].y - p[1].y;
    const float ax = p[0].a[X] - p[2].a[X], ay = p[0].y - p[2].y;
    const float bx = p[1].a[X] - p[0].a[X], by = p[1].y - p[0].y;
    const int left = ax * by - ay * bx > 0 ? 0 : 1;

    Edge longEdge, shortEdge;
    longEdge.start(p[0], p[2]);
    if (h1 >= kMinHeight) {
        shortEdge.start(p[0], p[1]);
        scan.part(p[0].y, p[1].y, longEdge, shortEdge, left);
    }
    if (h2 >= kMinHeight) {
        shortEdge.start(p[1], p[2]);
        scan.part(p[1].y, p[2].y, longEdge, shortEdge, left);
    }
    return true;
}

void scanline32(Scanline*, CTriangle&, std::uint8_t*, float*, int, int, int) {}

void triangle_template(CTriangle&) {}

}  // namespace render

// Vertex projection and lighting, and the corner lighting rule of the direct fills.
#include "render/Shade.h"

#include "mesh/Mesh.h"
#include "mesh/ScreenDepth.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"
#include "mesh/Light.h"

#include <cmath>

namespace render {

namespace {

struct F3 {
    float x = 0, y = 0, z = 0;
};

F3 f3(const CVector& v)
{
    return {float(v.x), float(v.y), float(v.z)};
}

float dot(F3 a, F3 b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// a / |a|, or the zero vector when a has no length.
F3 unit(F3 a)
{
    const float len = std::sqrt(dot(a, a));
    if (!(len > 0))
        return {};
    return {a.x / len, a.y / len, a.z / len};
}

F3 sub(F3 a, F3 b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The same in double precision for the direct fills, which work in CVector terms.
double dot3(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

CVector unit3(const CVector& a)
{
    const double len = std::sqrt(dot3(a, a));
    if (!(len > 0))
        return CVector(0, 0, 0, 0);
    return CVector(a.x / len, a.y / len, a.z / len, 0);
}

}  // namespace

namespace {

// The colours of a surface point at pos with unit normal nn lit by l (alpha kept).
void lightWithNormal(const CVector& at, const light& l, const F3 nn, col& diffuse, col& specular)
{
    const F3 pos = f3(at);
    const F3 e = unit(sub(pos, f3(l.view)));
    const F3 lv = unit(sub(pos, f3(l.lsou)));
    const float k = -dot(lv, nn);
    const F3 r{k * nn.x - lv.x, k * nn.y - lv.y, k * nn.z - lv.z};
    float s = dot(e, r);
    if (!(s > 0))
        s = 0;
    const double h = std::pow(double(s), double(l.m_gls));
    const float f = k > 0 ? k : 0;
    diffuse.r = float(f * l.S_diff.r + l.G_amb.r);
    diffuse.g = float(f * l.S_diff.g + l.G_amb.g);
    diffuse.b = float(f * l.S_diff.b + l.G_amb.b);
    specular.r = float(h * l.S_spec.r);
    specular.g = float(h * l.S_spec.g);
    specular.b = float(h * l.S_spec.b);
}

void lightWithNormal(CVertex& v, const light& l, const F3 nn)
{
    lightWithNormal(v.v, l, nn, v.rgbdiff, v.rgbspec);
}

// A surface has no outside of its own: the direction of its normals follows the
// order of the curves it was built from. The side turned to the viewer is the one
// lit, so a normal that points along the line of sight (away from the eye) is
// turned round.
F3 viewerSideNormal(const CVertex& v)
{
    const F3 n = f3(v.n);
    if (dot(n, f3(sightThrough(v.v))) > 0)
        return {-n.x, -n.y, -n.z};
    return n;
}

}  // namespace

void lightVertex(CVertex& v, const light& l)
{
    lightWithNormal(v, l, f3(v.n));
}

CVector sightThrough(const CVector& p)
{
    // View coordinates reach the world through the camera matrix P, then the world
    // matrix W (which holds the turn of the axis and isometric views).
    using V = CVector::V;
    auto through = [](const V& x, const V& y, const V& z, const V& o, double px, double py, double pz, double pw) {
        return V{px * x.x + py * y.x + pz * z.x + pw * o.x, px * x.y + py * y.y + pz * z.y + pw * o.y,
                 px * x.z + py * y.z + pz * z.z + pw * o.z, 0};
    };
    auto toWorld = [&through](double px, double py, double pz, double pw) {
        const V w = through(CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0, px, py, pz, pw);
        return through(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, w.x, w.y, w.z, pw);
    };
    if (CVector::perspec) {
        const V eye = toWorld(0, 0, 0, 1);
        return CVector(p.x - eye.x, p.y - eye.y, p.z - eye.z, 0);
    }
    const V axis = toWorld(0, 0, 1, 0);
    return CVector(axis.x, axis.y, axis.z, 0);
}

void lightBothSides(const CVertex& v, const light& l, SideColours& front, SideColours& back)
{
    const F3 n = f3(v.n);
    front = {v.rgbdiff, v.rgbspec};
    back = front;
    lightWithNormal(v.v, l, n, front.diffuse, front.specular);
    lightWithNormal(v.v, l, {-n.x, -n.y, -n.z}, back.diffuse, back.specular);
}

void toScreen(CVertex& v, CDC* hdc)
{
    v.visible = true;
    CVector pos = v.v;
    const CVector pv = pos.getDepth();
    POINT pt{int(pv.x), int(pv.y)};
    if (pv.w == 0.0)
        v.visible = false;
    if (hdc)
        hdc->LPtoDP(&pt);
    v.p = CPoint(pt.x, pt.y);
    v.z = screenDepth(pv.z);
    if (v.mesh && v.mesh->s_light())
        lightWithNormal(v, *v.mesh->s_light(), viewerSideNormal(v));
}

CCVector shadePoint(CVector p, CVector nn, CVector eye, CVector source, const CCVector* lit)
{
    const CVector po = unit3(eye - p);
    const CVector lv = unit3(source - p);
    const CVector n = unit3(nn);
    const double nl = dot3(n, lv);
    const CVector r(2 * nl * n.x - lv.x, 2 * nl * n.y - lv.y, 2 * nl * n.z - lv.z, 0);
    const double pr = dot3(po, r);
    const double s = pr > 0 ? pr * pr : 0;
    const double d = nl > 0 ? nl : 0;
    return (lit[0] * s) * lit[1] + (lit[2] * d) * lit[3] + lit[4] * lit[5];
}

}  // namespace render

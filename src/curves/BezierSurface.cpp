// CBezier: surfaces built from curves (loft, revolution, extrusions and sweeps, the
// corner patch), the second layer that gives a surface a thickness, and the lighting
// statics every shaded surface takes. The net C runs u fastest, then v, then w; for a
// surface ncp, ncp1 and ncp2 are last indices (the input curves keep counts).
#include "curves/Bezier.h"

#include "geometry/AABB.h"
#include "geometry/TVector.h"

#include <algorithm>
#include <cmath>
#include <map>

// The light at start: a faint ambient floor under a strong diffuse light from far
// above the drawing, up and to the left of the top view, so that the form of a surface
// shows in its shades (a full ambient would lift every point to the material colour),
// with a broad highlight.
namespace {
const CCVector kStartAmbient(0.3, 0.3, 0.3);
const CCVector kStartDiffuse(0.7, 0.7, 0.7);
const CVector kStartSource(-50000, 50000, 100000, 1);
constexpr float kStartGloss = 1.0f;
}  // namespace

CCVector CBezier::S_spec(0.5, 0.5, 0.5);
CCVector CBezier::M_spec(0.5, 0.5, 0.5);
CCVector CBezier::S_diff = kStartDiffuse;
CCVector CBezier::G_amb = kStartAmbient;
CVector CBezier::lsou = kStartSource;
CVector CBezier::view(0, 0, 0, 1);
float CBezier::m_gls = kStartGloss;
bool CBezier::dtri = true;

void CBezier::resetLighting()
{
    S_spec = M_spec = CCVector(0.5, 0.5, 0.5);
    S_diff = kStartDiffuse;
    G_amb = kStartAmbient;
    lsou = kStartSource;
    view = CVector(0, 0, 0, 1);
    m_gls = kStartGloss;
}

namespace {

CVector direction(const CVector& a, const CVector& b)
{
    return CVector(b.x - a.x, b.y - a.y, b.z - a.z, 0);
}

double length(const CVector& v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

CVector unit(const CVector& v)
{
    const double n = length(v);
    return n > 0 ? CVector(v.x / n, v.y / n, v.z / n, 0) : CVector(0, 0, 0, 0);
}

CVector cross(const CVector& a, const CVector& b)
{
    return CVector(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0);
}

CVector withWeight(CVector p, double w)
{
    p.w = w;
    return p;
}

// A curve usable as a section or profile: at least two control points and knots that
// carry them.
bool usableCurve(const CBezier* c)
{
    if (!c || c->ncp < 2 || c->deg < 1 || int(c->CP.size()) < c->ncp)
        return false;
    const int m = c->knotsInUse();
    if (int(c->Kn.size()) < m)
        return false;
    for (int i = 1; i < m; ++i)
        if (!(c->Kn[std::size_t(i - 1)] <= c->Kn[std::size_t(i)]))
            return false;
    return c->Kn[std::size_t(c->deg)] < c->Kn[std::size_t(c->ncp)];
}

// How often each knot value occurs among the first n knots.
std::map<double, int> multiplicities(const std::vector<double>& k, int n)
{
    std::map<double, int> m;
    for (int i = 0; i < n && std::size_t(i) < k.size(); ++i)
        ++m[k[std::size_t(i)]];
    return m;
}

// The u direction of a surface is the curve's: its degree, its points (a last index
// from the curve's count), its knots in use and their range.
void takeUDirection(CBezier& s, const CBezier& c)
{
    s.deg = c.deg;
    s.ncp = c.ncp - 1;
    s.Kn.assign(c.Kn.begin(), c.Kn.begin() + c.knotsInUse());
    s.minpara = s.Kn[std::size_t(s.deg)];
    s.maxpara = s.Kn[std::size_t(s.ncp) + 1];
}

}  // namespace

std::size_t CBezier::netSize() const
{
    return std::size_t(std::max(ncp, 0) + 1) * std::size_t(std::max(ncp1, 0) + 1) *
           std::size_t(std::max(ncp2, 0) + 1);
}

// ---- dispatch ------------------------------------------------------------------------------

bool CBezier::surface(CString type, std::vector<CBezier*> fg, int l, float vthick)
{
    l = std::min(l, int(fg.size()));
    bool built = false;
    if (type == "loft") {
        built = loftsurface(fg, l, -1);
    } else if (type == "simplerevol" || type == "revol") {
        // The loft first makes the axis and the profile compatible; the revolution
        // then replaces its net.
        built = l >= 2 && loftsurface(fg, l, -1) && revolsurface(fg, l, true);
    } else if (type == "extrus" || type == "extrus2" || type == "gextrusion") {
        built = extrussurface(fg, l);
    } else if (type == "coon") {
        built = coonsurface(fg, l);
    }
    if (!built) {
        // Nothing of a half-made construction stays: the figure is a new one again.
        init();
        ContP.clear();
        return false;
    }
    if (vthick != 0.0f && std::isfinite(vthick)) {
        thicken(vthick);
    } else {
        ncp2 = deg2 = N2 = 0;
        Kn2 = {0.0, 1.0};
        Para2 = {0.0};
    }
    surf = true;
    addtovec(nullptr);
    surf = false;
    return true;
}

// ---- loft ----------------------------------------------------------------------------------

bool CBezier::loftsurface(std::vector<CBezier*>& fg, int l, int h)
{
    const int L = h == -1 ? l - 1 : h;
    if (L < 1 || int(fg.size()) <= L)
        return false;
    for (int j = 0; j <= L; ++j)
        if (!usableCurve(fg[std::size_t(j)]))
            return false;
    // One degree for every section.
    int p = 0;
    for (int j = 0; j <= L; ++j)
        p = std::max(p, fg[std::size_t(j)]->deg);
    for (int j = 0; j <= L; ++j) {
        CBezier* s = fg[std::size_t(j)];
        while (s->deg < p) {
            const int before = s->deg;
            s->degel();
            if (s->deg == before || !usableCurve(s))
                return false;
        }
        s->CP.resize(std::size_t(s->ncp));
        s->Kn.resize(std::size_t(s->knotsInUse()), s->Kn[std::size_t(s->knotsInUse()) - 1]);
    }
    // The union knot vector: every value as often as the section holding it most often
    // (an inner value at most p times, which keeps the curve continuous).
    std::map<double, int> target;
    for (int j = 0; j <= L; ++j) {
        const CBezier* s = fg[std::size_t(j)];
        for (const auto& [t, m] : multiplicities(s->Kn, s->knotsInUse()))
            target[t] = std::max(target[t], m);
    }
    for (auto& [t, m] : target) {
        // Refinement: every section takes every value it holds fewer times.
        for (int j = 0; j <= L; ++j) {
            CBezier* s = fg[std::size_t(j)];
            const double lo = s->Kn[std::size_t(s->deg)], hi = s->Kn[std::size_t(s->ncp)];
            if (!(t > lo && t < hi))
                continue;  // the clamped ends are the same for every section
            const int want = std::min(m, p);
            while (multiplicities(s->Kn, s->knotsInUse())[t] < want) {
                const int n = s->ncp;
                int grown = n;
                Bohms(t, s->deg, s->Kn, s->CP.edit(), grown);
                if (grown == n)
                    return false;
                s->ncp = grown;
            }
        }
    }
    const CBezier* first = fg[0];
    const int count = first->ncp;
    for (int j = 1; j <= L; ++j) {
        const CBezier* s = fg[std::size_t(j)];
        if (s->ncp != count ||
            !std::equal(first->Kn.begin(), first->Kn.begin() + first->knotsInUse(), s->Kn.begin(),
                        s->Kn.begin() + s->knotsInUse()))
            return false;  // sections over different knot ranges cannot be made one net
    }

    tsurf = true;
    takeUDirection(*this, *first);
    deg1 = 3;
    minpara1 = 0.0;
    maxpara1 = 1.0;
    Kn1.clear();
    Knot_Univer(L + 2, deg1, Kn1, 0.0, 1.0);
    N = count;
    CP.clear();
    for (int j = 0; j <= L; ++j) {
        const CBezier* s = fg[std::size_t(j)];
        CP.insert(CP.end(), s->CP.begin(), s->CP.begin() + count);
    }
    // Each u column through the sections, at the parameters j / L.
    C.assign(std::size_t(count) * std::size_t(L + 3), CVector(0, 0, 0, 1));
    for (int i = 0; i < count; ++i) {
        std::vector<CVector> column;
        for (int j = 0; j <= L; ++j)
            column.push_back(CP[std::size_t(j) * count + std::size_t(i)]);
        ContP.assign(std::size_t(L) + 3, CVector(0, 0, 0, 1));
        INT_curve(column, L, deg1, Kn1, Kn1, ContP.edit());
        for (int j = 0; j < L + 3; ++j)
            C[std::size_t(j) * count + std::size_t(i)] = withWeight(ContP[std::size_t(j)], 1.0);
    }
    ncp1 = L + 2;
    N1 = L + 3;
    ncp2 = deg2 = N2 = 0;
    return true;
}

// ---- revolution ----------------------------------------------------------------------------

bool CBezier::revolsurface(std::vector<CBezier*> fg, int l, bool)
{
    if (l < 2 || fg.size() < 2 || !fg[0] || !usableCurve(fg[1]) || fg[0]->CP.empty())
        return false;
    const CBezier* axis = fg[0];
    const CBezier* profile = fg[1];
    if (axis->ptbegin.size() < 2)
        return false;
    const CVector d1 = direction(axis->ptbegin[0], axis->ptbegin[1]);
    const double len1 = length(d1);
    if (!(len1 > 0))
        return false;
    const CVector O = axis->CP[0];
    if (liesOnAxis(*axis, *profile))
        return false;

    ncp = profile->ncp - 1;
    deg = profile->deg;
    minpara = profile->minpara;
    maxpara = profile->maxpara;
    Kn.assign(profile->Kn.begin(), profile->Kn.begin() + profile->knotsInUse());
    Para = profile->Para;
    N = ncp;
    N1 = 10;
    deg1 = 2;
    ncp1 = 8;
    Kn1 = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    minpara1 = 0.0;
    maxpara1 = 1.0;
    tsurf = revol = true;

    const std::vector<CVector> profilePoints(profile->CP.begin(), profile->CP.begin() + profile->ncp);
    revolveNet(profilePoints, O, d1, true, C);
    ncp2 = deg2 = N2 = 0;
    return true;
}

bool CBezier::liesOnAxis(const CBezier& axis, const CBezier& profile)
{
    if (axis.ptbegin.size() < 2 || axis.CP.empty())
        return true;
    const CVector d = direction(axis.ptbegin[0], axis.ptbegin[1]);
    const double len = length(d);
    if (!(len > 0))
        return true;
    const CVector u = unit(d);
    const CVector O = axis.CP[0];
    // A point off the line by a millionth of the axis is on it: the rounding of
    // coordinates typed or snapped onto the line moves no point further.
    const double tolerance = 1e-6 * std::max(len, 1.0);
    const std::size_t n = std::min(profile.CP.size(), std::size_t(std::max(profile.ncp, 0)));
    // A profile without control points is no curve to turn: that is not this test's to tell.
    if (n == 0)
        return false;
    for (std::size_t i = 0; i < n; ++i) {
        const CVector r = direction(O, profile.CP[i]);
        if (length(cross(r, u)) > tolerance)
            return false;
    }
    return true;
}

bool CBezier::isStraight() const
{
    const std::size_t n = std::min(CP.size(), std::size_t(std::max(ncp, 0)));
    if (n < 2)
        return false;
    // The line through the first point and the point farthest from it.
    const CVector O = CP[0];
    CVector far = O;
    double reach = 0;
    for (std::size_t i = 1; i < n; ++i) {
        const double d = length(direction(O, CP[i]));
        if (d > reach) {
            reach = d;
            far = CP[i];
        }
    }
    if (!(reach > 0))
        return false;
    const CVector u = unit(direction(O, far));
    // A point off the line by a millionth of the curve's reach is on it, as for the axis.
    const double tolerance = 1e-6 * std::max(reach, 1.0);
    for (std::size_t i = 1; i < n; ++i)
        if (length(cross(direction(O, CP[i]), u)) > tolerance)
            return false;
    return true;
}

void CBezier::revolveNet(const std::vector<CVector>& profile, CVector O, CVector axis, bool rational,
                         std::vector<CVector>& net)
{
    const double len1 = length(axis);
    const CVector d1(axis.x, axis.y, axis.z, 0);
    const CVector ud = unit(d1);
    const double r = rational ? 1.0 / std::sqrt(2.0) : 1.0;
    const double weights[9] = {1, r, 1, r, 1, r, 1, r, 1};
    const std::size_t rows = profile.size();
    net.assign(rows * 9, CVector(0, 0, 0, 1));
    for (std::size_t i = 0; i < rows; ++i) {
        const CVector P = profile[i];
        const CVector pt = direction(O, P);
        const double along = (pt.x * d1.x + pt.y * d1.y + pt.z * d1.z) / (len1 * len1);
        const CVector pd(d1.x * along, d1.y * along, d1.z * along, 0);
        const CVector d(pt.x - pd.x, pt.y - pd.y, pt.z - pd.z, 0);
        const CVector d2 = cross(ud, d);
        const CVector F(O.x + pd.x, O.y + pd.y, O.z + pd.z, 1);
        const CVector Q(F.x - d.x, F.y - d.y, F.z - d.z, 1);
        const CVector ring[9] = {P, P + d2, F + d2, Q + d2, Q, Q - d2, F - d2, P - d2, P};
        // Point k of circle i, stored u fastest: net[i + rows k]. A rational profile's
        // weight goes with its point round the circle.
        const double own = P.w > 0 ? P.w : 1.0;
        for (std::size_t k = 0; k < 9; ++k)
            net[i + rows * k] = withWeight(ring[k], weights[k] * own);
    }
}

// ---- extrusions ----------------------------------------------------------------------------

bool CBezier::extrussurface(std::vector<CBezier*> fg, int l)
{
    if (l < 1 || l > 3 || int(fg.size()) < l)
        return false;
    for (int j = 0; j < l; ++j)
        if (!usableCurve(fg[std::size_t(j)]))
            return false;
    const CBezier* curve = fg[0];
    if (l == 1) {
        const int count = curve->ncp;
        takeUDirection(*this, *curve);
        deg1 = 1;
        ncp1 = 1;
        N1 = 1;
        N = ncp;
        Kn1 = {0, 0, 1, 1};
        const CVector z = unit(CVector().getcoorz());
        const double e = EXTRUSC;
        C.assign(std::size_t(count) * 2, CVector(0, 0, 0, 1));
        for (int i = 0; i < count; ++i) {
            const CVector p = curve->CP[std::size_t(i)];
            C[std::size_t(i)] = withWeight(p, 1.0);
            C[std::size_t(count + i)] = CVector(p.x + z.x * e, p.y + z.y * e, p.z + z.z * e, 1.0);
        }
        tsurf = true;
        ncp2 = deg2 = N2 = 0;
        return true;
    }
    if (l == 2)
        return sweepsurface(*curve, *fg[1]);
    // l == 3: the loft of the two curves, its rows blended and carried along the path.
    const CBezier* path = fg[2];
    std::vector<CBezier*> two = {fg[0], fg[1]};
    if (!loftsurface(two, 2, -1))
        return false;
    const std::size_t cols = std::size_t(ncp) + 1;
    const std::vector<CVector> row0(C.begin(), C.begin() + std::ptrdiff_t(cols));
    const std::vector<CVector> row1(C.begin() + std::ptrdiff_t(cols), C.begin() + std::ptrdiff_t(2 * cols));
    ncp1 = path->ncp - 1;
    N1 = ncp1;
    deg1 = path->deg;
    Kn1.assign(path->Kn.begin(), path->Kn.begin() + path->knotsInUse());
    C.assign(cols * std::size_t(ncp1 + 1), CVector(0, 0, 0, 1));
    const CVector X = unit(CVector().getcoorx()), Y = unit(CVector().getcoory()), Z = unit(CVector().getcoorz());
    for (int j = 0; j <= ncp1; ++j) {
        const double f = ncp1 > 0 ? double(j) / ncp1 : 0.0;
        for (std::size_t i = 0; i < cols; ++i) {
            const CVector& a = row0[i];
            const CVector& b = row1[i];
            C[std::size_t(j) * cols + i] =
                CVector(a.x * (1 - f) + b.x * f, a.y * (1 - f) + b.y * f, a.z * (1 - f) + b.z * f, a.w);
        }
        if (j == 0 || j == ncp1)
            continue;
        // The inner rows follow the path: the offset from the row's first point to the
        // path point, along the work-plane axes.
        const CVector o = direction(C[std::size_t(j) * cols], path->CP[std::size_t(j)]);
        const CVector shift = X * o.x + Y * o.y + Z * o.z;
        for (std::size_t i = 0; i < cols; ++i) {
            CVector& q = C[std::size_t(j) * cols + i];
            q.x += shift.x;
            q.y += shift.y;
            q.z += shift.z;
        }
    }
    return true;
}

// ---- sweep ---------------------------------------------------------------------------------

namespace {

double dot(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A turn of space as the images of the three axes (the columns of its matrix).
struct Turn {
    CVector x{1, 0, 0, 0}, y{0, 1, 0, 0}, z{0, 0, 1, 0};
    CVector operator()(const CVector& v) const
    {
        return CVector(x.x * v.x + y.x * v.y + z.x * v.z, x.y * v.x + y.y * v.y + z.y * v.z,
                       x.z * v.x + y.z * v.y + z.z * v.z, 0);
    }
    // This turn followed by t.
    Turn then(const Turn& t) const { return Turn{t(x), t(y), t(z)}; }
};

// The least turn that takes the unit direction a onto the unit direction b (about
// their common perpendicular; half a turn about some perpendicular when opposite).
Turn turnBetween(const CVector& a, const CVector& b)
{
    CVector k = cross(a, b);
    const double s = length(k), c = dot(a, b);
    if (s < 1e-12) {
        if (c > 0)
            return Turn{};
        // Opposite: half a turn about any axis square to a.
        k = cross(a, std::abs(a.x) < 0.9 ? CVector(1, 0, 0, 0) : CVector(0, 1, 0, 0));
    }
    k = unit(k);
    const double angle = std::atan2(s, c);
    const double cs = std::cos(angle), sn = std::sin(angle);
    auto rotate = [&](const CVector& v) {
        const CVector kv = cross(k, v);
        const double kd = dot(k, v) * (1 - cs);
        return CVector(v.x * cs + kv.x * sn + k.x * kd, v.y * cs + kv.y * sn + k.y * kd,
                       v.z * cs + kv.z * sn + k.z * kd, 0);
    };
    return Turn{rotate(CVector(1, 0, 0, 0)), rotate(CVector(0, 1, 0, 0)), rotate(CVector(0, 0, 1, 0))};
}

// The normal of the plane of the points (Newell's sum about their centre c); zero for
// points on one line.
CVector planeNormal(const std::vector<CVector>& pts, const CVector& c)
{
    CVector n(0, 0, 0, 0);
    for (std::size_t i = 0; i < pts.size(); ++i) {
        const CVector a = direction(c, pts[i]), b = direction(c, pts[(i + 1) % pts.size()]);
        const CVector k = cross(a, b);
        n = CVector(n.x + k.x, n.y + k.y, n.z + k.z, 0);
    }
    return n;
}

// Sections a sweep lays along its path: enough for the path's spans, within what a
// knot list of the file holds (the loft's v knots are the sections plus six).
constexpr int kFewestSweepSections = 12, kMostSweepSections = 40;
// Samples of the path measured for its length.
constexpr int kSweepPathSamples = 256;

}  // namespace

bool CBezier::sweepsurface(const CBezier& profile, const CBezier& path)
{
    const int count = profile.ncp;
    const std::vector<CVector> section(profile.CP.begin(), profile.CP.begin() + count);
    CAABB bounds;
    for (const CVector& q : section)
        bounds.add(q);
    const CVector c = bounds.center();

    // The path measured along its length, so that the sections stand evenly along it.
    std::vector<double> knots(path.Kn.begin(), path.Kn.begin() + path.knotsInUse());
    const double u0 = knots[std::size_t(path.deg)], u1 = knots[std::size_t(path.ncp)];
    auto pointAt = [&](double u) { return NURBS(path.deg, path.CP, path.ncp, std::clamp(u, u0, u1), knots); };
    std::vector<double> us, along;
    CVector previous = pointAt(u0);
    double run = 0;
    for (int k = 0; k <= kSweepPathSamples; ++k) {
        const double u = u0 + (u1 - u0) * k / kSweepPathSamples;
        const CVector p = pointAt(u);
        run += length(direction(previous, p));
        previous = p;
        us.push_back(u);
        along.push_back(run);
    }
    if (!(run > 0) || !std::isfinite(run))
        return false;
    const int spans = std::max(path.ncp - path.deg, 1);
    const int sections = std::clamp(8 * spans + 1, kFewestSweepSections, kMostSweepSections);
    auto parameterAt = [&](double s) {
        const auto hi = std::lower_bound(along.begin(), along.end(), s);
        if (hi == along.begin())
            return u0;
        if (hi == along.end())
            return u1;
        const std::size_t i = std::size_t(hi - along.begin());
        const double f = (s - along[i - 1]) / std::max(along[i] - along[i - 1], 1e-300);
        return us[i - 1] + f * (us[i] - us[i - 1]);
    };
    const double h = (u1 - u0) * 1e-4;
    auto tangentAt = [&](double u) { return unit(direction(pointAt(std::max(u - h, u0)), pointAt(std::min(u + h, u1)))); };

    // The section stands square to the path where the path starts: a flat profile is
    // turned about its centre so that its plane faces along the path (a straight one
    // keeps its direction). A profile that stands away from the path start keeps that
    // offset unturned all along: the body follows the path's shape moved to the
    // profile, rather than swinging round the path as the path turns.
    const CVector start = pointAt(u0);
    CVector tangent = tangentAt(u0);
    if (length(tangent) == 0)
        return false;
    CVector n = unit(planeNormal(section, c));
    if (dot(n, tangent) < 0)
        n = CVector(-n.x, -n.y, -n.z, 0);
    const Turn square = length(n) > 0 ? turnBetween(n, tangent) : Turn{};
    std::vector<CVector> offsets;  // from the profile's centre, squared
    const CVector beside = direction(start, c);
    for (const CVector& q : section)
        offsets.push_back(square(direction(c, q)));

    // Each section is the squared profile carried to its place and turned as the path's
    // direction turns there, by the least turn from one section to the next (so the
    // section does not twist about the path).
    std::vector<CBezier*> rows;
    Turn frame;
    for (int j = 0; j < sections; ++j) {
        const double u = parameterAt(run * j / (sections - 1));
        const CVector t = tangentAt(u);
        if (length(t) > 0) {
            frame = frame.then(turnBetween(tangent, t));
            tangent = t;
        }
        const CVector p = pointAt(u);
        std::vector<CVector> pts;
        for (std::size_t i = 0; i < section.size(); ++i) {
            const CVector r = frame(offsets[i]);
            pts.push_back(CVector(p.x + beside.x + r.x, p.y + beside.y + r.y, p.z + beside.z + r.z, section[i].w));
        }
        auto* b = new CBezier();
        b->deg = profile.deg;
        b->ncp = count;
        b->Kn = profile.Kn;
        b->CP = pts;
        b->ContP = pts;
        rows.push_back(b);
    }
    const bool ok = loftsurface(rows, int(rows.size()), -1);
    for (CBezier* r : rows)
        delete r;
    if (!ok)
        return false;
    // The loft interpolates the sections' places; each column keeps the weight of its
    // profile point, so every section is the profile's own curve (a circle stays round).
    const std::size_t cols = std::size_t(ncp) + 1;
    for (std::size_t k = 0; k < C.size(); ++k)
        C[k].w = section[k % cols].w;
    return true;
}

// ---- corner patch --------------------------------------------------------------------------

bool CBezier::coonsurface(std::vector<CBezier*> fg, int l)
{
    if (l < 4 || fg.size() < 4)
        return false;
    for (int j = 0; j < 4; ++j)
        if (!usableCurve(fg[std::size_t(j)]))
            return false;
    // The corners: first and last control point of fg[0], then of fg[1].
    const CBezier* a = fg[0];
    const CBezier* b = fg[1];
    const std::vector<CVector> corners = {a->CP[0], a->CP[std::size_t(a->ncp) - 1], b->CP[0],
                                          b->CP[std::size_t(b->ncp) - 1]};
    // The bicubic patch that interpolates the 2 x 2 grid (4 x 4 points), whatever the
    // point counts of the curves.
    deg = deg1 = 3;
    Kn.clear();
    Knot_Univer(3, deg, Kn, 0.0, 1.0);
    Kn1 = Kn;
    std::vector<double> T = Kn;
    C = INT_surface(corners, 1, 1, 3, 3, Kn, Kn1, T, T);
    if (C.size() != 16)
        return false;
    for (CVector& p : C)
        p.w = 1.0;
    ncp = ncp1 = 3;
    N = N1 = 3;
    ncp2 = deg2 = N2 = 0;
    minpara = minpara1 = 0.0;
    maxpara = maxpara1 = 1.0;
    tsurf = true;
    return true;
}

// ---- thickness -----------------------------------------------------------------------------

void CBezier::thicken(float t)
{
    ncp2 = 1;
    deg2 = 1;
    N2 = 1;
    Para2 = {0.0, 1.0};
    Kn2 = {0.0, 0.0, 1.0, 1.0};
    const std::size_t layer = std::size_t(ncp + 1) * std::size_t(ncp1 + 1);
    C.resize(layer * 2, CVector(0, 0, 0, 1));
    const int cols = ncp + 1;
    auto at = [&](int i, int k) -> const CVector& { return C[std::size_t(i) * cols + std::size_t(k)]; };
    for (int i = 0; i <= ncp1; ++i) {
        for (int k = 0; k <= ncp; ++k) {
            // The net's own tangents at the point: along the row and across the rows,
            // one-sided at the ends.
            const int k0 = std::max(k - 1, 0), k1 = std::min(k + 1, ncp);
            const int i0 = std::max(i - 1, 0), i1 = std::min(i + 1, ncp1);
            CVector g = direction(at(i, k0), at(i, k1));
            CVector e = direction(at(i0, k), at(i1, k));
            CVector n = unit(cross(g, e));
            if (length(n) == 0) {
                // A collapsed row or column (a pole): the normal of the row's chord.
                g = direction(at(i, 0), at(i, ncp));
                e = direction(at(0, k), at(ncp1, k));
                n = unit(cross(g, e));
            }
            const CVector& p = at(i, k);
            C[layer + std::size_t(i) * cols + std::size_t(k)] =
                CVector(p.x + n.x * t, p.y + n.y * t, p.z + n.z * t, p.w);
        }
    }
}

// ---- handles -------------------------------------------------------------------------------

void CBezier::saddvec(std::vector<CVector> begin, std::vector<CVector> end)
{
    ptbegin = std::move(begin);
    ptend = std::move(end);
    std::size_t i = 0;
    for (auto it = mesh.vbegin(); it != mesh.vend() && i < ptbegin.size(); ++it, ++i)
        it->second->updatev(ptbegin[i]);
    updatecore();
}

void CBezier::addvec(std::vector<CVector> begin, std::vector<CVector> end)
{
    if (surf)
        saddvec(std::move(begin), std::move(end));
}

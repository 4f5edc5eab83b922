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

// The sweep's scale 1/cos(a) grows without bound as a bend nears a right angle; the
// cosine is held away from 0 by this much (a scale of 10 at most).
constexpr double kMinSweepCos = 0.1;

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
        // Point k of circle i, stored u fastest: net[i + rows k].
        for (std::size_t k = 0; k < 9; ++k)
            net[i + rows * k] = withWeight(ring[k], weights[k]);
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
    if (l == 2) {
        // Copies of the profile at the path's control points, each turned by the bend
        // there and scaled to keep the sweep's width, then lofted.
        const CBezier* path = fg[1];
        const int count = curve->ncp;
        const int last = path->ncp - 1;
        CAABB bounds;
        for (int i = 0; i < count; ++i) {
            CVector q = curve->CP[std::size_t(i)];
            bounds.add(q);
        }
        const CVector c = bounds.center();
        const std::vector<CVector>& P = path->CP;
        std::vector<CBezier*> rows;
        auto row = [&](const std::vector<CVector>& pts) {
            auto* b = new CBezier();
            b->deg = curve->deg;
            b->ncp = count;
            b->Kn = curve->Kn;
            b->CP = pts;
            b->ContP = pts;
            rows.push_back(b);
        };
        row(std::vector<CVector>(curve->CP.begin(), curve->CP.begin() + count));
        CTVector tv;
        tv.pushTransform();
        for (int j = 1; j <= last; ++j) {
            const CVector t = direction(P[0], P[std::size_t(j)]);
            // The bend at the point: the incoming chord minus the outgoing one, the
            // last chord itself at the path's end.
            CVector bend = direction(P[std::size_t(j) - 1], P[std::size_t(j)]);
            if (j < last) {
                const CVector out = direction(P[std::size_t(j)], P[std::size_t(j) + 1]);
                bend = CVector(bend.x - out.x, bend.y - out.y, bend.z - out.z, 0);
            }
            const double a = (bend.x == 0 && bend.y == 0 && bend.z == 0) ? 0.0 : argu(bend, 0);
            double s = 1.0;
            if (j < last) {
                const double ca = std::cos(a);
                s = 1.0 / (std::abs(ca) < kMinSweepCos ? std::copysign(kMinSweepCos, ca) : ca);
            }
            tv.pushUnit();
            tv.Translate(CVector(-c.x, -c.y, -c.z, 0));
            tv.TRotate(a);
            tv.Scale(s, s, s);
            tv.Translate(t);
            tv.Translate(CVector(c.x, c.y, c.z, 0));
            tv.endT();
            std::vector<CVector> pts;
            for (int i = 0; i < count; ++i) {
                CVector q;
                q.assign(curve->CP[std::size_t(i)], 1);
                q.w = curve->CP[std::size_t(i)].w;
                pts.push_back(q);
            }
            row(pts);
        }
        tv.popTransform();
        const bool ok = loftsurface(rows, int(rows.size()), -1);
        for (CBezier* r : rows)
            delete r;
        return ok;
    }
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

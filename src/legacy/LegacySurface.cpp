// CLegacySurface: degree elevation of a curve and of the figure's net, the surface
// point with one knot vector, the de Boor surface point and the row and column
// parameters of a net.
#include "legacy/LegacySurface.h"

#include "legacy/LegacyKnots.h"

#include <algorithm>
#include <cmath>

namespace {

// A row whose weighted basis sum is 0 yields 0 instead of a division by zero.
double ratio(double num, double den)
{
    return den != 0 ? num / den : 0.0;
}

// Raises each list of lines (all on the knots V, last index n, degree p) to degree
// target; every line ends with the same count and knots.
bool elevateLines(std::vector<std::vector<CVector>>& lines, int& n, int& p, std::vector<double>& V, int target)
{
    // One pass raises all lines by one degree. lines must hold at least one line, since p grows
    // only through a line's result. A target at or below p changes nothing.
    while (p < target) {
        int nn = n, pp = p;
        std::vector<double> VV;
        for (auto& line : lines) {
            // degelWeighted overwrites its arguments, so each line starts from copies of the same
            // n, p and V. After a refusal some lines may already be raised; SUdegel therefore
            // passes copies of the net.
            int nl = n, pl = p;
            std::vector<double> Vl = V;
            if (!legacy::degelWeighted(nl, pl, Vl, line))
                return false;
            nn = nl;
            pp = pl;
            VV = Vl;
        }
        n = nn;
        p = pp;
        V = VV;
    }
    return true;
}

}  // namespace

bool CLegacySurface::BSdegelv(CBezier* fig, int)
{
    if (!fig)
        return false;
    // ncp counts points for this curve, so the last index is one less; in SUdegel the same field
    // is itself the last index.
    const int p = fig->deg, n = fig->ncp - 1;
    if (p < 1 || n < p || int(fig->CP.size()) < n + 1 || int(fig->Kn.size()) < n + p + 2)
        return false;
    const std::vector<double> U(fig->Kn.begin(), fig->Kn.begin() + n + p + 2);
    const std::vector<CVector> P(fig->CP.begin(), fig->CP.begin() + n + 1);
    // legacy::degel blends x, y and z without weights, so a rational curve is refused.
    for (const CVector& q : P)
        if (q.w != 1)
            return false;
    // The curve in Bezier segments, each raised one degree.
    int ne = n, pe = p;
    std::vector<double> Ve = U;
    std::vector<CVector> Qe;
    if (!legacy::degel(ne, pe, Ve, P, Qe))
        return false;
    // The elevated curve keeps its continuity at each knot, so each knot value is
    // needed one more time only.
    std::vector<double> Kc;
    // Degree and multiplicity both rise by one, which leaves their difference, the continuity, as
    // it was. {0, 0, 0, 0.5, 1, 1, 1} of degree 2 becomes four zeros, 0.5 twice and four ones.
    for (std::size_t i = 0; i < U.size(); ++i) {
        Kc.push_back(U[i]);
        if (i + 1 == U.size() || U[i + 1] != U[i])
            Kc.push_back(U[i]);
    }
    // Ten knots at degree 3 give nc = 5, so six points, against the seven of the separate Bezier
    // segments.
    const int nc = int(Kc.size()) - pe - 2;
    // Its control points over Kc: interpolation at the Greville abscissae of Kc,
    // which reproduces any curve of that space.
    std::vector<double> T(std::size_t(pe + nc) + 1, 0.0);
    std::vector<CVector> pts;
    // The parameters are stored from T[pe] on because INT_curveI reads them there. Bspline is
    // handed the number of points, ne + 1, not the last index.
    for (int i = 0; i <= nc; ++i) {
        double g = 0;
        for (int k = i + 1; k <= i + pe; ++k)
            g += Kc[std::size_t(k)];
        g /= pe;
        T[std::size_t(pe + i)] = g;
        pts.push_back(CBezier::Bspline(pe, Qe, ne + 1, g, Ve));
    }
    std::vector<CVector> Pc;
    if (!legacy::INT_curveI(pts, nc, pe, Kc, T, Pc))
        return false;
    // INT_curveI writes only x, y and z, so the weights are set here.
    Pc.resize(std::size_t(nc) + 1);
    for (CVector& q : Pc)
        q.w = 1;
    // Refined back to the Bezier segments it must give the elevated segments again.
    std::vector<CVector> check = Pc;
    if (!legacy::Oslo(pe, Kc, Ve, check, nc, ne))
        return false;
    // The tolerance grows with the largest coordinate and does not sink below 1e-9: with
    // coordinates up to 500 it is 5e-7 for the summed differences of a point.
    double scale = 1;
    for (const CVector& q : Qe)
        scale = std::max({scale, std::fabs(q.x), std::fabs(q.y), std::fabs(q.z)});
    for (int i = 0; i <= ne; ++i) {
        const CVector& a = check[std::size_t(i)];
        const CVector& e = Qe[std::size_t(i)];
        if (std::fabs(a.x - e.x) + std::fabs(a.y - e.y) + std::fabs(a.z - e.z) > 1e-9 * scale)
            return false;
    }
    // All refusals lie above, so the figure changes completely or not at all. The points go to b
    // as well, with ncpe as their count.
    fig->deg = pe;
    fig->Kn = Kc;
    fig->CP = Pc;
    fig->ncp = nc + 1;
    b.P = Pc;
    b.CP = Pc;
    b.ncpe = nc + 1;
    return true;
}

// Raises the net to degree du along u and dv along v, one direction after the other, keeping the
// weights. A direction already at its target degree keeps its knots and points.
bool CLegacySurface::SUdegel(int du, int dv)
{
    int nu = b.ncp, nv = b.ncp1, pu = b.deg, pv = b.deg1;
    if (nu < 0 || nv < 0 || pu < 0 || pv < 0)
        return false;
    const std::size_t su = std::size_t(nu) + 1, sv = std::size_t(nv) + 1;
    if (b.C.size() < su * sv || int(b.Kn.size()) < nu + pu + 2 || int(b.Kn1.size()) < nv + pv + 2)
        return false;
    std::vector<double> U(b.Kn.begin(), b.Kn.begin() + nu + pu + 2), V(b.Kn1.begin(), b.Kn1.begin() + nv + pv + 2);
    // u runs fastest in b.C, so line k is a contiguous block of su points that share one place in
    // v.
    std::vector<std::vector<CVector>> rows(sv);
    for (std::size_t k = 0; k < sv; ++k)
        rows[k].assign(b.C.begin() + std::ptrdiff_t(k * su), b.C.begin() + std::ptrdiff_t((k + 1) * su));
    if (!elevateLines(rows, nu, pu, U, du))
        return false;
    // The raised rows are regrouped by u index. nu is already the new last index here, so there
    // may be more columns than the old net had.
    std::vector<std::vector<CVector>> cols(std::size_t(nu) + 1);
    for (std::size_t i = 0; i < cols.size(); ++i)
        for (std::size_t k = 0; k < sv; ++k)
            cols[i].push_back(rows[k][i]);
    if (!elevateLines(cols, nv, pv, V, dv))
        return false;
    const std::size_t ru = std::size_t(nu) + 1;
    // Writing back with the new row length ru restores the order with u fastest. b is assigned
    // only after both directions succeeded.
    std::vector<CVector> C(ru * (std::size_t(nv) + 1));
    for (std::size_t i = 0; i < ru; ++i)
        for (std::size_t k = 0; k <= std::size_t(nv); ++k)
            C[ru * k + i] = cols[i][k];
    b.C = C;
    b.ncp = nu;
    b.ncp1 = nv;
    b.deg = pu;
    b.deg1 = pv;
    b.Kn = U;
    b.Kn1 = V;
    return true;
}

// Both directions share one degree, knot vector and last index, so P must be a square net of (n +
// 1) by (n + 1) points with u along the rows.
CVector CLegacySurface::NURBS(int p, std::vector<CVector> P, int n, double u, double v, const std::vector<double>& U)
{
    const CVector none(0, 0, 0, 1);
    if (n < 0 || p < 0 || P.size() < std::size_t(n + 1) * std::size_t(n + 1) || int(U.size()) < n + p + 2)
        return none;
    const std::size_t s = std::size_t(n) + 1;
    std::vector<double> Nu(s), Nv(s);
    for (int i = 0; i <= n; ++i) {
        Nu[std::size_t(i)] = CBezier::compute_base(p, u, U, i, n);
        Nv[std::size_t(i)] = CBezier::compute_base(p, v, U, i, n);
    }
    // Each row blended in u with its weights, then the row points without weights.
    double x = 0, y = 0, z = 0, sv = 0;
    // Dividing by su inside the row cancels a common weight: a row with all weights 5 counts
    // exactly like one with weights 1. This differs from the usual rational surface, which divides
    // once at the end.
    for (std::size_t j = 0; j < s; ++j) {
        double rx = 0, ry = 0, rz = 0, su = 0;
        for (std::size_t i = 0; i < s; ++i) {
            const CVector& q = P[s * j + i];
            const double a = Nu[i] * q.w;
            rx += a * q.x;
            ry += a * q.y;
            rz += a * q.z;
            su += a;
        }
        x += Nv[j] * ratio(rx, su);
        y += Nv[j] * ratio(ry, su);
        z += Nv[j] * ratio(rz, su);
        sv += Nv[j];
    }
    return CVector(ratio(x, sv), ratio(y, sv), ratio(z, sv), 1);
}

// Evaluates the surface as a curve of curves: each row gives one point at u, and these n + 1
// points control a curve in v. Here m is the last index within a row and n the last row.
CVector CLegacySurface::surface_Boor(const std::vector<CVector>& P, int m, int n, int p, int q, double u, double v,
                                     const std::vector<double>& U, const std::vector<double>& V)
{
    const CVector none(0, 0, 0, 1);
    if (m < p || n < q || p < 0 || q < 0 || P.size() < std::size_t(m + 1) * std::size_t(n + 1)
        || int(U.size()) < m + p + 2 || int(V.size()) < n + q + 2)
        return none;
    // The negated comparisons refuse a NaN parameter too. Both ends of the range are accepted.
    if (!(U[std::size_t(p)] <= u && u <= U[std::size_t(m + 1)]) || !(V[std::size_t(q)] <= v && v <= V[std::size_t(n + 1)]))
        return none;
    const std::size_t su = std::size_t(m) + 1;
    std::vector<CVector> R;
    for (int j = 0; j <= n; ++j) {
        const std::vector<CVector> row(P.begin() + std::ptrdiff_t(su * std::size_t(j)),
                                       P.begin() + std::ptrdiff_t(su * std::size_t(j + 1)));
        R.push_back(CBezier::Bspline(p, row, m + 1, u, U));
    }
    CVector r = CBezier::Bspline(q, R, n + 1, v, V);
    r.w = 1;
    return r;
}

namespace {

double mean(const std::vector<double>& t)
{
    double s = 0;
    for (double x : t)
        s += x;
    return t.empty() ? 0.0 : s / double(t.size());
}

// The uniform parameters of count points on [0, 1].
std::vector<double> uniformParameters(int count)
{
    // A single point gets 0, as the loop that divides by count - 1 does not run.
    std::vector<double> t(std::size_t(std::max(count, 0)), 0.0);
    for (int i = 1; i < count; ++i)
        t[std::size_t(i)] = double(i) / (count - 1);
    return t;
}

// Guards the four routines below, where the net has m + 1 rows of n + 1 points, so n is the last
// index within a row.
bool netFits(const std::vector<CVector>& point, int m, int n)
{
    return m >= 0 && n >= 0 && point.size() >= std::size_t(m + 1) * std::size_t(n + 1);
}

}  // namespace

// Gives one value per row, the mean of that row's chord parameters. A row with points at x = 0, 1
// and 4 has parameters 0, 0.25 and 1, and so contributes 1.25 / 3.
std::vector<double> CLegacySurface::surface_KnotCLR(const std::vector<CVector>& point, int m, int n)
{
    if (!netFits(point, m, n))
        return {};
    std::vector<double> vs(std::size_t(m) + 1, 0.0);
    const std::size_t s = std::size_t(n) + 1;
    for (std::size_t i = 0; i < vs.size(); ++i) {
        const std::vector<CVector> row(point.begin() + std::ptrdiff_t(s * i), point.begin() + std::ptrdiff_t(s * (i + 1)));
        vs[i] = mean(legacy::Para_chord(0, 1, row, n));
    }
    return vs;
}

// The counterpart along the columns: column j is gathered with a stride of one row, and the answer
// has n + 1 values.
std::vector<double> CLegacySurface::surface_KnotCLC(const std::vector<CVector>& point, int m, int n)
{
    if (!netFits(point, m, n))
        return {};
    std::vector<double> s(std::size_t(n) + 1, 0.0);
    const std::size_t w = std::size_t(n) + 1;
    for (std::size_t j = 0; j < s.size(); ++j) {
        std::vector<CVector> col;
        for (std::size_t k = 0; k <= std::size_t(m); ++k)
            col.push_back(point[w * k + j]);
        s[j] = mean(legacy::Para_chord(0, 1, col, m));
    }
    return s;
}

std::vector<double> CLegacySurface::surface_KnotUSC(int m, int n, const std::vector<CVector>& point)
{
    if (!netFits(point, m, n))
        return {};
    // Uniform parameters depend only on the count, so all columns share one mean: 0.5 from two
    // rows on, 0 for a single row. The points serve only for the size check.
    return std::vector<double>(std::size_t(n) + 1, mean(uniformParameters(m + 1)));
}

std::vector<double> CLegacySurface::surface_KnotUSR(int m, int n, const std::vector<CVector>& point)
{
    if (!netFits(point, m, n))
        return {};
    // Here the mean comes from the n + 1 points of a row and is repeated for each of the m + 1
    // rows.
    return std::vector<double>(std::size_t(m) + 1, mean(uniformParameters(n + 1)));
}

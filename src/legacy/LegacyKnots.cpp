/*
 * Reshapes B-spline curves held as plain knot and point lists, and derives the parameters and
 * knots for fitting new ones. Insertion that moves control points rests on insertOnce: insertknot
 * repeats it for one value, Oslo runs it for the surplus knots of a finer vector, and degel uses
 * insertknot to cut a curve into Bezier segments before elevating them. A fit can run from
 * Para_chord through Knot_deBoor or Grev_knot1 to INT_curveI, which reads its parameters from T[p]
 * on. No state is shared between calls, and sizes are checked by the callers of insertOnce, not
 * inside it.
 */
#include "legacy/LegacyKnots.h"

#include "platform/Types.h"

#include <algorithm>
#include <cmath>

namespace legacy {

namespace {

// Repeated knots make spans of width 0, and the spline formulas take such a term as 0. The test is
// exact, so a tiny non-zero den still divides.
double ratio(double num, double den)
{
    return den != 0 ? num / den : 0.0;
}

// Homogeneous blend (1 - a) l + a h of weighted points.
CVector blend(const CVector& l, const CVector& h, double a)
{
    // Coordinates are multiplied by their weights before blending and divided by the blended
    // weight after. With l.x = 0 at weight 1, h.x = 4 at weight 3 and a = 0.5, w is 2 and x is 6 /
    // 2 = 3, where a plain blend would give 2.
    const double w = (1 - a) * l.w + a * h.w;
    CVector r;
    r.w = w;
    const double lx = l.x * l.w, ly = l.y * l.w, lz = l.z * l.w;
    const double hx = h.x * h.w, hy = h.y * h.w, hz = h.z * h.w;
    const double x = (1 - a) * lx + a * hx, y = (1 - a) * ly + a * hy, z = (1 - a) * lz + a * hz;
    r.x = ratio(x, w);
    r.y = ratio(y, w);
    r.z = ratio(z, w);
    return r;
}

// The span k with U[k] <= t < U[k + 1] (the last such), -1 when none; within 0..m.
int spanOf(double t, const std::vector<double>& U, int m)
{
    // The half-open test skips empty spans and leaves the last knot in none. For U = {0, 0, 0, 1,
    // 1, 1} and m = 5, t = 0 gives 2 and t = 1 gives -1, which callers take as a refusal.
    int k = -1;
    for (int i = 0; i < m && i + 1 < int(U.size()); ++i)
        if (U[std::size_t(i)] <= t && t < U[std::size_t(i + 1)])
            k = i;
    return k;
}

// Longer lists pass too, so the callers count by n and p and not by U.size().
bool knotsFit(const std::vector<double>& U, int n, int p)
{
    return n >= 0 && p >= 0 && int(U.size()) >= n + p + 2;
}

// One knot t into U and P[0..n] (Boehm), multiplicity s before.
void insertOnce(double t, int p, std::vector<double>& U, std::vector<CVector>& P, int n)
{
    // Nothing is checked here: the caller must have room for n + 2 points in P and a t whose span
    // lies in p..n, or the indices below leave the lists.
    const int m = n + p + 1;
    const int k = spanOf(t, U, m);
    int s = 0;
    for (int i = 0; i <= m; ++i)
        s += U[std::size_t(i)] == t;
    // The new points form in Q because a blend written straight into P[i] would destroy the old
    // point that the next blend reads as its lower neighbour.
    std::vector<CVector> Q(std::size_t(n) + 2);
    for (int i = 0; i <= k - p; ++i)
        Q[std::size_t(i)] = P[std::size_t(i)];
    // The points whose influence reaches t are replaced by blends. For p = 2, U = {0, 0, 0, 1, 1,
    // 1} and t = 0.5, k is 2 and s is 0, so Q[1] and Q[2] are midpoints of neighbours (a = 0.5
    // both times), while Q[0] = P[0] and Q[3] = P[2].
    for (int i = k - p + 1; i <= k - s; ++i) {
        const double a = ratio(t - U[std::size_t(i)], U[std::size_t(i + p)] - U[std::size_t(i)]);
        Q[std::size_t(i)] = blend(P[std::size_t(i - 1)], P[std::size_t(i)], a);
    }
    // The remaining points move up one place. The max matters once s exceeds p: starting from k -
    // s + 1 would then overwrite points already copied by the first loop.
    for (int i = std::max(k - s, k - p) + 1; i <= n + 1; ++i)
        Q[std::size_t(i)] = P[std::size_t(i - 1)];
    std::copy(Q.begin(), Q.end(), P.begin());
    // Going in after index k, the last knot not above t, keeps U sorted.
    U.insert(U.begin() + k + 1, t);
}

}  // namespace

bool insertknot(double t, int h, int p, std::vector<double>& U, std::vector<CVector>& P, int n)
{
    if (!knotsFit(U, n, p) || int(P.size()) < n + 1 || h < 1)
        return false;
    const int m = n + p + 1;
    // spanOf gives the last span that holds t, so an index below p means t lies before the first
    // point where p + 1 basis functions overlap. The upper limit n is tested further down.
    if (spanOf(t, U, m) < p)
        return false;  // outside the curve's range (or in a clamped end's empty spans)
    int s = 0;
    for (int i = 0; i < m; ++i)
        s += U[std::size_t(i)] == t;
    // Multiplicity p + 1 already splits the curve at t, so h may only fill what is left: for p = 3
    // and a knot present twice, h can be 1 or 2.
    if (h + s > p + 1 || spanOf(t, U, m) > n)
        return false;
    // Knots past index m are cut off, so that U ends with exactly the n + h + p + 2 knots of the
    // new curve. Points beyond P[n + h] stay as they are.
    U.resize(std::size_t(m) + 1);
    if (int(P.size()) < n + h + 1)
        P.resize(std::size_t(n + h) + 1);
    // The last index grows by one per round, and insertOnce finds the span and multiplicity afresh
    // from the grown list.
    for (int r = 0; r < h; ++r)
        insertOnce(t, p, U, P, n + r);
    return true;
}

void insertknotU(double t, int h, int p, std::vector<double>& U, int n)
{
    const int m = n + p + 1;
    if (h < 1 || m < 0 || int(U.size()) < m + 1)
        return;
    // The search stops at the first match, which may be a knot equal to t, even the last one. So t
    // = U[m] is accepted here although insertknot refuses it, and there is no limit on
    // multiplicity.
    int k = -1;
    for (int i = 0; i <= m && k < 0; ++i)
        if ((i < m && U[std::size_t(i)] <= t && t < U[std::size_t(i + 1)]) || U[std::size_t(i)] == t)
            k = i;
    if (k < 0)
        return;
    U.resize(std::size_t(m) + 1);
    U.insert(U.begin() + k + 1, std::size_t(h), t);
}

bool Oslo(int p, const std::vector<double>& B, const std::vector<double>& T, std::vector<CVector>& P, int n, int m)
{
    // m < n is refused because refinement can only add points. The count of surplus knots is m -
    // n, which is what lets Q below be sized once.
    if (!knotsFit(B, n, p) || !knotsFit(T, m, p) || int(P.size()) < n + 1 || m < n)
        return false;
    // T refines B when each knot of B occurs in T at least as often: the new points
    // are those of inserting the knots T has in excess, one at a time.
    std::vector<double> b(B.begin(), B.begin() + n + p + 2), t(T.begin(), T.begin() + m + p + 2);
    std::vector<double> extra;
    std::size_t i = 0, j = 0;
    // Both sorted lists are walked together. Equal heads pair off; a smaller head in t is surplus.
    // B = {0, 0, 1, 1} against T = {0, 0, 0.5, 1, 1} leaves 0.5 in extra, while a T without one of
    // B's knots ends in a refusal.
    while (i < b.size() || j < t.size()) {
        if (j == t.size())
            return false;
        if (i < b.size() && b[i] == t[j]) {
            ++i;
            ++j;
        } else if (i == b.size() || t[j] < b[i]) {
            extra.push_back(t[j++]);
        } else {
            return false;  // a knot of B missing from T
        }
    }
    std::vector<double> U = b;
    // The work is done on copies, since a refusal can still come halfway through the insertions
    // and P must then be unchanged.
    std::vector<CVector> Q(P.begin(), P.begin() + n + 1);
    Q.resize(std::size_t(m) + 1);
    int cur = n;
    for (double x : extra) {
        // The span is looked up in the grown U, with cur as its last index. A surplus copy of the
        // final knot lies in no span, gives -1 and is refused.
        const int k = spanOf(x, U, cur + p + 1);
        if (k < p || k > cur)
            return false;  // a new knot outside the curve's range
        insertOnce(x, p, U, Q, cur);
        ++cur;
    }
    if (int(P.size()) < m + 1)
        P.resize(std::size_t(m) + 1);
    std::copy(Q.begin(), Q.begin() + m + 1, P.begin());
    return true;
}

CVector insert_Boor(double t, int p, const std::vector<double>& U, const std::vector<CVector>& P, int n)
{
    const int m = n + p + 1;
    const CVector none = CVector(CPoint(-1, -1));
    if (!knotsFit(U, n, p) || int(P.size()) < n + 1)
        return none;
    // s is the multiplicity of t, h the number of blending rounds and k the last knot not above t.
    // Strictly inside a span this is s = 0 and h = p; on a knot, each copy found costs one round.
    int s = 0, h = 0, k = -1;
    for (int i = 0; i <= m; ++i) {
        if (i < m && U[std::size_t(i)] < t && t < U[std::size_t(i + 1)]) {
            s = 0;
            h = p;
            k = i;
        }
        if (U[std::size_t(i)] == t) {
            ++s;
            h = p - s;
            k = i;
        }
    }
    // With multiplicity p or more no round is left, and k outside p..n would take points from
    // beyond the list.
    if (h <= 0 || k - p < 0 || k > n)
        return none;
    // Only the p + 1 points P[k - p..k] shape the curve at t, so index i of the formulas is d[i -
    // (k - p)].
    std::vector<CVector> d(P.begin() + (k - p), P.begin() + k + 1);
    // Going down in i keeps d[i - 1] at its value from the previous round. For p = 2 on {0, 0, 0,
    // 1, 1, 1} at t = 0.5, two rounds with a = 0.5 leave P0 / 4 + P1 / 2 + P2 / 4 in the last
    // place. Weights take no part.
    for (int r = 1; r <= h; ++r)
        for (int i = k - s; i >= k - p + r; --i) {
            const double a = ratio(t - U[std::size_t(i)], U[std::size_t(i + p - r + 1)] - U[std::size_t(i)]);
            const CVector& l = d[std::size_t(i - 1 - (k - p))];
            const CVector& hi = d[std::size_t(i - (k - p))];
            CVector q;
            q.x = (1 - a) * l.x + a * hi.x;
            q.y = (1 - a) * l.y + a * hi.y;
            q.z = (1 - a) * l.z + a * hi.z;
            d[std::size_t(i - (k - p))] = q;
        }
    return d[std::size_t(k - s - (k - p))];
}

std::vector<double> Knot_UniverSp(double min, double, int n, int p)
{
    if (n < 0 || p < 0)
        return {};
    // Filling with 1 first supplies the closing knots. n = 3, p = 2 and min = 0 give 0, 0, 0, 0.5,
    // 1, 1, 1; the second argument has no effect.
    std::vector<double> V(std::size_t(n + p) + 2, 1.0);
    for (int j = 0; j <= p; ++j)
        V[std::size_t(j)] = min;
    for (int j = p + 1; j <= n; ++j)
        V[std::size_t(j)] = double(j) / (n + p + 1);
    return V;
}

namespace {

std::vector<double> uniform(double min, double max, int n)
{
    // For n = 0 the loop does not run, so there is no division by zero and the answer is min
    // alone.
    std::vector<double> T(std::size_t(n) + 1, min);
    for (int i = 1; i <= n; ++i)
        T[std::size_t(i)] = min + (max - min) * i / n;
    return T;
}

}  // namespace

std::vector<double> Para_chord(double min, double max, const std::vector<CVector>& point, int n)
{
    if (n < 0 || int(point.size()) < n + 1)
        return {};
    // The sums of |dx| and |dy| run separately and are joined by hypot, which is not the path
    // length. Points (0, 0), (3, 0), (3, 4) give 0, 3, 5 and so 0, 0.6, 1 on [0, 1], where true
    // chord lengths would put the middle at 3/7. Neither sum can fall, so the parameters do not
    // decrease.
    std::vector<double> sx(std::size_t(n) + 1, 0.0), sy(std::size_t(n) + 1, 0.0);
    for (int i = 1; i <= n; ++i) {
        sx[std::size_t(i)] = sx[std::size_t(i - 1)] + std::fabs(point[std::size_t(i)].x - point[std::size_t(i - 1)].x);
        sy[std::size_t(i)] = sy[std::size_t(i - 1)] + std::fabs(point[std::size_t(i)].y - point[std::size_t(i - 1)].y);
    }
    const double L = std::hypot(sx[std::size_t(n)], sy[std::size_t(n)]);
    if (n == 0 || !(L > 0))
        return n == 0 ? std::vector<double>{min} : uniform(min, max, n);
    std::vector<double> T(std::size_t(n) + 1);
    for (int j = 0; j <= n; ++j)
        T[std::size_t(j)] = min + (max - min) * std::hypot(sx[std::size_t(j)], sy[std::size_t(j)]) / L;
    return T;
}

void Para_chord(double min, double max, const std::vector<CVector>& point, int n, std::vector<double>& T)
{
    if (n < 0 || int(point.size()) < n + 1)
        return;
    double d = 0;
    for (int i = 1; i <= n; ++i)
        d += absc(point[std::size_t(i)] - point[std::size_t(i - 1)], false);
    // The negated test also sends a NaN length to the uniform parameters.
    if (n == 0 || !(d > 0)) {
        T = n == 0 ? std::vector<double>{min} : uniform(min, max, n);
        return;
    }
    T.assign(std::size_t(n) + 1, 0.0);
    T[0] = min;
    for (int i = 1; i < n; ++i)
        T[std::size_t(i)] = T[std::size_t(i - 1)]
                            + (max - min) * absc(point[std::size_t(i)] - point[std::size_t(i - 1)], false) / d;
    // Set outright, so that rounding in the running sum cannot leave the last parameter beside
    // max.
    T[std::size_t(n)] = max;
}

void Knot_deBoor(int n, int p, const std::vector<double>& T, std::vector<double>& U)
{
    // U is emptied before T is read, so the two must be different lists.
    U.clear();
    if (p < 1 || n < p || int(T.size()) < n)
        return;
    U.assign(std::size_t(n + p) + 2, 1.0);
    for (int j = 0; j <= p; ++j)
        U[std::size_t(j)] = 0.0;
    // The averages use T[1..n - 1], which is why n parameters are enough. For n = 3, p = 2 and T =
    // {0, 0.25, 0.5, 1} the one interior knot is (0.25 + 0.5) / 2 = 0.375.
    for (int j = 1; j <= n - p; ++j) {
        double sum = 0;
        for (int k = j; k <= j + p - 1; ++k)
            sum += T[std::size_t(k)];
        U[std::size_t(p + j)] = sum / p;
    }
}

std::vector<double> Grev_knot1(int n, int p, const std::vector<double>& T, std::vector<double>& Kn)
{
    Knot_deBoor(n, p, T, Kn);
    if (Kn.empty())
        return {};
    // Each abscissa is the mean of p consecutive knots after index i. The knots {0, 0, 0, 0.375,
    // 1, 1, 1} with p = 2 give 0, 0.1875, 0.6875, 1, so the ends fall on the ends of the curve.
    std::vector<double> g(std::size_t(n) + 1, 0.0);
    for (int i = 0; i <= n; ++i) {
        double sum = 0;
        for (int k = i + 1; k <= i + p; ++k)
            sum += Kn[std::size_t(k)];
        g[std::size_t(i)] = sum / p;
    }
    return g;
}

namespace {

// N(j, p)(u) by Cox-de Boor, the last basis function 1 at the end of a clamped range.
double basis(int j, int p, double u, const std::vector<double>& U, int n)
{
    // The half-open spans below would make every function 0 at the final knot, hence the special
    // case for j = n.
    const int m = n + p + 1;
    if (u == U[std::size_t(m)] && j == n)
        return 1.0;
    std::vector<double> Nb(std::size_t(p) + 1);
    for (int k = 0; k <= p; ++k)
        Nb[std::size_t(k)] = (U[std::size_t(j + k)] <= u && u < U[std::size_t(j + k + 1)]) ? 1.0 : 0.0;
    // The degree rises in place: Nb[k] needs the lower-degree Nb[k + 1], which is still intact
    // because k goes upwards. After p rounds Nb[0] is the result.
    for (int q = 1; q <= p; ++q)
        for (int k = 0; k + q <= p; ++k) {
            const double l = ratio(u - U[std::size_t(j + k)], U[std::size_t(j + k + q)] - U[std::size_t(j + k)]);
            const double r = ratio(U[std::size_t(j + k + q + 1)] - u, U[std::size_t(j + k + q + 1)] - U[std::size_t(j + k + 1)]);
            Nb[std::size_t(k)] = l * Nb[std::size_t(k)] + r * Nb[std::size_t(k + 1)];
        }
    return Nb[0];
}

}  // namespace

bool INT_curveI(const std::vector<CVector>& point, int n, int p, const std::vector<double>& U,
                const std::vector<double>& T, std::vector<CVector>& P)
{
    if (!knotsFit(U, n, p) || int(point.size()) < n + 1 || int(T.size()) < p + n + 1)
        return false;
    const std::size_t s = std::size_t(n) + 1;
    // Rows [A | x y z], solved by elimination with partial pivoting.
    std::vector<std::vector<double>> a(s, std::vector<double>(s + 3));
    // Row i states that the curve at T[p + i] passes through point[i]. The three coordinates share
    // one matrix and are solved together as extra columns.
    for (std::size_t i = 0; i < s; ++i) {
        for (std::size_t j = 0; j < s; ++j)
            a[i][j] = basis(int(j), p, T[std::size_t(p) + i], U, n);
        a[i][s] = point[i].x;
        a[i][s + 1] = point[i].y;
        a[i][s + 2] = point[i].z;
    }
    for (std::size_t c = 0; c < s; ++c) {
        std::size_t piv = c;
        for (std::size_t r = c + 1; r < s; ++r)
            if (std::fabs(a[r][c]) > std::fabs(a[piv][c]))
                piv = r;
        // No usable pivot means the parameters do not determine the points, for instance when two
        // of them coincide. P has not been touched yet.
        if (std::fabs(a[piv][c]) < 1e-12)
            return false;
        std::swap(a[c], a[piv]);
        // Rows above the pivot are cleared as well as those below, so the matrix ends up diagonal
        // and one division per row gives the answer.
        for (std::size_t r = 0; r < s; ++r) {
            if (r == c || a[r][c] == 0)
                continue;
            const double f = a[r][c] / a[c][c];
            for (std::size_t k = c; k < s + 3; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    if (P.size() < s)
        P.resize(s);
    for (std::size_t i = 0; i < s; ++i) {
        P[i].x = a[i][s] / a[i][i];
        P[i].y = a[i][s + 1] / a[i][i];
        P[i].z = a[i][s + 2] / a[i][i];
    }
    return true;
}

bool degel(int& ncp0, int& deg0, std::vector<double>& V, const std::vector<CVector>& CP0, std::vector<CVector>& P0)
{
    const int n = ncp0, p = deg0;
    // Degree 0 is refused because its pieces share no end points, which the segment layout below
    // relies on.
    if (!knotsFit(V, n, p) || int(CP0.size()) < n + 1 || p < 1)
        return false;
    std::vector<double> U(V.begin(), V.begin() + n + p + 2);
    if (!std::is_sorted(U.begin(), U.end()) || !(U[std::size_t(p)] < U[std::size_t(n + 1)]))
        return false;
    const double lo = U[std::size_t(p)], hi = U[std::size_t(n + 1)];
    // Clamped ends: the first and last p + 1 knots equal.
    if (U.front() != lo || U.back() != hi)
        return false;
    // Bezier decomposition: every interior knot raised to multiplicity p.
    std::vector<CVector> Q(CP0.begin(), CP0.begin() + n + 1);
    int cur = n;
    std::vector<double> interior;
    for (int i = p + 1; i <= n; ++i)
        if (U[std::size_t(i)] > lo && U[std::size_t(i)] < hi
            && (interior.empty() || interior.back() != U[std::size_t(i)]))
            interior.push_back(U[std::size_t(i)]);
    // s is counted in the current U, and cur follows the points each insertion adds. At
    // multiplicity p the curve touches a control point at x, so the pieces on both sides can share
    // it.
    for (double x : interior) {
        int s = 0;
        for (double k : U)
            s += k == x;
        if (s > p || (s < p && !insertknot(x, p - s, p, U, Q, cur)))
            return false;  // a break in the curve, or an insertion refused
        cur += std::max(p - s, 0);
    }
    // Each segment Q[p i .. p i + p] elevated to p + 2 points.
    const int segs = int(interior.size()) + 1;
    std::vector<CVector> R;
    for (int sg = 0; sg < segs; ++sg) {
        // Neighbouring segments share one point, so they start p apart and not p + 1.
        const CVector* b = &Q[std::size_t(p * sg)];
        for (int i = 0; i <= p + 1; ++i) {
            if (sg > 0 && i == 0)
                continue;  // shared with the previous segment's last point
            // The elevated point i is a / b[i - 1] mix with a = i / (p + 1). For p = 1 the segment
            // A, B becomes A, (A + B) / 2, B. At i = 0 and i = p + 1 one factor is 0, and the
            // replaced index merely avoids reading outside the segment.
            const double a = double(i) / (p + 1);
            CVector q;
            const CVector prev = i > 0 ? b[i - 1] : b[0];
            const CVector here = i <= p ? b[i] : b[p];
            q.x = a * prev.x + (1 - a) * here.x;
            q.y = a * prev.y + (1 - a) * here.y;
            q.z = a * prev.z + (1 - a) * here.z;
            R.push_back(q);
        }
    }
    // Two segments of degree 1 give 5 points and 3 + 2 + 3 = 8 knots, which fits the rule n + p +
    // 2 for n = 4 and degree 2.
    std::vector<double> K(std::size_t(p) + 2, lo);
    for (double x : interior)
        K.insert(K.end(), std::size_t(p) + 1, x);
    K.insert(K.end(), std::size_t(p) + 2, hi);
    ncp0 = int(R.size()) - 1;
    deg0 = p + 1;
    V = K;
    // CP0 was copied at the start and is no longer read, so the caller may pass the same list as
    // P0.
    P0 = R;
    return true;
}

bool degelWeighted(int& n, int& p, std::vector<double>& V, std::vector<CVector>& P)
{
    if (int(P.size()) < n + 1)
        return false;
    // H carries the weighted coordinates and W the weight as an x coordinate, both at weight 1,
    // because insertknot divides by weights. A point x = 2 with w = 3 enters as 6 and 3, and 6 / 3
    // gives 2 back.
    std::vector<CVector> H, W;
    for (int i = 0; i <= n; ++i) {
        const CVector& q = P[std::size_t(i)];
        H.push_back(CVector(q.x * q.w, q.y * q.w, q.z * q.w, 1));
        W.push_back(CVector(q.w, 0, 0, 1));
    }
    int nh = n, ph = p, nw = n, pw = p;
    std::vector<double> Vh = V, Vw = V;
    std::vector<CVector> H2, W2;
    // Both runs start from the same knots and so insert alike, which lets H2[i] and W2[i] be
    // paired. The arguments are written only after both succeed.
    if (!degel(nh, ph, Vh, H, H2) || !degel(nw, pw, Vw, W, W2) || nh != nw)
        return false;
    P.resize(std::size_t(nh) + 1);
    for (int i = 0; i <= nh; ++i) {
        const double w = W2[std::size_t(i)].x;
        const CVector& h = H2[std::size_t(i)];
        P[std::size_t(i)] = CVector(ratio(h.x, w), ratio(h.y, w), ratio(h.z, w), w);
    }
    n = nh;
    p = ph;
    V = Vh;
    return true;
}

}  // namespace legacy

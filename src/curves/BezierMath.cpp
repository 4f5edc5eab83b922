// The NURBS kernel of CBezier: basis functions and their derivatives, curve, surface
// and volume points, knot-vector builders, global interpolation, Boehm's knot insertion
// and degree elevation. Curves, circles, surfaces and the lattice deformation share it.
#include "curves/Bezier.h"

#include "geometry/BandMatrix.h"
#include "geometry/Matrix1.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

namespace {

using Knots = std::vector<double>;

// The row r that the degree-0 basis of B sets for u (see BasisWindow), or -1 when it
// sets none. The knots must not decrease: the span is found by binary search.
int degreeZeroRow(int p, double u, const Knots& B, int n)
{
    if (p < 0 || n < 0 || B.size() < static_cast<std::size_t>(n + p + 2))
        return -1;
    const int rows = n + p + 1;
    if (u == B[n + p + 1]) {
        for (int r = rows - 1; r >= 0; --r)
            if (B[r] < B[r + 1])
                return r;
        return -1;
    }
    // The first knot beyond u closes the one span that holds it.
    const int r = int(std::upper_bound(B.begin(), B.begin() + rows + 1, u) - B.begin()) - 1;
    return r >= 0 && r < rows && B[r] <= u && u < B[r + 1] ? r : -1;
}

// The entries (r, j), r = lo..hi, j = 0..p, of the basis functions N(r, j)(u) of the
// knot vector B with last control index n, from the degree-0 rows lo..hi + p that they
// depend on; a row off the table (r < 0, r > n + p) reads 0. Interpolation through many
// points reads a few rows per point; the whole table is the window over every row.
class BasisWindow {
public:
    BasisWindow(int p, double u, const Knots& B, int n, int lo, int hi) : m_p(p), m_n(n), m_lo(lo)
    {
        if (p < 0 || n < 0 || lo > hi || B.size() < static_cast<std::size_t>(n + p + 2))
            return;
        const int rows = n + p + 1;
        // The rows lo..top of the table (which has rows 0..rows, the last one zero).
        const int top = std::min(hi + p, rows);
        m_rows = top - lo + 1;
        m_t.assign(static_cast<std::size_t>(p + 1) * m_rows, 0.0);

        // Degree 0: the half-open span B[r] <= u < B[r+1]. The last knot belongs to the
        // last non-empty span, so the end of a clamped curve is reached; no second entry
        // is ever set, whether the vector is clamped or not.
        const double last = B[n + p + 1];
        if (u == last) {
            for (int r = rows - 1; r >= 0; --r) {
                if (B[r] < B[r + 1]) {
                    if (r >= lo && r <= top)
                        at(r, 0) = 1.0;
                    break;
                }
            }
        } else {
            for (int r = std::max(lo, 0); r <= std::min(top, rows - 1); ++r)
                if (B[r] <= u && u < B[r + 1])
                    at(r, 0) = 1.0;
        }

        for (int j = 1; j <= p; ++j) {
            for (int r = std::max(lo, 0); r <= std::min(top - j, n + p - j); ++r) {
                double v = 0.0;
                if (B[r + j] != B[r])
                    v += (u - B[r]) / (B[r + j] - B[r]) * at(r, j - 1);
                if (B[r + j + 1] != B[r + 1])
                    v += (B[r + j + 1] - u) / (B[r + j + 1] - B[r + 1]) * at(r + 1, j - 1);
                at(r, j) = v;
            }
        }
    }
    // Entry (i, j) as tableEntry reads it from the whole table; i must lie in lo..hi.
    double entry(int i, int j) const
    {
        if (m_t.empty() || i < 0 || i > m_n + m_p || j < 0 || j > m_p || i < m_lo || i - m_lo >= m_rows)
            return 0.0;
        return m_t[static_cast<std::size_t>(m_p + 1) * (i - m_lo) + j];
    }
    // The entries, (r, j) at (p + 1)(r - lo) + j.
    std::vector<double> take() { return std::move(m_t); }

private:
    double& at(int r, int j) { return m_t[static_cast<std::size_t>(m_p + 1) * (r - m_lo) + j]; }

    int m_p, m_n, m_lo;
    int m_rows = 0;
    std::vector<double> m_t;
};

// Every basis function N(r, j)(u), r = 0..n+p, j = 0..p, of the knot vector B with last
// control index n, as a table with entry (r, j) at (p + 1)·r + j. Empty when B is too
// short for n and p or the arguments make no table.
std::vector<double> basisTable(int p, double u, const Knots& B, int n)
{
    return BasisWindow(p, u, B, n, 0, n + p).take();
}

// Entry (i, j) of a table of basisTable(p, ...), 0 outside it.
double tableEntry(const std::vector<double>& t, int p, int n, int i, int j)
{
    if (t.empty() || i < 0 || i > n + p || j < 0 || j > p)
        return 0.0;
    return t[static_cast<std::size_t>(p + 1) * i + j];
}

// The degree-p basis values N(0..n, p)(u), n a last index.
std::vector<double> basisRow(int p, double u, const Knots& B, int n)
{
    std::vector<double> out(static_cast<std::size_t>(std::max(n + 1, 0)), 0.0);
    const std::vector<double> t = basisTable(p, u, B, n);
    for (int i = 0; i <= n; ++i)
        out[i] = tableEntry(t, p, n, i, p);
    return out;
}

// The largest degree whose basis values the fast evaluation keeps on the stack; higher
// degrees (never drawn by the program) go through the table.
constexpr int kMaxFastDegree = 15;

// Span k of u among the knots B[0..m] of a curve with n control points (m = n + p):
// B[k] <= u < B[k+1], the last knot belonging to the last non-empty span. Found by
// binary search, so the knots must not decrease. -1 when u lies outside B[0]..B[m] or
// no span is non-empty.
int spanOf(double u, const double* B, int m)
{
    if (!(B[0] <= u && u <= B[m]))
        return -1;
    if (u == B[m]) {
        for (int r = m - 1; r >= 0; --r)
            if (B[r] < B[r + 1])
                return r;
        return -1;
    }
    int lo = 0, hi = m;  // B[lo] <= u < B[hi]
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (B[mid] <= u)
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}

// The homogeneous sums of a rational point: each control point adds with its basis
// product b (times its weight); the point is their quotient, (0, 0, 0, 0) for a zero
// weight sum.
struct WeightedSum {
    double W = 0, x = 0, y = 0, z = 0;
    void add(double b, const CVector& c)
    {
        b *= c.w;
        W += b;
        x += b * c.x;
        y += b * c.y;
        z += b * c.z;
    }
    CVector point() const
    {
        if (W == 0.0)
            return CVector(0, 0, 0, 0);
        const double inv = 1.0 / W;
        return CVector(x * inv, y * inv, z * inv, 1.0);
    }
};

// The p + 1 basis values N(k-p..k, p)(u) of the non-empty span k into N, by the
// triangular scheme: only the functions that are not zero on the span are computed.
// Needs the knots B[k-p+1..k+p]. L parameters at once (lane l: span k[l], u[l], values
// N[r][l]): each lane does the very operations of one parameter alone, in the same
// order, so its values are those of a single evaluation bit for bit; the lanes only
// let the divisions of independent parameters overlap. Always inlined, so that a call
// with a constant degree unrolls its loops.
template <int L>
[[gnu::always_inline]] inline void spanBasis(int p, const int* k, const double* u, const double* B,
                                             double (*N)[L])
{
    double left[kMaxFastDegree + 1][L];
    double right[kMaxFastDegree + 1][L];
    for (int l = 0; l < L; ++l)
        N[0][l] = 1.0;
    for (int j = 1; j <= p; ++j) {
        double saved[L];
        for (int l = 0; l < L; ++l) {
            left[j][l] = u[l] - B[k[l] + 1 - j];
            right[j][l] = B[k[l] + j] - u[l];
            saved[l] = 0.0;
        }
        for (int r = 0; r < j; ++r) {
            for (int l = 0; l < L; ++l) {
                const double t = N[r][l] / (right[r + 1][l] + left[j - r][l]);
                N[r][l] = saved[l] + right[r + 1][l] * t;
                saved[l] = left[j - r][l] * t;
            }
        }
        for (int l = 0; l < L; ++l)
            N[j][l] = saved[l];
    }
}

// The span k of u for the fast evaluation of a curve with n control points over the
// knots B (at least n + p + 1 of them), or -1 when the fast scheme does not cover it (u
// outside the knots, an unclamped end span, too high a degree); the caller then takes
// the table. The basis values of the span are N(k-p..k, p).
int fastSpan(int p, double u, const Knots& B, int n)
{
    if (p < 0 || p > kMaxFastDegree || n <= p || B.size() < static_cast<std::size_t>(n + p + 1))
        return -1;
    const double* K = B.data();
    if (K[p] <= u && u < K[n]) {
        // Inside the range of a clamped curve: search the spans p..n-1 only, for the
        // first knot beyond u (which exists, K[n] > u).
        return int(std::upper_bound(K + p + 1, K + n, u) - K) - 1;
    }
    const int k = spanOf(u, K, n + p);
    return k < p || k > n - 1 ? -1 : k;
}

// fastSpan(p, u, B, n) for a parameter that often lies in the span k of the one before
// (a run of increasing samples): that span is the answer when u lies in it, since the
// search finds the one span with B[k] <= u < B[k+1]; -1 or another span searches.
int spanAfter(int p, double u, const Knots& B, int n, int k)
{
    if (k >= p && k < n && B[std::size_t(k)] <= u && u < B[std::size_t(k) + 1])
        return k;
    return fastSpan(p, u, B, n);
}

// The rational points of L parameters on their spans k[l] (see fastSpan) into out:
// homogeneous sums over the p + 1 points each span reaches. Inlined like spanBasis.
template <int L>
[[gnu::always_inline]] inline void rationalOnSpans(int p, const int* k, const double* u, const CVector* P,
                                                   const double* K, CVector* out)
{
    double N[kMaxFastDegree + 1][L];
    spanBasis<L>(p, k, u, K, N);
    WeightedSum sum[L];
    for (int r = 0; r <= p; ++r)
        for (int l = 0; l < L; ++l)
            sum[l].add(N[r][l], P[k[l] - p + r]);
    for (int l = 0; l < L; ++l)
        out[l] = sum[l].point();
}

// The rational point of span k alone.
[[gnu::always_inline]] inline CVector rationalOnSpan(int p, int k, double u, const CVector* P, const double* K)
{
    CVector out;
    rationalOnSpans<1>(p, &k, &u, P, K, &out);
    return out;
}

// The same, the weights ignored.
[[gnu::always_inline]] inline CVector polynomialOnSpan(int p, int k, double u, const CVector* P, const double* K)
{
    double N[kMaxFastDegree + 1][1];
    spanBasis<1>(p, &k, &u, K, N);
    CVector r(0, 0, 0, 1);
    for (int i = 0; i <= p; ++i) {
        const CVector& c = P[k - p + i];
        r.x += N[i][0] * c.x;
        r.y += N[i][0] * c.y;
        r.z += N[i][0] * c.z;
    }
    return r;
}

// Calls eval(p, ...) with p as a constant for the degrees curves use (so the loops of
// the inlined evaluation unroll) and as a variable beyond them.
template <typename Eval>
CVector byDegree(int p, int k, double u, const CVector* P, const double* K, Eval eval)
{
    switch (p) {
    case 1: return eval(1, k, u, P, K);
    case 2: return eval(2, k, u, P, K);
    case 3: return eval(3, k, u, P, K);
    default: return eval(p, k, u, P, K);
    }
}

// p / (a - b), or 0 for a zero knot difference.
double ratio(int p, double a, double b)
{
    return a == b ? 0.0 : p / (a - b);
}

double knotAt(const Knots& T, int k)
{
    return k >= 0 && static_cast<std::size_t>(k) < T.size() ? T[k] : 0.0;
}

CVector homogeneous(const CVector& c)
{
    return CVector(c.x * c.w, c.y * c.w, c.z * c.w, c.w);
}

CVector cartesian(const CVector& h)
{
    return CVector(h.x / h.w, h.y / h.w, h.z / h.w, h.w);
}

CVector blend(double a, const CVector& p, double b, const CVector& q)
{
    return CVector(a * p.x + b * q.x, a * p.y + b * q.y, a * p.z + b * q.z, a * p.w + b * q.w);
}

// Index k with U[k] <= t < U[k+1] among the spans p..n-1 of a curve with n points;
// -1 when t lies outside U[p] <= t < U[n].
int findSpan(double t, int p, const Knots& U, int n)
{
    if (p < 0 || n <= p || U.size() < static_cast<std::size_t>(n + p + 1))
        return -1;
    if (!(U[p] <= t && t < U[n]))
        return -1;
    int k = p;
    while (k + 1 < n && U[k + 1] <= t)
        ++k;
    return k;
}

// Boehm's step on one line of homogeneous points Pw[0..n-1]: the n + 1 new points.
std::vector<CVector> insertLine(const std::vector<CVector>& Pw, double t, int p, const Knots& U, int k)
{
    const int n = static_cast<int>(Pw.size());
    std::vector<CVector> Q(static_cast<std::size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        if (i <= k - p) {
            Q[i] = Pw[i];
        } else if (i <= k) {
            const double span = U[i + p] - U[i];
            const double a = span == 0.0 ? 0.0 : (t - U[i]) / span;
            Q[i] = blend(a, Pw[i], 1.0 - a, Pw[i - 1]);
        } else {
            Q[i] = Pw[i - 1];
        }
    }
    return Q;
}

// Parameters evaluated side by side by NURBSPoints.
constexpr int kLanes = 8;

// Calls f(i, k, fast) for each group of kLanes of the count parameters u from i on,
// with their spans k (see spanAfter); fast: every one of them is in the fast scheme.
// The last group ends at the last parameter and so repeats a few of the group before.
// Needs count >= kLanes.
template <typename F>
void forEachGroup(int p, int count, const double* u, const Knots& U, int n, F f)
{
    int last = -1;
    for (int i = 0;; i += kLanes) {
        if (i + kLanes > count) {
            if (i == count)
                break;
            i = count - kLanes;
        }
        int k[kLanes];
        bool fast = true;
        for (int l = 0; l < kLanes; ++l) {
            k[l] = spanAfter(p, u[i + l], U, n, last);
            last = k[l];
            fast = fast && k[l] >= 0;
        }
        f(i, k, fast);
    }
}

// What NURBSPoints finds of a run of parameters before it weighs any control point:
// each parameter's span and the p + 1 basis values there, or that it is evaluated
// alone (NURBS). They depend on the degree, the count of control points, the knots
// and the parameters only, so the copies of one curve (a block placed many times, a
// curve moved or turned) find them once: their points are then the weighted sums,
// taken in the same order, with the very values a fresh evaluation would find.
struct BasisRun {
    int p = -1, n = 0;
    std::vector<double> knots, params;  // the key: U[0..n+p], the parameters
    std::vector<int> span;              // per parameter; -1: evaluated alone
    std::vector<double> basis;          // p + 1 per parameter

    bool fits(int deg, int count, const double* u, const Knots& U) const
    {
        const std::size_t k = std::size_t(n + deg + 1);
        return p == deg && int(params.size()) == count && knots.size() == k &&
               std::equal(knots.begin(), knots.end(), U.begin(),
                          [](double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }) &&
               std::memcmp(params.data(), u, params.size() * sizeof(double)) == 0;
    }

    // The spans and values of the groups of kLanes parameters, as the evaluation of
    // the groups finds them (the last group overlaps the one before; a group with a
    // parameter outside the fast scheme evaluates all of its parameters alone).
    void find(int deg, int count, const double* u, const Knots& U, int points)
    {
        p = deg;
        n = points;
        knots.assign(U.begin(), U.begin() + std::ptrdiff_t(n + p + 1));
        params.assign(u, u + count);
        span.assign(std::size_t(count), -1);
        basis.assign(std::size_t(count) * std::size_t(p + 1), 0.0);
        forEachGroup(p, count, u, U, n, [&](int i, const int* k, bool fast) {
            if (!fast) {
                std::fill(span.begin() + i, span.begin() + i + kLanes, -1);
                return;
            }
            double N[kMaxFastDegree + 1][kLanes];
            switch (p) {
            case 1: spanBasis<kLanes>(1, k, u + i, U.data(), N); break;
            case 2: spanBasis<kLanes>(2, k, u + i, U.data(), N); break;
            default: spanBasis<kLanes>(3, k, u + i, U.data(), N); break;
            }
            for (int l = 0; l < kLanes; ++l) {
                span[std::size_t(i + l)] = k[l];
                for (int r = 0; r <= p; ++r)
                    basis[std::size_t(i + l) * std::size_t(p + 1) + std::size_t(r)] = N[r][l];
            }
        });
    }
};

// The runs found last on this thread, the oldest replaced first.
BasisRun& basisRunFor(int p, int count, const double* u, const Knots& U, int n)
{
    constexpr std::size_t kKept = 8;
    thread_local BasisRun runs[kKept];
    thread_local std::size_t next = 0;
    for (BasisRun& run : runs)
        if (run.n == n && run.fits(p, count, u, U))
            return run;
    BasisRun& run = runs[next];
    next = (next + 1) % kKept;
    run.find(p, count, u, U, n);
    return run;
}

} // namespace

// ---- basis functions ----------------------------------------------------------------------

double CBezier::compute_base(int p, double u, std::vector<double> B, int i, int n)
{
    return tableEntry(basisTable(p, u, B, n), p, n, i, p);
}

double CBezier::computebase(int pp, int p, double u, std::vector<double> U, int i, int n)
{
    return tableEntry(basisTable(p, u, U, n), p, n, i, pp);
}

namespace {

// The first derivative of basis function i of degree p from the entries
// entry(r, column) of the degree-p basis table (its column pp - 1).
template <typename Entry>
double d1From(int pp, int p, const Knots& T, int i, const Entry& entry)
{
    if (pp <= 0 || p <= 0)
        return 0.0;  // a piecewise constant has derivative 0
    const double d = ratio(p, knotAt(T, i + p), knotAt(T, i)) * entry(i, pp - 1);
    const double f = -ratio(p, knotAt(T, i + p + 1), knotAt(T, i + 1)) * entry(i + 1, pp - 1);
    return d + f;
}

// The second derivative of basis function i of degree p, entry reading the table of
// degree p - 1.
template <typename Entry>
double d2From(int pp, int p, const Knots& T, int i, const Entry& entry)
{
    if (pp <= 1 || p <= 1)
        return 0.0;
    const double d = ratio(p, knotAt(T, i + p), knotAt(T, i)) * d1From(pp - 1, p - 1, T, i, entry);
    const double f = -ratio(p, knotAt(T, i + p + 1), knotAt(T, i + 1)) * d1From(pp - 1, p - 1, T, i + 1, entry);
    return d + f;
}

}  // namespace

double CBezier::compute_D1base(int pp, int p, double u, std::vector<double> T, std::vector<double> U, int i, int n)
{
    if (pp <= 0 || p <= 0)
        return 0.0;
    const std::vector<double> table = basisTable(p, u, U, n);
    return d1From(pp, p, T, i, [&](int r, int j) { return tableEntry(table, p, n, r, j); });
}

double CBezier::compute_D2base(int pp, int p, double u, std::vector<double> T, std::vector<double> U, int i, int n)
{
    if (pp <= 1 || p <= 1)
        return 0.0;
    const std::vector<double> table = basisTable(p - 1, u, U, n);
    return d2From(pp, p, T, i, [&](int r, int j) { return tableEntry(table, p - 1, n, r, j); });
}

// ---- points -------------------------------------------------------------------------------

CVector CBezier::NURBS(int p, const std::vector<CVector>& P, int n, double u, std::vector<double>& U)
{
    n = std::min(n, static_cast<int>(P.size()));
    const int k = fastSpan(p, u, U, n);
    if (k >= 0)
        return byDegree(p, k, u, P.data(), U.data(), [](int d, int s, double t, const CVector* c, const double* K) {
            return rationalOnSpan(d, s, t, c, K);
        });
    const std::vector<double> base = basisRow(p, u, U, n - 1);
    double W = 0.0;
    for (int i = 0; i < n; ++i)
        W += base[i] * P[i].w;
    if (W == 0.0)
        return CVector(0, 0, 0, 0);
    double x = 0, y = 0, z = 0, w = 0;
    for (int i = 0; i < n; ++i) {
        x += base[i] * P[i].x * P[i].w / W;
        y += base[i] * P[i].y * P[i].w / W;
        z += base[i] * P[i].z * P[i].w / W;
        w += base[i] * P[i].w / W;
    }
    return CVector(x / w, y / w, z / w, w);
}

void CBezier::NURBSPoints(int p, const std::vector<CVector>& P, int n, const double* u, int count, std::vector<double>& U,
                          CVector* out)
{
    n = std::min(n, static_cast<int>(P.size()));
    // A run of many parameters (a curve's samples) keeps its spans and basis values
    // for the next curve of the same knots and parameters.
    constexpr int kKeptFrom = 32;
    if (p >= 1 && p <= 3 && count >= kKeptFrom && n > p && U.size() >= std::size_t(n + p + 1)) {
        const BasisRun& run = basisRunFor(p, count, u, U, n);
        const CVector* cp = P.data();
        for (int i = 0; i < count; ++i) {
            const int k = run.span[std::size_t(i)];
            if (k < 0) {
                out[i] = NURBS(p, P, n, u[i], U);
                continue;
            }
            const double* b = run.basis.data() + std::size_t(i) * std::size_t(p + 1);
            WeightedSum sum;
            for (int r = 0; r <= p; ++r)
                sum.add(b[r], cp[k - p + r]);
            out[i] = sum.point();
        }
        return;
    }
    // Eight parameters side by side: one alone waits on its chain of divisions (the
    // triangular scheme's degree levels, then the weight sum), eight keep the divider
    // busy. Their spans are mostly the one before.
    if (p >= 1 && p <= 3 && count >= kLanes) {
        forEachGroup(p, count, u, U, n, [&](int g, const int* k, bool fast) {
            if (!fast) {
                for (int l = 0; l < kLanes; ++l)
                    out[g + l] = NURBS(p, P, n, u[g + l], U);
                return;
            }
            switch (p) {
            case 1: rationalOnSpans<kLanes>(1, k, u + g, P.data(), U.data(), out + g); break;
            case 2: rationalOnSpans<kLanes>(2, k, u + g, P.data(), U.data(), out + g); break;
            default: rationalOnSpans<kLanes>(3, k, u + g, P.data(), U.data(), out + g); break;
            }
        });
        return;
    }
    for (int i = 0; i < count; ++i)
        out[i] = NURBS(p, P, n, u[i], U);
}

CVector CBezier::Bspline(int p, const std::vector<CVector>& P, int n, double u, const std::vector<double>& U)
{
    n = std::min(n, static_cast<int>(P.size()));
    const int k = fastSpan(p, u, U, n);
    if (k >= 0)
        return byDegree(p, k, u, P.data(), U.data(), [](int d, int s, double t, const CVector* c, const double* K) {
            return polynomialOnSpan(d, s, t, c, K);
        });
    CVector r(0, 0, 0, 1);
    const std::vector<double> base = basisRow(p, u, U, n - 1);
    for (int i = 0; i < n; ++i) {
        r.x += base[i] * P[i].x;
        r.y += base[i] * P[i].y;
        r.z += base[i] * P[i].z;
    }
    return r;
}

CVector CBezier::NURBS(int p, int p1, std::vector<CVector> P, int n, int n1, double u, double v,
                       std::vector<double> U, std::vector<double> V)
{
    const std::vector<double> base = basisRow(p, u, U, n);
    const std::vector<double> base1 = basisRow(p1, v, V, n1);
    WeightedSum sum;
    for (int k = 0; k <= n1; ++k) {
        for (int l = 0; l <= n; ++l) {
            const std::size_t idx = static_cast<std::size_t>(k) * (n + 1) + l;
            if (idx < P.size())
                sum.add(base[l] * base1[k], P[idx]);
        }
    }
    return sum.point();
}

CVector CBezier::NURBS(int p, int p1, int p2, std::vector<CVector> P, int n, int n1, int n2,
                       double u, double v, double w,
                       std::vector<double> U, std::vector<double> V, std::vector<double> W)
{
    const std::vector<double> base = basisRow(p, u, U, n);
    const std::vector<double> base1 = basisRow(p1, v, V, n1);
    const std::vector<double> base2 = basisRow(p2, w, W, n2);
    WeightedSum sum;
    for (int m = 0; m <= n2; ++m) {
        for (int k = 0; k <= n1; ++k) {
            for (int l = 0; l <= n; ++l) {
                const std::size_t idx = (static_cast<std::size_t>(m) * (n1 + 1) + k) * (n + 1) + l;
                if (idx < P.size())
                    sum.add(base[l] * base1[k] * base2[m], P[idx]);
            }
        }
    }
    return sum.point();
}

CVector CBezier::Sur_deriv(int p, int p1, std::vector<CVector> P, int n, int n1, double u, double v,
                           std::vector<double> U, std::vector<double> V, std::vector<double> /*T*/,
                           bool du, bool dv)
{
    const std::vector<double> base = basisRow(p, u, U, n);
    const std::vector<double> base1 = basisRow(p1, v, V, n1);
    std::vector<double> based(base.size(), 0.0), base1d(base1.size(), 0.0);
    for (int l = 0; du && l <= n; ++l)
        based[l] = compute_D1base(p, p, u, U, U, l, n);
    for (int k = 0; dv && k <= n1; ++k)
        base1d[k] = compute_D1base(p1, p1, v, V, V, k, n1);

    double W = 0, Wu = 0, Wv = 0;
    double A[3] = {0, 0, 0}, Au[3] = {0, 0, 0}, Av[3] = {0, 0, 0};
    for (int k = 0; k <= n1; ++k) {
        for (int l = 0; l <= n; ++l) {
            const std::size_t idx = static_cast<std::size_t>(k) * (n + 1) + l;
            if (idx >= P.size())
                continue;
            const CVector& c = P[idx];
            const double xyz[3] = {c.x, c.y, c.z};
            const double b = base[l] * base1[k] * c.w;
            const double bu = based[l] * base1[k] * c.w;
            const double bv = base[l] * base1d[k] * c.w;
            W += b;
            Wu += bu;
            Wv += bv;
            for (int a = 0; a < 3; ++a) {
                A[a] += b * xyz[a];
                Au[a] += bu * xyz[a];
                Av[a] += bv * xyz[a];
            }
        }
    }
    if (W == 0.0)
        return CVector(0, 0, 0, 0);
    if (du || dv) {
        const double* Ad = du ? Au : Av;
        const double Wd = du ? Wu : Wv;
        const double W2 = W * W;
        return CVector((W * Ad[0] - Wd * A[0]) / W2, (W * Ad[1] - Wd * A[1]) / W2,
                       (W * Ad[2] - Wd * A[2]) / W2, 1.0);
    }
    return CVector(A[0] / W, A[1] / W, A[2] / W, W);
}

// ---- parameters and knot vectors ------------------------------------------------------------

void CBezier::Para_universp(double min, double maxu, int n, std::vector<double>& T)
{
    if (n < 0)
        return;
    if (T.size() < static_cast<std::size_t>(n) + 1)
        T.resize(static_cast<std::size_t>(n) + 1);
    T[0] = min;
    if (n == 1) {
        T[1] = maxu;  // one sample: no step to take, the range end follows
        return;
    }
    const double step = (maxu - min) / (n - 1);
    for (int i = 1; i <= n; ++i)
        T[i] = min + i * step;
}

void CBezier::Knot_UniverSp(double min, double /*maxu*/, int n, int p, std::vector<double>& V)
{
    if (n < 0 || p < 0)
        return;
    if (V.size() < static_cast<std::size_t>(n + p + 1))
        V.resize(static_cast<std::size_t>(n + p + 1));
    for (int i = 0; i <= p && i <= n + p; ++i)
        V[i] = min;
    for (int j = p + 1; p > 0 && j < n; j += p)
        for (int k = j; k < j + p && k < n; ++k)
            V[k] = static_cast<double>(j) / (n + p + 1);
    for (int i = std::max(n, 0); i <= n + p; ++i)
        V[i] = 1.0;
}

void CBezier::Knot_Univer(int n, int p, std::vector<double>& U, double min, double max)
{
    if (n < 0 || p < 0)
        return;
    if (U.size() < static_cast<std::size_t>(n + p + 2))
        U.resize(static_cast<std::size_t>(n + p + 2));
    if (n < p) {
        for (int i = 0; i < p; ++i)
            U[i] = min;
        for (int i = p; i <= n + p + 1; ++i)
            U[i] = max;
        return;
    }
    for (int i = 0; i <= p; ++i)
        U[i] = min;
    for (int j = 0; j <= n - p + 1; ++j)
        U[p + j] = min + (max - min) * j / (n - p + 1);
    for (int i = n + 1; i <= n + p + 1; ++i)
        U[i] = max;
}

// ---- interpolation --------------------------------------------------------------------------

namespace {

// One row of the interpolation system: its non-zero entries from column first on.
struct SystemRow {
    int first = 0;
    std::vector<double> values;
};

// Row of the values at u of the degree-p basis functions 0..nv over U (the functions
// that may not vanish there: those of the degree-0 row s and the p before it).
SystemRow valueRow(int p, double u, const Knots& U, int nv)
{
    SystemRow row;
    const int s = degreeZeroRow(p, u, U, nv);
    if (s < 0)
        return row;
    const int lo = std::max(s - p, 0), hi = std::min(s, nv);
    const BasisWindow w(p, u, U, nv, lo, hi);
    row.first = lo;
    for (int j = lo; j <= hi; ++j)
        row.values.push_back(w.entry(j, p));
    return row;
}

// Row of the second derivatives at u of the degree-p basis functions 0..nv: each reads
// the degree p - 1 table at rows j..j + 2, which vanish away from its degree-0 row.
SystemRow secondDerivativeRow(int p, double u, const Knots& T, const Knots& U, int nv)
{
    SystemRow row;
    if (p <= 1)
        return row;
    const int s = degreeZeroRow(p - 1, u, U, nv);
    if (s < 0)
        return row;
    const int lo = std::max(s - p, 0), hi = std::min(s, nv);
    const BasisWindow w(p - 1, u, U, nv, lo, hi + 2);
    row.first = lo;
    for (int j = lo; j <= hi; ++j)
        row.values.push_back(d2From(p, p, T, j, [&](int r, int c) { return w.entry(r, c); }));
    return row;
}

bool nonDecreasing(const Knots& K)
{
    return std::is_sorted(K.begin(), K.end());
}

}  // namespace

void CBezier::INT_curve(std::vector<CVector> point, int n, int p, std::vector<double> U,
                        std::vector<double> T, std::vector<CVector>& P)
{
    // Two data points at least: the end condition reads the last chord.
    if (n < 1 || point.size() < static_cast<std::size_t>(n) + 1)
        return;
    const int nv = n + 2;      // last control index
    const int size = nv + 1;
    if (T.size() < static_cast<std::size_t>(nv + p + 2) || U.size() < T.size())
        return;
    if (P.size() < static_cast<std::size_t>(size))
        P.resize(static_cast<std::size_t>(size), CVector(0, 0, 0, 1));

    // The rows: zero second derivative at the start, the points at T[p..p+n], the last
    // chord as second derivative at the end. Each row holds only the entries that do
    // not vanish, so the system is banded and solves in time linear in the points.
    std::vector<SystemRow> rows(static_cast<std::size_t>(size));
    const bool banded = p >= 2 && nonDecreasing(U);
    if (banded) {
        rows[0] = secondDerivativeRow(p, T[p], T, U, nv);
        for (int i = 1; i <= n + 1; ++i)
            rows[i] = valueRow(p, T[p + i - 1], U, nv);
        rows[n + 2] = secondDerivativeRow(p, T[p + n], T, U, nv);
    } else {
        for (int i = 0; i < size; ++i)
            rows[i].values.assign(static_cast<std::size_t>(size), 0.0);
        for (int j = 0; j < size; ++j) {
            rows[0].values[j] = compute_D2base(p, p, T[p], T, U, j, nv);
            for (int i = 1; i <= n + 1; ++i)
                rows[i].values[j] = compute_base(p, T[p + i - 1], U, j, nv);
            rows[n + 2].values[j] = compute_D2base(p, p, T[p + n], T, U, j, nv);
        }
    }
    int lower = 0, upper = 0;
    for (int i = 0; banded && i < size; ++i) {
        if (rows[i].values.empty())
            continue;
        lower = std::max(lower, i - rows[i].first);
        upper = std::max(upper, rows[i].first + int(rows[i].values.size()) - 1 - i);
    }
    CBandMatrix band(banded ? size : 0, lower, upper);
    for (int i = 0; banded && i < size; ++i)
        for (std::size_t k = 0; k < rows[i].values.size(); ++k)
            band.set(i, rows[i].first + int(k), rows[i].values[k]);
    const bool factored = banded && band.factor();

    // A singular system (too few points for the degree, repeated parameters) goes to
    // the dense solver, which answers 0 for the unknowns beyond its pseudo-rank.
    std::vector<double> dense;
    if (!factored) {
        dense.assign(static_cast<std::size_t>(size) * size, 0.0);
        for (int i = 0; i < size; ++i)
            for (std::size_t k = 0; k < rows[i].values.size(); ++k)
                dense[static_cast<std::size_t>(i) * size + rows[i].first + k] = rows[i].values[k];
    }
    CMatrix solver;
    for (int a = 0; a < 3; ++a) {
        auto coord = [a](const CVector& c) { return a == 0 ? c.x : a == 1 ? c.y : c.z; };
        std::vector<double> rhs(static_cast<std::size_t>(size), 0.0);
        for (int i = 0; i <= n; ++i)
            rhs[i + 1] = coord(point[i]);
        rhs[n + 2] = coord(point[n]) - coord(point[n - 1]);
        if (factored) {
            band.solve(rhs.data());
        } else {
            std::vector<double> Mc = dense;
            solver.LUG(rhs.data(), Mc.data(), nv, nv, 1);
        }
        for (int j = 0; j < size; ++j)
            (a == 0 ? P[j].x : a == 1 ? P[j].y : P[j].z) = rhs[j];
    }
}

std::vector<CVector> CBezier::INT_surface(std::vector<CVector> point, int n, int m, int q, int /*p*/,
                                          std::vector<double> V, std::vector<double> /*U*/,
                                          std::vector<double> /*Tv*/, std::vector<double> /*Tu*/)
{
    if (n < 1 || m < 1 || point.size() < static_cast<std::size_t>(n + 1) * (m + 1))
        return {};
    // V fits rows of m + 3 control points; columns of n + 3 need their own vector when
    // the grid is not square, taken as the clamped uniform one over V's range.
    std::vector<double> Vc = V;
    if (n != m && !V.empty()) {
        Vc.clear();
        Knot_Univer(n + 2, q, Vc, V.front(), V.back());
    }

    const int rowLen = m + 3;
    std::vector<CVector> rows(static_cast<std::size_t>(n + 1) * rowLen, CVector(0, 0, 0, 1));
    for (int d = 0; d <= n; ++d) {
        std::vector<CVector> row(point.begin() + static_cast<std::ptrdiff_t>(d) * (m + 1),
                                 point.begin() + static_cast<std::ptrdiff_t>(d + 1) * (m + 1));
        std::vector<CVector> ctrl(static_cast<std::size_t>(rowLen), CVector(0, 0, 0, 1));
        INT_curve(row, m, q, V, V, ctrl);
        std::copy(ctrl.begin(), ctrl.end(), rows.begin() + static_cast<std::ptrdiff_t>(d) * rowLen);
    }

    CMatrix t;
    t.Transpose(rows, rowLen, n + 1);  // now m + 3 rows of n + 1 points
    const int colLen = n + 3;
    std::vector<CVector> net(static_cast<std::size_t>(rowLen) * colLen, CVector(0, 0, 0, 1));
    for (int c = 0; c < rowLen; ++c) {
        std::vector<CVector> col(rows.begin() + static_cast<std::ptrdiff_t>(c) * (n + 1),
                                 rows.begin() + static_cast<std::ptrdiff_t>(c + 1) * (n + 1));
        std::vector<CVector> ctrl(static_cast<std::size_t>(colLen), CVector(0, 0, 0, 1));
        INT_curve(col, n, q, Vc, Vc, ctrl);
        std::copy(ctrl.begin(), ctrl.end(), net.begin() + static_cast<std::ptrdiff_t>(c) * colLen);
    }
    t.Transpose(net, colLen, rowLen);  // back to n + 3 rows of m + 3 points
    return net;
}

// ---- knot insertion --------------------------------------------------------------------------

void CBezier::Bohms(double t, int p, std::vector<double>& U, std::vector<CVector>& P, int& n)
{
    if (n > static_cast<int>(P.size()))
        return;
    const int k = findSpan(t, p, U, n);
    if (k < 0)
        return;
    std::vector<CVector> Pw(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        Pw[i] = homogeneous(P[i]);
    const std::vector<CVector> Q = insertLine(Pw, t, p, U, k);

    // Entries beyond the curve's own (a longer caller array) move along unchanged.
    U.insert(U.begin() + k + 1, t);
    P.insert(P.begin() + k, CVector(0, 0, 0, 1));
    ++n;
    for (int i = 0; i < n; ++i)
        P[i] = cartesian(Q[i]);
}

void CBezier::Bohms(double u, double v, double w, int pu, int pv, int pw,
                    std::vector<double>& U, std::vector<double>& V, std::vector<double>& W,
                    std::vector<CVector>& P, int& nu, int& nv, int& nw)
{
    // One pass along direction dir (0 u, 1 v, 2 w) of the lattice with counts cnt.
    auto pass = [&P](int dir, double t, int p, std::vector<double>& K, int cnt[3]) {
        const std::size_t total = static_cast<std::size_t>(cnt[0]) * cnt[1] * cnt[2];
        if (P.size() < total || K.empty() || !(K.front() < t && t < K.back()))
            return false;
        const int k = findSpan(t, p, K, cnt[dir]);
        if (k < 0)
            return false;
        int next[3] = {cnt[0], cnt[1], cnt[2]};
        ++next[dir];
        std::vector<CVector> out(static_cast<std::size_t>(next[0]) * next[1] * next[2]);
        auto index = [](const int c[3], int l, int kk, int m) {
            return (static_cast<std::size_t>(m) * c[1] + kk) * c[0] + l;
        };
        // The two indices held fixed run over the other directions.
        const int a = dir == 0 ? 1 : 0;
        const int b = dir == 2 ? 1 : 2;
        for (int i1 = 0; i1 < cnt[a]; ++i1) {
            for (int i2 = 0; i2 < cnt[b]; ++i2) {
                int ix[3];
                ix[a] = i1;
                ix[b] = i2;
                std::vector<CVector> line(static_cast<std::size_t>(cnt[dir]));
                for (int s = 0; s < cnt[dir]; ++s) {
                    ix[dir] = s;
                    line[s] = homogeneous(P[index(cnt, ix[0], ix[1], ix[2])]);
                }
                const std::vector<CVector> Q = insertLine(line, t, p, K, k);
                for (int s = 0; s <= cnt[dir]; ++s) {
                    ix[dir] = s;
                    out[index(next, ix[0], ix[1], ix[2])] = cartesian(Q[s]);
                }
            }
        }
        K.insert(K.begin() + k + 1, t);
        P = std::move(out);
        cnt[dir] = next[dir];
        return true;
    };

    int cnt[3] = {nu + 1, nv + 1, nw + 1};
    pass(0, u, pu, U, cnt);
    pass(1, v, pv, V, cnt);
    pass(2, w, pw, W, cnt);
    nu = cnt[0] - 1;
    nv = cnt[1] - 1;
    nw = cnt[2] - 1;
}

// ---- degree elevation ------------------------------------------------------------------------

void CBezier::Bdegel(int d, int start, int /*end*/, std::vector<CVector>& Po)
{
    if (d < 0 || start < 0 || Po.size() < static_cast<std::size_t>(start + d + 1) || ncpe < 0)
        return;
    if (P.size() < static_cast<std::size_t>(ncpe + d + 2))
        P.resize(static_cast<std::size_t>(ncpe + d + 2), CVector(0, 0, 0, 1));
    P[ncpe] = Po[start];
    // Blending in homogeneous coordinates keeps a rational segment (a circle's arc) on
    // the same curve; for weights 1 it is the plain blend of the points.
    for (int i = 1; i <= d; ++i) {
        const double a = static_cast<double>(i) / (d + 1);
        P[ncpe + i] = cartesian(blend(a, homogeneous(Po[start + i - 1]), 1.0 - a, homogeneous(Po[start + i])));
    }
    P[ncpe + d + 1] = Po[start + d];
    ncpe += d + 1;
}

void CBezier::elevateDegree()
{
    const int d = deg;
    if (d < 1 || ncp < d || CP.size() < static_cast<std::size_t>(ncp) + 1
        || Kn.size() < static_cast<std::size_t>(ncp + d + 2))
        return;
    Kn.resize(static_cast<std::size_t>(ncp + d + 2));
    CP.resize(static_cast<std::size_t>(ncp) + 1);

    // Bezier decomposition: every interior knot up to multiplicity d.
    const double first = Kn.front();
    const double last = Kn.back();
    std::vector<double> values;
    for (double k : Kn)
        if (k > first && k < last && (values.empty() || values.back() != k))
            values.push_back(k);
    int count = ncp + 1;
    for (double value : values) {
        const int h = static_cast<int>(std::count(Kn.begin(), Kn.end(), value));
        for (int r = h; r < d; ++r)
            Bohms(value, d, Kn, CP.edit(), count);
    }
    ncp = count - 1;

    // Each segment of d + 1 points becomes d + 2 points.
    P.clear();
    ncpe = 0;
    for (int i = 0; i + d <= ncp; i += d)
        Bdegel(d, i, i + d, CP.edit());

    // Knots of degree d + 1: both ends once more, every interior value d + 1 times.
    std::vector<double> Kc1;
    Kc1.push_back(first);
    for (std::size_t i = 0; i < Kn.size(); ++i) {
        Kc1.push_back(Kn[i]);
        const bool endOfRun = i + 1 == Kn.size() || Kn[i + 1] != Kn[i];
        if (endOfRun && Kn[i] > first && Kn[i] < last && std::count(Kn.begin(), Kn.end(), Kn[i]) == d)
            Kc1.push_back(Kn[i]);
    }
    Kc1.push_back(last);
    deg = d + 1;
    Kc1.resize(static_cast<std::size_t>(ncpe + deg + 2), last);
    Kn = Kc1;
    CP.assign(P.begin(), P.begin() + ncpe + 1);
    ncp = ncpe + 1;
}

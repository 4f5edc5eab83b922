// Gauss-Jordan solver with complete pivoting and a pseudo-rank stop, plus the
// grid transposes and the point-times-matrix product of the geometry kernel.
// The error estimates that drive the stop are seeded from the shared
// pseudo-random generator, as the view-matrix inversion has always done.
#include "geometry/Matrix1.h"

#include "platform/Rand.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

// Entry (i, j) of a matrix whose last column index is s.
inline double& at(double* C, int s, int i, int j)
{
    return C[static_cast<std::size_t>(i) * (s + 1) + j];
}

// Magnitude as the elimination has always measured it.
inline double mag(double v)
{
    return std::sqrt(v * v);
}

} // namespace

CMatrix::CMatrix() = default;

CMatrix::~CMatrix() = default;

void CMatrix::LUG(double* D, double* N, int m, int n, int p)
{
    // Work matrix with last indices n + 1 and m + 1: the coefficients, the
    // right-hand side in column m + 1 and the column-index row n + 1.
    const int r = n + 1;
    const int s = m + 1;
    std::vector<double> work(static_cast<std::size_t>(r + 1) * (s + 1), 0.0);
    for (int i = 0; i <= n; ++i) {
        for (int j = 0; j <= m; ++j)
            at(work.data(), s, i, j) = N[static_cast<std::size_t>(i) * (m + 1) + j];
        at(work.data(), s, i, s) = D[i];
    }
    matalg(work.data(), r, s, n, m, p, 2, 0.00005);
    for (int i = 0; i <= n; ++i)
        D[i] = at(work.data(), s, i, s);
}

int CMatrix::matalg(double* C, int r, int s, int m, int n, int /*p*/, int /*opt*/, double eps)
{
    const std::size_t count = static_cast<std::size_t>(r + 1) * (s + 1);
    std::vector<double> estimates(count);
    R = estimates.data();

    // Every estimate starts at just under -eps/2 times its entry; the random
    // part keeps the estimates of equal rows from cancelling exactly.
    for (std::size_t k = 0; k < count; ++k) {
        const std::int64_t g = zar_rand();
        R[k] = static_cast<double>(g - 500000000000LL) * 1e-12 * eps * C[k];
    }
    for (int j = 0; j <= n; ++j)
        at(C, s, r, j) = j;

    // Forward elimination; psrank counts the pivots taken.
    int i = 0;
    while (i <= m && i <= n) {
        const std::array<double, 3> found = searchmat(C, r, s, i, i, m, n);
        const double v = found[0];
        const int jj = static_cast<int>(found[1]);
        const int ii = static_cast<int>(found[2]);
        if (mag(at(R, s, ii, jj)) >= mag(v))
            break; // the pivot is not larger than its own error estimate
        switchrow(C, r, s, i, ii, i, s);
        switchrow(R, r, s, i, ii, i, s);
        switchcol(C, r, s, i, jj, 0, r);
        switchcol(R, r, s, i, jj, 0, r);
        scaler(C, R, r, s, i, i);
        scale(C, r, s, i, i);
        for (int k = i + 1; k <= m; ++k) {
            pivotr(C, R, r, s, i, k, i + 1);
            pivot(C, r, s, i, k, i + 1);
        }
        ++i;
    }
    const int psrank = i;

    // Back substitution over the pivoted block.
    for (int j = psrank - 1; j >= 1; --j) {
        for (int k = 0; k < j; ++k) {
            pivotr(C, R, r, s, j, k, psrank);
            pivot(C, r, s, j, k, psrank);
        }
    }

    // Unknowns without a pivot are 0.
    if (psrank <= n) {
        for (int row = psrank; row <= n; ++row)
            for (int j = n + 1; j <= s; ++j)
                at(C, s, row, j) = 0.0;
        ident(C, r, s, psrank, psrank, n - psrank, -1);
    }

    scramble(C, r, s, n);
    R = nullptr;
    return psrank;
}

std::array<double, 3> CMatrix::searchmat(double* C, int /*r*/, int s, int i1, int j1, int i2, int j2)
{
    double v;
    double col = j1;
    const double row = i1;
    // The seed looks at the next column too, but only while it lies inside the
    // searched block: beyond it sit the right-hand sides, which must never be
    // chosen as a pivot.
    if (j1 + 1 == s || j1 + 1 > j2) {
        v = at(C, s, i1, j1);
    } else {
        const double a = at(C, s, i1, j1);
        const double b = at(C, s, i1, j1 + 1);
        v = std::fabs(a) > std::fabs(b) ? a : b;
        if (v != a)
            col = j1 + 1;
    }
    std::array<double, 3> result{v, col, row};
    for (int i = i1; i <= i2; ++i) {
        for (int j = j1; j <= j2; ++j) {
            const double e = at(C, s, i, j);
            const double w = result[0];
            if (!(std::fabs(result[0]) > std::fabs(e)))
                result[0] = e;
            // A larger magnitude always moves the position with the value, so
            // the recorded entry is the one whose size was tested.
            if (result[0] == e && (std::fabs(w - result[0]) > 1e-15 || std::fabs(e) > std::fabs(w))) {
                result[1] = j;
                result[2] = i;
            }
        }
    }
    return result;
}

int CMatrix::switchrow(double* C, int /*r*/, int s, int i, int j, int k, int l)
{
    if (i == j)
        return -1;
    for (int q = k; q <= l; ++q)
        std::swap(at(C, s, i, q), at(C, s, j, q));
    return 1;
}

int CMatrix::switchcol(double* C, int /*r*/, int s, int k, int l, int i, int j)
{
    if (k == l)
        return -1;
    for (int q = i; q <= j; ++q)
        std::swap(at(C, s, q, k), at(C, s, q, l));
    return 1;
}

double CMatrix::scale(double* C, int /*r*/, int s, int i, int u)
{
    const double piv = at(C, s, i, i);
    for (int j = u; j <= s; ++j)
        at(C, s, i, j) /= piv;
    return piv;
}

double CMatrix::scaler(double* C, double* Rm, int /*r*/, int s, int i, int u)
{
    const double piv = at(C, s, i, i);
    for (int j = u; j <= s; ++j) {
        double& e = at(Rm, s, i, j);
        e = e / piv - e * at(C, s, i, j) / (piv * piv);
    }
    return piv;
}

int CMatrix::pivot(double* C, int /*r*/, int s, int i, int k, int u)
{
    if (at(C, s, i, i) != 1.0)
        return 1;
    const double t = at(C, s, k, i);
    at(C, s, k, i) = 0.0;
    for (int q = u; q <= s; ++q)
        at(C, s, k, q) -= t * at(C, s, i, q);
    return 1;
}

void CMatrix::pivotr(double* C, double* Rm, int /*r*/, int s, int i, int k, int u)
{
    if (at(C, s, i, i) != 1.0)
        return;
    const double cki = at(C, s, k, i);
    const double rki = at(Rm, s, k, i);
    for (int q = u; q <= s; ++q)
        at(Rm, s, k, q) = at(Rm, s, k, q) - cki * at(Rm, s, i, q) - rki * at(C, s, i, q);
}

int CMatrix::scramble(double* Cv, int r, int s, int n)
{
    const std::size_t count = static_cast<std::size_t>(r + 1) * (s + 1);
    std::vector<double> scratch(count, 0.0);
    for (int i = 0; i <= n; ++i) {
        const int t = static_cast<int>(at(Cv, s, r, i));
        if (t < 0 || t > r)
            continue; // not a column index: nothing sound to move
        for (int j = 0; j <= s; ++j)
            at(scratch.data(), s, t, j) = at(Cv, s, i, j);
    }
    for (std::size_t k = 0; k < count; ++k)
        Cv[k] = scratch[k];
    return 1;
}

int CMatrix::ident(double* C, int /*r*/, int s, int i, int j, int n, int q)
{
    if (n < 0)
        return 1;
    std::vector<double> scratch(static_cast<std::size_t>(n + 1) * (n + 1), 0.0);
    for (int d = 0; d <= n; ++d)
        at(scratch.data(), n, d, d) = q;
    for (int a = i; a <= i + n - j; ++a)
        for (int b = j; b <= n; ++b)
            at(C, s, a, b) = at(scratch.data(), n, a, b);
    return 1;
}

namespace {

template <typename T>
void transposeFlat(T* C, int col, int row)
{
    if (col <= 0 || row <= 0)
        return;
    const std::vector<T> copy(C, C + static_cast<std::size_t>(col) * row);
    for (int j = 0; j < row; ++j)
        for (int i = 0; i < col; ++i)
            C[static_cast<std::size_t>(i) * row + j] = copy[static_cast<std::size_t>(j) * col + i];
}

} // namespace

void CMatrix::Transpose(CVector* C, int col, int row)
{
    transposeFlat(C, col, row);
}

void CMatrix::Transpose(std::vector<CVector>& C, int col, int row)
{
    if (col <= 0 || row <= 0 || C.size() < static_cast<std::size_t>(col) * row)
        return;
    transposeFlat(C.data(), col, row);
}

void CMatrix::Transpose(double* C, int col, int row)
{
    transposeFlat(C, col, row);
}

void CMatrix::Transpose(CPoint* C, int col, int row)
{
    transposeFlat(C, col, row);
}

void CMatrix::Transpose(std::vector<std::vector<CVector>>& C, int col, int row)
{
    if (col < 0 || row < 0)
        return;
    const std::vector<std::vector<CVector>> old = C;
    C.resize(row);
    for (int i = 0; i < row; ++i) {
        C[i].resize(col);
        for (int k = 0; k < col; ++k) {
            // A short input grid gives default points rather than a read past its end.
            const bool present = static_cast<std::size_t>(k) < old.size()
                && static_cast<std::size_t>(i) < old[k].size();
            C[i][k] = present ? old[k][i] : CVector();
        }
    }
}

std::vector<CVector> CMatrix::mult(std::vector<CVector> v1, std::vector<CVector> v2)
{
    std::vector<CVector> result;
    if (v2.size() < 4)
        return result;
    result.reserve(v1.size());
    const CVector& m0 = v2[0];
    const CVector& m1 = v2[1];
    const CVector& m2 = v2[2];
    const CVector& m3 = v2[3];
    for (const CVector& p : v1) {
        CVector q;
        q.x = p.x * m0.x + p.y * m1.x + p.z * m2.x + p.w * m3.x;
        q.y = p.x * m0.y + p.y * m1.y + p.z * m2.y + p.w * m3.y;
        q.z = p.x * m0.z + p.y * m1.z + p.z * m2.z + p.w * m3.z;
        q.w = p.x * m0.w + p.y * m1.w + p.z * m2.w + p.w * m3.w;
        result.push_back(q);
    }
    return result;
}

void CMatrix::Inverse(double* /*N*/)
{
}

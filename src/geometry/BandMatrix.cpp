// CBandMatrix: band storage, elimination with row exchanges confined to the band, and
// the solution of one right-hand side at a time from the kept factors.
#include "geometry/BandMatrix.h"

#include <algorithm>
#include <cmath>
#include <utility>

CBandMatrix::CBandMatrix(int n, int lower, int upper)
    : m_n(std::max(n, 0)), m_lower(std::max(lower, 0)), m_upper(std::max(upper, 0)),
      m_width(2 * m_lower + m_upper + 1),
      m_rows(static_cast<std::size_t>(m_n) * m_width, 0.0)
{
}

void CBandMatrix::set(int i, int j, double value)
{
    if (inBand(i, j))
        cell(i, j) = value;
}

double CBandMatrix::get(int i, int j) const
{
    // Inside a row's storage, beyond the given band, a factored matrix keeps the
    // entries that the row exchanges brought in; before factoring they are zero.
    if (i < 0 || j < 0 || i >= m_n || j >= m_n || j < i - m_lower || j > i + m_upper + m_lower)
        return 0.0;
    return cell(i, j);
}

bool CBandMatrix::factor()
{
    m_factors.assign(static_cast<std::size_t>(m_n) * std::max(m_lower, 1), 0.0);
    m_pivot.assign(static_cast<std::size_t>(m_n), 0);
    for (int k = 0; k < m_n; ++k) {
        // Only the rows k .. k + lower reach column k.
        const int lastRow = std::min(k + m_lower, m_n - 1);
        int p = k;
        for (int i = k + 1; i <= lastRow; ++i)
            if (std::fabs(cell(i, k)) > std::fabs(cell(p, k)))
                p = i;
        m_pivot[k] = p;
        const double pivot = cell(p, k);
        if (pivot == 0.0 || !std::isfinite(pivot))
            return false;
        const int last = lastColumn(k);
        if (p != k)
            for (int j = k; j <= last; ++j)
                std::swap(cell(k, j), cell(p, j));
        for (int i = k + 1; i <= lastRow; ++i) {
            const double m = cell(i, k) / pivot;
            m_factors[static_cast<std::size_t>(k) * m_lower + (i - k - 1)] = m;
            cell(i, k) = 0.0;
            if (m == 0.0)
                continue;
            for (int j = k + 1; j <= last; ++j)
                cell(i, j) -= m * cell(k, j);
        }
    }
    return true;
}

void CBandMatrix::solve(double* b) const
{
    for (int k = 0; k < m_n; ++k) {
        std::swap(b[k], b[m_pivot[k]]);
        const int lastRow = std::min(k + m_lower, m_n - 1);
        for (int i = k + 1; i <= lastRow; ++i)
            b[i] -= m_factors[static_cast<std::size_t>(k) * m_lower + (i - k - 1)] * b[k];
    }
    for (int k = m_n - 1; k >= 0; --k) {
        double sum = b[k];
        const int last = lastColumn(k);
        for (int j = k + 1; j <= last; ++j)
            sum -= cell(k, j) * b[j];
        b[k] = sum / cell(k, k);
    }
}

#include "curves/KnotSamples.h"

#include "curves/Bezier.h"

#include <algorithm>

CKnotSamples::CKnotSamples(int deg, const std::vector<CVector>& cp, int ncp, const std::vector<double>& kn, int count)
    : m_deg(deg),
      m_ncp(ncp),
      m_count(count),
      m_cp(cp.begin(), cp.begin() + std::min<std::ptrdiff_t>(std::max(ncp, 0), std::ptrdiff_t(cp.size()))),
      m_kn(kn)
{
}

void CKnotSamples::parameters(int deg, int ncp, const std::vector<double>& kn, int count, double* out)
{
    const double lo = kn[std::size_t(deg)], hi = kn[std::size_t(ncp)];
    for (int i = 0; i < count - 1; ++i)
        out[i] = lo + (hi - lo) * i / (count - 1);
    if (count > 0)
        out[count - 1] = hi;
}

void CKnotSamples::fill(CVector* out, std::size_t n) const
{
    if (n != std::size_t(m_count)) {
        std::fill(out, out + n, CVector(0, 0, 0, 0));
        return;
    }
    std::vector<double> para(n);
    parameters(m_deg, m_ncp, m_kn, m_count, para.data());
    CBezier::NURBSPoints(m_deg, m_cp, m_ncp, para.data(), m_count, m_kn, out);
}

std::size_t CKnotSamples::heldBytes() const
{
    return sizeof(*this) + m_cp.capacity() * sizeof(CVector) + m_kn.capacity() * sizeof(double);
}

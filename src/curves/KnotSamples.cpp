#include "curves/KnotSamples.h"

#include "curves/Bezier.h"

#include <algorithm>
#include <cstring>
#include <new>

static_assert(sizeof(CKnotSamples) % alignof(double) == 0, "the knots follow the object");

CKnotSamples* CKnotSamples::make(int deg, const CPointList& cp, int ncp, const std::vector<double>& kn, int count)
{
    // The evaluation reads no more control points than the curve has.
    const int points = std::clamp(ncp, 0, int(cp.size()));
    const int knots = int(kn.size());
    void* block = ::operator new(blockBytes(knots));
    auto* s = new (block) CKnotSamples(cp, deg, points, knots, count);
    if (knots > 0)
        std::memcpy(static_cast<void*>(s + 1), kn.data(), std::size_t(knots) * sizeof(double));
    return s;
}

void CKnotSamples::parameters(int deg, int ncp, const std::vector<double>& kn, int count, double* out)
{
    const double lo = kn[std::size_t(deg)], hi = kn[std::size_t(ncp)];
    for (int i = 0; i < count - 1; ++i)
        out[i] = lo + (hi - lo) * i / (count - 1);
    if (count > 0)
        out[count - 1] = hi;
}

std::size_t CKnotSamples::fewestPoints(std::size_t n) const
{
    if (n != std::size_t(m_count) || m_ncp <= m_deg)
        return 0;
    return std::max<std::size_t>(9, 2 * std::size_t(m_ncp - m_deg) + 1);
}

bool CKnotSamples::fillAt(const uint32_t* at, std::size_t m, std::size_t n, CVector* out) const
{
    if (n != std::size_t(m_count) || m_count < 2 || m_knots <= m_ncp || m_deg < 0)
        return false;
    thread_local std::vector<double> kn, para;
    kn.assign(knots(), knots() + m_knots);
    // The parameters of those samples, worked as parameters() works each.
    const double lo = kn[std::size_t(m_deg)], hi = kn[std::size_t(m_ncp)];
    para.resize(m);
    for (std::size_t k = 0; k < m; ++k) {
        const int i = int(at[k]);
        para[k] = i == m_count - 1 ? hi : lo + (hi - lo) * i / (m_count - 1);
    }
    CBezier::NURBSPoints(m_deg, m_cp, m_ncp, para.data(), int(m), kn, out);
    return true;
}

void CKnotSamples::fill(CVector* out, std::size_t n) const
{
    if (n != std::size_t(m_count)) {
        std::fill(out, out + n, CVector(0, 0, 0, 0));
        return;
    }
    // The evaluation takes the knots as a list: the block's are copied into one, kept
    // with the parameters from read to read.
    thread_local std::vector<double> kn, para;
    kn.assign(knots(), knots() + m_knots);
    para.resize(n);
    parameters(m_deg, m_ncp, kn, m_count, para.data());
    CBezier::NURBSPoints(m_deg, m_cp, m_ncp, para.data(), m_count, kn, out);
}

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

void CKnotSamples::fill(CVector* out, std::size_t n) const
{
    if (n != std::size_t(m_count)) {
        std::fill(out, out + n, CVector(0, 0, 0, 0));
        return;
    }
    // The evaluation takes the knots as a list: the block's are copied into one.
    std::vector<double> kn(knots(), knots() + m_knots);
    std::vector<double> para(n);
    parameters(m_deg, m_ncp, kn, m_count, para.data());
    CBezier::NURBSPoints(m_deg, m_cp, m_ncp, para.data(), m_count, kn, out);
}

#include "curves/KnotSamples.h"

#include "curves/Bezier.h"
#include "platform/BlockPool.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

struct CKnotSamples::Knots {
    mutable std::atomic<uint32_t> refs{1};
    int count = 0;
    const double* data() const { return reinterpret_cast<const double*>(this + 1); }

    // A copy of the n knots kn, held once by the caller.
    static const Knots* make(const double* kn, int n)
    {
        void* block = ::operator new(sizeof(Knots) + std::size_t(n) * sizeof(double));
        auto* k = new (block) Knots;
        k->count = n;
        if (n > 0)
            std::memcpy(static_cast<void*>(k + 1), kn, std::size_t(n) * sizeof(double));
        return k;
    }
    bool holds(const double* kn, int n) const
    {
        return n == count && (n == 0 || std::memcmp(data(), kn, std::size_t(n) * sizeof(double)) == 0);
    }
    void hold() const { refs.fetch_add(1, std::memory_order_relaxed); }
    void drop() const
    {
        if (refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            this->~Knots();
            ::operator delete(const_cast<Knots*>(this));
        }
    }
};

static_assert(sizeof(CKnotSamples::Knots) % alignof(double) == 0, "the knots follow their count");

namespace {

// The copy of the knots the last source made on this thread read: the next source
// whose knots have the same bits reads it too. Held until another is made, or the
// thread ends.
struct LastKnots {
    const CKnotSamples::Knots* knots = nullptr;
    ~LastKnots()
    {
        if (knots)
            knots->drop();
    }
};

}  // namespace

CKnotSamples* CKnotSamples::make(int deg, const CPointList& cp, int ncp, const std::vector<double>& kn, int count)
{
    // The evaluation reads no more control points than the curve has.
    const int points = std::clamp(ncp, 0, int(cp.size()));
    const int n = int(kn.size());
    thread_local LastKnots last;
    if (!last.knots || !last.knots->holds(kn.data(), n)) {
        const Knots* made = Knots::make(kn.data(), n);
        if (last.knots)
            last.knots->drop();
        last.knots = made;
    }
    last.knots->hold();
    return new CKnotSamples(cp, deg, points, last.knots, count);
}

void* CKnotSamples::operator new(std::size_t bytes)
{
    return CBlockPool::take(bytes);
}

void CKnotSamples::operator delete(void* p, std::size_t bytes) noexcept
{
    CBlockPool::give(p, bytes);
}

CKnotSamples::~CKnotSamples()
{
    m_knots->drop();
}

const double* CKnotSamples::knots() const
{
    return m_knots->data();
}

int CKnotSamples::knotCount() const
{
    return m_knots->count;
}

bool CKnotSamples::knotsAre(const std::vector<double>& kn) const
{
    return m_knots->holds(kn.data(), int(kn.size()));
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
    if (n != std::size_t(m_count) || m_count < 2 || knotCount() <= m_ncp || m_deg < 0)
        return false;
    thread_local std::vector<double> kn, para;
    kn.assign(knots(), knots() + knotCount());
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
    kn.assign(knots(), knots() + knotCount());
    para.resize(n);
    parameters(m_deg, m_ncp, kn, m_count, para.data());
    CBezier::NURBSPoints(m_deg, m_cp, m_ncp, para.data(), m_count, kn, out);
}

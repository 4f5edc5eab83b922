#include "mesh/ChainStore.h"

#include "platform/BlockPool.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <list>
#include <mutex>
#include <new>
#include <unordered_map>
#include <utility>

// ---- the cache of computed points ------------------------------------------------------

namespace {

// The points of the sources read last, up to a limit of bytes. An entry read in the
// current or the last pass stays, so a paint that reads more than fits keeps the
// first it read (and computes the rest) instead of pushing each out in turn.
class PointCache {
public:
    static PointCache& instance()
    {
        static PointCache* cache = new PointCache;  // outlives every static figure
        return *cache;
    }
    std::recursive_mutex mutex;

    // The cached points of src, made when there is room; null when there is none.
    const CVector* find(const CChainSource& src, std::size_t n)
    {
        auto found = m_entries.find(&src);
        if (found != m_entries.end() && found->second->points.size() == n) {
            m_order.splice(m_order.begin(), m_order, found->second);
            found->second->pass = m_pass;
            return found->second->points.data();
        }
        if (found != m_entries.end())
            erase(found);
        // Only what neither this pass nor the one before read makes room: a paint that
        // reads more than fits keeps what it read first, paint after paint, instead of
        // each read pushing out the one the next paint reads first.
        const std::size_t need = n * sizeof(CVector) + kOverhead;
        while (m_bytes + need > m_limit && !m_order.empty() && m_order.back().pass + 1 < m_pass)
            erase(m_entries.find(m_order.back().src));
        if (m_bytes + need > m_limit)
            return nullptr;
        m_order.push_front(Entry{&src, std::vector<CVector>(n), m_pass});
        src.fill(m_order.front().points.data(), n);
        m_entries.emplace(&src, m_order.begin());
        m_bytes += need;
        return m_order.front().points.data();
    }
    void forget(const CChainSource* src)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        auto found = m_entries.find(src);
        if (found != m_entries.end())
            erase(found);
    }
    void setLimit(std::size_t limit)
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        m_limit = limit;
        ++m_pass;
        while (m_bytes > m_limit && !m_order.empty())
            erase(m_entries.find(m_order.back().src));
    }
    std::size_t bytes()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        return m_bytes;
    }
    void nextPass()
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        ++m_pass;
    }

private:
    struct Entry {
        const CChainSource* src;
        std::vector<CVector> points;
        uint64_t pass;
    };
    using Order = std::list<Entry>;
    // What an entry costs beyond its points: its list node and its place in the map.
    static constexpr std::size_t kOverhead = 96;
    void erase(std::unordered_map<const CChainSource*, Order::iterator>::iterator at)
    {
        m_bytes -= at->second->points.size() * sizeof(CVector) + kOverhead;
        m_order.erase(at->second);
        m_entries.erase(at);
    }
    Order m_order;  // most recently read first
    std::unordered_map<const CChainSource*, Order::iterator> m_entries;
    std::size_t m_bytes = 0;
    std::size_t m_limit = std::size_t(32) << 20;
    uint64_t m_pass = 1;
};

}  // namespace

CChainSource::~CChainSource()
{
    PointCache::instance().forget(this);
}

bool CChainSource::boundsOf(const CVector* pts, std::size_t n, double lo[3], double hi[3])
{
    // Kept in locals until the end: written through lo and hi, which might alias the
    // points, every step would store and load them again.
    bool infinite = n == 0;
    double l[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, h[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t k = 0; k < n; ++k) {
        const double c[3] = {pts[k].x, pts[k].y, pts[k].z};
        for (int a = 0; a < 3; ++a) {
            infinite |= !std::isfinite(c[a]);
            l[a] = std::min(l[a], c[a]);
            h[a] = std::max(h[a], c[a]);
        }
    }
    for (int a = 0; a < 3; ++a) {
        lo[a] = l[a];
        hi[a] = h[a];
    }
    return !infinite;
}

void CChainSource::findBounds(const CVector* pts, std::size_t n) const
{
    m_bounds = boundsOf(pts, n, m_lo, m_hi) ? 1 : 2;
    m_unitWeights = std::all_of(pts, pts + n, [](const CVector& p) { return p.w == 1; });
}

void CChainSource::takeBounds(const double lo[3], const double hi[3], bool unitWeights) const
{
    for (int a = 0; a < 3; ++a) {
        m_lo[a] = lo[a];
        m_hi[a] = hi[a];
    }
    m_bounds = 1;
    m_unitWeights = unitWeights;
}

bool CChainSource::bounds(CVector& lo, CVector& hi) const
{
    if (m_bounds != 1)
        return false;
    lo = CVector(m_lo[0], m_lo[1], m_lo[2], 1);
    hi = CVector(m_hi[0], m_hi[1], m_hi[2], 1);
    return true;
}

CChainStore::Lease::Lease(const CChainSource& src, std::size_t n, bool cached)
{
    if (const CVector* held = src.pointsHeld(n)) {
        m_points = held;
        return;
    }
    PointCache& cache = PointCache::instance();
    if (cached && !src.fillsByCopy()) {
        cache.mutex.lock();
        m_locked = true;
        m_points = cache.find(src, n);
        if (m_points)
            return;
        // No room: computed for this read alone, outside the cache's lock.
        cache.mutex.unlock();
        m_locked = false;
    }
    m_scratch.resize(n);
    src.fill(m_scratch.data(), n);
    m_points = m_scratch.data();
}

CChainStore::Lease::~Lease()
{
    if (m_locked)
        PointCache::instance().mutex.unlock();
}

void CChainStore::setCacheLimit(std::size_t limit)
{
    PointCache::instance().setLimit(limit);
}

std::size_t CChainStore::cachedBytes()
{
    return PointCache::instance().bytes();
}

void CChainStore::beginPass()
{
    PointCache::instance().nextPass();
}

// ---- the store ---------------------------------------------------------------------------

CChainStore::CChainStore(const CChainStore& other)
    : m_n(other.m_n),
      m_textured(other.m_textured),
      m_even(other.m_even),
      m_counting(other.m_counting),
      m_computed(other.m_computed)
{
    if (m_computed) {
        m_source = other.m_source;
        m_source->hold();
    } else if (other.m_block) {
        m_block = static_cast<unsigned char*>(CBlockPool::take(bytes()));
        std::memcpy(m_block, other.m_block, bytes());
    }
}

CChainStore& CChainStore::operator=(const CChainStore& other)
{
    if (this != &other) {
        CChainStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

CChainStore::CChainStore(CChainStore&& other) noexcept
    : m_block(std::exchange(other.m_block, nullptr)),
      m_n(std::exchange(other.m_n, 0)),
      m_textured(std::exchange(other.m_textured, false)),
      m_even(std::exchange(other.m_even, false)),
      m_counting(std::exchange(other.m_counting, false)),
      m_computed(std::exchange(other.m_computed, false))
{
}

CChainStore& CChainStore::operator=(CChainStore&& other) noexcept
{
    if (this != &other) {
        release();
        m_block = std::exchange(other.m_block, nullptr);
        m_n = std::exchange(other.m_n, 0);
        m_textured = std::exchange(other.m_textured, false);
        m_even = std::exchange(other.m_even, false);
        m_counting = std::exchange(other.m_counting, false);
        m_computed = std::exchange(other.m_computed, false);
    }
    return *this;
}

void CChainStore::release()
{
    if (m_computed)
        m_source->drop();
    else
        CBlockPool::give(m_block, bytes());
    m_block = nullptr;
    m_n = 0;
    m_textured = false;
    m_even = false;
    m_counting = false;
    m_computed = false;
}

void CChainStore::copyTo(CVector* out) const
{
    withPoints([&](const CVector* p) {
        if (m_n > 0)
            std::memcpy(static_cast<void*>(out), p, m_n * sizeof(CVector));
    });
}

std::vector<CVector> CChainStore::pointList() const
{
    std::vector<CVector> out(m_n);
    copyTo(out.data());
    return out;
}

void CChainStore::keepPoints()
{
    if (!m_computed)
        return;
    // Computed parameters: the block holds the points and the texture coordinates the
    // source keeps, if any.
    auto* block = static_cast<unsigned char*>(CBlockPool::take(bytesFor(m_n, true, m_textured)));
    m_source->fill(reinterpret_cast<CVector*>(block), m_n);
    if (m_textured)
        std::memcpy(block + m_n * sizeof(CVector), m_source->heldTex(), 2 * m_n * sizeof(float));
    m_source->drop();
    m_block = block;
    m_computed = false;
}

bool CChainStore::setSource(const CChainSource* src, bool same)
{
    if (!src)
        return false;
    src->hold();
    const auto keep = [&] {
        if (m_computed || m_n == 0 || m_textured || !paramsComputed())
            return false;
        if (same)
            return true;
        std::vector<CVector> made(m_n);
        src->fill(made.data(), m_n);
        return std::memcmp(made.data(), m_block, m_n * sizeof(CVector)) == 0;
    }();
    if (!keep) {
        src->drop();
        return false;
    }
    // The points are still here to find their box, which every paint asks for.
    src->findBounds(reinterpret_cast<const CVector*>(m_block), m_n);
    CBlockPool::give(m_block, bytes());
    m_source = src;
    m_computed = true;
    return true;
}

void CChainStore::takeSource(const CChainSource* src, std::size_t n)
{
    src->hold();
    release();
    if (n == 0) {
        src->drop();
        return;
    }
    m_source = src;
    m_n = uint32_t(n);
    m_even = true;
    m_computed = true;
}

namespace {

// Whether the n parameters un are rule(k) for each k, bit for bit: a stored -0 or a NaN
// payload is kept as it was given.
template <class Rule>
bool followsRule(const float* un, std::size_t n, Rule rule)
{
    for (std::size_t k = 0; k < n; ++k) {
        const float ruled = rule(k);
        if (std::memcmp(&un[k], &ruled, sizeof(float)) != 0)
            return false;
    }
    return true;
}

}  // namespace

bool CChainStore::isEvenRun(const float* un, std::size_t n)
{
    return followsRule(un, n, [n](std::size_t k) { return evenParam(k, n); });
}

bool CChainStore::isCountingRun(const float* un, std::size_t n)
{
    return followsRule(un, n, [](std::size_t k) { return float(k); });
}

void CChainStore::assign(const std::vector<CVector>& pts, const std::vector<float>& un, const std::vector<float>& tex)
{
    release();
    if (pts.empty())
        return;
    const std::size_t n = pts.size();
    const bool textured = !tex.empty();
    const bool even = un.size() >= n && isEvenRun(un.data(), n);
    const bool counting = !even && un.size() >= n && isCountingRun(un.data(), n);
    m_block = static_cast<unsigned char*>(CBlockPool::take(bytesFor(n, even || counting, textured)));
    m_n = uint32_t(n);
    m_textured = textured;
    m_even = even;
    m_counting = counting;
    std::memcpy(m_block, pts.data(), n * sizeof(CVector));
    if (!paramsComputed()) {
        float* u = reinterpret_cast<float*>(m_block + paramsOffset());
        const std::size_t given = std::min(n, un.size());
        std::copy(un.begin(), un.begin() + std::ptrdiff_t(given), u);
        std::fill(u + given, u + n, 0.0f);
    }
    if (textured) {
        float* t = this->tex();
        const std::size_t have = std::min(2 * n, tex.size());
        std::copy(tex.begin(), tex.begin() + std::ptrdiff_t(have), t);
        std::fill(t + have, t + 2 * n, 0.0f);
    }
}

void CChainStore::makeTextured()
{
    keepPoints();
    if (m_textured || !m_block)
        return;
    const std::size_t bytes = bytesFor(m_n, paramsComputed(), false);
    auto* grown = static_cast<unsigned char*>(CBlockPool::take(bytesFor(m_n, paramsComputed(), true)));
    std::memcpy(grown, m_block, bytes);
    std::fill(reinterpret_cast<float*>(grown + bytes), reinterpret_cast<float*>(grown + bytes) + 2 * m_n, 0.0f);
    CBlockPool::give(m_block, bytes);
    m_block = grown;
    m_textured = true;
}

// ---- points shared by copies, and their moves ---------------------------------------------

namespace {

// The points a chain held, and its texture coordinates (null: none), given to the
// copies of its figure to share.
class HeldPoints : public CChainSource {
public:
    HeldPoints(const CVector* pts, const float* tex, std::size_t n) : m_points(pts, pts + n)
    {
        if (tex)
            m_tex.assign(tex, tex + 2 * n);
    }
    void fill(CVector* out, std::size_t n) const override
    {
        std::copy_n(m_points.begin(), std::min(n, m_points.size()), out);
    }
    const float* heldTex() const override { return m_tex.empty() ? nullptr : m_tex.data(); }
    const CVector* pointsHeld(std::size_t n) const override { return n <= m_points.size() ? m_points.data() : nullptr; }
    bool fillsByCopy() const override { return true; }

private:
    std::vector<CVector> m_points;
    std::vector<float> m_tex;
};

// The points of a shared source carried through one matrix.
class CarriedPoints : public CChainSource {
public:
    CarriedPoints(const CChainSource* base, const CVector::V& cx, const CVector::V& cy, const CVector::V& cz,
                  const CVector::V& c0)
        : m_base(base), m_cx(cx), m_cy(cy), m_cz(cz), m_c0(c0)
    {
        m_base->hold();
    }
    ~CarriedPoints() override { m_base->drop(); }
    void fill(CVector* out, std::size_t n) const override
    {
        m_base->fill(out, n);
        for (std::size_t k = 0; k < n; ++k)
            out[k] = CChainStore::carriedPoint(m_cx, m_cy, m_cz, m_c0, out[k]);
    }
    // A move leaves the texture coordinates as they were.
    const float* heldTex() const override { return m_base->heldTex(); }
    bool fillsByCopy() const override { return m_base->fillsByCopy(); }

private:
    const CChainSource* m_base;
    CVector::V m_cx, m_cy, m_cz, m_c0;
};

}  // namespace

bool CChainStore::sharesHeld() const
{
    return m_computed && dynamic_cast<const HeldPoints*>(m_source) != nullptr;
}

bool CChainStore::shareHeld(std::size_t minPoints)
{
    if (m_computed)
        return sharesHeld();
    if (m_n < minPoints || !paramsComputed())
        return false;
    const auto* pts = reinterpret_cast<const CVector*>(m_block);
    const auto* held = new HeldPoints(pts, tex(), m_n);
    held->hold();
    held->findBounds(pts, m_n);
    CBlockPool::give(m_block, bytes());
    m_source = held;
    m_computed = true;
    return true;
}

bool CChainStore::carry(const CVector::V& cx, const CVector::V& cy, const CVector::V& cz, const CVector::V& c0)
{
    // Only a move of the shared points: a move of a move would stack up sources.
    if (!sharesHeld())
        return false;
    const auto* moved = new CarriedPoints(m_source, cx, cy, cz, c0);
    moved->hold();
    // The points are needed for their box only: one list on each thread serves every
    // move (a placement moves each of its block's polylines).
    thread_local std::vector<CVector> pts;
    pts.resize(m_n);
    moved->fill(pts.data(), m_n);
    moved->findBounds(pts.data(), m_n);
    m_source->drop();
    m_source = moved;
    return true;
}

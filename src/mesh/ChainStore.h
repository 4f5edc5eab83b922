// CChainStore: the points of a mesh kept in its derived form (a plain chain), their
// curve parameters and, once set, their texture coordinates, in one block of the heap:
// n points, then n parameters, then 2n coordinates (u, v of each point). A line's chain
// is then one allocation instead of two or three (a slot of its exact size in the block
// pool while it is small), and the mesh holds one pointer and the count instead of three
// lists. Parameters that run evenly from 0 to 1 (k / (n − 1) as a float, as a sampled
// curve's do) or count the points (k, as a polyline's do) are not stored: they are
// computed when read.
//
// A chain whose points its figure can compute again from its own data (a curve's
// samples from its control points and knots) may hold a source instead of them
// (`setSource`): the points are then computed when read. Reads that only pass over
// the points (`withPoints`, `copyTo`, `pointList`) compute them into a scratch list,
// or, for a paint, take them from a cache of bounded size shared by all such chains;
// `points()`, which hands out a lasting pointer, keeps them in the chain from then on.
// Points that a source holds, or holds carried through a matrix, are read without the
// cache: it would hold them a second time for what a copy of them costs.
// A chain may also give its points to a source that the copies of its figure share
// (`shareHeld`, for the figures of a block that many placements copy), and a chain
// computed from such a source carries a whole-mesh move into a source of its own
// (`carry`) instead of taking its points back: a placed copy then holds its move.
#pragma once

#include "geometry/Vector.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

// What computes the points of a chain again. A source never changes once made, so
// the chains that share it (copies of one figure) read the same points from it.
class CChainSource {
public:
    CChainSource() = default;
    CChainSource(const CChainSource&) = delete;
    CChainSource& operator=(const CChainSource&) = delete;
    // Removes what the cache holds for this source.
    virtual ~CChainSource();
    // Writes the n points of the chain to out.
    virtual void fill(CVector* out, std::size_t n) const = 0;
    // The fewest of the n points that follow every turn of the chain (a few on each
    // of its pieces), from which a chain small on the screen is drawn with the points
    // between them that its pixels need; 0 where the source computes only whole
    // chains.
    virtual std::size_t fewestPoints(std::size_t) const { return 0; }
    // Writes the points at the m ascending indices at (each below n) of the chain of
    // n points to out, as fill computes them; false (nothing written) where it cannot.
    virtual bool fillAt(const uint32_t*, std::size_t, std::size_t, CVector*) const { return false; }
    // The 2n texture coordinates of the chain, when the source keeps them; null else.
    virtual const float* heldTex() const { return nullptr; }
    // The n points as the source holds them, for reads that only pass over them; null
    // where it computes them.
    virtual const CVector* pointsHeld(std::size_t) const { return nullptr; }
    // Whether filling costs about what a copy of the points would (held points, or held
    // points carried through a matrix): the cache of computed points then keeps none
    // of them, as it would only hold them a second time.
    virtual bool fillsByCopy() const { return false; }

    // The least and greatest x, y and z of the points, as findBounds found them (a
    // figure's box is asked for at every paint); false before that, or when a
    // coordinate is not finite.
    bool bounds(CVector& lo, CVector& hi) const;
    // Whether every point's weight is exactly 1, as findBounds found them (false
    // before that).
    bool unitWeights() const { return m_unitWeights; }
    // Finds the bounds of the n points pts, which are the source's.
    void findBounds(const CVector* pts, std::size_t n) const;
    // Takes finite bounds lo, hi found without the points held (those of another
    // source's points carried, where the carry is known to give the same), and whether
    // every point's weight is exactly 1.
    void takeBounds(const double lo[3], const double hi[3], bool unitWeights) const;
    // The least and greatest x, y and z of the n points pts; false when there is no
    // point or a coordinate is not finite.
    static bool boundsOf(const CVector* pts, std::size_t n, double lo[3], double hi[3]);

    void hold() const { m_refs.fetch_add(1, std::memory_order_relaxed); }
    // Deletes the source with its last holder.
    void drop() const
    {
        if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete this;
    }

private:
    mutable std::atomic<uint32_t> m_refs{0};
    mutable uint8_t m_bounds = 0;  // 0 not found yet, 1 finite, 2 not finite
    mutable bool m_unitWeights = false;
    mutable double m_lo[3] = {}, m_hi[3] = {};
};

class CChainStore {
public:
    CChainStore() = default;
    CChainStore(const CChainStore& other);
    CChainStore& operator=(const CChainStore& other);
    CChainStore(CChainStore&& other) noexcept;
    CChainStore& operator=(CChainStore&& other) noexcept;
    ~CChainStore() { release(); }

    std::size_t size() const { return m_n; }
    bool empty() const { return m_n == 0; }
    // Whether texture coordinates are held (else every one reads as 0).
    bool textured() const { return m_textured; }

    // The points in one block that lasts until the chain changes. A computed chain
    // keeps its points from now on (see setSource).
    CVector* points()
    {
        keepPoints();
        return reinterpret_cast<CVector*>(m_block);
    }
    const CVector* points() const
    {
        const_cast<CChainStore*>(this)->keepPoints();
        return reinterpret_cast<const CVector*>(m_block);
    }
    // The points as held, null while they are computed when read.
    const CVector* heldPoints() const { return m_computed ? nullptr : reinterpret_cast<const CVector*>(m_block); }
    // Calls f(const CVector* points) with the size() points, computed for the call
    // when the chain holds a source; the pointer is good for the call only. cached:
    // the computed points are kept in the shared cache, for reads that come again
    // soon (a paint); otherwise they are computed for this read alone.
    template <class F>
    void withPoints(F&& f, bool cached = false) const
    {
        if (!m_computed) {
            f(reinterpret_cast<const CVector*>(m_block));
            return;
        }
        Lease lease(*source(), m_n, cached);
        f(lease.points());
    }
    // Writes the size() points to out.
    void copyTo(CVector* out) const;
    // Where the chain computes its points: the fewest that follow its turns (see
    // CChainSource::fewestPoints), 0 otherwise.
    std::size_t fewestPoints() const { return m_computed ? m_source->fewestPoints(m_n) : 0; }
    // Where the chain computes its points: the points at the m ascending indices at,
    // computed alone; false (nothing written) otherwise.
    bool pointsAt(const uint32_t* at, std::size_t m, CVector* out) const
    {
        return m_computed && m_source->fillAt(at, m, m_n, out);
    }
    // The least and greatest x, y and z of the points, when the chain computes them
    // and every coordinate is finite (found once for them); false otherwise.
    bool computedBounds(CVector& lo, CVector& hi) const { return m_computed && m_source->bounds(lo, hi); }
    // Also whether every point's weight is exactly 1.
    bool computedBounds(CVector& lo, CVector& hi, bool& unitWeights) const
    {
        if (!computedBounds(lo, hi))
            return false;
        unitWeights = m_source->unitWeights();
        return true;
    }
    // The curve parameter of point k (k < size()).
    float param(std::size_t k) const
    {
        if (m_even)
            return evenParam(k, m_n);
        return m_counting ? float(k) : reinterpret_cast<const float*>(m_block + paramsOffset())[k];
    }
    // Whether the parameters are the even run k / (n − 1), computed rather than held.
    bool evenParams() const { return m_even; }
    // The 2n coordinates, null while none are held. A computed chain reads them from
    // its source, and keeps its points from now on when they are to be written.
    float* tex()
    {
        keepPoints();
        return m_textured ? reinterpret_cast<float*>(m_block + texOffset()) : nullptr;
    }
    const float* tex() const
    {
        if (m_computed)
            return m_textured ? m_source->heldTex() : nullptr;
        return m_textured ? reinterpret_cast<const float*>(m_block + texOffset()) : nullptr;
    }

    // Takes the points, their parameters (missing ones are 0, extra ones dropped) and
    // the texture coordinates (empty: none; else two a point).
    void assign(const std::vector<CVector>& pts, const std::vector<float>& params, const std::vector<float>& tex);
    // Holds texture coordinates from now on, all 0 until written.
    void makeTextured();
    // Frees the block: no points.
    void clear() { release(); }
    // The points as a list.
    std::vector<CVector> pointList() const;

    // ---- computed points ----------------------------------------------------------
    // Whether the points are computed when read.
    bool computed() const { return m_computed; }
    // The source the points are computed from; null while they are held.
    const CChainSource* computingSource() const { return m_computed ? m_source : nullptr; }
    // When the chain holds exactly (bit for bit) the points src computes, with the
    // even parameters and no texture coordinates, it keeps src instead of them and
    // answers true; otherwise it stays as it is and answers false. src is held by
    // the chain (and deleted with its last holder when it was made for it alone).
    // same: the caller knows the points were just computed as src computes them (the
    // same evaluation of the same data), so they are not computed again to compare.
    bool setSource(const CChainSource* src, bool same = false);
    // The n points src computes, with the even parameters and no texture coordinates,
    // as assign and setSource(src, true) leave a chain, without the points ever being
    // held: for a source whose bounds are found already (takeBounds). src is held.
    void takeSource(const CChainSource* src, std::size_t n);
    // A chain holding at least minPoints points, with parameters it computes, gives
    // them and its texture coordinates to a source that its copies share; true when
    // it did (or shares such a source already).
    bool shareHeld(std::size_t minPoints);
    // Whether the points are those shareHeld gave to a source, as they were held
    // (reading them costs a copy).
    bool sharesHeld() const;
    // When the points are those of a shared source (shareHeld), they become that
    // source's carried through the matrix of columns cx, cy, cz, c0 (weights kept, as
    // a whole-mesh move carries them), computed when read; true then, else nothing
    // changes.
    bool carry(const CVector::V& cx, const CVector::V& cy, const CVector::V& cz, const CVector::V& c0);
    // p carried so (the one rule for a held point and for a computed one).
    static CVector carriedPoint(const CVector::V& cx, const CVector::V& cy, const CVector::V& cz,
                                const CVector::V& c0, const CVector& p)
    {
        CVector q = CVector::carried(cx, cy, cz, c0, p);
        q.w = p.w;
        return q;
    }
    // The cache of computed points: at most limit bytes (32 MiB unless set).
    static void setCacheLimit(std::size_t limit);
    static std::size_t cachedBytes();
    // Starts a new pass of reading (a paint): points cached in an earlier pass may
    // make room for this pass's, while those of this pass and the last stay.
    static void beginPass();

private:
    // The points of a source, cached or computed for the lease's lifetime.
    class Lease {
    public:
        Lease(const CChainSource& src, std::size_t n, bool cached);
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease();
        const CVector* points() const { return m_points; }

    private:
        const CVector* m_points = nullptr;
        std::vector<CVector> m_scratch;  // when the cache has no room
        bool m_locked = false;
    };
    const CChainSource* source() const { return m_source; }
    // A computed chain takes its points into a block of its own.
    void keepPoints();

    static_assert(std::is_trivially_copyable_v<CVector>, "the block is copied byte by byte");
    // Parameter k of n running evenly from 0 to 1: k / (n − 1) as a float, 0 for one point.
    static float evenParam(std::size_t k, std::size_t n) { return n > 1 ? float(double(k) / double(n - 1)) : 0.0f; }
    // Whether the n parameters un hold exactly (bit for bit) the even run.
    static bool isEvenRun(const float* un, std::size_t n);
    // Whether they hold exactly the counting run 0, 1, 2...
    static bool isCountingRun(const float* un, std::size_t n);
    // Whether the parameters are computed rather than held (even or counting).
    bool paramsComputed() const { return m_even || m_counting; }
    std::size_t paramsOffset() const { return m_n * sizeof(CVector); }
    std::size_t texOffset() const { return paramsOffset() + (paramsComputed() ? 0 : m_n * sizeof(float)); }
    static std::size_t bytesFor(std::size_t n, bool even, bool textured)
    {
        return n * sizeof(CVector) + n * sizeof(float) * ((even ? 0 : 1) + (textured ? 2 : 0));
    }
    std::size_t bytes() const { return bytesFor(m_n, paramsComputed(), m_textured); }
    void release();

    // The block (owned; null when empty) or, while the points are computed, their
    // source (held): one word, as every figure's mesh holds a chain.
    union {
        unsigned char* m_block = nullptr;
        const CChainSource* m_source;
    };
    uint32_t m_n = 0;
    bool m_textured = false;
    bool m_even = false;      // the parameters are the even run, not held in the block
    bool m_counting = false;  // the parameters are the counting run, not held in the block
    bool m_computed = false;  // m_source is set: the points are computed when read
};

// CChainStore: the points of a mesh kept in its derived form (a plain chain), their
// curve parameters and, once set, their texture coordinates, in one block of the heap:
// n points, then n parameters, then 2n coordinates (u, v of each point). A line's chain
// is then one allocation instead of two or three, and the mesh holds one pointer and
// the count instead of three lists. Parameters that run evenly from 0 to 1 (k / (n − 1)
// as a float, as a sampled curve's do) are not stored: they are computed when read.
#pragma once

#include "geometry/Vector.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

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

    CVector* points() { return reinterpret_cast<CVector*>(m_block); }
    const CVector* points() const { return reinterpret_cast<const CVector*>(m_block); }
    // The curve parameter of point k (k < size()).
    float param(std::size_t k) const
    {
        return m_even ? evenParam(k, m_n) : reinterpret_cast<const float*>(m_block + paramsOffset())[k];
    }
    // Whether the parameters are the even run k / (n − 1), computed rather than held.
    bool evenParams() const { return m_even; }
    // The 2n coordinates, null while none are held.
    float* tex() { return m_textured ? reinterpret_cast<float*>(m_block + texOffset()) : nullptr; }
    const float* tex() const { return m_textured ? reinterpret_cast<const float*>(m_block + texOffset()) : nullptr; }

    // Takes the points, their parameters (missing ones are 0, extra ones dropped) and
    // the texture coordinates (empty: none; else two a point).
    void assign(const std::vector<CVector>& pts, const std::vector<float>& params, const std::vector<float>& tex);
    // Holds texture coordinates from now on, all 0 until written.
    void makeTextured();
    // Frees the block: no points.
    void clear() { release(); }
    // The points as a list.
    std::vector<CVector> pointList() const { return std::vector<CVector>(points(), points() + m_n); }

private:
    static_assert(std::is_trivially_copyable_v<CVector>, "the block is copied byte by byte");
    // Parameter k of n running evenly from 0 to 1: k / (n − 1) as a float, 0 for one point.
    static float evenParam(std::size_t k, std::size_t n) { return n > 1 ? float(double(k) / double(n - 1)) : 0.0f; }
    // Whether the n parameters un hold exactly (bit for bit) the even run.
    static bool isEvenRun(const float* un, std::size_t n);
    std::size_t paramsOffset() const { return m_n * sizeof(CVector); }
    std::size_t texOffset() const { return paramsOffset() + (m_even ? 0 : m_n * sizeof(float)); }
    static std::size_t bytesFor(std::size_t n, bool even, bool textured)
    {
        return n * sizeof(CVector) + n * sizeof(float) * ((even ? 0 : 1) + (textured ? 2 : 0));
    }
    std::size_t bytes() const { return bytesFor(m_n, m_even, m_textured); }
    void release();

    unsigned char* m_block = nullptr;  // owned; null when empty
    uint32_t m_n = 0;
    bool m_textured = false;
    bool m_even = false;  // the parameters are the even run, not held in the block
};

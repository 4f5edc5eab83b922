// CChainStore: the points of a mesh kept in its derived form (a plain chain), their
// curve parameters and, once set, their texture coordinates, in one block of the heap:
// n points, then n parameters, then 2n coordinates (u, v of each point). A line's chain
// is then one allocation instead of two or three, and the mesh holds one pointer and
// the count instead of three lists.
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
    float* params() { return reinterpret_cast<float*>(m_block + paramsOffset()); }
    const float* params() const { return reinterpret_cast<const float*>(m_block + paramsOffset()); }
    // The 2n coordinates, null while none are held.
    float* tex() { return m_textured ? params() + m_n : nullptr; }
    const float* tex() const { return m_textured ? params() + m_n : nullptr; }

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
    std::size_t paramsOffset() const { return m_n * sizeof(CVector); }
    static std::size_t bytesFor(std::size_t n, bool textured)
    {
        return n * sizeof(CVector) + n * sizeof(float) * (textured ? 3 : 1);
    }
    void release();

    unsigned char* m_block = nullptr;  // owned; null when empty
    uint32_t m_n = 0;
    bool m_textured = false;
};

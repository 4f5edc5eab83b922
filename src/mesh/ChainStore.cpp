#include "mesh/ChainStore.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

CChainStore::CChainStore(const CChainStore& other)
    : m_n(other.m_n), m_textured(other.m_textured), m_even(other.m_even)
{
    if (other.m_block) {
        m_block = static_cast<unsigned char*>(::operator new(bytes()));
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
      m_even(std::exchange(other.m_even, false))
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
    }
    return *this;
}

void CChainStore::release()
{
    ::operator delete(m_block);
    m_block = nullptr;
    m_n = 0;
    m_textured = false;
    m_even = false;
}

bool CChainStore::isEvenRun(const float* un, std::size_t n)
{
    for (std::size_t k = 0; k < n; ++k) {
        const float even = evenParam(k, n);
        // Bit for bit: a stored -0 or a NaN payload is kept as it was given.
        if (std::memcmp(&un[k], &even, sizeof(float)) != 0)
            return false;
    }
    return true;
}

void CChainStore::assign(const std::vector<CVector>& pts, const std::vector<float>& un, const std::vector<float>& tex)
{
    release();
    if (pts.empty())
        return;
    const std::size_t n = pts.size();
    const bool textured = !tex.empty();
    const bool even = un.size() >= n && isEvenRun(un.data(), n);
    m_block = static_cast<unsigned char*>(::operator new(bytesFor(n, even, textured)));
    m_n = uint32_t(n);
    m_textured = textured;
    m_even = even;
    std::memcpy(m_block, pts.data(), n * sizeof(CVector));
    if (!even) {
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
    if (m_textured || !m_block)
        return;
    const std::size_t bytes = bytesFor(m_n, m_even, false);
    auto* grown = static_cast<unsigned char*>(::operator new(bytesFor(m_n, m_even, true)));
    std::memcpy(grown, m_block, bytes);
    std::fill(reinterpret_cast<float*>(grown + bytes), reinterpret_cast<float*>(grown + bytes) + 2 * m_n, 0.0f);
    ::operator delete(m_block);
    m_block = grown;
    m_textured = true;
}

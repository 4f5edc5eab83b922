// The two forms of CShortString: bytes in the word, or a block of their own.
#include "platform/ShortString.h"

#include <bit>
#include <cstring>

static_assert(std::endian::native == std::endian::little);

std::string_view CShortString::view() const
{
    if (m_word == 0)
        return {};
    // Inline, the bytes fill the word's first seven bytes in memory and the length
    // sits in the last one (the top byte of a little-endian word).
    if (m_word & kInlineTag)
        return std::string_view(reinterpret_cast<const char*>(&m_word), std::size_t((m_word >> 56) & 0x7f));
    return *reinterpret_cast<const std::string*>(static_cast<uintptr_t>(m_word));
}

void CShortString::set(std::string_view s)
{
    if (s.empty()) {
        m_word = 0;
        return;
    }
    if (s.size() <= inlineCapacity) {
        uint64_t w = kInlineTag | (uint64_t(s.size()) << 56);
        std::memcpy(&w, s.data(), s.size());
        m_word = w;
        return;
    }
    m_word = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(new std::string(s)));
}

void CShortString::assign(std::string_view s)
{
    // s may point into this string's own block: take the new value before freeing.
    CShortString next(s);
    *this = std::move(next);
}

void CShortString::release()
{
    if (m_word != 0 && !(m_word & kInlineTag))
        delete reinterpret_cast<std::string*>(static_cast<uintptr_t>(m_word));
}

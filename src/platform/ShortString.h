// CShortString: a byte string in one machine word, for the many short texts a drawing
// keeps per figure (its handle, a decimal or hexadecimal number). Up to seven bytes
// are held in the word itself; a longer text lives in a block of its own. Bytes are
// kept as they are, a zero byte included.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CShortString {
public:
    CShortString() = default;
    CShortString(std::string_view s) { set(s); }
    CShortString(const std::string& s) { set(s); }
    CShortString(const char* s) { set(s ? std::string_view(s) : std::string_view()); }
    CShortString(const CShortString& o) { set(o.view()); }
    CShortString(CShortString&& o) noexcept : m_word(o.m_word) { o.m_word = 0; }
    CShortString& operator=(const CShortString& o)
    {
        if (this != &o)
            assign(o.view());
        return *this;
    }
    CShortString& operator=(CShortString&& o) noexcept
    {
        if (this != &o) {
            release();
            m_word = o.m_word;
            o.m_word = 0;
        }
        return *this;
    }
    CShortString& operator=(std::string_view s)
    {
        assign(s);
        return *this;
    }
    CShortString& operator=(const std::string& s) { return *this = std::string_view(s); }
    CShortString& operator=(const char* s) { return *this = (s ? std::string_view(s) : std::string_view()); }
    ~CShortString() { release(); }

    // The bytes; valid until the string next changes.
    std::string_view view() const;
    std::string str() const { return std::string(view()); }
    operator std::string() const { return str(); }
    std::size_t size() const { return view().size(); }
    bool empty() const { return m_word == 0 || size() == 0; }
    void clear()
    {
        release();
        m_word = 0;
    }

    friend bool operator==(const CShortString& a, const CShortString& b) { return a.view() == b.view(); }
    friend bool operator==(const CShortString& a, std::string_view b) { return a.view() == b; }
    friend bool operator==(const CShortString& a, const std::string& b) { return a.view() == std::string_view(b); }
    friend bool operator==(const CShortString& a, const char* b) { return a.view() == std::string_view(b ? b : ""); }

    // The longest text held in the word itself.
    static constexpr std::size_t inlineCapacity = 7;
    // Whether the text is held in the word itself (no block of its own).
    bool isInline() const { return m_word == 0 || (m_word & kInlineTag) != 0; }

private:
    // The top byte tells the two forms apart: an inline text sets its high bit and
    // keeps its length in the low bits, the bytes below it; otherwise the word is
    // the address of a std::string (zero: empty), whose top byte is zero on the
    // platforms the program runs on (user addresses stay below 2^56).
    static constexpr uint64_t kInlineTag = uint64_t(0x80) << 56;
    void set(std::string_view s);
    void assign(std::string_view s);
    void release();

    uint64_t m_word = 0;
};

static_assert(sizeof(CShortString) == 8);

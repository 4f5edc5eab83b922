// The counted single-byte string of the drawing code. Bytes are kept as they
// are (no encoding), so names and texts read from files are written back unchanged.
#pragma once

#include <cstdarg>
#include <compare>
#include <string>
#include <string_view>

// Wraps a std::string behind an interface that counts in int and accepts null pointers as empty
// text. Reads outside the text give a zero byte and writes there are ignored, so callers need no
// bounds checks of their own. Trimming, case changes and reversal work in place and return the
// string for chaining, while Mid, Left and Right return new strings. Equality, ordering and
// hashing all rest on the full counted bytes, which keeps them consistent with one another.
class CString {
public:
    CString() = default;
    CString(const char* s) : m_s(s ? s : "") {}
    // Takes exactly n bytes, zero bytes included, so s must have that many; a negative n gives an
    // empty string.
    CString(const char* s, int n) : m_s(s ? std::string(s, std::size_t(n < 0 ? 0 : n)) : std::string()) {}
    CString(std::string s) : m_s(std::move(s)) {}
    CString(std::string_view s) : m_s(s) {}
    CString(char c, int repeat = 1) : m_s(std::size_t(repeat < 0 ? 0 : repeat), c) {}

    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }

    // Out-of-range indices give '\0' rather than reading past the end.
    char GetAt(int i) const { return i >= 0 && i < GetLength() ? m_s[std::size_t(i)] : '\0'; }
    // Returns a copy of the byte, so text[i] cannot be assigned to; SetAt changes a byte.
    char operator[](int i) const { return GetAt(i); }
    void SetAt(int i, char c)
    {
        if (i >= 0 && i < GetLength())
            m_s[std::size_t(i)] = c;
    }

    // The pointer holds until the string changes or dies. Variadic arguments do not trigger this
    // conversion, so pass c_str() to Format.
    operator const char*() const { return m_s.c_str(); }
    const char* c_str() const { return m_s.c_str(); }
    const std::string& str() const { return m_s; }
    std::string toStdString() const { return m_s; }

    CString& operator=(const char* s) { m_s = s ? s : ""; return *this; }
    CString& operator+=(const CString& o) { m_s += o.m_s; return *this; }
    CString& operator+=(const char* s) { if (s) m_s += s; return *this; }
    CString& operator+=(char c) { m_s += c; return *this; }

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString& a, const char* b) { return CString(a.m_s + (b ? b : "")); }
    friend CString operator+(const char* a, const CString& b) { return CString((a ? a : "") + b.m_s); }
    friend CString operator+(const CString& a, char c) { return CString(a.m_s + c); }
    friend CString operator+(char c, const CString& b) { return CString(std::string(1, c) + b.m_s); }

    friend bool operator==(const CString& a, const CString& b) { return a.m_s == b.m_s; }
    // b ends at its first zero byte, so a string containing one never equals a plain C string.
    friend bool operator==(const CString& a, const char* b) { return a.m_s == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b) { return a.m_s <=> b.m_s; }

    // Byte-wise comparison: <0, 0 or >0.
    int Compare(const char* s) const;
    int CompareNoCase(const char* s) const;

    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Positions are byte indices; -1 when not found.
    int Find(char c, int start = 0) const;
    int Find(const char* sub, int start = 0) const;
    int ReverseFind(char c) const;
    int FindOneOf(const char* chars) const;

    CString& MakeLower();
    CString& MakeUpper();
    CString& MakeReverse();
    CString& Trim();
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char* chars);
    CString& TrimLeft(const char* chars);
    CString& TrimRight(const char* chars);
    // Both forms return the number of replacements made.
    int Replace(const char* from, const char* to);
    int Replace(char from, char to);
    int Remove(char c);
    // Insert and Delete return the resulting length, not the number of bytes changed.
    int Insert(int index, const char* s);
    int Delete(int index, int count = 1);

    // printf-style formatting, always in the C locale ("1.5", never "1,5").
    void Format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* fmt, va_list args);
    void AppendFormat(const char* fmt, ...) __attribute__((format(printf, 2, 3)));

private:
    std::string m_s;
};

// Hashes the same bytes operator== compares, as unordered containers keyed by CString require.
template <>
struct std::hash<CString> {
    std::size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.str()); }
};

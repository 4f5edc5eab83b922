// Counted string operations. Formatting goes through a C-locale formatter so a
// user's locale never changes the decimal separator written to files or shown.
#include "platform/String.h"

#include <algorithm>
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <vector>

namespace {

// Carries out the searching, cutting, editing and formatting of CString on the std::string it
// holds. Positions and counts arrive as int and are checked or clamped before they become size_t,
// where a negative number would turn huge. Null text counts as empty or as nothing to do. The
// locale made here on first use is kept for good and shared by CompareNoCase and FormatV, through
// which Format and AppendFormat both pass.
locale_t cLocale()
{
    static locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return loc;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

} // namespace

int CString::Compare(const char* s) const
{
    // Stops at the first zero byte, whereas operator== compares the whole counted length.
    return std::strcmp(m_s.c_str(), s ? s : "");
}

int CString::CompareNoCase(const char* s) const
{
    return strcasecmp_l(m_s.c_str(), s ? s : "", cLocale());
}

CString CString::Mid(int first) const
{
    return Mid(first, GetLength());
}

CString CString::Mid(int first, int count) const
{
    first = std::clamp(first, 0, GetLength());
    // Clamped after first, as the room left depends on it: Mid(4, 5) of "abcdef" has 2 bytes left
    // and gives "ef".
    count = std::clamp(count, 0, GetLength() - first);
    return CString(m_s.substr(std::size_t(first), std::size_t(count)));
}

CString CString::Left(int count) const
{
    return Mid(0, count);
}

CString CString::Right(int count) const
{
    count = std::clamp(count, 0, GetLength());
    return Mid(GetLength() - count, count);
}

int CString::Find(char c, int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    auto p = m_s.find(c, std::size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

int CString::Find(const char* sub, int start) const
{
    // A start equal to the length is allowed here, unlike in the search for a char: an empty sub
    // is found there.
    if (!sub || start < 0 || start > GetLength())
        return -1;
    auto p = m_s.find(sub, std::size_t(start));
    return p == std::string::npos ? -1 : int(p);
}

int CString::ReverseFind(char c) const
{
    auto p = m_s.rfind(c);
    return p == std::string::npos ? -1 : int(p);
}

int CString::FindOneOf(const char* chars) const
{
    if (!chars)
        return -1;
    auto p = m_s.find_first_of(chars);
    return p == std::string::npos ? -1 : int(p);
}

CString& CString::MakeLower()
{
    for (auto& c : m_s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeUpper()
{
    for (auto& c : m_s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_s.begin(), m_s.end());
    return *this;
}

CString& CString::TrimLeft()
{
    auto it = std::find_if_not(m_s.begin(), m_s.end(), isSpace);
    m_s.erase(m_s.begin(), it);
    return *this;
}

CString& CString::TrimRight()
{
    while (!m_s.empty() && isSpace(m_s.back()))
        m_s.pop_back();
    return *this;
}

CString& CString::Trim()
{
    return TrimRight().TrimLeft();
}

CString& CString::TrimLeft(const char* chars)
{
    auto p = m_s.find_first_not_of(chars ? chars : "");
    // No byte outside the set means the whole text goes; an empty set trims nothing.
    m_s.erase(0, p == std::string::npos ? m_s.size() : p);
    return *this;
}

CString& CString::TrimRight(const char* chars)
{
    auto p = m_s.find_last_not_of(chars ? chars : "");
    m_s.erase(p == std::string::npos ? 0 : p + 1);
    return *this;
}

CString& CString::Trim(const char* chars)
{
    return TrimRight(chars).TrimLeft(chars);
}

int CString::Replace(const char* from, const char* to)
{
    if (!from || !*from)
        return 0;
    std::string f(from), t(to ? to : "");
    int n = 0;
    // The search resumes behind the inserted text, so a replacement containing from cannot loop:
    // "a" to "aa" turns "aba" into "aabaa" and returns 2.
    for (std::size_t p = m_s.find(f); p != std::string::npos; p = m_s.find(f, p + t.size())) {
        m_s.replace(p, f.size(), t);
        ++n;
    }
    return n;
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (auto& c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Remove(char c)
{
    auto old = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), c), m_s.end());
    return int(old - m_s.size());
}

int CString::Insert(int index, const char* s)
{
    index = std::clamp(index, 0, GetLength());
    m_s.insert(std::size_t(index), s ? s : "");
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index >= 0 && index < GetLength() && count > 0)
        m_s.erase(std::size_t(index), std::size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

// Formats twice, first to measure and then to fill. The C locale is set for the calling thread
// alone and put back at the end; a formatting error leaves the string empty.
void CString::FormatV(const char* fmt, va_list args)
{
    locale_t old = uselocale(cLocale());
    va_list copy;
    // The measuring pass uses up its argument list, so it works on a copy and args stays fresh for
    // the second.
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, fmt ? fmt : "", copy);
    va_end(copy);
    if (n < 0) {
        m_s.clear();
    } else {
        // A separate buffer, with one byte for the terminator, lets an argument point into this
        // string's own text.
        std::vector<char> buf(std::size_t(n) + 1);
        std::vsnprintf(buf.data(), buf.size(), fmt ? fmt : "", args);
        m_s.assign(buf.data(), std::size_t(n));
    }
    uselocale(old);
}

void CString::Format(const char* fmt, ...)
{
    va_list args;
    va_start(args, fmt);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(const char* fmt, ...)
{
    // Formatted apart, so the present text stays intact while arguments may still refer to it.
    CString tail;
    va_list args;
    va_start(args, fmt);
    tail.FormatV(fmt, args);
    va_end(args);
    m_s += tail.m_s;
}

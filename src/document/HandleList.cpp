#include "document/HandleList.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <system_error>

namespace {

std::string_view text(const CString& h) { return std::string_view(h.c_str(), std::size_t(h.GetLength())); }

}  // namespace

bool CHandleList::number(std::string_view s, uint64_t& value)
{
    if (s.empty() || (s[0] == '0' && s.size() > 1))
        return false;
    const char* end = s.data() + s.size();
    // from_chars takes neither a sign nor spaces for an unsigned type and fails on a
    // number past 64 bits; it stops at the first byte that is no digit.
    const auto [ptr, ec] = std::from_chars(s.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::string_view CHandleList::handle(const Run& r, uint64_t at, char (&buf)[24])
{
    if (at == 0)
        return r.text.view();
    uint64_t value = 0;
    number(r.text.view(), value);
    const auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), value + at);
    (void)ec;
    return std::string_view(buf, std::size_t(ptr - buf));
}

void CHandleList::push_back(const CString& h)
{
    const std::string_view s = text(h);
    uint64_t value = 0;
    const bool numeric = number(s, value);
    if (numeric && m_next != 0 && value == m_next) {
        ++m_next;
    } else {
        // A failed allocation leaves the list as it was.
        m_runs.push_back(Run{m_size, CShortString(s)});
        m_next = numeric ? value + 1 : 0;  // 0 past the largest number too: nothing follows it
    }
    ++m_size;
}

void CHandleList::appendNumbers(uint64_t first, uint64_t n)
{
    if (n == 0)
        return;
    if (m_next == 0 || first != m_next) {
        char buf[24];
        const auto [ptr, ec] = std::to_chars(buf, buf + sizeof(buf), first);
        (void)ec;
        // A failed allocation leaves the list as it was.
        m_runs.push_back(Run{m_size, CShortString(std::string_view(buf, std::size_t(ptr - buf)))});
    }
    // 0 past the largest number, as push_back leaves it: nothing follows it.
    m_next = first + n < first ? 0 : first + n;
    m_size += n;
}

void CHandleList::pop_back()
{
    assert(m_size > 0);
    --m_size;
    if (m_runs.back().first < m_size) {
        // A numeric run keeps its other handles.
        --m_next;
        return;
    }
    m_runs.pop_back();
    m_next = 0;
    uint64_t value = 0;
    if (!m_runs.empty() && number(m_runs.back().text.view(), value))
        m_next = value + (m_size - m_runs.back().first);
}

void CHandleList::clear()
{
    m_runs.clear();
    m_size = 0;
    m_next = 0;
}

const CHandleList::Run& CHandleList::runOf(uint64_t i) const
{
    // The last run beginning at or before i.
    const auto after =
        std::upper_bound(m_runs.begin(), m_runs.end(), i, [](uint64_t at, const Run& r) { return at < r.first; });
    return *(after - 1);
}

CString CHandleList::operator[](std::size_t i) const
{
    assert(i < m_size);
    const Run& r = runOf(i);
    char buf[24];
    return CString(handle(r, i - r.first, buf));
}

CString CHandleList::back() const
{
    assert(m_size > 0);
    const Run& r = m_runs.back();
    char buf[24];
    return CString(handle(r, m_size - 1 - r.first, buf));
}

bool operator==(const CHandleList& a, const std::vector<CString>& b)
{
    if (a.size() != b.size())
        return false;
    char buf[24];
    std::size_t i = 0;
    for (std::size_t k = 0; k < a.m_runs.size(); ++k) {
        const CHandleList::Run& r = a.m_runs[k];
        const uint64_t end = k + 1 < a.m_runs.size() ? a.m_runs[k + 1].first : a.m_size;
        for (uint64_t at = 0; at < end - r.first; ++at, ++i)
            if (CHandleList::handle(r, at, buf) != text(b[i]))
                return false;
    }
    return true;
}

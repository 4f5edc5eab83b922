// CFileFind on std::filesystem: the folder is read once by FindFile, filtered
// and sorted; FindNextFile walks the result.
#include "platform/FileFind.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool sameChar(char a, char b, bool noCase)
{
    if (!noCase)
        return a == b;
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127, so both sides go through unsigned char.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// Wildcard match of the whole text: '*' any run (also empty), '?' one byte.
bool wildcard(const char* p, const char* s, bool noCase)
{
    // star is the last '*' met in the pattern, resume the place in the text where the run it
    // stands for currently ends. With "*ab" on "aab" the first 'a' matches, then 'b' fails on the
    // second 'a'; the search restarts at text index 1 and succeeds.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*s) {
        if (*p == '*') {
            star = p++;
            resume = s;
        } else if (*p && (*p == '?' || sameChar(*p, *s, noCase))) {
            ++p;
            ++s;
        } else if (star) {
            // Let the last '*' take one more byte and retry the pattern behind it. Earlier stars
            // need no retry, as the last one can absorb whatever they would.
            p = star + 1;
            s = ++resume;
        } else {
            return false;
        }
    }
    // The text is used up, so only stars, which match an empty run, may be left: "a*" matches "a".
    while (*p == '*')
        ++p;
    return *p == '\0';
}

}  // namespace

bool CFileFind::MatchName(const char* pattern, const char* name)
{
    const CString pat(pattern), nm(name);
    if (pat == "*.*" || wildcard(pat, nm, false))
        return true;
    // Extension ignoring case: the part before the last dot case-sensitively,
    // the part after it not.
    const int pdot = pat.ReverseFind('.');
    // Reached only when the whole name did not match as written. "a*.png" accepts "ab.PNG" here
    // but not "AB.PNG"; a pattern or name without a dot has no extension to relax.
    const int ndot = nm.ReverseFind('.');
    if (pdot < 0 || ndot < 0)
        return false;
    return wildcard(pat.Left(pdot), nm.Left(ndot), false) && wildcard(pat.Mid(pdot + 1), nm.Mid(ndot + 1), true);
}

bool CFileFind::FindFile(const char* pattern)
{
    // Drops the results and folder of an earlier search; a pattern without '/' would otherwise
    // keep the old folder.
    Close();
    CString pat = pattern && *pattern ? CString(pattern) : CString("*");
    CString namePat = pat;
    const int slash = pat.ReverseFind('/');
    if (slash >= 0) {
        m_dir = pat.Left(slash);
        namePat = pat.Mid(slash + 1);
        if (m_dir.IsEmpty())
            m_dir = CString('/');
    }
    const fs::path folder = m_dir.IsEmpty() ? fs::path(".") : fs::path(m_dir.str());

    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return false;
    // directory_iterator leaves out "." and "..", so they are added by hand under the same name
    // rule.
    for (const char* dots : {".", ".."}) {
        if (MatchName(namePat, dots))
            m_entries.push_back({dots, true, 0});
    }
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (!MatchName(namePat, name.c_str()))
            continue;
        // A separate error code, because the loop stops on ec: an entry whose type or size can't
        // be read stays in the list with length 0 and the listing goes on.
        std::error_code e2;
        Entry entry{name, it->is_directory(e2), 0};
        if (!entry.dir) {
            const auto size = it->file_size(e2);
            entry.size = e2 ? 0 : uint64_t(size);
        }
        m_entries.push_back(std::move(entry));
    }
    std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    return !m_entries.empty();
}

bool CFileFind::FindNextFile()
{
    // From -1 the first call lands on entry 0. With two entries the calls return true, then false,
    // and a further call stays on the last entry.
    if (m_index + 1 < int(m_entries.size()))
        ++m_index;
    return m_index + 1 < int(m_entries.size());
}

void CFileFind::Close()
{
    m_dir.Empty();
    m_entries.clear();
    m_index = -1;
}

const CFileFind::Entry* CFileFind::current() const
{
    // Null before the first FindNextFile and after Close; the getters turn that into an empty,
    // zero or false result.
    return m_index >= 0 && m_index < int(m_entries.size()) ? &m_entries[std::size_t(m_index)] : nullptr;
}

CString CFileFind::GetFileName() const
{
    const Entry* e = current();
    return e ? e->name : CString();
}

CString CFileFind::GetFilePath() const
{
    const Entry* e = current();
    if (!e)
        return CString();
    if (m_dir.IsEmpty())
        return e->name;
    // The root already ends in '/', so adding another would give "//name".
    return m_dir == "/" ? "/" + e->name : m_dir + "/" + e->name;
}

CString CFileFind::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    // Only the last extension goes: "a.b.txt" gives "a.b". A dot in first place does not count, so
    // ".profile" stays whole.
    return dot > 0 ? name.Left(dot) : name;
}

uint64_t CFileFind::GetLength() const
{
    const Entry* e = current();
    return e ? e->size : 0;
}

bool CFileFind::IsDirectory() const
{
    const Entry* e = current();
    return e && e->dir;
}

bool CFileFind::IsDots() const
{
    const Entry* e = current();
    return e && (e->name == "." || e->name == "..");
}

// The recent-file list and its profile entries.
#include "app/RecentFileList.h"

#include "platform/PathName.h"
#include "platform/Settings.h"

#include <algorithm>
#include <string>

namespace {

// Keeps the recent files as absolute paths in memory and mirrors them to numbered profile entries.
// Add and Remove change the list and write it back at once; ReadList replaces it from the profile.
constexpr const char* kSection = "Recent File List";

std::string entry(int i)
{
    // Entries count from 1: index 0 is "File1".
    return "File" + std::to_string(i + 1);
}

// Two paths name the same file when their absolute forms agree.
bool sameFile(const CString& a, const CString& b)
{
    return absolutePathName(a) == absolutePathName(b);
}

}  // namespace

void CRecentFileList::ReadList()
{
    m_files.clear();
    for (int i = 0; i < m_size; ++i) {
        const CString f = GetProfileString(kSection, entry(i).c_str(), "");
        // Skipping blanks closes gaps: "a", "", "c" load as indexes 0 and 1.
        if (!f.IsEmpty())
            m_files.push_back(f);
    }
}

void CRecentFileList::WriteList() const
{
    // All m_size entries are written, blank beyond the list, so a shortened list leaves no old
    // names behind.
    for (int i = 0; i < m_size; ++i)
        WriteProfileString(kSection, entry(i).c_str(), i < count() ? m_files[size_t(i)].c_str() : "");
}

void CRecentFileList::Add(const CString& path)
{
    if (path.IsEmpty())
        return;
    const CString full = absolutePathName(path);
    // Older entries for this file go before the insertion, or the new one would be removed too.
    m_files.erase(std::remove_if(m_files.begin(), m_files.end(), [&](const CString& f) { return sameFile(f, full); }),
                  m_files.end());
    m_files.insert(m_files.begin(), full);
    if (count() > m_size)
        m_files.resize(size_t(m_size));
    WriteList();
}

void CRecentFileList::Remove(int index)
{
    if (index < 0 || index >= count())
        return;
    m_files.erase(m_files.begin() + index);
    WriteList();
}

CString CRecentFileList::operator[](int index) const
{
    return index >= 0 && index < count() ? m_files[size_t(index)] : CString();
}

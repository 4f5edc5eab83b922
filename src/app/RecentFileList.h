// CRecentFileList: the most recently used drawings, newest first, kept in the
// profile under "Recent File List" ("File1" .. "FileN") and shown in the File menu.
#pragma once

#include "platform/String.h"

#include <vector>

class CRecentFileList {
public:
    explicit CRecentFileList(int size) : m_size(size) {}

    // Reads the list from the profile, dropping empty entries.
    void ReadList();
    void WriteList() const;
    // Puts path first (an entry for the same file moves up) and writes the list.
    void Add(const CString& path);
    void Remove(int index);

    int GetSize() const { return m_size; }
    int count() const { return int(m_files.size()); }
    // Empty for an index outside the list.
    CString operator[](int index) const;

private:
    int m_size;
    std::vector<CString> m_files;
};

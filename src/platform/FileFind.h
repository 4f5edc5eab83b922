// CFileFind: the files of one folder whose names match a pattern with * and ?,
// e.g. "Library/*.tkd". Names match case-sensitively, except that the extension
// also matches ignoring case ("texture/*.PNG" finds "a.png"). Results are
// sorted by name so that every run sees the same order.
#pragma once

#include "platform/String.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

class CFileFind {
public:
    CFileFind() = default;

    // Lists the folder; true when at least one entry matches. A null or empty
    // pattern means "*" in the current folder. Then call FindNextFile before
    // reading the first entry:  for (bool more = f.FindFile(p); more;) { more = f.FindNextFile(); ... }
    bool FindFile(const char* pattern = nullptr);
    // Steps to the next entry; true when another one follows it.
    bool FindNextFile();
    void Close();

    // Of the current entry; empty before the first FindNextFile.
    CString GetFileName() const;   // "a.tkd"
    CString GetFilePath() const;   // "Library/a.tkd": the folder as given in the pattern
    CString GetFileTitle() const;  // "a"
    CString GetRoot() const { return m_dir; }
    uint64_t GetLength() const;
    bool IsDirectory() const;
    // "." or "..".
    bool IsDots() const;

    // The name rule of FindFile, for a name part pattern.
    static bool MatchName(const char* pattern, const char* name);

private:
    struct Entry {
        CString name;
        bool dir = false;
        uint64_t size = 0;
    };
    const Entry* current() const;

    CString m_dir;  // folder part of the pattern, without the trailing '/'; empty for the current folder
    std::vector<Entry> m_entries;
    int m_index = -1;
};

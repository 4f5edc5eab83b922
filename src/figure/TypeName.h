// CTypeName: a short text that many figures share (a class-name tag such as "CLine",
// "CCercle", "Arc", the name of the layer a figure lies on), kept as the number of one
// shared copy of the text instead of a string of its own in every figure. It reads and
// compares as the text, every byte kept (a name read from a file may hold any byte);
// any text assigned is kept once for the program's life.
#pragma once

#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

class CTypeName {
public:
    CTypeName() = default;
    CTypeName(const char* s) : m_id(intern(s ? std::string_view(s) : std::string_view())) {}
    CTypeName(const CString& s) : m_id(intern(s.str())) {}
    explicit CTypeName(std::string_view s) : m_id(intern(s)) {}
    CTypeName& operator=(const char* s) { return *this = CTypeName(s); }
    CTypeName& operator=(const CString& s) { return *this = CTypeName(s); }

    operator const char*() const { return text().c_str(); }
    operator CString() const { return CString(text()); }
    const char* c_str() const { return text().c_str(); }
    const std::string& str() const { return text(); }
    std::string toStdString() const { return text(); }
    bool IsEmpty() const { return m_id == 0; }
    int GetLength() const { return int(text().size()); }
    void Empty() { m_id = 0; }

    // Equal texts assigned are one shared copy, so most comparisons end at the numbers.
    friend bool operator==(const CTypeName& a, const CTypeName& b) { return a.m_id == b.m_id; }
    // The number of the shared copy (equal texts, equal numbers; 0 for the empty text),
    // for records that keep names by number, and the name of a number such a record holds.
    uint32_t number() const { return m_id; }
    static CTypeName ofNumber(uint32_t n)
    {
        CTypeName t;
        t.m_id = n;
        return t;
    }
    friend bool operator==(const CTypeName& a, const char* b) { return std::strcmp(a.c_str(), b ? b : "") == 0; }
    friend bool operator==(const CTypeName& a, const CString& b) { return b.str() == a.text(); }

private:
    // The shared texts are numbered in the order they are first assigned (0 is the empty
    // text), and a name holds the number: four bytes instead of a pointer's eight. The
    // numbers index a table of fixed blocks that never move once made.
    static constexpr unsigned kBlockBits = 16;
    static constexpr uint32_t kBlockMask = (uint32_t(1) << kBlockBits) - 1;
    static constexpr std::size_t kBlocks = std::size_t(1) << (32 - kBlockBits);
    static const std::string& emptyText();
    const std::string& text() const
    {
        return m_id ? *s_blocks[m_id >> kBlockBits][m_id & kBlockMask] : emptyText();
    }
    // Zero at first (no dynamic initialisation): block k holds the texts numbered from
    // k << kBlockBits, made when the first of them is assigned.
    static inline const std::string** s_blocks[kBlocks] = {};
    // The number of the shared copy of s.
    static uint32_t intern(std::string_view s);
    uint32_t m_id = 0;
};

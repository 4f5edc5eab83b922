// CTypeName: a figure's class-name tag ("CLine", "CCercle", "Arc"...), kept as a pointer
// to one shared copy of the text instead of a string of its own in every figure. It
// reads and compares as the text; any text assigned is kept once for the program's life.
#pragma once

#include "platform/String.h"

#include <cstring>
#include <string>

class CTypeName {
public:
    CTypeName() = default;
    CTypeName(const char* s) : m_s(intern(s)) {}
    CTypeName(const CString& s) : m_s(intern(s.c_str())) {}
    CTypeName& operator=(const char* s)
    {
        m_s = intern(s);
        return *this;
    }
    CTypeName& operator=(const CString& s) { return *this = s.c_str(); }

    operator const char*() const { return m_s; }
    operator CString() const { return CString(m_s); }
    const char* c_str() const { return m_s; }
    std::string toStdString() const { return m_s; }
    bool IsEmpty() const { return *m_s == '\0'; }
    int GetLength() const { return int(std::strlen(m_s)); }

    // Equal texts assigned are one shared copy, so most comparisons end at the pointers.
    friend bool operator==(const CTypeName& a, const CTypeName& b)
    {
        return a.m_s == b.m_s || std::strcmp(a.m_s, b.m_s) == 0;
    }
    friend bool operator==(const CTypeName& a, const char* b) { return std::strcmp(a.m_s, b ? b : "") == 0; }
    friend bool operator==(const CTypeName& a, const CString& b) { return b == a.m_s; }

private:
    // The shared copy of s (null reads as the empty text).
    static const char* intern(const char* s);
    const char* m_s = "";
};

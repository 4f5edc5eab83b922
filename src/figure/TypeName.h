// CTypeName: a short text that many figures share (a class-name tag such as "CLine",
// "CCercle", "Arc", the name of the layer a figure lies on), kept as a pointer to one
// shared copy of the text instead of a string of its own in every figure. It reads and
// compares as the text, every byte kept (a name read from a file may hold any byte);
// any text assigned is kept once for the program's life.
#pragma once

#include "platform/String.h"

#include <cstring>
#include <string>
#include <string_view>

class CTypeName {
public:
    CTypeName() = default;
    CTypeName(const char* s) : m_s(intern(s ? std::string_view(s) : std::string_view())) {}
    CTypeName(const CString& s) : m_s(intern(s.str())) {}
    CTypeName& operator=(const char* s) { return *this = CTypeName(s); }
    CTypeName& operator=(const CString& s) { return *this = CTypeName(s); }

    operator const char*() const { return m_s->c_str(); }
    operator CString() const { return CString(*m_s); }
    const char* c_str() const { return m_s->c_str(); }
    const std::string& str() const { return *m_s; }
    std::string toStdString() const { return *m_s; }
    bool IsEmpty() const { return m_s->empty(); }
    int GetLength() const { return int(m_s->size()); }
    void Empty() { m_s = &emptyText(); }

    // Equal texts assigned are one shared copy, so most comparisons end at the pointers.
    friend bool operator==(const CTypeName& a, const CTypeName& b) { return a.m_s == b.m_s || *a.m_s == *b.m_s; }
    friend bool operator==(const CTypeName& a, const char* b) { return std::strcmp(a.m_s->c_str(), b ? b : "") == 0; }
    friend bool operator==(const CTypeName& a, const CString& b) { return b.str() == *a.m_s; }

private:
    static const std::string& emptyText();
    // The shared copy of s.
    static const std::string* intern(std::string_view s);
    const std::string* m_s = &emptyText();
};

// CHandleList: the handles a drawing has given out, in order, read like a vector of
// texts. A drawing keeps one per figure it made or read; handles are short numbers,
// so each entry is a CShortString of one word instead of a full string.
#pragma once

#include "platform/ShortString.h"
#include "platform/String.h"

#include <cstddef>
#include <string_view>
#include <vector>

class CHandleList {
public:
    using value_type = CShortString;
    using const_iterator = std::vector<CShortString>::const_iterator;
    using iterator = const_iterator;

    void push_back(const CString& h) { m_items.emplace_back(text(h)); }
    void pop_back() { m_items.pop_back(); }
    void clear() { m_items.clear(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    CString operator[](std::size_t i) const { return CString(m_items[i].view()); }
    CString back() const { return CString(m_items.back().view()); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }

    friend bool operator==(const CHandleList& a, const std::vector<CString>& b)
    {
        if (a.size() != b.size())
            return false;
        for (std::size_t i = 0; i < b.size(); ++i)
            if (!(a.m_items[i] == text(b[i])))
                return false;
        return true;
    }

private:
    static std::string_view text(const CString& h) { return std::string_view(h.c_str(), std::size_t(h.GetLength())); }
    std::vector<CShortString> m_items;
};

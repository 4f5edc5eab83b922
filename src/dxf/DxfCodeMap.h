// DxfCodeMap: the values of one DXF record by group code, in code order. A record has
// a few codes (each record shape admits a fixed set of some tens at most, so a value
// put in its place in order costs little whatever the file repeats), and the scanner
// empties the map before every record: the entries stay in one block from record to
// record, and emptying keeps each value's own storage (a string's characters, a list's
// room) for the next record's value, where a tree map made and freed a node, and often
// a string, for every value of every record.
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

template <class V>
class DxfCodeMap {
public:
    using value_type = std::pair<int, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.begin() + std::ptrdiff_t(m_size); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.begin() + std::ptrdiff_t(m_size); }
    bool empty() const { return m_size == 0; }
    size_t size() const { return m_size; }

    iterator find(int code)
    {
        const iterator it = lowerBound(code);
        return it != end() && it->first == code ? it : end();
    }
    const_iterator find(int code) const
    {
        const const_iterator it = std::lower_bound(begin(), end(), code, keyLess);
        return it != end() && it->first == code ? it : end();
    }
    size_t count(int code) const { return find(code) == end() ? 0 : 1; }
    const V& at(int code) const
    {
        const const_iterator it = find(code);
        if (it == end())
            throw std::out_of_range("DxfCodeMap::at: no such group code");
        return it->second;
    }

    // The value of code, an empty one put in its place when the record has none yet.
    V& operator[](int code)
    {
        iterator it = lowerBound(code);
        if (it != end() && it->first == code)
            return it->second;
        const std::ptrdiff_t at = it - begin();
        if (m_size == m_items.size())
            m_items.emplace_back();
        value_type& slot = m_items[m_size];
        slot.first = code;
        emptyValue(slot.second);
        ++m_size;
        // The new entry moves from the end into its place in code order.
        std::rotate(begin() + at, end() - 1, end());
        return m_items[size_t(at)].second;
    }

    // No values; their storage is kept for the next record.
    void clear() { m_size = 0; }
    // No values and no storage: what the scanner holds between files.
    void release()
    {
        std::vector<value_type>().swap(m_items);
        m_size = 0;
    }

private:
    static bool keyLess(const value_type& e, int code) { return e.first < code; }
    iterator lowerBound(int code) { return std::lower_bound(begin(), end(), code, keyLess); }
    static void emptyValue(V& v)
    {
        if constexpr (requires { v.clear(); })
            v.clear();
        else
            v = V();
    }

    // The first m_size entries are the record's; those behind them are kept storage.
    std::vector<value_type> m_items;
    size_t m_size = 0;
};

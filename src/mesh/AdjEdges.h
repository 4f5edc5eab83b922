// CAdjEdges: the edges that meet at a vertex, by edge id in ascending order. A vertex
// has a few edges (one at the ends of a line, two along a curve), so they are kept in
// one small sorted array rather than a tree of nodes; it answers the map calls the
// mesh code makes (find, at, count, emplace, erase, walks of (id, edge) pairs).
#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

class CEdge;

class CAdjEdges {
public:
    using value_type = std::pair<int, CEdge*>;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    iterator begin() { return m_items.begin(); }
    iterator end() { return m_items.end(); }
    const_iterator begin() const { return m_items.begin(); }
    const_iterator end() const { return m_items.end(); }
    std::size_t size() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    // Gives the storage back as well: a vertex that lost its edges holds no array.
    void clear() { std::vector<value_type>().swap(m_items); }

    iterator find(int id) { return m_items.begin() + (locate(*this, id) - m_items.cbegin()); }
    const_iterator find(int id) const { return locate(*this, id); }
    std::size_t count(int id) const { return find(id) == end() ? 0 : 1; }
    CEdge* at(int id) const
    {
        const const_iterator i = find(id);
        if (i == end())
            throw std::out_of_range("CAdjEdges::at: no edge with this id");
        return i->second;
    }

    // Adds (id, e) unless id is already there; true when added.
    std::pair<iterator, bool> emplace(int id, CEdge* e)
    {
        const iterator i = m_items.begin() + (lower(id) - m_items.cbegin());
        if (i != m_items.end() && i->first == id)
            return {i, false};
        return {m_items.insert(i, value_type(id, e)), true};
    }
    std::size_t erase(int id)
    {
        const iterator i = find(id);
        if (i == m_items.end())
            return 0;
        m_items.erase(i);
        return 1;
    }
    iterator erase(iterator i) { return m_items.erase(i); }

private:
    const_iterator lower(int id) const
    {
        return std::lower_bound(m_items.begin(), m_items.end(), id,
                                [](const value_type& a, int k) { return a.first < k; });
    }
    static const_iterator locate(const CAdjEdges& self, int id)
    {
        const const_iterator i = self.lower(id);
        return i != self.m_items.end() && i->first == id ? i : self.m_items.end();
    }

    std::vector<value_type> m_items;
};

// CPointList: a list of points that copies share until one of them changes. A curve
// keeps the same control points as its construction polygon, its evaluation points,
// its end points and the source of its computed samples; with this list they are one
// block of points in memory instead of four. A figure whose list is empty (a line's
// end points) holds only a null pointer.
//
// Reading never copies: every reading accessor is const, so a read in a non-const
// function cannot take a private copy by accident. Changing goes through the
// functions below or edit(), which first take the points as a block of this list's
// own when another list shares them. A reference edit() gave stays this list's own
// only until the list is copied: take it again after a copy.
#pragma once

#include "geometry/Vector.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

class CPointList {
public:
    using List = std::vector<CVector>;
    using value_type = CVector;
    using size_type = std::size_t;
    using const_iterator = List::const_iterator;
    using iterator = const_iterator;  // reading only; see edit()
    using const_reference = const CVector&;

    CPointList() = default;
    CPointList(const CPointList& o) : m_block(o.m_block) { hold(); }
    CPointList(CPointList&& o) noexcept : m_block(std::exchange(o.m_block, nullptr)) {}
    CPointList(const List& pts) { *this = pts; }
    CPointList(List&& pts) { *this = std::move(pts); }
    CPointList(std::initializer_list<CVector> pts) { *this = List(pts); }
    template <class It>
    CPointList(It first, It last)
    {
        assign(first, last);
    }
    ~CPointList() { release(); }

    // Shares o's points.
    CPointList& operator=(const CPointList& o)
    {
        if (m_block != o.m_block) {
            o.hold();
            release();
            m_block = o.m_block;
        }
        return *this;
    }
    CPointList& operator=(CPointList&& o) noexcept
    {
        if (this != &o) {
            release();
            m_block = std::exchange(o.m_block, nullptr);
        }
        return *this;
    }
    CPointList& operator=(const List& pts);
    CPointList& operator=(List&& pts);
    CPointList& operator=(std::initializer_list<CVector> pts) { return *this = List(pts); }

    // ---- reading ----------------------------------------------------------------------
    const List& list() const { return m_block ? m_block->points : none(); }
    operator const List&() const { return list(); }
    std::size_t size() const { return m_block ? m_block->points.size() : 0; }
    bool empty() const { return size() == 0; }
    std::size_t capacity() const { return m_block ? m_block->points.capacity() : 0; }
    const CVector* data() const { return list().data(); }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }
    const CVector& operator[](std::size_t i) const { return m_block->points[i]; }
    const CVector& at(std::size_t i) const { return list().at(i); }
    const CVector& front() const { return m_block->points.front(); }
    const CVector& back() const { return m_block->points.back(); }
    // Takes o's block when this list holds the same points, byte for byte (a list read
    // from a file that repeats another).
    void shareIfSame(const CPointList& o);
    // Whether the two lists share one block of points (both empty counts as sharing).
    bool sharesWith(const CPointList& o) const { return m_block == o.m_block; }
    friend bool operator==(const CPointList& a, const CPointList& b) { return a.sharesWith(b) || a.list() == b.list(); }
    friend bool operator==(const CPointList& a, const List& b) { return a.list() == b; }

    // ---- changing ---------------------------------------------------------------------
    // The points as a list of this list's own, to change in place.
    List& edit();
    void set(std::size_t i, const CVector& p) { edit()[i] = p; }
    void push_back(const CVector& p) { edit().push_back(p); }
    template <class... A>
    CVector& emplace_back(A&&... a)
    {
        return edit().emplace_back(std::forward<A>(a)...);
    }
    void pop_back() { edit().pop_back(); }
    void insert(const_iterator at, const CVector& p)
    {
        const CVector copy = p;  // p may be one of this list's own points
        List::iterator pos = position(at);
        edit().insert(pos, copy);
    }
    void insert(const_iterator at, std::size_t n, const CVector& p)
    {
        const CVector copy = p;
        List::iterator pos = position(at);
        edit().insert(pos, n, copy);
    }
    template <class It>
    void insert(const_iterator at, It first, It last)
    {
        // The source range may be this list's own points: read them before changing.
        const std::ptrdiff_t i = index(at);
        List add(first, last);
        List& own = edit();
        own.insert(own.begin() + i, add.begin(), add.end());
    }
    void erase(const_iterator at)
    {
        List::iterator pos = position(at);
        edit().erase(pos);
    }
    void erase(const_iterator first, const_iterator last)
    {
        const std::ptrdiff_t a = index(first), b = index(last);
        List& own = edit();
        own.erase(own.begin() + a, own.begin() + b);
    }
    template <class It>
    void assign(It first, It last)
    {
        *this = List(first, last);
    }
    void assign(std::size_t n, const CVector& p) { *this = List(n, p); }
    void resize(std::size_t n)
    {
        if (n != size())
            edit().resize(n);
    }
    void resize(std::size_t n, const CVector& p)
    {
        if (n != size())
            edit().resize(n, p);
    }
    void reserve(std::size_t n)
    {
        if (n > capacity())
            edit().reserve(n);
    }
    void shrink_to_fit();
    // No points and no block.
    void clear() { release(); }
    void swap(CPointList& o) noexcept { std::swap(m_block, o.m_block); }
    void swap(List& other) { edit().swap(other); }

private:
    struct Block {
        std::atomic<uint32_t> refs{1};
        List points;
    };
    static const List& none();
    void hold() const
    {
        if (m_block)
            m_block->refs.fetch_add(1, std::memory_order_relaxed);
    }
    void release()
    {
        if (m_block && m_block->refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
            delete m_block;
        m_block = nullptr;
    }
    std::ptrdiff_t index(const_iterator at) const { return at - begin(); }
    List::iterator position(const_iterator at)
    {
        const std::ptrdiff_t i = index(at);
        return edit().begin() + i;
    }

    Block* m_block = nullptr;
};

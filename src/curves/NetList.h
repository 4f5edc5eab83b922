// CNetList: a list of points a curve holds only as a surface or while it raises its
// degree (CBezier::C, the control net, and CBezier::P, the working points), read and
// changed like a std::vector<CVector>. A plain curve holds neither, so the list is one
// word: the address of a vector made when points first go in, null while there is none.
#pragma once

#include "geometry/Vector.h"

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

class CNetList {
public:
    using List = std::vector<CVector>;
    using value_type = CVector;
    using iterator = List::iterator;
    using const_iterator = List::const_iterator;

    CNetList() = default;
    CNetList(List points) { *this = std::move(points); }
    CNetList(const CNetList& other) { *this = other; }
    CNetList(CNetList&& other) noexcept = default;
    CNetList& operator=(const CNetList& other)
    {
        if (this != &other)
            *this = other.list();
        return *this;
    }
    CNetList& operator=(CNetList&& other) noexcept = default;
    CNetList& operator=(const List& points)
    {
        if (points.empty())
            m_list.reset();
        else if (m_list)
            *m_list = points;
        else
            m_list = std::make_unique<List>(points);
        return *this;
    }
    CNetList& operator=(List&& points)
    {
        if (points.empty())
            m_list.reset();
        else if (m_list)
            *m_list = std::move(points);
        else
            m_list = std::make_unique<List>(std::move(points));
        return *this;
    }

    // ---- reading ----------------------------------------------------------------------
    std::size_t size() const { return m_list ? m_list->size() : 0; }
    bool empty() const { return size() == 0; }
    // The points the vector has room for; 0 while there is none.
    std::size_t capacity() const { return m_list ? m_list->capacity() : 0; }
    const List& list() const
    {
        static const List none;
        return m_list ? *m_list : none;
    }
    operator const List&() const { return list(); }
    const CVector& operator[](std::size_t i) const { return (*m_list)[i]; }
    const_iterator begin() const { return list().begin(); }
    const_iterator end() const { return list().end(); }
    const CVector* data() const { return m_list ? m_list->data() : nullptr; }
    const CVector& front() const { return m_list->front(); }
    const CVector& back() const { return m_list->back(); }
    friend bool operator==(const CNetList& a, const List& b) { return a.list() == b; }

    // ---- changing (the vector is made here) -------------------------------------------------
    List& own()
    {
        if (!m_list)
            m_list = std::make_unique<List>();
        return *m_list;
    }
    operator List&() { return own(); }
    CVector& operator[](std::size_t i) { return (*m_list)[i]; }
    iterator begin() { return own().begin(); }
    iterator end() { return own().end(); }
    CVector* data() { return m_list ? m_list->data() : nullptr; }
    CVector& front() { return m_list->front(); }
    CVector& back() { return m_list->back(); }
    void clear() { m_list.reset(); }
    void push_back(const CVector& p) { own().push_back(p); }
    void resize(std::size_t n)
    {
        if (n == 0)
            clear();
        else
            own().resize(n);
    }
    void resize(std::size_t n, const CVector& p)
    {
        if (n == 0)
            clear();
        else
            own().resize(n, p);
    }
    void reserve(std::size_t n)
    {
        if (n)
            own().reserve(n);
    }
    void assign(std::size_t n, const CVector& p) { *this = List(n, p); }
    template <class It>
    void assign(It first, It last)
    {
        *this = List(first, last);
    }
    void swap(List& other) { own().swap(other); }

private:
    std::unique_ptr<List> m_list;
};

static_assert(sizeof(CNetList) == sizeof(void*));

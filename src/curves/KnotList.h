// CKnotList: a knot vector of a surface's second or third direction (CBezier::Kn1, Kn2)
// or its sample parameters there (Para1, Para2), read and changed like a
// std::vector<double>. A plain curve has none in use, yet its record holds the fifty
// zeros every curve starts with: those are kept as a count, and become a list of their
// own only when code changes them or asks for the list. An empty list is a null
// pointer and the count, so a curve carries little for the four.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

class CKnotList {
public:
    using List = std::vector<double>;
    using value_type = double;

    CKnotList() = default;
    CKnotList(List knots) { *this = std::move(knots); }
    CKnotList(const CKnotList& other) : m_zeros(other.m_zeros)
    {
        if (other.m_list && !other.m_list->empty())
            m_list = std::make_unique<List>(*other.m_list);
    }
    CKnotList(CKnotList&& other) noexcept = default;
    CKnotList& operator=(const CKnotList& other)
    {
        if (this != &other)
            *this = CKnotList(other);
        return *this;
    }
    CKnotList& operator=(CKnotList&& other) noexcept = default;
    CKnotList& operator=(List knots)
    {
        if (knots.empty())
            m_list.reset();
        else if (m_list)
            *m_list = std::move(knots);
        else
            m_list = std::make_unique<List>(std::move(knots));
        m_zeros = 0;
        return *this;
    }
    CKnotList& operator=(std::initializer_list<double> knots) { return *this = List(knots); }
    // n zeros, held as a count.
    void assignZeros(std::size_t n)
    {
        m_list.reset();
        m_zeros = n;
    }

    // ---- reading ----------------------------------------------------------------------
    std::size_t size() const { return m_zeros ? m_zeros : m_list ? m_list->size() : 0; }
    bool empty() const { return size() == 0; }
    double operator[](std::size_t i) const { return m_zeros ? 0.0 : (*m_list)[i]; }
    // The knots as a list (the zeros held as a count are laid out first).
    const List& list() const
    {
        expand();
        if (!m_list) {
            static const List none;
            return none;
        }
        return *m_list;
    }
    operator const List&() const { return list(); }
    List::const_iterator begin() const { return list().begin(); }
    List::const_iterator end() const { return list().end(); }
    friend bool operator==(const CKnotList& a, const List& b) { return a.list() == b; }
    friend bool operator==(const CKnotList& a, const CKnotList& b) { return a.list() == b.list(); }

    // ---- changing -----------------------------------------------------------------------
    List& own()
    {
        expand();
        if (!m_list)
            m_list = std::make_unique<List>();
        return *m_list;
    }
    operator List&() { return own(); }
    List::iterator begin() { return own().begin(); }
    List::iterator end() { return own().end(); }
    double& operator[](std::size_t i) { return own()[i]; }
    void clear()
    {
        m_list.reset();
        m_zeros = 0;
    }
    template <class It>
    void assign(It first, It last)
    {
        *this = List(first, last);
    }
    void assign(std::size_t n, double v) { *this = List(n, v); }
    void push_back(double v) { own().push_back(v); }
    void resize(std::size_t n) { own().resize(n); }

private:
    void expand() const
    {
        if (m_zeros == 0)
            return;
        m_list = std::make_unique<List>(m_zeros, 0.0);
        m_zeros = 0;
    }

    mutable std::unique_ptr<List> m_list;  // null while empty (or zeros held as a count)
    mutable std::size_t m_zeros = 0;  // the knots are this many zeros (m_list empty)
};

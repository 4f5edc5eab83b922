// CKnotList: a knot vector of a surface's second or third direction (CBezier::Kn1, Kn2)
// or its sample parameters there (Para1, Para2), read and changed like a
// std::vector<double>. A plain curve has none in use, yet its record holds the fifty
// zeros every curve starts with: those are kept as a count, and become a list of their
// own only when code changes them or asks for the list. One word holds either (the
// count tagged in its lowest bit, or the list's address), so a curve carries 8 bytes
// for each of the four.
#pragma once

#include <cstddef>
#include <cstdint>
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
    CKnotList(const CKnotList& other)
    {
        if (other.zeros())
            m_bits = other.m_bits;
        else if (const List* l = other.held(); l && !l->empty())
            take(new List(*l));
    }
    CKnotList(CKnotList&& other) noexcept : m_bits(std::exchange(other.m_bits, 0)) {}
    ~CKnotList() { delete held(); }
    CKnotList& operator=(const CKnotList& other)
    {
        if (this != &other)
            *this = CKnotList(other);
        return *this;
    }
    CKnotList& operator=(CKnotList&& other) noexcept
    {
        if (this != &other) {
            delete held();
            m_bits = std::exchange(other.m_bits, 0);
        }
        return *this;
    }
    // Not inlined: the compiler takes the list moved in for one it cannot free.
    [[gnu::noinline]] CKnotList& operator=(List knots)
    {
        if (knots.empty())
            reset();
        else if (List* l = held())
            *l = std::move(knots);
        else
            take(new List(std::move(knots)));
        return *this;
    }
    CKnotList& operator=(std::initializer_list<double> knots) { return *this = List(knots); }
    // n zeros, held as a count.
    void assignZeros(std::size_t n)
    {
        reset();
        if (n)
            m_bits = (uintptr_t(n) << 1) | 1u;
    }

    // ---- reading ----------------------------------------------------------------------
    std::size_t size() const
    {
        if (const std::size_t z = zeros())
            return z;
        const List* l = held();
        return l ? l->size() : 0;
    }
    bool empty() const { return size() == 0; }
    double operator[](std::size_t i) const { return zeros() ? 0.0 : (*held())[i]; }
    // The knots as a list (the zeros held as a count are laid out first).
    const List& list() const
    {
        expand();
        if (const List* l = held())
            return *l;
        static const List none;
        return none;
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
        if (!held())
            take(new List());
        return *held();
    }
    operator List&() { return own(); }
    List::iterator begin() { return own().begin(); }
    List::iterator end() { return own().end(); }
    double& operator[](std::size_t i) { return own()[i]; }
    void clear() { reset(); }
    template <class It>
    void assign(It first, It last)
    {
        *this = List(first, last);
    }
    void assign(std::size_t n, double v) { *this = List(n, v); }
    void push_back(double v) { own().push_back(v); }
    void resize(std::size_t n) { own().resize(n); }

private:
    // The zeros held as a count; 0 when a list (or nothing) is held.
    std::size_t zeros() const { return (m_bits & 1u) ? std::size_t(m_bits >> 1) : 0; }
    // The list held; null while empty or while zeros are held as a count.
    List* held() const { return (m_bits & 1u) ? nullptr : reinterpret_cast<List*>(m_bits); }
    void take(List* l) const { m_bits = reinterpret_cast<uintptr_t>(l); }
    void reset()
    {
        delete held();
        m_bits = 0;
    }
    void expand() const
    {
        if (const std::size_t z = zeros())
            take(new List(z, 0.0));
    }

    // 0: empty; lowest bit set: that many zeros (the count above it); otherwise the
    // address of the list, which this object owns.
    mutable uintptr_t m_bits = 0;
};

static_assert(sizeof(CKnotList) == sizeof(void*));

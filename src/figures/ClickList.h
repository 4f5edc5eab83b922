// CClickList: a click history of the line tools (the point of every segment pressed or
// released), read like a list of points. A line read from a file has no history of its
// own: its histories are its stored point lists, so each answers that list until the
// first change, which makes it a list of its own. A figure without any history holds one
// null word for it.
#pragma once

#include "figure/BeginPoints.h"
#include "geometry/PointList.h"
#include "geometry/Vector.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CClickList {
public:
    using List = std::vector<CVector>;

    CClickList() = default;
    // A list of its own with other's points (a list that follows a point list is
    // copied as those points: the owner points the copy at its own list, see follows).
    CClickList(const CClickList& other);
    CClickList& operator=(const CClickList& other);
    ~CClickList() { release(); }

    // ---- reading --------------------------------------------------------------------
    const List& list() const;
    std::size_t size() const { return followsBegin() ? begins()->size() : list().size(); }
    bool empty() const { return size() == 0; }
    const CVector& back() const { return followsBegin() ? begins()->back() : list().back(); }
    const CVector& operator[](std::size_t i) const { return followsBegin() ? (*begins())[i] : list()[i]; }
    List::const_iterator begin() const { return list().begin(); }
    List::const_iterator end() const { return list().end(); }

    // ---- changing (a list that follows a point list takes a copy of it first) ---------
    void push_back(const CVector& p) { own().push_back(p); }
    void pop_back() { own().pop_back(); }
    // No points and nothing held.
    void clear() { release(); }
    // Appends the points of l.
    void append(const List& l);

    // ---- following a point list -------------------------------------------------------
    // Answers source's points from now on, holding none of its own.
    void follow(const CPointList& source);
    bool follows(const CPointList& source) const { return followsPoints() && points() == &source; }
    // The same for a figure's begin points, which may be read from its mesh: they are
    // read as they stand, and taken as a list only where a list is asked for.
    void follow(const CBeginPoints& source);
    bool follows(const CBeginPoints& source) const { return followsBegin() && begins() == &source; }

private:
    static constexpr uintptr_t kFollow = 1;        // the word points at a point list not owned
    static constexpr uintptr_t kFollowBegin = 2;   // the word points at begin points not owned
    static constexpr uintptr_t kTags = kFollow | kFollowBegin;
    List* ptr() const { return reinterpret_cast<List*>(m_bits & ~kTags); }
    bool followsBegin() const { return (m_bits & kTags) == kFollowBegin; }
    bool followsPoints() const { return (m_bits & kTags) == kFollow; }
    const CPointList* points() const { return reinterpret_cast<const CPointList*>(m_bits & ~kTags); }
    const CBeginPoints* begins() const { return reinterpret_cast<const CBeginPoints*>(m_bits & ~kTags); }
    List& own();
    void release();

    // Null (no points), the address of a list owned, or that of the followed point list
    // with the low bit set, or that of the followed begin points with the next bit set.
    uintptr_t m_bits = 0;
};

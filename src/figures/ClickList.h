// The click histories of the line tools: the begin point of every segment pressed and
// the end point of every segment released, each read like a list of points. A line read
// from a file has no history of its own: its histories are its stored point lists (the
// begin history its begin points, the end history its end points), so each answers that
// list until the first change, which makes it a list of its own.
//
// Both histories of a figure are held in three bits of a byte (CClickHistories): a flag per history
// that answers the figure's list, and a flag saying whether one block holding the lists
// owned has been made. The blocks are kept in a table beside the figures, by history:
// only lines the line tool is drawing own lists, and a drawing of lines holds a byte for
// each of the others. The figure hands out a history as a CClickView (reading) or a
// CClickList (changing), which pair that byte with the figure's list the history may
// answer.
#pragma once

#include "figure/BeginPoints.h"
#include "geometry/PointList.h"
#include "geometry/Vector.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

class CClickHistories {
public:
    using List = std::vector<CVector>;
    enum Which : unsigned { Begins = 0, Ends = 1 };

    CClickHistories() = default;
    // The lists followed belong to the figure: a copy is made by the figure, which reads
    // them (CLine's copy constructor and assignment).
    CClickHistories(const CClickHistories&) = delete;
    CClickHistories& operator=(const CClickHistories&) = delete;
    ~CClickHistories()
    {
        if (m_bits & kHeld)
            dropBlock();
    }

    // Whether history w answers the figure's list.
    bool follows(Which w) const { return (m_bits & flag(w)) != 0; }
    // The points history w owns; null when it owns none (or follows).
    const List* owned(Which w) const;
    // History w as a list of its own: the one it owns, or a new empty one (a history
    // that followed stops following; the caller copies the points first).
    List& own(Which w);
    // History w without points and following nothing; the block goes once both are.
    void release(Which w);
    // History w answers the figure's list from now on, holding no points of its own.
    void follow(Which w);
    // Exchanges the histories, lists owned included.
    void swap(CClickHistories& other) noexcept;

private:
    struct Block {
        List lists[2];
    };
    static constexpr uint8_t flag(Which w) { return uint8_t(1u << w); }
    static constexpr uint8_t kHeld = 4;  // a block is held in the table
    // The block held, or null.
    Block* block() const { return m_bits & kHeld ? heldBlock() : nullptr; }
    Block* heldBlock() const;
    // A new empty block for this history, held from now on.
    Block& makeBlock();
    // Frees the block held.
    void dropBlock() noexcept;

    // The flags of the histories that follow, and kHeld.
    uint8_t m_bits : 3 = 0;

protected:
    // The rest of the byte is the owner's: a line (which holds its histories as a base)
    // keeps its two flags here, so that they and the histories take one byte in what
    // the figure part leaves of its last word. Swapping histories leaves them.
    bool edge_on : 1 = true;  // the outline (the mesh edges) is drawn
    bool down : 1 = false;    // a press is pending (hides CFigure::down)
};

// One history read: the histories' byte with the figure's list it may answer (begin
// points for the begin history, a point list for the end history).
class CClickView {
public:
    using List = CClickHistories::List;

    CClickView(const CClickHistories& h, const CBeginPoints& source)
        : m_h(h), m_which(CClickHistories::Begins), m_begins(&source) {}
    CClickView(const CClickHistories& h, const CPointList& source)
        : m_h(h), m_which(CClickHistories::Ends), m_points(&source) {}

    const List& list() const;
    std::size_t size() const { return followsBegins() ? m_begins->size() : list().size(); }
    bool empty() const { return size() == 0; }
    const CVector& back() const { return followsBegins() ? m_begins->back() : list().back(); }
    const CVector& operator[](std::size_t i) const { return followsBegins() ? (*m_begins)[i] : list()[i]; }
    List::const_iterator begin() const { return list().begin(); }
    List::const_iterator end() const { return list().end(); }
    // The points as a list of their own; begin points that are read from the mesh are
    // read as they stand.
    List copy() const;

    // Whether the history answers source (the figure's list, as it follows).
    bool follows(const CPointList& source) const { return m_h.follows(m_which) && m_points == &source; }
    bool follows(const CBeginPoints& source) const { return m_h.follows(m_which) && m_begins == &source; }

protected:
    bool followsBegins() const { return m_begins && m_h.follows(m_which); }

    const CClickHistories& m_h;
    CClickHistories::Which m_which;
    const CBeginPoints* m_begins = nullptr;
    const CPointList* m_points = nullptr;
};

// One history changed: a history that follows the figure's list takes a copy of it first.
class CClickList : public CClickView {
public:
    CClickList(CClickHistories& h, const CBeginPoints& source) : CClickView(h, source), m_edit(h) {}
    CClickList(CClickHistories& h, const CPointList& source) : CClickView(h, source), m_edit(h) {}

    void push_back(const CVector& p) { own().push_back(p); }
    void pop_back() { own().pop_back(); }
    // No points and nothing held.
    void clear() { m_edit.release(m_which); }
    // Appends the points of l.
    void append(const List& l);
    // Owns pts in place of what it held (nothing when pts is empty).
    void assign(List pts);
    // Answers the figure's list from now on, holding none of its own.
    void follow() { m_edit.follow(m_which); }

private:
    List& own();

    CClickHistories& m_edit;
};

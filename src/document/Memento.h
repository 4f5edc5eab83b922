// CMemento: one recorded state of a figure for undo and redo, and CHistory, the
// undo or redo history of the drawing: a stack of records, each an action name with
// at most one memento of its own, so that a record can never take another's state.
#pragma once

#include "figure/Records.h"
#include "figure/TypeName.h"
#include "platform/Sanitizer.h"
#include "platform/String.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stack>
#include <unordered_map>
#include <vector>

class CFigure;

class CMemento {
public:
    // Records i: a copy made by its generateCopy. A failure while copying is caught
    // and leaves the memento without a copy (getM then answers null, Restore does
    // nothing).
    explicit CMemento(CFigure* i);
    CMemento(const CMemento&) = delete;
    CMemento& operator=(const CMemento&) = delete;
    // Deletes the copy.
    ~CMemento();

    // A drawing holds a memento for every recorded change (and for every creation whose
    // record was asked for one): they are carved from blocks of many, and a freed one is
    // kept for the next, so that each costs its four words instead of a heap block of
    // five.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;

    // The named figure takes back the recorded state (CFigure::copy from the copy) and
    // the rotation centre it had then.
    // Nothing happens once the figure is gone (see markGone) or without a copy.
    void Restore();
    // A record that names i without copying it, for a creation: undo takes a
    // creation back by removing the figure itself, so no state is needed. The copy
    // getCopy answers is made when it is first asked for, or when the figure leaves
    // the drawing (markGone); until then the record costs no copy of the figure.
    static CMemento* naming(CFigure* i);
    // A record that keeps i itself as its recorded state, for a figure that leaves the
    // drawing right after (a deletion): the memento owns i from then on, and undo
    // brings i back (takeM) without a copy being made on either side.
    static CMemento* holding(CFigure* i);

    // A new copy of the recorded state, owned by the caller; null without a copy.
    CFigure* getM() const;
    // The recorded state itself, handed to the caller, for a memento that goes
    // right after (an undone deletion's): the figure it brings back without a copy.
    // The memento holds no state afterwards.
    CFigure* takeM()
    {
        settle();
        CFigure* c = cfig;
        cfig = nullptr;
        return c;
    }
    // Whether the figure is still in the recorded state: its stored form (what a save
    // writes of it, selection marks left out) is the recorded copy's, byte for byte
    // (the rotation centre, which a pick moves, is no part of it). False without a
    // copy, once the figure is gone, or when either cannot be written.
    bool unchanged() const;
    // The recorded figure; null once it has left the drawing.
    CFigure* getF() const { return fig; }
    // Points the memento at l (a figure that takes the recorded one's place).
    void setF(CFigure* l)
    {
        fig = l;
        if (gone != kUnsettled)
            gone = 0;
    }
    // The recorded state itself (owned by the memento), for the drawing's clean-up of
    // references to a deleted figure.
    CFigure* getCopy() const
    {
        settle();
        return cfig;
    }
    // The copy if one has been made, without making one (null for a naming record
    // not yet asked).
    CFigure* madeCopy() const { return cfig; }

    // The recorded figure was deleted: the memento forgets the pointer and keeps key,
    // shared by every memento of that figure, so that a copy brought back by undo can
    // take the figure's place in all of them (setF) without comparing freed addresses.
    void markGone(uint64_t key)
    {
        settle();
        fig = nullptr;
        gone = key;
    }
    // The key given by markGone; 0 while the figure is alive or after setF.
    uint64_t goneKey() const { return gone == kUnsettled ? 0 : gone; }
    // A key not handed out before (never 0).
    static uint64_t newGoneKey();

    // Where a removed figure stood: its position in the drawing's list as the removal
    // left the figures before it (the removals of one step counted one after another),
    // so that the figure goes back to that position and the list reads as before.
    // kNoPlace when the removal did not tell: the figure then goes back at the end.
    static constexpr uint32_t kNoPlace = ~uint32_t(0);
    uint32_t place() const { return m_place; }
    void setPlace(std::size_t at) { m_place = at < kNoPlace ? uint32_t(at) : kNoPlace; }

private:
    CMemento() = default;
    // A naming record makes its copy now, from the figure as it is.
    void settle() const;

    // gone of a naming record whose copy is not made yet. Such a record is never
    // marked gone before it settles, so the value cannot be a real key; keeping the
    // flag here holds a memento to four words (the place in the fourth), one small
    // block per creation.
    static constexpr uint64_t kUnsettled = ~uint64_t(0);

    CFigure* fig = nullptr;   // the recorded figure; not owned
    // Its state when recorded (for a naming record: when first asked); owned.
    mutable CFigure* cfig = nullptr;
    mutable uint64_t gone = 0;  // see markGone, or kUnsettled
    uint32_t m_place = kNoPlace;  // see place
};

// The figures one action added all at once (an import), held by reference, with the
// layers the drawing had before the action: the whole action is one step of the
// history. While the action stands the figures belong to the drawing; once it is
// undone they belong to this record (deleted with it) until redo hands them back.
class CAddedFigures {
public:
    CAddedFigures(std::vector<CFigure*> figures, std::vector<FLAYER> layers, const FLAYER& current)
        : layers(std::move(layers)), current(current), m_figures(std::move(figures))
    {
    }
    CAddedFigures(const CAddedFigures&) = delete;
    CAddedFigures& operator=(const CAddedFigures&) = delete;
    // Deletes the figures it owns.
    ~CAddedFigures();

    // The figures in drawing order; a slot is null for a figure deleted since and not
    // brought back.
    const std::vector<CFigure*>& figures() const { return m_figures; }
    // f was deleted from the drawing: its slot empties and keeps key, the key its
    // mementos share (see CMemento::markGone), so that the copy undo brings back can
    // take its place (repoint).
    void markGone(const CFigure* f, uint64_t key);
    void repoint(uint64_t key, CFigure* to);
    // markGone for every figure of the record that gone names (figure to key), and
    // repoint for every key of to (key to figure), each in one pass.
    void markGone(const std::unordered_map<const CFigure*, uint64_t>& gone);
    void repoint(const std::unordered_map<uint64_t, CFigure*>& to);
    // Whether the figures are out of the drawing and owned here.
    bool owned = false;
    // The other side's layers: before the action while it stands, after it once undone
    // (undo and redo exchange them with the drawing's).
    std::vector<FLAYER> layers;
    FLAYER current;

private:
    std::vector<CFigure*> m_figures;
    std::unordered_map<const CFigure*, std::size_t> m_at;  // made at the first markGone
    std::unordered_map<uint64_t, std::size_t> m_gone;
};

// One record of a history: the action name and the memento that belongs to it, if
// any (owned by the history that holds the record), or the figures an action added
// together (owned by the record, and moving with it between the undo and redo
// histories).
// A drawing holds one for each figure it made or read, so the action's name is one
// shared text (the names are the program's few action names) and the record holds
// beside it one word: the memento, the added figures or, for a creation, the figure
// itself.
struct CUndoRecord {
    CUndoRecord() = default;
    CUndoRecord(CTypeName n, CMemento* m) : name(n) { setWord(reinterpret_cast<uintptr_t>(m)); }
    CUndoRecord(CTypeName n, std::unique_ptr<CAddedFigures> a) : name(n)
    {
        setWord(a ? reinterpret_cast<uintptr_t>(a.release()) | kAdded : 0);
    }
    // A record that names f, as CMemento::naming does, without a memento of its own
    // until one is asked for: a creation's record costs its own twelve bytes and no
    // more while nothing but its undo reads it.
    static CUndoRecord naming(CTypeName n, CFigure* f)
    {
        CUndoRecord r(n, static_cast<CMemento*>(nullptr));
        if (f)
            r.setWord(reinterpret_cast<uintptr_t>(f) | kNamed);
        return r;
    }
    CUndoRecord(CUndoRecord&& o) noexcept : name(o.name)
    {
        setWord(o.word());
        o.setWord(0);
    }
    CUndoRecord& operator=(CUndoRecord&& o) noexcept
    {
        if (this != &o) {
            delete added();
            name = o.name;
            setWord(o.word());
            o.setWord(0);
        }
        return *this;
    }
    CUndoRecord(const CUndoRecord&) = delete;
    CUndoRecord& operator=(const CUndoRecord&) = delete;
    // Deletes the added figures' record it holds (the memento is the history's).
    ~CUndoRecord() { delete added(); }

    CTypeName name;

    // The record's memento (owned by the history that holds the record); may be null.
    // A naming record makes its memento here, the first time it is asked.
    CMemento* memento() const
    {
        const uintptr_t w = word();
        if (w & kNamed) {
            CMemento* m = CMemento::naming(reinterpret_cast<CFigure*>(w & ~kFlags));
            setWord(reinterpret_cast<uintptr_t>(m) | (w & kJoined));
            return m;
        }
        return w & kAdded ? nullptr : reinterpret_cast<CMemento*>(w & ~kFlags);
    }
    // The memento if one has been made, without making one.
    CMemento* madeMemento() const
    {
        const uintptr_t w = word();
        return w & (kAdded | kNamed) ? nullptr : reinterpret_cast<CMemento*>(w & ~kFlags);
    }
    // The figure a naming record names while it has no memento yet (null otherwise):
    // its memento would answer that figure, no copy and no key.
    CFigure* named() const
    {
        const uintptr_t w = word();
        return w & kNamed ? reinterpret_cast<CFigure*>(w & ~kFlags) : nullptr;
    }
    // The figures added together, if the record holds them.
    CAddedFigures* added() const
    {
        const uintptr_t w = word();
        return w & kAdded ? reinterpret_cast<CAddedFigures*>(w & ~kFlags) : nullptr;
    }
    // Hands the added figures over; the record keeps none.
    std::unique_ptr<CAddedFigures> takeAdded()
    {
        CAddedFigures* a = added();
        if (a)
            setWord(word() & kJoined);
        return std::unique_ptr<CAddedFigures>(a);
    }
    // Taken by undo and redo together with the record before it: every record of one
    // user action but its first (a break's deletion and the pieces that replace it).
    bool joined() const { return (word() & kJoined) != 0; }
    void setJoined(bool on) { setWord(on ? (word() | kJoined) : (word() & ~kJoined)); }

private:
    // The address with the joined flag and the kind of what it points at in its low
    // bits (every pointee is aligned to eight bytes at least).
    static constexpr uintptr_t kJoined = 1;
    static constexpr uintptr_t kAdded = 2;
    static constexpr uintptr_t kNamed = 4;
    static constexpr uintptr_t kFlags = kJoined | kAdded | kNamed;
    static_assert(alignof(CMemento) > kFlags && alignof(CAddedFigures) > kFlags);
    // The word in two halves beside the name, so that a record is three 32-bit words
    // instead of four: a drawing holds one for each figure it made. Made into a
    // memento's address by the first memento() (a const reading). Under the leak
    // checker it is one aligned word, the only form in which the checker sees the
    // blocks a record holds.
#if defined(ZAR_ADDRESS_SANITIZER)
    uintptr_t word() const { return m_word; }
    void setWord(uintptr_t w) const { m_word = w; }
    mutable uintptr_t m_word = 0;
#else
    uintptr_t word() const { return uintptr_t((uint64_t(m_high) << 32) | m_low); }
    void setWord(uintptr_t w) const
    {
        m_low = uint32_t(w);
        m_high = uint32_t(uint64_t(w) >> 32);
    }
    mutable uint32_t m_low = 0, m_high = 0;
#endif
};
static_assert(kAddressSanitizer || sizeof(CUndoRecord) <= 12,
              "a drawing holds an undo record for every figure it made");

// A history used as a stack of records, newest last. It owns the mementos of the
// records it holds. push, top, pop, size and empty read like the name stack the
// callers know; a name pushed alone is a record without a memento.
class CHistory {
public:
    CHistory() = default;
    CHistory(const CHistory&) = delete;
    CHistory& operator=(const CHistory&) = delete;
    ~CHistory() { clear(); }

    // Appends the record name with m (taken over; may be null).
    void push(CTypeName name, CMemento* m = nullptr) { m_records.emplace_back(name, m); }
    // Appends the record name holding the figures added together.
    void push(CTypeName name, std::unique_ptr<CAddedFigures> added)
    {
        m_records.emplace_back(name, std::move(added));
    }
    // Appends the record name naming f (see CUndoRecord::naming).
    void pushNaming(CTypeName name, CFigure* f) { m_records.push_back(CUndoRecord::naming(name, f)); }
    bool empty() const { return m_records.empty(); }
    std::size_t size() const { return m_records.size(); }
    // The newest record's name; the history must not be empty.
    CString top() const { return CString(m_records.back().name.str()); }
    // The newest record; the history must not be empty.
    const CUndoRecord& topRecord() const { return m_records.back(); }
    // Removes the newest record and hands it over: the caller owns its memento (a
    // naming record's too, once asked for).
    CUndoRecord take();
    // Removes the records from position first on and hands them over, oldest first:
    // the caller owns their mementos.
    std::vector<CUndoRecord> takeFrom(std::size_t first);
    // Removes the newest record and deletes its memento.
    void pop();
    // Removes every record and deletes every memento.
    void clear();
    // The records pushed since the history held mark records make one step, which
    // undo and redo take whole. Nothing changes when fewer than two were pushed.
    void joinFrom(std::size_t mark);
    // A user's step starts: the size now, which lowest follows down while records are
    // taken, so that the step's end finds where its own records begin even after an
    // undo inside it.
    std::size_t startStep()
    {
        m_low = m_records.size();
        return m_low;
    }
    // The smallest size the history had since startStep.
    std::size_t lowest() const { return m_low; }
    // The records, oldest first.
    const std::vector<CUndoRecord>& records() const { return m_records; }
    // The names, oldest at the bottom, as a plain stack of strings.
    operator std::stack<CString>() const;

private:
    std::vector<CUndoRecord> m_records;
    std::size_t m_low = 0;  // see startStep
};

// A read-only view of the mementos of a history, oldest first, skipping the records
// that have none: the memento list that goes with the history's names. Records are
// added only through CHistory::push, which keeps each memento with its name.
class CMementoList {
public:
    explicit CMementoList(const CHistory& h) : m_h(&h) {}

    class const_iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = CMemento*;
        using difference_type = std::ptrdiff_t;
        using pointer = CMemento* const*;
        using reference = CMemento*;
        const_iterator(const std::vector<CUndoRecord>* v, std::size_t i) : m_v(v), m_i(i) { skip(); }
        reference operator*() const { return (*m_v)[m_i].memento(); }
        const_iterator& operator++()
        {
            ++m_i;
            skip();
            return *this;
        }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }

    private:
        void skip()
        {
            while (m_i < m_v->size() && !(*m_v)[m_i].memento())
                ++m_i;
        }
        const std::vector<CUndoRecord>* m_v;
        std::size_t m_i;
    };

    const_iterator begin() const { return {&m_h->records(), 0}; }
    const_iterator end() const { return {&m_h->records(), m_h->records().size()}; }
    std::size_t size() const;
    bool empty() const { return size() == 0; }
    // The i-th memento, oldest first; null past the end.
    CMemento* operator[](std::size_t i) const;
    // The newest memento; null when there is none.
    CMemento* back() const;

private:
    const CHistory* m_h;
};

// A pair of figure histories of its own, for an editor that keeps separate undo;
// nothing in the program builds one yet.
class CUndo {
public:
    CUndo() = default;
    CUndo(const CUndo&) = delete;
    CUndo& operator=(const CUndo&) = delete;
    virtual ~CUndo() = default;

    CHistory undoList;
    CHistory redoList;
    CMementoList vmemento{undoList};
    CMementoList rmemento{redoList};
};

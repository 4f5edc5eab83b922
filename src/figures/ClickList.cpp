/*
 * Reads go to the figure's list while a history's follow flag is set, otherwise to its list in the
 * block both histories share. CClickList changes go through own(), which copies followed points
 * before clearing the flag. Blocks are keyed by the object's address, so kHeld must change
 * together with the table entry.
 */
#include "figures/ClickList.h"

#include "platform/SideTable.h"

#include <memory>
#include <utility>

// The blocks of the histories that own lists live in a table beside the lines, by
// history: only lines the line tool is drawing have one.
CClickHistories::Block* CClickHistories::heldBlock() const
{
    return CSideTable<Block>::find(this);
}

CClickHistories::Block& CClickHistories::makeBlock()
{
    Block& b = CSideTable<Block>::keep(this, std::make_unique<Block>());
    m_bits |= kHeld;
    return b;
}

void CClickHistories::dropBlock() noexcept
{
    CSideTable<Block>::drop(this);
    m_bits &= uint8_t(~kHeld);
}

void CClickHistories::swap(CClickHistories& other) noexcept
{
    // Without this exchange the swapped kHeld bits would no longer match the blocks filed under
    // each address.
    if ((m_bits | other.m_bits) & kHeld)
        CSideTable<Block>::exchange(this, &other);
    const uint8_t bits = m_bits;
    m_bits = other.m_bits;
    other.m_bits = bits;
}

const CClickHistories::List* CClickHistories::owned(Which w) const
{
    const Block* b = block();
    return b && !follows(w) ? &b->lists[w] : nullptr;
}

CClickHistories::List& CClickHistories::own(Which w)
{
    Block* b = block();
    if (!b)
        b = &makeBlock();
    m_bits &= uint8_t(~flag(w));
    return b->lists[w];
}

void CClickHistories::release(Which w)
{
    m_bits &= uint8_t(~flag(w));
    Block* b = block();
    if (!b)
        return;
    List().swap(b->lists[w]);
    const Which other = w == Begins ? Ends : Begins;
    // Bits 5 (begins follow, block held) become 4 on releasing Begins; if Ends has no points, the
    // block goes too and they become 0.
    if (b->lists[other].empty())
        dropBlock();
}

void CClickHistories::follow(Which w)
{
    // Must come first, since release clears the flag set next.
    release(w);
    m_bits |= flag(w);
}

const CClickView::List& CClickView::list() const
{
    static const List none;
    if (m_h.follows(m_which))
        return m_begins ? m_begins->list() : m_points->list();
    const List* l = m_h.owned(m_which);
    return l ? *l : none;
}

CClickView::List CClickView::copy() const
{
    if (followsBegins())
        return List(m_begins->begin(), m_begins->end());
    return list();
}

CClickView::List& CClickList::own()
{
    if (!m_edit.follows(m_which))
        return m_edit.own(m_which);
    // Copied before m_edit.own clears the flag, after which list() would read the empty owned
    // list.
    List pts = copy();
    List& mine = m_edit.own(m_which);
    mine = std::move(pts);
    return mine;
}

void CClickList::append(const List& l)
{
    // Appending nothing leaves a following history following.
    if (l.empty())
        return;
    List& mine = own();
    mine.insert(mine.end(), l.begin(), l.end());
}

void CClickList::assign(List pts)
{
    if (pts.empty())
        clear();
    else
        m_edit.own(m_which) = std::move(pts);
}

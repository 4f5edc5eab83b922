#include "figures/ClickList.h"

#include <memory>
#include <unordered_map>

namespace {

// The blocks of the histories that own lists, by history. Lines are made, drawn and
// deleted in the thread that owns the drawing. Never destroyed: a line that outlives
// the other statics still finds it at exit.
template <class Block>
std::unordered_map<const void*, std::unique_ptr<Block>>& heldBlocks()
{
    static auto* const table = new std::unordered_map<const void*, std::unique_ptr<Block>>;
    return *table;
}

}  // namespace

CClickHistories::Block* CClickHistories::heldBlock() const
{
    auto& table = heldBlocks<Block>();
    const auto it = table.find(this);
    return it == table.end() ? nullptr : it->second.get();
}

CClickHistories::Block& CClickHistories::makeBlock()
{
    auto made = std::make_unique<Block>();
    Block& b = *made;
    heldBlocks<Block>()[this] = std::move(made);
    m_bits |= kHeld;
    return b;
}

void CClickHistories::dropBlock() noexcept
{
    heldBlocks<Block>().erase(this);
    m_bits &= uint8_t(~kHeld);
}

void CClickHistories::swap(CClickHistories& other) noexcept
{
    if (this == &other)
        return;
    // The table's entries move between the two keys as they stand: nothing is made.
    auto& table = heldBlocks<Block>();
    auto mine = m_bits & kHeld ? table.extract(this) : decltype(table.extract(this)){};
    auto theirs = other.m_bits & kHeld ? table.extract(&other) : decltype(table.extract(this)){};
    std::swap(m_bits, other.m_bits);
    if (mine) {
        mine.key() = &other;
        table.insert(std::move(mine));
    }
    if (theirs) {
        theirs.key() = this;
        table.insert(std::move(theirs));
    }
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
    if (b->lists[other].empty())
        dropBlock();
}

void CClickHistories::follow(Which w)
{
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
    List pts = copy();
    List& mine = m_edit.own(m_which);
    mine = std::move(pts);
    return mine;
}

void CClickList::append(const List& l)
{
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

#include "figures/ClickList.h"

const CClickHistories::List* CClickHistories::owned(Which w) const
{
    const Block* b = block();
    return b && !follows(w) ? &b->lists[w] : nullptr;
}

CClickHistories::List& CClickHistories::own(Which w)
{
    Block* b = block();
    if (!b) {
        b = new Block();
        m_bits = reinterpret_cast<uintptr_t>(b) | (m_bits & kFlags);
    }
    m_bits &= ~flag(w);
    return b->lists[w];
}

void CClickHistories::release(Which w)
{
    m_bits &= ~flag(w);
    Block* b = block();
    if (!b)
        return;
    List().swap(b->lists[w]);
    const Which other = w == Begins ? Ends : Begins;
    if (b->lists[other].empty()) {
        delete b;
        m_bits &= kFlags;
    }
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

#include "figures/ClickList.h"

CClickList::CClickList(const CClickList& other)
{
    if (other.followsBegin()) {
        // Read as they stand: the other's begin points stay as they are held.
        const CBeginPoints& b = *other.begins();
        if (!b.empty())
            m_bits = reinterpret_cast<uintptr_t>(new List(b.begin(), b.end()));
    } else if (!other.empty()) {
        m_bits = reinterpret_cast<uintptr_t>(new List(other.list()));
    }
}

CClickList& CClickList::operator=(const CClickList& other)
{
    if (this != &other) {
        CClickList copy(other);
        release();
        m_bits = copy.m_bits;
        copy.m_bits = 0;
    }
    return *this;
}

const CClickList::List& CClickList::list() const
{
    static const List none;
    if (followsBegin())
        return begins()->list();
    if (followsPoints())
        return points()->list();
    const List* l = ptr();
    return l ? *l : none;
}

CClickList::List& CClickList::own()
{
    if (followsBegin()) {
        const CBeginPoints& b = *begins();
        m_bits = reinterpret_cast<uintptr_t>(new List(b.begin(), b.end()));
    } else if (followsPoints()) {
        m_bits = reinterpret_cast<uintptr_t>(new List(points()->list()));
    } else if (!m_bits) {
        m_bits = reinterpret_cast<uintptr_t>(new List());
    }
    return *ptr();
}

void CClickList::release()
{
    if (!(m_bits & kTags))
        delete ptr();
    m_bits = 0;
}

void CClickList::append(const List& l)
{
    if (l.empty())
        return;
    List& mine = own();
    mine.insert(mine.end(), l.begin(), l.end());
}

void CClickList::follow(const CPointList& source)
{
    release();
    m_bits = reinterpret_cast<uintptr_t>(&source) | kFollow;
}

void CClickList::follow(const CBeginPoints& source)
{
    release();
    m_bits = reinterpret_cast<uintptr_t>(&source) | kFollowBegin;
}

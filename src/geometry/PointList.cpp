/*
 * Replaces, detaches and trims the reference-counted point blocks behind the lists. A block is
 * changed in place only while its count is 1; otherwise a new Block, born with count 1, is filled
 * before the old one is released. Assigning no points leaves a null block.
 */
#include "geometry/PointList.h"

#include <cstring>

const CPointList::List& CPointList::none()
{
    static const List empty;
    return empty;
}

CPointList& CPointList::operator=(const List& pts)
{
    if (pts.empty()) {
        release();
        return *this;
    }
    if (m_block && m_block->refs.load(std::memory_order_acquire) == 1) {
        if (&pts != &m_block->points)
            m_block->points = pts;
        return *this;
    }
    Block* b = new Block;
    // Copied before release(), since pts may be the points of the block being given up.
    b->points = pts;
    release();
    m_block = b;
    return *this;
}

CPointList& CPointList::operator=(List&& pts)
{
    if (pts.empty()) {
        release();
        return *this;
    }
    if (m_block && m_block->refs.load(std::memory_order_acquire) == 1) {
        if (&pts != &m_block->points)
            m_block->points = std::move(pts);
        return *this;
    }
    Block* b = new Block;
    b->points = std::move(pts);
    release();
    m_block = b;
    return *this;
}

CPointList::List& CPointList::edit()
{
    if (!m_block) {
        m_block = new Block;
    } else if (m_block->refs.load(std::memory_order_acquire) != 1) {
        Block* b = new Block;
        b->points = m_block->points;
        release();
        m_block = b;
    }
    return m_block->points;
}

void CPointList::shrink_to_fit()
{
    if (!m_block)
        return;
    if (m_block->points.empty()) {
        release();
        return;
    }
    if (m_block->points.capacity() > m_block->points.size()) {
        if (m_block->refs.load(std::memory_order_acquire) == 1)
            m_block->points.shrink_to_fit();
        else
            *this = List(m_block->points);
    }
}

void CPointList::shareIfSame(const CPointList& o)
{
    // Equal sizes keep memcmp within both arrays. Comparing bytes, it treats 0.0 and -0.0 as
    // different.
    if (sharesWith(o) || size() != o.size())
        return;
    if (std::memcmp(data(), o.data(), size() * sizeof(CVector)) == 0)
        *this = o;
}

// CSideBox: a bounding box that most figures never set (the box of the end points, used
// by the texture mapping and the selection of several figures at once). It is held beside
// the rotation centre, in the block of the figure's CSidePoint (SidePoint.h), made on the
// first write; until then it reads as a box just made (empty). A CSideBox is the handle the
// figure gives out for it (vbox()): it reads and writes that part of the figure's side block.
#pragma once

#include "figure/SidePoint.h"
#include "geometry/AABB.h"

class CSideBox {
public:
    explicit CSideBox(CSidePoint& side) : m_side(&side) {}
    CSideBox(const CSideBox&) = default;
    // The other box's content: a box never set makes this one unset again.
    CSideBox& operator=(const CSideBox& o)
    {
        if (o.m_side == m_side)
            return *this;
        if (const CAABB* b = o.m_side->box())
            m_side->setBox(*b);
        else
            m_side->dropBox();
        return *this;
    }
    CSideBox& operator=(const CAABB& b)
    {
        m_side->setBox(b);
        return *this;
    }

    // The box as it stands (a box just made while nothing was written).
    const CAABB& get() const
    {
        const CAABB* b = m_side->box();
        return b ? *b : unset();
    }
    operator const CAABB&() const { return get(); }
    // Emptying a box never set leaves it unset: it already reads as empty.
    void empty()
    {
        if (CAABB* b = m_side->box())
            b->empty();
    }
    void add(const CVector& p)
    {
        CAABB* b = m_side->box();
        (b ? *b : m_side->setBox(CAABB())).add(p);
    }
    bool isSet() const { return m_side->box() != nullptr; }

private:
    static const CAABB& unset()
    {
        static const CAABB none;
        return none;
    }
    CSidePoint* m_side;
};

// CSideBox: a bounding box that most figures never set (the box of the end points, used
// by the texture mapping and the selection of several figures at once). It is held in a
// block of its own, made on the first write; until then it reads as a box just made
// (empty), and the figure carries one null pointer for it instead of the whole box.
#pragma once

#include "geometry/AABB.h"

#include <memory>

class CSideBox {
public:
    CSideBox() = default;
    CSideBox(const CSideBox& o) : m_box(o.m_box ? std::make_unique<CAABB>(*o.m_box) : nullptr) {}
    // A box that was never set copies as one never set: nothing is made.
    CSideBox& operator=(const CSideBox& o)
    {
        if (this == &o)
            return *this;
        if (!o.m_box)
            m_box.reset();
        else
            own() = *o.m_box;
        return *this;
    }
    CSideBox& operator=(const CAABB& b)
    {
        own() = b;
        return *this;
    }

    // The box as it stands (a box just made while nothing was written).
    const CAABB& get() const { return m_box ? *m_box : unset(); }
    operator const CAABB&() const { return get(); }
    // The box to change, made now if it was never set.
    CAABB& own()
    {
        if (!m_box)
            m_box = std::make_unique<CAABB>();
        return *m_box;
    }
    // Emptying a box never set leaves it unset: it already reads as empty.
    void empty()
    {
        if (m_box)
            m_box->empty();
    }
    void add(const CVector& p) { own().add(p); }
    bool isSet() const { return m_box != nullptr; }

private:
    static const CAABB& unset()
    {
        static const CAABB none;
        return none;
    }
    std::unique_ptr<CAABB> m_box;
};

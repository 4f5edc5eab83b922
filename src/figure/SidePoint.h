// CSidePoint: a point that most figures leave at the null vector (0, 0, 0, 0), such as
// the rotation centre, which only a pick, a turn or a transform of the figure sets. It is
// held in a block of its own, made when a value other than the null vector is first
// written; until then it reads as the null vector, and the figure carries one null
// pointer for it instead of the whole point. Values are compared by their bits, so that
// a −0.0 written is kept.
#pragma once

#include "geometry/Vector.h"

#include <cstring>
#include <memory>
#include <type_traits>

class CSidePoint {
public:
    CSidePoint() = default;
    CSidePoint(const CSidePoint& o) : m_p(o.m_p ? std::make_unique<CVector>(*o.m_p) : nullptr) {}
    CSidePoint& operator=(const CSidePoint& o)
    {
        if (this != &o)
            *this = o.get();
        return *this;
    }
    CSidePoint& operator=(const CVector& v)
    {
        if (m_p)
            *m_p = v;
        else if (!isNull(v))
            m_p = std::make_unique<CVector>(v);
        return *this;
    }

    // The point as it stands (the null vector while nothing else was written).
    const CVector& get() const { return m_p ? *m_p : null(); }
    operator const CVector&() const { return get(); }
    bool isSet() const { return m_p != nullptr; }

private:
    static_assert(std::is_trivially_copyable_v<CVector>, "points are compared byte by byte");
    static const CVector& null()
    {
        static const CVector none(0, 0, 0, 0);
        return none;
    }
    static bool isNull(const CVector& v) { return std::memcmp(&v, &null(), sizeof v) == 0; }
    std::unique_ptr<CVector> m_p;
};

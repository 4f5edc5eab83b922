// CSidePoint: a point that most figures leave at the null vector (0, 0, 0, 0), such as
// the rotation centre, which only a pick, a turn or a transform of the figure sets, and
// beside it the figure's side box (CSideBox, SideBox.h), which most figures never set
// either. What is set is held in a block of its own: the point alone, the box alone, or
// both in one block, told apart by the two low bits of the one word the figure carries
// for both (a block is aligned to eight bytes at least). The point reads as the null
// vector until a value other than it is first written; values are compared by their
// bits, so that a -0.0 written is kept. Setting the other part moves what is set to a
// block of both: a reference to either part lasts until the next write of the other.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"

#include <cstdint>
#include <cstring>
#include <type_traits>

class CSideBox;

class CSidePoint {
public:
    CSidePoint() = default;
    // Both parts are copied.
    CSidePoint(const CSidePoint& o)
    {
        if (const CVector* p = o.point())
            setPoint(*p);
        if (const CAABB* b = o.box())
            setBox(*b);
    }
    // The point alone is assigned; the box stays as it was.
    CSidePoint& operator=(const CSidePoint& o)
    {
        if (this != &o)
            *this = o.get();
        return *this;
    }
    CSidePoint& operator=(const CVector& v)
    {
        if (isSet() || !isNull(v))
            setPoint(v);
        return *this;
    }
    ~CSidePoint() { release(); }

    // The point as it stands (the null vector while nothing else was written).
    const CVector& get() const
    {
        const CVector* p = point();
        return p ? *p : null();
    }
    operator const CVector&() const { return get(); }
    bool isSet() const { return (m_bits & kPoint) != 0; }

private:
    friend class CSideBox;
    static_assert(std::is_trivially_copyable_v<CVector>, "points are compared byte by byte");
    static_assert(std::is_trivially_copyable_v<CAABB>, "a box is held as plain bytes");
    static constexpr uintptr_t kPoint = 1, kBox = 2, kParts = 3;
    struct Both {
        CVector point;
        CAABB box;
    };
    static_assert(alignof(CVector) >= 4 && alignof(CAABB) >= 4 && alignof(Both) >= 4, "two free low bits");

    static const CVector& null()
    {
        static const CVector none(0, 0, 0, 0);
        return none;
    }
    static bool isNull(const CVector& v) { return std::memcmp(&v, &null(), sizeof v) == 0; }

    uintptr_t parts() const { return m_bits & kParts; }
    void* block() const { return reinterpret_cast<void*>(m_bits & ~kParts); }
    CVector* point() const
    {
        switch (parts()) {
        case kPoint:
            return static_cast<CVector*>(block());
        case kParts:
            return &static_cast<Both*>(block())->point;
        default:
            return nullptr;
        }
    }
    CAABB* box() const
    {
        switch (parts()) {
        case kBox:
            return static_cast<CAABB*>(block());
        case kParts:
            return &static_cast<Both*>(block())->box;
        default:
            return nullptr;
        }
    }
    void hold(void* p, uintptr_t parts) { m_bits = reinterpret_cast<uintptr_t>(p) | parts; }
    void release()
    {
        switch (parts()) {
        case kPoint:
            delete static_cast<CVector*>(block());
            break;
        case kBox:
            delete static_cast<CAABB*>(block());
            break;
        case kParts:
            delete static_cast<Both*>(block());
            break;
        default:
            break;
        }
        m_bits = 0;
    }
    void setPoint(CVector v)
    {
        if (CVector* p = point()) {
            *p = v;
            return;
        }
        if (CAABB* b = box()) {
            auto* both = new Both{v, *b};
            release();
            hold(both, kParts);
            return;
        }
        hold(new CVector(v), kPoint);
    }
    // The box part set to b, made now if it was never set.
    CAABB& setBox(CAABB b)
    {
        if (CAABB* own = box()) {
            *own = b;
            return *own;
        }
        if (CVector* p = point()) {
            auto* both = new Both{*p, b};
            release();
            hold(both, kParts);
            return both->box;
        }
        auto* own = new CAABB(b);
        hold(own, kBox);
        return *own;
    }
    // The box part unset again (the point stays).
    void dropBox()
    {
        if (parts() == kBox) {
            release();
        } else if (parts() == kParts) {
            auto* p = new CVector(static_cast<Both*>(block())->point);
            release();
            hold(p, kPoint);
        }
    }
    uintptr_t m_bits = 0;
};

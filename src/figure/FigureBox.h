// The model box a figure keeps of its points: three coordinates a corner instead of the
// four of a CAABB, since a box's corners are points and their w is never read. Everything
// that works with boxes takes it as a CAABB (its corners then have w = 1, as a CAABB made
// empty has).
//
// A drawing holds one for every figure, so it takes one word. A box that is the box of
// the figure's mesh, a chain of a few points (a line at rest: made, opened, copied), is
// not kept but found from those points when read (follows); a box set otherwise (grown,
// emptied, assigned: a selection's shared box, a curve's control points) is kept in a
// block of its own. The word holds the mesh, or the block, which names the mesh again.
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"

#include <cstdint>

class CMesh;

class CFigureBox {
public:
    // One corner: the x, y and z of a point.
    struct Corner {
        double x, y, z;
        operator CVector() const { return CVector(x, y, z, 1.0); }
        bool operator==(const Corner&) const = default;
    };

    // An empty box, as CAABB() is, of a figure whose mesh is m.
    explicit CFigureBox(const CMesh& m) : m_word(reinterpret_cast<uintptr_t>(&m)) {}
    CFigureBox(const CFigureBox&) = delete;
    ~CFigureBox() { drop(); }
    // Takes the corners of the other box (kept: the other figure's mesh is not this one's).
    CFigureBox& operator=(const CFigureBox& o);
    CFigureBox& operator=(const CAABB& b);

    // The box as a CAABB, for everything that works with boxes.
    CAABB aabb() const
    {
        Corner lo, hi;
        corners(lo, hi);
        CAABB b;
        b.min.x = lo.x;
        b.min.y = lo.y;
        b.min.z = lo.z;
        b.max.x = hi.x;
        b.max.y = hi.y;
        b.max.z = hi.z;
        return b;
    }
    operator CAABB() const { return aabb(); }
    // The same corners, kept or followed.
    bool operator==(const CFigureBox& o) const
    {
        Corner lo, hi, olo, ohi;
        corners(lo, hi);
        o.corners(olo, ohi);
        return lo == olo && hi == ohi;
    }
    Corner min() const
    {
        Corner lo, hi;
        corners(lo, hi);
        return lo;
    }
    Corner max() const
    {
        Corner lo, hi;
        corners(lo, hi);
        return hi;
    }

    void empty();
    bool isEmpty() const
    {
        Corner lo, hi;
        corners(lo, hi);
        return lo.x > hi.x || lo.y > hi.y || lo.z > hi.z;
    }
    void add(const CVector& p)
    {
        Held& h = held();
        growBox(h.min, h.max, p);
    }
    // Grows to hold b as well, as CAABB::add does (an empty b changes nothing).
    void add(const CAABB& b)
    {
        Held& h = held();
        uniteBox(h.min, h.max, b.min, b.max);
    }
    // The box of the mesh's points from now on, found from them when read; false (the
    // box made empty) when the mesh holds no more than a few points, all finite. What is
    // read is what emptying the box and growing it by the chain's bounds (by every
    // position, once the vertices are built) gives.
    bool followMesh();
    // Follows the mesh when the box kept holds what following it reads.
    void followMeshIfSame();
    bool followsMesh() const { return (m_word & kFollow) != 0; }

    // The readings of CAABB that figures ask of their box.
    CVector center() const { return aabb().center(); }
    CVector size() const { return aabb().size(); }
    CVector corner(int i) const { return aabb().corner(i); }
    double diagonal() const { return aabb().diagonal(); }
    bool containpts(const CVector& p) const { return aabb().containpts(p); }
    CVector getParam(CVector p) const { return aabb().getParam(p); }
    CVector getclosestOpCorner(CVector p) const { return aabb().getclosestOpCorner(p); }
    void draw(CDC* dc) const { aabb().draw(dc); }

    // A box follows only chains of fewer points than this: more would be read again at
    // every reading of the box.
    static constexpr std::size_t kFollowedPoints = 8;

private:
    struct Held {
        const CMesh* mesh;
        Corner min, max;
    };
    static constexpr uintptr_t kHeld = 1;
    static constexpr uintptr_t kFollow = 2;
    static constexpr uintptr_t kFlags = kHeld | kFollow;
    Held* block() const { return (m_word & kHeld) ? reinterpret_cast<Held*>(m_word & ~kFlags) : nullptr; }
    const CMesh* mesh() const
    {
        if (const Held* h = block())
            return h->mesh;
        return reinterpret_cast<const CMesh*>(m_word & ~kFlags);
    }
    static void emptyCorners(Corner& lo, Corner& hi)
    {
        lo.x = lo.y = lo.z = grossnum;
        hi.x = hi.y = hi.z = -grossnum;
    }
    void corners(Corner& lo, Corner& hi) const
    {
        if (const Held* h = block()) {
            lo = h->min;
            hi = h->max;
        } else if (m_word & kFollow) {
            followed(lo, hi);
        } else {
            emptyCorners(lo, hi);
        }
    }
    // The corners of the mesh's points, from an empty box.
    void followed(Corner& lo, Corner& hi) const;
    // The kept corners (the box read so far, kept from now on).
    Held& held();
    void drop();

    uintptr_t m_word;
};

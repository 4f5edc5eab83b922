// The model box a figure keeps of its points: three coordinates a corner instead of the
// four of a CAABB, since a box's corners are points and their w is never read. A drawing
// holds one for every figure, so the sixteen bytes count; everything that works with
// boxes takes it as a CAABB (its corners then have w = 1, as a CAABB made empty has).
#pragma once

#include "geometry/AABB.h"
#include "geometry/Vector.h"

class CFigureBox {
public:
    // One corner: the x, y and z of a point.
    struct Corner {
        double x, y, z;
        operator CVector() const { return CVector(x, y, z, 1.0); }
        bool operator==(const Corner&) const = default;
    };

    // An empty box, as CAABB() is.
    CFigureBox() { empty(); }
    CFigureBox(const CAABB& b) : min{b.min.x, b.min.y, b.min.z}, max{b.max.x, b.max.y, b.max.z} {}
    CFigureBox& operator=(const CAABB& b) { return *this = CFigureBox(b); }
    CFigureBox(const CFigureBox&) = default;
    CFigureBox& operator=(const CFigureBox&) = default;

    // The box as a CAABB, for everything that works with boxes.
    CAABB aabb() const
    {
        CAABB b;
        b.min.x = min.x;
        b.min.y = min.y;
        b.min.z = min.z;
        b.max.x = max.x;
        b.max.y = max.y;
        b.max.z = max.z;
        return b;
    }
    operator CAABB() const { return aabb(); }
    bool operator==(const CFigureBox&) const = default;

    void empty()
    {
        min.x = min.y = min.z = grossnum;
        max.x = max.y = max.z = -grossnum;
    }
    bool isEmpty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
    void add(const CVector& p) { growBox(min, max, p); }
    // Grows to hold b as well, as CAABB::add does (an empty b changes nothing).
    void add(const CAABB& b) { uniteBox(min, max, b.min, b.max); }
    // The readings of CAABB that figures ask of their box.
    CVector center() const { return aabb().center(); }
    CVector size() const { return aabb().size(); }
    CVector corner(int i) const { return aabb().corner(i); }
    double diagonal() const { return aabb().diagonal(); }
    bool containpts(const CVector& p) const { return aabb().containpts(p); }
    CVector getParam(CVector p) const { return aabb().getParam(p); }
    CVector getclosestOpCorner(CVector p) const { return aabb().getclosestOpCorner(p); }
    void draw(CDC* dc) const { aabb().draw(dc); }

    Corner min;
    Corner max;
};

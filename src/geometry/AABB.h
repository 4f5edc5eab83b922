// CAABB: the axis-aligned bounding box of meshes, figures and the drawing. It
// grows point by point, answers containment and overlap in world space and in
// screen pixels, intersects rays and planes, and draws itself as a wire box.
#pragma once

#include "geometry/Vector.h"
#include "geometry/Vectorm.h"
#include "platform/Types.h"

#include <algorithm>

class CDC;

// Sentinel of the empty box: the float 1e37 widened to double.
constexpr double grossnum = static_cast<double>(1e37f);
// No-hit result of rayIntersect and intersectplane: the float 1e30.
constexpr float kNoIntersection = 1e30f;
// getParam on an axis of zero extent.
constexpr double kFlatAxisParam = 1e15;

// Grows the box of corners lo and hi (anything with x, y and z) to hold p. A bound
// moves only to a coordinate strictly beyond it (a NaN moves none): std::min(a, b) is
// b < a ? b : a, std::max(a, b) is a < b ? b : a.
template <class Corner, class Point>
inline void growBox(Corner& lo, Corner& hi, const Point& p)
{
    lo.x = std::min(lo.x, p.x);
    hi.x = std::max(hi.x, p.x);
    lo.y = std::min(lo.y, p.y);
    hi.y = std::max(hi.y, p.y);
    lo.z = std::min(lo.z, p.z);
    hi.z = std::max(hi.z, p.z);
}

// Grows the box of corners lo and hi to hold the box of corners olo and ohi, bound by
// bound as growBox moves them (an empty other box, its min above its max, moves none).
template <class Corner, class Other>
inline void uniteBox(Corner& lo, Corner& hi, const Other& olo, const Other& ohi)
{
    lo.x = std::min(lo.x, olo.x);
    hi.x = std::max(hi.x, ohi.x);
    lo.y = std::min(lo.y, olo.y);
    hi.y = std::max(hi.y, ohi.y);
    lo.z = std::min(lo.z, olo.z);
    hi.z = std::max(hi.z, ohi.z);
}

// Corner i (0..7) takes x from max when bit 0 is set, y when bit 1 is set and
// z when bit 2 is set: corners 0..3 are the front face (smallest z), 4..7 the back.
class CAABB {
public:
    CAABB();
    CAABB(const CAABB&) = default;
    CAABB& operator=(const CAABB&) = default;
    // No virtual table: a box is a value held by every figure and mesh, never a base.
    ~CAABB() = default;

    // min = (+grossnum, ...), max = (-grossnum, ...): any added point replaces both.
    void empty();
    bool isEmpty() const;
    CVector corner(int i) const;
    CVector center();
    CVector size();
    double volume();
    // Squared length of the diagonal (no square root).
    double diagonal();
    // 1 when both corners are equal within the point tolerance, else 0.
    int operator==(CAABB* b);

    // Inline: a figure's box grows by every one of its points when it is made.
    void add(const CVector& p) { growBox(min, max, p); }
    void add(const CAABB& box);
    // Pixel box: flattens z to 0 first, then grows x and y by the pixel.
    void add(CPoint& p);
    void inflate(float radius);

    // World containment, bounds inclusive.
    bool containpts(const CVector& p) const;
    // Screen containment against the bounding rectangle, in pixels, of the
    // projected box, bounds inclusive.
    bool ccontainpts(CPoint p);
    CVector closestPt(const CVector& p) const;
    // True when v lies within the box in x and y, bounds inclusive; z takes no
    // part (the quadtree stabs boxes of pixels, whose depth is 0).
    bool is_stabbed(CVector v);

    // Overlap, touching counts; the intersection box goes to boxIntersect.
    bool intersectAABB(const CAABB& box2, CAABB* boxIntersect) const;
    // The same test on x and y only.
    bool intersectAABB2(const CAABB& box2, CAABB* boxIntersect) const;

    // Parameter 0..1 along rayDelta where the ray from rayOrg enters the box,
    // 0 when it starts inside, kNoIntersection on a miss.
    float rayIntersect(const CVectorm& rayOrg, const CVectorm& rayDelta, CVectorm* returnNormal) const;
    // +1 box wholly in front of n.p = d, -1 wholly behind, 0 cut by it.
    int classifyPlane(CVector& n, float d) const;
    // Parameter along the unit direction dyn at which the moving box first
    // touches the plane n.p = planeD; 0 when it already does; kNoIntersection
    // when it moves away or lies behind.
    float intersectplane(CVector& n, float planeD, CVector& dyn) const;

    // Normalised position of p in the box (y runs downwards); kFlatAxisParam
    // on an axis of zero extent.
    CVector getParam(CVector p);
    // Pixel of min as top-left, pixel of max as bottom-right, not normalised.
    operator CRect();

    // Labelled wire box in the view's pixels.
    void draw(CDC* hdc);
    // The grip opposite p on the front face; p itself when p is near no grip.
    CVector getclosestOpCorner(CVector p);

    CVector min;
    CVector max;
};

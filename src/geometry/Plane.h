// CPlane: a plane n . p = d, optionally remembering the triangle it was built
// from, with signed distances, feet of perpendiculars, barycentric coordinates
// and the triangle's circumcentre under the current view; plus the line/plane meet.
#pragma once

#include "geometry/Ray.h"
#include "geometry/Vector.h"
#include "platform/Types.h"

// getBarycent of a plane whose triangle has no area: a point outside every
// triangle (all three coordinates negative), so inside tests fail.
constexpr double kNoBarycentric = -1.0;

class CPlane {
public:
    // n and the triangle default-constructed, d = 0, circumR = 0.
    CPlane();
    // Plane through three world points; p1 -> p2 -> p3 sets n right-handed.
    // Collinear points leave n as (0, 0, 0) and d = 0.
    CPlane(CVector i, CVector j, CVector k);
    // The same from three screen pixels taken as points (x, y, 0): a 2D triangle
    // in pixel space whose normal is (0, 0, +-1).
    CPlane(CPoint i, CPoint j, CPoint k);
    // Plane through p with normal direction nn (any length). A zero nn gives the
    // degenerate plane n = (0, 0, 0), d = 0 instead of dividing by zero.
    CPlane(CVector p, CVector nn);
    // Plane n . x = p with n = nn / |nn|; a zero nn leaves n = (0, 0, 0).
    CPlane(float p, CVector nn);
    CPlane(const CPlane&) = default;
    CPlane& operator=(const CPlane&) = default;
    virtual ~CPlane();

    // Signed distance n . p - d, positive on the side n points to.
    double dist_to_point(CVector p) const;
    // Foot of the perpendicular from v on the plane.
    CVector closest_point(CVector v) const;
    // Barycentric coordinates (b1, b2, b3) of p against p1, p2, p3, with w = 1;
    // (kNoBarycentric, kNoBarycentric, kNoBarycentric) when the triangle is degenerate.
    CVector getBarycent(CVector p) const;
    // Circumcentre of the triangle found in pixels of the current view and brought
    // back as the world point under its pixel; circumR becomes the circumradius in
    // pixels. A triangle without a circumcircle on screen leaves both unchanged.
    void computeCircum();
    CVector getCircumC() const { return circumC; }
    double getCircumR() const { return circumR; }

    CVector n;      // unit normal
    double d = 0;   // offset: the plane is n . p = d
    CVector p1;     // defining triangle (three-point constructors only)
    CVector p2;
    CVector p3;
    CVector circumC;     // world point under the circumcentre's pixel
    double circumR = 0;  // circumradius, in pixels
};

// Point where the line of l (its current p0 and d; setPara is not called) meets
// the plane v. A line parallel to the plane (or a zero direction, or a degenerate
// plane) gives the ray-miss marker: x = y = kRayNoIntersection.
CVector intersect(CRay l, CPlane v);

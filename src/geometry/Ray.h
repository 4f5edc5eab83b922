// CRay: a line, ray or segment given by two defining points. Edges, snap
// points, hit tests and construction lines intersect through it; a missed
// intersection comes back as a marker point, never as an error.
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

// Marker of a failed Intersect: x and y both exactly this value.
constexpr double kRayNoIntersection = 1e-10;
// Marker of a failed Intersectp, in both coordinates.
constexpr int kRayNoIntersectionPixel = 100000;
// Slack, in drawing units, by which a segment accepts points beyond its ends.
constexpr double kRaySegmentSlack = 5.0;

class CRay {
public:
    CRay();
    CRay(const CVector& be, const CVector& en, bool b);
    CRay(const CRay&) = default;
    CRay& operator=(const CRay&) = default;
    virtual ~CRay();

    // p0 = porg, d = phead - porg.
    void setPara();
    // Defines the segment from begin to end; p0 and d are left as they were.
    void assign(CVector begin, CVector end);
    CVector getPorg() const { return porg; }
    CVector getPhead() const { return phead; }
    // Direction porg -> phead with w = 0.
    operator CVector() const;

    // Point of this line closest to l (the crossing point for lines that meet),
    // in 3D. Parallel lines, and points more than the slack beyond the ends of
    // a segment (this one, then l), give a point with x = y = 1e-10.
    CVector Intersect(CRay l);
    // The same crossing as the integer parts of its world x and y; no slack, l's
    // flag is ignored; (100000, 100000) on a miss.
    CPoint Intersectp(CRay l);
    // Signed distance, in drawing units, of the projection of v along the line from porg.
    float getPara(CVector v);
    // Foot of the perpendicular from v on the infinite line.
    CVector getclosestPoint(CVector v);

    CVector porg;
    CVector phead;
    CVector p0;
    CVector d;
    bool segment = false;
};

// Line, ray and segment: the 3D closest-point intersection of two lines with
// the segment tests, and the foot of the perpendicular from a point.
#include "geometry/Ray.h"

#include <cmath>

namespace {

// The segment accepts p when it lies within half its length plus the slack
// of its midpoint (lengths through the work-plane axes, in single precision).
bool withinSegment(const CVector& porg, const CVector& phead, const CVector& p, double slack)
{
    const CVector m = (phead + porg) / 2;
    const float i1 = static_cast<float>(absc(phead - m, false));
    const float i2 = static_cast<float>(absc(p - m, false));
    return !(i1 + slack < i2);
}

} // namespace

CRay::CRay() = default;

CRay::CRay(const CVector& be, const CVector& en, bool b) : porg(be), phead(en), segment(b) {}

CRay::~CRay() = default;

void CRay::setPara()
{
    p0 = porg;
    d = phead - porg;
}

void CRay::assign(CVector begin, CVector end)
{
    porg = begin;
    phead = end;
    segment = true;
}

CRay::operator CVector() const
{
    return CVector(porg, phead);
}

CVector CRay::Intersect(CRay l)
{
    setPara();
    l.setPara();

    CVector c = l.d * d;
    const double len = c.absc(c);
    const double f = len * len;
    if (f < 1e-10) {
        // Parallel (or coincident) lines.
        c.x = c.y = kRayNoIntersection;
        return c;
    }

    double j = ((l.p0 - p0) * l.d).dot(d * l.d);
    if (std::fabs(j) < 1e-10)
        j = 0;
    j = j / f;

    CVector op = p0 + d * j;
    if (!segment)
        return op;
    if (!withinSegment(porg, phead, op, kRaySegmentSlack)) {
        op.x = op.y = kRayNoIntersection;
        return op;
    }
    if (!l.segment)
        return op;
    if (!withinSegment(l.porg, l.phead, op, kRaySegmentSlack)) {
        op.x = op.y = kRayNoIntersection;
        return op;
    }
    return op;
}

CPoint CRay::Intersectp(CRay l)
{
    const CPoint miss(kRayNoIntersectionPixel, kRayNoIntersectionPixel);
    setPara();
    l.setPara();

    const CVector c = l.d * d;
    const double len = c.absc(c);
    const double f = len * len;
    if (f < 1e-10)
        return miss;

    double j = ((l.p0 - p0) * l.d).dot(d * l.d);
    if (std::fabs(j) < 1e-10)
        j = 0;
    j = j / f;

    const CVector op = p0 + d * j;
    if (segment && !withinSegment(porg, phead, op, 0.0))
        return miss;
    return CPoint(static_cast<int>(op.x), static_cast<int>(op.y));
}

float CRay::getPara(CVector v)
{
    setPara();
    return static_cast<float>(d.dot(v - p0) / d.absc(d));
}

CVector CRay::getclosestPoint(CVector v)
{
    setPara();
    const CVector u = d / d.absc(d);
    const float t = static_cast<float>(u.dot(v - p0));
    return porg + u * t;
}

// Plane: construction from a triangle, a point and normal or an offset and
// normal; distances, projection, barycentric coordinates, the on-screen
// circumcentre, and the intersection of a line with a plane.
#include "geometry/Plane.h"

#include <cmath>

namespace {

CVector pixelPoint(CVector world)
{
    const CPoint p = static_cast<CPoint>(world);
    return CVector(p.x, p.y, 0, 1);
}

// n = nn / |nn| unless nn has no length, in which case n stays untouched.
bool setUnitNormal(CVector& n, const CVector& nn)
{
    const double len = nn.absc(nn);
    if (len == 0)
        return false;
    n = nn / len;
    return true;
}

bool fitsPixel(double v)
{
    return std::isfinite(v) && v > -2147483648.0 && v < 2147483648.0;
}

} // namespace

CPlane::CPlane() = default;

CPlane::CPlane(CVector i, CVector j, CVector k) : p1(i), p2(j), p3(k)
{
    const CVector e3 = p2 - p1;
    const CVector e2 = p3 - p2;
    const CVector c = e3 * e2;
    const double jj = c.absc(c);
    if (jj != 0) {
        n = c / jj;
        d = n.dot(p1);
    }
    computeCircum();
}

CPlane::CPlane(CPoint i, CPoint j, CPoint k)
    : p1(i.x, i.y, 0, 1), p2(j.x, j.y, 0, 1), p3(k.x, k.y, 0, 1)
{
    const CVector e3 = p2 - p1;
    const CVector e2 = p3 - p2;
    const CVector c = e3 * e2;
    const double jj = c.absc(c);
    if (jj > 1e-10) {
        n = c / jj;
        d = n.dot(p1);
    }
    computeCircum();
}

CPlane::CPlane(CVector p, CVector nn)
{
    if (setUnitNormal(n, nn))
        d = p.dot(n);
}

CPlane::CPlane(float p, CVector nn) : d(p)
{
    setUnitNormal(n, nn);
}

CPlane::~CPlane() = default;

double CPlane::dist_to_point(CVector p) const
{
    return n.dot(p) - d;
}

CVector CPlane::closest_point(CVector v) const
{
    return v + n * (d - v.dot(n));
}

CVector CPlane::getBarycent(CVector p) const
{
    const CVector e1 = p3 - p2;
    const CVector e2 = p1 - p3;
    const CVector e3 = p2 - p1;
    const CVector d1 = p - p1;
    const CVector d2 = p - p2;
    const CVector d3 = p - p3;
    const double g = (e1 * e2).dot(n);
    // No area (or no normal): there is no triangle to be inside of.
    if (g == 0)
        return CVector(kNoBarycentric, kNoBarycentric, kNoBarycentric, 1.0);
    const double b1 = (e1 * d3).dot(n) / g;
    const double b2 = (e2 * d1).dot(n) / g;
    const double b3 = (e3 * d2).dot(n) / g;
    return CVector(b1, b2, b3, 1.0);
}

void CPlane::computeCircum()
{
    // Two perpendicular bisectors, drawn in pixels from p1 towards the midpoints
    // of the edges p1p2 and p1p3, meet at the circumcentre.
    const CVector b1 = (p1 + p2) / 2;
    const CVector b2 = (p3 + p1) / 2;
    CVector vpb1 = pixelPoint(b1);
    const CVector vpb2 = pixelPoint(b2);
    const CVector vpc1 = pixelPoint(p1);

    const CVector ra = vpb1 - vpc1;
    const CVector r1 = vpb2 - vpc1;
    const double halfTurn = 3.14159265358979 / 2.0;
    const CVector ba = vpb1 + ra.polarc(ra.absc(ra), ra.argu(ra) + halfTurn);
    CVector bi = vpb2 + r1.polarc(r1.absc(r1), r1.argu(r1) + halfTurn);

    CVector l1 = vpb1.intersect(ba, false);
    const CVector l2 = bi.intersect(vpb2, false);
    double det = 0;
    const CVector ct = l1.intersect(l2, false, &det);
    // Parallel bisectors (collinear or coinciding pixels) give a zero determinant
    // and undivided coordinates: there is no circumcentre to convert.
    if (det == 0 || !fitsPixel(ct.x) || !fitsPixel(ct.y))
        return;
    const CPoint pixel(static_cast<int>(ct.x), static_cast<int>(ct.y));
    circumC = CVector(pixel);
    circumR = std::hypot(pixel.x - vpc1.x, pixel.y - vpc1.y);
}

CVector intersect(CRay l, CPlane v)
{
    const double denom = v.n.dot(l.d);
    // Parallel within a rounding error of the direction's length (or no
    // direction at all, or a plane without a normal).
    if (std::fabs(denom) <= 1e-12 * l.d.absc(l.d)) {
        CVector miss = l.p0;
        miss.x = miss.y = kRayNoIntersection;
        return miss;
    }
    const double t = (v.d - l.p0.dot(v.n)) / denom;
    return l.p0 + l.d * t;
}

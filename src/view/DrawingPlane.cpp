// The drawing plane's point under a pixel (DrawingPlane.h): the line of sight through
// the pixel's near-plane point, cut with the plane through the origin square to the
// view direction.
#include "view/DrawingPlane.h"

#include <cmath>

namespace {

using V = CVector::V;

// The world image of view coordinates (x, y, z, w): the camera matrix, then the world
// matrix.
CVector viewToWorld(double x, double y, double z, double w)
{
    auto apply = [](const V& cx, const V& cy, const V& cz, const V& c0, double a, double b, double c, double d) {
        return V{a * cx.x + b * cy.x + c * cz.x + d * c0.x, a * cx.y + b * cy.y + c * cz.y + d * c0.y,
                 a * cx.z + b * cy.z + c * cz.z + d * c0.z, a * cx.w + b * cy.w + c * cz.w + d * c0.w};
    };
    const V p = apply(CVector::pvecx, CVector::pvecy, CVector::pvecz, CVector::pvec0, x, y, z, w);
    const V q = apply(CVector::vecx, CVector::vecy, CVector::vecz, CVector::vec0, p.x, p.y, p.z, p.w);
    return CVector(q.x, q.y, q.z, q.w);
}

double dot3(const CVector& a, const CVector& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

}  // namespace

CVector drawingPlanePoint(CPoint p)
{
    const CVector nearPoint(p);
    const CVector sight = viewToWorld(0, 0, 1, 0);  // the view's z axis, in the world
    const double ss = dot3(sight, sight);
    if (!(ss > 0) || !std::isfinite(ss))
        return nearPoint;
    CVector out = nearPoint;
    if (CVector::getPerspective()) {
        // From the eye through the near-plane point.
        const CVector eye = viewToWorld(0, 0, 0, 1);
        const CVector ray = nearPoint - eye;
        const double across = dot3(sight, ray);
        if (!(std::fabs(across) > 1e-12 * std::sqrt(ss * dot3(ray, ray))))
            return nearPoint;
        const double k = -dot3(sight, eye) / across;
        out = eye + ray * k;
    } else {
        out = nearPoint - sight * (dot3(sight, nearPoint) / ss);
    }
    if (!(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)))
        return nearPoint;
    out.w = nearPoint.w;
    return out;
}

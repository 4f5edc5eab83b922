// The line of sight through a point cut with a plane square to the view direction
// (SightPlane.h), worked through the camera and world matrices of the global view.
#include "geometry/SightPlane.h"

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

CVector sightDirection()
{
    return viewToWorld(0, 0, 1, 0);
}

CVector onSightPlane(const CVector& p, const CVector& through)
{
    const CVector sight = sightDirection();
    const double ss = dot3(sight, sight);
    if (!(ss > 0) || !std::isfinite(ss))
        return p;
    CVector out = p;
    if (CVector::getPerspective()) {
        // From the eye through p.
        const CVector eye = viewToWorld(0, 0, 0, 1);
        const CVector ray = p - eye;
        const double across = dot3(sight, ray);
        if (!(std::fabs(across) > 1e-12 * std::sqrt(ss * dot3(ray, ray))))
            return p;
        const double k = dot3(sight, through - eye) / across;
        out = eye + ray * k;
    } else {
        out = p - sight * (dot3(sight, p - through) / ss);
    }
    if (!(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z)))
        return p;
    out.w = p.w;
    return out;
}

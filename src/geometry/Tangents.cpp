// Touching points of lines tangent to circles, from the distances and angles alone.
#include "geometry/Tangents.h"

#include <algorithm>
#include <cmath>

namespace tangents {

std::vector<CVector> fromPoint(const CVector& p, const CVector& c, double r)
{
    const double dx = p.x - c.x, dy = p.y - c.y, d = std::hypot(dx, dy);
    if (!(r > 0) || !(d > r))
        return {};
    // The radius to a touching point makes the angle acos(r / d) with the line from
    // the centre to p.
    const double towards = std::atan2(dy, dx), turn = std::acos(r / d);
    std::vector<CVector> out;
    for (const double a : {towards + turn, towards - turn})
        out.emplace_back(c.x + r * std::cos(a), c.y + r * std::sin(a), c.z, 1);
    return out;
}

std::vector<std::pair<CVector, CVector>> common(const CVector& c1, double r1, const CVector& c2, double r2)
{
    const double dx = c2.x - c1.x, dy = c2.y - c1.y, d = std::hypot(dx, dy);
    if (!(r1 > 0) || !(r2 > 0) || !(d > 0))
        return {};
    const double ux = dx / d, uy = dy / d;
    std::vector<std::pair<CVector, CVector>> out;
    // A line n·x = k at the signed distances r1 from c1 and s·r2 from c2 (s = 1 on the
    // same side: an outer line; s = -1 between them): n·(c2 − c1) = s·r2 − r1 fixes n's
    // part along the centres, and its part across them takes either sign.
    for (const double s : {1.0, -1.0}) {
        const double along = (s * r2 - r1) / d;
        if (std::fabs(along) > 1)
            continue;
        const double across = std::sqrt(std::max(0.0, 1 - along * along));
        for (const double side : {1.0, -1.0}) {
            const double nx = along * ux - side * across * uy, ny = along * uy + side * across * ux;
            // Each circle touches the line at the foot of its centre.
            out.emplace_back(CVector(c1.x - r1 * nx, c1.y - r1 * ny, c1.z, 1),
                             CVector(c2.x - s * r2 * nx, c2.y - s * r2 * ny, c2.z, 1));
        }
    }
    return out;
}

}  // namespace tangents

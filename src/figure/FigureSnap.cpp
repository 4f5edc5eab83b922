// Snap points of the figure base class: end, middle, centre and nearest points for
// the snap engine's modes, the crossing of two picked segments, and the
// perpendicular and parallel pulls. Capture distances are in pixels, the pull
// limits of snapperp and snappara in drawing units.
#include "figure/Figure.h"
#include "figure/FigureSnap.h"
#include "geometry/Ray.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Limit of the perpendicular and parallel pulls, drawing units (strictly less).
constexpr double kPullLimit = 10;

double pixelDistance(CVector a, CVector b)
{
    a.v2D();
    b.v2D();
    return absc(a - b, true);
}

// Projection of p on the direction dir (through the origin).
CVector projectOn(CVector dir, CVector p)
{
    CVector foot;
    dir.ppprojection(p, &foot);
    return foot;
}

// vl turned by +90 degrees in the work plane; false for a zero vl.
bool turnLeft(CVector vl, CVector& n)
{
    const double len = absc(vl, false);
    if (len == 0)
        return false;
    // polarc(len, a + pi/2) written with cos(a + pi/2) = -sin a and sin(a + pi/2) = cos a,
    // so that a direction along an axis turns onto the other axis exactly.
    const double a = argu(vl, false);
    CVector X = CVector().getcoorx();
    CVector Y = CVector().getcoory();
    n = X * (-len * std::sin(a)) + Y * (len * std::cos(a));
    return true;
}

}  // namespace

bool withinSnapReach(CVector p, CVector v, double reach)
{
    return pixelDistance(p, v) < reach;
}

bool CFigure::fsnap(CVector& v, CVector& vl, const char* snapmode, CDC*)
{
    ptbegin.takeMesh();
    if (!snapmode)
        return false;
    const CBeginPoints& P = ptbegin;
    const std::size_t n = P.size();

    if (std::strcmp(snapmode, "endpoint") == 0) {
        for (std::size_t k = 0; k < n; ++k) {
            if (!withinSnapReach(P[k], v))
                continue;
            v = P[k];
            if (k + 1 < n)
                vl = P[k] - P[k + 1];
            else if (k > 0)
                vl = P[k - 1] - P[k];
            return true;
        }
        return false;
    }
    if (std::strcmp(snapmode, "midpoint") == 0) {
        for (std::size_t k = 0; k + 1 < n; ++k) {
            const CVector h = (P[k] + P[k + 1]) / 2;
            if (!withinSnapReach(h, v))
                continue;
            v = h;
            vl = P[k] - P[k + 1];
            return true;
        }
        return false;
    }
    if (std::strcmp(snapmode, "center") == 0) {
        const std::vector<CVector> h = handles();
        if (h.size() <= 8)
            return false;
        const CVector c = h[8];
        if (!withinSnapReach(c, v))
            return false;
        v = c;
        return true;
    }
    if (std::strcmp(snapmode, "nearest") == 0) {
        CVector rv, uv;
        float f = -1;
        if (!mesh.PtonEdge(v, rv, f, uv))
            return false;
        // The edge is found in pixels; the point is the foot on the edge itself, worked
        // in the drawing's numbers, so that it lies on the figure exactly.
        const CVector a = mesh.Vector(int(uv.x)), b = mesh.Vector(int(uv.y));
        const CVector d = b - a, r = v - a;
        const double dd = d.dot(d);
        if (dd > 0 && std::isfinite(dd)) {
            const double t = std::clamp(r.dot(d) / dd, 0.0, 1.0);
            v = a + d * t;
            v.w = 1;
        } else {
            v = rv;
        }
        vl = d;
        return true;
    }
    return false;
}

void CFigure::intersect(CFigure* f, CVector& v)
{
    // Both figures must hold a picked segment (start, foot, end).
    if (!f || iaView().selectvec.size() < 3 || f->iaView().selectvec.size() < 3)
        return;
    CRay a(iaView().selectvec[0], iaView().selectvec[2], false);
    CRay b(f->iaView().selectvec[0], f->iaView().selectvec[2], false);
    v = a.Intersect(b);
}

bool CFigure::snapperp(CVector vl, CVector vs, CVector& v)
{
    CVector n;
    if (!turnLeft(vl, n))
        return false;
    const CVector p = v - vs;
    const CVector vo = projectOn(n, p);
    const double d = absc(p - vo, false);
    if (d >= kPullLimit)
        return false;
    v = vs + vo;
    return true;
}

bool CFigure::snappara(CVector vl, CVector& vs, CVector& v)
{
    CVector n;
    if (!turnLeft(vl, n))
        return false;
    const CVector v1 = v;
    const CVector foot = vs + projectOn(n, v - vs);
    const CVector w = v1 - foot;
    const CVector vo = projectOn(vl, w);
    const double d = absc(w - vo, false);
    if (d >= kPullLimit)
        return false;  // v and vs are left as they were
    vs = foot;
    v = foot + vo;
    return true;
}

bool isfarV::operator()(CVector v1, CVector v2) const
{
    return v1.getDepth().z > v2.getDepth().z;
}

int isunique::operator()(CVector v1, CVector v2) const
{
    return v1 != v2 ? 1 : 0;
}

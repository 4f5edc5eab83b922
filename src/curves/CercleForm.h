// Constants and small helpers that the circle figure's sources share.
#pragma once

#include "geometry/Vector.h"
#include "platform/DC.h"

#include <cmath>
#include <vector>

namespace cercle {

constexpr double kTiny = 1e-9;
constexpr double kSqrt2 = 1.4142135623730951;
// Weight of the four corners of the rational quadratic circle, 1/√2.
constexpr double kCornerWeight = 0.7071067811865475;
// Handle length of the cubic quarter circle per unit radius, 4(√2 − 1)/3.
constexpr double kHandle = 0.5522847498307936;
constexpr double kQuadKnots[12] = {0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};

// Unit axes of the work plane (the world x and y axes when none is set up yet).
inline CVector planeAxis(bool second)
{
    CVector a;
    if (second)
        a.getcoory();
    else
        a.getcoorx();
    const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    if (l > kTiny)
        return CVector(a.x / l, a.y / l, a.z / l, 1);
    return second ? CVector(0, 1, 0, 1) : CVector(1, 0, 0, 1);
}
inline CVector planeX() { return planeAxis(false); }
inline CVector planeY() { return planeAxis(true); }

// The in-plane part of v, laid along the work-plane axes.
inline CVector inPlane(const CVector& v)
{
    const CVector X = planeX(), Y = planeY();
    return X * v.dot(X) + Y * v.dot(Y);
}

// The three points span a triangle in the work plane: no two equal, not on one line
// (relative to the triangle's size).
inline bool notOnOneLine(const CVector& a, const CVector& b, const CVector& c)
{
    const CVector X = planeX(), Y = planeY();
    const double ux = (b - a).dot(X), uy = (b - a).dot(Y);
    const double vx = (c - a).dot(X), vy = (c - a).dot(Y);
    const double lu = std::hypot(ux, uy), lv = std::hypot(vx, vy);
    const double lw = std::hypot(vx - ux, vy - uy);
    if (!(lu > kTiny && lv > kTiny && lw > kTiny))
        return false;
    return std::fabs(ux * vy - uy * vx) > 1e-9 * lu * lv;
}

// The sweep of the cubic chain of anchors about c: each segment turns by at most a
// quarter, so the unsigned angles between neighbouring anchors add up to the arc's.
inline double chainSweep(const std::vector<CVector>& chain, const CVector& c)
{
    double sweep = 0;
    for (std::size_t j = 3; j < chain.size(); j += 3) {
        const CVector a = chain[j - 3] - c, b = chain[j] - c;
        sweep += std::atan2(absc(a * b, true), a.dot(b));
    }
    return sweep;
}

// The polyline of pts with the selected pen, or, filled, the path of it filled with
// the selected brush.
inline void drawPolyline(CDC* hdc, const std::vector<CPoint>& pts, bool filled)
{
    if (pts.empty())
        return;
    if (filled) {
        hdc->BeginPath();
        hdc->Polyline(pts.data(), int(pts.size()));
        hdc->EndPath();
        hdc->FillPath();
    } else {
        hdc->Polyline(pts.data(), int(pts.size()));
    }
}

}  // namespace cercle

// CQuaternion: a quaternion of a vector part and a scalar part with product,
// conjugate, inverse, relative quotient, logarithm, exponential and power. The
// product crosses the second factor's vector with the first's (q2.n x q1.n), so
// Inv(q) * v * q turns v by the rotation that q encodes.
#pragma once

#include "geometry/Vector.h"

class CQuaternion {
public:
    // Vector part the default point, scalar part 0.
    CQuaternion() = default;
    // Both parts stored as given: no half-angle sine or cosine is taken.
    CQuaternion(CVector v, float angle) : n(v), w(angle) {}
    CQuaternion(const CQuaternion&) = default;
    CQuaternion& operator=(const CQuaternion&) = default;
    virtual ~CQuaternion() = default;

    CQuaternion operator*(float w1) const;
    CQuaternion operator/(float w1) const;

    CVector n;   // vector part: x, y, z
    float w = 0; // scalar part
};

CQuaternion operator-(CQuaternion q);
// sqrt(w^2 + |n|^2), |n| measured through the work-plane axes.
float absc(CQuaternion q);
CQuaternion conjug(CQuaternion q);
// conjug(q) / |q|^2; the zero quaternion has no inverse (division by zero).
CQuaternion Inv(CQuaternion q);
// Scalar q1.w q2.w - q1.n . q2.n; vector (q2.n x q1.n) + q1.n q2.w + q2.n q1.w.
CQuaternion operator*(CQuaternion q1, CQuaternion q2);
// Relative quotient Inv(q1) * q2.
CQuaternion argu(CQuaternion q1, CQuaternion q2);
float dot(CQuaternion q1, CQuaternion q2);
// (n w, 0)
CQuaternion log(CQuaternion q);
// (n sin w, cos w)
CQuaternion exp(CQuaternion q);
// exp(log(q) * w)
CQuaternion pow(CQuaternion q, float w);

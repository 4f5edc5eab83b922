// Quaternion arithmetic. Scalars come back in single precision; the vector part
// uses the double arithmetic of CVector.
#include "geometry/Quaternion.h"

#include <cmath>

CQuaternion CQuaternion::operator*(float w1) const
{
    return CQuaternion(n * double(w1), w * w1);
}

CQuaternion CQuaternion::operator/(float w1) const
{
    return CQuaternion(n / double(w1), w / w1);
}

CQuaternion operator-(CQuaternion q)
{
    return CQuaternion(-q.n, -q.w);
}

float absc(CQuaternion q)
{
    const double len = absc(q.n, false);
    return float(std::sqrt(double(q.w) * q.w + len * len));
}

CQuaternion conjug(CQuaternion q)
{
    return CQuaternion(-q.n, q.w);
}

CQuaternion Inv(CQuaternion q)
{
    // The conjugate over the squared norm: q * Inv(q) = 1 for every non-zero q,
    // not only for unit quaternions.
    return conjug(q) / dot(q, q);
}

CQuaternion operator*(CQuaternion q1, CQuaternion q2)
{
    const float w = float(double(q1.w) * q2.w - q1.n.dot(q2.n));
    const CVector v = (q2.n * q1.n) + q1.n * double(q2.w) + q2.n * double(q1.w);
    return CQuaternion(v, w);
}

CQuaternion argu(CQuaternion q1, CQuaternion q2)
{
    return Inv(q1) * q2;
}

float dot(CQuaternion q1, CQuaternion q2)
{
    return float(double(q1.w) * q2.w + q1.n.dot(q2.n));
}

CQuaternion log(CQuaternion q)
{
    return CQuaternion(q.n * double(q.w), 0.0f);
}

CQuaternion exp(CQuaternion q)
{
    return CQuaternion(q.n * std::sin(double(q.w)), float(std::cos(double(q.w))));
}

CQuaternion pow(CQuaternion q, float w)
{
    return exp(log(q) * w);
}

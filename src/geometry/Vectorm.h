// CVectorm: a point with single-precision coordinates of its own, used where
// the box and ray tests work in floats. Its floats x, y, z hide the inherited
// doubles; only the floats are copied by assignment.
#pragma once

#include "geometry/Vector.h"

#include <cmath>

class CVectorm : public CVector {
public:
    // The CVector part is a default point; the floats start at 0.
    CVectorm() = default;
    CVectorm(float nx, float ny, float nz) : x(nx), y(ny), z(nz) {}
    CVectorm(const CVectorm&) = default;

    // Copies the three floats only.
    CVectorm& operator=(const CVectorm& o)
    {
        x = o.x;
        y = o.y;
        z = o.z;
        return *this;
    }

    CVectorm operator-() const { return CVectorm(-x, -y, -z); }

    // Unit length in single precision; a zero vector stays as it is.
    void normalize()
    {
        const float magSq = x * x + y * y + z * z;
        if (magSq > 0.0f) {
            const float oneOverMag = 1.0f / std::sqrt(magSq);
            x *= oneOverMag;
            y *= oneOverMag;
            z *= oneOverMag;
        }
    }

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

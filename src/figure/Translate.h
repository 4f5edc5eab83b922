// CTransform: a small transform helper kept for completeness of the class set
// (nothing constructs it): a rotation centre and angle, and the pixel rotation
// that carries one direction onto another.
#pragma once

#include "geometry/Vector.h"
#include "platform/Types.h"

class CTransform {
public:
    CTransform() = default;

    void Translate(CVector) {}
    void scale(CVector) {}
    void setUnitvec(CVector, CVector) {}
    CPoint mirror(CPoint p) const { return p; }

    // Pixel of rotateCenter through the global view.
    CPoint getRotateCenter() const;
    void setAngle(double a) { anglerot = a; }
    double getAngle() const { return anglerot; }
    // Turns p (pixels, relative to the centre) by t = angle(q) - angle(p), each
    // coordinate of the result truncated toward zero.
    void rotateend(CPoint& p, CPoint q) const;

    CVector rotateCenter;       // rotation centre, world coordinates
    CVector prevrotateCenter;   // previous rotation centre
    int scaleFactor = 0;        // not used by the operations
    double anglerot = 0.0;      // angle set by setAngle, radians
    CVector Vtranslate;         // not used by the operations
};

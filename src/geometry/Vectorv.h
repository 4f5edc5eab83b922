// CVectorv: a thin variant of CVector kept for completeness. Every constructor
// gives the default point (arguments are not stored).
#pragma once

#include "geometry/Vector.h"

class CVectorv : public CVector {
public:
    CVectorv() = default;
    CVectorv(const CVector, const CVector) {}
    CVectorv(double, double) {}
    CVectorv(const CVectorv&) = default;
    CVectorv& operator=(const CVectorv&) = default;

    // Changes nothing.
    void assign(CVector) {}
    // The direction end - begin, as CVector::assign(begin, end).
    void assign(CVector begin, CVector end) { CVector::assign(begin, end); }
};

// Comparing curves and surfaces as the NURBS kernel evaluates them.
#pragma once

#include "curves/Bezier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The curves (control-point counts from the lists) agree at 200 parameters of [lo, hi].
inline void expectSameCurve(int pa, std::vector<CVector> a, std::vector<double> ua, int pb, std::vector<CVector> b,
                            std::vector<double> ub, const std::string& what, double lo = 0, double hi = 1)
{
    for (int i = 0; i < 200; ++i) {
        const double u = lo + (hi - lo) * i / 199.0;
        const CVector x = CBezier::NURBS(pa, a, int(a.size()), u, ua);
        const CVector y = CBezier::NURBS(pb, b, int(b.size()), u, ub);
        ASSERT_NEAR(x.x, y.x, 1e-9) << what << " at " << u;
        ASSERT_NEAR(x.y, y.y, 1e-9) << what << " at " << u;
        ASSERT_NEAR(x.z, y.z, 1e-9) << what << " at " << u;
    }
}

inline void expectNear(const CVector& a, const CVector& b, double tol, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

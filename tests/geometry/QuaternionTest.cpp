// Quaternion arithmetic against hand values: conjugate and negation, norm, the
// product's cross-product order, the inverse of non-unit quaternions, rotation of
// a vector, and the logarithm, exponential and power.
#include "ViewFixture.h"

#include "geometry/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

CQuaternion quat(double x, double y, double z, float w)
{
    return CQuaternion(CVector(x, y, z, 1), w);
}

void expectQuat(const CQuaternion& q, double x, double y, double z, double w, double tol = 1e-6)
{
    EXPECT_NEAR(q.n.x, x, tol);
    EXPECT_NEAR(q.n.y, y, tol);
    EXPECT_NEAR(q.n.z, z, tol);
    EXPECT_NEAR(q.w, w, tol);
}

class QuaternionTest : public GlobalViewTest {};

} // namespace

TEST_F(QuaternionTest, ConjugateNegationAndNorm)
{
    const CQuaternion q = quat(1, -2, 3, 0.5f);
    expectQuat(conjug(q), -1, 2, -3, 0.5);
    expectQuat(-conjug(q), 1, -2, 3, -0.5);
    EXPECT_FLOAT_EQ(absc(quat(3, 4, 0, 0)), 5);
    EXPECT_FLOAT_EQ(absc(quat(1, 2, 3, 4)), std::sqrt(30.0f));
    EXPECT_FLOAT_EQ(dot(quat(1, 2, 3, 4), quat(5, 6, 7, 8)), 5 + 12 + 21 + 32);
    expectQuat(quat(1, 2, 3, 4) * 2.0f, 2, 4, 6, 8);
    expectQuat(quat(1, 2, 3, 4) / 2.0f, 0.5, 1, 1.5, 2);
    // The constructor stores the angle as it is.
    EXPECT_EQ(CQuaternion(CVector(0, 0, 1, 1), 1.25f).w, 1.25f);
}

TEST_F(QuaternionTest, ProductCrossesTheSecondVectorWithTheFirst)
{
    // Scalar 0*0 - (1,0,0).(0,1,0) = 0; vector (0,1,0) x (1,0,0) = (0,0,-1).
    expectQuat(quat(1, 0, 0, 0) * quat(0, 1, 0, 0), 0, 0, -1, 0);
    expectQuat(quat(0, 1, 0, 0) * quat(1, 0, 0, 0), 0, 0, 1, 0);
    // A pure unit vector squares to -1.
    expectQuat(quat(0, 0, 1, 0) * quat(0, 0, 1, 0), 0, 0, 0, -1);
    // (1,2,3;4) * (5,6,7;8): scalar 4*8 - (5 + 12 + 21) = -6; vector
    // q2.n x q1.n = (5,6,7) x (1,2,3) = (18-14, 7-15, 10-6) = (4, -8, 4);
    // + q1.n*8 = (8,16,24) + q2.n*4 = (20,24,28)  ->  (32, 32, 56).
    expectQuat(quat(1, 2, 3, 4) * quat(5, 6, 7, 8), 32, 32, 56, -6, 1e-5);
}

TEST_F(QuaternionTest, InverseUndoesTheProductForAnyNonZeroQuaternion)
{
    // |q|^2 = 1 + 4 + 9 + 16 = 30.
    const CQuaternion q = quat(1, 2, 3, 4);
    const CQuaternion inv = Inv(q);
    expectQuat(inv, -1.0 / 30, -2.0 / 30, -3.0 / 30, 4.0 / 30);
    expectQuat(q * inv, 0, 0, 0, 1);
    expectQuat(inv * q, 0, 0, 0, 1);
    expectQuat(argu(q, q), 0, 0, 0, 1);
    expectQuat(Inv(quat(0, 0, 1, 0)), 0, 0, -1, 0);
    expectQuat(Inv(quat(0, 0, 0, 2)), 0, 0, 0, 0.5);
    // The relative quotient takes q1 to q2: q1 * argu(q1, q2) = q2.
    const CQuaternion q2 = quat(-1, 0.5, 2, 3);
    expectQuat(q * argu(q, q2), -1, 0.5, 2, 3, 1e-5);
}

TEST_F(QuaternionTest, InverseTimesVectorTimesQuaternionRotates)
{
    // Quarter turn about z: q = (0, 0, s; c) with s = c = sqrt(1/2). By hand,
    // Inv(q) * (1,0,0;0) = (c, s, 0; 0), and that times q = (c^2 - s^2, 2sc, 0; 0).
    const double s = std::sqrt(0.5);
    const CQuaternion quarter = quat(0, 0, s, float(s));
    expectQuat(Inv(quarter) * quat(1, 0, 0, 0) * quarter, 0, 1, 0, 0);
    expectQuat(Inv(quarter) * quat(0, 1, 0, 0) * quarter, -1, 0, 0, 0);

    // A third of a turn about (1,1,1) cycles the axes x -> y -> z.
    const double k = std::sin(pi / 3) / std::sqrt(3.0);
    const CQuaternion third = quat(k, k, k, float(std::cos(pi / 3)));
    expectQuat(Inv(third) * quat(1, 0, 0, 0) * third, 0, 1, 0, 0);
    expectQuat(Inv(third) * quat(0, 1, 0, 0) * third, 0, 0, 1, 0);
}

TEST_F(QuaternionTest, LogarithmExponentialAndPower)
{
    expectQuat(exp(quat(0, 0, 1, 0)), 0, 0, 0, 1);
    // (n sin w, cos w) with w = pi/2.
    expectQuat(exp(quat(1, 0, 0, float(pi / 2))), 1, 0, 0, 0);
    // (n w, 0).
    expectQuat(log(quat(1, 2, 3, 2)), 2, 4, 6, 0);
    // log leaves a scalar part of 0, so pow(q, 1) = exp(n w, 0) = (0; 1).
    expectQuat(pow(quat(1, 2, 3, 2), 1.0f), 0, 0, 0, 1);
    expectQuat(pow(quat(1, 2, 3, 2), 0.5f), 0, 0, 0, 1);
}

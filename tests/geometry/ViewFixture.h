// Shared set-up of the geometry tests: every test starts from the start values of
// the global view and an empty frame stack, and leaves them so for the next one.
#pragma once

#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "platform/MemFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

class GlobalViewTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }

    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
    }

    // Identity world and camera matrices.
    static void identityView()
    {
        CTVector tv;
        tv.pushUnit();
        tv.VpushUnit();
    }

    // The state a new drawing sets up: W = translation by (0, 0, n), P = diag(1, 1, -1).
    static void drawingView()
    {
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
    }
};

// Little-endian field readers over raw bytes, independent of the file helpers.
inline double f64At(const std::vector<uint8_t>& bytes, std::size_t offset)
{
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | bytes.at(offset + std::size_t(i));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

inline bool sameBits(const CVector::V& a, const CVector::V& b)
{
    return sameBits(a.x, b.x) && sameBits(a.y, b.y) && sameBits(a.z, b.z) && sameBits(a.w, b.w);
}

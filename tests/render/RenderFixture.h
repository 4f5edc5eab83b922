// Shared set-up of the renderer tests: a mesh whose triangles are made from device
// points directly (no projection), a light record with white material and no
// highlight, and a small pixel buffer with a guard band around it, so a write
// outside the buffer shows.
#pragma once

#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "mesh/Light.h"
#include "render/Raster.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

struct ScreenCorner {
    int x, y;
    float z = 0.5f;
};

// A buffer of w x h pixels (blue, green, red, fourth byte) and its depth buffer,
// each inside a band of guard values on both sides.
struct Buffers {
    static constexpr int kGuard = 64;
    int w, h;
    std::vector<std::uint8_t> pixels;
    std::vector<float> depths;

    Buffers(int width, int height)
        : w(width), h(height), pixels(std::size_t(width * height * 4 + 2 * kGuard), 0xAB),
          depths(std::size_t(width * height + 2 * kGuard), -7.0f)
    {
        for (int i = 0; i < w * h * 4; ++i)
            pixels[kGuard + i] = 0;
        for (int i = 0; i < w * h; ++i)
            depths[kGuard + i] = std::numeric_limits<float>::infinity();
    }
    std::uint8_t* bits() { return pixels.data() + kGuard; }
    float* zbuf() { return depths.data() + kGuard; }
    const std::uint8_t* at(int x, int y) const { return pixels.data() + kGuard + (y * w + x) * 4; }
    float depth(int x, int y) const { return depths[kGuard + y * w + x]; }
    bool written(int x, int y) const { return depth(x, y) != std::numeric_limits<float>::infinity(); }
    int count() const
    {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += written(x, y);
        return n;
    }
    bool guardsIntact() const
    {
        for (int i = 0; i < kGuard; ++i)
            if (pixels[i] != 0xAB || pixels[pixels.size() - 1 - i] != 0xAB || depths[i] != -7.0f ||
                depths[depths.size() - 1 - i] != -7.0f)
                return false;
        return true;
    }
};

class RenderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
        lit.alpha = 1;
        lit.M_diff = CCVector(1, 1, 1);
        lit.M_spec = CCVector(0, 0, 0);
        mesh.setLight(&lit);
    }
    void TearDown() override { reset(); }
    static void reset()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
    }

    CVertex* corner(ScreenCorner c, CCVector diffuse = CCVector(1, 0, 0))
    {
        CVertex* v = mesh.addVertex(new CVertex(CVector(c.x, c.y, 0, 1), 0, 0, -1), false);
        v->p = CPoint(c.x, c.y);
        v->z = c.z;
        v->visible = true;
        v->rgbdiff = {float(diffuse.r), float(diffuse.g), float(diffuse.b), 0};
        return v;
    }
    CTriangle* triangle(ScreenCorner a, ScreenCorner b, ScreenCorner c, CCVector diffuse = CCVector(1, 0, 0))
    {
        return new CTriangle(corner(a, diffuse), corner(b, diffuse), corner(c, diffuse));
    }

    light lit;
    CMesh mesh;
};

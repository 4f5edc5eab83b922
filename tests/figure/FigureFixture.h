// Shared set-up of the figure base-class tests: a fresh global view and frame stack
// (the view a new drawing starts with), document version 2, and a figure whose mesh
// is an open chain of nodes with its click lists filled.
#pragma once

#include "support/FigureState.h"
#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <vector>

class FigureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        reset();
        CTVector tv;
        tv.initVect();
        tv.VinitVect();
    }
    void TearDown() override { reset(); }

    static void reset()
    {
        resetFigureState();
    }

    static CVector P(double x, double y, double z = 0) { return CVector(x, y, z, 1); }

    // Nodes at pts (ids 0, 1, ...), each joined to the next by an edge.
    static void chain(CMesh& m, const std::vector<CVector>& pts)
    {
        std::vector<CVertex*> v;
        for (size_t i = 0; i < pts.size(); ++i)
            v.push_back(m.addVertex(new CVertex(pts[i], float(i), 0, -1), false));
        for (size_t i = 0; i + 1 < v.size(); ++i)
            new CEdge(v[i], v[i + 1], -1);
    }

    // A width x height texel grid whose texel i is (i, 2i, 3i, 255).
    static void grid(CFigure& f, int width, int height)
    {
        col* const texels = new col[size_t(width) * size_t(height)];
        for (int i = 0; i < width * height; ++i)
            texels[i] = col{float(i), float(2 * i), float(3 * i), 255.0f};
        f.setTexels(texels, height, width);
    }

    static std::vector<CVector> meshPoints(const CFigure& f) { return f.mesh.getVectors(); }
};

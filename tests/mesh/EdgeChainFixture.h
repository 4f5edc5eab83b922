// Shared set-up of the edge and chain tests: the view a new drawing starts with
// (one drawing unit per pixel, world x to pixel x + 550, world y to pixel -y - 425),
// and small helpers that build chains of nodes and read the resulting graph back.
#pragma once

#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

class EdgeChainTest : public ::testing::Test {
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
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
    }

    static CVector P(double x, double y) { return CVector(x, y, 0, 1); }

    // Stores a node at p with curve parameter un under the smallest free id.
    static CVertex* node(CMesh& m, CVector p, float un = 0)
    {
        return m.addVertex(new CVertex(p, un, 0, -1), false);
    }

    // Nodes at the points in order (ids 0, 1, ... in an empty mesh), each joined to
    // the next; with closed the last is joined back to the first.
    static std::vector<CVertex*> chain(CMesh& m, const std::vector<CVector>& pts,
                                       const std::vector<float>& un = {}, bool closed = false)
    {
        std::vector<CVertex*> out;
        for (size_t i = 0; i < pts.size(); ++i)
            out.push_back(node(m, pts[i], i < un.size() ? un[i] : 0.0f));
        for (size_t i = 0; i + 1 < out.size(); ++i)
            new CEdge(out[i], out[i + 1], -1);
        if (closed)
            new CEdge(out.back(), out.front(), -1);
        return out;
    }

    static std::vector<int> vertexIds(const CMesh& m)
    {
        std::vector<int> ids;
        for (const auto& [id, v] : m.vertices())
            ids.push_back(id);
        return ids;
    }

    // Every edge as (start id, end id), ascending edge id.
    static std::vector<std::pair<int, int>> edgeEnds(const CMesh& m)
    {
        std::vector<std::pair<int, int>> ends;
        for (const auto& [id, e] : m.edges())
            ends.emplace_back(e->Start()->sit, e->End()->sit);
        return ends;
    }

    // The graph invariants: counts follow the maps, every edge is attached to both
    // of its ends, and every adjacency entry names a stored edge.
    static void expectConsistent(const CMesh& m)
    {
        EXPECT_EQ(m.Vcount(), int(m.vertices().size()));
        EXPECT_EQ(m.Ecount(), int(m.edges().size()));
        EXPECT_EQ(m.Tcount(), int(m.tris().size()));
        for (const auto& [id, e] : m.edges()) {
            ASSERT_NE(e->Start(), nullptr);
            ASSERT_NE(e->End(), nullptr);
            EXPECT_EQ(m.Vertex(e->Start()->sit), e->Start());
            EXPECT_EQ(m.Vertex(e->End()->sit), e->End());
            EXPECT_EQ(e->Start()->adjE.count(id), 1u);
            EXPECT_EQ(e->End()->adjE.count(id), 1u);
        }
        for (const auto& [id, v] : m.vertices()) {
            EXPECT_EQ(v->sit, id);
            for (const auto& [eid, e] : v->adjE)
                EXPECT_EQ(m.Edge(eid), e);
        }
    }
};

// Removal of nodes, edges and triangles and the chain edits on top of it: cuts at
// one or two clicked points (also on chains whose ids have gaps or run backwards),
// closing open chains, the closed test, removing isolated nodes and the path search.
#include "EdgeChainFixture.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Ends = std::vector<std::pair<int, int>>;
using Ids = std::vector<int>;

class ChainEdit : public EdgeChainTest {
protected:
    // Nodes 0 .. n-1 at x = 0, 100, 200, ... on the x axis, joined in order.
    std::vector<CVertex*> line(int n, const std::vector<float>& un = {})
    {
        std::vector<CVector> pts;
        for (int i = 0; i < n; ++i)
            pts.push_back(P(100.0 * i, 0));
        return chain(mesh, pts, un);
    }

    CMesh mesh;
};

// ---- removal ------------------------------------------------------------------

TEST_F(ChainEdit, DeletingTheSecondNodeBreaksTheChainThere)
{
    line(4);
    auto next = mesh.DeleteVertex(1);
    ASSERT_NE(next, mesh.vend());
    EXPECT_EQ(next->first, 2);
    // Node 0 lost its only edge and went with it; the neighbours are not joined.
    EXPECT_EQ(vertexIds(mesh), (Ids{2, 3}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{2, 3}}));
    expectConsistent(mesh);

    EXPECT_EQ(mesh.DeleteVertex(7), mesh.vend());
    EXPECT_EQ(mesh.DeleteEdge(7), mesh.edges().end());
    EXPECT_EQ(mesh.Vcount(), 2);
    EXPECT_EQ(mesh.iVertex(1), nullptr);
    EXPECT_EQ(mesh.iVertex(2), mesh.Vertex(2));
    EXPECT_EQ(mesh.iEdge(0), nullptr);
}

TEST_F(ChainEdit, DeletingAnEdgeTakesOutNodesLeftWithoutEdges)
{
    line(4);  // edges 0: 0-1, 1: 1-2, 2: 2-3
    auto next = mesh.DeleteEdge(1);
    ASSERT_NE(next, mesh.edges().end());
    EXPECT_EQ(next->first, 2);
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1, 2, 3}));
    EXPECT_EQ(mesh.DeleteEdge(0), mesh.edges().find(2));
    EXPECT_EQ(vertexIds(mesh), (Ids{2, 3}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{2, 3}}));
    mesh.DeleteEdge(2);
    EXPECT_EQ(mesh.Vcount(), 0);
    EXPECT_EQ(mesh.Ecount(), 0);
}

TEST_F(ChainEdit, DeleteSelectedNodesOnlyInVertexMode)
{
    line(4);
    mesh.selection()[1] = mesh.Vertex(1);
    mesh.selection()[2] = mesh.Vertex(2);
    mesh.select = CMesh::all;
    mesh.deleteSVertex();
    EXPECT_EQ(mesh.Vcount(), 4);
    EXPECT_EQ(mesh.selection().size(), 2u);

    mesh.select = CMesh::vertex;
    mesh.deleteSVertex();
    // 1 and 2 go with the three edges; 0 and 3, left without edges, go too.
    EXPECT_EQ(mesh.Vcount(), 0);
    EXPECT_EQ(mesh.Ecount(), 0);
    EXPECT_TRUE(mesh.selection().empty());
}

TEST_F(ChainEdit, DeleteTriangleRenumbersTheLaterOnes)
{
    // Five triangles over a fan of nodes; each makes its own three edges.
    CVertex* c = node(mesh, P(0, 0));
    std::vector<CVertex*> rim;
    for (int i = 0; i < 6; ++i)
        rim.push_back(node(mesh, P(100.0 * i, 100)));
    std::vector<CTriangle*> tris;
    for (int i = 0; i < 5; ++i)
        tris.push_back(new CTriangle(c, rim[size_t(i)], rim[size_t(i) + 1]));
    ASSERT_EQ(mesh.Tcount(), 5);

    EXPECT_EQ(mesh.DeleteTri(5), mesh.tend());
    EXPECT_EQ(mesh.DeleteTri(-1), mesh.tend());
    EXPECT_EQ(mesh.Tcount(), 5);

    auto next = mesh.DeleteTri(2);
    ASSERT_NE(next, mesh.tend());
    EXPECT_EQ(*next, tris[3]);
    ASSERT_EQ(mesh.Tcount(), 4);
    const std::vector<CTriangle*> left{tris[0], tris[1], tris[3], tris[4]};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(mesh.Triangle(i), left[size_t(i)]);
        EXPECT_EQ(mesh.Triangle(i)->it, i);
        EXPECT_EQ(mesh.Tri(i), &left[size_t(i)]->it);
    }
    EXPECT_EQ(mesh.Tri(4), nullptr);
    // Every remaining edge refers to a live index; the sides of the deleted one
    // refer to none.
    int referenced = 0;
    for (const auto& [id, e] : mesh.edges()) {
        EXPECT_EQ(e->adjt, int(e->adjT.size()));
        for (int* ref : e->adjT) {
            ASSERT_GE(*ref, 0);
            ASSERT_LT(*ref, 4);
            ++referenced;
        }
    }
    EXPECT_EQ(referenced, 12);
    EXPECT_EQ(c->getAdjt(), 4);

    // Deleting a side edge deletes its triangle.
    const int side = mesh.Triangle(0)->eit;
    mesh.DeleteEdge(side);
    EXPECT_EQ(mesh.Tcount(), 3);
    EXPECT_EQ(mesh.Triangle(0), tris[1]);
    expectConsistent(mesh);
}

TEST_F(ChainEdit, CleanCurveRemovesExactlyTheIsolatedNodes)
{
    line(2);
    node(mesh, P(500, 500));
    node(mesh, P(600, 500));
    mesh.cleanCurve();
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1}));
    EXPECT_EQ(mesh.Ecount(), 1);
}

// ---- cuts at one point ------------------------------------------------------------

TEST_F(ChainEdit, BreakKeepsThePartBeforeThePoint)
{
    line(4);  // 0 - 1 - 2 - 3
    mesh.breakEdge(P(150, 0));
    // N took id 4 and ends the chain 0 - 1 - N.
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1, 4}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{0, 1}, {1, 4}}));
    EXPECT_NEAR(mesh.Vertex(4)->v.x, 150, 1e-9);
    expectConsistent(mesh);
}

TEST_F(ChainEdit, Break2KeepsThePartAfterThePoint)
{
    line(4);
    mesh.breakEdge2(P(150, 0));
    EXPECT_EQ(vertexIds(mesh), (Ids{2, 3, 4}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{2, 3}, {4, 2}}));
    expectConsistent(mesh);
}

TEST_F(ChainEdit, BreakOffEveryEdgeChangesNothing)
{
    line(4);
    mesh.breakEdge(P(150, 40));
    mesh.breakEdge2(P(150, 40));
    EXPECT_EQ(mesh.Vcount(), 4);
    EXPECT_EQ(mesh.Ecount(), 3);
}

TEST_F(ChainEdit, BreakAfterANodeDeletionCutsAtThePoint)
{
    line(6);  // 0 - 1 - 2 - 3 - 4 - 5
    mesh.DeleteVertex(2);  // leaves 0 - 1 and 3 - 4 - 5
    ASSERT_EQ(vertexIds(mesh), (Ids{0, 1, 3, 4, 5}));
    mesh.breakEdge(P(350, 0));
    // N fills the hole (id 2). The piece after N is gone up to the chain's real end
    // 5; the id Vcount - 2 = 4 would have left 4 - 5 behind.
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1, 2, 3}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{0, 1}, {3, 2}}));
    expectConsistent(mesh);
}

TEST_F(ChainEdit, Break2AfterANodeDeletionStartsAtTheChainsRealStart)
{
    line(6);
    mesh.DeleteVertex(1);  // 0 goes with it: 2 - 3 - 4 - 5, no node 0
    ASSERT_EQ(vertexIds(mesh), (Ids{2, 3, 4, 5}));
    mesh.breakEdge2(P(350, 0));
    // N takes id 0; the part from the start 2 up to N is gone.
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 4, 5}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{0, 4}, {4, 5}}));
    EXPECT_NEAR(mesh.Vertex(0)->v.x, 350, 1e-9);
    expectConsistent(mesh);
}

TEST_F(ChainEdit, BreaksFollowTheEdgesWhenIdsRunBackwards)
{
    // The chain runs 3 -> 2 -> 1 -> 0 along x: its start has the highest id.
    for (int id = 0; id < 4; ++id)
        node(mesh, P(300.0 - 100.0 * id, 0));
    for (int id = 3; id > 0; --id)
        new CEdge(mesh.Vertex(id), mesh.Vertex(id - 1), -1);

    CMesh before(mesh);
    before.breakEdge(P(150, 0));  // on 2 -> 1; keeps 3 -> 2 -> N
    EXPECT_EQ(vertexIds(before), (Ids{2, 3, 4}));
    EXPECT_EQ(edgeEnds(before), (Ends{{3, 2}, {2, 4}}));
    expectConsistent(before);

    mesh.breakEdge2(P(150, 0));  // keeps N -> 1 -> 0
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1, 4}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{1, 0}, {4, 1}}));
    expectConsistent(mesh);
}

TEST_F(ChainEdit, BreakOpensAClosedChainBeforeItsStart)
{
    // Square loop 0 -> 1 -> 2 -> 3 -> 0; the cut lands on 1 -> 2.
    chain(mesh, {P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, {}, true);
    ASSERT_TRUE(mesh.isClosed());
    CMesh other(mesh);

    mesh.breakEdge(P(100, 50));
    // The chain starts at 0 and, closed, ends at 3: 2 goes, 3 -> 0 stays.
    EXPECT_EQ(vertexIds(mesh), (Ids{0, 1, 3, 4}));
    EXPECT_EQ(edgeEnds(mesh), (Ends{{0, 1}, {3, 0}, {1, 4}}));
    EXPECT_FALSE(mesh.isClosed());

    other.breakEdge2(P(100, 50));
    // From the start 0 up to N goes except 0 itself, which keeps 3 -> 0.
    EXPECT_EQ(vertexIds(other), (Ids{0, 2, 3, 4}));
    EXPECT_EQ(edgeEnds(other), (Ends{{2, 3}, {3, 0}, {4, 2}}));
    expectConsistent(mesh);
    expectConsistent(other);
}

TEST_F(ChainEdit, GetUReadsTheParameterWithoutChangingTheMesh)
{
    chain(mesh, {P(0, 0), P(100, 0)}, {0, 1});
    EXPECT_FLOAT_EQ(mesh.getU(P(50, 4)), 0.5f);
    EXPECT_EQ(mesh.getU(P(50, 20)), -1.0f);
    EXPECT_EQ(mesh.Vcount(), 2);
    EXPECT_EQ(mesh.Ecount(), 1);
}

// ---- cut between two points -------------------------------------------------

TEST_F(ChainEdit, BreakBetweenTwoPoints)
{
    struct Case {
        const char* what;
        std::vector<float> un;
        double x1, x2;
        Ids ids;
        Ends ends;
    };
    const Case cases[] = {
        // Sampled curve 0, 1, 2, 3: the part between the clicks goes, in either order.
        {"increasing parameters", {0, 1, 2, 3}, 50, 250, {0, 3, 4, 5}, {{0, 4}, {5, 3}}},
        {"clicked backwards", {0, 1, 2, 3}, 250, 50, {0, 3, 4, 5}, {{0, 5}, {4, 3}}},
        // No parameters: each click's is the fraction on its own edge, 0.5 and 0.5,
        // so the removal runs forward from the second.
        {"equal fractions", {}, 250, 50, {0, 3, 4, 5}, {{0, 5}, {4, 3}}},
        // Fractions 0.8 (first click, on 1-2) and 0.2 (second, on 2-3): the path from
        // the second runs to the chain's end without meeting the first.
        {"runs to the end", {}, 180, 220, {0, 1, 2, 4, 5}, {{0, 1}, {2, 5}, {1, 4}, {4, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh m;
        std::vector<CVector> pts;
        for (int i = 0; i < 4; ++i)
            pts.push_back(P(100.0 * i, 0));
        chain(m, pts, c.un);
        m.breakEdge(P(c.x1, 0), P(c.x2, 0));
        EXPECT_EQ(vertexIds(m), c.ids);
        EXPECT_EQ(edgeEnds(m), c.ends);
        expectConsistent(m);
    }
}

TEST_F(ChainEdit, BreakBetweenTwoPointsWithAMissRemovesNothing)
{
    line(4);
    mesh.breakEdge(P(150, 0), P(150, 300));
    // The first insertion stays; nothing is cut.
    EXPECT_EQ(mesh.Vcount(), 5);
    EXPECT_EQ(mesh.Ecount(), 4);
    EXPECT_FALSE(mesh.isClosed());
}

// ---- closing ------------------------------------------------------------------

TEST_F(ChainEdit, CloseJoinsEachEndToTheNearestFreeStart)
{
    // A1 -> A2 and B1 -> B2 with A2 near B1 and B2 near A1.
    chain(mesh, {P(0, 0), P(100, 0)});     // A1 0, A2 1
    chain(mesh, {P(100, 10), P(0, 10)});   // B1 2, B2 3
    EXPECT_TRUE(mesh.Close());
    EXPECT_EQ(edgeEnds(mesh), (Ends{{0, 1}, {2, 3}, {1, 2}, {3, 0}}));
    expectConsistent(mesh);
}

TEST_F(ChainEdit, CloseOfSingleChains)
{
    struct Case {
        const char* what;
        std::vector<CVector> pts;
        bool closed;
        int edges;
    };
    const Case cases[] = {
        {"open chain of four", {P(0, 0), P(100, 0), P(100, 100), P(0, 100)}, true, 4},
        {"single edge: its ends are joined already", {P(0, 0), P(100, 0)}, false, 1},
        {"ends a million units apart", {P(0, 0), P(500000, 0), P(1000000, 0)}, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh m;
        chain(m, c.pts);
        EXPECT_EQ(m.Close(), c.closed);
        EXPECT_EQ(m.Ecount(), c.edges);
    }
    CMesh m;
    chain(m, {P(0, 0), P(100, 0), P(100, 100), P(0, 100)});
    m.Close();
    EXPECT_EQ(edgeEnds(m).back(), (std::pair<int, int>{3, 0}));
    // Nothing open any more: a second Close adds nothing.
    EXPECT_TRUE(m.Close());
    EXPECT_EQ(m.Ecount(), 4);
}

TEST_F(ChainEdit, IsClosedNeedsOneLoopThroughEveryNode)
{
    EXPECT_FALSE(mesh.isClosed());
    chain(mesh, {P(0, 0), P(100, 0), P(0, 100)}, {}, true);
    EXPECT_TRUE(mesh.isClosed());
    node(mesh, P(500, 500));
    // The walk passes 2 nodes; there are 3 others.
    EXPECT_FALSE(mesh.isClosed());

    CMesh open;
    chain(open, {P(0, 0), P(100, 0), P(0, 100)});
    EXPECT_FALSE(open.isClosed());
}

// ---- path search --------------------------------------------------------------

TEST_F(ChainEdit, GetCurveFollowsTheForwardPath)
{
    std::vector<CVertex*> v = line(4);
    std::list<CEdge*> path = mesh.getCurve(v[0], v[3]);
    ASSERT_EQ(path.size(), 3u);
    auto e = path.begin();
    EXPECT_EQ((*e)->it, 0);
    EXPECT_EQ((*++e)->it, 1);
    EXPECT_EQ((*++e)->it, 2);
    // The marks stay: the start and its first successor carry none.
    EXPECT_FALSE(v[0]->checked);
    EXPECT_FALSE(v[1]->checked);
    EXPECT_TRUE(v[2]->checked);
    EXPECT_TRUE(v[3]->checked);

    // A search that reaches its goal in one edge.
    for (CVertex* x : v)
        x->checked = false;
    EXPECT_EQ(mesh.getCurve(v[0], v[1]).size(), 1u);
    // Backwards there is no forward path.
    EXPECT_TRUE(mesh.getCurve(v[3], v[0]).empty());
}

TEST_F(ChainEdit, GetCurveDoesNotBacktrackOutOfADeadEnd)
{
    // 0 -> 1, then a dead end 1 -> 2 (lower edge id) before 1 -> 3 -> 4.
    CVertex* a = node(mesh, P(0, 0));
    CVertex* b = node(mesh, P(100, 0));
    CVertex* dead = node(mesh, P(100, 100));
    CVertex* c = node(mesh, P(200, 0));
    CVertex* d = node(mesh, P(300, 0));
    new CEdge(a, b, -1);
    new CEdge(b, dead, -1);
    new CEdge(b, c, -1);
    new CEdge(c, d, -1);
    EXPECT_TRUE(mesh.getCurve(a, d).empty());
    EXPECT_TRUE(dead->checked);
    // With the dead end marked beforehand the step takes the other branch.
    EXPECT_EQ(mesh.getCurve(a, d).size(), 3u);
}

}  // namespace

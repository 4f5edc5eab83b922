// The mesh store and its elements: ids handed out smallest-free-first, storing with a
// kept id, adjacency bookkeeping of vertices, edges and triangles, deep copies and
// appends (ids moved past the largest id in use), emptying and the renderer hook.
#include "EdgeChainFixture.h"

#include "mesh/Edge.h"
#include "mesh/Light.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <set>
#include <vector>

namespace {

// An empty subclass: the tests below form a suite of their own while sharing whatever
// EdgeChainTest sets up.
class MeshStore : public EdgeChainTest {};

// Returns whatever the mesh stores under the id, which is the new vertex only if the id was free.
// With a taken id the new vertex would stay unowned and its pointer would be lost, so call this
// with free ids only.
CVertex* keptVertex(CMesh& m, int id, CVector p = CVector(0, 0, 0, 1))
{
    auto* v = new CVertex(p, 0, 0, id);
    return m.addVertex(v, true);
}

TEST_F(MeshStore, FreshIdsFillTheSmallestGapFirst)
{
    CMesh m;
    EXPECT_EQ(node(m, P(0, 0))->sit, 0);

    CMesh gaps;
    keptVertex(gaps, 0);
    keptVertex(gaps, 1);
    keptVertex(gaps, 3);
    // Ids 0, 1 and 3 are taken, so the first new vertex closes the gap with 2; the next finds 0 to
    // 3 full and gets 4.
    EXPECT_EQ(node(gaps, P(0, 0))->sit, 2);
    EXPECT_EQ(node(gaps, P(0, 0))->sit, 4);
    EXPECT_EQ(gaps.Vcount(), 5);
    EXPECT_EQ(gaps.maxVertexId(), 4);
}

TEST_F(MeshStore, KeptIdThatIsTakenLeavesTheStoredVertex)
{
    CMesh m;
    CVertex* first = keptVertex(m, 5, P(1, 1));
    auto* second = new CVertex(P(2, 2), 0, 0, 5);
    // A return value that differs from the argument is how a caller learns of the refusal. The
    // refused vertex has no mesh, so the test has to delete it itself.
    EXPECT_EQ(m.addVertex(second, true), first);
    EXPECT_EQ(m.Vcount(), 1);
    EXPECT_EQ(m.Vertex(5)->v.x, 1.0);
    EXPECT_EQ(second->getMesh(), nullptr);  // still the caller's
    delete second;
}

TEST_F(MeshStore, EdgesAnswerTheCountAndLookupsOfMissingIdsAreNull)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), P(20, 0)});
    EXPECT_EQ(m.Ecount(), 2);
    // This edge is put together by hand: its ends are set directly, and both vertices are told of
    // it below, before the consistency check runs.
    auto* e = new CEdge();
    e->sit = pts[2];
    e->sjt = pts[0];
    // The answer is the new number of edges, not the id: the ids in use are then 0, 1 and 2, so
    // the id has to be read from the edge.
    EXPECT_EQ(m.addEdge(e, false), 3);
    EXPECT_EQ(e->it, 2);
    pts[2]->addAdjE(e);
    pts[0]->addAdjE(e);
    EXPECT_EQ(m.Vertex(7), nullptr);
    EXPECT_EQ(m.Edge(7), nullptr);
    EXPECT_EQ(m.Vcount(), 3);
    expectConsistent(m);
}

TEST_F(MeshStore, AttachingAnEdgeIdTwiceKeepsTheFirstButCountsValency)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0)});
    CEdge* first = m.Edge(0);
    // It lives on the stack and is declared after the mesh, so it is destroyed while the mesh's
    // vertices still exist. That is why the id it holds at that moment matters.
    CEdge other;
    other.it = 0;
    pts[0]->addAdjE(&other);
    EXPECT_EQ(pts[0]->adjE.at(0), first);
    // getValence() counts the edges listed at the vertex, whereas valency counts the calls that
    // attached one: two calls with id 0 give 1 and 2.
    EXPECT_EQ(pts[0]->getValence(), 1);
    EXPECT_EQ(pts[0]->valency, 2);
    other.it = 99;  // not attached: destroying it must leave vertex 0 alone

    pts[0]->RemoveAdjEdge(first);
    EXPECT_EQ(pts[0]->getValence(), 0);
    EXPECT_EQ(pts[0]->valency, 2);  // never lowered
    // Lists the edge at its vertex again, so that the two agree when the mesh is destroyed.
    pts[0]->addAdjE(first);
}

TEST_F(MeshStore, TrianglesMakeTheirOwnSidesAndAttachToCornersAndSides)
{
    CMesh m;
    CVertex* a = node(m, P(0, 0));
    CVertex* b = node(m, P(10, 0));
    CVertex* c = node(m, P(0, 10));
    CVertex* d = node(m, P(10, 10));
    // Building a triangle from corners is enough to store it and its three sides in the mesh;
    // nothing here adds them separately.
    auto* t1 = new CTriangle(a, b, c);
    auto* t2 = new CTriangle(b, d, c);

    // Six edges, two of them joining b and c (one per triangle).
    EXPECT_EQ(m.Ecount(), 6);
    int bc = 0;
    for (auto& [id, e] : m.edges())
        if ((e->Start() == b && e->End() == c) || (e->Start() == c && e->End() == b))
            ++bc;
    EXPECT_EQ(bc, 2);
    EXPECT_EQ(t1->it, 0);
    EXPECT_EQ(t2->it, 1);
    // b is a corner of both triangles, a of the first only.
    EXPECT_EQ(b->getAdjt(), 2);
    EXPECT_EQ(a->getAdjt(), 1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(t1->Edge(i)->isBorder());
        EXPECT_EQ(*t1->Edge(i)->adjT.front(), 0);
    }
    // findvertex() counts corners from 1 and answers -1 for a vertex that is no corner, while
    // Vertex() and Edge() count from 0. The two numberings must not be mixed.
    EXPECT_EQ(t1->findvertex(a), 1);
    EXPECT_EQ(t1->findvertex(c), 3);
    EXPECT_EQ(t1->findvertex(d), -1);
    const CVector cent = t1->getcent();
    EXPECT_NEAR(cent.x, 10.0 / 3, 1e-12);
    EXPECT_NEAR(cent.y, 10.0 / 3, 1e-12);
    expectConsistent(m);
}

TEST_F(MeshStore, BorderMeansExactlyOneTriangle)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0)});
    CEdge* e = m.Edge(0);
    // These triangles get ids by hand and no corners or sides, since only the number of triangles
    // at the edge matters here: none is no border, one is, two is not.
    CTriangle t0(&m), t1(&m);
    t0.it = 0;
    t1.it = 1;
    EXPECT_FALSE(e->isBorder());
    e->addAdjT(&t0);
    EXPECT_TRUE(e->isBorder());
    EXPECT_TRUE(pts[0]->isBoundary());
    e->addAdjT(&t1);
    EXPECT_FALSE(e->isBorder());
    // The edge still lists two stack triangles that are destroyed before the mesh is. The list and
    // the separate counter adjt are reset together so that they stay in step.
    e->adjT.clear();
    e->adjt = 0;
}

TEST_F(MeshStore, TriangleFromEdgesFlipsAThirdEdgeThatStartsAtTheFirstCorner)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), P(0, 10)});
    // e3 runs 0 -> 2, so its start is the first corner again.
    auto* e3 = new CEdge(pts[0], pts[2], -1);
    auto* t = new CTriangle(m.Edge(0), m.Edge(1), e3);
    // The flip changes the caller's edge itself, so that the sides run round the triangle as 0-1,
    // 1-2, 2-0.
    EXPECT_EQ(e3->Start(), pts[2]);
    EXPECT_EQ(e3->End(), pts[0]);
    EXPECT_EQ(t->Vertex(2), pts[2]);
    EXPECT_NEAR(t->cent.x, 10.0 / 3, 1e-12);
    // This is the check that tells the corners apart: if the first corner were taken twice, x
    // would still be 10/3 but y would be 0.
    EXPECT_NEAR(t->cent.y, 10.0 / 3, 1e-12);
}

TEST_F(MeshStore, ClosedChainWalk)
{
    struct Case {
        bool closed;
        int start;
        bool expected;
    };
    for (const Case& c : {Case{true, 0, true}, Case{true, 2, true}, Case{false, 0, false}}) {
        CMesh m;
        auto pts = chain(m, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, {}, c.closed);
        CVertex* target = pts[size_t(c.start)];
        // With four nodes the limit is 3, the smallest one with which this loop is found to close.
        // The open chain gets the same limit and fails because no edge leads back.
        EXPECT_EQ(target->isConnectedTo2(target, m.Vcount() - 1), c.expected) << "closed " << c.closed << " start " << c.start;
    }
    // A limit one short of the loop's length fails.
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), P(10, 10), P(0, 10)}, {}, true);
    EXPECT_FALSE(pts[0]->isConnectedTo2(pts[0], 2));
    // A walk counted from one step on needs one step fewer.
    EXPECT_TRUE(pts[0]->isConnectedTo2(pts[0], 3, 0));
    // The third argument is where the count starts: 3 + 0 fits a limit of 3, while 3 + 1 needs a
    // limit of 4 and fails with 3.
    EXPECT_TRUE(pts[0]->isConnectedTo2(pts[0], 4, 1));
    EXPECT_FALSE(pts[0]->isConnectedTo2(pts[0], 3, 1));
}

TEST(VertexEdges, KeptInAscendingIdWhateverTheOrderTheyCame)
{
    CVertex v(CVector(0, 0, 0, 1));
    CEdge e[5];
    const int ids[] = {7, 2, 9, 4, 2};  // the second 2 is refused: the id is there
    for (int i = 0; i < 5; ++i) {
        e[i].it = ids[i];
        v.addAdjE(&e[i]);
    }
    // Sorted by id the edges are 2, 4, 7 and 9, which are e[1], e[3], e[0] and e[2]; e[4] brought
    // the second 2 and is absent.
    EXPECT_EQ(v.getAdjE(), (std::vector<CEdge*>{&e[1], &e[3], &e[0], &e[2]}));
    EXPECT_EQ(v.adje, 4);
    EXPECT_EQ(v.valency, 5);  // every attachment is counted
    EXPECT_EQ(v.adjE.at(9), &e[2]);
    EXPECT_EQ(v.adjE.count(3), 0u);
    EXPECT_THROW(v.adjE.at(3), std::out_of_range);

    v.RemoveAdjEdge(&e[3]);                // by id
    EXPECT_TRUE(v.RemoveAdjEdgei(&e[0]));  // by the edge itself
    EXPECT_FALSE(v.RemoveAdjEdgei(&e[0]));
    EXPECT_EQ(v.getAdjE(), (std::vector<CEdge*>{&e[1], &e[2]}));
    // adje follows the list down as edges are removed, unlike valency.
    EXPECT_EQ(v.adje, 2);
    v.Disconnect();
    EXPECT_TRUE(v.adjE.empty());
    EXPECT_EQ(v.getValence(), 0);
}

TEST_F(MeshStore, NeighbourQueriesFollowEdgeDirection)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), P(20, 0)});
    // EdgesSource() gives the far ends of the edges that start at this vertex, and EdgesTarget()
    // the starts of those that end at it. In the chain 0-1-2, vertex 1 therefore answers 2 and 0.
    EXPECT_EQ(pts[1]->EdgesSource(), std::vector<CVertex*>{pts[2]});
    EXPECT_EQ(pts[1]->EdgesTarget(), std::vector<CVertex*>{pts[0]});
    EXPECT_EQ(pts[1]->getAdjv(), (std::vector<CVertex*>{pts[0], pts[2]}));
    EXPECT_TRUE(pts[1]->isConnectedTo(pts[0]));
    EXPECT_FALSE(pts[0]->isConnectedTo(pts[2]));
    // Edge 0 joins vertices 0 and 1, so vertex 2 has no opposite end on it.
    EXPECT_EQ(m.Edge(0)->Mate(pts[2]), nullptr);
    EXPECT_EQ(pts[2]->getDepth(), 1.0f);
    // A vertex as its own stop removes nothing.
    pts[0]->RemoveFwdEdge(pts[0]);
    EXPECT_EQ(m.Ecount(), 2);
}

TEST_F(MeshStore, ForwardChainRemovalRunsToTheStop)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), P(20, 0), P(30, 0), P(40, 0)});
    // Vertices 1 and 3 survive because each keeps an edge outside the removed stretch, 0-1 and
    // 3-4. The remaining ids are not renumbered.
    pts[1]->RemoveFwdEdge(pts[3]);
    // Edges 1-2 and 2-3 go; vertex 2 is left without edges and leaves the mesh.
    EXPECT_EQ(edgeEnds(m), (std::vector<std::pair<int, int>>{{0, 1}, {3, 4}}));
    EXPECT_EQ(vertexIds(m), (std::vector<int>{0, 1, 3, 4}));
    expectConsistent(m);
}

TEST_F(MeshStore, CopiesAreDeepAndIndependent)
{
    auto* src = new CMesh;
    CVertex* a = node(*src, P(0, 0), 0.25f);
    CVertex* b = node(*src, P(10, 0));
    CVertex* c = node(*src, P(0, 10));
    CVertex* d = node(*src, P(10, 10));
    new CTriangle(a, b, c);
    new CTriangle(b, d, c);
    src->setConstrainedVertex(2);
    src->Vertex(1)->valency = 7;  // a copy carries it, not a recount

    CMesh copy(*src);
    EXPECT_EQ(copy.Vcount(), 4);
    EXPECT_EQ(copy.Ecount(), 6);
    ASSERT_EQ(copy.Tcount(), 2);
    // Addresses of the source's vertices and edges; finding one of them in the copy would mean
    // that the two meshes share an element.
    std::set<const void*> srcElems;
    for (auto& [id, v] : src->vertices())
        srcElems.insert(v);
    for (auto& [id, e] : src->edges())
        srcElems.insert(e);
    for (auto& [id, v] : copy.vertices()) {
        EXPECT_EQ(srcElems.count(v), 0u);
        EXPECT_EQ(v->getMesh(), &copy);
    }
    for (auto& [id, e] : copy.edges()) {
        EXPECT_EQ(srcElems.count(e), 0u);
        EXPECT_EQ(e->Start()->sit, src->Edge(id)->Start()->sit);
        EXPECT_EQ(e->End()->sit, src->Edge(id)->End()->sit);
        EXPECT_EQ(e->getAdjt(), 1);
    }
    for (int i = 0; i < 2; ++i) {
        CTriangle* t = copy.Triangle(i);
        EXPECT_EQ(t->it, i);
        for (int k = 0; k < 3; ++k) {
            // Compares pointers, not ids: the corner has to be the copy's own vertex with the same
            // id, not the source's.
            EXPECT_EQ(t->Vertex(k), copy.Vertex(src->Triangle(i)->Vertex(k)->sit));
            EXPECT_EQ(t->Edge(k)->getMesh(), &copy);
        }
    }
    EXPECT_EQ(copy.Vertex(0)->un, 0.25f);
    EXPECT_TRUE(copy.Vertex(2)->constrained);
    // Copying attaches four edges to vertex 1 (b), yet the copy keeps the
    // source's valency so that both store the same record.
    EXPECT_EQ(copy.Vertex(1)->valency, 7);
    expectConsistent(copy);

    copy.Vertex(0)->v.x = 99;
    EXPECT_EQ(src->Vertex(0)->v.x, 0.0);
    // From here on, a pointer left over from the source would lead to freed memory, so the checks
    // after this show that the copy stands alone.
    delete src;
    EXPECT_EQ(copy.Vertex(3)->v.x, 10.0);
    expectConsistent(copy);

    CMesh assigned;
    // Gives the target a vertex beforehand: assignment must replace it, leaving 4 vertices rather
    // than 5.
    node(assigned, P(5, 5));
    assigned = copy;
    EXPECT_EQ(assigned.Vcount(), 4);
    EXPECT_EQ(assigned.Vertex(0)->v.x, 99.0);
    expectConsistent(assigned);
}

TEST_F(MeshStore, AppendMovesIdsPastTheLargestIdInUse)
{
    struct Case {
        std::vector<int> existing;
        int firstAppended;
    };
    // Dense ids, and ids with a gap where shifting by the count (2) would collide.
    for (const Case& c : {Case{{0, 1, 2}, 3}, Case{{0, 2}, 3}}) {
        CMesh m;
        for (int id : c.existing)
            keptVertex(m, id, P(id, 0));
        CMesh curve;
        chain(curve, {P(100, 0), P(110, 0)}, {0.0f, 1.0f});
        curve.Edge(0)->constrained = true;

        m.add(&curve);
        // For ids 0 and 2 the largest is 2, so the curve's ids 0 and 1 become 3 and 4. Adding the
        // count would make them 2 and 3, and 2 is taken.
        const int first = c.firstAppended;
        EXPECT_EQ(m.Vcount(), int(c.existing.size()) + 2);
        ASSERT_NE(m.Vertex(first), nullptr);
        ASSERT_NE(m.Vertex(first + 1), nullptr);
        EXPECT_EQ(m.Vertex(first)->v.x, 100.0);
        EXPECT_EQ(m.Vertex(first + 1)->v.x, 110.0);
        // Each existing vertex was placed at an x equal to its id, so an overwritten one would
        // show 100 or 110 instead.
        for (int id : c.existing)
            EXPECT_EQ(m.Vertex(id)->v.x, double(id));
        ASSERT_EQ(m.Ecount(), 1);
        CEdge* e = m.Edge(0);  // smallest free edge id
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->Start(), m.Vertex(first));
        EXPECT_EQ(e->End(), m.Vertex(first + 1));
        EXPECT_TRUE(e->constrained);
        expectConsistent(m);
        // The source is untouched.
        EXPECT_EQ(curve.Vcount(), 2);
        EXPECT_EQ(curve.Edge(0)->Start()->getMesh(), &curve);
    }
}

TEST_F(MeshStore, AppendOfTrianglesAndOfItself)
{
    CMesh m;
    CVertex* a = node(m, P(0, 0));
    CVertex* b = node(m, P(10, 0));
    CVertex* c = node(m, P(0, 10));
    new CTriangle(a, b, c);
    // Source and target are the same mesh, so the append may take only what was there at the
    // start: vertices 0 to 2 come back as 3 to 5, and nothing is appended twice.
    m.add(&m);
    EXPECT_EQ(m.Vcount(), 6);
    EXPECT_EQ(m.Ecount(), 6);
    ASSERT_EQ(m.Tcount(), 2);
    CTriangle* t = m.Triangle(1);
    EXPECT_EQ(t->it, 1);
    EXPECT_EQ(t->Vertex(0), m.Vertex(3));
    EXPECT_EQ(t->Vertex(2), m.Vertex(5));
    for (int k = 0; k < 3; ++k) {
        ASSERT_NE(t->Edge(k), nullptr);
        EXPECT_EQ(t->Edge(k)->Start(), t->Vertex(k));
        // The new sides must name the new triangle's id, 1; a 0 carried over unchanged would tie
        // them to the first triangle.
        EXPECT_EQ(*t->Edge(k)->adjT.front(), 1);
    }
    expectConsistent(m);
}

TEST_F(MeshStore, EmptyKeepsTheBoxAndReferences)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0)});
    new CTriangle(pts[0], pts[1], node(m, P(0, 10)));
    CVector corner(1, 2, 3, 1);
    m.box().add(corner);
    m.select = CMesh::all;
    // A selection entry points at a vertex of the mesh, so it has to go when the vertices do.
    m.selection()[0] = pts[0];
    m.empty();
    EXPECT_EQ(m.Vcount(), 0);
    EXPECT_EQ(m.Ecount(), 0);
    EXPECT_EQ(m.Tcount(), 0);
    EXPECT_EQ(m.eit, 0);
    EXPECT_TRUE(m.selection().empty());
    EXPECT_EQ(m.box().min.x, 1.0);
    EXPECT_EQ(m.select, CMesh::all);
    // Ids start from 0 again, as in a new mesh.
    EXPECT_EQ(node(m, P(0, 0))->sit, 0);
}

// The copy of a mesh without points (a group's, a placement's) takes no room beyond
// the mesh itself: 10,000 placements of a block each copy their group's empty mesh.
TEST_F(MeshStore, CopiesOfAMeshWithoutPointsTakeNoHeap)
{
    CMesh fresh;
    CMesh emptied;
    chain(emptied, {P(0, 0), P(10, 0)});
    emptied.empty();
    for (const CMesh* source : {&fresh, &emptied}) {
        // The vector and its meshes are built before the first reading, so only what copy() itself
        // allocates is measured.
        std::vector<CMesh> copies(100);
        const std::size_t before = ::mallinfo2().uordblks;
        for (CMesh& c : copies)
            c.copy(source);
        // The bytes in use must match exactly, so even one small block kept by one of the hundred
        // copies fails the test.
        EXPECT_EQ(::mallinfo2().uordblks, before) << (source == &fresh ? "new mesh" : "emptied mesh");
        for (const CMesh& c : copies)
            EXPECT_EQ(c.Vcount() + c.Ecount() + c.Tcount(), 0);
    }
}

// The texel grid and light record a shaded mesh is handed stay through an empty and
// through the mesh turning into its derived form and back, go with every copy and
// append, and a mesh never handed any copies none.
TEST_F(MeshStore, ShadingReferencesStayThroughEmptyAndGoWithCopies)
{
    // Six texels for the grid of 2 by 3. They and the light are declared before the meshes that
    // refer to them, and so outlive them.
    col texels[6] = {};
    light lit;
    // Compares addresses, so a copy has to refer to the very same texels and light, not to
    // duplicates of them.
    auto expectShading = [&](const CMesh& m, bool shaded, const char* what) {
        EXPECT_EQ(m.texture(), shaded ? texels : nullptr) << what;
        EXPECT_EQ(m.t_pwidth(), shaded ? 2 : 0) << what;
        EXPECT_EQ(m.t_pheight(), shaded ? 3 : 0) << what;
        EXPECT_EQ(m.s_light(), shaded ? &lit : nullptr) << what;
    };
    struct Case {
        const char* what;
        bool derived;  // the points only, no vertices built
    };
    for (const Case& c : {Case{"built chain", false}, Case{"derived chain", true}}) {
        SCOPED_TRACE(c.what);
        CMesh m;
        if (c.derived)
            m.setChain({P(0, 0), P(10, 0), P(20, 5)}, {0, 0.5f, 1});
        else
            chain(m, {P(0, 0), P(10, 0), P(20, 5)});
        expectShading(m, false, "never handed any");
        m.updateShadingpara(texels, 2, 3, &lit);
        expectShading(m, true, "handed");
        EXPECT_EQ(m.isDerived(), c.derived);

        const CMesh copy(m);
        expectShading(copy, true, "copy");
        CMesh appended;
        appended.add(&m);
        expectShading(appended, true, "append");
        if (!c.derived) {
            ASSERT_TRUE(m.derive());
            expectShading(m, true, "derived from the built chain");
            // Called for its effect, not its result: asking for the vertices makes the mesh build
            // its elements from the points again.
            m.vertices();  // built again
            expectShading(m, true, "built again");
        }
        m.empty();
        expectShading(m, true, "emptied");

        // A copy takes the source's references, none included.
        CMesh plain;
        chain(plain, {P(0, 0), P(1, 1)});
        // Unlike empty(), assignment takes over the lack of references too, so the earlier texels
        // and light must not linger.
        m = plain;
        expectShading(m, false, "assigned a mesh without any");
        expectShading(CMesh(plain), false, "copy of a mesh without any");
    }

    // The light alone: the texture stays.
    CMesh m;
    m.updateShadingpara(texels, 2, 3, &lit);
    m.setLight(nullptr);
    EXPECT_EQ(m.s_light(), nullptr);
    EXPECT_EQ(m.texture(), texels);
}

// The hook below captures nothing, so it leaves what it was called with in these globals for the
// test to read.
CRender* g_hookRender = nullptr;
CMesh* g_hookMesh = nullptr;
int g_hookCalls = 0;

TEST_F(MeshStore, DestructorLeavesTheRenderersRegions)
{
    CMesh::removeRegionHook = [](CRender* r, CMesh* m) {
        g_hookRender = r;
        g_hookMesh = m;
        ++g_hookCalls;
    };
    // Only an address to recognise again: the hook stores and compares it but does not look behind
    // it.
    auto* fakeRender = reinterpret_cast<CRender*>(&g_hookCalls);
    auto* m = new CMesh;
    { CMesh noRender; }  // no renderer set: no call
    EXPECT_EQ(g_hookCalls, 0);
    CMesh::setRender(fakeRender);
    delete m;
    EXPECT_EQ(g_hookCalls, 1);
    EXPECT_EQ(g_hookRender, fakeRender);
    EXPECT_EQ(g_hookMesh, m);
    // Renderer and hook belong to the class, not to one mesh. Left set, they would make the
    // destructors of meshes in later tests call this hook.
    CMesh::setRender(nullptr);
    CMesh::removeRegionHook = nullptr;
}

TEST_F(MeshStore, DocumentVersionComesFromTheHookWhenAViewIsSet)
{
    EXPECT_EQ(CMesh::getDocumentVersion(), 2);
    CMesh::setDocumentVersion(0);
    EXPECT_EQ(CMesh::getDocumentVersion(), 0);
    // The hook answers 1 while the stored version is 0, so each result shows which of the two was
    // used.
    CMesh::versionHook = [](CZarView*) { return 1; };
    EXPECT_EQ(CMesh::getDocumentVersion(), 0);  // no view yet
    CMesh::setWnd(reinterpret_cast<CZarView*>(&g_hookCalls));
    EXPECT_EQ(CMesh::getDocumentVersion(), 1);
    // View, hook and version are shared by all meshes; they are put back because other tests, like
    // the first check here, count on version 2.
    CMesh::setWnd(nullptr);
    CMesh::versionHook = nullptr;
    CMesh::setDocumentVersion(2);
}

}  // namespace

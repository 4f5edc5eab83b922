// Mesh elements in CQuadTree: triangles and edges measured through the hooks the
// mesh installs land in the cell that holds the centre of their box and are found
// again by the box and point queries; the tandem walk of two trees reaches
// CMesh::intersect of the mesh it is given; triangles own copies of their trees.
#include "EdgeChainFixture.h"

#include "geometry/QuadTree.h"
#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

class MeshQuadTree : public EdgeChainTest {
protected:
    static CAABB box(CVector a, CVector b)
    {
        CAABB r;
        r.empty();
        r.add(a);
        r.add(b);
        return r;
    }

    CTriangle* tri(CVector a, CVector b, CVector c)
    {
        return new CTriangle(node(mesh, a), node(mesh, b), node(mesh, c));
    }

    CEdge* edge(CVector a, CVector b)
    {
        return new CEdge(node(mesh, a), node(mesh, b), -1);
    }

    CMesh mesh;
};

// Records every pair of cells the tandem walk hands to the mesh it is given, in
// place of the mesh's own intersect (the hook the mesh installs calls it), for as
// long as it lives.
class RecordingMesh : public CMesh {
public:
    RecordingMesh() : m_kept(CQuadTree::hooks.meshIntersect)
    {
        CQuadTree::hooks.meshIntersect = [this](CMesh* mesh, CQuadTree* q1, CQuadTree* q2, std::string option) {
            if (mesh != this) {
                m_kept(mesh, q1, q2, std::move(option));
                return;
            }
            pairs.push_back({q1, q2});
            options.push_back(std::move(option));
        };
    }
    RecordingMesh(const RecordingMesh&) = delete;
    RecordingMesh& operator=(const RecordingMesh&) = delete;
    ~RecordingMesh() { CQuadTree::hooks.meshIntersect = m_kept; }
    std::vector<std::pair<CQuadTree*, CQuadTree*>> pairs;
    std::vector<std::string> options;

private:
    decltype(CQuadTree::hooks.meshIntersect) m_kept;
};

// Cells after one split of (0, 0)-(100, 100): 0 = x 0..50 y 0..50, 1 = x 50..100
// y 0..50, 2 = x 50..100 y 50..100, 3 = x 0..50 y 50..100.
TEST_F(MeshQuadTree, TrianglesGoToTheCellOfTheirBoxCentre)
{
    CTriangle* low = tri(P(0, 0), P(10, 0), P(0, 10));        // box centre (5, 5)
    CTriangle* high = tri(P(90, 90), P(100, 90), P(90, 100)); // (95, 95)
    // Corners 0 and 1 alone would put this one at (65, 0) in cell 1; all three
    // corners span x 10..70, y 0..40, centre (40, 20) in cell 0.
    CTriangle* wide = tri(P(60, 0), P(70, 0), P(10, 40));
    CTriangle* right = tri(P(60, 10), P(80, 10), P(70, 30));  // (70, 20)

    // The first triangle of an unbounded tree gives the tree its box.
    CQuadTree fresh;
    fresh.insert(high);
    EXPECT_EQ(fresh.triangle, high);
    EXPECT_DOUBLE_EQ(fresh.bounds.min.x, 90);
    EXPECT_DOUBLE_EQ(fresh.bounds.min.y, 90);
    EXPECT_DOUBLE_EQ(fresh.bounds.max.x, 100);
    EXPECT_DOUBLE_EQ(fresh.bounds.max.y, 100);

    CQuadTree tree(box(P(0, 0), P(100, 100)));
    tree.insert(low);
    EXPECT_EQ(tree.triangle, low);
    EXPECT_TRUE(tree.sub.empty());
    tree.insert(high);
    ASSERT_EQ(tree.sub.size(), 4u);
    EXPECT_EQ(tree.triangle, nullptr);
    EXPECT_EQ(tree.sub[0]->triangle, low);
    EXPECT_EQ(tree.sub[2]->triangle, high);
    tree.insert(right);
    EXPECT_EQ(tree.sub[1]->triangle, right);
    EXPECT_EQ(tree.sub[3]->num, 0);
    tree.insert(wide);  // cell 0 now holds two and splits
    EXPECT_EQ(tree.num, 4);
    EXPECT_EQ(tree.sub[0]->num, 2);
    EXPECT_EQ(tree.sub[0]->sub.size(), 4u);

    // Box query: the childless cells that meet a box around (95, 95).
    std::vector<CQuadTree*> cells;
    tree.overlap(cells, box(P(94, 94), P(96, 96)));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->triangle, high);

    // Point query under the pixel of a world point: copies of the cell's triangle.
    std::vector<CTriangle> found;
    tree.query(&found, static_cast<CPoint>(P(70, 20)));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Vertex(0), right->Vertex(0));
    EXPECT_EQ(found[0].Vertex(2), right->Vertex(2));
    found.clear();
    tree.query(&found, static_cast<CPoint>(P(20, 80)));  // the empty cell 3
    EXPECT_TRUE(found.empty());
}

TEST_F(MeshQuadTree, EdgesGoToTheCellOfTheirBoxCentre)
{
    CEdge* diag = edge(P(0, 0), P(20, 20));       // centre (10, 10): cell 0
    CEdge* top = edge(P(100, 60), P(60, 80));     // (80, 70): cell 2, ends reversed
    CEdge* across = edge(P(40, 0), P(100, 20));   // (70, 10): cell 1, though it starts in cell 0

    CQuadTree tree(box(P(0, 0), P(100, 100)));
    for (CEdge* e : {diag, top, across})
        tree.insert(e);
    EXPECT_EQ(tree.num, 3);
    ASSERT_EQ(tree.sub.size(), 4u);
    EXPECT_EQ(tree.edge, nullptr);
    EXPECT_EQ(tree.sub[0]->edge, diag);
    EXPECT_EQ(tree.sub[1]->edge, across);
    EXPECT_EQ(tree.sub[2]->edge, top);

    std::vector<CQuadTree*> cells;
    tree.stabbed(cells, P(75, 25));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->edge, across);

    // An edge whose end moved is measured where it is now.
    CQuadTree later(box(P(0, 0), P(100, 100)));
    later.insert(diag);
    diag->End()->v = CVector(100, 100, 0, 1);  // centre (50, 50) is in cell 0 (closed cells)
    top->Start()->v = CVector(30, 60, 0, 1);   // top now spans x 30..60, centre (45, 70): cell 3
    later.insert(top);
    ASSERT_EQ(later.sub.size(), 4u);
    EXPECT_EQ(later.sub[0]->edge, diag);
    EXPECT_EQ(later.sub[3]->edge, top);
}

TEST_F(MeshQuadTree, TandemWalkCallsTheMeshWithEveryOverlappingPair)
{
    CQuadTree a(box(P(0, 0), P(100, 100)));
    a.insert(tri(P(0, 0), P(10, 0), P(0, 10)));
    a.insert(tri(P(90, 90), P(100, 90), P(90, 100)));

    RecordingMesh rec;
    // A single cell inside a's cell 2: only that cell pairs with it.
    CQuadTree single(box(P(70, 70), P(90, 90)));
    a.traverse_overlapping(&single, &rec, "union");
    ASSERT_EQ(rec.pairs.size(), 1u);
    EXPECT_EQ(rec.pairs[0].first, a.sub[2]);
    EXPECT_EQ(rec.pairs[0].second, &single);
    EXPECT_EQ(rec.options[0], "union");

    // Split the other tree too: the walk goes into it (flat cells, equal volume)
    // and pairs each of its four cells, empty or not, with a's cell 2.
    CQuadTree b(box(P(70, 70), P(90, 90)));
    b.insert(tri(P(70, 70), P(75, 70), P(70, 75)));
    b.insert(tri(P(85, 85), P(90, 85), P(85, 90)));
    ASSERT_EQ(b.sub.size(), 4u);
    rec.pairs.clear();
    a.traverse_overlapping(&b, &rec, "cut");
    ASSERT_EQ(rec.pairs.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(rec.pairs[i].first, a.sub[2]) << i;
        EXPECT_EQ(rec.pairs[i].second, b.sub[i]) << i;
    }

    // Without a mesh there is no one to call.
    a.traverse_overlapping(&b, nullptr, "cut");
    EXPECT_EQ(rec.pairs.size(), 4u);
}

TEST_F(MeshQuadTree, TriangleTreesStartEmptyAndCopyDeep)
{
    CTriangle* t = tri(P(0, 0), P(10, 0), P(0, 10));
    EXPECT_EQ(t->q_tri.num, 0);
    EXPECT_TRUE(t->q_tri.sub.empty());
    EXPECT_EQ(t->oc_tri.num, 0);
    EXPECT_TRUE(t->oc_tri.bounds.isEmpty());

    CTriangle* other = tri(P(90, 90), P(100, 90), P(90, 100));
    t->q_tri.bounds = box(P(0, 0), P(100, 100));
    t->q_tri.insert(t);
    t->q_tri.insert(other);
    ASSERT_EQ(t->q_tri.sub.size(), 4u);

    {
        CTriangle copy(*t);
        ASSERT_EQ(copy.q_tri.sub.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NE(copy.q_tri.sub[i], t->q_tri.sub[i]) << i;
        EXPECT_EQ(copy.q_tri.sub[0]->triangle, t);
        EXPECT_EQ(copy.q_tri.sub[2]->triangle, other);
        EXPECT_EQ(copy.q_tri.num, 2);
    }
    // The copy released its own cells; the original's are untouched.
    EXPECT_EQ(t->q_tri.sub[2]->triangle, other);
}

} // namespace

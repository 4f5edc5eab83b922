// The subdivision tree: where segments land when a cell splits, the depth bound
// for items that never separate, deep copies, the box and point queries, the
// triangle tree through the mesh hooks and the tandem walk of two trees.
#include "ViewFixture.h"

#include "geometry/QuadTree.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

CVector pt(double x, double y, double z = 0)
{
    return CVector(x, y, z, 1);
}

CAABB box(CVector a, CVector b)
{
    CAABB r;
    r.add(a);
    r.add(b);
    return r;
}

CRay seg(CVector a, CVector b)
{
    return CRay(a, b, true);
}

int maxDepth(const CQuadTree& t)
{
    int d = 0;
    for (const CQuadTree* c : t.sub)
        d = std::max(d, 1 + maxDepth(*c));
    return d;
}

// The tree never looks inside a triangle: tests stand in for them with addresses
// of their own and tell the tree each stand-in's box through the hooks.
class QuadTreeTest : public GlobalViewTest {
protected:
    void SetUp() override
    {
        GlobalViewTest::SetUp();
        saved = CQuadTree::hooks;
        CQuadTree::hooks.triangleBox = [this](const CTriangle* t) { return boxes.at(t); };
        CQuadTree::hooks.meshIntersect = [this](CMesh*, CQuadTree* a, CQuadTree* b, std::string option) {
            pairs.push_back({a, b});
            options.push_back(option);
        };
    }
    void TearDown() override
    {
        CQuadTree::hooks = saved;
        GlobalViewTest::TearDown();
    }

    CTriangle* triangle(CAABB b)
    {
        CTriangle* t = reinterpret_cast<CTriangle*>(&triangleSlots[boxes.size()]);
        boxes[t] = b;
        return t;
    }

    CQuadTree::Hooks saved;
    char triangleSlots[64] = {};
    std::map<const CTriangle*, CAABB> boxes;
    std::vector<std::pair<CQuadTree*, CQuadTree*>> pairs;
    std::vector<std::string> options;
};

} // namespace

TEST_F(QuadTreeTest, SecondSegmentSplitsIntoEightAndBothMoveDown)
{
    CQuadTree tree(box(pt(0, 0, 0), pt(4, 4, 4)));
    const CRay a = seg(pt(3, 1, 1), pt(3.5, 1.5, 1));
    tree.insert(a);
    EXPECT_EQ(tree.num, 1);
    EXPECT_TRUE(tree.sub.empty());
    EXPECT_EQ(tree.segment.porg.x, 3);

    // Spans the cells of corners 2 (x 0..2, y 2..4) and 3 (x 2..4, y 2..4), which are
    // children 0 and 2: it goes to child 0 only.
    tree.insert(seg(pt(1, 3, 1), pt(3, 3, 1)));
    EXPECT_EQ(tree.num, 2);
    ASSERT_EQ(tree.sub.size(), 8u);
    // Child order follows the corners 2, 1, 3, 0, 6, 5, 7, 4.
    const int corners[] = {2, 1, 3, 0, 6, 5, 7, 4};
    for (int i = 0; i < 8; ++i) {
        const CVector c = tree.bounds.corner(corners[i]);
        const CAABB& cell = tree.sub[std::size_t(i)]->bounds;
        EXPECT_TRUE(cell.containpts(c)) << i;
        EXPECT_TRUE(cell.containpts(pt(2, 2, 2))) << i;
        EXPECT_EQ(tree.sub[std::size_t(i)]->getDepth(), 1);
    }
    EXPECT_EQ(tree.sub[1]->num, 1);  // a: x 2..4, y 0..2, front
    EXPECT_EQ(tree.sub[0]->num, 1);
    EXPECT_EQ(tree.sub[2]->num, 0);
    EXPECT_EQ(tree.sub[0]->segment.porg.x, 1);
}

TEST_F(QuadTreeTest, RangeQueryTestsTheSegmentNotJustItsCell)
{
    CQuadTree tree(box(pt(0, 0, 0), pt(4, 4, 4)));
    tree.insert(seg(pt(0.1, 0.1, 0.1), pt(0.5, 0.5, 0.5)));
    std::vector<CRay> found;
    tree.query(&found, box(pt(1.5, 1.5, 1.5), pt(1.9, 1.9, 1.9)));  // in the cell, off the segment
    EXPECT_TRUE(found.empty());
    tree.query(&found, box(pt(0.4, 0.4, 0.4), pt(1, 1, 1)));
    EXPECT_EQ(found.size(), 1u);

    tree.insert(seg(pt(3, 3, 3), pt(3.5, 3.5, 3.5)));
    found.clear();
    tree.query(&found, box(pt(0, 0, 0), pt(4, 4, 4)));
    EXPECT_EQ(found.size(), 2u);
    found.clear();
    tree.query(&found, box(pt(3.2, 3.2, 3.2), pt(5, 5, 5)));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].porg.x, 3);
    CQuadTree blank;
    blank.query(&found, box(pt(-100, -100, -100), pt(100, 100, 100)));
    EXPECT_EQ(found.size(), 1u);
}

TEST_F(QuadTreeTest, IdenticalSegmentsStopSplittingAtTheDepthBound)
{
    CQuadTree tree(box(pt(0, 0, 0), pt(8, 8, 8)));
    const CRay s = seg(pt(1, 1, 1), pt(1.001, 1.001, 1.001));
    for (int i = 0; i < 3; ++i)
        tree.insert(s);
    EXPECT_EQ(tree.num, 3);
    EXPECT_EQ(maxDepth(tree), CQuadTree::kMaxDepth);
    std::vector<CRay> found;
    tree.query(&found, box(pt(0, 0, 0), pt(2, 2, 2)));
    EXPECT_EQ(found.size(), 3u);
    tree.empty();
    EXPECT_EQ(tree.num, 0);
    EXPECT_TRUE(tree.sub.empty());
}

TEST_F(QuadTreeTest, CopiesOwnTheirChildren)
{
    CQuadTree tree(box(pt(0, 0, 0), pt(4, 4, 4)));
    tree.insert(seg(pt(0.5, 0.5, 0.5), pt(1, 1, 1)));
    tree.insert(seg(pt(3, 3, 3), pt(3.5, 3.5, 3.5)));
    ASSERT_EQ(tree.sub.size(), 8u);

    auto* copy = new CQuadTree(tree);
    CQuadTree assigned;
    assigned = tree;
    ASSERT_EQ(copy->sub.size(), 8u);
    ASSERT_EQ(assigned.sub.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        EXPECT_NE(copy->sub[i], tree.sub[i]);
        EXPECT_NE(assigned.sub[i], tree.sub[i]);
        EXPECT_EQ(copy->sub[i]->num, tree.sub[i]->num);
    }

    // Releasing the original leaves the copies whole, and releasing a copy leaves
    // the original whole.
    delete copy;
    std::vector<CRay> found;
    tree.query(&found, box(pt(0, 0, 0), pt(4, 4, 4)));
    EXPECT_EQ(found.size(), 2u);
    tree.empty();
    found.clear();
    assigned.query(&found, box(pt(0, 0, 0), pt(4, 4, 4)));
    EXPECT_EQ(found.size(), 2u);
    EXPECT_EQ(assigned.num, 2);
}

TEST_F(QuadTreeTest, TrianglesTakeTheirBoxAndSplitIntoFourByCentre)
{
    CQuadTree tree;
    CTriangle* t1 = triangle(box(pt(0, 0), pt(1, 1)));
    CTriangle* t2 = triangle(box(pt(3, 3), pt(4, 4)));
    tree.insert(t1);
    EXPECT_EQ(tree.triangle, t1);
    EXPECT_EQ(tree.bounds.min.x, 0);
    EXPECT_EQ(tree.bounds.max.y, 1);

    // Make room for the second, then split: cells from corners 0, 1, 3, 2 to the centre.
    tree.bounds = box(pt(0, 0), pt(4, 4));
    tree.insert(t2);
    EXPECT_EQ(tree.num, 2);
    EXPECT_EQ(tree.triangle, nullptr);
    ASSERT_EQ(tree.sub.size(), 4u);
    EXPECT_EQ(tree.sub[0]->triangle, t1);  // corner 0: x 0..2, y 0..2
    EXPECT_EQ(tree.sub[2]->triangle, t2);  // corner 3: x 2..4, y 2..4
    EXPECT_EQ(tree.sub[1]->num, 0);

    // Identical triangles stop at the depth bound too.
    CQuadTree same(box(pt(0, 0), pt(4, 4)));
    for (int i = 0; i < 3; ++i)
        same.insert(t1);
    EXPECT_EQ(same.num, 3);
    EXPECT_LE(maxDepth(same), CQuadTree::kMaxDepth);
}

TEST_F(QuadTreeTest, OverlapStabAndIsOverlappingAskTheFirstFourChildren)
{
    CQuadTree tree(box(pt(0, 0, 0), pt(4, 4, 4)));
    tree.split();
    // The first four cells are the front half (z 0..2); a box in the back half
    // overlaps the root but none of them.
    EXPECT_FALSE(tree.is_overlapping(box(pt(1, 1, 3), pt(2, 2, 4))));
    EXPECT_TRUE(tree.is_overlapping(box(pt(1, 1, 1), pt(1.5, 1.5, 1.5))));
    EXPECT_FALSE(tree.is_overlapping(box(pt(5, 5, 5), pt(6, 6, 6))));

    std::vector<CQuadTree*> cells;
    tree.overlap(cells, box(pt(2.5, 0.5, 0.5), pt(3, 1, 1)));
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], tree.sub[1]);

    cells.clear();
    tree.stabbed(cells, pt(1, 3, 99));  // z plays no part
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0], tree.sub[0]);
}

TEST_F(QuadTreeTest, TandemWalkHandsOverlappingLeafPairsToTheMesh)
{
    CQuadTree a(box(pt(0, 0), pt(4, 4)));
    CQuadTree b(box(pt(3, 3), pt(5, 5)));
    a.traverse_overlapping(&b, nullptr, "cut");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, &a);
    EXPECT_EQ(pairs[0].second, &b);
    EXPECT_EQ(options[0], "cut");

    // Split a into four; only its cell x 2..4, y 2..4 meets b.
    pairs.clear();
    a.splitq(a.bounds);
    a.traverse_overlapping(&b, nullptr, "cut");
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_EQ(pairs[0].first, a.sub[2]);
    EXPECT_EQ(pairs[0].second, &b);

    // Disjoint trees give nothing.
    pairs.clear();
    CQuadTree far(box(pt(10, 10), pt(11, 11)));
    a.traverse_overlapping(&far, nullptr, "cut");
    EXPECT_TRUE(pairs.empty());
}

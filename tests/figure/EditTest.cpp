// Node and curve edits of the figure base class on small figures: adding and
// deleting nodes, breaking and closing the chain, clipping, trimming, extending and
// offsetting. Positions are world points; one unit is one pixel in this view.
#include "FigureFixture.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

class EditTest : public FigureTest {
protected:
    // A closed loop through pts.
    static void loop(CFigure& f, const std::vector<CVector>& pts)
    {
        chain(f.mesh, pts);
        new CEdge(f.mesh.Vertex(int(pts.size()) - 1), f.mesh.Vertex(0), -1);
        f.updatecore();
    }

    static void square(CFigure& f, double x0, double y0, double x1, double y1)
    {
        loop(f, {P(x0, y0), P(x1, y0), P(x1, y1), P(x0, y1)});
    }

    // Every edge as (start, end), sorted by start x then start y.
    static std::vector<std::pair<CVector, CVector>> edges(const CMesh& m)
    {
        std::vector<std::pair<CVector, CVector>> out;
        for (const CEdge* e : m.getEdgeList())
            out.emplace_back(e->VertexPos(0), e->VertexPos(1));
        std::sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
            return a.first.x != b.first.x ? a.first.x < b.first.x : a.first.y < b.first.y;
        });
        return out;
    }

    static void expectEdge(const std::pair<CVector, CVector>& e, CVector a, CVector b)
    {
        EXPECT_NEAR(e.first.x, a.x, 1e-4);
        EXPECT_NEAR(e.first.y, a.y, 1e-4);
        EXPECT_NEAR(e.second.x, b.x, 1e-4);
        EXPECT_NEAR(e.second.y, b.y, 1e-4);
    }
};

// ---- nodes -------------------------------------------------------------------------

TEST_F(EditTest, AddnodeSplitsTheEdgeUnderThePointOnly)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0)});

    const CVector far = f.addnode(P(50, 15), nullptr);
    EXPECT_EQ(far.y, 15);
    EXPECT_EQ(f.mesh.Vcount(), 2);
    EXPECT_EQ(f.mesh.Ecount(), 1);

    const CVector got = f.addnode(P(50, 5), nullptr);
    EXPECT_EQ(got.x, 50);
    EXPECT_EQ(got.y, 5);
    EXPECT_EQ(f.mesh.Vcount(), 3);
    ASSERT_EQ(f.mesh.Ecount(), 2);
    const auto e = edges(f.mesh);
    expectEdge(e[0], P(0, 0), P(50, 0));
    expectEdge(e[1], P(50, 0), P(100, 0));
}

TEST_F(EditTest, DeletenodeRemovesTheNodeUnderThePointInVertexMode)
{
    // Given a three-node chain whose mesh selects vertices.
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0), P(200, 0)});
    f.mesh.select = CMesh::vertex;

    // Over no node: nothing changes.
    f.deletenode(P(150, 30), nullptr);
    EXPECT_EQ(f.mesh.Vcount(), 3);
    EXPECT_EQ(f.mesh.Ecount(), 2);

    // Over the middle node: it goes with both edges, and the end nodes left alone go too.
    f.mesh.select = CMesh::vertex;
    f.deletenode(P(103, -4), nullptr);
    EXPECT_EQ(f.mesh.Vcount(), 0);
    EXPECT_EQ(f.mesh.Ecount(), 0);
}

TEST_F(EditTest, DeletenodeOutsideVertexModeKeepsTheNode)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0), P(200, 0)});
    f.mesh.select = CMesh::all;
    f.deletenode(P(100, 0), nullptr);
    EXPECT_EQ(f.mesh.Vcount(), 3);
    EXPECT_EQ(f.mesh.Ecount(), 2);
}

// ---- break and close ---------------------------------------------------------------

TEST_F(EditTest, BreakcurveRemovesThePartBetweenTheTwoPoints)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0)});
    f.breakcurve(P(30, 0), P(70, 0));
    const auto e = edges(f.mesh);
    ASSERT_EQ(e.size(), 2u);
    expectEdge(e[0], P(0, 0), P(30, 0));
    expectEdge(e[1], P(70, 0), P(100, 0));

    // The base class makes no pieces.
    EXPECT_TRUE(f.breakcurve2(P(10, 0), P(20, 0)).empty());
    EXPECT_EQ(f.mesh.Ecount(), 2);
}

TEST_F(EditTest, ClosecurveJoinsAnOpenChainOnly)
{
    CFigure empty;
    empty.closecurve(P(0, 0), nullptr);
    EXPECT_EQ(empty.mesh.Vcount(), 0);
    EXPECT_EQ(empty.mesh.Ecount(), 0);

    CFigure closed;
    loop(closed, {P(0, 0), P(100, 0), P(100, 100)});
    closed.closecurve(P(0, 0), nullptr);
    EXPECT_EQ(closed.mesh.Ecount(), 3);

    CFigure open;
    chain(open.mesh, {P(0, 0), P(100, 0), P(100, 100)});
    open.closecurve(P(0, 0), nullptr);
    ASSERT_EQ(open.mesh.Ecount(), 3);
    EXPECT_TRUE(open.mesh.isClosed());
    const auto e = edges(open.mesh);
    expectEdge(e[2], P(100, 100), P(0, 0));  // the closing edge runs from the last node
}

// ---- clip --------------------------------------------------------------------------

TEST_F(EditTest, Clip0RecordsTheShapeOnceAndLeavesTheMesh)
{
    CFigure f, shape;
    chain(f.mesh, {P(0, 0), P(100, 0)});
    EXPECT_EQ(f.Clip0(&shape), nullptr);
    EXPECT_EQ(f.Clip0(&shape), nullptr);
    ASSERT_EQ(f.extrasView().clipshape.size(), 1u);
    EXPECT_EQ(f.extrasView().clipshape[0], &shape);
    EXPECT_EQ(f.mesh.Ecount(), 1);
}

TEST_F(EditTest, ClipDecidesByTheBoxesWhenOneHoldsTheOther)
{
    CFigure small, large;
    square(small, 10, 10, 20, 20);
    square(large, 0, 0, 100, 100);

    // The small square inside the large one stays as it is.
    std::unique_ptr<CMesh> kept(small.Clip(&large, true));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->Vcount(), 4);
    EXPECT_EQ(kept->Vector(2).x, 20);
    EXPECT_EQ(small.mesh.Vector(0).x, 10);
    ASSERT_EQ(small.extrasView().clipshape.size(), 1u);

    // The large square clipped by the small one becomes the small square.
    std::unique_ptr<CMesh> replaced(large.Clip(&small, false));
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->Vector(0).x, 10);
    ASSERT_EQ(large.mesh.Vcount(), 4);
    EXPECT_EQ(large.mesh.Vector(0).x, 10);
    EXPECT_EQ(large.mesh.Vector(2).y, 20);
}

TEST_F(EditTest, ClipOfOverlappingSquaresKeepsThePartInside)
{
    // Two squares overlapping by half: with side true only the part of the first
    // inside the second stays.
    CFigure a, b;
    square(a, 0, 0, 100, 100);
    square(b, 50, -50, 150, 150);
    std::unique_ptr<CMesh> m(a.Clip(&b, true));
    ASSERT_TRUE(m);
    // Kept: (50, 0)-(100, 0), the right side, (100, 100)-(50, 100).
    EXPECT_EQ(a.mesh.Ecount(), 3);
    EXPECT_EQ(m->Ecount(), a.mesh.Ecount());
    for (const CEdge* e : a.mesh.getEdgeList()) {
        const CVector mid = (e->VertexPos(0) + e->VertexPos(1)) / 2;
        EXPECT_GE(mid.x, 50 - 1e-6);
    }
    EXPECT_EQ(b.mesh.Vcount(), 4);  // the clip shape itself is untouched
}

TEST_F(EditTest, ClipShapeAgainstTheScreen)
{
    // Inside the window (x -550..550, y -425..425): a copy of the figure's mesh.
    CFigure inside;
    chain(inside.mesh, {P(0, 0), P(100, 0), P(100, 100)});
    std::unique_ptr<CMesh> m(inside.clipShape(nullptr));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Vcount(), 3);

    // Holding the whole window: the window's rectangle.
    CFigure around;
    square(around, -1000, -1000, 1000, 1000);
    std::unique_ptr<CMesh> r(around.clipShape(nullptr));
    ASSERT_TRUE(r);
    ASSERT_EQ(r->Vcount(), 4);
    CAABB box;
    box.empty();
    for (CVector p : r->getVectors())
        box.add(p);
    EXPECT_NEAR(box.min.x, -550, 1e-6);
    EXPECT_NEAR(box.max.x, 550, 1e-6);
    EXPECT_NEAR(box.min.y, -425, 1e-6);
    EXPECT_NEAR(box.max.y, 425, 1e-6);
    EXPECT_EQ(around.mesh.Vector(0).x, -1000);
}

// ---- trim, extend, offset ----------------------------------------------------------------

TEST_F(EditTest, TrimRemovesTheClickedPieceBetweenTheNearestCrossings)
{
    // A line from 0 to 100 crossed at 30 and 70, trimmed at 50.
    CFigure line;
    chain(line.mesh, {P(0, 0), P(100, 0)});
    CFigure c1, c2, cutters;
    chain(c1.mesh, {P(30, -10), P(30, 10)});
    chain(c2.mesh, {P(70, -10), P(70, 10)});
    cutters.add(&c1);
    cutters.add(&c2);

    std::vector<CVector> none;
    EXPECT_TRUE(line.Trim(none, &cutters, false, false).empty());
    EXPECT_EQ(line.mesh.Ecount(), 1);

    std::vector<CVector> click{P(50, 0)};
    EXPECT_TRUE(line.Trim(click, &cutters, false, false).empty());
    const auto e = edges(line.mesh);
    ASSERT_EQ(e.size(), 2u);
    expectEdge(e[0], P(0, 0), P(30, 0));
    expectEdge(e[1], P(70, 0), P(100, 0));
    EXPECT_NEAR(line.box.min().x, 0, 1e-6);  // the handles were refreshed
    EXPECT_EQ(c1.mesh.Vcount(), 2);        // the boundary figures are not changed
}

TEST_F(EditTest, ExtendMovesTheOpenEndToTheBoundary)
{
    CFigure line, wall;
    chain(line.mesh, {P(0, 0), P(10, 0)});
    chain(wall.mesh, {P(20, -10), P(20, 10)});
    line.Extend(&wall);
    EXPECT_NEAR(line.mesh.Vector(1).x, 20, 1e-6);
    EXPECT_NEAR(line.mesh.Vector(1).y, 0, 1e-6);
    EXPECT_EQ(line.mesh.Vector(0).x, 0);
    EXPECT_NEAR(line.Min_dist_toEdge(P(5, 3)), 3, 1e-5);
}

TEST_F(EditTest, OffsetMakesAParallelCopyAndLeavesTheSource)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(10, 0)});
    f.multiselect = true;

    std::unique_ptr<CFigure> g(f.Offset(2));
    ASSERT_TRUE(g);
    EXPECT_FALSE(g->getMultselect());
    ASSERT_EQ(g->mesh.Vcount(), 2);
    EXPECT_NEAR(g->mesh.Vector(0).x, 0, 1e-5);
    EXPECT_NEAR(g->mesh.Vector(0).y, 2, 1e-5);
    EXPECT_NEAR(g->mesh.Vector(1).x, 10, 1e-5);
    EXPECT_NEAR(g->mesh.Vector(1).y, 2, 1e-5);
    EXPECT_NEAR(g->box.max().y, 2, 1e-5);
    EXPECT_EQ(f.mesh.Vector(0).y, 0);

    // offset(f, u): this figure becomes the offset of f (to the right for negative u).
    CFigure h;
    h.offset(&f, -1);
    ASSERT_EQ(h.mesh.Vcount(), 2);
    EXPECT_NEAR(h.mesh.Vector(1).y, -1, 1e-5);
    EXPECT_EQ(f.mesh.Vector(1).y, 0);
}

TEST_F(EditTest, AddEdgeAndCleancurve)
{
    CFigure f;
    chain(f.mesh, {P(0, 0), P(100, 0), P(100, 100)});
    std::vector<CVector> picks{P(102, 98), P(3, -2)};
    f.AddEdge(picks);
    EXPECT_EQ(f.mesh.Ecount(), 3);
    EXPECT_TRUE(f.mesh.isClosed());

    f.mesh.addVertex(new CVertex(P(500, 500), 0, 0, -1), false);
    EXPECT_EQ(f.mesh.Vcount(), 4);
    f.cleancurve();
    EXPECT_EQ(f.mesh.Vcount(), 3);
}

}  // namespace

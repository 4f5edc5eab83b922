// Single-edge geometry: ends and vectors, the clicked point on an edge in pixels with
// its curve parameter, the distance to an edge's line, crossings, the split at a
// parameter and the copy initialiser. Expected values are worked out by hand.
#include "EdgeChainFixture.h"

#include "mesh/Edge.h"
#include "mesh/Mesh.h"
#include "mesh/Vertex.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class EdgeGeometry : public EdgeChainTest {
protected:
    // A mesh holding the one edge a -> b (vertex ids 0 and 1, edge id 0).
    CEdge* edge(CVector a, CVector b, float ua = 0, float ub = 0)
    {
        CVertex* s = node(mesh, a, ua);
        CVertex* e = node(mesh, b, ub);
        return new CEdge(s, e, -1);
    }

    CMesh mesh;
};

void expectPoint(const CVector& v, double x, double y, double z, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST_F(EdgeGeometry, VectorsDirectionAndNormal)
{
    CEdge* e = edge(P(1, 1), P(4, 5));
    expectPoint(e->getVector(0), 1, 1, 0);
    expectPoint(e->getVector(1), 4, 5, 0);
    expectPoint(e->getVector(5), 3, 4, 0);
    expectPoint(e->getVector(-1), 3, 4, 0);
    expectPoint(e->vDir(), 0.6, 0.8, 0);
    // A quarter turn to the left of (0.6, 0.8) in the identity work plane.
    const CVector n = e->getNormal();
    EXPECT_NEAR(n.x, -0.8, 1e-6);
    EXPECT_NEAR(n.y, 0.6, 1e-6);
    EXPECT_NEAR(n.z, 0, 1e-9);
    expectPoint(e->VertexPos(0), 1, 1, 0);
    expectPoint(e->VertexPos(1), 4, 5, 0);
    EXPECT_EQ(e->Vertex(0), mesh.Vertex(0));
    EXPECT_EQ(e->Vertex(1), mesh.Vertex(1));
    EXPECT_TRUE(e->onRight(P(3, 0)));
    EXPECT_FALSE(e->onRight(P(-3, 0)));
}

TEST_F(EdgeGeometry, ZeroLengthEdgeHasTheZeroPointAsDirection)
{
    CEdge* e = edge(P(2, 2), P(2, 2));
    for (const CVector& v : {e->getVector(2), e->vDir()}) {
        expectPoint(v, 0, 0, 0);
        EXPECT_EQ(v.w, 1.0);
    }
    // Angle 0 turned a quarter: the work plane's y axis.
    const CVector n = e->getNormal();
    EXPECT_NEAR(n.x, 0, 1e-9);
    EXPECT_NEAR(n.y, 1, 1e-9);
    CVector foot;
    EXPECT_EQ(e->onEdge(P(2, 2), foot), -1.0f);
    // The distance to a point-like edge is the distance to its point.
    EXPECT_NEAR(e->project(P(5, 6), nullptr), 5.0, 1e-6);
}

TEST_F(EdgeGeometry, SetVectorMovesOneEndOnly)
{
    struct Case {
        int which;
        double sx, sy, ex, ey;  // expected start and end afterwards
    };
    // Edge (1, 1) -> (4, 5), vector (10, 0).
    const Case cases[] = {
        {-1, 1, 1, 11, 1},  // keeps the start
        {0, 1, 1, 11, 1},   // the same
        {1, -6, 5, 4, 5},   // keeps the end: start = end - v
        {2, 1, 1, 4, 5},    // no such mode: nothing moves
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.which);
        CMesh m;
        CVertex* a = node(m, P(1, 1));
        CVertex* b = node(m, P(4, 5));
        CEdge* e = new CEdge(a, b, -1);
        e->setVector(P(10, 0), c.which);
        expectPoint(a->v, c.sx, c.sy, 0);
        expectPoint(b->v, c.ex, c.ey, 0);
        expectPoint(e->VertexPos(0), c.sx, c.sy, 0);
        expectPoint(e->VertexPos(1), c.ex, c.ey, 0);
    }
}

TEST_F(EdgeGeometry, ProjectGivesDistanceToTheLineAndItsFoot)
{
    CEdge* e = edge(P(0, 0), P(10, 0));
    CVector foot;
    EXPECT_NEAR(e->project(P(3, 4), &foot), 4.0, 1e-9);
    expectPoint(foot, 3, 0, 0);
    // The line is infinite: a point beyond the end projects onto its extension.
    EXPECT_NEAR(e->project(P(20, -2), &foot), 2.0, 1e-9);
    expectPoint(foot, 20, 0, 0);
    EXPECT_NEAR(e->project(P(7, 1), nullptr), 1.0, 1e-9);
}

// Clicks against the edge (0, 0) -> (100, 0), pixels (550, -425) -> (650, -425).
TEST_F(EdgeGeometry, OnEdgeToleranceAndEnds)
{
    struct Case {
        const char* what;
        double x, y;
        float expected;
    };
    const Case cases[] = {
        {"9 pixels above the middle", 50, 9, 0.5f},
        {"9.9 units truncate to 9 pixels", 50, 9.9, 0.5f},
        {"9 pixels below", 50, -9, 0.5f},
        {"10 pixels above", 50, 10, -1.0f},
        {"10 pixels below", 50, -10, -1.0f},
        {"one pixel inside the start", 1, 3, 0.01f},
        {"foot exactly on the start", 0, 3, -1.0f},
        {"foot exactly on the end", 100, -3, -1.0f},
        {"foot beyond the end", 101, 0, -1.0f},
        {"foot before the start", -1, 0, -1.0f},
    };
    CEdge* e = edge(P(0, 0), P(100, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVector foot;
        EXPECT_FLOAT_EQ(e->onEdge(P(c.x, c.y), foot), c.expected);
    }
}

TEST_F(EdgeGeometry, OnEdgeOfAVerticalEdgeAndItsFoot)
{
    // (0, 0) -> (0, 100): pixels (550, -425) -> (550, -525).
    CEdge* e = edge(P(0, 0), P(0, 100));
    CVector foot;
    EXPECT_FLOAT_EQ(e->onEdge(P(9, 25), foot), 0.25f);
    expectPoint(foot, 0, 25, 0);
    EXPECT_EQ(e->onEdge(P(10, 25), foot), -1.0f);
}

TEST_F(EdgeGeometry, OnEdgeGivesTheCurveParameterOfTheFoot)
{
    struct Case {
        float u0, u1;
        double x;
        float expected;
    };
    const Case cases[] = {
        {0, 0, 50, 0.5f},      // no parameters: the fraction along the edge
        {0, 0, 30, 0.3f},
        {2, 3, 50, 2.5f},      // a sampled curve's parameters
        {0.5f, 0, 50, 0.75f},  // an end at 0 counts as 1 (closing edge)
        {0.2f, 0.6f, 25, 0.3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.u0 << " " << c.u1 << " at " << c.x);
        CMesh m;
        CEdge* e = new CEdge(node(m, P(0, 0), c.u0), node(m, P(100, 0), c.u1), -1);
        CVector foot;
        EXPECT_NEAR(e->onEdge(P(c.x, 4), foot), c.expected, 1e-6);
        expectPoint(foot, c.x, 0, 0);
    }
}

TEST_F(EdgeGeometry, SegmentIntersectionWithSlack)
{
    struct Case {
        const char* what;
        CVector a, b;  // the other segment
        int found;
        double x, y;
    };
    const Case cases[] = {
        {"crossing inside", P(5, -5), P(5, 5), 1, 5, 0},
        {"3 units beyond the end", P(13, -5), P(13, 5), 1, 13, 0},
        {"6 units beyond the end", P(16, -5), P(16, 5), 0, 0, 0},
        {"parallel", P(0, 1), P(10, 1), 0, 0, 0},
    };
    CEdge* e = edge(P(0, 0), P(10, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMesh other;
        CEdge* f = new CEdge(node(other, c.a), node(other, c.b), -1);
        CVector hit(77, 88, 99, 1);
        EXPECT_EQ(e->intersect(f, hit), c.found);
        if (c.found) {
            expectPoint(hit, c.x, c.y, 0);
        } else {
            expectPoint(hit, 77, 88, 99);  // left alone on a miss
        }
    }
}

TEST_F(EdgeGeometry, LineIntersectionReachesFarBeyondTheShortEdge)
{
    CEdge* shortEdge = edge(P(0, 0), P(1, 0));
    CMesh other;
    CEdge* longEdge = new CEdge(node(other, P(100, -50)), node(other, P(100, 50)), -1);
    CVector hit;
    ASSERT_EQ(shortEdge->intersect2(longEdge, hit), 1);
    expectPoint(hit, 100, 0, 0);
    CVector miss(1, 2, 3, 1);
    EXPECT_EQ(shortEdge->intersect(longEdge, miss), 0);
    expectPoint(miss, 1, 2, 3);
    // The other edge stays a segment: a line that misses it finds nothing.
    CMesh far;
    CEdge* offside = new CEdge(node(far, P(0, 200)), node(far, P(1, 200)), -1);
    EXPECT_EQ(offside->intersect2(longEdge, miss), 0);
}

TEST_F(EdgeGeometry, SplitEdgeInsertsANodeAtTheParameter)
{
    CVertex* a = node(mesh, P(0, 0), 0.2f);
    CVertex* b = node(mesh, P(10, 0), 0.6f);
    a->vn = 1;
    b->vn = 3;
    a->setnormal(CVector(0, 0, 1, 1));
    b->setnormal(CVector(0, 1, 0, 1));
    CEdge* e = new CEdge(a, b, -1);
    ASSERT_EQ(e->it, 0);

    CVertex* n = e->splitEdge(0.4f);
    ASSERT_NE(n, nullptr);
    // t = (0.4 - 0.2) / (0.6 - 0.2) = 0.5, up to the single precision of the parameters.
    expectPoint(n->v, 5, 0, 0, 1e-6);
    EXPECT_FLOAT_EQ(n->un, 0.4f);
    EXPECT_NEAR(n->vn, 2.0f, 1e-6);
    expectPoint(n->getNormal(), 0, 0.5, 0.5, 1e-6);
    EXPECT_EQ(n->sit, 2);
    EXPECT_EQ(mesh.Vertex(2), n);

    // The old edge left both ends but stays stored until the caller deletes it.
    EXPECT_EQ(a->adjE.count(0), 0u);
    EXPECT_EQ(b->adjE.count(0), 0u);
    EXPECT_EQ(mesh.Edge(0), e);
    ASSERT_EQ(mesh.Ecount(), 3);
    CEdge* first = mesh.Edge(1);
    CEdge* second = mesh.Edge(2);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->Start(), a);
    EXPECT_EQ(first->End(), n);
    EXPECT_EQ(second->Start(), n);
    EXPECT_EQ(second->End(), b);
    EXPECT_EQ(n->getValence(), 2);
    mesh.DeleteEdge(0);
    expectConsistent(mesh);
}

TEST_F(EdgeGeometry, SplitEdgeWhoseEndsShareTheirParameterGoesToTheMiddle)
{
    // Start and end both at parameter 1 (the end at 0 counts as 1): the parameter
    // cannot place the node, which would otherwise land at a division by zero.
    CEdge* e = edge(P(0, 0), P(10, 0), 1.0f, 0.0f);
    CVertex* n = e->splitEdge(1.0f);
    EXPECT_TRUE(std::isfinite(n->v.x));
    expectPoint(n->v, 5, 0, 0);
}

TEST_F(EdgeGeometry, InitcopyRebuildsTheEdgeOverShiftedIds)
{
    CEdge* src = edge(P(0, 0), P(10, 0));
    CMesh target;
    for (int i = 0; i < 4; ++i)
        node(target, P(i, 0));
    CEdge* copy = new CEdge();
    copy->setMesh(&target);
    copy->initcopy2(src, 2);
    EXPECT_EQ(copy->it, src->it);
    EXPECT_EQ(copy->Start(), target.Vertex(2));
    EXPECT_EQ(copy->End(), target.Vertex(3));
    EXPECT_EQ(target.Vertex(2)->adjE.at(copy->it), copy);
    EXPECT_EQ(target.Vertex(3)->adjE.at(copy->it), copy);
    EXPECT_TRUE(copy->adjT.empty());
    // The copy's end positions are those of the vertices it joins in the target.
    expectPoint(copy->VertexPos(0), 2, 0, 0);
    expectPoint(copy->VertexPos(1), 3, 0, 0);
    target.addEdge(copy, true);

    CEdge* same = new CEdge();
    CMesh again;
    node(again, P(0, 0));
    node(again, P(1, 0));
    same->setMesh(&again);
    same->setConstrained(false);
    src->setConstrained(true);
    same->initcopy(src);
    EXPECT_EQ(same->Start(), again.Vertex(0));
    EXPECT_EQ(same->End(), again.Vertex(1));
    EXPECT_TRUE(same->constrained);
    again.addEdge(same, true);
    expectConsistent(target);
    expectConsistent(again);
}

}  // namespace

// Moves, picks and drawing over the whole mesh: the world matrix applied to weighted
// points, translation and rotation of all or the selected vertices, points at a curve
// parameter, vertex, lattice and edge picks with the 10-pixel tolerance, insertion
// and joining of vertices, and the wireframe and marker drawing on an image.
#include "EdgeChainFixture.h"

#include "geometry/AABB.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Message.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>

namespace {

class MeshMove : public EdgeChainTest {};

void expectAt(const CVector& v, double x, double y, double z = 0, double tol = 1e-9)
{
    EXPECT_NEAR(v.x, x, tol);
    EXPECT_NEAR(v.y, y, tol);
    EXPECT_NEAR(v.z, z, tol);
}

TEST_F(MeshMove, WorldMatrixCarriesWeightedPoints)
{
    CMesh m;
    CVertex* plain = node(m, P(1, 1));
    CVertex* weighted = node(m, CVector(1, 1, 0, 2));
    CTVector frame;
    frame.pushTransform();
    frame.pushUnit();
    frame.Translate(CVector(1, 2, 0, 1));
    frame.endT();
    m.UpdateVertex();
    frame.popTransform();
    expectAt(plain->v, 2, 3);
    // (2, 2, 0, 2) moved by (1, 2, 0) times w = 2 gives (4, 6, 0, 2): (2, 3, 0) unweighted.
    expectAt(weighted->v, 2, 3);
    EXPECT_EQ(weighted->v.w, 2.0);
}

TEST_F(MeshMove, TranslateMovesAllOrTheSelection)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 0), CVector(20, 0, 0, 3)});
    m.translate(P(1, 1), P(4, 5));  // select none, nothing selected
    expectAt(pts[0]->v, 0, 0);

    m.select = CMesh::vertex;
    m.selection()[1] = pts[1];
    m.translate(P(1, 1), P(4, 5));
    expectAt(pts[0]->v, 0, 0);
    expectAt(pts[1]->v, 13, 4);

    m.select = CMesh::all;
    m.translate(P(1, 1), P(4, 5));
    expectAt(pts[0]->v, 3, 4);
    expectAt(pts[2]->v, 23, 4);
    EXPECT_EQ(pts[2]->v.w, 3.0);
}

TEST_F(MeshMove, RotateAQuarterTurnAboutTheCentre)
{
    CVector before;
    before.assign(P(7, 7), true);
    CMesh m;
    auto pts = chain(m, {P(3, 1), P(2, 2)});
    m.select = CMesh::all;
    m.Rotate(0, P(5, 0), P(0, 5), P(2, 1));
    // About (2, 1): (3, 1) is one to the right and goes one up; (2, 2) goes one left.
    expectAt(pts[0]->v, 2, 2, 0, 1e-6);
    expectAt(pts[1]->v, 1, 1, 0, 1e-6);
    // The world matrix is back as it was.
    CVector after;
    after.assign(P(7, 7), true);
    expectAt(after, before.x, before.y, before.z);

    m.select = CMesh::none;
    m.Rotate(0, P(5, 0), P(0, 5), P(2, 1));
    expectAt(pts[0]->v, 2, 2, 0, 1e-6);
}

TEST_F(MeshMove, TextureCoordinatesFromABox)
{
    CMesh m;
    auto pts = chain(m, {P(0, 0), P(10, 5), P(2.5, 10)});
    CAABB box;
    for (CVertex* v : pts)
        box.add(v->v);
    box.max.z = 1;  // give z an extent
    m.updateBoxUV(box);
    EXPECT_FLOAT_EQ(pts[1]->pun, 1.0f);
    EXPECT_FLOAT_EQ(pts[1]->pvn, 0.5f);   // y runs downwards: 1 - 0.5
    EXPECT_FLOAT_EQ(pts[2]->pun, 0.25f);
    EXPECT_FLOAT_EQ(pts[2]->pvn, 0.0f);
}

TEST_F(MeshMove, PointAtACurveParameter)
{
    // A closed triangle 0 -> 0.25 -> 0.5 -> back to the first vertex at 0.
    CMesh m;
    chain(m, {P(0, 0), P(40, 0), P(40, 40)}, {0.0f, 0.25f, 0.5f}, true);
    struct Case {
        float u;
        double x, y;
    };
    for (const Case& c : {
             Case{0.25f, 40, 0},    // a vertex's own parameter: its position
             Case{0.125f, 20, 0},   // halfway along 0 -> 0.25
             Case{0.375f, 40, 20},  // halfway along 0.25 -> 0.5
             Case{0.75f, 20, 20},   // closing edge 0.5 -> 0 counts as ending at 1
         }) {
        expectAt(m.getVector(c.u), c.x, c.y, 0, 1e-9);
    }
    // Consecutive-integer parameters: one parameter unit per edge.
    CMesh steps;
    chain(steps, {P(0, 0), P(10, 0), P(10, 30)}, {0.0f, 1.0f, 2.0f});
    expectAt(steps.getVector(1.5f), 10, 15);
    const CVector miss = steps.getVector(2.5f);
    EXPECT_EQ(miss.x, 1e-10);
    EXPECT_EQ(miss.y, 1e-10);
    EXPECT_EQ(steps.getVertex(1.0f), steps.Vertex(1));
    EXPECT_EQ(steps.getVertex(0.5f), nullptr);
}

TEST_F(MeshMove, VertexPickAnswersTheIdOfTheLastHit)
{
    CMesh m;
    m.addVertex(new CVertex(P(0, 0), 0.5f, 0, 0), true);
    m.addVertex(new CVertex(P(300, 0), 0, 0, 2), true);
    m.addVertex(new CVertex(P(6, 6), 0.75f, 0, 5), true);  // 6 pixels away in x and y
    int i = -7;
    EXPECT_TRUE(m.PtonVertex(P(3, 3), i));
    EXPECT_EQ(i, 5);  // the id, not the position (2) in the walk
    EXPECT_EQ(m.selection().size(), 2u);
    EXPECT_EQ(m.selection().count(0), 1u);
    EXPECT_EQ(m.select, CMesh::none);  // not changed by the pick
    m.select = CMesh::vertex;
    EXPECT_FLOAT_EQ(m.getSUVertex(), 0.5f);

    struct Case {
        CVector at;
        bool hit;
    };
    for (const Case& c : {Case{P(300 + 10, 10), true}, Case{P(300 + 11, 0), false}, Case{P(300, -11), false}}) {
        int j = -7;
        EXPECT_EQ(bool(m.PtonVertex(c.at, j)), c.hit) << c.at.x << "," << c.at.y;
        EXPECT_EQ(j, c.hit ? 2 : -7);
    }
    EXPECT_TRUE(m.selection().empty());  // cleared by the missing pick
}

TEST_F(MeshMove, LatticeRowsAndColumnsAccumulate)
{
    CMesh m;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            CVertex* v = node(m, P(100.0 * c, 100.0 * r));
            v->un = float(r);  // lattice row
            v->vn = float(c);  // lattice column
        }
    EXPECT_TRUE(m.PtonRow(P(100, 100)));
    EXPECT_EQ(m.select, CMesh::vertex);
    EXPECT_EQ(m.selection().size(), 3u);
    for (int id : {3, 4, 5})
        EXPECT_EQ(m.selection().count(id), 1u);
    EXPECT_TRUE(m.PtonRow(P(200, 0)));
    EXPECT_EQ(m.selection().size(), 6u);
    EXPECT_EQ(m.selection().count(2), 1u);

    EXPECT_FALSE(m.PtonCol(P(50, 50)));
    EXPECT_TRUE(m.selection().empty());
    EXPECT_TRUE(m.PtonCol(P(0, 200)));
    for (int id : {0, 3, 6})
        EXPECT_EQ(m.selection().count(id), 1u);
    EXPECT_EQ(m.selection().size(), 3u);
}

TEST_F(MeshMove, EdgePickHitAndMiss)
{
    CMesh m;
    chain(m, {P(0, 0), P(100, 0), P(100, 100)});
    CVector foot, uv;
    float u = 0;
    EXPECT_TRUE(m.PtonEdge(P(100 - 4, 50), foot, u, uv));
    EXPECT_EQ(m.select, CMesh::all);
    EXPECT_NEAR(u, 0.5f, 1e-6);
    expectAt(foot, 100, 50, 0, 1e-6);
    EXPECT_EQ(uv.x, 1.0);
    EXPECT_EQ(uv.y, 2.0);
    EXPECT_EQ(uv.z, 1.0);

    CTraceCapture trace;
    EXPECT_FALSE(m.PtonEdge(P(50, 50), foot, u, uv));
    EXPECT_EQ(m.select, CMesh::none);
    EXPECT_EQ(u, -1.0f);
    EXPECT_EQ(uv.z, 1.0);  // the last edge examined
    ASSERT_EQ(trace.lines.size(), 1u);
    EXPECT_EQ(std::string(trace.lines[0].c_str()).rfind("time spend to Select an Edge:", 0), 0u);
}

TEST_F(MeshMove, InsertingOnTwoEdgesSplitsOnlyTheLowerId)
{
    CMesh m;
    // Edge 0 and edge 1 run along the same line; the point lies on both.
    CVertex* a = node(m, P(0, 0));
    CVertex* b = node(m, P(100, 0));
    CVertex* c = node(m, P(20, 0));
    CVertex* d = node(m, P(80, 0));
    new CEdge(a, b, -1);
    new CEdge(c, d, -1);
    CVertex* n = m.addVertexonEdge(P(50, 3));
    ASSERT_NE(n, nullptr);
    expectAt(n->v, 50, 0, 0, 1e-6);
    EXPECT_EQ(m.Vcount(), 5);
    EXPECT_EQ(m.Ecount(), 3);
    EXPECT_EQ(m.Edge(1)->Start(), c);  // untouched
    EXPECT_TRUE(a->isConnectedTo(n));
    EXPECT_TRUE(n->isConnectedTo(b));
    EXPECT_FALSE(a->isConnectedTo(b));
    expectConsistent(m);

    EXPECT_EQ(m.addVertexonEdge(P(50, 40)), nullptr);
    EXPECT_EQ(m.Vcount(), 5);
}

TEST_F(MeshMove, JoiningPicksContinuesTheChainInItsDirection)
{
    {
        CMesh m;
        auto pts = chain(m, {P(0, 0), P(100, 0)});
        CVertex* free = node(m, P(100, 100));
        std::vector<CVector> picks{P(102, 3), P(98, 97)};
        m.addEdge(picks);
        ASSERT_EQ(m.Ecount(), 2);
        EXPECT_EQ(m.Edge(1)->Start(), pts[1]);
        EXPECT_EQ(m.Edge(1)->End(), free);
    }
    {
        // From the chain's first vertex: the new edge is put in front of it.
        CMesh m;
        auto pts = chain(m, {P(0, 0), P(100, 0)});
        CVertex* free = node(m, P(0, 100));
        std::vector<CVector> picks{P(0, 0), P(0, 100)};
        m.addEdge(picks);
        ASSERT_EQ(m.Ecount(), 2);
        EXPECT_EQ(m.Edge(1)->Start(), free);
        EXPECT_EQ(m.Edge(1)->End(), pts[0]);
    }
    {
        // A miss, and both picks on one vertex, build nothing.
        CMesh m;
        chain(m, {P(0, 0), P(100, 0)});
        std::vector<CVector> miss{P(100, 0), P(50, 50)};
        m.addEdge(miss);
        std::vector<CVector> same{P(100, 0), P(101, 1)};
        m.addEdge(same);
        EXPECT_EQ(m.Ecount(), 1);
    }
}

// Drawing: world (x, y) is pixel (550 + x, -425 - y); the viewport origin moves
// that onto a 200 x 200 image, world (0, 0) at image pixel (50, 175).
class MeshDrawing : public EdgeChainTest {
protected:
    void SetUp() override
    {
        EdgeChainTest::SetUp();
        img = QImage(200, 200, QImage::Format_RGB32);
        img.fill(Qt::white);
        dc.attach(&img);
        dc.SetViewportOrg(-500, 600);
    }
    bool dark(int x, int y) const { return qGray(img.pixel(x, y)) < 128; }
    QRgb at(int x, int y) const { return img.pixel(x, y) & 0xFFFFFF; }

    QImage img;
    CDC dc;
};

TEST_F(MeshDrawing, WireframeInTheCurrentPenAndConstrainedDashedGreen)
{
    CMesh m;
    chain(m, {P(0, 0), P(100, 0)});
    m.displayEdge(&dc);
    for (int x = 50; x < 150; ++x)
        EXPECT_TRUE(dark(x, 175)) << x;
    EXPECT_FALSE(dark(150, 175));  // the end pixel is left out
    EXPECT_FALSE(dark(100, 174));

    CMesh c;
    chain(c, {P(0, 50), P(100, 50)});
    c.setConstrainedEdge(0);
    CPen* before = dc.GetCurrentPen();
    c.displayEdge(&dc);
    EXPECT_EQ(dc.GetCurrentPen(), before);
    int green = 0, white = 0;
    for (int x = 50; x < 150; ++x) {
        if (at(x, 125) == 0x13DB31)
            ++green;
        else if (at(x, 125) == 0xFFFFFF)
            ++white;
    }
    EXPECT_GT(green, 20);
    EXPECT_GT(white, 10);  // gaps of the dash
    EXPECT_EQ(green + white, 100);
}

TEST_F(MeshDrawing, WireframePaintsWhatEachEdgeDrawsByItself)
{
    // A zigzag whose edges cross and share end points, a constrained edge in the
    // middle; drawn in NOT-XOR over a patterned image, where a pixel mixed once too
    // often or too rarely shows. The reference draws every edge by itself.
    std::vector<CVector> zig;
    for (int i = 0; i < 90; ++i)
        zig.push_back(P(-40 + 2 * i, (i % 2) ? 90 : -20 + (i % 7)));
    zig.push_back(P(-40, 0));  // back across all of them
    CMesh m;
    chain(m, zig);
    m.setConstrainedEdge(45);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 5, y * 3, (x ^ y) & 0xFF));
    const QImage original = img;
    CPen pen(PS_DOT, 1, RGB(250, 120, 5));
    dc.SelectObject(&pen);
    dc.SetROP2(R2_NOTXORPEN);

    m.displayEdge(&dc);
    const QImage batched = img;
    img = original;
    for (auto& [id, e] : m.edges())
        e->display(&dc);
    int differ = 0, drawn = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            differ += batched.pixel(x, y) != img.pixel(x, y);
            drawn += batched.pixel(x, y) != original.pixel(x, y);
        }
    EXPECT_GT(drawn, 1000);
    EXPECT_EQ(differ, 0);

    // Drawn a second time, the wireframe takes itself away again.
    img = batched;
    m.displayEdge(&dc);
    EXPECT_TRUE(img == original);
}

TEST_F(MeshDrawing, VertexMarkersAreCirclesOfFifteenPixels)
{
    CMesh m;
    node(m, P(50, 50));  // image pixel (100, 125)
    m.displayVertex(&dc);
    EXPECT_TRUE(dark(85, 125));   // left of the circle
    EXPECT_TRUE(dark(100, 110));  // top
    EXPECT_FALSE(dark(80, 125));
    EXPECT_FALSE(dark(92, 118));  // inside, away from the id text
    EXPECT_FALSE(dark(100, 105));

    CMesh c;
    node(c, P(-10, -10));
    c.setConstrainedVertex(0);
    c.displayVertex(&dc);
    EXPECT_EQ(at(33, 178), 0x13DB31u);  // inside the circle about image pixel (40, 185)
}

}  // namespace

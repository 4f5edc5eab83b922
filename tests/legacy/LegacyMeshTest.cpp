// The mesh primitives: the grids' vertex, edge and triangle counts and ids, the
// meridian and the corners by hand, finite unit normals (the poles along the axis),
// the material from the fill colour, and refusals that leave the mesh as it was.
#include "legacy/LegacySurface.h"

#include "figure/FigureFixture.h"
#include "legacy/CurveCompare.h"
#include "mesh/Triangle.h"
#include "platform/DC.h"
#include "render/Render.h"

#include <QImage>

#include <cmath>

namespace {

using LegacyMeshTest = FigureTest;

// Every vertex from first to last has a finite unit normal.
void expectUnitNormals(const CMesh& m, int first, int last)
{
    for (int id = first; id <= last; ++id) {
        const CVertex* v = m.Vertex(id);
        ASSERT_NE(v, nullptr) << id;
        const CVector& n = v->n;
        ASSERT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) << id;
        EXPECT_NEAR(std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1.0, 1e-6) << id;
    }
}

TEST_F(LegacyMeshTest, sphereGridIntoAnEmptyMesh)
{
    CBezier f;
    f.bcolor = 0x00FF8000;  // red 0, green 128, blue 255
    CLegacySurface s(f);
    CMesh m;
    ASSERT_TRUE(s.sphere(&m));
    EXPECT_EQ(m.Vcount(), 16);
    EXPECT_EQ(m.Ecount(), 45);
    EXPECT_EQ(m.Tcount(), 18);
    EXPECT_EQ(m.maxVertexId(), 15);
    EXPECT_NE(m.Edge(0), nullptr);
    EXPECT_NE(m.Edge(44), nullptr);
    EXPECT_EQ(m.select, CMesh::all);
    expectNear(s.pCt, P(0, 0), 0, "centre");
    const CVector X = CVector().getcoorx(), Y = CVector().getcoory();
    // The meridian is the exact half circle: two rational quarters through the top.
    ASSERT_EQ(f.CP.size(), 5u);
    expectNear(f.CP[0], X * 10, 1e-5, "meridian start");
    expectNear(f.CP[2], Y * 10, 1e-5, "meridian's top");
    expectNear(f.CP[4], X * -10, 1e-5, "meridian end");
    EXPECT_EQ(f.C.size(), 45u);
    // The grid's first vertex is the meridian's start, u running fastest.
    expectNear(m.Vertex(0)->v, f.CP[0], 1e-9, "vertex 0");
    expectNear(m.Vertex(3)->v, f.CP[4], 1e-9, "vertex 3");
    EXPECT_FLOAT_EQ(m.Vertex(5)->un, 1.0f / 3);
    EXPECT_FLOAT_EQ(m.Vertex(5)->vn, 1.0f / 3);
    // Normals everywhere, the poles' along the axis and agreeing with their neighbours.
    expectUnitNormals(m, 0, 15);
    for (int j = 0; j <= 3; ++j)
        for (int i : {0, 3}) {
            const CVector& n = m.Vertex(4 * j + i)->n;
            EXPECT_NEAR(std::fabs(n.x * X.x + n.y * X.y + n.z * X.z), 1.0, 1e-9) << "pole " << i;
            const CVector& k = m.Vertex(4 * j + (i == 0 ? 1 : 2))->n;
            EXPECT_GT(n.x * k.x + n.y * k.y + n.z * k.z, 0) << "pole " << i;
        }
    // Two neighbouring cells join vertices 1 and 5 by opposite edges: the second side
    // of the first cell and the fourth of the second.
    EXPECT_EQ(m.Edge(1)->Start(), m.Vertex(1));
    EXPECT_EQ(m.Edge(1)->End(), m.Vertex(5));
    EXPECT_EQ(m.Edge(8)->Start(), m.Vertex(5));
    EXPECT_EQ(m.Edge(8)->End(), m.Vertex(1));
    // The diagonal runs a -> c again after both triangles.
    EXPECT_EQ(m.Edge(4)->Start(), m.Vertex(0));
    EXPECT_EQ(m.Edge(4)->End(), m.Vertex(5));
    // Material from the fill colour, the mesh pointing at the figure's record.
    EXPECT_EQ(m.s_light(), &f.shadingLight());
    EXPECT_DOUBLE_EQ(f.shadingLight().M_diff.r, 0);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_diff.g, 128 / 255.0);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_diff.b, 1);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_amb.g, 128 / 255.0 / 255);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_amb.b, 1 / 255.0);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_spec.r, 0.1);
    EXPECT_DOUBLE_EQ(f.shadingLight().M_spec.g, 0);
    EXPECT_FLOAT_EQ(f.shadingLight().alpha, float(f.fillAlpha()));

    // A second sphere into the same mesh would take ids in use: refused.
    EXPECT_FALSE(s.sphere(&m));
    EXPECT_EQ(m.Vcount(), 16);
    EXPECT_EQ(m.Ecount(), 45);
    EXPECT_FALSE(s.sphere(nullptr));
}

TEST_F(LegacyMeshTest, centredSphereAppendsAfterTheMeshContent)
{
    CBezier f;
    CLegacySurface s(f);
    CMesh m;
    chain(m, {P(0, 0), P(5, 0), P(5, 5)});  // ids 0..2, two edges
    const CVector Co = P(100, -50, 20);
    ASSERT_TRUE(s.sphere(&m, Co));
    EXPECT_EQ(m.Vcount(), 3 + 54);
    EXPECT_EQ(m.Ecount(), 2 + 200);
    EXPECT_EQ(m.Tcount(), 80);
    EXPECT_EQ(m.maxVertexId(), 56);
    expectNear(s.pCt, Co, 0, "centre");
    const CVector X = CVector().getcoorx();
    expectNear(m.Vertex(3)->v, Co + X * 3, 1e-5, "first vertex");
    expectNear(m.Vertex(3 + 5)->v, Co - X * 3, 1e-5, "end of the first row");
    expectUnitNormals(m, 3, 56);
    // The chain is untouched; its second vertex keeps its one edge and the new first
    // vertex has the two of its cell's corner and diagonal.
    expectNear(m.Vertex(2)->v, P(5, 5), 0, "old vertex");
    EXPECT_EQ(m.Vertex(2)->getValence(), 1);
    EXPECT_EQ(m.Vertex(3)->getValence(), 3);  // a -> b, d -> a, a -> c
}

TEST_F(LegacyMeshTest, cubeAndPlane)
{
    CBezier f;
    CLegacySurface s(f);
    CMesh m;
    ASSERT_TRUE(s.cube(&m));
    EXPECT_EQ(m.Vcount(), 8);
    EXPECT_EQ(m.Ecount(), 5);
    EXPECT_EQ(m.Tcount(), 2);
    EXPECT_EQ(m.select, CMesh::all);
    expectNear(s.pCt, P(0, 0), 0, "centre");
    for (int id = 0; id < 8; ++id) {
        const CVector c(id & 1 ? 10 : -10, id & 2 ? 10 : -10, id & 4 ? 10 : -10, 1);
        expectNear(m.Vertex(id)->v, c, 1e-9, "corner " + std::to_string(id));
        EXPECT_EQ(m.Vertex(id)->getValence(), id < 4 ? (id == 0 || id == 3 ? 3 : 2) : 0) << id;
        // All take the normal of the lower face.
        EXPECT_NEAR(std::fabs(m.Vertex(id)->n.z), 1.0, 1e-12) << id;
    }
    CMesh used;
    chain(used, {P(0, 0)});
    EXPECT_FALSE(s.cube(&used));
    EXPECT_EQ(used.Vcount(), 1);

    // The plane over the rectangle at its lower z, whichever corner comes first.
    for (const auto& [a, c] : {std::pair{P(0, 0, 0), P(10, 5, 3)}, std::pair{P(10, 5, 3), P(0, 0, 0)}}) {
        CBezier g;
        CLegacySurface t(g);
        t.plane(a, c);
        ASSERT_GE(g.C.size(), 4u);
        expectNear(g.C[0], P(0, 0, 0), 0, "C0");
        expectNear(g.C[1], P(10, 0, 0), 0, "C1");
        expectNear(g.C[2], P(0, 5, 0), 0, "C2");
        expectNear(g.C[3], P(10, 5, 0), 0, "C3");
        EXPECT_EQ(g.ncp, 1);
        EXPECT_EQ(g.ncp1, 1);
        EXPECT_EQ(g.deg, 1);
        EXPECT_EQ(g.Kn, (std::vector<double>{0, 0, 1, 1}));
        EXPECT_EQ(g.mesh.Vcount(), 0);
        expectNear(CBezier::NURBS(g.deg, g.deg1, g.C, g.ncp, g.ncp1, 0.5, 0.2, g.Kn, g.Kn1), P(5, 1, 0), 1e-12,
                   "patch point");
    }
}

TEST_F(LegacyMeshTest, markerMeshIsShownAtAPointAndLeftWhereItLies)
{
    CRender::install();
    CVector::setScreen(200, 150);
    QImage img(200, 150, QImage::Format_RGB32);
    auto draw = [&](CLegacySurface& s, CVector p) {
        img.fill(QColor(10, 20, 30));
        auto dc = CDC::fromImage(img);
        dc->SetMapMode(MM_ANISOTROPIC);  // the drawing view's mapping: logical y up
        dc->SetWindowExt(1, 1);
        dc->SetViewportExt(1, -1);
        CRender::Bdraw(dc.get());
        const int n = s.displaysphere(p, dc.get());
        CRender::Edraw(nullptr);
        return n;
    };
    CBezier f;
    f.bcolor = 0x0000C0FF;
    CLegacySurface s(f);
    // No marker mesh: nothing drawn.
    EXPECT_EQ(draw(s, P(0, 0)), 0);
    EXPECT_EQ(img.pixel(100, 75), QColor(10, 20, 30).rgb());

    CMesh marker;
    ASSERT_TRUE(s.sphere(&marker));
    s.smesh = &marker;
    const std::vector<CVector> before = marker.getVectors();
    EXPECT_GT(draw(s, s.pCt), 0);
    const QImage atCentre = img.copy();
    EXPECT_NE(atCentre, [] {
        QImage blank(200, 150, QImage::Format_RGB32);
        blank.fill(QColor(10, 20, 30));
        return blank;
    }());
    EXPECT_GT(draw(s, s.pCt + CVector(25, 0, 0, 0)), 0);
    EXPECT_NE(img, atCentre);  // drawn elsewhere
    const std::vector<CVector> after = marker.getVectors();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i)
        expectNear(after[i], before[i], 1e-9, "marker vertex " + std::to_string(i));
    // Without a frame open the renderer draws nothing.
    auto dc = CDC::fromImage(img);
    EXPECT_EQ(CLegacySurface::Render(dc.get()), 0);
}

}  // namespace

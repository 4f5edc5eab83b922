// Surfaces and volumes of the curve figure: the constructions from curves against
// points worked by hand or evaluated on the untouched input curves, the mesh a surface
// is drawn and picked through (counts, keys, unit and outward normals, updates in
// place), the light record, the box, sphere and plane, and the record of a surface.
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "figure/FigureFixture.h"
#include "geometry/TVector.h"
#include "mesh/Triangle.h"
#include "platform/File.h"
#include "platform/DC.h"
#include "platform/MemFile.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <numbers>

namespace {

using Bytes = std::vector<uint8_t>;

class SurfaceTest : public FigureTest {
protected:
    void SetUp() override
    {
        FigureTest::SetUp();
        CBezier::resetLighting();
        CBezier::EXTRUSC = 100.0f;
    }
    void TearDown() override
    {
        CBezier::resetLighting();
        CBezier::EXTRUSC = 100.0f;
        FigureTest::TearDown();
    }

    // A NURBS curve of degree d with the control points pts and the knots k (all weights 1).
    static std::unique_ptr<CBezier> curve(int d, std::vector<CVector> pts, std::vector<float> k)
    {
        return std::make_unique<CBezier>(d, pts, k, false, nullptr);
    }
    static std::unique_ptr<CBezier> segment(CVector a, CVector b) { return std::make_unique<CBezier>(a, b, 1); }

    static double dist(const CVector& a, const CVector& b)
    {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    static double norm(const CVector& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

    // The surface point of the figure's first layer at (u, v).
    static CVector at(const CBezier& s, double u, double v)
    {
        return CBezier::NURBS(s.deg, s.deg1, s.C, s.ncp, s.ncp1, u, v, s.Kn, s.Kn1);
    }

    static Bytes recordOf(CBezier& b)
    {
        CMemFile m;
        b.savefile(m);
        return m.bytes();
    }
};

// ---- loft --------------------------------------------------------------------------------

TEST_F(SurfaceTest, LoftMergesTheKnotsAndPassesThroughEverySection)
{
    const std::vector<CVector> a = {P(0, 0), P(10, 8), P(20, -6), P(30, 5), P(40, 0)};
    std::vector<CVector> b;
    for (const CVector& p : a)
        b.push_back(CVector(p.x, -p.y, 30, 1));
    auto c0 = curve(3, a, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1});
    auto c1 = curve(3, b, {0, 0, 0, 0, 0.3f, 1, 1, 1, 1});
    c1->Kn[4] = 0.3;  // the knot in double precision, as the evaluation below takes it
    // The sections as they were, to evaluate them independently of the loft.
    const std::vector<CVector> cp0 = a, cp1 = b;
    const std::vector<double> k0 = {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, k1 = {0, 0, 0, 0, 0.3, 1, 1, 1, 1};

    CBezier s;
    ASSERT_TRUE(s.surface("loft", {c0.get(), c1.get()}, 2, 0));
    const std::vector<double> merged = {0, 0, 0, 0, 0.3, 0.5, 1, 1, 1, 1};
    EXPECT_EQ(s.Kn, merged);
    for (CBezier* c : {c0.get(), c1.get()}) {
        EXPECT_EQ(c->ncp, 6);
        EXPECT_EQ(std::vector<double>(c->Kn.begin(), c->Kn.begin() + 10), merged);
    }
    EXPECT_EQ(s.ncp, 5);
    EXPECT_EQ(s.ncp1, 3);
    EXPECT_EQ(s.N, 6);
    EXPECT_EQ(s.N1, 4);
    EXPECT_EQ(s.Kn1, (std::vector<double>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(s.C.size(), 24u);
    EXPECT_FALSE(s.isSurface());

    std::vector<CVector> p0 = cp0, p1 = cp1;
    std::vector<double> u0 = k0, u1 = k1;
    for (double u : {0.0, 0.1, 0.3, 0.42, 0.5, 0.77, 1.0}) {
        EXPECT_LT(dist(at(s, u, 0.0), CBezier::NURBS(3, p0, 5, u, u0)), 1e-9) << u;
        EXPECT_LT(dist(at(s, u, 1.0), CBezier::NURBS(3, p1, 5, u, u1)), 1e-9) << u;
    }
}

TEST_F(SurfaceTest, LoftOfTwoSegmentsFollowsTheCubicAcross)
{
    // Across two sections the cubic has no bend at the start and the chord as second
    // derivative at the end: C(v) = P0 + (5/6 v + 1/6 v^3)(P1 - P0), so C(1/2) lies
    // 21/48 of the way.
    auto a = segment(P(0, 0, 0), P(10, 0, 0));
    auto b = segment(P(0, 0, 10), P(10, 0, 10));
    CBezier s;
    ASSERT_TRUE(s.surface("loft", {a.get(), b.get()}, 2, 0));
    const CVector m = at(s, 0.5, 0.5);
    EXPECT_NEAR(m.x, 5, 1e-9);
    EXPECT_NEAR(m.y, 0, 1e-9);
    EXPECT_NEAR(m.z, 10 * 21.0 / 48, 1e-9);
}

TEST_F(SurfaceTest, LoftRaisesALowerDegreeSectionFirst)
{
    auto q = curve(2, {P(0, 0), P(10, 10), P(20, 0)}, {0, 0, 0, 1, 1, 1});
    auto c = curve(3, {P(0, 0, 20), P(5, 5, 20), P(15, 5, 20), P(20, 0, 20)}, {0, 0, 0, 0, 1, 1, 1, 1});
    std::vector<CVector> qp = {P(0, 0), P(10, 10), P(20, 0)};
    std::vector<double> qk = {0, 0, 0, 1, 1, 1};
    CBezier s;
    ASSERT_TRUE(s.surface("loft", {q.get(), c.get()}, 2, 0));
    EXPECT_EQ(q->deg, 3);
    EXPECT_EQ(s.deg, 3);
    EXPECT_EQ(s.ncp, 3);
    for (double u : {0.0, 0.25, 0.6, 1.0})
        EXPECT_LT(dist(at(s, u, 0.0), CBezier::NURBS(2, qp, 3, u, qk)), 1e-9) << u;
}

TEST_F(SurfaceTest, KindsThatCannotBeBuiltLeaveAFreshFigure)
{
    auto a = segment(P(0, 0), P(10, 0));
    auto b = segment(P(0, 10), P(10, 10));
    auto c = segment(P(0, 20), P(10, 20));
    struct Case {
        const char* kind;
        std::vector<CBezier*> in;
    };
    const Case cases[] = {
        {"loft", {a.get()}},                      // one section
        {"coon", {a.get(), b.get(), c.get()}},    // a corner patch needs four curves
        {"simplerevol", {a.get()}},               // no profile
        {"twist", {a.get(), b.get()}},            // not a kind
    };
    CBezier fresh;
    const Bytes freshRecord = recordOf(fresh);
    for (const Case& k : cases) {
        CBezier s;
        EXPECT_FALSE(s.surface(k.kind, k.in, int(k.in.size()), 5)) << k.kind;
        EXPECT_EQ(s.ncp1, 0) << k.kind;
        EXPECT_EQ(s.ncp2, 0) << k.kind;
        EXPECT_EQ(s.N, 150) << k.kind;
        EXPECT_FALSE(s.tsurf) << k.kind;
        // Nothing of the half-made net stays: the figure holds what a new one holds
        // and writes a new one's record.
        EXPECT_EQ(s.C.size(), fresh.C.size()) << k.kind;
        EXPECT_EQ(s.C.capacity(), 0u) << k.kind;
        EXPECT_EQ(recordOf(s), freshRecord) << k.kind;
    }
}

// A curve holds no surface net: a drawing of many curves and circles must not carry
// a net each (it once took 425 KB a figure, 42 GB for 100,000 circles). A thousand
// of each kind, kept alive together, hold no net point between them, while a surface
// made from two of them holds exactly the points of its net.
TEST_F(SurfaceTest, CurvesAndCirclesHoldNoSurfaceNet)
{
    auto readBack = [](CBezier& c) {
        CMemFile m(recordOf(c));
        return std::make_unique<CBezier>(m);
    };
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<CBezier>()>>> kinds = {
        {"new figure", [] { return std::make_unique<CBezier>(); }},
        {"segment", [] { return segment(P(0, 0), P(10, 0)); }},
        {"nurbs curve", [] { return curve(3, {P(0, 0), P(10, 8), P(20, -6), P(30, 5)}, {0, 0, 0, 0, 1, 1, 1, 1}); }},
        {"circle", [] { return std::make_unique<CCercle>(P(5, 5), 3.0f, false); }},
        {"circle through three points", [] { return std::make_unique<CCercle>(P(1, 0), P(0, 1), P(-1, 0), false); }},
        {"curve read back", [&] {
             auto c = segment(P(0, 0), P(4, 3));
             return readBack(*c);
         }},
        {"copy", [] {
             CCercle c(P(0, 0), 2.0f, false);
             return std::unique_ptr<CBezier>(static_cast<CBezier*>(c.generateCopy()));
         }},
    };
    for (const auto& [kind, make] : kinds) {
        std::vector<std::unique_ptr<CBezier>> figures;
        std::size_t netBytes = 0;
        for (int i = 0; i < 1000; ++i) {
            figures.push_back(make());
            netBytes += figures.back()->C.capacity() * sizeof(CVector);
        }
        EXPECT_EQ(netBytes, 0u) << kind;
    }
    auto a = segment(P(0, 0), P(10, 0));
    auto b = segment(P(0, 10), P(10, 10));
    CBezier s;
    ASSERT_TRUE(s.surface("loft", {a.get(), b.get()}, 2, 0));
    EXPECT_EQ(s.C.size(), s.netSize());
    EXPECT_EQ(s.C.size(), 2u * 4u);  // two points a row, the loft's four rows
}

// ---- revolution --------------------------------------------------------------------------

TEST_F(SurfaceTest, RevolvedSegmentIsACylinderWithRadialNormals)
{
    auto axis = segment(P(0, 0, 0), P(0, 10, 0));
    auto profile = segment(P(10, 0, 0), P(10, 5, 0));
    for (const char* kind : {"simplerevol", "revol"}) {
        CBezier s;
        ASSERT_TRUE(s.surface(kind, {axis.get(), profile.get()}, 2, 0)) << kind;
        EXPECT_EQ(s.ncp, 1);
        EXPECT_EQ(s.ncp1, 8);
        EXPECT_EQ(s.deg1, 2);
        // The nine points of the first profile point: the square of half-side 10 about
        // the axis, turning from +x towards -z, weights 1/sqrt 2 at the corners.
        const double r = 1 / std::sqrt(2.0);
        const CVector ring[9] = {P(10, 0, 0),  P(10, 0, -10), P(0, 0, -10), P(-10, 0, -10), P(-10, 0, 0),
                                 P(-10, 0, 10), P(0, 0, 10),  P(10, 0, 10), P(10, 0, 0)};
        for (int k = 0; k < 9; ++k) {
            EXPECT_LT(dist(s.C[std::size_t(2 * k)], ring[k]), 1e-12) << k;
            EXPECT_NEAR(s.C[std::size_t(2 * k)].w, k % 2 ? r : 1.0, 1e-12) << k;
            EXPECT_NEAR(s.C[std::size_t(2 * k + 1)].y, 5, 1e-12) << k;
        }
        s.surface(nullptr);
        ASSERT_EQ(s.mesh.Vcount(), 2 * 11);
        for (CVertex* v : s.mesh.getVertexList()) {
            EXPECT_NEAR(std::hypot(v->v.x, v->v.z), 10, 1e-9);
            EXPECT_NEAR(norm(v->n), 1, 1e-9);
            EXPECT_NEAR(v->n.y, 0, 1e-9);
            // Parallel to the radius.
            EXPECT_NEAR(std::abs(v->n.x * v->v.x + v->n.z * v->v.z), 10, 1e-9);
        }
    }
}

// ---- extrusions and thickness --------------------------------------------------------------

TEST_F(SurfaceTest, StraightExtrusionMovesTheSecondRowAlongTheViewZ)
{
    auto c = curve(2, {P(0, 0), P(10, 20), P(30, 0)}, {0, 0, 0, 1, 1, 1});
    CBezier::EXTRUSC = 40;
    CBezier s;
    ASSERT_TRUE(s.surface("extrus", {c.get()}, 1, 0));
    EXPECT_EQ(s.ncp, 2);
    EXPECT_EQ(s.ncp1, 1);
    EXPECT_EQ(s.N, 2);
    EXPECT_EQ(s.Kn1, (std::vector<double>{0, 0, 1, 1}));
    const CVector row0[3] = {P(0, 0), P(10, 20), P(30, 0)};
    for (int i = 0; i < 3; ++i) {
        EXPECT_LT(dist(s.C[std::size_t(i)], row0[i]), 1e-12);
        EXPECT_LT(dist(s.C[std::size_t(3 + i)], CVector(row0[i].x, row0[i].y, 40, 1)), 1e-12);
    }
}

TEST_F(SurfaceTest, SweepCarriesTheProfileAlongThePathSquareToIt)
{
    // A straight profile along a straight path keeps its direction all the way.
    auto profile = segment(P(0, -5), P(0, 5));
    auto path = curve(1, {P(0, 0), P(10, 10), P(20, 20)}, {0, 0, 0.5f, 1, 1});
    CBezier s;
    ASSERT_TRUE(s.surface("extrus2", {profile.get(), path.get()}, 2, 0));
    EXPECT_LT(dist(at(s, 0, 0.5), P(10, 5)), 1e-6);
    EXPECT_LT(dist(at(s, 1, 0.5), P(10, 15)), 1e-6);
    EXPECT_LT(dist(at(s, 0, 1), P(20, 15)), 1e-6);
    EXPECT_LT(dist(at(s, 1, 1), P(20, 25)), 1e-6);

    // A circle in the plane of a bending path is turned to stand square to it: a tube
    // of the circle's radius round the path, from its start to its end.
    for (const char* kind : {"extrus2", "gextrusion"}) {
        SCOPED_TRACE(kind);
        CBezier copy;
        copy.copy(std::make_unique<CCercle>(P(0, 0), 10.0, false).get());
        auto bend = curve(3, {P(0, 0), P(100, 100), P(200, -50), P(300, 50)}, {0, 0, 0, 0, 1, 1, 1, 1});
        CBezier tube;
        ASSERT_TRUE(tube.surface(kind, {&copy, bend.get()}, 2, 0));
        std::vector<CVector> line;
        for (int k = 0; k <= 2000; ++k) {
            std::vector<double> knots(bend->Kn.begin(), bend->Kn.begin() + bend->knotsInUse());
            line.push_back(CBezier::NURBS(bend->deg, bend->CP, bend->ncp, k / 2000.0, knots));
        }
        double nearest = 1e300, farthest = 0;
        for (int i = 0; i <= 20; ++i)
            for (int j = 0; j <= 20; ++j) {
                const CVector p = at(tube, tube.Kn[std::size_t(tube.deg)] +
                                               (tube.Kn[std::size_t(tube.ncp) + 1] - tube.Kn[std::size_t(tube.deg)]) * i / 20.0,
                                     j / 20.0);
                double d = 1e300;
                for (const CVector& q : line)
                    d = std::min(d, dist(p, q));
                nearest = std::min(nearest, d);
                farthest = std::max(farthest, d);
            }
        EXPECT_GT(nearest, 9.5);
        EXPECT_LT(farthest, 10.5);
        EXPECT_LT(dist(at(tube, tube.Kn[std::size_t(tube.deg)], 1), P(300, 50)), 10.2) << "the tube reaches the end";
    }
}

TEST_F(SurfaceTest, SweepScaleStaysBoundedAtASharpBend)
{
    // The bend at (10, 0) points along -y: the scale 1/cos(-90 degrees) would be 1e16.
    auto profile = segment(P(0, -5), P(0, 5));
    auto path = curve(1, {P(0, 0), P(10, 0), P(20, 10)}, {0, 0, 0.5f, 1, 1});
    CBezier s;
    ASSERT_TRUE(s.surface("extrus2", {profile.get(), path.get()}, 2, 0));
    for (const CVector& p : s.C)
        EXPECT_LT(std::abs(p.x) + std::abs(p.y), 400) << p.x << " " << p.y;
}

TEST_F(SurfaceTest, ThicknessIsTheSameAtTheRowEndsAndInside)
{
    // A flat loft with three points a row: the second layer lies 5 off everywhere, on
    // one side.
    auto a = curve(1, {P(0, 0), P(15, 0), P(30, 0)}, {0, 0, 0.5f, 1, 1});
    auto b = curve(1, {P(0, 20), P(15, 20), P(30, 20)}, {0, 0, 0.5f, 1, 1});
    CBezier s;
    ASSERT_TRUE(s.surface("loft", {a.get(), b.get()}, 2, 5));
    EXPECT_EQ(s.ncp2, 1);
    EXPECT_EQ(s.deg2, 1);
    EXPECT_EQ(s.N2, 1);
    EXPECT_EQ(s.Kn2, (std::vector<double>{0, 0, 1, 1}));
    const std::size_t layer = std::size_t(s.ncp + 1) * std::size_t(s.ncp1 + 1);
    ASSERT_EQ(s.C.size(), 2 * layer);
    for (std::size_t q = 0; q < layer; ++q) {
        const CVector& p = s.C[q];
        const CVector& o = s.C[layer + q];
        EXPECT_NEAR(o.z - p.z, 5, 1e-9) << q;
        EXPECT_NEAR(o.x, p.x, 1e-9) << q;
        EXPECT_NEAR(o.y, p.y, 1e-9) << q;
    }
    // Drawn, the volume has its six faces: 3 x 4 cells top and bottom, 3 x 1 and 4 x 1
    // on the sides.
    s.surface(nullptr);
    const int N = s.N, N1 = s.N1;
    EXPECT_EQ(s.mesh.Vcount(), (N + 1) * (N1 + 1) * 2);
    EXPECT_EQ(s.mesh.Tcount(), 2 * (2 * N * N1 + 2 * N + 2 * N1));
}

// ---- tessellation ----------------------------------------------------------------------------

TEST_F(SurfaceTest, MeshCountsOfPlaneBoxGridAndSphere)
{
    CFigure rect;
    chain(rect.mesh, {P(0, 0), P(50, 0), P(50, 20), P(0, 20)});
    struct Case {
        const char* name;
        std::function<void(CBezier&)> make;
        int vertices, edges, triangles;
    };
    const Case cases[] = {
        {"plane", [&](CBezier& b) { b.plane(&rect); }, 4, 5, 2},
        {"box", [](CBezier& b) { b.cube(P(0, 0), 100); }, 8, 30, 12},
        {"grid", [&](CBezier& b) {
             b.plane(&rect);
             b.N = 20;
             b.N1 = 10;
         }, 231, 1000, 400},
        {"sphere", [](CBezier& b) { b.sphere(P(0, 0), 100); }, 54, 5 * 8 * 5, 80},
    };
    for (const Case& c : cases) {
        CBezier b;
        c.make(b);
        EXPECT_FALSE(b.isSurface()) << c.name;
        b.surface(nullptr);
        EXPECT_TRUE(b.isSurface()) << c.name;
        EXPECT_EQ(b.mesh.Vcount(), c.vertices) << c.name;
        EXPECT_EQ(b.mesh.Ecount(), c.edges) << c.name;
        EXPECT_EQ(b.mesh.Tcount(), c.triangles) << c.name;
        // The keys are the ids 0 .. count - 1.
        EXPECT_EQ(b.mesh.maxVertexId(), c.vertices - 1) << c.name;
    }
    CBezier g;
    g.plane(&rect);
    g.N = 20;
    g.N1 = 10;
    g.surface(nullptr);
    // Sample (20, 10) is the far corner; sample (3, 1) has key 3 + 21.
    EXPECT_LT(dist(g.mesh.Vertex(230)->v, P(50, 20)), 1e-9);
    EXPECT_FLOAT_EQ(g.mesh.Vertex(230)->un, 1.0f);
    EXPECT_FLOAT_EQ(g.mesh.Vertex(230)->vn, 1.0f);
    EXPECT_LT(dist(g.mesh.Vertex(24)->v, P(7.5, 2)), 1e-9);
}

TEST_F(SurfaceTest, SphereNormalsAreUnitAndOutwardPolesIncluded)
{
    CBezier s;
    const CVector centre = P(30, -20, 5);
    s.sphere(centre, 100);
    EXPECT_LT(dist(s.CP[0], P(130, -20, 5)), 1e-9);
    EXPECT_LT(dist(s.CP[4], P(-70, -20, 5)), 1e-9);
    EXPECT_LT(dist(s.CP[2], P(30, 80, 5)), 1e-9);
    s.surface(nullptr);
    ASSERT_EQ(s.mesh.Vcount(), 54);
    for (CVertex* v : s.mesh.getVertexList()) {
        EXPECT_NEAR(dist(v->v, centre), 100, 1e-6) << "sample " << v->sit << " lies on the sphere";
        ASSERT_TRUE(std::isfinite(v->n.x) && std::isfinite(v->n.y) && std::isfinite(v->n.z)) << v->sit;
        EXPECT_NEAR(norm(v->n), 1, 1e-9) << v->sit;
        const CVector r(v->v.x - centre.x, v->v.y - centre.y, v->v.z - centre.z, 0);
        EXPECT_GT(v->n.x * r.x + v->n.y * r.y + v->n.z * r.z, 0) << v->sit;
    }
}

TEST_F(SurfaceTest, BoxAndPlaneNets)
{
    CBezier box;
    box.cube(P(0, 0, 0), 100);
    ASSERT_EQ(box.C.size(), 8u);
    EXPECT_LT(dist(box.C[0], P(-100, -100, -100)), 1e-12);
    EXPECT_LT(dist(box.C[5], P(100, -100, 100)), 1e-12);
    EXPECT_LT(dist(box.C[7], P(100, 100, 100)), 1e-12);
    box.surface(nullptr);
    EXPECT_NEAR(box.box.min().x, -100, 1e-12);
    EXPECT_NEAR(box.box.max().z, 100, 1e-12);

    CFigure rect;
    chain(rect.mesh, {P(0, 0), P(50, 0), P(50, 20), P(0, 20)});
    CBezier plane;
    plane.plane(&rect);
    const CVector order[4] = {P(0, 0), P(50, 0), P(0, 20), P(50, 20)};
    for (int k = 0; k < 4; ++k)
        EXPECT_LT(dist(plane.C[std::size_t(k)], order[k]), 1e-12) << k;
    plane.surface(nullptr);
    double area = 0;
    for (auto it = plane.mesh.tbegin(); it != plane.mesh.tend(); ++it) {
        const CTriangle* t = *it;
        const CVector e1(t->sjt->v.x - t->sit->v.x, t->sjt->v.y - t->sit->v.y, 0, 0);
        const CVector e2(t->skt->v.x - t->sit->v.x, t->skt->v.y - t->sit->v.y, 0, 0);
        area += std::abs(e1.x * e2.y - e1.y * e2.x) / 2;
    }
    EXPECT_NEAR(area, 1000, 1e-9);
    for (CVertex* v : plane.mesh.getVertexList()) {
        EXPECT_NEAR(std::abs(v->n.z), 1, 1e-12);
        EXPECT_NEAR(v->n.x, 0, 1e-12);
    }
}

TEST_F(SurfaceTest, RecomputeMovesTheVerticesInPlaceAndRenewsTheBox)
{
    CBezier box;
    box.cube(P(0, 0, 0), 100);
    box.surface(nullptr);
    const std::vector<CVertex*> before = box.mesh.getVertexList();
    const int edges = box.mesh.Ecount();
    // A second draw without redraw changes nothing.
    box.surface(nullptr);
    EXPECT_EQ(box.mesh.getVertexList(), before);
    // The net moved 1000 along x: the same vertices follow, still held by the triangles.
    for (CVector& p : box.C)
        p.x += 1000;
    box.redraw = true;
    box.surface(nullptr);
    EXPECT_EQ(box.mesh.getVertexList(), before);
    EXPECT_EQ(box.mesh.Ecount(), edges);
    EXPECT_NEAR(box.box.min().x, 900, 1e-9);
    for (auto it = box.mesh.tbegin(); it != box.mesh.tend(); ++it)
        EXPECT_GE((*it)->sit->v.x, 900);
}

// ---- light ----------------------------------------------------------------------------------

TEST_F(SurfaceTest, LightRecordTakesTheStaticsAndTheFillColour)
{
    EXPECT_DOUBLE_EQ(CBezier::S_spec.g, 0.5);
    EXPECT_DOUBLE_EQ(CBezier::M_spec.b, 0.5);
    // The start light: ambient 0.3 under a diffuse 0.7 from far above, gloss 1.
    EXPECT_DOUBLE_EQ(CBezier::S_diff.r, 0.7);
    EXPECT_DOUBLE_EQ(CBezier::G_amb.g, 0.3);
    EXPECT_DOUBLE_EQ(CBezier::lsou.z, 100000);
    EXPECT_FLOAT_EQ(CBezier::m_gls, 1);
    EXPECT_TRUE(CBezier::dtri);

    CBezier b;
    b.cube(P(0, 0), 10);
    b.bcolor = RGB(255, 128, 0);
    b.setFillAlpha(0.25);
    b.surface(nullptr);
    EXPECT_DOUBLE_EQ(b.shadingLight().M_diff.r, 1.0);
    EXPECT_DOUBLE_EQ(b.shadingLight().M_diff.g, 128.0 / 255);
    EXPECT_DOUBLE_EQ(b.shadingLight().M_diff.b, 0.0);
    EXPECT_DOUBLE_EQ(b.shadingLight().M_amb.g, 128.0 / 255);
    EXPECT_DOUBLE_EQ(b.shadingLight().G_amb.b, 0.3);
    EXPECT_FLOAT_EQ(b.shadingLight().alpha, 0.25f);
    EXPECT_EQ(b.mesh.s_light(), &b.shadingLight());

    // A change of the statics reaches the record at the next draw.
    CBezier::M_spec = CCVector(0.2, 0.3, 0.4);
    CBezier::m_gls = 12;
    EXPECT_DOUBLE_EQ(b.shadingLight().M_spec.r, 0.5);
    b.surface(nullptr);
    EXPECT_DOUBLE_EQ(b.shadingLight().M_spec.g, 0.3);
    EXPECT_FLOAT_EQ(b.shadingLight().m_gls, 12);
}

// ---- record ---------------------------------------------------------------------------------

TEST_F(SurfaceTest, SurfacesReadBackWithTheirNetsAndWriteTheSameBytes)
{
    auto axis = segment(P(0, 0, 0), P(0, 10, 0));
    auto profile = segment(P(10, 0, 0), P(10, 5, 0));
    auto s0 = curve(3, {P(0, 0), P(10, 8), P(20, -6), P(30, 5), P(40, 0)}, {0, 0, 0, 0, 0.5f, 1, 1, 1, 1});
    auto s1 = curve(3, {P(0, 0, 30), P(10, -8, 30), P(20, 6, 30), P(30, 5, 30), P(40, 0, 30)},
                    {0, 0, 0, 0, 0.3f, 1, 1, 1, 1});
    auto ex = curve(2, {P(0, 0), P(10, 20), P(30, 0)}, {0, 0, 0, 1, 1, 1});

    std::vector<std::unique_ptr<CBezier>> made;
    made.push_back(std::make_unique<CBezier>());
    ASSERT_TRUE(made.back()->surface("loft", {s0.get(), s1.get()}, 2, 0));
    made.push_back(std::make_unique<CBezier>());
    ASSERT_TRUE(made.back()->surface("simplerevol", {axis.get(), profile.get()}, 2, 0));
    made.push_back(std::make_unique<CBezier>());
    ASSERT_TRUE(made.back()->surface("extrus", {ex.get()}, 1, 3));
    made.push_back(std::make_unique<CBezier>());
    made.back()->cube(P(5, 5, 5), 20);

    for (auto& m : made) {
        CBezier& s = *m;
        s.surface(nullptr);
        const Bytes first = recordOf(s);
        CMemFile in(first, "drawing.zar");
        CBezier back(in);
        EXPECT_EQ(in.GetPosition(), int64_t(first.size()));
        EXPECT_TRUE(back.isSurface());
        EXPECT_EQ(back.ncp, s.ncp);
        EXPECT_EQ(back.ncp1, s.ncp1);
        EXPECT_EQ(back.ncp2, s.ncp2);
        EXPECT_EQ(back.deg1, s.deg1);
        EXPECT_EQ(back.deg2, s.deg2);
        EXPECT_EQ(back.Kn, s.Kn);
        EXPECT_EQ(back.Kn1, s.Kn1);
        EXPECT_EQ(back.Kn2, s.Kn2);
        ASSERT_EQ(back.C.size(), s.netSize());
        for (std::size_t q = 0; q < s.netSize(); ++q) {
            EXPECT_LT(dist(back.C[q], s.C[q]), 1e-15) << q;
            EXPECT_EQ(back.C[q].w, s.C[q].w) << q;
        }
        EXPECT_EQ(back.mesh.Vcount(), s.mesh.Vcount());
        EXPECT_EQ(back.mesh.Tcount(), s.mesh.Tcount());
        // Opened and saved again: the same bytes, and so once more.
        back.surface(nullptr);
        const Bytes second = recordOf(back);
        EXPECT_EQ(second, first);
        CMemFile in2(second, "drawing.zar");
        CBezier again(in2);
        EXPECT_EQ(recordOf(again), second);
        // The walk over the record ends where the reader ends.
        CMemFile walk(first, "drawing.zar");
        CBezier skipper;
        EXPECT_EQ(skipper.Readfile(walk), int64_t(first.size()));
    }
}

TEST_F(SurfaceTest, DamagedSurfaceCountsAreRefused)
{
    CBezier box;
    box.cube(P(0, 0, 0), 10);
    box.surface(nullptr);
    const Bytes good = recordOf(box);
    auto put = [](Bytes b, std::size_t at, int32_t v) {
        std::memcpy(&b[at], &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"net rows beyond the file", put(good, 16, 1 << 30)},
        {"net layers beyond the file", put(good, 20, 2000000000)},
        {"three huge directions", put(put(put(good, 12, 2000000000), 16, 2000000000), 20, 2000000000)},
        {"negative layers", put(good, 20, -3)},
        {"knots too few for the degree", put(good, 32, 5)},
        {"samples beyond any drawing", put(put(good, 0, 1 << 20), 4, 1 << 20)},
        {"cut inside the net", Bytes(good.begin(), good.begin() + 90 + 32 + 4 * 32)},
    };
    for (const Case& c : cases) {
        CMemFile in(c.bytes, "drawing.zar");
        CBezier b;
        try {
            b.openfile(in);
            ADD_FAILURE() << c.what << ": read";
        } catch (const CFileException& e) {
            EXPECT_NE(std::string(e.what()).find("drawing.zar"), std::string::npos) << c.what;
        }
        EXPECT_FALSE(b.isSurface()) << c.what;
        CMemFile walk(c.bytes, "drawing.zar");
        CBezier skipper;
        EXPECT_THROW(skipper.Readfile(walk), CFileException) << c.what;
    }
}

}  // namespace

namespace {

TEST_F(SurfaceTest, MovesAndBoxQueriesKeepTheSurfaceMesh)
{
    CBezier box;
    box.cube(P(0, 0, 0), 100);
    box.surface(nullptr);
    const std::vector<CVertex*> before = box.mesh.getVertexList();
    // The box of the figure on a device context: the mesh stays the surface's.
    QImage img(64, 64, QImage::Format_RGB32);
    auto dc = CDC::fromImage(img);
    box.getbox(dc.get());
    EXPECT_EQ(box.mesh.getVertexList(), before);
    EXPECT_EQ(box.mesh.Tcount(), 12);
    // A move through the world matrix carries the net; the next draw follows in place.
    CTVector tv;
    tv.pushTransform();
    tv.pushUnit();
    tv.Translate(CVector(10, 20, 30, 0));
    tv.endT();
    box.UpdateMesh();
    tv.popTransform();
    EXPECT_LT(dist(box.C[0], P(-90, -80, -70)), 1e-9);
    box.draw(dc.get());
    EXPECT_EQ(box.mesh.getVertexList(), before);
    EXPECT_EQ(box.mesh.Tcount(), 12);
    EXPECT_NEAR(box.box.min().x, -90, 1e-9);
    EXPECT_NEAR(box.box.max().z, 130, 1e-9);
}

}  // namespace

namespace {

// A stand-in renderer: the regions it was handed.
std::vector<CMesh*> g_regions;

TEST_F(SurfaceTest, SurfaceMeshGoesToTheRendererOnceAndIsShadedNotStroked)
{
    g_regions.clear();
    CMesh::addRegionHook = [](CRender*, CMesh* m) { g_regions.push_back(m); };
    CMesh::setRender(reinterpret_cast<CRender*>(&g_regions));
    QImage img(400, 400, QImage::Format_RGB32);
    img.fill(Qt::white);
    const QImage blank = img.copy();
    auto dc = CDC::fromImage(img);
    // The cube's middle on the image's middle pixel.
    const CPoint mid(CVector(0, 0, 0, 1));
    dc->SetWindowOrg(mid.x - 200, mid.y - 200);
    {
        CBezier b;
        b.cube(P(0, 0, 0), 100);
        // The renderer's frame is open while its depth buffer exists.
        float depth = 0;
        CMesh::zbuffer = &depth;
        b.surface(dc.get());
        b.surface(dc.get());
        CMesh::zbuffer = nullptr;
        EXPECT_EQ(g_regions, std::vector<CMesh*>{&b.mesh});
        // The renderer shades it at the frame's end: nothing is stroked into the context.
        EXPECT_EQ(img, blank);
        EXPECT_TRUE(b.mesh.redraw);
        // Outside a frame its edges show it, and the next frame is not asked to shade it.
        b.surface(dc.get());
        EXPECT_NE(img, blank);
        EXPECT_FALSE(b.mesh.redraw);
    }
    CMesh::addRegionHook = nullptr;
    CMesh::setRender(nullptr);
}

TEST_F(SurfaceTest, CornerPatchPassesThroughTheFourCorners)
{
    auto a = segment(P(0, 0), P(40, 0));
    auto b = segment(P(0, 30, 10), P(40, 30, 10));
    auto c = segment(P(0, 0), P(0, 30, 10));
    auto d = segment(P(40, 0), P(40, 30, 10));
    CBezier s;
    ASSERT_TRUE(s.surface("coon", {a.get(), b.get(), c.get(), d.get()}, 4, 0));
    EXPECT_EQ(s.ncp, 3);
    EXPECT_EQ(s.ncp1, 3);
    // Rows of the grid are the curves' ends: fg[0]'s first and last, then fg[1]'s.
    EXPECT_LT(dist(at(s, 0, 0), P(0, 0)), 1e-9);
    EXPECT_LT(dist(at(s, 1, 0), P(40, 0)), 1e-9);
    EXPECT_LT(dist(at(s, 0, 1), P(0, 30, 10)), 1e-9);
    EXPECT_LT(dist(at(s, 1, 1), P(40, 30, 10)), 1e-9);
}

}  // namespace

namespace {

// A 200 x 100 plane sampled in two by one cells of 100 x 100 drawing units (pixels in
// the fresh view), the coarse kind whose cells a click lands well inside.
std::unique_ptr<CBezier> coarsePlane()
{
    CFigure rect;
    std::vector<CVertex*> v;
    for (const CVector& p : {CVector(0, 0, 0, 1), CVector(200, 0, 0, 1), CVector(200, 100, 0, 1), CVector(0, 100, 0, 1)})
        v.push_back(rect.mesh.addVertex(new CVertex(p, float(v.size()), 0, -1), false));
    for (std::size_t i = 0; i + 1 < v.size(); ++i)
        new CEdge(v[i], v[i + 1], -1);
    auto b = std::make_unique<CBezier>();
    b->plane(&rect);
    b->N = 2;
    b->N1 = 1;
    b->surface(nullptr);
    return b;
}

CVector pixelPoint(int x, int y) { return CVector(CPoint(x, y)); }

}  // namespace

// Picking a surface: a click inside a cell, far from every mesh edge, picks it; a click
// near a sample line of a surface seen edge-on, past the line's end where no edge or
// sample is within reach, picks it by the iso-line test; a click beside it does not.
// The mesh's own edge test answers neither click. Its control points are the points
// of its net and can be grabbed, which leaves its samples where they are.
TEST_F(SurfaceTest, ClicksInsideACellOrNearASampleLinePickTheSurface)
{
    auto s = coarsePlane();
    ASSERT_TRUE(s->isSurface());
    ASSERT_GT(s->mesh.Tcount(), 0);
    const CPoint a = CPoint(CVector(0, 0, 0, 1)), b = CPoint(CVector(200, 100, 0, 1));
    // At (50, 20) in the first cell of 100 x 100: 20 pixels from its sides and 21 from
    // either diagonal, twice the edge pick distance.
    const CPoint inside(a.x + (b.x - a.x) / 4, a.y + (b.y - a.y) / 5);
    s->select = null;
    EXPECT_FALSE(s->CFigure::PtinRegion(pixelPoint(inside.x, inside.y))) << "an edge is within reach";
    s->select = null;
    s->click = false;
    EXPECT_TRUE(s->PtinRegion(pixelPoint(inside.x, inside.y)));
    EXPECT_TRUE(s->click);
    EXPECT_EQ(s->select, full);
    const CPoint beside(std::max(a.x, b.x) + 60, (a.y + b.y) / 2);
    EXPECT_FALSE(s->PtinRegion(pixelPoint(beside.x, beside.y)));

    // Seen edge-on (the plane turned a quarter about x): no facet has an area on screen,
    // the sample line of the near row is what a click finds.
    CTVector t;
    t.pushTransform();
    t.pushUnit();
    t.TRotatex(std::numbers::pi / 2);
    t.endT();
    s->UpdateMesh();
    t.popTransform();
    s->draw(nullptr);
    // 15 pixels past the first sample of the near row and 2 beside its line: beyond the
    // 10 pixels of the edge and sample picks, within the iso-line test's reach.
    const CPoint lineA = CPoint(s->mesh.Vertex(0)->v), lineB = CPoint(s->mesh.Vertex(1)->v);
    const double ux = lineA.x - lineB.x, uy = lineA.y - lineB.y, ul = std::hypot(ux, uy);
    ASSERT_GT(ul, 40);
    const CPoint pastEnd(lineA.x + int(std::lround((15 * ux - 2 * uy) / ul)),
                         lineA.y + int(std::lround((15 * uy + 2 * ux) / ul)));
    s->select = null;
    EXPECT_FALSE(s->CFigure::PtinRegion(pixelPoint(pastEnd.x, pastEnd.y))) << "an edge is within reach";
    s->select = null;
    EXPECT_TRUE(s->PtinRegion(pixelPoint(pastEnd.x, pastEnd.y)));
    EXPECT_EQ(s->select, full);

    // The net's corner (200, 100) is a control point of the surface.
    auto n = coarsePlane();
    const std::vector<CVector> before = n->mesh.getVectors();
    std::size_t corner = n->C.size();
    for (std::size_t i = 0; i < n->C.size(); ++i)
        if (std::hypot(n->C[i].x - 200, n->C[i].y - 100) < 1e-9)
            corner = i;
    ASSERT_LT(corner, n->C.size());
    const CPoint c = CPoint(n->C[corner]);
    n->select = full;
    EXPECT_TRUE(n->PtinNode(pixelPoint(c.x + 8, c.y - 8), 0));
    EXPECT_EQ(n->select, pnt);
    EXPECT_FALSE(n->PtinNode(pixelPoint(c.x + 40, c.y + 40), 0));
    const std::vector<CVector> after = n->mesh.getVectors();
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_NEAR(std::hypot(after[i].x - before[i].x, after[i].y - before[i].y), 0, 1e-9) << i;
}

// Two-curve surfaces: the knot merge of the ruled surface (cases by hand, curves left
// as they were, rows tracing the curves), the surface of revolution's net, weights and
// distances from the axis, and the one-sample evaluation into the mesh.
#include "legacy/LegacySurface.h"

#include "figure/FigureFixture.h"
#include "legacy/CurveCompare.h"

#include <cmath>

namespace {

using LegacyTwoCurveTest = FigureTest;

// The count is taken before cp is moved from; the other order would store the size of an emptied
// vector. For a curve ncp is the number of points, while for a surface it is the last index.
void setCurve(CBezier& f, int deg, std::vector<CVector> cp, std::vector<double> kn)
{
    f.deg = deg;
    f.ncp = int(cp.size());
    f.CP = std::move(cp);
    f.Kn = std::move(kn);
}

// A zigzag with x in steps of 15, y alternating by 10 and z rising by 1. Only the second point
// takes the weight: line(3, 0, 2.5) gives (0, 0, 0), (15, 10, 1) with weight 2.5, and (30, 0, 2).
std::vector<CVector> line(int count, double y, double w = 1)
{
    std::vector<CVector> p;
    for (int i = 0; i < count; ++i)
        p.push_back(CVector(15 * i, y + (i % 2) * 10, i, i == 1 ? w : 1));
    return p;
}

TEST_F(LegacyTwoCurveTest, ruledSurfaceMergesTheKnotsOfBothCurves)
{
    struct Case {
        const char* what;
        int d1;
        std::vector<CVector> p1;
        std::vector<double> k1;
        int d2;
        std::vector<CVector> p2;
        std::vector<double> k2;
        // The expected result: the common degree, which is the higher of the two, and the knot
        // vector shared by both curves and the surface.
        int deg;
        std::vector<double> merged;
    };
    // A merged vector holds each knot as often as the curve that has it more often, once both have
    // the same degree. In "quadratics" 0.5 stays double from the first curve, and 0.3 and 0.7 come
    // from the second. In the last case the quadratic is raised to degree 3 first, so its end
    // knots go from three to four.
    const Case cases[] = {
        {"same knots", 2, line(4, 0), {0, 0, 0, 0.5, 1, 1, 1}, 2, line(4, 50), {0, 0, 0, 0.5, 1, 1, 1}, 2,
         {0, 0, 0, 0.5, 1, 1, 1}},
        {"cubics", 3, line(5, 0), {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, line(5, 50), {0, 0, 0, 0, 0.25, 1, 1, 1, 1}, 3,
         {0, 0, 0, 0, 0.25, 0.5, 1, 1, 1, 1}},
        {"quadratics", 2, line(5, 0), {0, 0, 0, 0.5, 0.5, 1, 1, 1}, 2, line(5, 50), {0, 0, 0, 0.3, 0.7, 1, 1, 1}, 2,
         {0, 0, 0, 0.3, 0.5, 0.5, 0.7, 1, 1, 1}},
        {"knot vectors of different length", 3, line(4, 0), {0, 0, 0, 0, 1, 1, 1, 1}, 3, line(5, 50),
         {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
        {"weighted quadratic and cubic", 2, line(3, 0, 2.5), {0, 0, 0, 1, 1, 1}, 3, line(5, 50),
         {0, 0, 0, 0, 0.5, 1, 1, 1, 1}, 3, {0, 0, 0, 0, 0.5, 1, 1, 1, 1}},
    };
    for (const Case& k : cases) {
        // Fresh figures for each case, because surface() rewrites the degree, knots and points of
        // both curves it is given.
        CBezier f, a, c;
        setCurve(a, k.d1, k.p1, k.k1);
        setCurve(c, k.d2, k.p2, k.k2);
        CLegacySurface s(f);
        ASSERT_TRUE(s.surface(&a, &c)) << k.what;
        EXPECT_EQ(a.Kn, k.merged) << k.what;
        EXPECT_EQ(c.Kn, k.merged) << k.what;
        EXPECT_EQ(f.Kn, k.merged) << k.what;
        EXPECT_EQ(a.deg, k.deg) << k.what;
        EXPECT_EQ(c.deg, k.deg) << k.what;
        // Points follow from knots and degree: "cubics" has 10 knots, so 10 - 3 - 1 = 6 points in
        // each curve.
        const int count = int(k.merged.size()) - k.deg - 1;
        EXPECT_EQ(a.ncp, count) << k.what;
        EXPECT_EQ(c.ncp, count) << k.what;
        // The surface stores last indices: count - 1 along u, and 1 across for its two rows. The
        // net therefore holds 2 * count points.
        EXPECT_EQ(f.ncp, count - 1) << k.what;
        EXPECT_EQ(f.ncp1, 1) << k.what;
        EXPECT_TRUE(f.tsurf) << k.what;
        EXPECT_FALSE(f.surf) << k.what;
        ASSERT_EQ(int(f.C.size()), 2 * count) << k.what;
        EXPECT_EQ(f.ptend.size(), f.C.size()) << k.what;  // the net's handles
        // The curves are those they were, and the surface's rows trace them.
        expectSameCurve(k.d1, k.p1, k.k1, a.deg, a.CP, a.Kn, k.what);
        expectSameCurve(k.d2, k.p2, k.k2, c.deg, c.CP, c.Kn, k.what);
        // Steps of 1/20 land on the interior knots 0.25, 0.3, 0.5 and 0.7 as well as between them
        // and at both ends. The reference points come from the case's own data, since a and c now
        // hold the merged form.
        for (int i = 0; i <= 20; ++i) {
            const double u = i / 20.0;
            std::vector<CVector> p1 = k.p1, p2 = k.p2;
            std::vector<double> k1 = k.k1, k2 = k.k2;
            const CVector c1 = CBezier::NURBS(k.d1, p1, int(p1.size()), u, k1);
            const CVector c2 = CBezier::NURBS(k.d2, p2, int(p2.size()), u, k2);
            // Row 0 belongs to the first curve and is reached at v = 0; the second curve is at v =
            // 1.
            expectNear(CBezier::NURBS(f.deg, f.deg1, f.C, f.ncp, f.ncp1, u, 0, f.Kn, f.Kn1), c1, 1e-9, "row 0");
            expectNear(CBezier::NURBS(f.deg, f.deg1, f.C, f.ncp, f.ncp1, u, 1, f.Kn, f.Kn1), c2, 1e-9, "row 1");
        }
    }
    // Different parameter ranges cannot be merged: refused, the curves untouched.
    CBezier f, a, c;
    setCurve(a, 2, line(4, 0), {0, 0, 0, 0.5, 1, 1, 1});
    // This curve runs from 0 to 2 and the other from 0 to 1, though the degrees and point counts
    // agree.
    setCurve(c, 2, line(4, 50), {0, 0, 0, 1, 2, 2, 2});
    CLegacySurface s(f);
    EXPECT_FALSE(s.surface(&a, &c));
    EXPECT_EQ(a.Kn.size(), 7u);
    EXPECT_EQ(c.ncp, 4);
    EXPECT_EQ(f.C.size(), CBezier().C.size());  // a fresh figure's net
    EXPECT_FALSE(f.tsurf);
    // The cast selects the overload for two curves; the null axis figure is tested with the
    // revolution below.
    EXPECT_FALSE(s.surface(&a, static_cast<CBezier*>(nullptr)));
}

TEST_F(LegacyTwoCurveTest, revolvedProfileKeepsItsDistanceFromTheAxis)
{
    CBezier f, profile, axis;
    // The last profile point lies on the axis (the line through (0, 0, 0) along x).
    setCurve(profile, 2, {P(0, 5, 0), P(10, 8, 3), P(20, 0, 0)}, {0, 0, 0, 1, 1, 1});
    profile.Para = CBezier::surfaceParameters(0, 1, 10);
    // The axis is read from the figure's first begin and end points, here the x direction.
    axis.ptbegin = {P(0, 0, 0)};
    axis.ptend = {P(1, 0, 0)};
    CLegacySurface s(f);
    // Any figure gives the axis; a curve passed as a curve would make a ruled surface.
    CFigure* axisFigure = &axis;
    ASSERT_TRUE(s.surface(&profile, axisFigure));
    // Last indices again: 3 profile points by 9 rows make the 27 points checked below.
    EXPECT_EQ(f.ncp, 2);
    EXPECT_EQ(f.ncp1, 8);
    EXPECT_EQ(f.deg1, 2);
    EXPECT_TRUE(f.revol);
    EXPECT_TRUE(f.tsurf);
    EXPECT_FALSE(f.surf);
    ASSERT_EQ(f.C.size(), 27u);
    for (int k = 0; k <= 8; ++k)
        for (int i = 0; i <= 2; ++i) {
            const CVector& q = f.C[std::size_t(3 * k + i)];
            // A full turn is four quarter arcs of degree 2 that share their end points, which
            // gives 9 rows. Even rows lie on the circle with weight 1; odd rows are the corners
            // between them with weight cos 45°. The profile's own weights are 1 and leave these
            // values as they are.
            EXPECT_DOUBLE_EQ(q.w, k % 2 ? 0.7071067811865475 : 1.0) << k << " " << i;
            if (i == 2)
                expectNear(q, P(20, 0, 0), 1e-12, "point on the axis");
        }
    // Turning about the x axis keeps x and the distance hypot(y, z). At u = 0 the profile is at
    // (0, 5, 0), so each v must give x = 0 and distance 5. The angle reached at v is not checked.
    for (int a = 0; a <= 10; ++a) {
        const double u = a / 10.0;
        const CVector c = CBezier::NURBS(2, profile.CP, 3, u, profile.Kn);
        for (int b = 0; b <= 12; ++b) {
            const double v = b / 12.0;
            const CVector p = CBezier::NURBS(f.deg, f.deg1, f.C, f.ncp, f.ncp1, u, v, f.Kn, f.Kn1);
            EXPECT_NEAR(p.x, c.x, 1e-9) << u << " " << v;
            EXPECT_NEAR(std::hypot(p.y, p.z), std::hypot(c.y, c.z), 1e-9) << u << " " << v;
        }
    }
    // No axis to turn about: refused.
    CBezier g, flat;
    // Begin and end coincide, so the line has no direction.
    flat.ptbegin = {P(3, 3)};
    flat.ptend = {P(3, 3)};
    CLegacySurface t(g);
    EXPECT_FALSE(t.surface(&profile, static_cast<CFigure*>(&flat)));
    EXPECT_FALSE(t.surface(&profile, static_cast<CFigure*>(nullptr)));
    EXPECT_EQ(g.C.size(), CBezier().C.size());  // a fresh figure's net
    EXPECT_FALSE(g.revol);
}

TEST_F(LegacyTwoCurveTest, oneSampleIntoItsMeshVertex)
{
    CBezier f;
    CLegacySurface s(f);
    s.plane(P(0, 0), P(10, 5));
    // Samples run over i = 0 to 150 and j = 0 to 2, and the vertex number is j * (N + 1) + i:
    // sample (2, 1) goes to 151 + 2 = 153.
    f.N = 150;
    f.N1 = 2;
    f.Para = CBezier::surfaceParameters(0, 1, f.N);
    f.Para1 = CBezier::surfaceParameters(0, 1, f.N1);
    // Only two of the vertices exist, and they start at (-1, -1, -1), a place off the plane, so a
    // write is sure to show.
    for (int id : {0, 153})
        f.mesh.addVertex(id, new CVertex(P(-1, -1, -1), 0, 0, id));
    // Each call gets its own t_param, which carries the sample's indices and the figure to work
    // on.
    auto run = [&](int i, int j) {
        auto* t = new t_param;
        t->i = i;
        t->j = j;
        t->object = &f;
        return NURBSp(t);
    };
    EXPECT_EQ(run(0, 0), 0u);
    expectNear(f.mesh.Vertex(0)->v, P(0, 0), 1e-12, "vertex 0");
    // The absolute value accepts a normal to either side of the plane.
    EXPECT_NEAR(std::fabs(f.mesh.Vertex(0)->n.z), 1.0, 1e-12);
    EXPECT_EQ(run(2, 1), 0u);
    const CVertex* v = f.mesh.Vertex(153);
    // u = 2 / 150 of the width 10 and v = 1 / 2 of the height 5.
    expectNear(v->v, P(10 * 2.0 / 150, 2.5), 1e-12, "vertex 153");
    EXPECT_FLOAT_EQ(v->un, float(2.0 / 150));
    EXPECT_FLOAT_EQ(v->vn, 0.5f);
    EXPECT_EQ(v->sit, 153);
    // A missing vertex or a sample outside the lists: nothing written, nothing made.
    EXPECT_EQ(run(3, 1), 0u);
    // Index 151 is one past the last u sample. By the numbering formula it would give 151, the
    // number that belongs to sample (0, 1), so the index itself has to be checked and not just the
    // vertex number.
    EXPECT_EQ(run(151, 0), 0u);
    EXPECT_EQ(run(0, 3), 0u);
    // The return value is 0 for written and skipped samples alike, so the unchanged count is what
    // shows that no vertex was made.
    EXPECT_EQ(f.mesh.Vcount(), 2);
}

}  // namespace

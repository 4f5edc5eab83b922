// The copy engine: mirror images and copies across a reference line of single figures
// (one image per segment of the reference) and of groups rebuilt child by child, and
// the scaled copy of a group. Expected points are reflections and translations worked
// out by hand.
#include "support/FigureState.h"
#include "curves/Bezier.h"
#include "curves/Cercle.h"
#include "document/Inter.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "figures/QLine.h"
#include "figures/Rectangle.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

void expectPoints(CFigure* f, const std::vector<CVector>& want, const char* what)
{
    SCOPED_TRACE(what);
    ASSERT_NE(f, nullptr);
    const std::vector<CVector> got = f->mesh.getVectors();
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_NEAR(got[i].x, want[i].x, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].y, want[i].y, 1e-3) << "point " << i;
        EXPECT_NEAR(got[i].z, want[i].z, 1e-3) << "point " << i;
    }
}

bool holds(const std::vector<CVector>& pts, CVector p)
{
    return std::any_of(pts.begin(), pts.end(), [&p](const CVector& q) {
        return std::abs(q.x - p.x) < 1e-3 && std::abs(q.y - p.y) < 1e-3 && std::abs(q.z - p.z) < 1e-3;
    });
}

class InterTest : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        resetFigureState();
    }
    CInter inter;
};

struct Case {
    const char* what;
    std::vector<CVector> base, line, want;
};

TEST_F(InterTest, MirrorOfAFigureReflectsItAboutTheReferenceLine)
{
    const Case cases[] = {
        {"about y = 0", {P(0, 0), P(100, 0)}, {P(10, 10), P(30, 10), P(30, 40)}, {P(10, -10), P(30, -10), P(30, -40)}},
        {"about y = x", {P(0, 0), P(100, 100)}, {P(10, 0), P(20, 0)}, {P(0, 10), P(0, 20)}},
        {"about x = 50", {P(50, -100), P(50, 100)}, {P(0, 0), P(10, 20)}, {P(100, 0), P(90, 20)}},
        // The first point lies on the reference: still the reflection in the plane.
        {"first point on the line", {P(0, 0), P(100, 0)}, {P(0, 0), P(10, 10)}, {P(0, 0), P(10, -10)}},
    };
    for (const Case& c : cases) {
        CLine base(c.base);
        CLine line(c.line);
        CLine result;
        inter.mirror(&base, &line, &result);
        expectPoints(&result, c.want, c.what);
        expectPoints(&line, c.line, "the source is left alone");
    }
    // The result may be the figure itself.
    CLine base({P(0, 0), P(100, 0)});
    CLine line({P(10, 10), P(30, 40)});
    inter.mirror(&base, &line, &line);
    expectPoints(&line, {P(10, -10), P(30, -40)}, "in place");
}

TEST_F(InterTest, CopyAcrossALineMovesTheCentreToItsMirrorImage)
{
    const Case cases[] = {
        // Box centre (20, 25) -> (20, -25): moved by (0, -50), not reflected.
        {"across y = 0", {P(0, 0), P(100, 0)}, {P(10, 10), P(30, 40)}, {P(10, -40), P(30, -10)}},
        // Box centre (5, 10) -> (95, 10).
        {"across x = 50", {P(50, -100), P(50, 100)}, {P(0, 0), P(10, 20)}, {P(90, 0), P(100, 20)}},
        // Centre (10, 10) on the line y = x: the copy lies on the source.
        {"centre on the line", {P(0, 0), P(100, 100)}, {P(0, 20), P(20, 0)}, {P(0, 20), P(20, 0)}},
    };
    for (const Case& c : cases) {
        CLine base(c.base);
        CLine line(c.line);
        CLine result;
        inter.copybyL(&base, &line, &result);
        expectPoints(&result, c.want, c.what);
        expectPoints(&line, c.line, "the source is left alone");
    }
}

TEST_F(InterTest, ABaseOfTwoSegmentsGivesOneImagePerSegment)
{
    // The reference runs along y = 0 and then up x = 100.
    CLine base({P(0, 0), P(100, 0), P(100, 100)});
    CLine line({P(10, 10), P(20, 10)});
    CLine result;
    inter.mirror(&base, &line, &result);
    const std::vector<CVector> got = result.mesh.getVectors();
    ASSERT_EQ(got.size(), 4u);
    for (CVector p : {P(10, -10), P(20, -10), P(190, 10), P(180, 10)})
        EXPECT_TRUE(holds(got, p)) << p.x << ", " << p.y;
    EXPECT_EQ(result.mesh.Ecount(), 2);
}

TEST_F(InterTest, AReferenceWithoutLengthLeavesTheResultAlone)
{
    CLine base(P(5, 5), P(5, 5));
    CLine line({P(10, 10), P(20, 10)});
    CLine result({P(1, 1), P(2, 2)});
    inter.mirror(&base, &line, &result);
    expectPoints(&result, {P(1, 1), P(2, 2)}, "mirror");
    inter.copybyL(&base, &line, &result);
    expectPoints(&result, {P(1, 1), P(2, 2)}, "copy");
}

// A group of a line, a rectangle, a construction line, a nested group of one line and
// a circle about (80, 50) of radius 10.
class GroupCopyTest : public InterTest {
protected:
    void SetUp() override
    {
        InterTest::SetUp();
        CLine a({P(10, 10), P(30, 40)});
        // A two-corner frame carries the line tag; the rectangle tool's figures carry
        // the rectangle's.
        CRectangle r(P(10, 20), P(30, 40));
        r.name = "CRectangle";
        CQLine q;
        CLine inner({P(50, 10), P(60, 30)});
        CLibS nested;
        nested.add(&inner);
        CCercle circle(P(80, 50), 10, false);
        group.add(&a);
        group.add(&r);
        group.add(&q);
        group.add(&nested);
        group.add(&circle);
        ASSERT_EQ(group.iter, 5);
    }
    static std::vector<CString> tags(const CLibS& g)
    {
        std::vector<CString> out;
        for (CFigure* f : g.elem)
            out.push_back(f->getName());
        return out;
    }
    CLibS group;
    CLine base{P(-300, 0), P(300, 0)};  // the reference: y = 0
};

TEST_F(GroupCopyTest, MirroredGroupIsRebuiltChildByChild)
{
    const std::unique_ptr<CLibS> m(inter.mirror(&base, &group));
    ASSERT_NE(m, nullptr);
    // The construction line is left out.
    EXPECT_EQ(tags(*m), (std::vector<CString>{"CLine", "CRectangle", "CLibS", "CCercle"}));
    expectPoints(m->elem[0], {P(10, -10), P(30, -40)}, "line");
    for (const CVector& p : m->elem[1]->mesh.getVectors()) {
        EXPECT_NEAR(std::min(std::abs(p.y + 20), std::abs(p.y + 40)), 0, 1e-3);
        EXPECT_TRUE(p.x > 9.999 && p.x < 30.001);
    }
    auto* nested = dynamic_cast<CLibS*>(m->elem[2]);
    ASSERT_NE(nested, nullptr);
    ASSERT_EQ(nested->iter, 1);
    expectPoints(nested->elem[0], {P(50, -10), P(60, -30)}, "nested line");
    // The circle's centre and outline follow the reflection.
    auto* circle = dynamic_cast<CCercle*>(m->elem[3]);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->Ct.x, 80, 1e-3);
    EXPECT_NEAR(circle->Ct.y, -50, 1e-3);
    for (const CVector& p : circle->mesh.getVectors())
        EXPECT_NEAR(std::hypot(p.x - 80, p.y + 50), 10, 1e-2);
    for (const CVector& p : circle->ContP)
        EXPECT_LT(p.y, -39.99);

    // The source group is unchanged.
    expectPoints(group.elem[0], {P(10, 10), P(30, 40)}, "source line");
    expectPoints(dynamic_cast<CLibS*>(group.elem[3])->elem[0], {P(50, 10), P(60, 30)}, "source nested");
}

TEST_F(GroupCopyTest, GroupCopiedAcrossALineKeepsItsChildrenShapes)
{
    const std::unique_ptr<CLibS> c(inter.copybyL(&base, &group));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(tags(*c), (std::vector<CString>{"CLine", "CRectangle", "CLibS", "CCercle"}));
    // Each child's centre is mirrored on its own: (20, 25) -> (20, -25).
    expectPoints(c->elem[0], {P(10, -40), P(30, -10)}, "line");
    auto* nested = dynamic_cast<CLibS*>(c->elem[2]);
    ASSERT_NE(nested, nullptr);
    // Centre (55, 20) -> (55, -20).
    expectPoints(nested->elem[0], {P(50, -30), P(60, -10)}, "nested line");
    auto* circle = dynamic_cast<CCercle*>(c->elem[3]);
    ASSERT_NE(circle, nullptr);
    EXPECT_NEAR(circle->Ct.y, -50, 1e-3);
}

TEST_F(InterTest, ScaledGroupCopyScalesTheWholeGroupAboutTheCentre)
{
    CLibS g;
    CLine a({P(0, 0), P(10, 0)});
    CLine b({P(20, 0), P(30, 0)});
    CLine inner({P(0, 10), P(10, 10)});
    CLibS nested;
    nested.add(&inner);
    CQLine q;
    g.add(&a);
    g.add(&b);
    g.add(&nested);
    g.add(&q);
    FLAYER layer = g.getLayer();
    layer.name = "Walls";
    g.setLayer(layer);
    FINFO info;
    info.name = "bench";
    g.setinfo(info);
    CLine scratch;

    const std::unique_ptr<CLibS> s(inter.copy2(P(15, 0), 2.0f, &scratch, &g));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->iter, 3);  // the construction line is left out
    // x -> 15 + 2 (x - 15), y -> 2 y.
    expectPoints(s->elem[0], {P(-15, 0), P(5, 0)}, "first line");
    expectPoints(s->elem[1], {P(25, 0), P(45, 0)}, "second line");
    auto* n = dynamic_cast<CLibS*>(s->elem[2]);
    ASSERT_NE(n, nullptr);
    expectPoints(n->elem[0], {P(-15, 20), P(5, 20)}, "nested line");
    // The group's own data comes along.
    EXPECT_EQ(s->getLayer().name, "Walls");
    EXPECT_EQ(s->getInfName(), "bench");
    // The source keeps its geometry; its children take the centre as rotation centre.
    expectPoints(g.elem[0], {P(0, 0), P(10, 0)}, "source");
    EXPECT_EQ(g.elem[0]->getRotateCenter(), P(15, 0));
}

// The group forms of the array copies: a group of a line and a nested group (with a
// construction line, which every copy leaves out), copied in a rectangular array, in
// polar arrays by angle and through a point, and offset through a point.
class GroupArrayTest : public InterTest {
protected:
    void SetUp() override
    {
        InterTest::SetUp();
        CLine a({P(10, 10), P(30, 40)});
        CLine inner({P(50, 10), P(60, 30)});
        CLibS nested;
        nested.add(&inner);
        CQLine q;
        group.add(&a);
        group.add(&nested);
        group.add(&q);
        group.setRotateCenter(P(0, 0));
        for (CFigure* f : group.elem)
            f->setRotateCenter(P(0, 0));
    }
    // The points of a copy: its line's, then its nested line's.
    static std::vector<CVector> points(CLibS& g)
    {
        EXPECT_EQ(g.iter, 2);
        if (g.iter != 2)
            return {};
        std::vector<CVector> out = g.elem[0]->mesh.getVectors();
        auto* n = dynamic_cast<CLibS*>(g.elem[1]);
        EXPECT_NE(n, nullptr);
        if (n && n->iter == 1)
            for (const CVector& p : n->elem[0]->mesh.getVectors())
                out.push_back(p);
        return out;
    }
    static void release(std::vector<CLibS*>& v)
    {
        for (CLibS* g : v)
            delete g;
    }
    const std::vector<CVector> source{P(10, 10), P(30, 40), P(50, 10), P(60, 30)};
    CLibS group;
};

TEST_F(GroupArrayTest, RectangularArrayMovesEveryChildByRowAndColumn)
{
    std::vector<CLibS*> copies = inter.pasteArray(P(0, 0), &group, false, 2, 3, 100, 50, 1, 0);
    // Two rows of three but the source's own place, column innermost.
    const double offsets[5][2] = {{100, 0}, {200, 0}, {0, 50}, {100, 50}, {200, 50}};
    ASSERT_EQ(copies.size(), 5u);
    for (std::size_t k = 0; k < copies.size(); ++k) {
        SCOPED_TRACE(k);
        const std::vector<CVector> got = points(*copies[k]);
        ASSERT_EQ(got.size(), source.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_NEAR(got[i].x, source[i].x + offsets[k][0], 1e-6);
            EXPECT_NEAR(got[i].y, source[i].y + offsets[k][1], 1e-6);
        }
    }
    EXPECT_EQ(group.iter, 3);
    expectPoints(group.elem[0], {P(10, 10), P(30, 40)}, "source");
    release(copies);
}

TEST_F(GroupArrayTest, PolarArraysTurnEveryChildAboutTheCentre)
{
    // By angle: a quarter turn three times. Each copy k keeps every point's distance
    // from the centre and turns it by k quarter turns, the same way for all points.
    std::vector<CLibS*> byAngle = inter.RotateCopyP(nullptr, M_PI / 2, 3, 1, 0, false, &group);
    // Through a point: the step from the box centre's direction to the point's about
    // the centre; a quarter turn gives copies at one to four steps (below a full turn
    // plus a step), the last one on the source.
    const CVector boxCentre = group.getbox(nullptr).center();
    const double r = std::hypot(boxCentre.x, boxCentre.y);
    const CVector quarter = P(-boxCentre.y / r * 50, boxCentre.x / r * 50);
    std::vector<CLibS*> byPoint = inter.RotateCopyP(nullptr, P(0, 0), quarter, &group, false);
    for (auto* set : {&byAngle, &byPoint}) {
        SCOPED_TRACE(set == &byAngle ? "by angle" : "through a point");
        ASSERT_EQ(set->size(), set == &byAngle ? 3u : 4u);
        double sense = 0;
        for (std::size_t k = 0; k < set->size(); ++k) {
            const std::vector<CVector> got = points(*(*set)[k]);
            ASSERT_EQ(got.size(), source.size());
            const double turn = double(k + 1) * M_PI / 2;
            for (std::size_t i = 0; i < got.size(); ++i) {
                const CVector a = source[i], b = got[i];
                EXPECT_NEAR(std::hypot(b.x, b.y), std::hypot(a.x, a.y), 1e-6);
                // cos and sin of the turn from a to b.
                const double len2 = a.x * a.x + a.y * a.y;
                const double cosT = (a.x * b.x + a.y * b.y) / len2, sinT = (a.x * b.y - a.y * b.x) / len2;
                EXPECT_NEAR(cosT, std::cos(turn), 1e-6) << "copy " << k << " point " << i;
                if (sense == 0 && std::abs(sinT) > 0.5)
                    sense = sinT > 0 ? 1 : -1;
                EXPECT_NEAR(sinT, sense * std::sin(turn), 1e-6) << "copy " << k << " point " << i;
            }
        }
        release(*set);
    }
    expectPoints(group.elem[0], {P(10, 10), P(30, 40)}, "source");
}

TEST_F(GroupArrayTest, OffsetCopyThroughAPointOffsetsEveryChildByTheOneDistance)
{
    CLibS bars;
    CLine low({P(0, 0), P(100, 0)});
    CLine high({P(0, 20), P(100, 20)});
    CLibS nested;
    nested.add(&high);
    bars.add(&low);
    bars.add(&nested);
    CLine scratch;
    // The point lies 10 below the nearer bar: every child moves 10 off itself.
    const std::unique_ptr<CLibS> c(inter.copybyC(nullptr, P(0, 0), P(50, -10), &scratch, &bars));
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->iter, 2);
    for (const CVector& p : c->elem[0]->mesh.getVectors())
        EXPECT_NEAR(p.y, -10, 1e-6) << "the copy passes through the point";
    auto* n = dynamic_cast<CLibS*>(c->elem[1]);
    ASSERT_NE(n, nullptr);
    ASSERT_EQ(n->iter, 1);
    for (const CVector& p : n->elem[0]->mesh.getVectors())
        EXPECT_NEAR(std::abs(p.y - 20), 10, 1e-6);
    expectPoints(bars.elem[0], {P(0, 0), P(100, 0)}, "source");
}

TEST_F(InterTest, MissingArgumentsGiveEmptyResults)
{
    CLine line({P(10, 10), P(30, 40)});
    inter.mirror(nullptr, &line, &line);
    inter.copybyL(nullptr, &line, &line);
    expectPoints(&line, {P(10, 10), P(30, 40)}, "unchanged");
    const std::unique_ptr<CLibS> a(inter.mirror(&line, static_cast<CLibS*>(nullptr)));
    const std::unique_ptr<CLibS> b(inter.copy2(P(0, 0), 2.0f, nullptr, nullptr));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->iter, 0);
    EXPECT_EQ(b->iter, 0);
}

// ---- the curve split ------------------------------------------------------------------------

TEST_F(InterTest, SubdivisionGivesTheTwoHalvesOfTheCurveAtTheParameter)
{
    // By de Casteljau's construction at t = 1/2: the cubic (0,0) (0,40) (40,40) (40,0)
    // halves into (0,0) (0,20) (10,30) (20,30) and (20,30) (30,30) (40,20) (40,0); the
    // parabola (0,0) (10,20) (20,0) into (0,0) (5,10) (10,10) and (10,10) (15,10) (20,0).
    // At t = 1/4 the parabola's first steps are (2.5,5) and (12.5,15), the point between
    // them (5,7.5): left (0,0) (2.5,5) (5,7.5), right (5,7.5) (12.5,15) (20,0).
    struct Case {
        const char* what;
        int p;
        std::vector<double> U;
        std::vector<CVector> P;
        double t;
        std::vector<CVector> left, right;  // both empty: refused
    };
    const std::vector<CVector> cubic = {P(0, 0), P(0, 40), P(40, 40), P(40, 0)};
    const std::vector<CVector> parabola = {P(0, 0), P(10, 20), P(20, 0)};
    const std::vector<double> clamped3 = {0, 0, 0, 0, 1, 1, 1, 1}, clamped2 = {0, 0, 0, 1, 1, 1};
    const Case cases[] = {
        {"a cubic at its middle",
         3,
         clamped3,
         cubic,
         0.5,
         {P(0, 0), P(0, 20), P(10, 30), P(20, 30)},
         {P(20, 30), P(30, 30), P(40, 20), P(40, 0)}},
        {"a parabola at its middle",
         2,
         clamped2,
         parabola,
         0.5,
         {P(0, 0), P(5, 10), P(10, 10)},
         {P(10, 10), P(15, 10), P(20, 0)}},
        {"a parabola at a quarter", 2, clamped2, parabola, 0.25, {P(0, 0), P(2.5, 5), P(5, 7.5)},
         {P(5, 7.5), P(12.5, 15), P(20, 0)}},
        {"at the start", 3, clamped3, cubic, 0, {}, {}},
        {"at the end", 3, clamped3, cubic, 1, {}, {}},
        {"decreasing knots", 3, {0, 0, 0, 0, 1, 0.5, 1, 1}, cubic, 0.5, {}, {}},
        {"too few knots", 3, {0, 0, 0, 0, 1, 1, 1}, cubic, 0.5, {}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const auto [a, b] = inter.subdivide(k.t, k.p, k.U, k.P, int(k.P.size()));
        if (k.left.empty()) {
            EXPECT_EQ(a, nullptr);
            EXPECT_EQ(b, nullptr);
            continue;
        }
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
        for (const auto& [piece, want] : {std::pair{a.get(), k.left}, std::pair{b.get(), k.right}}) {
            ASSERT_EQ(piece->ContP.size(), want.size());
            for (std::size_t i = 0; i < want.size(); ++i) {
                EXPECT_NEAR(piece->ContP[i].x, want[i].x, 1e-9) << i;
                EXPECT_NEAR(piece->ContP[i].y, want[i].y, 1e-9) << i;
            }
        }
    }
}

}  // namespace

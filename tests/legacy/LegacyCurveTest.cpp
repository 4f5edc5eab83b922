// The older curve routines: their samples worked out by hand and against the NURBS
// kernel evaluating the same curve, their drawing on an image (the NOT-XOR bands leave
// the image as it was when erased), and the point operations: the sample segment under
// a point, the split at a point, end snapping and the fixed-size accessors.
#include "legacy/LegacyCurve.h"

#include "figure/FigureFixture.h"
#include "platform/DC.h"

#include <QImage>

#include <cmath>
#include <memory>

namespace {

class LegacyCurveTest : public FigureTest {
protected:
    static void expectNear(const CVector& a, const CVector& b, double tol, const char* what, int k)
    {
        EXPECT_NEAR(a.x, b.x, tol) << what << " " << k;
        EXPECT_NEAR(a.y, b.y, tol) << what << " " << k;
    }

    // An image device context of w x h white pixels.
    struct Canvas {
        QImage img;
        CDC dc;
        Canvas(int w = 400, int h = 300) : img(w, h, QImage::Format_RGB32)
        {
            img.fill(Qt::white);
            dc.attach(&img);
        }
        ~Canvas() { dc.detach(); }
        // A pixel within one of (x, y) is painted (positions truncated from rounded sums).
        bool near(int x, int y) const
        {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if ((img.pixel(x + dx, y + dy) & 0xFFFFFF) != 0xFFFFFF)
                        return true;
            return false;
        }
        int painted() const
        {
            int n = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
            return n;
        }
    };

    // A curve given by its control points and knots, sampled N times by the routines.
    static void setCurve(CBezier& c, int deg, const std::vector<CVector>& cp, const std::vector<double>& kn, int n = 100)
    {
        c.deg = deg;
        c.CP = cp;
        c.ContP = cp;
        c.ncp = int(cp.size());
        c.Kn = kn;
        c.N = n;
    }
};

TEST_F(LegacyCurveTest, closedFormSegmentsSampleAsStated)
{
    // Hermite with zero tangents: p1 + (3t^2 - 2t^3)(p2 - p1) at t = 0, 0.1, ..., 0.9.
    const CVector p1 = P(10, 10), p2 = P(90, 60);
    const auto h = CLegacyCurve::hermiteSamples(p1, p2, P(0, 0), P(0, 0));
    ASSERT_EQ(h.size(), 11u);
    for (int k = 0; k < 10; ++k) {
        const double t = k / 10.0, s = 3 * t * t - 2 * t * t * t;
        expectNear(h[std::size_t(k)], p1 + (p2 - p1) * s, 1e-9, "hermite", k);
    }
    // The last t is 1 less a rounding step: the segment's end.
    expectNear(h.back(), p2, 1e-9, "hermite end", 10);

    // Bernstein: 21 samples from p1 to p4, the middle one (p1 + 3p2 + 3p3 + p4) / 8.
    const CVector q1 = P(0, 0), q2 = P(0, 80), q3 = P(80, 80), q4 = P(80, 0);
    const auto bz = CLegacyCurve::bernsteinSamples(q1, q2, q3, q4);
    ASSERT_EQ(bz.size(), 21u);
    expectNear(bz.front(), q1, 1e-12, "bernstein", 0);
    expectNear(bz[10], P(40, 60), 1e-9, "bernstein", 10);
    expectNear(bz.back(), q4, 1e-9, "bernstein", 20);
}

TEST_F(LegacyCurveTest, lagrangeAndBezierMatchHandValuesAndTheKernel)
{
    // Two points: the straight segment, 500 samples stopping 1/500 short of the end.
    const auto two = CLegacyCurve::lagrangeSamples({P(0, 0), P(100, 50)}, 500);
    ASSERT_EQ(two.size(), 500u);
    expectNear(two.back(), P(100 * 499 / 500.0, 50 * 499 / 500.0), 1e-9, "lagrange", 499);
    // Three points of y = x^2 at x = 0, 1, 2 (nodes 0, 1/2, 1): x = 2t, y = 4t^2.
    const auto par = CLegacyCurve::lagrangeSamples({P(0, 0), P(1, 1), P(2, 4)}, 500);
    for (int k : {0, 100, 250, 333, 499})
        expectNear(par[std::size_t(k)], P(2 * k / 500.0, 4.0 * k * k / 250000.0), 1e-9, "parabola", k);

    // De Casteljau against the kernel on the Bezier knots of the same degree.
    const std::vector<CVector> cp = {P(0, 0), P(30, 90), P(120, 100), P(160, -20), P(200, 40)};
    const int deg = 4;
    const auto bs = CLegacyCurve::bezierSamples(cp.data(), deg, 500);
    ASSERT_EQ(bs.size(), 501u);
    const std::vector<double> kn = {0, 0, 0, 0, 0, 1, 1, 1, 1, 1};
    for (int k = 0; k <= 500; k += 7)
        expectNear(bs[std::size_t(k)], CBezier::Bspline(deg, cp, 5, k / 500.0, kn), 1e-9, "bezier", k);
    expectNear(bs.back(), cp.back(), 1e-9, "bezier end", 500);
    // Degree 0: the one point, whole.
    const auto zero = CLegacyCurve::bezierSamples(cp.data() + 2, 0, 500);
    ASSERT_EQ(zero.size(), 501u);
    expectNear(zero[123], cp[2], 0, "degree 0", 123);
}

TEST_F(LegacyCurveTest, deBoorSpanAgreesWithTheKernelInsideItsInterval)
{
    const std::vector<CVector> cp = {P(0, 0), P(40, 100), P(90, -30), P(150, 80), P(200, 10), P(260, 60)};
    std::vector<double> kn;
    CBezier::Knot_Univer(5, 3, kn, 0, 1);  // 0 0 0 0 1/3 2/3 1 1 1 1
    for (int i = 3; i <= 5; ++i) {
        const auto s = CLegacyCurve::splineSpanSamples(kn, cp, i, 3, 500);
        ASSERT_EQ(s.size(), 500u);
        int inside = 0;
        for (int k = 0; k < 500; ++k) {
            const double u = k / 500.0;
            if (u < kn[std::size_t(i)] || u >= kn[std::size_t(i) + 1])
                continue;
            ++inside;
            expectNear(s[std::size_t(k)], CBezier::Bspline(3, cp, 6, u, kn), 1e-9, "span", i * 1000 + k);
        }
        EXPECT_GT(inside, 100) << i;
    }
    // Spans the points or knots cannot carry, and empty input, give no samples.
    EXPECT_TRUE(CLegacyCurve::splineSpanSamples(kn, cp, 2, 3, 500).empty());
    EXPECT_TRUE(CLegacyCurve::splineSpanSamples(kn, cp, 6, 3, 500).empty());
    EXPECT_TRUE(CLegacyCurve::splineSpanSamples({0, 0, 1}, cp, 3, 3, 500).empty());
    EXPECT_TRUE(CLegacyCurve::lagrangeSamples({}, 500).empty());
    EXPECT_TRUE(CLegacyCurve::bezierSamples(nullptr, 3, 500).empty());
}

TEST_F(LegacyCurveTest, drawsOntoTheImage)
{
    {
        // Degree 0: a single pixel at the point's screen position.
        Canvas c;
        CBezier b;
        CLegacyCurve lc(b);
        b.deg = 0;
        const CVector p = CVector(CPoint(120, 80));
        lc.computeBezier(&c.dc, &p);
        EXPECT_EQ(c.painted(), 1);
        const CPoint px = CPoint(CVector(p));
        EXPECT_NE(c.img.pixel(px.x, px.y) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(CLegacyCurve::uniformParams(500).size(), 501u);
        EXPECT_EQ(lc.CPprev.size(), 500u);
    }
    {
        // Hermite and Bernstein segments draw their samples at the raw positions.
        Canvas c;
        CBezier b;
        CLegacyCurve lc(b);
        lc.computeHermite(&c.dc, P(10, 10), P(90, 60), P(0, 0), P(0, 0));
        // Sample 9 (t = 0.9): 10 + 80 * 0.972, 10 + 50 * 0.972, truncated.
        EXPECT_TRUE(c.near(87, 58));
        lc.computeBspline(&c.dc, P(200, 100), P(200, 180), P(280, 180), P(280, 100));
        // Sample 10 (t = 0.5): (240, 160).
        EXPECT_TRUE(c.near(240, 160));
    }
}

// Each NOT-XOR band: a second call erases the first curve and draws it again (the
// image of one call), and erasing it afterwards gives back the untouched image.
TEST_F(LegacyCurveTest, notXorBandsErasedLeaveTheImageAsItWas)
{
    const std::vector<CVector> pts = {CVector(CPoint(40, 200)), CVector(CPoint(120, 60)),
                                      CVector(CPoint(220, 220)), CVector(CPoint(330, 90))};
    struct Case {
        const char* name;
        void (*draw)(CLegacyCurve&, CDC*);
    };
    const Case cases[] = {
        {"lagrange", [](CLegacyCurve& l, CDC* dc) { l.computeLagrange(dc); }},
        {"piece spline", [](CLegacyCurve& l, CDC* dc) {
             dc->SetROP2(R2_NOTXORPEN);
             l.computePieceSpline(dc);
         }},
        {"interpolating band", [](CLegacyCurve& l, CDC* dc) { l.IDrawD1BSpline(dc, CVector(), CVector(), CVector()); }},
    };
    for (const Case& k : cases) {
        Canvas c;
        const QImage blank = c.img.copy();
        CBezier b;
        b.ContP = pts;
        b.N = 300;
        CLegacyCurve lc(b);
        k.draw(lc, &c.dc);
        const QImage once = c.img.copy();
        EXPECT_GT(c.painted(), 50) << k.name;
        k.draw(lc, &c.dc);
        EXPECT_TRUE(c.img == once) << k.name;
        lc.erasePrevious(&c.dc);
        EXPECT_TRUE(c.img == blank) << k.name;
        EXPECT_FALSE(b.fPrevB) << k.name;
    }
}

TEST_F(LegacyCurveTest, interpolatingBandPassesThroughThePoints)
{
    Canvas c;
    CBezier b;
    b.ContP = {P(0, 0), P(50, 80), P(120, 20), P(200, 90)};
    CLegacyCurve lc(b);
    lc.IDrawD1BSpline(&c.dc, CVector(), CVector(), CVector());
    EXPECT_EQ(b.ncp, 5);
    ASSERT_EQ(b.CP.size(), 6u);
    for (int j = 0; j < 4; ++j)
        expectNear(CBezier::Bspline(3, b.CP, 6, j / 3.0, b.Kn), b.ContP[std::size_t(j)], 1e-9, "through", j);
}

TEST_F(LegacyCurveTest, drawNurbsNeedsAFlattenablePathAndUsableKnots)
{
    Canvas c;
    CBezier b;
    b.deg = 3;
    b.ContP = {CVector(CPoint(20, 20)), CVector(CPoint(100, 250)), CVector(CPoint(250, 250)), CVector(CPoint(350, 30))};
    for (CVector& v : b.ContP.edit())
        v.w = 1;
    b.Kn = {0, 0, 0, 0, 1, 1, 1, 1};
    CLegacyCurve lc(b);
    lc.DrawNURBS(&c.dc);
    EXPECT_GT(c.painted(), 100);
    // It runs through the curve's point at the middle of its knots.
    const CPoint mid = CPoint(CBezier::NURBS(3, b.ContP, 4, 0.5, b.Kn));
    EXPECT_TRUE(c.near(mid.x, mid.y));

    Canvas d;
    b.Kn = {0, 0, 1};  // too few knots
    lc.DrawNURBS(&d.dc);
    b.Kn = {0, 0, 0, 0, 1, 1, 1, 1};
    b.ContP.pop_back();  // three points make no Bezier path
    lc.DrawNURBS(&d.dc);
    EXPECT_EQ(d.painted(), 0);
}

TEST_F(LegacyCurveTest, pieceBezierGrowsItsControlPointsAsNeeded)
{
    Canvas c;
    CBezier b;
    b.CP.clear();
    b.j = 0;
    CLegacyCurve lc(b);
    b.ContP = {CVector(CPoint(20, 20)), CVector(CPoint(120, 80))};
    lc.computePieceBezier(&c.dc);
    EXPECT_EQ(b.j, 2);
    EXPECT_GT(c.painted(), 50);
    for (int k = 0; k < 12; ++k) {
        b.ContP.push_back(CVector(CPoint(40 + 25 * k, 60 + (k % 3) * 50)));
        lc.computePieceBezier(&c.dc);
    }
    EXPECT_EQ(b.j, 2 + 3 * 12);
    EXPECT_GE(b.CP.size(), 38u);
}

// ---- point operations -------------------------------------------------------------------

TEST_F(LegacyCurveTest, segmentUnderAPoint)
{
    CBezier b;
    CLegacyCurve lc(b);
    // The straight curve x = 200u, N = 10: segment i runs from 20i to 20i + 20; a point
    // qualifies within 5.0 of the line and within 10 of the segment's midpoint.
    setCurve(b, 2, {P(0, 0), P(100, 0), P(200, 0)}, {0, 0, 0, 1, 1, 1}, 10);
    EXPECT_EQ(lc.PtonSpline(P(51, 3)), 2);
    EXPECT_EQ(lc.PtonSpline(P(51, 4.9)), 2);
    EXPECT_EQ(lc.PtonSpline(P(51, 5.5)), -1);   // beyond 5.0 from the line
    EXPECT_EQ(lc.PtonSpline(P(205, 0)), -1);    // on the extension past the end
    EXPECT_EQ(lc.PtonSpline(P(-3, 0)), -1);     // and before the start
    // Knots or points that cannot carry the curve: too few knots, decreasing knots,
    // fewer control points than the count says.
    b.Kn = {0, 1};
    EXPECT_EQ(lc.PtonSpline(P(51, 0)), -1);
    b.Kn = {0, 0, 0, 1, 0.5, 1};
    EXPECT_EQ(lc.PtonSpline(P(51, 0)), -1);
    b.Kn = {0, 0, 0, 0.5, 1, 1, 1};
    b.ncp = 4;
    EXPECT_EQ(lc.PtonSpline(P(51, 0)), -1);
    EXPECT_EQ(lc.breakcurve(P(51, 0)), nullptr);
}

TEST_F(LegacyCurveTest, breakGivesTwoCurvesTracingTheOriginal)
{
    std::vector<double> multi;
    CBezier::Knot_Univer(5, 3, multi, 0, 1);
    struct Case {
        int deg;
        std::vector<CVector> cp;
        std::vector<double> kn;
        int seg;  // the sample segment picked
    };
    const Case cases[] = {
        {3, {P(0, 0), P(50, 100), P(150, 100), P(200, 0)}, {0, 0, 0, 0, 1, 1, 1, 1}, 30},
        {3, {P(0, 0), P(40, 100), P(90, -30), P(150, 80), P(200, 10), P(260, 60)}, multi, 55},
        {2, {P(0, 0), P(100, 120), P(220, 0), P(300, 80)}, {0, 0, 0, 0.5, 1, 1, 1}, 50},  // at a knot
    };
    for (const Case& k : cases) {
        CBezier b;
        CLegacyCurve lc(b);
        setCurve(b, k.deg, k.cp, k.kn);
        CBezier orig = b;
        const double u = k.seg / 100.0;
        const CVector a = CBezier::NURBS(k.deg, orig.CP, orig.ncp, u, orig.Kn);
        const CVector e = CBezier::NURBS(k.deg, orig.CP, orig.ncp, u + 0.01, orig.Kn);
        std::unique_ptr<CBezier> first(lc.breakcurve((a + e) / 2.0));
        ASSERT_TRUE(first) << k.seg;
        EXPECT_EQ(first->deg, k.deg);
        // The two meet at the curve's point at u.
        expectNear(first->CP.back(), a, 1e-9, "meet", k.seg);
        expectNear(b.CP.front(), a, 1e-9, "meet", k.seg);
        for (int i = 0; i <= 100; ++i) {
            const double t = u * i / 100.0, s = u + (1 - u) * i / 100.0;
            expectNear(CBezier::NURBS(k.deg, first->CP, first->ncp, std::min(t, u - 1e-12), first->Kn),
                       CBezier::NURBS(k.deg, orig.CP, orig.ncp, t, orig.Kn), 1e-9, "before", i);
            expectNear(CBezier::NURBS(k.deg, b.CP, b.ncp, s, b.Kn),
                       CBezier::NURBS(k.deg, orig.CP, orig.ncp, s, orig.Kn), 1e-9, "after", i);
        }
        EXPECT_EQ(int(first->Kn.size()), first->ncp + k.deg + 1);
        EXPECT_EQ(int(b.Kn.size()), b.ncp + k.deg + 1);
    }
    // A point on no segment: no break, the curve as it was.
    CBezier b;
    CLegacyCurve lc(b);
    setCurve(b, 3, cases[0].cp, cases[0].kn);
    EXPECT_EQ(lc.breakcurve(P(500, 500)), nullptr);
    EXPECT_EQ(b.ncp, 4);
    EXPECT_EQ(b.Kn.size(), 8u);
}

TEST_F(LegacyCurveTest, snapsToTheEndsOrOntoTheCurve)
{
    CBezier b;
    CLegacyCurve lc(b);
    b.ptbegin = {P(0, 0), P(50, 50)};
    b.ptend = {P(50, 50), P(300, 0)};
    struct Case {
        CVector v;
        bool snapped;
        CVector to;
    };
    const Case cases[] = {
        {P(12, 15), true, P(0, 0)},       // 19.2 from the start
        {P(290, -12), true, P(300, 0)},   // 15.6 from the end
        {P(150, 200), false, P(150, 200)},
    };
    for (const Case& k : cases) {
        CVector v = k.v;
        EXPECT_EQ(lc.fsnap(v, nullptr), k.snapped) << k.v.x;
        expectNear(v, k.to, 1e-12, "snap", int(k.v.x));
    }
    // A closed outline: start and end coincide, the common point comes back.
    b.ptend.edit().back() = P(0, 0);
    CVector v = P(5, 5);
    EXPECT_TRUE(lc.fsnap(v, nullptr));
    expectNear(v, P(0, 0), 1e-12, "closed", 0);
}

TEST_F(LegacyCurveTest, accessorsAndMenuState)
{
    CBezier b;
    CLegacyCurve lc(b);
    b.ncp = 4;
    b.deg = 3;
    b.Kn.assign(20, 0.5);
    EXPECT_EQ(lc.getKn().size(), 9u);
    b.Kn = {0, 1};
    const auto kn = lc.getKn();
    ASSERT_EQ(kn.size(), 9u);
    EXPECT_EQ(kn[1], 1.0);
    EXPECT_EQ(kn[8], 0.0);
    b.CP.assign(2, P(1, 2));
    EXPECT_EQ(lc.getCP().size(), 5u);
    b.lstate = CFigure::L0;
    lc.setMenuSelect(false);
    EXPECT_EQ(b.lstate, CFigure::L3);
    EXPECT_FALSE(b.menusel);
    lc.setMenuSelect(true);
    EXPECT_TRUE(b.menusel);
    // The translated copy moves, the curve stays.
    b.ContP = {P(0, 0), P(10, 0)};
    b.addtovec(nullptr);
    std::unique_ptr<CFigure> moved(lc.translatep(P(0, 0), P(5, 7)));
    ASSERT_TRUE(moved);
    EXPECT_EQ(b.ContP[0].x, 0.0);
}

}  // namespace

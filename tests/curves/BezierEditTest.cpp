// Node edits and cuts of a cubic chain: the shape kept by an inserted anchor, the anchor
// removed with its handles, end anchors refused, and the pieces of a break, checked
// against the halves of de Casteljau's construction worked out here.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace {

using BezierEditTest = FigureTest;

CVector P(double x, double y) { return CVector(x, y, 0, 1); }

double dist(const CVector& a, const CVector& b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

CVector cubic(const CVector* q, double t)
{
    const double s = 1 - t;
    return q[0] * (s * s * s) + q[1] * (3 * s * s * t) + q[2] * (3 * s * t * t) + q[3] * (t * t * t);
}

// One segment (0,0) (0,300) (300,300) (300,0) then a straight one to (600, 0).
std::unique_ptr<CBezier> twoSegments()
{
    auto c = std::make_unique<CBezier>();
    c->ContP = {P(0, 0), P(0, 300), P(300, 300), P(300, 0), P(400, 0), P(500, 0), P(600, 0)};
    c->chain = true;
    c->addtovecBezier(nullptr);
    return c;
}

}  // namespace

TEST_F(BezierEditTest, anAddedAnchorKeepsTheShapeAndADeletedOneTakesItsHandles)
{
    auto c = twoSegments();
    const CVector seg[4] = {P(0, 0), P(0, 300), P(300, 300), P(300, 0)};
    const CVector mid = cubic(seg, 0.5);  // (150, 225)
    const CVector at = c->addnode(P(150, 240), nullptr);
    EXPECT_LT(dist(at, mid), 1e-6);
    ASSERT_EQ(c->ContP.size(), 10u);
    // The left half of the first segment by de Casteljau: (0,0) (0,150) (75,225) (150,225).
    EXPECT_LT(dist(c->ContP[1], P(0, 150)), 1e-6);
    EXPECT_LT(dist(c->ContP[2], P(75, 225)), 1e-6);
    EXPECT_LT(dist(c->ContP[3], mid), 1e-6);
    EXPECT_LT(dist(c->ContP[4], P(225, 225)), 1e-6);
    // Deleting it again leaves the two handles next to it: the points at 1, 5 of before.
    c->deletenode(c->ContP[3], nullptr);
    ASSERT_EQ(c->ContP.size(), 7u);
    EXPECT_LT(dist(c->ContP[3], P(300, 0)), 1e-9);
    // End anchors stay.
    c->deletenode(P(0, 0), nullptr);
    c->deletenode(P(600, 0), nullptr);
    EXPECT_EQ(c->ContP.size(), 7u);
}

TEST_F(BezierEditTest, breakingGivesThePiecesAndACutAtAnEndGivesNone)
{
    auto c = twoSegments();
    const std::vector<CVector> before = c->ContP;
    // At the inner anchor: the two segments.
    std::vector<CFigure*> pieces = c->breakcurve2(P(300, 0), P(300, 0));
    ASSERT_EQ(pieces.size(), 2u);
    auto* a = dynamic_cast<CBezier*>(pieces[0]);
    auto* b = dynamic_cast<CBezier*>(pieces[1]);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->ContP.size(), 4u);
    EXPECT_EQ(b->ContP.size(), 4u);
    EXPECT_LT(dist(b->ContP[3], P(600, 0)), 1e-9);
    // Each piece's knots are clamped: four equal values at both ends.
    for (CBezier* z : {a, b}) {
        ASSERT_GE(z->Kn.size(), 8u);
        for (int i = 1; i < 4; ++i) {
            EXPECT_EQ(z->Kn[std::size_t(i)], z->Kn[0]);
            EXPECT_EQ(z->Kn[std::size_t(4 + i)], z->Kn[4]);
        }
    }
    for (CFigure* p : pieces)
        delete p;
    // At the first or last anchor: nothing, and the curve as it was.
    for (CVector end : {P(0, 0), P(600, 0)}) {
        EXPECT_TRUE(c->breakcurve2(end, end).empty());
        ASSERT_EQ(c->ContP.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_EQ(c->ContP[i], before[i]);
    }
}

namespace {

// A worked-out reference, independent of the curve's own evaluation.
CVector lerp2(const CVector& a, const CVector& b, double t) { return a + (b - a) * t; }

// The part [s0, s1] of the cubic q, by two de Casteljau splits.
std::vector<CVector> subSegment(const CVector* q, double s0, double s1)
{
    auto rightOf = [](const std::vector<CVector>& c, double t) {
        const CVector ab = lerp2(c[0], c[1], t), bc = lerp2(c[1], c[2], t), cd = lerp2(c[2], c[3], t);
        const CVector abc = lerp2(ab, bc, t), bcd = lerp2(bc, cd, t);
        return std::vector<CVector>{lerp2(abc, bcd, t), bcd, cd, c[3]};
    };
    auto leftOf = [](const std::vector<CVector>& c, double t) {
        const CVector ab = lerp2(c[0], c[1], t), bc = lerp2(c[1], c[2], t), cd = lerp2(c[2], c[3], t);
        const CVector abc = lerp2(ab, bc, t), bcd = lerp2(bc, cd, t);
        return std::vector<CVector>{c[0], ab, abc, lerp2(abc, bcd, t)};
    };
    std::vector<CVector> c(q, q + 4);
    if (s1 < 1)
        c = leftOf(c, s1);
    if (s0 > 0)
        c = rightOf(c, s0 / s1);
    return c;
}

// Three segments whose x grows all along, so that an upright line crosses it once.
std::unique_ptr<CBezier> threeSegments()
{
    auto c = std::make_unique<CBezier>();
    c->ContP = {P(0, 0),     P(50, 200),  P(250, 250), P(300, 100), P(340, -20),
                P(450, -50), P(500, 50),  P(520, 90),  P(560, 160), P(700, 150)};
    c->chain = true;
    c->addtovecBezier(nullptr);
    return c;
}

}  // namespace

TEST_F(BezierEditTest, movingTurningScalingAndMirroringMapEveryControlPoint)
{
    const double pi = 3.14159265358979323846;
    const CVector centre = P(40, -30);
    struct Case {
        const char* what;
        std::function<void(CBezier&)> apply;
        std::function<CVector(const CVector&)> expected;
    };
    const double turn = double(float(pi / 3));  // rotate takes a float angle
    const Case cases[] = {
        {"move", [](CBezier& c) { c.Translate(P(3, -7)); },
         [](const CVector& p) { return P(p.x + 3, p.y - 7); }},
        {"turn", [&](CBezier& c) { c.rotate(float(pi / 3), 0); },
         [&](const CVector& p) {
             const double dx = p.x - centre.x, dy = p.y - centre.y;
             return P(centre.x + dx * std::cos(turn) - dy * std::sin(turn),
                      centre.y + dx * std::sin(turn) + dy * std::cos(turn));
         }},
        {"scale", [](CBezier& c) { c.scale(2.5f, 0); },
         [&](const CVector& p) { return P(centre.x + 2.5 * (p.x - centre.x), centre.y + 2.5 * (p.y - centre.y)); }},
        {"scale x", [](CBezier& c) { c.scale(0.5f, 1); },
         [&](const CVector& p) { return P(centre.x + 0.5 * (p.x - centre.x), p.y); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = threeSegments();
        c->rotateCenter = centre;
        const std::vector<CVector> before = c->ContP;
        k.apply(*c);
        ASSERT_EQ(c->ContP.size(), before.size());
        for (std::size_t i = 0; i < before.size(); ++i)
            EXPECT_LT(dist(c->ContP[i], k.expected(before[i])), 1e-9) << i;
        // The rebuilt curve is the mapped curve: a point of each segment follows too.
        for (std::size_t s = 0; s < 3; ++s) {
            const double u = (c->Kn[3 + 3 * s] + c->Kn[6 + 3 * s]) / 2;
            EXPECT_LT(dist(c->pointAt(u), k.expected(cubic(&before[3 * s], 0.5))), 1e-9) << s;
        }
    }
    // Mirrored about the picked segment on y = 10: the copy has y -> 20 - y, the curve
    // stays where it was.
    auto c = threeSegments();
    const std::vector<CVector> before = c->ContP;
    CFigure line;
    line.ia().selectvec = {P(-100, 10), P(-100, 10), P(900, 10)};
    std::unique_ptr<CFigure> g(line.mirror(nullptr, c.get()));
    auto* m = dynamic_cast<CBezier*>(g.get());
    ASSERT_TRUE(m);
    ASSERT_EQ(m->ContP.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_LT(dist(m->ContP[i], P(before[i].x, 20 - before[i].y)), 1e-9) << i;
        EXPECT_EQ(c->ContP[i], before[i]);
    }
}

TEST_F(BezierEditTest, eachBreakGivesItsPiecesAndEachPieceRunsOverTheOriginal)
{
    const std::vector<CVector> orig = threeSegments()->ContP;
    // A piece: its segments, each the part [s0, s1] of a segment of the original.
    struct Part {
        std::size_t seg;
        double s0, s1;
    };
    struct Case {
        const char* what;
        CVector v1, v2;
        std::vector<std::vector<Part>> pieces;
    };
    const CVector mid1 = cubic(&orig[3], 0.5);
    const CVector quarter0 = cubic(&orig[0], 0.25);
    const CVector late2 = cubic(&orig[6], 0.75);
    const Case cases[] = {
        {"one inner anchor", orig[3], orig[3], {{{0, 0, 1}}, {{1, 0, 1}, {2, 0, 1}}}},
        {"the other inner anchor", orig[6], orig[6], {{{0, 0, 1}, {1, 0, 1}}, {{2, 0, 1}}}},
        {"between two anchors", orig[3], orig[6], {{{0, 0, 1}}, {{2, 0, 1}}}},
        {"inside a segment", mid1, mid1, {{{0, 0, 1}, {1, 0, 0.5}}, {{1, 0.5, 1}, {2, 0, 1}}}},
        {"between two inner points", quarter0, late2, {{{0, 0, 0.25}}, {{2, 0.75, 1}}}},
        {"at the first anchor", orig[0], orig[0], {}},
        {"at the last anchor", orig[9], orig[9], {}},
        {"from the first anchor", orig[0], orig[6], {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = threeSegments();
        std::vector<CFigure*> got = c->breakcurve2(k.v1, k.v2);
        std::vector<std::unique_ptr<CFigure>> own(got.begin(), got.end());
        // The curve itself is never changed by a break.
        ASSERT_EQ(c->ContP.size(), orig.size());
        for (std::size_t i = 0; i < orig.size(); ++i)
            EXPECT_EQ(c->ContP[i], orig[i]);
        ASSERT_EQ(got.size(), k.pieces.size());
        for (std::size_t p = 0; p < got.size(); ++p) {
            SCOPED_TRACE(p);
            auto* z = dynamic_cast<CBezier*>(got[p]);
            ASSERT_TRUE(z);
            const std::vector<Part>& parts = k.pieces[p];
            ASSERT_EQ(z->ContP.size(), 3 * parts.size() + 1);
            ASSERT_EQ(std::size_t(z->ncp), z->ContP.size());
            // Clamped: the first four knots equal, and the last four of the ncp + 4 in use.
            const std::size_t nk = z->ContP.size() + 4;
            ASSERT_GE(z->Kn.size(), nk);
            for (std::size_t i = 1; i < 4; ++i) {
                EXPECT_EQ(z->Kn[i], z->Kn[0]);
                EXPECT_EQ(z->Kn[nk - 1 - i], z->Kn[nk - 1]);
            }
            for (std::size_t s = 0; s < parts.size(); ++s) {
                const std::vector<CVector> want = subSegment(&orig[3 * parts[s].seg], parts[s].s0, parts[s].s1);
                for (std::size_t i = 0; i < 4; ++i)
                    EXPECT_LT(dist(z->ContP[3 * s + i], want[i]), 1e-9) << s << " " << i;
            }
            // Over its whole knot range the piece's evaluation runs along the original.
            const double lo = z->Kn[3], hi = z->Kn[nk - 4];
            double worst = 0;
            for (int i = 0; i <= 200; ++i) {
                const double u = lo + (hi - lo) * i / 200;
                std::size_t s = 0;
                while (s + 1 < parts.size() && u > z->Kn[6 + 3 * s])
                    ++s;
                const double a = z->Kn[3 + 3 * s], b = z->Kn[6 + 3 * s];
                const double local = parts[s].s0 + (parts[s].s1 - parts[s].s0) * (u - a) / (b - a);
                worst = std::max(worst, dist(z->pointAt(u), cubic(&orig[3 * parts[s].seg], local)));
            }
            EXPECT_LT(worst, 1e-9);
        }
    }
}

TEST_F(BezierEditTest, trimmingAgainstACrossingLineKeepsTheClickedSide)
{
    // The upright line x = 400 crosses the curve once, inside its middle segment (whose
    // x runs 300 .. 500 and only grows).
    const std::vector<CVector> orig = threeSegments()->ContP;
    CFigure line;
    chain(line.mesh, {P(400, -500), P(400, 500)});
    struct Case {
        const char* what;
        CVector click;
        CVector first, last;
    };
    const Case cases[] = {
        {"left of the line", cubic(&orig[0], 0.4), orig[0], P(400, 0)},
        {"right of the line", cubic(&orig[6], 0.6), P(400, 0), orig[9]},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = threeSegments();
        std::vector<CVector> click = {k.click};
        std::vector<CFigure*> got = c->Trim(click, &line, false, false);
        std::vector<std::unique_ptr<CFigure>> own(got.begin(), got.end());
        ASSERT_EQ(got.size(), 1u);
        auto* z = dynamic_cast<CBezier*>(got[0]);
        ASSERT_TRUE(z);
        ASSERT_GE(z->ContP.size(), 4u);
        // The ends: the curve's own end and the crossing on x = 400 (its y unknown here).
        const CVector& a = z->ContP.front();
        const CVector& b = z->ContP.back();
        if (k.first.x == 400) {
            EXPECT_NEAR(a.x, 400, 1e-6);
            EXPECT_LT(dist(b, k.last), 1e-9);
        } else {
            EXPECT_LT(dist(a, k.first), 1e-9);
            EXPECT_NEAR(b.x, 400, 1e-6);
        }
        // Every point of the piece lies on the clicked side: x only grows along the
        // curve, so the piece's samples stay on one side of the line.
        const std::size_t nk = z->ContP.size() + 4;
        const double lo = z->Kn[3], hi = z->Kn[nk - 4];
        for (int i = 0; i <= 100; ++i) {
            const double x = z->pointAt(lo + (hi - lo) * i / 100).x;
            if (k.first.x == 400)
                EXPECT_GE(x, 400 - 1e-6);
            else
                EXPECT_LE(x, 400 + 1e-6);
        }
        // The click itself lies on the kept piece.
        EXPECT_LT(dist(z->pointAt(z->nearestParameter(k.click)), k.click), 1e-6);
    }
}

TEST_F(BezierEditTest, theOffsetPolygonKeepsTheOffsetDistanceFromTheCurve)
{
    auto c = threeSegments();
    CBezier target;
    const double u = 20;
    c->OffsetMesh(float(u), &target);
    ASSERT_GE(target.ContP.size(), 4u);
    // The distance from a point to the offset polygon (the polyline through its points).
    auto toPolygon = [&](const CVector& p) {
        double best = 1e300;
        for (std::size_t i = 0; i + 1 < target.ContP.size(); ++i) {
            const CVector a = target.ContP[i], e = target.ContP[i + 1] - a;
            const double l2 = e.x * e.x + e.y * e.y;
            const double t = l2 > 0 ? std::clamp(((p.x - a.x) * e.x + (p.y - a.y) * e.y) / l2, 0.0, 1.0) : 0;
            best = std::min(best, dist(p, a + e * t));
        }
        return best;
    };
    // Tolerance: the polygon follows the curve once each segment turns by under half a
    // degree, and such a segment stays within its hull, whose width is below its chord
    // times sin(0.5 deg); the longest chord of the refined polygon bounds that here. The
    // polygon's corners also stand off by u / cos(turn / 2), which adds u * 1e-5 at most.
    double chord = 0;
    for (std::size_t s = 0; s + 3 < target.ContP.size(); s += 3)
        chord = std::max(chord, dist(target.ContP[s], target.ContP[s + 3]));
    const double tol = chord * std::sin(0.5 * 3.14159265358979323846 / 180) + u * 1e-5;
    ASSERT_LT(tol, 0.05 * u);  // a tolerance that still tells the offset from no offset
    for (std::size_t s = 0; s < 3; ++s)
        for (int i = 0; i <= 50; ++i) {
            const CVector p = cubic(&c->ContP[3 * s], i / 50.0);
            EXPECT_NEAR(toPolygon(p), u, tol) << s << " " << i;
        }
}

TEST_F(BezierEditTest, extendingRunsTheNearerEndOnAlongItsTangentToTheBoundary)
{
    // twoSegments leaves (0, 0) downwards (its first handle is (0, 300)) and reaches
    // (600, 0) going along +x. The run-on is a straight segment with handles at thirds.
    const std::vector<CVector> orig = twoSegments()->ContP;
    struct Case {
        const char* what;
        std::vector<CVector> boundary;
        CVector click;
        std::vector<CVector> added;  // the new points, in chain order; empty: refused
        bool atFront;
    };
    const Case cases[] = {
        {"the last end to x = 900", {P(900, -50), P(900, 50)}, P(590, 0), {P(700, 0), P(800, 0), P(900, 0)}, false},
        {"the first end to y = -150", {P(-50, -150), P(50, -150)}, P(2, 5), {P(0, -150), P(0, -100), P(0, -50)}, true},
        {"a boundary behind the end", {P(-200, -50), P(-200, 50)}, P(590, 0), {}, false},
        {"a boundary beside the tangent", {P(900, 100), P(900, 300)}, P(590, 0), {}, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = twoSegments();
        CFigure boundary;
        chain(boundary.mesh, k.boundary);
        const bool done = c->extendTo(&boundary, k.click);
        EXPECT_EQ(done, !k.added.empty());
        std::vector<CVector> want = orig;
        if (k.atFront)
            want.insert(want.begin(), k.added.begin(), k.added.end());
        else
            want.insert(want.end(), k.added.begin(), k.added.end());
        ASSERT_EQ(c->ContP.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i)
            EXPECT_LT(dist(c->ContP[i], want[i]), 1e-9) << i;
        // The curve still runs through the old end and now ends on the boundary.
        if (done) {
            const std::size_t n = c->ContP.size();
            const CVector end = c->pointAt(k.atFront ? c->Kn[3] : c->Kn[n]);
            EXPECT_LT(dist(end, k.atFront ? k.added.front() : k.added.back()), 1e-9);
        }
    }
}

// Insert Node and Delete Node on curves that are not cubic chains: point-list curves of
// degree 1, 2 and 3, a rational quarter circle (as a DXF spline brings it) and a chain
// raised to degree 4. The insertion keeps the curve's shape, degree and parameters and
// puts a control point on the curve where it was asked; the deletion takes the clicked
// inner control point and one inner knot, keeping the ends and the knots in order.
TEST_F(BezierEditTest, NodeEditsWorkOnEveryCurveFigure)
{
    struct Case {
        const char* what;
        std::function<std::unique_ptr<CBezier>()> make;
    };
    const Case cases[] = {
        {"polyline", [] {
             std::vector<CVector> p = {P(0, 0), P(40, 60), P(90, 10), P(150, 70), P(200, 0)};
             return std::make_unique<CBezier>(1, p, false, nullptr);
         }},
        {"quadratic from points", [] {
             std::vector<CVector> p = {P(0, 0), P(40, 60), P(90, 10), P(150, 70), P(200, 0)};
             return std::make_unique<CBezier>(2, p, false, nullptr);
         }},
        {"cubic from points", [] {
             std::vector<CVector> p = {P(0, 0), P(40, 60), P(90, 10), P(150, 70), P(200, 0)};
             return std::make_unique<CBezier>(3, p, false, nullptr);
         }},
        {"rational quarter circle", [] {
             std::vector<CVector> p = {CVector(100, 0, 0, 1), CVector(100, 100, 0, std::sqrt(0.5)), CVector(0, 100, 0, 1)};
             std::vector<float> k = {0, 0, 0, 1, 1, 1};
             return std::make_unique<CBezier>(2, p, k, false, nullptr);
         }},
        {"raised chain", [] {
             auto b = std::make_unique<CBezier>();
             b->ContP = {P(0, 0), P(30, 60), P(70, 60), P(100, 0), P(130, -60), P(170, -60), P(200, 0)};
             b->chain = true;
             b->getCharge(nullptr);
             b->degel();
             return b;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = c.make();
        const int deg = b->deg, n = b->ncp;
        const std::vector<CVector> cp(b->CP.begin(), b->CP.begin() + n);
        const std::vector<double> kn(b->Kn.begin(), b->Kn.begin() + b->knotsInUse());
        auto oldAt = [&](double u) {
            std::vector<CVector> p = cp;
            std::vector<double> k = kn;
            return CBezier::NURBS(deg, p, n, u, k);
        };
        const double lo = kn[std::size_t(deg)], hi = kn[std::size_t(n)];
        const double tAsk = lo + 0.37 * (hi - lo);
        const CVector ask = oldAt(tAsk);
        const CVector got = b->addnode(CVector(ask.x + 0.5, ask.y + 0.5, 0, 1), nullptr);
        EXPECT_EQ(b->deg, deg);
        EXPECT_GT(b->ncp, n);
        EXPECT_LT(std::hypot(got.x - ask.x, got.y - ask.y), 1.0);
        bool onControlPoint = false;
        for (int i = 0; i < b->ncp; ++i)
            onControlPoint |= std::hypot(b->CP[std::size_t(i)].x - got.x, b->CP[std::size_t(i)].y - got.y) < 1e-6;
        EXPECT_TRUE(onControlPoint) << "the new node lies on the curve";
        for (int i = 0; i <= 200; ++i) {
            const double u = lo + (hi - lo) * i / 200.0;
            const CVector q = CBezier::NURBS(b->deg, b->CP, b->ncp, u, b->Kn), r = oldAt(u);
            ASSERT_LT(std::hypot(q.x - r.x, q.y - r.y), 1e-6) << "at " << u;
        }

        // Delete Node on the point the insertion made.
        const int before = b->ncp;
        const CVector first = b->CP.front(), last = b->CP[std::size_t(before - 1)];
        b->deletenode(got, nullptr);
        EXPECT_EQ(b->ncp, before - 1);
        EXPECT_EQ(int(b->ContP.size()), b->ncp);
        EXPECT_LT(std::hypot(b->CP.front().x - first.x, b->CP.front().y - first.y), 1e-9);
        EXPECT_LT(std::hypot(b->CP[std::size_t(b->ncp - 1)].x - last.x, b->CP[std::size_t(b->ncp - 1)].y - last.y), 1e-9);
        ASSERT_GE(int(b->Kn.size()), b->knotsInUse());
        for (int i = 1; i < b->knotsInUse(); ++i)
            EXPECT_LE(b->Kn[std::size_t(i - 1)], b->Kn[std::size_t(i)]) << i;
        EXPECT_FALSE(b->mesh.vertices().empty());
    }
}

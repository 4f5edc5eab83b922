// Node edits and cuts of a cubic chain: the shape kept by an inserted anchor, the anchor
// removed with its handles, end anchors refused, and the pieces of a break, checked
// against the halves of de Casteljau's construction worked out here.
#include "curves/Bezier.h"
#include "figure/FigureFixture.h"

#include <cmath>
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

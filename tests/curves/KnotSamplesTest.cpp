// The samples a curve's mesh computes from its knots and control points: sources made
// one after another from knots of the same bits read one copy of them (the copies of a
// block's circle in every placement), and every source computes the points its own
// knots give, bit for bit, whoever else read the copy and whatever became of the list
// it was made from. Also the knot lists of a surface's other directions, which hold
// nothing while empty.
#include "curves/KnotList.h"
#include "curves/KnotSamples.h"
#include "curves/Bezier.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Knots = std::vector<double>;
constexpr int kCount = 150;

struct SourceDrop {
    void operator()(const CKnotSamples* s) const { s->drop(); }
};
using Source = std::unique_ptr<CKnotSamples, SourceDrop>;

Source make(int deg, const CPointList& cp, const Knots& kn)
{
    CKnotSamples* s = CKnotSamples::make(deg, cp, int(cp.size()), kn, kCount);
    s->hold();
    return Source(s);
}

// The points of the curve as the rebuild samples them, from the lists themselves.
std::vector<CVector> sampled(int deg, const std::vector<CVector>& cp, Knots kn)
{
    std::vector<double> para(kCount);
    CKnotSamples::parameters(deg, int(cp.size()), kn, kCount, para.data());
    std::vector<CVector> out(kCount);
    CBezier::NURBSPoints(deg, cp, int(cp.size()), para.data(), kCount, kn, out.data());
    return out;
}

std::vector<CVector> filled(const CKnotSamples& s)
{
    std::vector<CVector> out(kCount);
    s.fill(out.data(), out.size());
    return out;
}

bool sameBits(const std::vector<CVector>& a, const std::vector<CVector>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(CVector)) == 0;
}

std::vector<CVector> moved(std::vector<CVector> pts, double dx, double dy)
{
    for (CVector& p : pts) {
        p.x += dx;
        p.y += dy;
    }
    return pts;
}

TEST(KnotSamplesTest, SourcesOfOneKnotVectorShareOneCopyAndComputeWhatTheirOwnKnotsGive)
{
    const double h = std::sqrt(2.0) / 2.0;
    const std::vector<CVector> circle{{1, 0, 0, 1},  {1, 1, 0, h},   {0, 1, 0, 1}, {-1, 1, 0, h}, {-1, 0, 0, 1},
                                      {-1, -1, 0, h}, {0, -1, 0, 1}, {1, -1, 0, h}, {1, 0, 0, 1}};
    const Knots circleKnots{0, 0, 0, 0.25, 0.25, 0.5, 0.5, 0.75, 0.75, 1, 1, 1};
    // The same knots but for the last bit of one, and a -0.0 where the circle has 0:
    // each its own copy, or the curve would be sampled on knots it does not have.
    Knots nextBit = circleKnots;
    nextBit[4] = std::nextafter(0.25, 1.0);
    Knots negativeZero = circleKnots;
    negativeZero[0] = -0.0;
    Knots doubled = circleKnots;
    for (double& k : doubled)
        k *= 2;

    struct Case {
        const char* name;
        Knots second;        // the knots of the source made right after the first
        bool sharesWithFirst;
    };
    const Case cases[] = {
        {"the same knots", circleKnots, true},
        {"one knot a bit off", nextBit, false},
        {"a negative zero", negativeZero, false},
        {"every knot doubled", doubled, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Knots firstKnots = circleKnots;
        const std::vector<CVector> otherPoints = moved(circle, 1e5 + 0.1, -3.7);
        Source first = make(2, CPointList(circle), firstKnots);
        Source second = make(2, CPointList(otherPoints), c.second);
        EXPECT_EQ(first->sharesKnotsWith(*second), c.sharesWithFirst);
        // A change of the list the first was made from reaches neither source.
        firstKnots.assign(firstKnots.size(), 0.5);
        EXPECT_TRUE(sameBits(filled(*first), sampled(2, circle, circleKnots)));
        EXPECT_TRUE(sameBits(filled(*second), sampled(2, otherPoints, c.second)));
        // The copy outlives the source that made it.
        const std::vector<CVector> before = filled(*second);
        first.reset();
        EXPECT_TRUE(sameBits(filled(*second), before));
    }
}

TEST(KnotSamplesTest, OnlyTheLastKnotsMadeAreShared)
{
    const std::vector<CVector> points{{0, 0, 0, 1}, {3, 5, 0, 1}, {7, 5, 0, 1}, {10, 0, 0, 1}};
    // Quadratic pieces joined at 0.5 and at 0.25: two curves through the same points.
    const Knots a{0, 0, 0, 0.5, 1, 1, 1};
    const Knots b{0, 0, 0, 0.25, 1, 1, 1};
    Source a1 = make(2, CPointList(points), a);
    Source b1 = make(2, CPointList(points), b);
    Source a2 = make(2, CPointList(points), a);
    Source a3 = make(2, CPointList(points), a);
    EXPECT_FALSE(a1->sharesKnotsWith(*a2));
    EXPECT_TRUE(a2->sharesKnotsWith(*a3));
    EXPECT_TRUE(sameBits(filled(*a1), filled(*a3)));
    EXPECT_TRUE(sameBits(filled(*b1), sampled(2, points, b)));
    EXPECT_FALSE(sameBits(filled(*a1), filled(*b1)));
}

TEST(KnotListTest, ListsReadAsTheirKnotsAndCopiesAreTheirOwn)
{
    CKnotList zeros;
    zeros.assignZeros(50);
    CKnotList knots(Knots{0, 0.5, 1});
    const CKnotList none;
    struct Case {
        const char* name;
        const CKnotList& list;
        Knots reads;
    };
    const Case cases[] = {
        {"zeros held as a count", zeros, Knots(50, 0.0)},
        {"a list", knots, Knots{0, 0.5, 1}},
        {"nothing", none, Knots{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.list.size(), c.reads.size());
        EXPECT_EQ(c.list.empty(), c.reads.empty());
        EXPECT_EQ(c.list.list(), c.reads);
        EXPECT_EQ(Knots(c.list.begin(), c.list.end()), c.reads);
        CKnotList copy = c.list;
        EXPECT_EQ(copy.list(), c.reads);
        copy.push_back(7);
        EXPECT_EQ(copy.size(), c.reads.size() + 1);
        EXPECT_EQ(c.list.list(), c.reads);  // the copy's change is its own
        CKnotList assigned;
        assigned = c.list;
        assigned.own().assign(3, 2.0);
        EXPECT_EQ(assigned.list(), Knots(3, 2.0));
        EXPECT_EQ(c.list.list(), c.reads);
        CKnotList taken = std::move(assigned);
        EXPECT_EQ(taken.list(), Knots(3, 2.0));
    }
    CKnotList changed = zeros;
    changed[3] = 4;
    EXPECT_EQ(changed[3], 4);
    EXPECT_EQ(changed.size(), 50u);
    changed = Knots{};
    EXPECT_TRUE(changed.empty());
    changed.clear();
    EXPECT_TRUE(changed.list().empty());
    // One word holds either form: moving or assigning over a held list replaces it.
    CKnotList held(Knots{1, 2});
    held = CKnotList(zeros);
    EXPECT_EQ(held.list(), Knots(50, 0.0));
    CKnotList over(Knots{3});
    over = std::move(held);
    EXPECT_EQ(over.list(), Knots(50, 0.0));
    over.assignZeros(0);
    EXPECT_TRUE(over.empty());
    over.assignZeros(2);
    const CKnotList& same = over;  // assigning a list to itself keeps it
    over = same;
    EXPECT_EQ(over.size(), 2u);
}

}  // namespace

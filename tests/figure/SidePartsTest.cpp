// A figure's rotation centre and side box, held in one block between them: each reads
// back what was last written to it whatever was written to the other, in any order, and
// copies and assignments carry the parts as the figure's members would.
#include "figure/SideBox.h"
#include "figure/SidePoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

CAABB boxOf(double x0, double y0, double x1, double y1)
{
    CAABB b;
    b.add(CVector(x0, y0, 0, 1));
    b.add(CVector(x1, y1, 0, 1));
    return b;
}

bool sameBits(const CVector& a, const CVector& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void expectBox(const CAABB& b, double x0, double y0, double x1, double y1)
{
    EXPECT_EQ(b.min.x, x0);
    EXPECT_EQ(b.min.y, y0);
    EXPECT_EQ(b.max.x, x1);
    EXPECT_EQ(b.max.y, y1);
}

}  // namespace

// Each step writes one part; after every step both parts read as the steps so far made
// them. A write of the null point to a centre never set leaves it unset, and emptying or
// copying an unset box leaves the box unset.
TEST(SidePartsTest, EachPartReadsItsLastWriteWhateverTheOtherHolds)
{
    struct Step {
        char what;  // 'p' point, 'n' null point, 'b' box, 'a' add a point to the box, 'e' empty, 'u' unset box
        double v;
    };
    const std::vector<std::vector<Step>> runs = {
        {{'p', 1}, {'b', 2}, {'p', 3}, {'u', 0}, {'p', 4}},
        {{'b', 1}, {'p', 2}, {'b', 3}, {'u', 0}, {'b', 5}},
        {{'n', 0}, {'e', 0}, {'u', 0}, {'a', 6}, {'n', 0}, {'p', -0.0}},
        {{'a', 1}, {'a', 2}, {'p', 7}, {'e', 0}, {'a', 3}, {'u', 0}, {'u', 0}},
    };
    for (std::size_t r = 0; r < runs.size(); ++r) {
        CSidePoint centre;
        CSideBox box(centre);
        // What the parts should hold: the point written (set or not), the box's corners.
        bool pointSet = false, boxSet = false;
        CVector point(0, 0, 0, 0);
        CAABB want;
        for (std::size_t k = 0; k < runs[r].size(); ++k) {
            SCOPED_TRACE("run " + std::to_string(r) + " step " + std::to_string(k));
            const Step s = runs[r][k];
            const CAABB other = boxOf(s.v, s.v, s.v + 1, s.v + 2);
            switch (s.what) {
            case 'p':
                centre = CVector(s.v, -s.v, 0, 1);
                point = CVector(s.v, -s.v, 0, 1);
                pointSet = true;
                break;
            case 'n':
                centre = CVector(0, 0, 0, 0);
                point = CVector(0, 0, 0, 0);
                break;
            case 'b':
                box = other;
                want = other;
                boxSet = true;
                break;
            case 'a':
                box.add(CVector(s.v, s.v, 0, 1));
                if (!boxSet)
                    want = CAABB();
                want.add(CVector(s.v, s.v, 0, 1));
                boxSet = true;
                break;
            case 'e':
                box.empty();
                want.empty();
                break;
            case 'u': {
                CSidePoint none;
                box = CSideBox{none};
                want = CAABB();
                boxSet = false;
                break;
            }
            }
            EXPECT_EQ(centre.isSet(), pointSet);
            EXPECT_TRUE(sameBits(centre.get(), point));
            EXPECT_EQ(box.isSet(), boxSet);
            expectBox(box.get(), want.min.x, want.min.y, want.max.x, want.max.y);
        }
        // A copy holds both parts; an assignment takes the point alone.
        const CSidePoint copy(centre);
        EXPECT_EQ(copy.isSet(), pointSet);
        EXPECT_TRUE(sameBits(copy.get(), point));
        EXPECT_EQ(CSideBox{const_cast<CSidePoint&>(copy)}.isSet(), boxSet);
        CSidePoint assigned;
        CSideBox{assigned} = boxOf(-5, -5, 5, 5);
        assigned = centre;
        EXPECT_TRUE(sameBits(assigned.get(), point));
        expectBox(CSideBox{assigned}.get(), -5, -5, 5, 5);
    }
}

// A box assigned from another holder's box takes its corners; assigned from itself it
// keeps them.
TEST(SidePartsTest, ABoxAssignedFromAnotherTakesItsCornersAndFromItselfKeepsThem)
{
    CSidePoint a, b;
    a = CVector(1, 2, 3, 1);
    CSideBox{a} = boxOf(0, 0, 4, 4);
    CSideBox{b} = boxOf(-1, -1, 1, 1);
    CSideBox{a} = CSideBox{b};
    expectBox(CSideBox{a}.get(), -1, -1, 1, 1);
    EXPECT_TRUE(sameBits(a.get(), CVector(1, 2, 3, 1)));
    CSideBox{a} = CSideBox{a};
    expectBox(CSideBox{a}.get(), -1, -1, 1, 1);
    CSideBox{a} = CSideBox{a}.get();
    expectBox(CSideBox{a}.get(), -1, -1, 1, 1);
}

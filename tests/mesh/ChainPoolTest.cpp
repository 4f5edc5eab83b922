// A chain's block goes back to the pool with the size it was taken with, whatever
// let it go (a clear, the growth for texture coordinates, a source taking the points'
// place, a copy's end): the next request of that size gets the same block, where a
// block given with another size would be served to requests it does not fit.
#include "mesh/ChainStore.h"
#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<CVector> pointsOf(std::size_t n)
{
    std::vector<CVector> pts;
    for (std::size_t k = 0; k < n; ++k)
        pts.emplace_back(double(k), 2.0, 0.0, 1.0);
    return pts;
}

class SamePoints final : public CChainSource {
public:
    void fill(CVector* out, std::size_t n) const override
    {
        const std::vector<CVector> pts = pointsOf(n);
        std::copy(pts.begin(), pts.end(), out);
    }
};

// The block that was at p is what a request of bytes gets next.
void expectGivenBackAs(const void* p, std::size_t bytes)
{
    void* q = CBlockPool::take(bytes);
    EXPECT_EQ(q, p) << bytes << " bytes";
    CBlockPool::give(q, bytes);
}

}  // namespace

TEST(ChainPoolTest, EveryBlockGoesBackWithTheSizeItTook)
{
    if (!CBlockPool::kPooled)
        GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
    static_assert(sizeof(CVector) == 32);
    struct Case {
        std::size_t n;
        std::vector<float> params, tex;
        std::size_t bytes;
    };
    const Case cases[] = {
        {2, {0, 1}, {}, 64},                           // even parameters: not held
        {2, {0, 0.5f}, {}, 72},                        // parameters held
        {2, {0, 1}, {1, 2, 3, 4}, 80},                 // texture coordinates
        {2, {0, 0.5f}, {1, 2, 3, 4}, 88},              // both
        {3, {0, 0.25f, 1}, {}, 108},                   // not on an 8-byte step
        {16, {}, {}, 16 * 32 + 16 * 4},                // past the pool's bound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        CChainStore chain;
        chain.assign(pointsOf(c.n), c.params, c.tex);
        const void* held = chain.heldPoints();
        {
            CChainStore copy(chain);
            const void* copied = copy.heldPoints();
            copy = CChainStore();
            expectGivenBackAs(copied, c.bytes);
        }
        if (!chain.textured()) {
            chain.makeTextured();
            expectGivenBackAs(held, c.bytes);
            held = chain.heldPoints();
            chain.clear();
            expectGivenBackAs(held, c.bytes + 2 * c.n * sizeof(float));
        } else {
            chain.clear();
            expectGivenBackAs(held, c.bytes);
        }
    }
}

TEST(ChainPoolTest, ASourceTakingThePointsPlaceGivesTheirBlockBack)
{
    if (!CBlockPool::kPooled)
        GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
    CChainStore chain;
    chain.assign(pointsOf(2), {0, 1}, {});
    const void* held = chain.heldPoints();
    ASSERT_TRUE(chain.setSource(new SamePoints));
    expectGivenBackAs(held, 64);
    // Kept again: a block of the points alone, given back as such.
    held = chain.points();
    chain.clear();
    expectGivenBackAs(held, 64);
}

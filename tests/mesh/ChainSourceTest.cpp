// A chain that computes its points when read: it takes a source only when the source
// gives its points bit for bit, reads give those points, a lasting pointer keeps them,
// and the shared cache of computed points keeps within its size, keeps what a paint
// reads first when more is read than fits, and forgets a source that goes.
#include "mesh/ChainStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Points k·step along x, counting the times they are computed.
class CountingSource final : public CChainSource {
public:
    explicit CountingSource(double step, int* fills) : m_step(step), m_fills(fills) {}
    void fill(CVector* out, std::size_t n) const override
    {
        ++*m_fills;
        for (std::size_t k = 0; k < n; ++k)
            out[k] = CVector(double(k) * m_step, 1.0, 0.0, 1.0);
    }

private:
    double m_step;
    int* m_fills;
};

std::vector<CVector> along(double step, std::size_t n)
{
    std::vector<CVector> pts;
    for (std::size_t k = 0; k < n; ++k)
        pts.emplace_back(double(k) * step, 1.0, 0.0, 1.0);
    return pts;
}

std::vector<float> evenParams(std::size_t n)
{
    std::vector<float> u;
    for (std::size_t k = 0; k < n; ++k)
        u.push_back(float(double(k) / double(n - 1)));
    return u;
}

CChainStore chainOf(double step, std::size_t n)
{
    CChainStore c;
    c.assign(along(step, n), evenParams(n), {});
    return c;
}

struct CacheLimit {
    explicit CacheLimit(std::size_t bytes) { CChainStore::setCacheLimit(bytes); }
    ~CacheLimit() { CChainStore::setCacheLimit(std::size_t(32) << 20); }
};

}  // namespace

TEST(ChainSourceTest, AChainTakesOnlyASourceThatGivesItsOwnPoints)
{
    int fills = 0;
    struct Case {
        const char* name;
        double sourceStep;
        bool uneven, textured, wanted;
    };
    const Case cases[] = {
        {"the same points", 0.5, false, false, true},
        {"points one step off", 0.5000000001, false, false, false},
        {"parameters held", 0.5, true, false, false},
        {"texture coordinates held", 0.5, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CChainStore chain;
        std::vector<float> u = evenParams(20);
        if (c.uneven)
            u[3] = 0.5f;
        chain.assign(along(0.5, 20), u, c.textured ? std::vector<float>(40, 0.25f) : std::vector<float>());
        EXPECT_EQ(chain.setSource(new CountingSource(c.sourceStep, &fills)), c.wanted);
        EXPECT_EQ(chain.computed(), c.wanted);
        EXPECT_EQ(chain.size(), 20u);
        const std::vector<CVector> read = chain.pointList();
        ASSERT_EQ(read.size(), 20u);
        EXPECT_EQ(std::memcmp(read.data(), along(0.5, 20).data(), 20 * sizeof(CVector)), 0);
        EXPECT_FLOAT_EQ(chain.param(3), u[3]);
        CVector lo, hi;
        EXPECT_EQ(chain.computedBounds(lo, hi), c.wanted);
        if (c.wanted) {
            EXPECT_EQ(lo.x, 0.0);
            EXPECT_EQ(hi.x, 9.5);
            // A copy shares the source; a lasting pointer keeps the points in the chain.
            CChainStore copy(chain);
            EXPECT_TRUE(copy.computed());
            const CVector* kept = chain.points();
            EXPECT_FALSE(chain.computed());
            EXPECT_EQ(std::memcmp(kept, read.data(), 20 * sizeof(CVector)), 0);
            EXPECT_TRUE(copy.computed());
            EXPECT_EQ(copy.pointList()[19].x, 9.5);
        }
    }
}

TEST(ChainSourceTest, TheCacheKeepsWhatAPaintReadsFirstAndForgetsWhatGoes)
{
    const std::size_t n = 100;
    const std::size_t entry = n * sizeof(CVector) + 96;
    CacheLimit limit(2 * entry + entry / 2);  // room for two chains
    int fills[3] = {};
    std::vector<CChainStore> chains;
    for (int i = 0; i < 3; ++i) {
        chains.push_back(chainOf(double(i + 1), n));
        ASSERT_TRUE(chains.back().setSource(new CountingSource(double(i + 1), &fills[i])));
        fills[i] = 0;  // the comparison of setSource
    }
    const auto paint = [&] {
        CChainStore::beginPass();
        for (const CChainStore& c : chains)
            c.withPoints([&](const CVector* p) { EXPECT_EQ(p[n - 1].x, double(n - 1) * p[1].x); }, true);
    };
    paint();
    EXPECT_EQ(std::vector<int>(fills, fills + 3), std::vector<int>({1, 1, 1}));
    EXPECT_LE(CChainStore::cachedBytes(), 2 * entry);
    for (int k = 0; k < 3; ++k)
        paint();
    // The first two stay cached; the third is computed at every paint.
    EXPECT_EQ(std::vector<int>(fills, fills + 3), std::vector<int>({1, 1, 4}));

    // A read that is not a paint's is computed for itself and cached nowhere.
    chains[2].pointList();
    EXPECT_EQ(fills[2], 5);

    // A source that goes takes its points out of the cache.
    chains.erase(chains.begin());
    EXPECT_LE(CChainStore::cachedBytes(), entry);
    paint();
    paint();
    EXPECT_EQ(std::vector<int>(fills + 1, fills + 3), std::vector<int>({1, 6}));

    // No room at all: every read computes.
    CChainStore::setCacheLimit(0);
    EXPECT_EQ(CChainStore::cachedBytes(), 0u);
    paint();
    EXPECT_EQ(std::vector<int>(fills + 1, fills + 3), std::vector<int>({2, 7}));
}

// A chain shared by copies (a block's polyline and its placements): a copy reads the
// points and texture coordinates the chain held, with its counted parameters; a move
// of a copy is carried into a source of its own, whose points are those a move of the
// held points gives, bit for bit, and which a lasting pointer keeps; a second move of
// it, and a chain too short or with parameters of its own, are left to the move of
// held points.
TEST(ChainSourceTest, CopiesShareTheHeldPointsAndCarryTheirOwnMove)
{
    using V = CVector::V;
    struct Case {
        const char* name;
        std::size_t n;
        bool textured, counted, shared;
        V cx, cy, cz, c0;
    };
    const double c = std::cos(0.3), s = std::sin(0.3);
    const Case cases[] = {
        {"moved", 20, false, true, true, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {40.1, -15.3, 0, 1}},
        {"textured, turned and scaled", 20, true, true, true, {2 * c, 2 * s, 0, 0}, {-s, c, 0, 0}, {0, 0, 1, 0},
         {7, 3, 1, 1}},
        {"too short to share", 4, false, true, false, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}},
        {"parameters of its own", 20, false, false, false, {1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 2, 3, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<CVector> pts = along(0.37, k.n);
        for (std::size_t i = 0; i < pts.size(); ++i)
            pts[i].w = 1 + 0.25 * double(i % 3);  // weights a move keeps
        std::vector<float> u(k.n), tex;
        for (std::size_t i = 0; i < k.n; ++i)
            u[i] = k.counted ? float(i) : float(i) * 0.5f;
        if (k.textured)
            for (std::size_t i = 0; i < 2 * k.n; ++i)
                tex.push_back(float(i) / 40.0f);
        CChainStore original;
        original.assign(pts, u, tex);
        EXPECT_EQ(original.shareHeld(8), k.shared);
        EXPECT_EQ(original.computed(), k.shared);
        CChainStore copy = original;
        // The move as a chain holding its points takes it, point by point.
        std::vector<CVector> moved = pts;
        for (CVector& p : moved)
            p = CChainStore::carriedPoint(k.cx, k.cy, k.cz, k.c0, p);
        EXPECT_EQ(copy.carry(k.cx, k.cy, k.cz, k.c0), k.shared);
        if (!k.shared) {
            EXPECT_FALSE(copy.computed());
            continue;
        }
        EXPECT_TRUE(copy.computed());
        const std::vector<CVector> read = copy.pointList();
        ASSERT_EQ(read.size(), k.n);
        EXPECT_EQ(std::memcmp(read.data(), moved.data(), k.n * sizeof(CVector)), 0);
        EXPECT_EQ(std::memcmp(original.pointList().data(), pts.data(), k.n * sizeof(CVector)), 0);
        for (std::size_t i = 0; i < k.n; ++i) {
            EXPECT_EQ(copy.param(i), u[i]);
            EXPECT_EQ(original.param(i), u[i]);
        }
        ASSERT_EQ(std::as_const(copy).tex() != nullptr, k.textured);
        if (k.textured) {
            EXPECT_EQ(std::memcmp(std::as_const(copy).tex(), tex.data(), tex.size() * sizeof(float)), 0);
        }
        // A second move is not stacked on the first.
        EXPECT_FALSE(copy.carry(k.cx, k.cy, k.cz, k.c0));
        // A lasting pointer keeps the moved points and the coordinates.
        const CVector* kept = copy.points();
        EXPECT_FALSE(copy.computed());
        EXPECT_EQ(std::memcmp(kept, moved.data(), k.n * sizeof(CVector)), 0);
        if (k.textured) {
            EXPECT_EQ(std::memcmp(copy.tex(), tex.data(), tex.size() * sizeof(float)), 0);
        }
        for (std::size_t i = 0; i < k.n; ++i)
            EXPECT_EQ(copy.param(i), u[i]);
    }
}

// Points a shared source holds, and a copy's move of them, are read for a paint
// without the cache, which would only hold them a second time: the reads give the
// points and leave the cache as it was, while a source that computes its points is
// cached as before.
TEST(ChainSourceTest, HeldAndCarriedPointsAreReadWithoutTheCache)
{
    CacheLimit limit(std::size_t(1) << 20);
    const std::vector<CVector> pts = along(0.5, 40);
    std::vector<float> u(pts.size());
    for (std::size_t i = 0; i < u.size(); ++i)
        u[i] = float(i);
    CChainStore held;
    held.assign(pts, u, {});
    ASSERT_TRUE(held.shareHeld(8));
    CChainStore carried = held;
    const CVector::V cx{1, 0, 0, 0}, cy{0, 1, 0, 0}, cz{0, 0, 1, 0}, c0{3, -4, 0, 1};
    ASSERT_TRUE(carried.carry(cx, cy, cz, c0));
    std::vector<CVector> moved = pts;
    for (CVector& p : moved)
        p = CChainStore::carriedPoint(cx, cy, cz, c0, p);
    CChainStore::beginPass();
    const std::size_t before = CChainStore::cachedBytes();
    const auto read = [](const CChainStore& c) {
        std::vector<CVector> got;
        c.withPoints([&](const CVector* p) { got.assign(p, p + c.size()); }, true);
        return got;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<CVector> a = read(held), b = read(carried);
        ASSERT_EQ(a.size(), pts.size());
        ASSERT_EQ(b.size(), pts.size());
        EXPECT_EQ(std::memcmp(a.data(), pts.data(), pts.size() * sizeof(CVector)), 0);
        EXPECT_EQ(std::memcmp(b.data(), moved.data(), pts.size() * sizeof(CVector)), 0);
        EXPECT_EQ(CChainStore::cachedBytes(), before) << "pass " << pass;
    }
    int fills = 0;
    CChainStore computed = chainOf(0.25, 40);
    ASSERT_TRUE(computed.setSource(new CountingSource(0.25, &fills)));
    fills = 0;
    read(computed);
    read(computed);
    EXPECT_GT(CChainStore::cachedBytes(), before);
    EXPECT_EQ(fills, 1);
}

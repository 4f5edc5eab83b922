// CBlockPool: blocks of mixed sizes never overlap and keep their bytes, sit on the
// alignment their size needs, come back for the sizes of their class, and trim gives
// back exactly the slabs nobody holds a slot of, with or without threads at work.
#include "platform/BlockPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Block {
    unsigned char* p;
    std::size_t bytes;
    unsigned char mark;
};

Block takeMarked(std::size_t bytes, unsigned char mark)
{
    auto* p = static_cast<unsigned char*>(CBlockPool::take(bytes));
    std::memset(p, mark, bytes);
    return {p, bytes, mark};
}

bool intact(const Block& b)
{
    return std::all_of(b.p, b.p + b.bytes, [&](unsigned char c) { return c == b.mark; });
}

uintptr_t at(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

}  // namespace

TEST(BlockPoolTest, MixedSizesStayApartAlignedAndIntact)
{
    // Each class's edges, the sizes figures and chains ask for, the bound and past it.
    const std::size_t sizes[] = {0, 1, 7, 8, 9, 12, 16, 24, 40, 64, 100, 264, 272, 296, 304, 511, 512, 513, 4096};
    std::vector<Block> blocks;
    unsigned char mark = 1;
    for (int round = 0; round < 40; ++round)
        for (std::size_t bytes : sizes)
            blocks.push_back(takeMarked(bytes, mark++ | 1));
    // A slot of a multiple of 16 bytes sits on 16 (what ::operator new gives every block),
    // any other on 8.
    for (const Block& b : blocks) {
        const std::size_t slot = std::max<std::size_t>(8, (b.bytes + 7) / 8 * 8);
        const std::size_t align = slot % 16 == 0 || b.bytes > CBlockPool::kMaxBytes ? 16 : 8;
        EXPECT_EQ(at(b.p) % align, 0u) << b.bytes;
    }
    std::vector<Block> byAddress = blocks;
    std::sort(byAddress.begin(), byAddress.end(), [](const Block& a, const Block& b) { return at(a.p) < at(b.p); });
    for (std::size_t k = 1; k < byAddress.size(); ++k)
        EXPECT_LE(at(byAddress[k - 1].p) + std::max<std::size_t>(byAddress[k - 1].bytes, 1), at(byAddress[k].p))
            << byAddress[k - 1].bytes << " then " << byAddress[k].bytes;
    for (const Block& b : blocks)
        EXPECT_TRUE(intact(b)) << b.bytes;
    // Every other block back, the rest must keep their bytes through the reuse.
    for (std::size_t k = 0; k < blocks.size(); k += 2)
        CBlockPool::give(blocks[k].p, blocks[k].bytes);
    for (std::size_t k = 0; k < blocks.size(); k += 2)
        blocks[k] = takeMarked(blocks[k].bytes, 0xEE);
    for (const Block& b : blocks) {
        EXPECT_TRUE(intact(b)) << b.bytes;
        CBlockPool::give(b.p, b.bytes);
    }
    CBlockPool::give(nullptr, 16);
}

TEST(BlockPoolTest, AFreedSlotServesTheSizesOfItsClass)
{
    if (!CBlockPool::kPooled)
        GTEST_SKIP() << "every block comes from the heap under AddressSanitizer";
    struct Case {
        std::size_t given, asked;
        bool same;
    };
    const Case cases[] = {{24, 24, true},  {17, 24, true},   {24, 17, true},  {24, 25, false}, {0, 8, true},
                          {296, 289, true}, {296, 304, false}, {512, 505, true}, {504, 512, false}};
    for (const Case& c : cases) {
        void* p = CBlockPool::take(c.given);
        CBlockPool::give(p, c.given);
        void* q = CBlockPool::take(c.asked);
        EXPECT_EQ(p == q, c.same) << c.given << " then " << c.asked;
        CBlockPool::give(q, c.asked);
    }
}

TEST(BlockPoolTest, TrimGivesBackTheWholeFreeSlabsAndKeepsTheOthers)
{
    if (!CBlockPool::kPooled)
        GTEST_SKIP() << "no slabs under AddressSanitizer";
    // A size nothing else takes: after a trim its class holds no slab, and its slots are
    // carved in order, one slab after the other.
    constexpr std::size_t kBytes = 392;
    constexpr std::size_t kPerSlab = CBlockPool::kSlabBytes / kBytes;
    CBlockPool::trim();
    const std::size_t held = CBlockPool::heldBytes();
    // Slabs A, B and C full, D carved for 10 taken.
    std::vector<Block> taken;
    for (std::size_t k = 0; k < 3 * kPerSlab + 10; ++k)
        taken.push_back(takeMarked(kBytes, static_cast<unsigned char>(k % 251 + 1)));
    EXPECT_EQ(CBlockPool::heldBytes(), held + 4 * CBlockPool::kSlabBytes);
    for (std::size_t k = 0; k < taken.size(); ++k) {
        const std::size_t first = k - k % kPerSlab;
        ASSERT_EQ(at(taken[k].p), at(taken[first].p) + (k - first) * kBytes) << "slots lie end to end in a slab";
    }
    // B and D keep a slot each (B two); A and C are given back whole.
    const std::size_t b = kPerSlab, d = 3 * kPerSlab;
    const std::vector<std::size_t> live = {b, 2 * kPerSlab - 1, d + 5};
    for (std::size_t k = 0; k < taken.size(); ++k)
        if (std::find(live.begin(), live.end(), k) == live.end())
            CBlockPool::give(taken[k].p, kBytes);
    CBlockPool::trim();
    EXPECT_EQ(CBlockPool::heldBytes(), held + 2 * CBlockPool::kSlabBytes);
    for (std::size_t k : live)
        EXPECT_TRUE(intact(taken[k])) << k;

    // The freed slots of B and D serve first, then D's carving goes on where it stopped.
    const auto within = [&](const void* p, std::size_t slab, std::size_t carved) {
        return at(p) >= at(taken[slab].p) && at(p) < at(taken[slab].p) + carved * kBytes;
    };
    std::vector<Block> again;
    for (std::size_t k = 0; k < (kPerSlab - 2) + 9; ++k) {
        again.push_back(takeMarked(kBytes, 0x5A));
        EXPECT_TRUE(within(again.back().p, b, kPerSlab) || within(again.back().p, d, 10)) << k;
    }
    again.push_back(takeMarked(kBytes, 0x5A));
    EXPECT_EQ(at(again.back().p), at(taken[d].p) + 10 * kBytes);
    EXPECT_EQ(CBlockPool::heldBytes(), held + 2 * CBlockPool::kSlabBytes);
    for (std::size_t k : live)
        EXPECT_TRUE(intact(taken[k])) << k;

    // D, the slab being carved, goes too once its carved slots are all back.
    for (const Block& s : again)
        CBlockPool::give(s.p, kBytes);
    for (std::size_t k : live)
        if (k != b)
            CBlockPool::give(taken[k].p, kBytes);
    CBlockPool::trim();
    EXPECT_EQ(CBlockPool::heldBytes(), held + CBlockPool::kSlabBytes);
    EXPECT_TRUE(intact(taken[b]));
    CBlockPool::give(taken[b].p, kBytes);
    CBlockPool::trim();
    EXPECT_EQ(CBlockPool::heldBytes(), held);
}

TEST(BlockPoolTest, ThreadsTakingGivingAndTrimmingKeepEveryBlock)
{
    constexpr int kThreads = 4, kSteps = 20000, kWindow = 64;
    std::atomic<int> spoiled{0};
    std::atomic<bool> done{false};
    const auto work = [&](int seed) {
        std::mt19937 random{unsigned(seed)};
        std::uniform_int_distribution<std::size_t> size(1, CBlockPool::kMaxBytes + 64);
        std::vector<Block> window;
        for (int step = 0; step < kSteps; ++step) {
            const auto mark = static_cast<unsigned char>(seed * 61 + step % 199 + 1);
            if (window.size() < kWindow) {
                window.push_back(takeMarked(size(random), mark));
                continue;
            }
            Block& old = window[std::size_t(step) % kWindow];
            spoiled += intact(old) ? 0 : 1;
            CBlockPool::give(old.p, old.bytes);
            old = takeMarked(size(random), mark);
        }
        for (const Block& b : window) {
            spoiled += intact(b) ? 0 : 1;
            CBlockPool::give(b.p, b.bytes);
        }
    };
    std::thread trimmer([&] {
        while (!done)
            CBlockPool::trim();
    });
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
        workers.emplace_back(work, t + 1);
    for (std::thread& w : workers)
        w.join();
    done = true;
    trimmer.join();
    EXPECT_EQ(spoiled, 0);
}

// A thread that holds the pool (nested holds too) takes, gives, trims and counts without
// waiting on itself; another thread's take waits until the outer hold ends, and the pool
// serves every thread again afterwards.
TEST(BlockPoolTest, AHoldingThreadWorksAloneAndOthersWaitUntilItLetsGo)
{
    std::vector<Block> kept;
    Block late{}, other{};
    std::atomic<int> phase{0};
    std::atomic<bool> started{false};
    int seenByOther = -1;
    std::thread waiting;
    {
        const CBlockPool::Hold outer;
        {
            const CBlockPool::Hold inner;
            for (int i = 0; i < 3000; ++i)
                kept.push_back(takeMarked(std::size_t(1 + i % (CBlockPool::kMaxBytes + 40)), uint8_t(1 + i % 251)));
            for (std::size_t i = 0; i < kept.size(); i += 2)
                CBlockPool::give(kept[i].p, kept[i].bytes);
            CBlockPool::trim();
            const std::size_t held = CBlockPool::heldBytes();
            EXPECT_EQ(held > 0, CBlockPool::kPooled);
        }
        waiting = std::thread([&] {
            started = true;
            other = takeMarked(24, 77);
            seenByOther = phase;
        });
        while (!started)
            std::this_thread::yield();
        // Still held after the inner hold ended: this thread goes on alone.
        late = takeMarked(40, 9);
        phase = 1;
    }
    waiting.join();
    if (CBlockPool::kPooled) {
        EXPECT_EQ(seenByOther, 1) << "the other thread's take returned while the pool was held";
    }
    for (const Block& b : {late, other}) {
        EXPECT_TRUE(intact(b));
        CBlockPool::give(b.p, b.bytes);
    }
    for (std::size_t i = 1; i < kept.size(); i += 2) {
        EXPECT_TRUE(intact(kept[i])) << "block " << i;
        CBlockPool::give(kept[i].p, kept[i].bytes);
    }
    // Free again for every thread.
    std::thread([] { CBlockPool::give(CBlockPool::take(16), 16); }).join();
}

#include "platform/BlockPool.h"

#include "platform/Sanitizer.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(ZAR_ADDRESS_SANITIZER)

const bool CBlockPool::kPooled = false;

void* CBlockPool::take(std::size_t bytes)
{
    return ::operator new(bytes);
}

void CBlockPool::give(void* p, std::size_t) noexcept
{
    ::operator delete(p);
}

void CBlockPool::trim() noexcept {}

CBlockPool::Hold::Hold() {}

CBlockPool::Hold::~Hold() {}

std::size_t CBlockPool::heldBytes() noexcept
{
    return 0;
}

#else

namespace {

constexpr std::size_t kPoolStep = 8;
constexpr std::size_t kPoolClasses = CBlockPool::kMaxBytes / kPoolStep;
static_assert(CBlockPool::kMaxBytes % kPoolStep == 0 && CBlockPool::kSlabBytes >= 2 * CBlockPool::kMaxBytes);
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= 16, "slabs start on 16 bytes");

// A freed slot: the link to the next freed slot of its class, in its first word.
struct PoolFreed {
    PoolFreed* next;
};

uintptr_t poolAddress(const void* p)
{
    return reinterpret_cast<uintptr_t>(p);
}

// The slots of one size. The newest slab is carved from next up to end; its slots past
// next were never handed out, and their memory never touched.
struct PoolClass {
    PoolFreed* freed = nullptr;
    char* newest = nullptr;
    char* next = nullptr;
    char* end = nullptr;
    std::size_t live = 0;  // slots taken and not given back
    std::vector<char*> slabs;

    void addSlab(std::size_t size)
    {
        // Room for the slab's record first: a failure leaves the class as it was.
        if (slabs.size() == slabs.capacity())
            slabs.reserve(std::max<std::size_t>(8, 2 * slabs.size()));
        newest = static_cast<char*>(::operator new(CBlockPool::kSlabBytes));
        slabs.push_back(newest);
        next = newest;
        end = newest + CBlockPool::kSlabBytes / size * size;
    }

    void dropAll()
    {
        for (char* slab : slabs)
            ::operator delete(slab);
        std::vector<char*>().swap(slabs);
        freed = nullptr;
        newest = next = end = nullptr;
    }

    // Gives back the slabs whose carved slots are all on the free list.
    void trim(std::size_t size)
    {
        if (slabs.empty())
            return;
        // No slot taken (a drawing gone): every slab goes, with no pass over the list.
        if (live == 0) {
            dropAll();
            return;
        }
        std::sort(slabs.begin(), slabs.end(), [](char* a, char* b) { return poolAddress(a) < poolAddress(b); });
        const std::size_t count = slabs.size();
        // One pass over the freed slots sorts them into a list per slab, counted.
        struct Tally {
            PoolFreed* head = nullptr;
            PoolFreed* tail = nullptr;
            std::size_t freed = 0;
        };
        std::unique_ptr<Tally[]> tally(new (std::nothrow) Tally[count]);
        if (!tally)
            return;
        for (PoolFreed *f = freed, *after; f; f = after) {
            after = f->next;
            // The slab that starts at or below the slot: every freed slot lies in one.
            const auto above = std::upper_bound(slabs.begin(), slabs.end(), poolAddress(f),
                                                [](uintptr_t a, char* s) { return a < poolAddress(s); });
            Tally& t = tally[std::size_t(above - slabs.begin()) - 1];
            f->next = t.head;
            t.head = f;
            if (!t.tail)
                t.tail = f;
            ++t.freed;
        }
        // The slabs whose carved slots are all freed go; the lists of the others are
        // joined again, in the order of the slabs.
        const std::size_t full = CBlockPool::kSlabBytes / size;
        freed = nullptr;
        std::size_t kept = count;
        for (std::size_t k = count; k-- > 0;) {
            const Tally& t = tally[k];
            const std::size_t carved = slabs[k] == newest ? std::size_t(next - newest) / size : full;
            if (t.freed == carved) {
                if (slabs[k] == newest)
                    newest = next = end = nullptr;
                ::operator delete(slabs[k]);
                continue;
            }
            if (t.head) {
                t.tail->next = freed;
                freed = t.head;
            }
            slabs[--kept] = slabs[k];
        }
        slabs.erase(slabs.begin(), slabs.begin() + std::ptrdiff_t(kept));
    }
};

// How many CBlockPool::Hold this thread has made and not ended: while any, it holds
// the pool's lock.
thread_local int t_poolHolds = 0;

// The pool's lock for one call, unless this thread holds the pool already.
class PoolGuard {
public:
    explicit PoolGuard(std::mutex& m) : m_mutex(t_poolHolds > 0 ? nullptr : &m)
    {
        if (m_mutex)
            m_mutex->lock();
    }
    ~PoolGuard()
    {
        if (m_mutex)
            m_mutex->unlock();
    }
    PoolGuard(const PoolGuard&) = delete;
    PoolGuard& operator=(const PoolGuard&) = delete;

private:
    std::mutex* m_mutex;
};

struct PoolState {
    std::mutex latch;
    PoolClass classes[kPoolClasses];
};

// Never destroyed: a static object that outlives the others still gives its blocks back.
PoolState& poolState()
{
    static PoolState* const kept = new PoolState;
    return *kept;
}

// The class of a request of 1..kMaxBytes bytes (0 is served as 1) and its slot size.
std::size_t poolClassOf(std::size_t bytes)
{
    return bytes ? (bytes - 1) / kPoolStep : 0;
}

std::size_t poolSlotBytes(std::size_t k)
{
    return (k + 1) * kPoolStep;
}

}  // namespace

const bool CBlockPool::kPooled = true;

CBlockPool::Hold::Hold()
{
    if (t_poolHolds == 0)
        poolState().latch.lock();
    ++t_poolHolds;
}

CBlockPool::Hold::~Hold()
{
    if (--t_poolHolds == 0)
        poolState().latch.unlock();
}

void* CBlockPool::take(std::size_t bytes)
{
    if (bytes > kMaxBytes)
        return ::operator new(bytes);
    const std::size_t k = poolClassOf(bytes), size = poolSlotBytes(k);
    PoolState& p = poolState();
    PoolGuard lock(p.latch);
    PoolClass& c = p.classes[k];
    if (PoolFreed* f = c.freed) {
        c.freed = f->next;
        ++c.live;
        return f;
    }
    if (std::size_t(c.end - c.next) < size)
        c.addSlab(size);
    void* slot = c.next;
    c.next += size;
    ++c.live;
    return slot;
}

void CBlockPool::give(void* p, std::size_t bytes) noexcept
{
    if (!p)
        return;
    if (bytes > kMaxBytes) {
        ::operator delete(p);
        return;
    }
    PoolState& pl = poolState();
    PoolGuard lock(pl.latch);
    PoolClass& c = pl.classes[poolClassOf(bytes)];
    c.freed = ::new (p) PoolFreed{c.freed};
    --c.live;
}

void CBlockPool::trim() noexcept
{
    PoolState& p = poolState();
    PoolGuard lock(p.latch);
    for (std::size_t k = 0; k < kPoolClasses; ++k)
        p.classes[k].trim(poolSlotBytes(k));
}

std::size_t CBlockPool::heldBytes() noexcept
{
    PoolState& p = poolState();
    PoolGuard lock(p.latch);
    std::size_t slabs = 0;
    for (const PoolClass& c : p.classes)
        slabs += c.slabs.size();
    return slabs * kSlabBytes;
}

#endif

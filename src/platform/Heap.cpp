#include "platform/Heap.h"

#include "platform/BlockPool.h"

#include <cstdlib>  // defines __GLIBC__ where it applies
#include <new>

#if defined(__linux__)
#include <unistd.h>

#include <cstdio>
#endif

#if defined(__GLIBC__) && defined(__linux__)
#include <malloc.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#endif

namespace {

#if defined(__GLIBC__) && defined(__linux__)

constexpr uintptr_t kHugePage = uintptr_t(2) << 20;
constexpr uint64_t kMostReserved = uint64_t(16) << 30;

// The system's overcommit policy: 2 counts every reserved byte against a fixed
// limit, where a reservation would take room from real allocations.
int overcommitPolicy()
{
    int policy = 0;
    if (std::FILE* f = std::fopen("/proc/sys/vm/overcommit_memory", "r")) {
        if (std::fscanf(f, "%d", &policy) != 1)
            policy = 0;
        std::fclose(f);
    }
    return policy;
}

// Grows the heap by a quarter of the physical memory (at most 16 GiB), marks the new
// range for huge pages and gives it back to the heap untouched: the later figures are
// carved out of it. The heap grows at its break only when no mapping is used for the
// block, so mappings are off while it is asked for.
void reserveHugeHeap()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0 || overcommitPolicy() == 2)
        return;
    const uint64_t size = std::min(uint64_t(pages) * uint64_t(pageSize) / 4, kMostReserved);
    if (size < 4 * kHugePage)
        return;
    // Through a volatile pointer: a block freed unused may otherwise be elided with
    // its allocation, and then the heap never grows.
    void* volatile kept = std::malloc(size_t(size));
    void* block = kept;
    if (!block)
        return;
    const uintptr_t from = (uintptr_t(block) + kHugePage - 1) & ~(kHugePage - 1);
    const uintptr_t to = (uintptr_t(block) + uintptr_t(size)) & ~(kHugePage - 1);
    if (to > from)
        madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    std::free(block);
}

bool g_tuned = false;

#endif

}  // namespace

void tuneHeap()
{
#if defined(__GLIBC__) && defined(__linux__)
    if (g_tuned)
        return;
    g_tuned = true;
    mallopt(M_TRIM_THRESHOLD, -1);  // never give the heap's top back to the system
    mallopt(M_MMAP_MAX, 0);         // large blocks from the heap too
    reserveHugeHeap();
#endif
}

void releaseFreedHeap()
{
    // The pool's whole-free slabs first, so that their pages are among those returned.
    CBlockPool::trim();
#if defined(__GLIBC__) && defined(__linux__)
    malloc_trim(0);
    if (g_tuned)
        reserveHugeHeap();
#endif
}

double residentBytes()
{
#if defined(__linux__)
    long pages = 0, resident = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return double(resident) * double(::sysconf(_SC_PAGESIZE));
#else
    return 0;
#endif
}

double physicalMemoryBytes()
{
#if defined(__linux__)
    const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? double(pages) * double(pageSize) : 0;
#else
    return 0;
#endif
}

namespace {

constexpr std::size_t kReserveBytes = std::size_t(8) << 20;

void* g_reserve = nullptr;
bool g_spend = false;  // a save is running: the reserve is there for it

// The new-handler: the first failure gives the reserve up and fails all the same, so
// that the request stops where it ran out (a save tries again with its room instead);
// with no reserve it fails at once.
void giveUpReserve()
{
    if (!g_reserve)
        throw std::bad_alloc();
    std::free(g_reserve);
    g_reserve = nullptr;
    if (!g_spend)
        throw std::bad_alloc();
}

}  // namespace

void holdMemoryReserve()
{
    if (g_reserve)
        return;
    std::set_new_handler(giveUpReserve);
    // Taken back only with as much room again beside it, so that what follows a
    // refused request (its answer, a save) is not left without room by the reserve.
    // Through volatile pointers, so that the blocks are not elided; untouched, they
    // cost address space and no resident memory.
    void* volatile probe = std::malloc(2 * kReserveBytes);
    if (!probe)
        return;
    std::free(probe);
    void* volatile block = std::malloc(kReserveBytes);
    g_reserve = block;
}

CSpendMemoryReserve::CSpendMemoryReserve() : m_previous(g_spend)
{
    g_spend = true;
}

CSpendMemoryReserve::~CSpendMemoryReserve()
{
    g_spend = m_previous;
}

bool memoryReserveHeld()
{
    return g_reserve != nullptr;
}

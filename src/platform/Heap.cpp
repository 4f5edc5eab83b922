#include "platform/Heap.h"

#include <cstdlib>  // defines __GLIBC__ where it applies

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

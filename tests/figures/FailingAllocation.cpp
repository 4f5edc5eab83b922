// The global allocator of the suite: malloc and free, with one allocation made to fail
// on request and the blocks held counted (FailingAllocation.h).
#include "figures/FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local long t_beforeFailure = -1;
thread_local long t_live = 0;
}  // namespace

void failAllocationAfter(long n) { t_beforeFailure = n; }
long liveAllocations() { return t_live; }

void* operator new(std::size_t n)
{
    if (t_beforeFailure >= 0 && t_beforeFailure-- == 0)
        throw std::bad_alloc();
    if (void* p = std::malloc(n == 0 ? 1 : n)) {
        ++t_live;
        return p;
    }
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    if (p)
        --t_live;
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// The other forms come here too, so that every block is made and freed by the same pair
// (a sanitizer's own forms would otherwise meet the free above).
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    try {
        return operator new(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](std::size_t n) { return operator new(n); }
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p, const std::nothrow_t&) noexcept { operator delete(p); }
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { operator delete(p); }

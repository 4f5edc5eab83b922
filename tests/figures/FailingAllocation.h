// The test suite's allocator can make one chosen allocation of the calling thread fail
// with std::bad_alloc, so that a test sees what a change leaves when memory runs out,
// and counts the blocks the thread holds, so that a test sees what is never freed.
#pragma once

// The next n allocations of this thread succeed and the one after throws; n < 0: none
// fails (as at start).
void failAllocationAfter(long n);

// The blocks this thread has allocated and not freed (a count to compare before and
// after; blocks freed by another thread are not seen).
long liveAllocations();

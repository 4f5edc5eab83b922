// The C heap tuned for drawings of many figures: one call at the start of the program
// (and of the benchmarks, so that they measure what the program does).
#pragma once

// A figure takes some kilobytes, so a drawing of 100,000 figures is a gigabyte of heap.
// On Linux with glibc: memory the drawing frees while it is worked on (deletes, undo,
// a file read again) stays in the heap instead of going back to the system (a page the system hands out again must be
// cleared first, which costs more than its use); large buffers (a file in memory) come
// from the same heap instead of a mapping of their own; and the heap's first
// gigabytes are reserved as address space asking for transparent huge pages, so the
// first touch of fresh memory faults once per 2 MiB instead of once per 4 KiB.
// Nothing is committed by the reservation: untouched pages cost nothing. Calling it
// again does nothing; elsewhere it does nothing at all.
void tuneHeap();

// Gives the memory of a closed drawing back to the system: every free page of the heap
// is returned and the huge-page reserve is laid again for the next drawing (untouched,
// so it costs no resident memory). Called once a drawing is done with (a new drawing,
// a drawing closed), where keeping a gigabyte the user no longer works on costs more
// than the next drawing's first touch of fresh pages. Does nothing outside glibc.
void releaseFreedHeap();

// The resident size of this process in bytes (0 where the system does not tell): what
// the memory tests and benchmarks of large drawings measure.
double residentBytes();

// The machine's physical memory in bytes (0 where the system does not tell): what the
// readers of outside files bound the figures a file may make by.
double physicalMemoryBytes();

// The memory reserve: a few megabytes taken at the start and given up by the first
// allocation that fails, which then fails as before (std::bad_alloc). The request that
// ran out is refused and taken back with the reserve's room, and the program goes on
// with room to answer it and to save the drawing. holdMemoryReserve installs it (once,
// at the start); every request calls it again, which takes the reserve back when
// there is room for it once more and costs nothing while it is held.
void holdMemoryReserve();
// Whether the reserve is held: false from an allocation that failed until room for it
// is back.
bool memoryReserveHeld();

// While one lives, an allocation that fails spends the reserve instead of failing: for
// saving the drawing, which is what the reserve is kept for.
class CSpendMemoryReserve {
public:
    CSpendMemoryReserve();
    ~CSpendMemoryReserve();
    CSpendMemoryReserve(const CSpendMemoryReserve&) = delete;
    CSpendMemoryReserve& operator=(const CSpendMemoryReserve&) = delete;

private:
    bool m_previous;
};

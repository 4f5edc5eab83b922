// The C heap tuned for drawings of many figures: one call at the start of the program
// (and of the benchmarks, so that they measure what the program does).
#pragma once

// A figure takes some kilobytes, so a drawing of 100,000 figures is a gigabyte of heap.
// On Linux with glibc: memory the drawing frees stays in the heap for the next drawing
// instead of going back to the system (a page the system hands out again must be
// cleared first, which costs more than its use); large buffers (a file in memory) come
// from the same heap instead of a mapping of their own; and the heap's first
// gigabytes are reserved as address space asking for transparent huge pages, so the
// first touch of fresh memory faults once per 2 MiB instead of once per 4 KiB.
// Nothing is committed by the reservation: untouched pages cost nothing. Calling it
// again does nothing; elsewhere it does nothing at all.
void tuneHeap();

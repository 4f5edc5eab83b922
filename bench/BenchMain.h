// The benchmarks' entry: the heap tuned as the program tunes it at its start, then
// Google Benchmark's usual run of the command line.
#pragma once

#include "platform/Heap.h"

#include <benchmark/benchmark.h>

inline int runBenchmarks(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// For the benchmarks that need nothing else before their run.
#define ZAR_BENCHMARK_MAIN()               \
    int main(int argc, char** argv)        \
    {                                      \
        tuneHeap();                        \
        return runBenchmarks(argc, argv);  \
    }

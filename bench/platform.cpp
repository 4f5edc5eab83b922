// Cost of the C-locale string formatting used for every number written to text files.
#include "platform/String.h"

#include <benchmark/benchmark.h>

static void BM_FormatDouble(benchmark::State& state)
{
    CString s;
    double v = 0.125;
    for (auto _ : state) {
        s.Format("%.6f", v);
        benchmark::DoNotOptimize(s);
        v += 1.0;
    }
}
BENCHMARK(BM_FormatDouble);

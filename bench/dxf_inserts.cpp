// The DXF import of a drawing of block placements: one block of 20 entities (8 LINEs,
// 4 CIRCLEs, 4 ARCs, 4 LWPOLYLINEs with a bulge in a 10-unit square) placed by 10,000
// INSERTs on a lattice, as the side-by-side harness writes it. Beside our import, a
// plain reference from the same run: a textbook reader that takes the file as pairs of
// code and value lines and keeps every pair (the code as a number, the value as a
// string), the least any reader of the file holds. The Peak rows run in a process of
// their own, forked before this one has used its heap, and report the most it held on
// the way (peak_MiB) and what it holds once done (held_MiB), both above where it
// started; the counter "figures" is the drawing's figures after the import (one group
// per placement).
#include "BenchMain.h"
#include "ForkedPeak.h"
#include "InsertsFile.h"

#include "document/Draw.h"
#include "platform/Heap.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using inserts::importInserts;
using inserts::insertsFile;
using inserts::kPlacements;

// The reference: every pair of the file kept, its code as a number and its value as
// a string. Answers the pairs read.
struct Pair {
    int code;
    std::string value;
};

std::size_t plainPairs(std::vector<Pair>& pairs)
{
    std::FILE* f = std::fopen(insertsFile().c_str(), "rb");
    if (!f)
        return 0;
    char code[256], value[4096];
    while (std::fgets(code, sizeof code, f) && std::fgets(value, sizeof value, f)) {
        value[std::strcspn(value, "\r\n")] = 0;
        pairs.push_back({std::atoi(code), value});
    }
    std::fclose(f);
    return pairs.size();
}

// work() run in a forked process: its peak and held growth of the resident size and
// the count it answers.
template <class Work>
void peakOf(benchmark::State& state, Work work)
{
    insertsFile();  // written by this process, before the fork
    forkedPeak(state, work, [](double count) { return count > 0; }, "the measuring process failed");
}

void BM_ImportInsertsPeak(benchmark::State& state)
{
    peakOf(state, [] {
        static CDraw* d = new CDraw();  // held to the measuring process's end
        return importInserts(*d);
    });
}

void BM_PlainPairsPeak(benchmark::State& state)
{
    peakOf(state, [] {
        static auto* pairs = new std::vector<Pair>();
        return plainPairs(*pairs);
    });
}

// The import's time; the drawing is freed untimed.
void BM_ImportInserts(benchmark::State& state)
{
    insertsFile();
    std::size_t made = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<CDraw>();
        state.ResumeTiming();
        made = importInserts(*d);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    if (made != std::size_t(kPlacements))
        state.SkipWithError("not every placement was imported");
    state.counters["figures"] = double(made);
}

void BM_PlainPairs(benchmark::State& state)
{
    insertsFile();
    std::size_t read = 0;
    for (auto _ : state) {
        std::vector<Pair> pairs;
        read = plainPairs(pairs);
        benchmark::DoNotOptimize(pairs.data());
    }
    state.counters["pairs"] = double(read);
}

}  // namespace

// The peaks first, forked from a heap nothing has used yet.
BENCHMARK(BM_ImportInsertsPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PlainPairsPeak)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_ImportInserts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_PlainPairs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tuneHeap();
    QGuiApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

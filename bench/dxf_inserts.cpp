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

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "platform/Heap.h"
#include "platform/StdioFile.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>


namespace fs = std::filesystem;

namespace {

constexpr int kPlacements = 10000;

// The file of placements in the temporary folder, written once a run and removed at
// its end.
struct InsertsFile {
    std::string path;
    InsertsFile()
    {
        path = (fs::temp_directory_path() / ("zar_bench_inserts_" + std::to_string(::getpid()) + ".dxf")).string();
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f)
            return;
        const char* common = "100\nAcDbEntity\n  8\n0\n";
        std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  9\n$INSUNITS\n 70\n4\n"
                   "  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
                   "  0\nBLOCK\n  5\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nPART\n"
                   " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nPART\n  1\n\n",
                   f);
        int h = 0x30;
        for (int k = 0; k < 8; ++k)
            std::fprintf(f,
                         "  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n0.0\n 30\n0.0\n"
                         " 11\n%.3f\n 21\n10.0\n 31\n0.0\n",
                         h++, common, k * 1.25, 10 - k * 1.25);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n",
                         h++, common, 2.5 + 5 * (k % 2), 2.5 + 5 * (k / 2), 1.0 + 0.25 * k);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n5.0\n 20\n5.0\n 30\n0.0\n"
                         " 40\n%.3f\n100\nAcDbArc\n 50\n%.1f\n 51\n%.1f\n",
                         h++, common, 3.0 + k, 90.0 * k, 90.0 * k + 60);
        for (int k = 0; k < 4; ++k)
            std::fprintf(f,
                         "  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
                         " 10\n%.3f\n 20\n0.5\n 42\n0.4\n 10\n%.3f\n 20\n0.5\n 10\n%.3f\n 20\n3.0\n",
                         h++, common, k * 2.5, k * 2.5 + 2, k * 2.5 + 2);
        std::fputs("  0\nENDBLK\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
                   "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n",
                   f);
        for (int i = 0; i < kPlacements; ++i)
            std::fprintf(f,
                         "  0\nINSERT\n  5\n%X\n%s100\nAcDbBlockReference\n  2\nPART\n"
                         " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n",
                         0x1000 + i, common, double(i % 100) * 15, double(i / 100) * 15);
        std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
        std::fclose(f);
    }
    ~InsertsFile()
    {
        std::error_code ec;
        fs::remove(path, ec);
    }
};

const std::string& insertsFile()
{
    static InsertsFile file;
    return file.path;
}

// Our import into a new drawing: the figures it made.
std::size_t importInserts(CDraw& d)
{
    CStdioFile file(insertsFile().c_str(), CFile::modeRead | CFile::typeText);
    CString out;
    CParserDxf reader;
    reader.executeFile(d, nullptr, file, out, false);
    return d.fig.size();
}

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

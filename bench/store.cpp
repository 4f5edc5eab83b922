// The native drawing file with 100,000 short lines (about 40 MB): save to a path and
// open from a path, each beside a plain reference from the same run that writes or
// reads the same bytes with fwrite/fread. Throughput is reported as bytes per second.
// The reference write is flushed and synced like a save, so both pay the same disk.
//
// A drawing's figures take far more memory than their records (about 10 KB for a
// line's 400 bytes), so an open is bound by memory the heap has not yet touched. The
// "First" benchmarks are the first save and the first open of the process, on fresh
// memory; the others are measured after one untimed round, on memory the previous
// drawing gave back, as a second drawing opened in the same session finds it.
// bytes_per_line is the growth of the heap in use that the opened drawing holds;
// page_faults counts the fresh pages one save touched.
// ZAR_BENCH_STORE_LINES sets another count of lines (1000000 for a million).
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/File.h"
#include "platform/MemFile.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int lineCount()
{
    const char* v = std::getenv("ZAR_BENCH_STORE_LINES");
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : 100000;
}

const int kLines = lineCount();

long pageFaults()
{
    struct rusage r {};
    ::getrusage(RUSAGE_SELF, &r);
    return r.ru_minflt + r.ru_majflt;
}

struct Fixture {
    Fixture()
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        CMesh::setDocumentVersion(2);
        dir = fs::temp_directory_path() / ("zar-bench-store-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        path = (dir / "lines.tkd").string();
        // Straight into the list: the benchmark measures the file, not the creation.
        for (int i = 0; i < kLines; ++i) {
            const double x = (i % 400) * 2.5, y = (i / 400) * 2.5;
            drawing.fig.push_back(new CLine(CVector(x, y, 0, 1), CVector(x + 2, y + 1, 0, 1)));
        }
        drawing.fit = int(drawing.fig.size());
        CMemFile out;
        drawing.save(nullptr, out);
        bytes = out.bytes();
        drawing.save(nullptr, CString(path.c_str()));
    }
    ~Fixture() { fs::remove_all(dir); }

    CDraw drawing;
    std::vector<uint8_t> bytes;
    fs::path dir;
    std::string path;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void saveOurs(benchmark::State& state, bool warm)
{
    Fixture& f = fixture();
    if (warm)
        f.drawing.save(nullptr, CString(f.path.c_str()));
    const long faults = pageFaults();
    for (auto _ : state)
        f.drawing.save(nullptr, CString(f.path.c_str()));
    state.counters["page_faults"] = double(pageFaults() - faults) / double(state.iterations());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

void BM_SaveOursFirst(benchmark::State& state) { saveOurs(state, false); }
void BM_SaveOurs(benchmark::State& state) { saveOurs(state, true); }

void BM_SaveReference(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string other = (f.dir / "reference.bin").string();
    for (auto _ : state) {
        std::FILE* fp = std::fopen(other.c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), fp);
        std::fflush(fp);
        ::fsync(::fileno(fp));
        std::fclose(fp);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

std::unique_ptr<CDraw> openOurs(const Fixture& f)
{
    auto d = std::make_unique<CDraw>();
    CFile in(f.path.c_str(), CFile::modeRead | CFile::typeBinary);
    d->open(nullptr, in);
    return d;
}

void openOurs(benchmark::State& state, bool warm)
{
    Fixture& f = fixture();
    if (warm)
        openOurs(f).reset();
    double perLine = 0;
    for (auto _ : state) {
        const double before = heapInUse();
        auto d = openOurs(f);
        benchmark::DoNotOptimize(d->fit);
        state.PauseTiming();  // the drawing's destruction is not the file's cost
        perLine = (heapInUse() - before) / kLines;
        d.reset();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
    state.counters["bytes_per_line"] = perLine;
}

void BM_OpenOursFirst(benchmark::State& state) { openOurs(state, false); }
void BM_OpenOurs(benchmark::State& state) { openOurs(state, true); }

void BM_OpenReference(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> buffer(f.bytes.size());
    for (auto _ : state) {
        std::FILE* fp = std::fopen(f.path.c_str(), "rb");
        benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), fp));
        std::fclose(fp);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.bytes.size()));
}

}  // namespace

// The first save and open come before any other of their kind.
BENCHMARK(BM_SaveReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveOursFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_SaveOurs)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenReference)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenOursFirst)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_OpenOurs)->Unit(benchmark::kMillisecond)->UseRealTime();

ZAR_BENCHMARK_MAIN()

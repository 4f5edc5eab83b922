// The DXF export of a mixed drawing of 100,000 entities, as the side-by-side harness
// imports it (of every ten, four lines, one polyline with a bulge, two circles, one arc
// and two texts, ten units apart), written to a file in the temporary folder through
// File > Save As's writer, beside a plain reference from the same run: fwrite of the
// very bytes the export wrote, to a file of the same folder. The counter "MB/s" is
// the file's bytes per second; "file_MB" its size. ZAR_BENCH_DXF_OUT names a file
// that keeps a copy of the export.
#include "PaintScreen.h"

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "platform/StdioFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int kEntities = 100000;

std::string tempPath(const char* name)
{
    return (fs::temp_directory_path() / ("zar_bench_export_" + std::to_string(::getpid()) + "_" + name)).string();
}

// Entity i of the mixed file.
void mixedEntity(std::FILE* f, int i)
{
    const double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
    const char* common = "100\nAcDbEntity\n  8\n0\n";
    const int h = 0x100 + i;
    const int k = i % 10;
    if (k < 4)
        std::fprintf(f, "  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n",
                     h, common, x, y, x + 5, y + 2);
    else if (k == 4)
        std::fprintf(f, "  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
                        " 10\n%.3f\n 20\n%.3f\n 42\n0.4\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n",
                     h, common, x, y, x + 4, y, x + 4, y + 4);
    else if (k < 7)
        std::fprintf(f, "  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n", h, common,
                     x, y, 1.0 + i % 4);
    else if (k == 7)
        std::fprintf(f, "  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.0\n"
                        "100\nAcDbArc\n 50\n10.0\n 51\n120.0\n",
                     h, common, x, y);
    else
        std::fprintf(f, "  0\nTEXT\n  5\n%X\n%s100\nAcDbText\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.5\n  1\nRoom %d\n"
                        "100\nAcDbText\n",
                     h, common, x, y, i);
}

// The imported drawing, its export's path and the bytes of one export, made once.
struct Fixture {
    Fixture()
    {
        const std::string input = tempPath("mixed.dxf");
        std::FILE* f = std::fopen(input.c_str(), "wb");
        std::fputs("  0\nSECTION\n  2\nENTITIES\n", f);
        for (int i = 0; i < kEntities; ++i)
            mixedEntity(f, i);
        std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
        std::fclose(f);
        {
            CStdioFile file(input.c_str(), CFile::modeRead | CFile::typeText);
            CString out;
            CParserDxf reader;
            reader.executeFile(drawing, nullptr, file, out, false);
        }
        fs::remove(input);
        path = tempPath("out.dxf");
        exportOnce();
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // ZAR_BENCH_DXF_OUT names a file that keeps the export, to compare builds by.
        if (const char* keep = std::getenv("ZAR_BENCH_DXF_OUT")) {
            std::error_code ec;
            fs::copy_file(path, keep, fs::copy_options::overwrite_existing, ec);
        }
    }
    ~Fixture()
    {
        std::error_code ec;
        fs::remove(path, ec);
        fs::remove(path + ".ref", ec);
    }
    void exportOnce()
    {
        CStdioFile out(path.c_str(), CFile::modeCreate | CFile::modeWrite | CFile::typeText);
        drawing.saveDXF(&screen.mem, out);
        out.Close();
    }

    PaintScreen screen;
    CDraw drawing;
    std::string path;
    std::vector<char> bytes;
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void counters(benchmark::State& state, const Fixture& f)
{
    state.counters["entities"] = double(f.drawing.fig.size());
    state.counters["file_MB"] = double(f.bytes.size()) / 1e6;
    state.counters["MB/s"] =
        benchmark::Counter(double(f.bytes.size()) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

void BM_DxfExportMixed(benchmark::State& state)
{
    Fixture& f = fixture();
    if (f.drawing.fig.size() != std::size_t(kEntities)) {
        state.SkipWithError("not every entity was imported");
        return;
    }
    for (auto _ : state)
        f.exportOnce();
    counters(state, f);
}

void BM_DxfExportMixedReference(benchmark::State& state)
{
    Fixture& f = fixture();
    const std::string other = f.path + ".ref";
    for (auto _ : state) {
        std::FILE* fp = std::fopen(other.c_str(), "wb");
        std::fwrite(f.bytes.data(), 1, f.bytes.size(), fp);
        std::fclose(fp);
    }
    counters(state, f);
}

}  // namespace

BENCHMARK(BM_DxfExportMixed)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfExportMixedReference)->Unit(benchmark::kMillisecond)->UseRealTime();

// Under a GUI application: the texts' heights are read through their fonts.
int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

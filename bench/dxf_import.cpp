// The DXF import of a file of LINE entities written here (10,000 and 100,000 lines,
// with handles, layer and subclass markers as modern writers put them), against a
// plain reference in the same run: a textbook reader that takes the file as pairs of
// code and value lines and keeps each LINE's two points. Beside them, the same lines
// appended through the drawing without a file (what making the figures costs), and
// the record scanner alone; a mixed file of 100,000 lines, polylines, circles, arcs,
// texts and splines beside ezdxf's readfile of the same file (and of the lines), each
// kind of that file alone (what each kind costs of the whole) and the same figures
// made without a file (what making them costs of that); then a
// file of CIRCLE entities (each a curve figure) and, when ZAR_BENCH_DXF names one, a
// file of the user's; and the first and second paint of the imported texts beside
// QPainter's drawText of the same strings. First of all, before anything touches the
// heap, a plan's file of seven kinds as ezdxf writes them is imported once, as a user's
// first import after the program starts (ezdxf reads it in a fresh interpreter
// beside). PaintImportedMixed is the first (and the second) full paint of the mixed
// file fitted to the view; PaintMixedZoomedOut the first paint after one notch out from
// there, beside QPainter drawing the same figures at that zoom. The counter "entities" is per second. MixedPeak imports the mixed file in
// a process of its own and reports the most it held on the way (peak_MiB) beside what
// the drawing holds once the import is done (held_MiB), both above the empty drawing.
#include "ForkedPeak.h"
#include "PaintScreen.h"

#include "annotation/TextZar.h"
#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "dxf/dxf.h"
#include "platform/Heap.h"
#include "platform/StdioFile.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>


#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace fs = std::filesystem;

namespace {

// The files written in the temporary folder this run, by kind and count; removed when
// the run ends.
struct WrittenFiles {
    std::map<std::pair<std::string, int>, std::string> paths;
    ~WrittenFiles()
    {
        for (const auto& [key, path] : paths) {
            std::error_code ec;
            fs::remove(path, ec);
        }
    }
};

WrittenFiles& writtenFiles()
{
    static WrittenFiles files;
    return files;
}

// A file of n entities in the temporary folder, written once a run: entity(f, i)
// writes entity i.
template <class Entity>
const std::string& entityFile(const char* kind, int n, Entity entity)
{
    auto& paths = writtenFiles().paths;
    auto it = paths.find({kind, n});
    if (it != paths.end())
        return it->second;
    const fs::path p = fs::temp_directory_path() / ("zar_bench_" + std::string(kind) + "_" +
                                                    std::to_string(::getpid()) + "_" + std::to_string(n) + ".dxf");
    std::FILE* f = std::fopen(p.string().c_str(), "wb");
    std::fputs("  0\nSECTION\n  2\nENTITIES\n", f);
    for (int i = 0; i < n; ++i)
        entity(f, i);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
    std::fclose(f);
    return paths[{kind, n}] = p.string();
}

const std::string& fileOf(int n)
{
    return entityFile("lines", n, [](std::FILE* f, int i) {
        const double x = i % 1000, y = i / 1000;
        std::fprintf(f,
                     "  0\nLINE\n  5\n%X\n330\n1F\n100\nAcDbEntity\n  8\n0\n100\nAcDbLine\n"
                     " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n",
                     0x100 + i, x, y, x + 0.5, y + 0.25);
    });
}

const std::string& circleFileOf(int n)
{
    return entityFile("circles", n, [](std::FILE* f, int i) {
        std::fprintf(f,
                     "  0\nCIRCLE\n  5\n%X\n100\nAcDbEntity\n  8\n0\n100\nAcDbCircle\n"
                     " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n",
                     0x100 + i, double(i % 100) * 10, double(i / 100) * 10, 1.0 + i % 4);
    });
}

// Bytes the heap hands out now (0 where the C library cannot tell).
double heapInUse()
{
#if defined(__GLIBC__)
    return double(mallinfo2().uordblks);
#else
    return 0;
#endif
}

// One import of path into a new drawing, timed; the drawing is freed untimed.
// Returns the figures it made; the counter "bytes/figure" is what the drawing holds
// per figure once the import is done (fresh memory is dear: past what the heap has
// already touched, every new page is faulted in by the kernel).
std::size_t importOnce(benchmark::State& state, const std::string& path)
{
    state.PauseTiming();
    auto d = std::make_unique<CDraw>();
    CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
    CString out;
    CParserDxf reader;
    const double before = heapInUse();
    state.ResumeTiming();
    reader.executeFile(*d, nullptr, file, out, false);
    state.PauseTiming();
    const std::size_t made = d->fig.size();
    if (made > 0)
        state.counters["bytes/figure"] = (heapInUse() - before) / double(made);
    d.reset();
    state.ResumeTiming();
    return made;
}

// Runs before everything else, the warm-up included: a plan's file imported as a user's
// first action after the program starts, every figure on fresh memory (the figure of a
// first import, beside ezdxf's readfile in a fresh interpreter).
const std::string& sevenKindsFileOf(int n);

void BM_DxfImportFirst(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = sevenKindsFileOf(n);
    for (auto _ : state)
        if (importOnce(state, path) != std::size_t(n))
            state.SkipWithError("not every entity was imported");
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Runs first: the first figures a process makes pay for the kernel's first touch of
// fresh memory (see the store benchmarks), which would otherwise fall on whichever
// benchmark came first. 100,000 lines made and freed once.
void BM_WarmUpHeap(benchmark::State& state)
{
    for (auto _ : state) {
        auto d = std::make_unique<CDraw>();
        for (int i = 0; i < 100000; ++i)
            d->AddLine(std::vector<CVector>{CVector(i, 0, 0, 1), CVector(i, 1, 0, 1)});
    }
}

void BM_DxfImportLines(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = fileOf(n);
    for (auto _ : state)
        if (importOnce(state, path) != std::size_t(n))
            state.SkipWithError("not every line was imported");
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// Circles: each one a curve figure with its samples, knots and control points.
void BM_DxfImportCircles(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = circleFileOf(n);
    for (auto _ : state)
        if (importOnce(state, path) != std::size_t(n))
            state.SkipWithError("not every circle was imported");
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The file ZAR_BENCH_DXF names, when it names one.
void BM_DxfImportNamedFile(benchmark::State& state)
{
    const char* path = std::getenv("ZAR_BENCH_DXF");
    if (!path || !fs::exists(path)) {
        state.SkipWithError("ZAR_BENCH_DXF names no file");
        return;
    }
    std::size_t made = 0;
    for (auto _ : state)
        made = importOnce(state, path);
    state.counters["figures"] = double(made);
}

// The floor the drawing sets: the same lines appended through the drawing's AddLine
// directly, with no file read.
void BM_AddLinesDirect(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto d = std::make_unique<CDraw>();
        state.ResumeTiming();
        for (int i = 0; i < n; ++i) {
            const double x = i % 1000, y = i / 1000;
            d->AddLine(std::vector<CVector>{CVector(x, y, 0, 1), CVector(x + 0.5, y + 0.25, 0, 1)});
        }
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The reader without the drawing: the record scanner's tokens of the same file.
void BM_DxfScanLines(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = fileOf(n);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        dxf_reset_scanner();
        dxfin = f;
        int lines = 0;
        for (int t = dxflex(); t != 0; t = dxflex())
            lines += t == LINE_ENTRY;
        dxf_reset_scanner();
        std::fclose(f);
        if (lines != n)
            state.SkipWithError("the scanner missed lines");
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

struct PlainLine {
    double x0, y0, z0, x1, y1, z1;
};

// The reference: pairs of lines, a LINE's points gathered until the next "0" code.
void BM_PlainPairReaderLines(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = fileOf(n);
    for (auto _ : state) {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        std::vector<PlainLine> lines;
        char code[256], value[4096];
        bool inLine = false;
        PlainLine cur{};
        while (std::fgets(code, sizeof code, f) && std::fgets(value, sizeof value, f)) {
            const int c = std::atoi(code);
            value[std::strcspn(value, "\r\n")] = 0;
            if (c == 0) {
                if (inLine)
                    lines.push_back(cur);
                inLine = std::strcmp(value, "LINE") == 0;
                cur = PlainLine{};
                continue;
            }
            if (!inLine)
                continue;
            const double v = std::strtod(value, nullptr);
            switch (c) {
            case 10: cur.x0 = v; break;
            case 20: cur.y0 = v; break;
            case 30: cur.z0 = v; break;
            case 11: cur.x1 = v; break;
            case 21: cur.y1 = v; break;
            case 31: cur.z1 = v; break;
            default: break;
            }
        }
        std::fclose(f);
        if (int(lines.size()) != n)
            state.SkipWithError("the reference missed lines");
        benchmark::DoNotOptimize(lines.data());
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The kinds of the mixed file, in the proportions of a plan: of ten entities four are
// lines, one a polyline with a bulge, two circles, one an arc, one a text and one a
// cubic spline.
enum MixedKind : int { kMixedLine, kMixedPolyline, kMixedCircle, kMixedArc, kMixedText, kMixedSpline, kMixedKinds };
constexpr const char* kMixedKindNames[kMixedKinds] = {"line", "polyline", "circle", "arc", "text", "spline"};

MixedKind mixedKindOf(int i)
{
    switch (i % 10) {
    case 0: case 1: case 2: case 3: return kMixedLine;
    case 4: return kMixedPolyline;
    case 5: case 6: return kMixedCircle;
    case 7: return kMixedArc;
    case 8: return kMixedText;
    default: return kMixedSpline;
    }
}

// Entity i of the mixed file.
void mixedEntity(std::FILE* f, int i)
{
    const double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
    const char* common = "100\nAcDbEntity\n  8\n0\n";
    switch (mixedKindOf(i)) {
    case kMixedLine:
        std::fprintf(f, "  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n",
                     0x100 + i, common, x, y, x + 5, y + 2);
        break;
    case kMixedPolyline:
        std::fprintf(f, "  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n"
                        " 10\n%.3f\n 20\n%.3f\n 42\n0.4\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n",
                     0x100 + i, common, x, y, x + 4, y, x + 4, y + 4);
        break;
    case kMixedCircle:
        std::fprintf(f, "  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n",
                     0x100 + i, common, x, y, 1.0 + i % 4);
        break;
    case kMixedArc:
        std::fprintf(f, "  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.0\n"
                        "100\nAcDbArc\n 50\n10.0\n 51\n120.0\n",
                     0x100 + i, common, x, y);
        break;
    case kMixedText:
        std::fprintf(f, "  0\nTEXT\n  5\n%X\n%s100\nAcDbText\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n2.5\n  1\nRoom %d\n"
                        "100\nAcDbText\n",
                     0x100 + i, common, x, y, i);
        break;
    default:
        std::fprintf(f, "  0\nSPLINE\n  5\n%X\n%s100\nAcDbSpline\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n"
                        " 40\n0\n 40\n0\n 40\n0\n 40\n0\n 40\n1\n 40\n1\n 40\n1\n 40\n1\n"
                        " 10\n%.3f\n 20\n%.3f\n 30\n0\n 10\n%.3f\n 20\n%.3f\n 30\n0\n"
                        " 10\n%.3f\n 20\n%.3f\n 30\n0\n 10\n%.3f\n 20\n%.3f\n 30\n0\n",
                     0x100 + i, common, x, y, x + 1, y + 2, x + 3, y + 2, x + 4, y);
        break;
    }
}

// A mixed file of n entities: lines, polylines, circles, arcs, texts and splines.
const std::string& mixedFileOf(int n)
{
    return entityFile("mixed", n, mixedEntity);
}

// Entity i of a plan's file as ezdxf writes it (R2010, each with its owner): lines,
// circles, arcs, polylines, texts, splines and paragraph texts, a seventh each.
void sevenKindsEntity(std::FILE* f, int i)
{
    const double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
    const int handle = 0x100 + i;
    const char* common = "330\n1F\n100\nAcDbEntity\n  8\n0\n";
    switch (i % 7) {
    case 0:
        std::fprintf(f, "  0\nLINE\n  5\n%X\n%s100\nAcDbLine\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 11\n%.3f\n 21\n%.3f\n 31\n0.0\n",
                     handle, common, x, y, x + 5, y + 2.5);
        break;
    case 1:
        std::fprintf(f, "  0\nCIRCLE\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.1f\n",
                     handle, common, x, y, 2.0 + i % 3);
        break;
    case 2:
        std::fprintf(f, "  0\nARC\n  5\n%X\n%s100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n3.0\n"
                        "100\nAcDbArc\n 50\n10.0\n 51\n200.0\n",
                     handle, common, x, y);
        break;
    case 3:
        std::fprintf(f, "  0\nLWPOLYLINE\n  5\n%X\n%s100\nAcDbPolyline\n 90\n3\n 70\n0\n 43\n0.0\n"
                        " 10\n%.3f\n 20\n%.3f\n 42\n0.4\n 10\n%.3f\n 20\n%.3f\n 10\n%.3f\n 20\n%.3f\n",
                     handle, common, x, y, x + 4, y, x + 4, y + 3);
        break;
    case 4:
        std::fprintf(f, "  0\nTEXT\n  5\n%X\n%s100\nAcDbText\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n1.5\n  1\nRoom %d\n"
                        "100\nAcDbText\n",
                     handle, common, x, y, i);
        break;
    case 5:
        std::fprintf(f, "  0\nSPLINE\n  5\n%X\n%s100\nAcDbSpline\n 70\n8\n 71\n3\n 72\n8\n 73\n4\n 74\n0\n"
                        " 40\n0.0\n 40\n0.0\n 40\n0.0\n 40\n0.0\n 40\n1.0\n 40\n1.0\n 40\n1.0\n 40\n1.0\n"
                        " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n"
                        " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n",
                     handle, common, x, y, x + 1, y + 2, x + 3, y + 2, x + 4, y);
        break;
    default:
        std::fprintf(f, "  0\nMTEXT\n  5\n%X\n%s100\nAcDbMText\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n1.0\n"
                        " 71\n1\n  1\nLine one\\Pline %d\n",
                     handle, common, x, y, i);
        break;
    }
}

const std::string& sevenKindsFileOf(int n)
{
    return entityFile("seven", n, sevenKindsEntity);
}

// The entities of one kind of the mixed file of n entities, alone and as they stand
// there: the mixed import's time, split by kind.
const std::string& mixedKindFileOf(MixedKind kind, int n, int& count)
{
    count = 0;
    for (int i = 0; i < n; ++i)
        count += mixedKindOf(i) == kind;
    return entityFile((std::string("mixed_") + kMixedKindNames[kind]).c_str(), n, [kind](std::FILE* f, int i) {
        if (mixedKindOf(i) == kind)
            mixedEntity(f, i);
    });
}

// The mixed file imported in a forked process, on a heap as fresh as a started
// program's: the peak and the held resident growth, MiB.
void BM_DxfImportMixedPeak(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = mixedFileOf(n);
    forkedPeak(
        state,
        [&path] {
            auto d = std::make_unique<CDraw>();
            CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
            CString out;
            CParserDxf reader;
            reader.executeFile(*d, nullptr, file, out, false);
            file.Close();
            return d->fig.size();
        },
        [n](double count) { return count == n; }, "the importing process failed");
}

void BM_DxfImportMixed(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::string& path = mixedFileOf(n);
    for (auto _ : state)
        if (importOnce(state, path) != std::size_t(n))
            state.SkipWithError("not every entity was imported");
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// One kind of the mixed file of 100,000 entities alone: range(0) is the kind. Each
// import starts from a heap given back to the system, as the mixed one mostly does
// (its figures outgrow what the heap holds), so that each kind pays the first touch
// of the memory it takes.
void BM_DxfImportMixedKind(benchmark::State& state)
{
    const auto kind = MixedKind(state.range(0));
    int n = 0;
    const std::string& path = mixedKindFileOf(kind, 100000, n);
    state.SetLabel(kMixedKindNames[kind]);
    for (auto _ : state) {
        state.PauseTiming();
        releaseFreedHeap();
        state.ResumeTiming();
        if (importOnce(state, path) != std::size_t(n))
            state.SkipWithError("not every entity was imported");
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The figures of one kind of the mixed file made through the drawing's adding
// operations, without a file, as the import makes them (one adding action, from a
// heap given back to the system): what making the figures costs of that kind's
// import; the rest is reading the file. Polylines are left out (the reader samples
// their bulges itself).
void BM_MakeMixedKind(benchmark::State& state)
{
    const auto kind = MixedKind(state.range(0));
    state.SetLabel(kMixedKindNames[kind]);
    const std::vector<double> knots{0, 0, 0, 0, 1, 1, 1, 1};
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        releaseFreedHeap();
        auto d = std::make_unique<CDraw>();
        state.ResumeTiming();
        d->beginAdding();
        n = 0;
        for (int i = 0; i < 100000; ++i) {
            if (mixedKindOf(i) != kind)
                continue;
            ++n;
            const double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
            switch (kind) {
            case kMixedLine: d->AddLine(std::vector<CVector>{CVector(x, y, 0, 1), CVector(x + 5, y + 2, 0, 1)}); break;
            case kMixedCircle: d->AddCircle(CVector(x, y, 0, 1), 1.0 + i % 4); break;
            case kMixedArc: d->AddArc(CVector(x, y, 0, 1), 2.0, 10.0, 120.0); break;
            case kMixedText:
                d->AddPlacedText(nullptr, CVector(x, y, 0, 1), CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), 0, 0,
                                 "Room " + std::to_string(i), 2.5, "", nullptr);
                break;
            case kMixedSpline:
                d->AddSpline2(std::vector<CVector>{CVector(x, y, 0, 1), CVector(x + 1, y + 2, 0, 1),
                                                   CVector(x + 3, y + 2, 0, 1), CVector(x + 4, y, 0, 1)},
                              knots, nullptr);
                break;
            default: break;
            }
        }
        d->endAdding("make");
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The texts of the mixed file (10,000) imported into the view's off-screen context, as
// the program imports into its view (the heights are set in its mapping), then painted
// onto it: range(0) 1 times the first paint after the import (each text
// laid out then), 2 the paint that follows it. The reference below draws the same
// strings with QPainter. Texts whose frame misses the view are not laid out or drawn:
// in_view counts those that met it, kept_bytes_each is the layout each of them keeps.
void BM_PaintImportedTexts(benchmark::State& state)
{
    int n = 0;
    const std::string& path = mixedKindFileOf(kMixedText, 100000, n);
    const bool second = state.range(0) == 2;
    state.SetLabel(second ? "second paint" : "first paint");
    PaintScreen screen;
    int shown = 0;
    double kept = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CVector::resetGlobalView();
        auto d = std::make_unique<CDraw>();
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
        CString out;
        CParserDxf reader;
        reader.executeFile(*d, &screen.mem, file, out, false);
        if (second)
            for (CFigure* f : d->fig)
                f->draw(&screen.mem);
        state.ResumeTiming();
        for (CFigure* f : d->fig)
            f->draw(&screen.mem);
        state.PauseTiming();
        // The texts that met the view hold their layout: how many, and its bytes each.
        shown = 0;
        kept = 0;
        for (CFigure* f : d->fig)
            if (auto* t = dynamic_cast<CTextZar*>(f); t && t->editor()->paintedBytes() > 0) {
                ++shown;
                kept += double(t->editor()->paintedBytes());
            }
        d.reset();
        state.ResumeTiming();
    }
    state.counters["texts"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["in_view"] = double(shown);
    state.counters["kept_bytes_each"] = shown > 0 ? kept / double(shown) : 0.0;
}

// The mixed file of 100,000 entities imported into the view's off-screen context and
// fitted to the view, as Reintialize All fits it.
std::unique_ptr<CDraw> fittedMixed(PaintScreen& screen)
{
    CVector::resetGlobalView();
    auto d = std::make_unique<CDraw>();
    d->setpixel(screen.client.Width(), screen.client.Height());
    CStdioFile file(mixedFileOf(100000).c_str(), CFile::modeRead | CFile::typeText);
    CString out;
    CParserDxf reader;
    reader.executeFile(*d, &screen.mem, file, out, false);
    double ratio = 1;
    d->setfitzoom(ratio);
    return d;
}

// A regeneration of the view, as a change asks for it.
void paintView(PaintScreen& screen, CDraw& d)
{
    d.grid(&screen.mem, CAABB());
    d.grid(&screen.mem, &screen.mem, CSize(screen.client.Width(), -screen.client.Height()));
}

// One notch of the wheel out about the view's centre: a quarter more of the drawing.
void zoomOutOneNotch(CDraw& d)
{
    d.cam.zoom(float(d.getzoomrat() * 1.25));
}

// A paint of the mixed file, timed: range(0) 1 the first at the view's zoom, 2 the
// one that follows it; zoomedOut, after the fitted view has painted and one notch out.
void paintMixed(benchmark::State& state, bool zoomedOut)
{
    const bool second = state.range(0) == 2;
    state.SetLabel(second ? "second paint" : "first paint");
    PaintScreen screen;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = fittedMixed(screen);
        if (zoomedOut) {
            paintView(screen, *d);
            zoomOutOneNotch(*d);
        }
        if (second)
            paintView(screen, *d);
        state.ResumeTiming();
        paintView(screen, *d);
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
}

// The first full paint of the mixed file, fitted to the view (every curve sampled
// and texts laid out then, the index made), and the one that follows it.
void BM_PaintImportedMixed(benchmark::State& state)
{
    paintMixed(state, false);
}

// Fitted and painted, then zoomed out one notch about the view's centre (as Ctrl with
// the wheel does): the first paint at that zoom, where what the fitted paint kept is
// for another scale, and the one that follows it. The reference below draws the same
// figures at the same zoom with QPainter.
void BM_PaintMixedZoomedOut(benchmark::State& state)
{
    paintMixed(state, true);
}

// The device pixel of a world point of the plane z = 0 in the view as it stands.
QPointF devicePixel(CDC& dc, double x, double y)
{
    double lx = 0, ly = 0;
    CVector(x, y, 0, 1).exactPixel(lx, ly);
    // The mapping mode's scale, from a long span so that its rounding is negligible.
    constexpr int kSpan = 1 << 20;
    POINT p[2] = {{0, 0}, {kSpan, kSpan}};
    dc.LPtoDP(p, 2);
    const double sx = double(p[1].x - p[0].x) / kSpan, sy = double(p[1].y - p[0].y) / kSpan;
    return QPointF(p[0].x + lx * sx, p[0].y + ly * sy);
}

// Reference for the paint after the zoom: QPainter draws the mixed file's figures at
// the view's zoom after the notch out, on an image of the view's size, with a
// one-pixel pen: lines and polylines as lines (a polyline's bulge as its arc),
// circles and arcs as QPainter's ellipses and arcs, splines as cubic paths, texts by
// drawText in a font of their pixel height (at least one pixel).
void BM_PaintMixedZoomedOutQPainter(benchmark::State& state)
{
    // The view of the program's paint: the mixed file fitted, one notch out.
    PaintScreen screen;
    auto d = fittedMixed(screen);
    zoomOutOneNotch(*d);
    const QPointF o = devicePixel(screen.mem, 0, 0), ex = devicePixel(screen.mem, 1000, 0) - o,
                  ey = devicePixel(screen.mem, 0, 1000) - o;
    const QTransform toDevice(ex.x() / 1000, ex.y() / 1000, ey.x() / 1000, ey.y() / 1000, o.x(), o.y());
    const double unitPixels = std::hypot(ex.x(), ex.y()) / 1000;
    QPainterPath lines, curves;
    std::vector<QPointF> textAt;
    std::vector<QString> texts;
    constexpr double kPi = 3.14159265358979;
    for (int i = 0; i < 100000; ++i) {
        const double x = double(i % 1000) * 10, y = double(i / 1000) * 10;
        switch (mixedKindOf(i)) {
        case kMixedLine:
            lines.moveTo(x, y);
            lines.lineTo(x + 5, y + 2);
            break;
        case kMixedPolyline: {
            // The bulge 0.4 turns the first span into an arc of 4 atan(0.4).
            const double turn = 4 * std::atan(0.4), chord = 4, r = chord / (2 * std::sin(turn / 2));
            const double cx = x + 2, cy = y - (r - 0.4 * chord / 2);
            const double start = std::atan2(y - cy, x - cx) * 180 / kPi;
            curves.moveTo(x, y);
            curves.arcTo(cx - r, cy - r, 2 * r, 2 * r, -start, -turn * 180 / kPi);
            curves.lineTo(x + 4, y + 4);
            break;
        }
        case kMixedCircle: {
            const double r = 1.0 + i % 4;
            curves.addEllipse(QPointF(x, y), r, r);
            break;
        }
        case kMixedArc:
            curves.arcMoveTo(x - 2, y - 2, 4, 4, -10);
            curves.arcTo(x - 2, y - 2, 4, 4, -10, -110);
            break;
        case kMixedText:
            texts.push_back(QString("Room %1").arg(i));
            textAt.push_back(toDevice.map(QPointF(x, y)));
            break;
        default:
            curves.moveTo(x, y);
            curves.cubicTo(x + 1, y + 2, x + 3, y + 2, x + 4, y);
            break;
        }
    }
    const int pixels = std::max(1, int(2.5 / 0.72 * unitPixels + 0.5));
    QImage image(kPaintWidth, kPaintHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 0));
        p.setTransform(toDevice);
        p.drawPath(lines);
        p.drawPath(curves);
        p.resetTransform();
        QFont font("Arial");
        font.setPixelSize(pixels);
        p.setFont(font);
        for (size_t k = 0; k < texts.size(); ++k)
            p.drawText(textAt[k], texts[k]);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["px_per_unit"] = unitPixels;
}

// Reference: QPainter's drawText of the same strings, one call a text, on an image of
// the view's size, in a font of the imported texts' pixel height.
void BM_PaintTextsQPainter(benchmark::State& state)
{
    std::vector<QString> texts;
    std::vector<QPointF> at;
    for (int i = 0; i < 100000; ++i) {
        if (mixedKindOf(i) != kMixedText)
            continue;
        texts.push_back(QString("Room %1").arg(i));
        at.emplace_back(double(i % 1000) * 10 / 10.0, double(i / 1000) * 10 / 10.0);
    }
    CVector::resetGlobalView();
    const double pixels = std::max(1.0, 2.5 * CTextZar::twipsPerUnit() * 96.0 / 1440.0);
    QImage image(kPaintWidth, kPaintHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        QFont font("Arial");
        font.setPixelSize(int(pixels + 0.5));
        p.setFont(font);
        for (size_t k = 0; k < texts.size(); ++k)
            p.drawText(at[k], texts[k]);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["texts"] = benchmark::Counter(double(texts.size()) * double(state.iterations()), benchmark::Counter::kIsRate);
}

// The reference for the files above: ezdxf's readfile of the same file, timed inside
// the python process (its start-up is not counted); skipped without ezdxf.
void ezdxfReadfile(benchmark::State& state, const std::string& path, int n)
{
    const std::string command = "/usr/bin/python3 -c \"import sys, time, ezdxf; t = time.perf_counter(); "
                                "d = ezdxf.readfile(sys.argv[1]); print(time.perf_counter() - t, len(d.modelspace()))\" " +
                                path + " 2>/dev/null";
    for (auto _ : state) {
        std::FILE* p = ::popen(command.c_str(), "r");
        double seconds = -1;
        long entities = 0;
        if (p == nullptr || std::fscanf(p, "%lf %ld", &seconds, &entities) != 2 || seconds < 0) {
            if (p)
                ::pclose(p);
            state.SkipWithError("ezdxf is not available");
            return;
        }
        ::pclose(p);
        if (entities != n)
            state.SkipWithError("ezdxf read another number of entities");
        state.SetIterationTime(seconds);
    }
    state.counters["entities"] = benchmark::Counter(double(n) * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_EzdxfReadfileLines(benchmark::State& state)
{
    ezdxfReadfile(state, fileOf(int(state.range(0))), int(state.range(0)));
}

// Its reference for the first import: ezdxf's readfile of the plan's file in a fresh
// interpreter.
void BM_EzdxfReadfileSevenKinds(benchmark::State& state)
{
    ezdxfReadfile(state, sevenKindsFileOf(int(state.range(0))), int(state.range(0)));
}

void BM_EzdxfReadfileMixed(benchmark::State& state)
{
    ezdxfReadfile(state, mixedFileOf(int(state.range(0))), int(state.range(0)));
}

}  // namespace

// Our imports run before the references': a python process that has just ended leaves
// the machine to take its memory back, and on a virtual machine the import that
// follows at once pays for that in its first touch of fresh memory (the mixed import
// measured twice as slow right after ezdxf's readfile of the lines as without it).
// The peak is measured in a process forked before this one has used its heap: a child
// of a heap that already holds freed memory would import into pages it shares, and its
// growth would tell nothing. The parent's heap is left as it was for the first import.
BENCHMARK(BM_DxfImportMixedPeak)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DxfImportFirst)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_WarmUpHeap)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_DxfImportLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DxfImportMixed)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
// The same import again, now that the first has touched the memory it takes: the
// import's own work, without the kernel's first touch of fresh pages.
BENCHMARK(BM_DxfImportMixed)->Name("BM_DxfImportMixedWarm")->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_EzdxfReadfileLines)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EzdxfReadfileMixed)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_EzdxfReadfileSevenKinds)->Arg(100000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_DxfImportMixedKind)->DenseRange(0, kMixedKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_MakeMixedKind)->Arg(kMixedLine)->DenseRange(kMixedCircle, kMixedKinds - 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_PaintImportedTexts)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PaintImportedMixed)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PaintMixedZoomedOut)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_PaintMixedZoomedOutQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaintTextsQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DxfImportCircles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DxfImportNamedFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_AddLinesDirect)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_DxfScanLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainPairReaderLines)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Under a GUI application: the text of a user's file needs its fonts.
int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

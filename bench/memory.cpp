// Large drawings: the resident memory a figure holds and the time to make, open, draw
// and pick in a drawing of many figures, each beside its plain reference from the same
// run.
//
// - Resident<Kind><Made|Opened>: resident bytes per figure of a drawing of 100,000
//   figures made through CDraw::create (lines) or the adding operations (circles,
//   arcs, curves), or opened from a saved .tkd, minus the resident size of the empty
//   drawing before. Counters: per_figure (ours) and reference_per_figure (the bytes of
//   the figure's geometry: two points for a line, 64 bytes; centre, radius and plane
//   normal for a circle, 56; an arc adds its two angles; a curve its four control
//   points and knots; a polyline its vertices, 32 bytes each; a text its anchor, its
//   height and its characters). goal_per_figure is the bound each kind is held to.
//   An open also reports peak_per_figure, the most the process held above the empty
//   drawing while it read the file, and peak_over_held, that peak over what the
//   opened drawing holds once the open is done.
// - CreateLines / CreateReference_PushVector: 100,000 lines through CDraw::create,
//   beside pushing the same new lines onto a vector.
// - OpenLines / OpenReference_ReadBytes: the first open of a 100,000-line drawing in
//   a fresh process, beside reading the same file's bytes into fresh memory. Both
//   report bytes per second of the file.
// - OpenMillion: a 1,000,000-line drawing opened (time, resident bytes and the peak
//   of the open).
// - PaintedMillion: 1,000,000 random lines, 1 to 100 units long in a square of 10,000
//   (the side-by-side harness's drawing), opened and painted once, as the program shows
//   a file it opens: resident bytes per line after the open (opened_per_figure) and after
//   the first paint, which also reads the drawing into its spatial index
//   (painted_per_figure); index_per_figure is the difference.
// - LineBreakdown: where the bytes of a line go, for 100,000 of PaintedMillion's
//   lines opened and painted: the size of the line figure and of each of its parts
//   (printed once, and as counters: line_bytes, box_bytes, mesh_bytes, ...), then per
//   line the growth of the block pool (figures and their chains: pool_opened,
//   pool_painted), of the C heap's other blocks in use (malloc_opened, malloc_painted:
//   the drawing's lists, the index's arrays, the paint's buffers) and of the resident size
//   (resident_opened, resident_painted).
// - RedrawMillion / RedrawReference_QPainter: the regeneration of 1,000,000 lines as
//   the view paints them, beside QPainter drawing the same lines on an image; the first
//   regeneration, which also reads the drawing into its index, is first_ms.
// - PickMillion: a click that picks a line of a 1,000,000-line drawing (lines at the
//   picking benchmarks' density).
// - PlacementBreakdown: where the bytes of a DXF block placement go. The sizes of the
//   figure classes a placement holds are printed once; then for each kind of member
//   (the LINE, CIRCLE, ARC and bulged LWPOLYLINE of the 10,000-insert drawing) the C
//   heap's growth per placement of importing 10,000 INSERTs of a block of one and of
//   five such entities: member_bytes, what one placed member holds (the difference
//   over four), and group_bytes, what the placement holds beside its members.
//
// Every measurement of memory or of a first open runs in a process of its own (forked),
// so that it finds the heap as a freshly started program does and what one measurement
// leaves resident is not counted by the next. A drawing larger than the memory budget
// (ZAR_BENCH_MEMORY_MB, 3000 unless set; the machine is shared) is measured at the
// largest count that fits the budget, judged by the resident size per figure measured
// on a small drawing first: the counter `figures` says how many were made, and the
// times of the million-figure benchmarks are then also given scaled to a million
// (`projected_s`).
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "figure/FigureExtras.h"
#include "figures/LibS.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "geometry/Vector.h"
#include "mesh/Mesh.h"
#include "platform/BlockPool.h"
#include "platform/File.h"
#include "platform/StdioFile.h"

#include "LineLattice.h"
#include "PaintScreen.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kFigures = 100000;
constexpr int kMillion = 1000000;
constexpr int kProbe = 2000;  // figures of the small drawing that judges the budget

double budgetBytes()
{
    const char* v = std::getenv("ZAR_BENCH_MEMORY_MB");
    const double mb = v ? std::atof(v) : 3000.0;
    return (mb > 0 ? mb : 3000.0) * 1024.0 * 1024.0;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// The processor time of this process so far (user and system: the kernel's clearing of
// fresh pages counts), seconds.
double processorSeconds()
{
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// The most this process has had resident since the last restartPeak (VmHWM), bytes.
double peakResidentBytes()
{
    double kb = 0;
    if (std::FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %lf kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb * 1024.0;
}

// The peak starts again from the resident size of now.
void restartPeak()
{
    if (std::FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", f);
        std::fclose(f);
    }
}

// What a measuring process sends back.
struct Outcome;

// The clock and the processor time of one measured span.
struct Span {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    double processor = processorSeconds();
    // o takes the span's wall and processor seconds up to now.
    void end(Outcome& o) const;
};

struct Outcome {
    double seconds = 0;
    double processor = 0;  // processor seconds of the measuring process over the same span
    double resident = 0;  // growth over the empty drawing, bytes
    double bytes = 0;     // file bytes, for the reads
    double peak = 0;      // the most resident above the empty drawing during the span, bytes
    double opened = 0;    // growth once a file is open, before what the span measures, bytes
    double more[6] = {};  // further counts of a measurement
    char error[160] = {};
    char label[40] = {};  // what the measurement found, named
};

void Span::end(Outcome& o) const
{
    o.seconds = seconds(start);
    o.processor = processorSeconds() - processor;
}

// work run in a forked process; its outcome comes back through a pipe.
Outcome inChild(const std::function<Outcome()>& work)
{
    Outcome o;
    int fds[2];
    if (::pipe(fds) != 0) {
        std::snprintf(o.error, sizeof o.error, "no pipe");
        return o;
    }
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        Outcome r;
        try {
            r = work();
        } catch (const std::exception& e) {
            std::snprintf(r.error, sizeof r.error, "%s", e.what());
        }
        const ssize_t written = ::write(fds[1], &r, sizeof r);
        ::_exit(written == ssize_t(sizeof r) ? 0 : 1);
    }
    ::close(fds[1]);
    std::size_t got = 0;
    auto* to = reinterpret_cast<char*>(&o);
    while (pid > 0 && got < sizeof o) {
        const ssize_t n = ::read(fds[0], to + got, sizeof o - got);
        if (n <= 0)
            break;
        got += std::size_t(n);
    }
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    if (got != sizeof o) {
        o = Outcome();
        std::snprintf(o.error, sizeof o.error, "the measuring process failed (status %d)", status);
    }
    return o;
}

// A measuring process starts from a trimmed heap, as the program's is after every new
// drawing and every open: otherwise free memory inherited from the benchmark process
// would be taken by the figures (counted as nothing) or given back by a trim at the end
// (counted against the drawing measured).
void startTrimmed()
{
    releaseFreedHeap();
}

// ---- the figures ----------------------------------------------------------------------

// The lines of the paint benchmarks' screen: n lines of 20 by 12 units, their starts
// spread evenly over the client area (logical units), row after row.
struct Lattice {
    CRect client;
    int n = 0;
    void line(int i, CVector& b, CVector& e) const
    {
        const int side = int(std::ceil(std::sqrt(double(n))));
        const double dx = (client.Width() - 40.0) / side, dy = (client.Height() - 40.0) / side;
        const double x = -client.Width() / 2.0 + 10 + dx * (i % side);
        const double y = -client.Height() / 2.0 + 10 + dy * (i / side);
        b = CVector(x, y, 0, 1);
        e = CVector(x + 20, y + 12, 0, 1);
    }
    CVector centre(int i) const
    {
        CVector b, e;
        line(i, b, e);
        return b;
    }
};

CRect g_client(0, 0, 2900, 2250);  // replaced by the paint screen's own in main

void resetView()
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CMesh::setDocumentVersion(2);
}

enum class Kind { Line, Circle, Arc, Curve, Polyline, Text };
constexpr int kKinds = 6;

constexpr int kPolylineVertices = 16;
// The text of figure i.
std::string textOf(int i) { return "Room " + std::to_string(i); }

const char* nameOf(Kind k)
{
    switch (k) {
    case Kind::Line: return "lines";
    case Kind::Circle: return "circles";
    case Kind::Arc: return "arcs";
    case Kind::Curve: return "curves";
    case Kind::Polyline: return "polylines";
    case Kind::Text: return "texts";
    }
    return "";
}

// The plain geometry of one figure, bytes of doubles.
double referenceBytes(Kind k)
{
    switch (k) {
    case Kind::Line: return 2 * 4 * 8;               // two homogeneous points
    case Kind::Circle: return (3 + 1 + 3) * 8;       // centre, radius, plane normal
    case Kind::Arc: return (3 + 1 + 3 + 2) * 8;      // and the start and end angles
    case Kind::Curve: return (4 * 4 + 8) * 8;        // four control points and the knots
    case Kind::Polyline: return kPolylineVertices * 4 * 8;  // homogeneous vertices
    case Kind::Text: return 4 * 8 + 8 + double(textOf(kFigures / 2).size());  // anchor, height, characters
    }
    return 0;
}

// The most a figure of the kind may hold, bytes.
double goalBytes(Kind k)
{
    switch (k) {
    case Kind::Line: return 400;
    case Kind::Circle:
    case Kind::Arc: return 2048;
    case Kind::Text: return 2048;
    case Kind::Polyline: return 1024 + 32 * kPolylineVertices;
    case Kind::Curve: return 16384;
    }
    return 0;
}

void add(CDraw& d, Kind k, const Lattice& at, int i)
{
    switch (k) {
    case Kind::Line: {
        CVector b, e;
        at.line(i, b, e);
        d.create(new CLine(b, e));
        return;
    }
    case Kind::Circle:
        d.AddCircle(at.centre(i), 5.0);
        return;
    case Kind::Arc:
        d.AddArc(at.centre(i), 5.0, 0.0, 90.0);
        return;
    case Kind::Curve: {
        const CVector c = at.centre(i);
        const std::vector<CVector> points{c, CVector(c.x + 5, c.y + 8, 0, 1), CVector(c.x + 12, c.y + 8, 0, 1),
                                          CVector(c.x + 20, c.y, 0, 1)};
        d.AddSpline(points, false, nullptr);
        return;
    }
    case Kind::Polyline: {
        // A zigzag of kPolylineVertices vertices, 1 unit apart.
        const CVector c = at.centre(i);
        std::vector<CVector> points;
        for (int k = 0; k < kPolylineVertices; ++k)
            points.emplace_back(c.x + k, c.y + (k % 2), 0, 1);
        d.AddLine(points);
        return;
    }
    case Kind::Text:
        d.AddPlacedText(nullptr, at.centre(i), CVector(1, 0, 0, 0), CVector(0, 1, 0, 0), 0, 0, textOf(i), 2.5, "",
                        nullptr);
        return;
    }
}

// A drawing of n figures of kind k made in this process.
std::unique_ptr<CDraw> made(Kind k, int n)
{
    auto d = std::make_unique<CDraw>();
    const Lattice at{g_client, n};
    for (int i = 0; i < n; ++i)
        add(*d, k, at, i);
    return d;
}

// Made from scratch in a process of its own: the time and the resident growth.
Outcome makeOutcome(Kind k, int n)
{
    return inChild([k, n] {
        resetView();
        Outcome o;
        auto d = std::make_unique<CDraw>();
        const Lattice at{g_client, n};
        startTrimmed();
        const double before = residentBytes();
        const Span t;
        for (int i = 0; i < n; ++i)
            add(*d, k, at, i);
        t.end(o);
        o.resident = residentBytes() - before;
        return o;
    });
}

// The count of figures of kind k to make for a goal of n: n when the budget holds it.
int affordable(Kind k, int n)
{
    static double perFigure[kKinds] = {};
    double& per = perFigure[int(k)];
    if (per == 0) {
        const Outcome probe = makeOutcome(k, kProbe);
        // Resident growth comes in whole huge pages: never judge from less than a page
        // a figure of the probe.
        per = std::max(probe.resident / kProbe, 1024.0);
        // A drawing is made and saved before it is opened: room for both at once.
        per *= 1.5;
    }
    return std::clamp(int(budgetBytes() / per), kProbe, n);
}

fs::path benchDir()
{
    static const fs::path dir = [] {
        fs::path p = fs::temp_directory_path() / ("zar-bench-memory-" + std::to_string(::getpid()));
        fs::create_directories(p);
        return p;
    }();
    return dir;
}

// The path of a saved drawing of n figures of kind k, written once by a process of
// its own (the figures put straight into the list, as a file holds them).
std::string savedDrawing(Kind k, int n)
{
    const fs::path path = benchDir() / (std::string(nameOf(k)) + "-" + std::to_string(n) + ".tkd");
    if (fs::exists(path))
        return path.string();
    const Outcome o = inChild([k, n, path] {
        resetView();
        auto d = made(k, n);
        d->save(nullptr, CString(path.string().c_str()));
        return Outcome();
    });
    if (o.error[0])
        throw std::runtime_error(o.error);
    return path.string();
}

Outcome openOutcome(const std::string& path)
{
    return inChild([path] {
        resetView();
        Outcome o;
        auto d = std::make_unique<CDraw>();
        startTrimmed();
        restartPeak();
        const double before = residentBytes();
        const Span t;
        CFile in(path.c_str(), CFile::modeRead | CFile::typeBinary);
        d->open(nullptr, in);
        t.end(o);
        // As the program does once a file is open: what the open used for the while
        // goes back to the system (see CZarDoc::OnOpenDocument).
        in.Close();
        releaseFreedHeap();
        o.resident = residentBytes() - before;
        o.peak = peakResidentBytes() - before;
        o.bytes = double(fs::file_size(path));
        return o;
    });
}

// Runs measure once an iteration, the outcome's time taken as the iteration's (and its
// bytes as the bytes processed); note adds the outcome's counters.
void measured(benchmark::State& state, int n, const std::function<Outcome()>& measure,
              const std::function<void(const Outcome&)>& note = {})
{
    for (auto _ : state) {
        const Outcome o = measure();
        if (o.error[0]) {
            state.SkipWithError(o.error);
            return;
        }
        state.SetIterationTime(o.seconds);
        state.counters["cpu_ms"] = o.processor * 1e3;
        if (o.bytes > 0)
            state.SetBytesProcessed(int64_t(o.bytes));
        if (note)
            note(o);
    }
    state.counters["figures"] = n;
}

// ---- resident size per figure ----------------------------------------------------------

void resident(benchmark::State& state, Kind k, bool opened)
{
    const int n = affordable(k, kFigures);
    const std::string path = opened ? savedDrawing(k, n) : std::string();
    measured(
        state, n, [&] { return opened ? openOutcome(path) : makeOutcome(k, n); },
        [&](const Outcome& o) {
            state.counters["per_figure"] = o.resident / n;
            if (opened) {
                state.counters["peak_per_figure"] = o.peak / n;
                state.counters["peak_over_held"] = o.resident > 0 ? o.peak / o.resident : 0;
            }
        });
    state.counters["reference_per_figure"] = referenceBytes(k);
    state.counters["goal_per_figure"] = goalBytes(k);
}

void BM_ResidentLinesMade(benchmark::State& state) { resident(state, Kind::Line, false); }
void BM_ResidentLinesOpened(benchmark::State& state) { resident(state, Kind::Line, true); }
void BM_ResidentCirclesMade(benchmark::State& state) { resident(state, Kind::Circle, false); }
void BM_ResidentCirclesOpened(benchmark::State& state) { resident(state, Kind::Circle, true); }
void BM_ResidentArcsMade(benchmark::State& state) { resident(state, Kind::Arc, false); }
void BM_ResidentArcsOpened(benchmark::State& state) { resident(state, Kind::Arc, true); }
void BM_ResidentCurvesMade(benchmark::State& state) { resident(state, Kind::Curve, false); }
void BM_ResidentCurvesOpened(benchmark::State& state) { resident(state, Kind::Curve, true); }
void BM_ResidentPolylinesMade(benchmark::State& state) { resident(state, Kind::Polyline, false); }
void BM_ResidentPolylinesOpened(benchmark::State& state) { resident(state, Kind::Polyline, true); }
void BM_ResidentTextsMade(benchmark::State& state) { resident(state, Kind::Text, false); }
void BM_ResidentTextsOpened(benchmark::State& state) { resident(state, Kind::Text, true); }

// ---- making and opening 100,000 lines ----------------------------------------------------

void BM_CreateLines(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kFigures);
    measured(state, n, [n] { return makeOutcome(Kind::Line, n); });
}

void BM_CreateReference_PushVector(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kFigures);
    measured(state, n, [n] {
        return inChild([n] {
            resetView();
            Outcome r;
            std::vector<CFigure*> list;
            const Lattice at{g_client, n};
            const Span t;
            for (int i = 0; i < n; ++i) {
                CVector b, e;
                at.line(i, b, e);
                list.push_back(new CLine(b, e));
            }
            t.end(r);
            return r;
        });
    });
}

void BM_OpenLines(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kFigures);
    const std::string path = savedDrawing(Kind::Line, n);
    measured(state, n, [&] { return openOutcome(path); });
}

void BM_OpenReference_ReadBytes(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kFigures);
    const std::string path = savedDrawing(Kind::Line, n);
    measured(state, n, [&] {
        return inChild([path] {
            Outcome r;
            const Span t;
            std::vector<char> bytes(fs::file_size(path));
            std::FILE* fp = std::fopen(path.c_str(), "rb");
            const std::size_t got = fp ? std::fread(bytes.data(), 1, bytes.size(), fp) : 0;
            if (fp)
                std::fclose(fp);
            t.end(r);
            r.bytes = double(got);
            return r;
        });
    });
}

// ---- a million lines ---------------------------------------------------------------------

void BM_OpenMillion(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kMillion);
    const std::string path = savedDrawing(Kind::Line, n);
    measured(
        state, n, [&] { return openOutcome(path); },
        [&](const Outcome& o) {
            constexpr double kMB = 1024.0 * 1024.0;
            state.counters["resident_MB"] = o.resident / kMB;
            state.counters["peak_MB"] = o.peak / kMB;
            state.counters["peak_over_held"] = o.resident > 0 ? o.peak / o.resident : 0;
            state.counters["projected_s"] = o.seconds * kMillion / n;
            state.counters["projected_MB"] = o.resident / kMB * kMillion / n;
        });
}

// The path of a saved drawing of n random lines 1 to 100 long in a 10,000 square.
std::string savedRandomLines(int n)
{
    const fs::path path = benchDir() / ("random-lines-" + std::to_string(n) + ".tkd");
    if (fs::exists(path))
        return path.string();
    const Outcome o = inChild([n, path] {
        resetView();
        auto d = std::make_unique<CDraw>();
        std::mt19937 rng(84);
        std::uniform_real_distribution<double> at(0, 10000), length(1, 100), turn(0, 2 * M_PI);
        for (int i = 0; i < n; ++i) {
            const double x = at(rng), y = at(rng), l = length(rng), a = turn(rng);
            d->create(new CLine(CVector(x, y, 0, 1), CVector(x + l * std::cos(a), y + l * std::sin(a), 0, 1)));
        }
        d->save(nullptr, CString(path.string().c_str()));
        return Outcome();
    });
    if (o.error[0])
        throw std::runtime_error(o.error);
    return path.string();
}

void BM_PaintedMillion(benchmark::State& state)
{
    const int n = affordable(Kind::Line, kMillion);
    const std::string path = savedRandomLines(n);
    measured(state, n, [&] {
        return inChild([&path] {
            resetView();
            Outcome o;
            PaintScreen screen;
            auto d = std::make_unique<CDraw>();
            d->setpixel(screen.client.Width(), screen.client.Height());
            startTrimmed();
            const double before = residentBytes();
            {
                CFile in(path.c_str(), CFile::modeRead | CFile::typeBinary);
                d->open(nullptr, in);
            }
            releaseFreedHeap();
            o.opened = residentBytes() - before;
            // Shown whole, as the program shows a drawing it opens.
            double zoom = 0;
            d->setfitzoom(zoom);
            const Span t;
            const CSize size(screen.client.Width(), -screen.client.Height());
            d->grid(&screen.mem, CAABB());
            d->grid(&screen.mem, &screen.mem, size);
            t.end(o);
            o.resident = residentBytes() - before;
            return o;
        });
    }, [&](const Outcome& o) {
        state.counters["opened_per_figure"] = o.opened / n;
        state.counters["painted_per_figure"] = o.resident / n;
        state.counters["index_per_figure"] = (o.resident - o.opened) / n;
        state.counters["first_paint_ms"] = o.seconds * 1e3;
    });
}

// The C heap's bytes in blocks handed out.
double mallocBytes()
{
    return double(::mallinfo2().uordblks);
}

void BM_LineBreakdown(benchmark::State& state)
{
    const int n = kFigures;
    const std::string path = savedRandomLines(n);
    struct Part {
        const char* name;
        std::size_t bytes;
    };
    const CLine probe;
    const Part parts[] = {
        {"line", sizeof(CLine)},
        {"observer_subject", sizeof(CObserver) + sizeof(CSubject)},
        {"box", sizeof(probe.box)},
        {"ptbegin", sizeof(probe.ptbegin)},
        {"ptend", sizeof(probe.ptend)},
        {"handle", sizeof(probe.handle)},
        {"mesh", sizeof(probe.mesh)},
        {"rotateCenter_vbox", sizeof(probe.rotateCenter)},
        {"angle", sizeof(probe.angle)},
        {"layer", sizeof(probe.layer)},
        {"chain_points", 2 * sizeof(CVector)},
    };
    static bool printed = false;
    if (!printed) {
        std::printf("bytes of a line and its parts:");
        for (const Part& p : parts)
            std::printf(" %s %zu", p.name, p.bytes);
        std::printf("\n");
        printed = true;
    }
    struct Sizes {
        double pool, heap, resident;
    };
    for (auto _ : state) {
        const Outcome o = inChild([&path] {
            resetView();
            Outcome r;
            PaintScreen screen;
            auto d = std::make_unique<CDraw>();
            d->setpixel(screen.client.Width(), screen.client.Height());
            startTrimmed();
            const Sizes before{double(CBlockPool::heldBytes()), mallocBytes(), residentBytes()};
            {
                CFile in(path.c_str(), CFile::modeRead | CFile::typeBinary);
                d->open(nullptr, in);
            }
            releaseFreedHeap();
            const Sizes opened{double(CBlockPool::heldBytes()), mallocBytes(), residentBytes()};
            double zoom = 0;
            d->setfitzoom(zoom);
            const CSize size(screen.client.Width(), -screen.client.Height());
            d->grid(&screen.mem, CAABB());
            d->grid(&screen.mem, &screen.mem, size);
            const Sizes painted{double(CBlockPool::heldBytes()), mallocBytes(), residentBytes()};
            // The pool's slabs come from the C heap: its growth is told apart.
            const double growth[6] = {opened.pool - before.pool,
                                      (opened.heap - before.heap) - (opened.pool - before.pool),
                                      opened.resident - before.resident,
                                      painted.pool - opened.pool,
                                      (painted.heap - opened.heap) - (painted.pool - opened.pool),
                                      painted.resident - opened.resident};
            std::copy(std::begin(growth), std::end(growth), r.more);
            return r;
        });
        if (o.error[0]) {
            state.SkipWithError(o.error);
            return;
        }
        state.SetIterationTime(1e-3);
        const char* names[6] = {"pool_opened", "malloc_opened", "resident_opened",
                                "pool_painted", "malloc_painted", "resident_painted"};
        for (int k = 0; k < 6; ++k)
            state.counters[names[k]] = o.more[k] / n;
    }
    for (const Part& p : parts)
        state.counters[std::string(p.name) + "_bytes"] = double(p.bytes);
}

// ---- block placements ---------------------------------------------------------------

constexpr int kPlacements = 10000;

// The entities of the placement breakdown, as the 10,000-insert drawing writes them.
const char* const kMemberKinds[] = {"LINE", "CIRCLE", "ARC", "LWPOLYLINE"};

// One entity of kind (an index of kMemberKinds), the k-th of its block.
void writeMember(std::FILE* f, int kind, int k, int handle)
{
    std::fprintf(f, "  0\n%s\n  5\n%X\n100\nAcDbEntity\n  8\n0\n", kMemberKinds[kind], handle);
    switch (kind) {
    case 0:
        std::fprintf(f, "100\nAcDbLine\n 10\n%.3f\n 20\n0.0\n 30\n0.0\n 11\n%.3f\n 21\n10.0\n 31\n0.0\n", k * 1.25,
                     10 - k * 1.25);
        break;
    case 1:
        std::fprintf(f, "100\nAcDbCircle\n 10\n%.3f\n 20\n%.3f\n 30\n0.0\n 40\n%.3f\n", 2.5 + 5 * (k % 2),
                     2.5 + 5 * (k / 2 % 2), 1.0 + 0.25 * k);
        break;
    case 2:
        std::fprintf(f, "100\nAcDbCircle\n 10\n5.0\n 20\n5.0\n 30\n0.0\n 40\n%.3f\n100\nAcDbArc\n 50\n%.1f\n 51\n%.1f\n",
                     3.0 + k, 90.0 * k, 90.0 * k + 60);
        break;
    default:
        std::fprintf(f,
                     "100\nAcDbPolyline\n 90\n3\n 70\n0\n 10\n%.3f\n 20\n0.5\n 42\n0.4\n 10\n%.3f\n 20\n0.5\n"
                     " 10\n%.3f\n 20\n3.0\n",
                     k * 2.5, k * 2.5 + 2, k * 2.5 + 2);
    }
}

// A DXF file of kPlacements INSERTs of one block of `members` entities of kind.
std::string savedPlacements(int kind, int members)
{
    const std::string path =
        (benchDir() / ("placements_" + std::to_string(kind) + "_" + std::to_string(members) + ".dxf")).string();
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return path;
    std::fputs("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1015\n  0\nENDSEC\n  0\nSECTION\n  2\nBLOCKS\n"
               "  0\nBLOCK\n  5\n20\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockBegin\n  2\nPART\n"
               " 70\n0\n 10\n0.0\n 20\n0.0\n 30\n0.0\n  3\nPART\n  1\n\n",
               f);
    for (int k = 0; k < members; ++k)
        writeMember(f, kind, k, 0x30 + k);
    std::fputs("  0\nENDBLK\n  5\n21\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockEnd\n"
               "  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n",
               f);
    for (int i = 0; i < kPlacements; ++i)
        std::fprintf(f,
                     "  0\nINSERT\n  5\n%X\n100\nAcDbEntity\n  8\n0\n100\nAcDbBlockReference\n  2\nPART\n"
                     " 10\n%.3f\n 20\n%.3f\n 30\n0.0\n",
                     0x1000 + i, double(i % 100) * 15, double(i / 100) * 15);
    std::fputs("  0\nENDSEC\n  0\nEOF\n", f);
    std::fclose(f);
    return path;
}

// The C heap's growth per placement of importing the file into a new drawing (in a
// process of its own); the label names the class of a placed member.
Outcome placementHeap(const std::string& path)
{
    return inChild([&path] {
        Outcome r;
        auto* d = new CDraw();  // held to the measuring process's end
        releaseFreedHeap();
        const double before = mallocBytes();
        {
            CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
            CString out;
            CParserDxf reader;
            reader.executeFile(*d, nullptr, file, out, false);
        }
        releaseFreedHeap();
        r.resident = (mallocBytes() - before) / kPlacements;
        if (d->fig.size() != std::size_t(kPlacements))
            std::snprintf(r.error, sizeof r.error, "%zu figures imported", d->fig.size());
        else if (auto* g = dynamic_cast<CLibS*>(d->fig.front()); g && !g->elem.empty())
            std::snprintf(r.label, sizeof r.label, "%s", g->elem.front()->getName().toStdString().c_str());
        return r;
    });
}

void BM_PlacementBreakdown(benchmark::State& state)
{
    static bool printed = false;
    if (!printed) {
        std::printf("bytes of the classes a placement holds: CLibS %zu CFigureExtras %zu CLine %zu CBezier %zu "
                    "CCercle %zu CSamples %zu CMesh %zu\n",
                    sizeof(CLibS), sizeof(CFigureExtras), sizeof(CLine), sizeof(CBezier), sizeof(CCercle),
                    sizeof(CSamples), sizeof(CMesh));
        printed = true;
    }
    const int kind = int(state.range(0));
    state.SetLabel(kMemberKinds[kind]);
    const std::string one = savedPlacements(kind, 1), five = savedPlacements(kind, 5);
    for (auto _ : state) {
        const Outcome a = placementHeap(one), b = placementHeap(five);
        for (const Outcome* o : {&a, &b})
            if (o->error[0]) {
                state.SkipWithError(o->error);
                return;
            }
        state.SetIterationTime(1e-3);
        const double member = (b.resident - a.resident) / 4;
        state.counters["member_bytes"] = member;
        state.counters["group_bytes"] = a.resident - member;
        state.counters["placement_bytes_5"] = b.resident;
        state.SetLabel(std::string(kMemberKinds[kind]) + " as " + a.label);
    }
}

// The paint benchmarks' drawing of n lattice lines, put straight into the list.
// Made at the first use, in the benchmark process itself.
struct PaintDrawing {
    PaintDrawing() : n(affordable(Kind::Line, kMillion))
    {
        resetView();
        d = std::make_unique<CDraw>();
        d->setpixel(screen.client.Width(), screen.client.Height());
        const Lattice at{screen.client, n};
        for (int i = 0; i < n; ++i) {
            CVector b, e;
            at.line(i, b, e);
            auto* l = new CLine(b, e);
            l->setLayer(d->veclayer.front());
            d->fig.push_back(l);
        }
        d->fit = int(d->fig.size());
    }
    PaintScreen screen;
    std::unique_ptr<CDraw> d;
    int n = 0;
};

std::unique_ptr<PaintDrawing> g_paint;

PaintDrawing& paintDrawing()
{
    if (!g_paint)
        g_paint = std::make_unique<PaintDrawing>();
    return *g_paint;
}

void BM_RedrawMillion(benchmark::State& state)
{
    PaintDrawing& p = paintDrawing();
    const CSize size(p.screen.client.Width(), -p.screen.client.Height());
    // The first regeneration also reads the new drawing into its index, as the first
    // pick would: it is timed on its own (first_ms), the loop times the ones after.
    const auto first = std::chrono::steady_clock::now();
    p.d->grid(&p.screen.mem, CAABB());
    p.d->grid(&p.screen.mem, &p.screen.mem, size);
    state.counters["first_ms"] = seconds(first) * 1000;
    for (auto _ : state) {
        p.d->grid(&p.screen.mem, CAABB());  // a change asks for the regeneration
        p.d->grid(&p.screen.mem, &p.screen.mem, size);
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = p.n;
}

void BM_RedrawReference_QPainter(benchmark::State& state)
{
    PaintDrawing& p = paintDrawing();
    std::vector<QLine> lines;
    const Lattice at{p.screen.client, p.n};
    for (int i = 0; i < p.n; ++i) {
        CVector b, e;
        at.line(i, b, e);
        POINT ends[2] = {CPoint(b), CPoint(e)};
        p.screen.mem.LPtoDP(ends, 2);
        lines.emplace_back(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    }
    QImage img(kPaintWidth, kPaintHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter painter(&img);
        painter.setPen(QPen(Qt::black, 0));
        for (const QLine& l : lines)
            painter.drawLine(l);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = double(lines.size());
}

// A drawing of n lines at the density of the picking benchmarks (LineLattice.h), made
// through create, with the snap box of the whole plane.
void BM_PickMillion(benchmark::State& state)
{
    g_paint.reset();  // the paint benchmarks' drawing makes room
    const int n = affordable(Kind::Line, kMillion);
    auto d = lineDrawing(n);
    d->sc_box.empty();
    CVector lo(-1e7, -1e7, 0, 1), hi(1e7, 1e7, 0, 1);
    d->sc_box.add(lo);
    d->sc_box.add(hi);
    d->setpixel(kPaintWidth, kPaintHeight);
    // On the middle of the line that starts at the origin, on screen (a figure off
    // screen is not picked).
    const int side = sideOf(n);
    const CVector first = lineStart(10 + 10 * side, side);
    const CVector at(first.x + 5, first.y, 0, 1);
    bool hit = d->select(false, 0, at, nullptr);  // the first reads the list into the index
    for (auto _ : state) {
        hit = d->select(false, 0, at, nullptr);
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hit ? 1 : 0;
    state.counters["figures"] = n;
}

}  // namespace

#define ZAR_ONCE ->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond)
BENCHMARK(BM_ResidentLinesMade) ZAR_ONCE;
BENCHMARK(BM_ResidentLinesOpened) ZAR_ONCE;
BENCHMARK(BM_ResidentCirclesMade) ZAR_ONCE;
BENCHMARK(BM_ResidentCirclesOpened) ZAR_ONCE;
BENCHMARK(BM_ResidentArcsMade) ZAR_ONCE;
BENCHMARK(BM_ResidentArcsOpened) ZAR_ONCE;
BENCHMARK(BM_ResidentCurvesMade) ZAR_ONCE;
BENCHMARK(BM_ResidentCurvesOpened) ZAR_ONCE;
BENCHMARK(BM_ResidentPolylinesMade) ZAR_ONCE;
BENCHMARK(BM_ResidentPolylinesOpened) ZAR_ONCE;
BENCHMARK(BM_ResidentTextsMade) ZAR_ONCE;
BENCHMARK(BM_ResidentTextsOpened) ZAR_ONCE;
BENCHMARK(BM_CreateReference_PushVector) ZAR_ONCE;
BENCHMARK(BM_CreateLines) ZAR_ONCE;
BENCHMARK(BM_OpenReference_ReadBytes) ZAR_ONCE;
BENCHMARK(BM_OpenLines) ZAR_ONCE;
BENCHMARK(BM_OpenMillion) ZAR_ONCE;
BENCHMARK(BM_PaintedMillion) ZAR_ONCE;
BENCHMARK(BM_LineBreakdown) ZAR_ONCE;
BENCHMARK(BM_RedrawReference_QPainter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawMillion)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PickMillion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlacementBreakdown)->DenseRange(0, 3) ZAR_ONCE;

int main(int argc, char** argv)
{
    // The application comes first, as in the program (the drawing's fonts need it); it
    // starts no thread on the offscreen platform, so the measuring processes forked
    // later inherit a plain single-threaded state.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    tuneHeap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    int qargc = 1;
    char* qargv[] = {argv[0], nullptr};
    QGuiApplication app(qargc, qargv);
    {
        PaintScreen screen;
        g_client = screen.client;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ignored;
    fs::remove_all(benchDir(), ignored);
    return 0;
}

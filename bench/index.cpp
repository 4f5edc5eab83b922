// Picking and snapping against the size of the drawing, and building a drawing through
// create. Short lines at a constant density on 10,000 and 100,000 figure drawings, in
// the drawing view (one drawing unit one pixel); the cursor at the last line of the
// list, which a walk over the list reaches last. BM_CreateLines adds 100,000 lines
// through CDraw::create and, in the same run, BM_PushLines pushes as many lines onto a
// plain vector: the reference. Memory per line is the growth of the heap in use.
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include "LineLattice.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

std::unique_ptr<CDraw> drawingOf(int n)
{
    auto d = lineDrawing(n);
    d->sc_box.empty();
    CVector lo(-1e7, -1e7, 0, 1), hi(1e7, 1e7, 0, 1);
    d->sc_box.add(lo);
    d->sc_box.add(hi);
    d->snappy.draw = d.get();
    d->snappy.init();
    return d;
}

// The cursor 3 units above the middle of the last line.
CVector cursorOf(int n)
{
    const CVector last = lineStart(n - 1, sideOf(n));
    return CVector(last.x + 5, last.y + 3, 0, 1);
}

template <typename Query>
void runQuery(benchmark::State& state, Query query)
{
    const int n = int(state.range(0));
    auto d = drawingOf(n);
    const CVector at = cursorOf(n);
    // The first query reads the new drawing into the index; it is not what is measured.
    CVector first = at;
    bool hit = query(*d, first);
    for (auto _ : state) {
        CVector p = at;
        hit = query(*d, p);
        benchmark::DoNotOptimize(p);
    }
    state.counters["hit"] = hit ? 1 : 0;
    state.SetComplexityN(n);
}

void BM_SelectPress(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) { return d.select(false, 0, p, nullptr); });
}

void BM_SelectNodePress(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        CVector node(p.x - 5, p.y - 3, 0, 1);
        return d.select(true, 0, node, nullptr);
    });
}

void BM_GetObject(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        const CVector c = d.getobject(nullptr, p);
        return c.x != p.x;
    });
}

void BM_SnapEndPoint(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        CVector vl;
        p.x += 7;
        return d.getSnapEndPoint(p, vl, nullptr);
    });
}

void BM_SnapMidPoint(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        CVector vl;
        return d.getSnapMidPoint(p, vl, nullptr);
    });
}

void BM_SnapNearest(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        CVector vl;
        return d.getSnapNearest(p, vl, nullptr);
    });
}

void BM_SnapCenter(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) { return d.getSnapCenter(p, nullptr); });
}

void BM_SnapExtension(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) { return d.getSnapExten(p, nullptr); });
}

void BM_SnapIntersection(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) { return d.getSnapInter(p, nullptr); });
}

void BM_SnapParallel(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        CVector vs(0, 0, 0, 1);
        return d.getSnapPara(CVector(1, 0, 0, 0), vs, p, nullptr);
    });
}

void BM_SnapPerpendicular(benchmark::State& state)
{
    runQuery(state, [](CDraw& d, CVector& p) {
        return d.getSnapPerp(CVector(1, 0, 0, 0), CVector(0, 0, 0, 1), p, nullptr);
    });
}

// Bytes of heap in use.
double heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd);
}

constexpr int kLines = 100000;

void BM_CreateLines(benchmark::State& state)
{
    double perLine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        auto d = std::make_unique<CDraw>();
        const int side = sideOf(kLines);
        const double before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            const CVector b = lineStart(i, side);
            d->create(new CLine(b, CVector(b.x + 10, b.y, 0, 1)));
        }
        state.PauseTiming();
        perLine = (heapInUse() - before) / kLines;
        d.reset();
        state.ResumeTiming();
    }
    state.counters["bytes_per_line"] = perLine;
}

void BM_PushLines(benchmark::State& state)
{
    double perLine = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<CFigure*> list;
        const int side = sideOf(kLines);
        const double before = heapInUse();
        state.ResumeTiming();
        for (int i = 0; i < kLines; ++i) {
            const CVector b = lineStart(i, side);
            list.push_back(new CLine(b, CVector(b.x + 10, b.y, 0, 1)));
        }
        state.PauseTiming();
        perLine = (heapInUse() - before) / kLines;
        for (CFigure* f : list)
            delete f;
        state.ResumeTiming();
    }
    state.counters["bytes_per_line"] = perLine;
}

}  // namespace

#define ZAR_SIZES ->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond)->Complexity()
BENCHMARK(BM_SelectPress) ZAR_SIZES;
BENCHMARK(BM_SelectNodePress) ZAR_SIZES;
BENCHMARK(BM_GetObject) ZAR_SIZES;
BENCHMARK(BM_SnapEndPoint) ZAR_SIZES;
BENCHMARK(BM_SnapMidPoint) ZAR_SIZES;
BENCHMARK(BM_SnapNearest) ZAR_SIZES;
BENCHMARK(BM_SnapCenter) ZAR_SIZES;
BENCHMARK(BM_SnapExtension) ZAR_SIZES;
BENCHMARK(BM_SnapIntersection) ZAR_SIZES;
BENCHMARK(BM_SnapParallel) ZAR_SIZES;
BENCHMARK(BM_SnapPerpendicular) ZAR_SIZES;
// The reference first: it then meets the heap as fresh as create does not.
BENCHMARK(BM_PushLines)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CreateLines)->Unit(benchmark::kMillisecond)->Iterations(1);

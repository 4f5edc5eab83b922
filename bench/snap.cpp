// Cost of one snap query against the size of the drawing: the end point query of the
// snap engine (box filter over every figure, then the figures near the cursor) and the
// extension query (the nearest point asked of every figure), on drawings of 10,000 and
// 100,000 short lines laid out at a constant density, the cursor at the last line of
// the list so that every figure is visited.
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"

#include "LineLattice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

std::unique_ptr<CDraw> drawingOf(int n)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    const int side = sideOf(n);
    for (int i = 0; i < n; ++i) {
        const CVector b = lineStart(i, side);
        d->fig.push_back(new CLine(b, CVector(b.x + 10, b.y, 0, 1)));
    }
    d->fit = n;
    d->snappy.draw = d.get();
    d->snappy.init();
    return d;
}

void BM_EndPointQuery(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto d = drawingOf(n);
    // 3.6 pixels from the end of the last line of the list: every figure is visited.
    const CVector last = lineStart(n - 1, sideOf(n));
    CVector vl;
    bool hit = false;
    for (auto _ : state) {
        CVector p(last.x + 12, last.y + 3, 0, 1);
        hit = d->snappy.getSnapPoint(p, vl, nullptr, "end");
        benchmark::DoNotOptimize(p);
    }
    state.counters["hit"] = hit ? 1 : 0;
    state.counters["figures"] = double(d->fit);
    state.SetComplexityN(state.range(0));
}

void BM_ExtensionQuery(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto d = drawingOf(n);
    // 3 pixels above the middle of the last line: every figure is asked before it.
    const CVector last = lineStart(n - 1, sideOf(n));
    bool hit = false;
    for (auto _ : state) {
        CVector p(last.x + 5, last.y + 3, 0, 1);
        hit = d->getSnapExten(p, nullptr);
        benchmark::DoNotOptimize(p);
    }
    state.counters["hit"] = hit ? 1 : 0;
    state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_EndPointQuery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_ExtensionQuery)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

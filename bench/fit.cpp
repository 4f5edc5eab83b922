// Fit ("Reinitialize All") on drawings of 10,000 and 100,000 short lines: the camera
// fitted to the box of the shown figures, read in place from their meshes. In the
// same run BM_BoxOfPoints takes the box of the same lines' end points held in a plain
// vector, the least any fit must do: the reference.
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"

#include "LineLattice.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

std::unique_ptr<CDraw> drawingOf(int n)
{
    auto d = lineDrawing(n);
    d->setpixel(1000, 700);
    return d;
}

void BM_Fit(benchmark::State& state)
{
    const int n = int(state.range(0));
    auto d = drawingOf(n);
    double zoom = 0;
    for (auto _ : state) {
        d->setfitzoom(zoom);
        benchmark::DoNotOptimize(zoom);
        // The camera record of each fit would pile up over the run.
        d->undoc(false);
    }
    state.counters["zoom"] = zoom;
    state.SetComplexityN(n);
}

void BM_BoxOfPoints(benchmark::State& state)
{
    const int n = int(state.range(0));
    const int side = sideOf(n);
    std::vector<CVector> points;
    for (int i = 0; i < n; ++i) {
        const CVector b = lineStart(i, side);
        points.push_back(b);
        points.push_back(CVector(b.x + 10, b.y, 0, 1));
    }
    for (auto _ : state) {
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (const CVector& p : points) {
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
        benchmark::DoNotOptimize(x0 + x1 + y0 + y1);
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_Fit)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BoxOfPoints)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

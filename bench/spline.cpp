// A spline through 2,000 and 100,000 points: the interpolation's solve (BM_Interpolate),
// the whole AddSpline command that also samples the curve into its mesh (BM_AddSpline),
// and beside them, as the reference, a textbook tridiagonal solve (the Thomas algorithm)
// of the natural cubic spline through the same points (BM_ThomasReference), the least
// any interpolation through n points must do.
#include "curves/Bezier.h"
#include "document/Draw.h"

#include "BenchMain.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

std::vector<CVector> pointsOf(int n)
{
    std::vector<CVector> pts;
    pts.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i)
        pts.emplace_back(10.0 * i, 300 * std::sin(i * 0.01) + 20 * std::sin(i * 0.7), 5 * std::cos(i * 0.3), 1);
    return pts;
}

void BM_Interpolate(benchmark::State& state)
{
    const int count = int(state.range(0));
    const int n = count - 1, p = 3;
    const std::vector<CVector> pts = pointsOf(count);
    std::vector<double> U;
    CBezier::Knot_Univer(n + 2, p, U, 0, 1);
    std::vector<CVector> P(std::size_t(n) + 3, CVector(0, 0, 0, 1));
    for (auto _ : state) {
        CBezier::INT_curve(pts, n, p, U, U, P);
        benchmark::DoNotOptimize(P.data());
    }
    state.SetComplexityN(count);
}

void BM_AddSpline(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<CVector> pts = pointsOf(count);
    for (auto _ : state) {
        CDraw d;
        d.AddSpline(pts, true, nullptr);
        benchmark::DoNotOptimize(d.fig.data());
    }
    state.SetComplexityN(count);
}

// The natural cubic spline through the points at unit spacing: second derivatives M
// from the tridiagonal system M[i-1] + 4 M[i] + M[i+1] = 6 (y[i-1] - 2 y[i] + y[i+1]),
// M[0] = M[n-1] = 0, solved by forward elimination and back substitution; for x, y, z.
void BM_ThomasReference(benchmark::State& state)
{
    const int n = int(state.range(0));
    const std::vector<CVector> pts = pointsOf(n);
    const std::size_t size = static_cast<std::size_t>(n);
    std::vector<double> c(size), d(size), m(size);
    for (auto _ : state) {
        for (int a = 0; a < 3; ++a) {
            const auto y = [&](int i) { return a == 0 ? pts[i].x : a == 1 ? pts[i].y : pts[i].z; };
            c[0] = 0;
            d[0] = 0;
            for (int i = 1; i < n - 1; ++i) {
                const double w = 4 - c[i - 1];
                c[i] = 1 / w;
                d[i] = (6 * (y(i - 1) - 2 * y(i) + y(i + 1)) - d[i - 1]) / w;
            }
            m[n - 1] = 0;
            for (int i = n - 2; i >= 1; --i)
                m[i] = d[i] - c[i] * m[i + 1];
            m[0] = 0;
            benchmark::DoNotOptimize(m.data());
        }
    }
    state.SetComplexityN(n);
}

}  // namespace

BENCHMARK(BM_Interpolate)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AddSpline)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThomasReference)->Arg(2000)->Arg(100000)->Unit(benchmark::kMillisecond);

ZAR_BENCHMARK_MAIN()

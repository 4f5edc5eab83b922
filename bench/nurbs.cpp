// Rate of curve evaluation: a rational cubic NURBS of 100 control points evaluated at
// 1 M parameters, by the curve kernel and by a plain de Boor evaluation written here
// (span by binary search, the deg + 1 points of the span blended in homogeneous form).
// Both run in the same binary, so their rates can be compared directly.
#include "curves/Bezier.h"
#include "curves/Cercle.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int kDegree = 3;
constexpr int kPoints = 100;
constexpr int kSamples = 1000000;

struct Curve {
    std::vector<CVector> P;
    std::vector<double> U;
};

// A wavy open curve with weights between 0.5 and 1.5 on a clamped uniform knot vector.
Curve makeCurve()
{
    Curve c;
    for (int i = 0; i < kPoints; ++i)
        c.P.emplace_back(10.0 * i, 50.0 * std::sin(0.3 * i), 5.0 * std::cos(0.7 * i), 1.0 + 0.5 * std::sin(1.3 * i));
    CBezier::Knot_Univer(kPoints - 1, kDegree, c.U, 0.0, 1.0);
    return c;
}

// De Boor's algorithm on the homogeneous points of the span of u.
CVector deBoor(const Curve& c, double u)
{
    const std::vector<double>& U = c.U;
    const int n = kPoints, p = kDegree;
    int k = int(std::upper_bound(U.begin() + p, U.begin() + n, u) - U.begin()) - 1;
    k = std::clamp(k, p, n - 1);
    double d[kDegree + 1][4];
    for (int j = 0; j <= p; ++j) {
        const CVector& q = c.P[std::size_t(k - p + j)];
        d[j][0] = q.x * q.w;
        d[j][1] = q.y * q.w;
        d[j][2] = q.z * q.w;
        d[j][3] = q.w;
    }
    for (int r = 1; r <= p; ++r)
        for (int j = p; j >= r; --j) {
            const double a = (u - U[std::size_t(j + k - p)]) / (U[std::size_t(j + 1 + k - r)] - U[std::size_t(j + k - p)]);
            for (int e = 0; e < 4; ++e)
                d[j][e] = (1.0 - a) * d[j - 1][e] + a * d[j][e];
        }
    return CVector(d[p][0] / d[p][3], d[p][1] / d[p][3], d[p][2] / d[p][3], 1.0);
}

void BM_NurbsKernel(benchmark::State& state)
{
    Curve c = makeCurve();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kSamples; ++i) {
            const CVector v = CBezier::NURBS(kDegree, c.P, kPoints, double(i) / (kSamples - 1), c.U);
            sum += v.x + v.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The same parameters through the kernel's run of points, 150 at a time (a curve's
// samples).
void BM_NurbsKernelPoints(benchmark::State& state)
{
    Curve c = makeCurve();
    constexpr int kRun = 150;
    std::vector<double> u(kRun);
    std::vector<CVector> out(kRun);
    for (auto _ : state) {
        double sum = 0;
        for (int i0 = 0; i0 < kSamples; i0 += kRun) {
            const int m = std::min(kRun, kSamples - i0);
            for (int i = 0; i < m; ++i)
                u[std::size_t(i)] = double(i0 + i) / (kSamples - 1);
            CBezier::NURBSPoints(kDegree, c.P, kPoints, u.data(), m, c.U, out.data());
            for (int i = 0; i < m; ++i)
                sum += out[std::size_t(i)].x + out[std::size_t(i)].y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// A circle's 150 samples (degree 3 on its refined control polygon, as a circle is
// made), 10,000 circles' worth: one call a sample (range 0) or the run of them (1).
void BM_NurbsCircleSamples(benchmark::State& state)
{
    CCercle circle(CVector(0, 0, 0, 1), 5.0, false);
    const double lo = circle.Kn[std::size_t(circle.deg)], hi = circle.Kn[std::size_t(circle.ncp)];
    std::vector<double> para(150, hi);
    for (std::size_t i = 0; i + 1 < para.size(); ++i)
        para[i] = lo + (hi - lo) * double(i) / double(para.size() - 1);
    std::vector<CVector> out(para.size());
    constexpr int kCircles = 10000;
    for (auto _ : state) {
        for (int c = 0; c < kCircles; ++c) {
            if (state.range(0) == 0)
                for (std::size_t i = 0; i < para.size(); ++i)
                    out[i] = CBezier::NURBS(circle.deg, circle.CP, circle.ncp, para[i], circle.Kn);
            else
                CBezier::NURBSPoints(circle.deg, circle.CP, circle.ncp, para.data(), int(para.size()), circle.Kn,
                                     out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kCircles * std::int64_t(para.size()));
}

void BM_NurbsDeBoorReference(benchmark::State& state)
{
    const Curve c = makeCurve();
    for (auto _ : state) {
        double sum = 0;
        for (int i = 0; i < kSamples; ++i) {
            const CVector v = deBoor(c, double(i) / (kSamples - 1));
            sum += v.x + v.y;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}

}  // namespace

BENCHMARK(BM_NurbsKernel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsKernelPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsCircleSamples)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NurbsDeBoorReference)->Unit(benchmark::kMillisecond);

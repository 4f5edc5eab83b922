// Throughput of the scan-line fill of figure outlines: filled pixels per second for
// a large rectangle and a 256-sided polygon, half-transparent (every pixel read,
// blended and written back through the device context's pixel access).
#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"

#include <QImage>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 850;

void closedOutline(CFigure& f, const std::vector<CVector>& pts)
{
    std::vector<CVertex*> v;
    for (const CVector& p : pts)
        v.push_back(f.mesh.addVertex(new CVertex(p, 0, 0, -1), false));
    for (size_t i = 0; i < v.size(); ++i)
        new CEdge(v[i], v[(i + 1) % v.size()], -1);
}

int changedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                ++n;
    return n;
}

void runFill(benchmark::State& state, const std::vector<CVector>& pts)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CTVector tv;
    tv.initVect();
    tv.VinitVect();

    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    CDC dc;
    dc.attach(&img);
    // World (x, y) on device pixel (x + 50, 825 - y).
    dc.SetViewportOrg(-500, 1250);

    CFigure f;
    closedOutline(f, pts);
    f.alpha = 0.5;
    f.ScanPolygon(&dc, RGB(255, 0, 0), nullptr);
    const int pixels = changedPixels(img);

    for (auto _ : state) {
        f.ScanPolygon(&dc, RGB(255, 0, 0), nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = pixels;
    state.counters["pixels_per_s"] =
        benchmark::Counter(double(pixels) * double(state.iterations()), benchmark::Counter::kIsRate);
    dc.detach();
}

}  // namespace

static void BM_FillRectangle(benchmark::State& state)
{
    // Device columns 50 .. 1049, rows 26 .. 825: 1000 x 799 pixels filled.
    runFill(state, {CVector(0, 0, 0, 1), CVector(999, 0, 0, 1), CVector(999, 799, 0, 1), CVector(0, 799, 0, 1)});
}
BENCHMARK(BM_FillRectangle)->Unit(benchmark::kMillisecond);

static void BM_FillPolygon256(benchmark::State& state)
{
    std::vector<CVector> pts;
    for (int i = 0; i < 256; ++i) {
        const double a = 2 * pi * i / 256;
        pts.emplace_back(500 + 400 * std::cos(a), 400 + 400 * std::sin(a), 0, 1);
    }
    runFill(state, pts);
}
BENCHMARK(BM_FillPolygon256)->Unit(benchmark::kMillisecond);

// Throughput of the scan-line fill of figure outlines: filled pixels per second for
// a large rectangle and a 256-sided polygon, half-transparent (every pixel read,
// blended and written back), beside QPainter's fillRect of the same rectangle with
// a half-transparent colour on an image of the same size, in the same run. Times are
// wall-clock: QPainter may share a large fill among threads.
#include "figure/Figure.h"
#include "geometry/TVector.h"
#include "mesh/Edge.h"
#include "mesh/Vertex.h"
#include "platform/DC.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 1100;
constexpr int kHeight = 850;
// The rectangle filled: device columns 50 .. 1049, rows 26 .. 825 (1000 x 799 pixels).
const QRect kRect(50, 26, 1000, 799);

enum class Background { white, varied };

// The image beneath: plain white, or a pattern in which neighbouring pixels differ.
QImage background(Background b)
{
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    if (b == Background::varied)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                img.setPixel(x, y, qRgb((7 * x + 3 * y) & 0xFF, (5 * x + 11 * y) & 0xFF, (x ^ y) & 0xFF));
    return img;
}

void closedOutline(CFigure& f, const std::vector<CVector>& pts)
{
    std::vector<CVertex*> v;
    for (const CVector& p : pts)
        v.push_back(f.mesh.addVertex(new CVertex(p, 0, 0, -1), false));
    for (size_t i = 0; i < v.size(); ++i)
        new CEdge(v[i], v[(i + 1) % v.size()], -1);
}

int changedPixels(const QImage& before, const QImage& after)
{
    int n = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (after.pixel(x, y) != before.pixel(x, y))
                ++n;
    return n;
}

// Over the varied background each pass blends over the pattern, not over the last
// pass's result: the image is put back outside the timing. The image keeps its
// pixel buffer, so a device context attached to it stays valid.
void restore(benchmark::State& state, Background b, const QImage& beneath, QImage& img)
{
    if (b != Background::varied)
        return;
    state.PauseTiming();
    std::memcpy(img.bits(), beneath.constBits(), size_t(img.sizeInBytes()));
    state.ResumeTiming();
}

void report(benchmark::State& state, double pixels)
{
    state.counters["pixels"] = pixels;
    state.counters["pixels_per_s"] = benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void runFill(benchmark::State& state, const std::vector<CVector>& pts, Background b)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CTVector tv;
    tv.initVect();
    tv.VinitVect();

    const QImage beneath = background(b);
    QImage img = beneath;
    CDC dc;
    dc.attach(&img);
    // World (x, y) on device pixel (x + 50, 825 - y).
    dc.SetViewportOrg(-500, 1250);

    CFigure f;
    closedOutline(f, pts);
    f.setFillAlpha(0.5);
    f.ScanPolygon(&dc, RGB(255, 0, 0), nullptr);
    const int pixels = changedPixels(beneath, img);

    for (auto _ : state) {
        restore(state, b, beneath, img);
        f.ScanPolygon(&dc, RGB(255, 0, 0), nullptr);
        benchmark::ClobberMemory();
    }
    report(state, pixels);
    dc.detach();
}

void runQPainter(benchmark::State& state, Background b)
{
    const QImage beneath = background(b);
    QImage img = beneath;
    const QColor red(255, 0, 0, 128);
    for (auto _ : state) {
        restore(state, b, beneath, img);
        QPainter p(&img);
        p.fillRect(kRect, red);
        p.end();
        benchmark::ClobberMemory();
    }
    report(state, double(kRect.width()) * kRect.height());
}

const std::vector<CVector> kRectangle{CVector(0, 0, 0, 1), CVector(999, 0, 0, 1), CVector(999, 799, 0, 1),
                                      CVector(0, 799, 0, 1)};

}  // namespace

static void BM_FillRectangle(benchmark::State& state) { runFill(state, kRectangle, Background::white); }
BENCHMARK(BM_FillRectangle)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same 1000 x 799 pixels blended by QPainter (source over).
static void BM_QPainterFillRectAlpha(benchmark::State& state) { runQPainter(state, Background::white); }
BENCHMARK(BM_QPainterFillRectAlpha)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same two over a background whose every pixel differs from its neighbours.
static void BM_FillRectangleVaried(benchmark::State& state) { runFill(state, kRectangle, Background::varied); }
BENCHMARK(BM_FillRectangleVaried)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_QPainterFillRectAlphaVaried(benchmark::State& state) { runQPainter(state, Background::varied); }
BENCHMARK(BM_QPainterFillRectAlphaVaried)->Unit(benchmark::kMillisecond)->UseRealTime();

static void BM_FillPolygon256(benchmark::State& state)
{
    std::vector<CVector> pts;
    for (int i = 0; i < 256; ++i) {
        const double a = 2 * pi * i / 256;
        pts.emplace_back(500 + 400 * std::cos(a), 400 + 400 * std::sin(a), 0, 1);
    }
    runFill(state, pts, Background::white);
}
BENCHMARK(BM_FillPolygon256)->Unit(benchmark::kMillisecond)->UseRealTime();

// The z-buffered scan of the software renderer filling many triangles into a
// 512 x 512 frame with its depth buffer (colours and depth interpolated, depth test,
// opaque write), beside QPainter filling the same triangles as polygons with one
// solid brush on a QImage of the same size, without antialiasing: the reference.
#include "BenchMain.h"

#include "mesh/Mesh.h"
#include "mesh/Triangle.h"
#include "mesh/Vertex.h"
#include "mesh/Light.h"
#include "render/Raster.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <limits>
#include <vector>

namespace {

constexpr int kSize = 512;

// n triangles of about `extent` pixels across, scattered over the frame, made the
// same way for both runs.
struct Scene {
    CMesh mesh;
    light lit;
    std::vector<CTriangle*> tris;
    std::vector<QPolygon> polygons;

    Scene(int n, int extent)
    {
        lit.alpha = 1;
        lit.M_diff = CCVector(1, 1, 1);
        mesh.setLight(&lit);
        unsigned seed = 12345;
        auto next = [&seed](int range) {
            seed = seed * 1103515245u + 12345u;
            return int((seed >> 8) % unsigned(range));
        };
        for (int i = 0; i < n; ++i) {
            const int cx = next(kSize), cy = next(kSize);
            CVertex* v[3];
            QPolygon poly;
            for (int k = 0; k < 3; ++k) {
                const int x = cx + next(extent) - extent / 2;
                const int y = cy + next(extent) - extent / 2;
                v[k] = mesh.addVertex(new CVertex(CVector(x, y, 0, 1), 0, 0, -1), false);
                v[k]->p = CPoint(x, y);
                v[k]->z = float(next(1000)) / 1000.0f;
                v[k]->rgbdiff = {float(next(256)) / 255, float(next(256)) / 255, 0.5f, 0};
                poly << QPoint(x, y);
            }
            tris.push_back(new CTriangle(v[0], v[1], v[2]));
            polygons.push_back(poly);
        }
    }
};

void BM_RasterizeTriangles(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    std::vector<std::uint8_t> bits(std::size_t(kSize) * kSize * 4);
    std::vector<float> depth(std::size_t(kSize) * kSize);
    for (auto _ : state) {
        std::fill(depth.begin(), depth.end(), std::numeric_limits<float>::infinity());
        for (CTriangle* t : scene.tris)
            render::rasterizeTriangle(*t, bits.data(), depth.data(), kSize, kSize, 4);
        benchmark::DoNotOptimize(bits.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RasterizeTriangles)->Args({10000, 16})->Args({1000, 64})->Args({100, 256})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// The reference: the same triangles as polygons, one solid colour each.
void BM_QPainterPolygons(benchmark::State& state)
{
    Scene scene(int(state.range(0)), int(state.range(1)));
    QImage img(kSize, kSize, QImage::Format_RGB32);
    for (auto _ : state) {
        QPainter p(&img);
        p.setPen(Qt::NoPen);
        int i = 0;
        for (const QPolygon& poly : scene.polygons) {
            p.setBrush(QColor(i & 255, (i >> 3) & 255, 128));
            p.drawPolygon(poly);
            ++i;
        }
        p.end();
        benchmark::DoNotOptimize(img.constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QPainterPolygons)->Args({10000, 16})->Args({1000, 64})->Args({100, 256})
    ->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

ZAR_BENCHMARK_MAIN()

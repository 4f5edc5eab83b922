// The view's regeneration of a drawing of 100,000 short lines and 16 shaded cubes
// (1100 x 850 pixels, 0.1 mm mapping): the drawing's grid and display inside the
// renderer's frame, which shades the cubes at its end; the same drawing with no
// renderer, the cubes stroked as edges; and the reference, plain QPainter drawing
// the same lines and filling the cubes' triangles on a QImage of the same size.
#include "curves/Bezier.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "render/Render.h"

#include "PaintScreen.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kWidth = kPaintWidth;
constexpr int kHeight = kPaintHeight;
constexpr int kLines = 100000;
constexpr int kCubeSide = 4;  // 4 x 4 cubes

using Screen = PaintScreen;

// The start of short line i, spread evenly over the screen (world units, 0.1 mm).
CVector lineStart(const CRect& client, int i)
{
    constexpr int columns = 400, rows = kLines / columns;
    const double dx = (client.Width() - 40.0) / columns, dy = (client.Height() - 40.0) / rows;
    return CVector(-client.Width() / 2.0 + 10 + dx * (i % columns), -client.Height() / 2.0 + 10 + dy * (i / columns),
                   0, 1);
}

// Centre of cube k, the cubes in a square over the middle of the screen.
CVector cubeCentre(const CRect& client, int k)
{
    const double step = client.Height() / double(kCubeSide + 1);
    return CVector(-client.Height() / 2.0 + step * (0.5 + k % kCubeSide), -client.Height() / 2.0 + step * (0.5 + k / kCubeSide),
                   -50, 1);
}

struct Scene {
    explicit Scene(const Screen& screen)
    {
        CVector::resetGlobalView();
        CTVector::resetFrameStack();
        drawing = std::make_unique<CDraw>();
        drawing->setpixel(screen.client.Width(), screen.client.Height());
        for (int i = 0; i < kLines; ++i) {
            const CVector b = lineStart(screen.client, i);
            add(new CLine(b, CVector(b.x + 20, b.y + 12, 0, 1)));
        }
        for (int k = 0; k < kCubeSide * kCubeSide; ++k) {
            auto* cube = new CBezier;
            cube->cube(cubeCentre(screen.client, k), float(screen.client.Height() / (4.0 * kCubeSide + 4)));
            cube->surface(nullptr);
            add(cube);
            cubes.push_back(cube);
        }
        drawing->fit = int(drawing->fig.size());
    }
    void add(CFigure* f)
    {
        f->setLayer(drawing->veclayer.front());
        drawing->fig.push_back(f);
    }
    std::unique_ptr<CDraw> drawing;
    std::vector<CBezier*> cubes;
};

void regenerate(Screen& screen, CDraw& d, bool frame)
{
    const CSize size(screen.client.Width(), -screen.client.Height());
    d.grid(&screen.mem, CAABB());  // a change asks for the regeneration
    if (frame)
        CMesh::Bdraw(&screen.mem);
    d.grid(&screen.mem, &screen.mem, size);
    if (frame)
        CMesh::Edraw(&screen.mem);
}

void BM_PaintWithRendererFrame(benchmark::State& state)
{
    CRender::install();
    Screen screen;
    Scene scene(screen);
    for (auto _ : state) {
        regenerate(screen, *scene.drawing, true);
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = double(scene.drawing->fig.size());
    state.counters["regions"] = double(CRender::document().regions().size());
    CRender::uninstall();
}

void BM_PaintWithoutRenderer(benchmark::State& state)
{
    Screen screen;
    Scene scene(screen);
    for (auto _ : state) {
        regenerate(screen, *scene.drawing, false);
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = double(scene.drawing->fig.size());
}

// The reference: the lines and the cubes' triangles in device pixels, drawn and
// filled by QPainter in one solid colour each.
void BM_PaintQPainterReference(benchmark::State& state)
{
    Screen screen;
    Scene scene(screen);
    std::vector<QLine> lines;
    for (int i = 0; i < kLines; ++i) {
        CVector b = lineStart(screen.client, i);  // the projection writes into the vector it reads
        CVector e(b.x + 20, b.y + 12, 0, 1);
        POINT ends[2] = {CPoint(b), CPoint(e)};
        screen.mem.LPtoDP(ends, 2);
        lines.emplace_back(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    }
    std::vector<QPolygon> triangles;
    for (CBezier* cube : scene.cubes)
        for (CTriangle* t : cube->mesh.tris()) {
            QPolygon poly;
            for (CVertex* v : {t->sit, t->sjt, t->skt}) {
                CVector at = v->v;
                POINT p[1] = {CPoint(at)};
                screen.mem.LPtoDP(p, 1);
                poly << QPoint(p[0].x, p[0].y);
            }
            triangles.push_back(poly);
        }
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        for (const QLine& l : lines)
            p.drawLine(l);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(120, 140, 200));
        for (const QPolygon& t : triangles)
            p.drawPolygon(t);
        p.end();
        benchmark::ClobberMemory();
    }
    state.counters["triangles"] = double(triangles.size());
}

}  // namespace

BENCHMARK(BM_PaintWithRendererFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintWithoutRenderer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintQPainterReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

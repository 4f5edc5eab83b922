// Full regeneration of a drawing of 100,000 short lines as the view's paint calls
// it (the drawing's grid and display onto an off-screen memory DC of a typical
// window, 1100 x 850 pixels, in the view's 0.1 mm mapping mode), beside plain
// QPainter drawLine calls of the same lines on a QImage of the same size, and the
// figures' drawing alone.
//
// RedrawCircles/<mode>: the same regeneration of 10,000 circles, whose samples are
// computed when read: 0 as the program runs (the shared cache of computed points at
// its default size), 1 with every circle holding its samples (as a circle that was
// edited or picked does), 2 with no cache (every paint computes every circle), 3 with
// a cache large enough for every circle. Every mode keeps the circles' screen pixels
// from one paint to the next of the same view (outline_kb).
// Beside it RedrawCirclesQPainterReference draws the same circles with drawEllipse.
// RedrawArcs and RedrawCurves do the same with arcs of 120 degrees and cubic curves
// in the circles' places (modes 0 and 1), beside QPainter's drawArc and drawPath.
#include "curves/Cercle.h"
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"
#include "mesh/Mesh.h"
#include "platform/DC.h"
#include "platform/Gdi.h"

#include "PaintScreen.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int kWidth = kPaintWidth;
constexpr int kHeight = kPaintHeight;
constexpr int kColumns = 400;
constexpr int kRows = 250;  // 100,000 lines

using Screen = PaintScreen;

// Line i of the lattice, in world units (0.1 mm): 20 units right and 12 up from
// its start, the starts spread evenly over the screen.
void latticeLine(const CRect& client, int i, CVector& b, CVector& e)
{
    const double dx = (client.Width() - 40.0) / kColumns, dy = (client.Height() - 40.0) / kRows;
    const double x = -client.Width() / 2.0 + 10 + dx * (i % kColumns);
    const double y = -client.Height() / 2.0 + 10 + dy * (i / kColumns);
    b = CVector(x, y, 0, 1);
    e = CVector(x + 20, y + 12, 0, 1);
}

std::unique_ptr<CDraw> drawingOn(const Screen& screen)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    d->setpixel(screen.client.Width(), screen.client.Height());
    for (int i = 0; i < kColumns * kRows; ++i) {
        CVector b, e;
        latticeLine(screen.client, i, b, e);
        auto* l = new CLine(b, e);
        l->setLayer(d->veclayer.front());
        d->fig.push_back(l);
    }
    d->fit = int(d->fig.size());
    return d;
}

int inkedPixels(const QImage& img)
{
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += (img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

void BM_RedrawLines(benchmark::State& state)
{
    Screen screen;
    auto d = drawingOn(screen);
    const CSize size(screen.client.Width(), -screen.client.Height());
    // The first regeneration also reads the new drawing into its index, as the first
    // pick would: it is left out of the measure.
    d->grid(&screen.mem, CAABB());
    d->grid(&screen.mem, &screen.mem, size);
    for (auto _ : state) {
        d->grid(&screen.mem, CAABB());  // a change asks for the regeneration
        d->grid(&screen.mem, &screen.mem, size);
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(d->fit);
    state.counters["inked_px"] = inkedPixels(*screen.mem.image());
}

// The figures' own drawing alone, every line on the same context without the
// display's screen-box test: the part of the regeneration that is not box lookup.
void BM_RedrawLinesDrawOnly(benchmark::State& state)
{
    Screen screen;
    auto d = drawingOn(screen);
    const CRect page(0, 0, screen.client.Width(), -screen.client.Height());
    for (auto _ : state) {
        screen.mem.FillSolidRect(&page, RGB(255, 255, 255));
        for (CFigure* f : d->fig)
            f->draw(&screen.mem);
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(d->fit);
    state.counters["inked_px"] = inkedPixels(*screen.mem.image());
}

void BM_RedrawLinesQPainterReference(benchmark::State& state)
{
    Screen screen;
    auto d = drawingOn(screen);
    // The same lines in device pixels, as the display maps them.
    std::vector<QLine> lines;
    for (int i = 0; i < kColumns * kRows; ++i) {
        CVector b, e;
        latticeLine(screen.client, i, b, e);
        POINT ends[2] = {CPoint(b), CPoint(e)};
        screen.mem.LPtoDP(ends, 2);
        lines.emplace_back(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    }
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        for (const QLine& l : lines)
            p.drawLine(l);
        p.end();
        benchmark::ClobberMemory();
    }
    state.counters["lines"] = double(lines.size());
    state.counters["inked_px"] = inkedPixels(img);
}

constexpr int kCircleColumns = 125;
constexpr int kCircleRows = 80;  // 10,000 circles

// Circle i of the lattice: its centre and radius, in world units.
void latticeCircle(const CRect& client, int i, CVector& centre, double& radius)
{
    const double dx = (client.Width() - 40.0) / kCircleColumns, dy = (client.Height() - 40.0) / kCircleRows;
    centre = CVector(-client.Width() / 2.0 + 20 + dx * (i % kCircleColumns),
                     -client.Height() / 2.0 + 20 + dy * (i / kCircleColumns), 0, 1);
    radius = 0.4 * std::min(dx, dy);
}

// The figures of the circle lattice: circles, arcs of 120 degrees from the circle's
// rightmost point, or cubic curves across the circle's box (four control points).
enum class Kind { circle, arc, curve };

CFigure* latticeFigure(Kind kind, const CVector& c, double r)
{
    switch (kind) {
    case Kind::circle: return new CCercle(c, r, false);
    case Kind::arc: {
        auto* a = new CCercle();
        a->drawArc(c, CVector(c.x + r, c.y, 0, 1), 2 * std::numbers::pi / 3);
        return a;
    }
    case Kind::curve: {
        std::vector<CVector> pts = {CVector(c.x - r, c.y - r, 0, 1), CVector(c.x - r / 3, c.y + r, 0, 1),
                                    CVector(c.x + r / 3, c.y - r, 0, 1), CVector(c.x + r, c.y + r, 0, 1)};
        return new CBezier(3, pts, false, nullptr);
    }
    }
    return nullptr;
}

// range(0) is the mode of the cache of computed samples (see the head of the file).
void redrawCurves(benchmark::State& state, Kind kind)
{
    Screen screen;
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    d->setpixel(screen.client.Width(), screen.client.Height());
    for (int i = 0; i < kCircleColumns * kCircleRows; ++i) {
        CVector c;
        double r = 0;
        latticeCircle(screen.client, i, c, r);
        CFigure* f = latticeFigure(kind, c, r);
        f->setLayer(d->veclayer.front());
        if (state.range(0) == 1)
            f->mesh.chainPoints();  // the samples kept in the figure
        d->fig.push_back(f);
    }
    d->fit = int(d->fig.size());
    const std::size_t limit = state.range(0) == 2 ? 0 : std::size_t(state.range(0) == 3 ? 64 : 32) << 20;
    CChainStore::setCacheLimit(limit);
    const CSize size(screen.client.Width(), -screen.client.Height());
    d->grid(&screen.mem, CAABB());
    d->grid(&screen.mem, &screen.mem, size);
    for (auto _ : state) {
        d->grid(&screen.mem, CAABB());
        d->grid(&screen.mem, &screen.mem, size);
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = double(d->fit);
    state.counters["cached_kb"] = double(CChainStore::cachedBytes()) / 1024.0;
    state.counters["outline_kb"] = double(CMesh::outlineBytes()) / 1024.0;
    state.counters["inked_px"] = inkedPixels(*screen.mem.image());
    d.reset();
    CChainStore::setCacheLimit(std::size_t(32) << 20);
}

void BM_RedrawCircles(benchmark::State& state) { redrawCurves(state, Kind::circle); }
void BM_RedrawArcs(benchmark::State& state) { redrawCurves(state, Kind::arc); }
void BM_RedrawCurves(benchmark::State& state) { redrawCurves(state, Kind::curve); }

// QPainter drawing the same figures in device pixels on a QImage of the same size: the
// circles by drawEllipse, the arcs by drawArc, the curves as a path of one cubic each.
void redrawQPainterReference(benchmark::State& state, Kind kind)
{
    Screen screen;
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    CDraw d;  // the view's scale, as the drawing sets it
    d.setpixel(screen.client.Width(), screen.client.Height());
    const auto device = [&](double x, double y) {
        POINT p[1] = {CPoint(CVector(x, y, 0, 1))};
        screen.mem.LPtoDP(p, 1);
        return QPointF(p[0].x, p[0].y);
    };
    std::vector<QRectF> boxes;
    std::vector<QPainterPath> paths;
    for (int i = 0; i < kCircleColumns * kCircleRows; ++i) {
        CVector c;
        double r = 0;
        latticeCircle(screen.client, i, c, r);
        boxes.emplace_back(QRectF(device(c.x - r, c.y + r), device(c.x + r, c.y - r)).normalized());
        QPainterPath path(device(c.x - r, c.y - r));
        path.cubicTo(device(c.x - r / 3, c.y + r), device(c.x + r / 3, c.y - r), device(c.x + r, c.y + r));
        paths.push_back(path);
    }
    QImage img(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            if (kind == Kind::circle)
                p.drawEllipse(boxes[i]);
            else if (kind == Kind::arc)
                p.drawArc(boxes[i], 0, 120 * 16);
            else
                p.drawPath(paths[i]);
        }
        p.end();
        benchmark::ClobberMemory();
    }
    state.counters["figures"] = double(boxes.size());
    state.counters["inked_px"] = inkedPixels(img);
}

void BM_RedrawCirclesQPainterReference(benchmark::State& state) { redrawQPainterReference(state, Kind::circle); }
void BM_RedrawArcsQPainterReference(benchmark::State& state) { redrawQPainterReference(state, Kind::arc); }
void BM_RedrawCurvesQPainterReference(benchmark::State& state) { redrawQPainterReference(state, Kind::curve); }

}  // namespace

BENCHMARK(BM_RedrawCircles)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawCirclesQPainterReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawArcs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawArcsQPainterReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawCurves)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawCurvesQPainterReference)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLinesDrawOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RedrawLinesQPainterReference)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

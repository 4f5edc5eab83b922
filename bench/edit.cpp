// Editing a large drawing: the window selection of every line on screen until it is
// drawn, the Delete of the selection, its Undo, and the Undo of one command that made
// every figure (an array copy), on drawings of short lines spread over the view.
// Beside them, from the same run, the references: a plain vector erase of the same
// count of pointers (BM_VectorEraseReference), and QPainter drawing the same lines
// with the marks of the selection (the selection box and its handles) on a QImage
// (BM_SelectionPaintQPainterReference).
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"

#include "PaintScreen.h"

#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

namespace {

using Screen = PaintScreen;

// Line i of n, world units (0.1 mm): short lines spread evenly over the screen, each
// 12 units right and 8 up from its start.
void spreadLine(const CRect& client, int i, int n, CVector& b, CVector& e)
{
    const int side = int(std::ceil(std::sqrt(double(n))));
    const double dx = (client.Width() - 60.0) / side, dy = (client.Height() - 60.0) / side;
    const double x = -client.Width() / 2.0 + 20 + dx * (i % side);
    const double y = -client.Height() / 2.0 + 20 + dy * (i / side);
    b = CVector(x, y, 0, 1);
    e = CVector(x + 12, y + 8, 0, 1);
}

// imported: the lines added as one action, as an import of a DXF file adds them (one
// undo record holds them all); else the drawing's own, with no history.
std::unique_ptr<CDraw> drawingOf(const Screen& screen, int n, bool imported = false)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    d->setpixel(screen.client.Width(), screen.client.Height());
    d->initVect();
    d->VinitVect();
    if (imported)
        d->beginAdding();
    for (int i = 0; i < n; ++i) {
        CVector b, e;
        spreadLine(screen.client, i, n, b, e);
        d->create(new CLine(b, e));
    }
    if (imported)
        d->endAdding("import");
    else
        d->undoList.clear();  // an opened drawing holds no history
    return d;
}

// The view's paint: the drawing regenerated onto the off-screen context.
void paint(CDraw& d, Screen& screen)
{
    const CSize size(screen.client.Width(), -screen.client.Height());
    d.grid(&screen.mem, CAABB());
    d.grid(&screen.mem, &screen.mem, size);
}

// A selection window dragged over the whole view and released, then the paint.
void selectWindow(CDraw& d, Screen& screen)
{
    // The lines lie about the origin, within half the client's width and height of it.
    const double w = screen.client.Width() / 2.0, h = screen.client.Height() / 2.0;
    const CVector from(-w, h, 0, 1), to(w, -h, 0, 1);
    d.Create(&screen.mem, "select", from);
    d.add("select", false, &screen.mem, from);
    d.add("select", false, &screen.mem, to);
    d.finaladd(&screen.mem, "select", to, "");
    paint(d, screen);
}

void BM_WindowSelect(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    std::size_t selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = drawingOf(screen, n);
        paint(*d, screen);
        state.ResumeTiming();
        selectWindow(*d, screen);
        selected = d->vs.size();
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(selected);
}

void BM_DeleteSelection(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = drawingOf(screen, n, state.range(1) != 0);
        selectWindow(*d, screen);
        state.ResumeTiming();
        d->beginStep();
        d->deleteObject(&screen.mem);
        d->endStep();
        paint(*d, screen);
        state.PauseTiming();
        state.counters["left"] = double(d->fig.size());
        d.reset();
        state.ResumeTiming();
    }
}

void BM_UndoDelete(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = drawingOf(screen, n, state.range(1) != 0);
        selectWindow(*d, screen);
        d->beginStep();
        d->deleteObject(&screen.mem);
        d->endStep();
        paint(*d, screen);
        state.ResumeTiming();
        std::string cmd;
        d->undo(cmd, true);
        paint(*d, screen);
        state.PauseTiming();
        state.counters["back"] = double(d->fig.size());
        d.reset();
        state.ResumeTiming();
    }
}

// One line copied into an array of n figures by one command, then that command undone.
void BM_UndoArray(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    const int64_t limit = CDraw::maxFiguresMade;
    CDraw::maxFiguresMade = std::max<int64_t>(limit, n);
    for (auto _ : state) {
        state.PauseTiming();
        auto d = drawingOf(screen, 1);
        CFigure* line = d->fig.front();
        d->vs = {line};
        line->setMultselect(true);
        d->beginStep();
        const int cols = 1000, rows = (n + cols - 1) / cols;
        d->pastearray(nullptr, true, rows, cols, 1.0, 1.0, 1, 0);
        d->endStep();
        state.ResumeTiming();
        std::string cmd;
        d->undo(cmd, true);
        state.PauseTiming();
        state.counters["left"] = double(d->fig.size());
        d.reset();
        state.ResumeTiming();
    }
    CDraw::maxFiguresMade = limit;
    state.SetComplexityN(n);
}

// The same count of pointers erased from a vector of twice as many: every other one,
// found through a hash set, as a one-pass removal would.
void BM_VectorEraseReference(benchmark::State& state)
{
    const std::size_t n = std::size_t(state.range(0));
    std::vector<std::unique_ptr<int>> owned(2 * n);
    for (auto& p : owned)
        p = std::make_unique<int>(0);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int*> v;
        v.reserve(owned.size());
        for (auto& p : owned)
            v.push_back(p.get());
        state.ResumeTiming();
        std::unordered_set<const int*> out;
        out.reserve(n);
        for (std::size_t i = 0; i < v.size(); i += 2)
            out.insert(v[i]);
        std::erase_if(v, [&out](const int* p) { return out.count(p) != 0; });
        benchmark::DoNotOptimize(v.data());
    }
    state.SetComplexityN(int64_t(n));
}

// The lines drawn by QPainter, then the selection's marks on them: its box and its
// handles as discs, drawn once, as they stand over a selection of every line.
void BM_SelectionPaintQPainterReference(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    std::vector<QLine> lines;
    lines.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
        CVector b, e;
        spreadLine(screen.client, i, n, b, e);
        POINT ends[2] = {CPoint(b), CPoint(e)};
        screen.mem.LPtoDP(ends, 2);
        lines.emplace_back(ends[0].x, ends[0].y, ends[1].x, ends[1].y);
    }
    QRect box;
    for (const QLine& l : lines)
        box |= QRect(l.p1(), l.p2()).normalized();
    QImage img(kPaintWidth, kPaintHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        img.fill(Qt::white);
        QPainter p(&img);
        p.setPen(QPen(Qt::black, 0));
        p.drawLines(lines.data(), int(lines.size()));
        p.setPen(QPen(QColor(52, 120, 221), 3));
        p.drawRect(box);
        p.setPen(QPen(QColor(52, 120, 221), 5));
        p.setBrush(QColor(52, 120, 221));
        const QPoint c = box.center();
        for (const QPoint& h : {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight(),
                                QPoint(c.x(), box.top()), QPoint(c.x(), box.bottom()), QPoint(box.left(), c.y()),
                                QPoint(box.right(), c.y()), c})
            p.drawEllipse(h, 6, 6);
        p.end();
        benchmark::ClobberMemory();
    }
}

}  // namespace

BENCHMARK(BM_WindowSelect)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument 1: the lines imported (see drawingOf).
BENCHMARK(BM_DeleteSelection)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoDelete)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoArray)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorEraseReference)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionPaintQPainterReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

// Editing a large drawing: the window selection of every line on screen until it is
// drawn, the Delete of the selection, its Undo, and the Undo of one command that made
// every figure (an array copy), on drawings of short lines spread over the view.
// The window selection of every placement of a block (10,000 placements of a block of
// 20 figures, read from a DXF file) and the click on empty paper that lets it go, each
// until drawn, beside the same for 200,000 lines, with the resident memory the
// selection still holds after its release (held_MiB).
// Beside them, from the same run, the references: a plain vector erase of the same
// count of pointers (BM_VectorEraseReference), a plain selection of the same count
// (a flag set on each object and its pointer kept in a vector, then both let go:
// BM_SelectFlagsReference), and QPainter drawing the same lines with the marks of the
// selection (the selection box and its handles) on a QImage
// (BM_SelectionPaintQPainterReference).
// One step of a node's drag in point mode among 100,000 lines, the part of the picture
// painted again beside the whole, and QPainter painting that part plainly
// (BM_NodeDragStepQPainterReference).
#include "document/Draw.h"
#include "figures/Line.h"
#include "geometry/TVector.h"

#include "InsertsFile.h"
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

// A new drawing on the screen, its view and frames as a program start leaves them.
std::unique_ptr<CDraw> emptyDrawing(const Screen& screen)
{
    CVector::resetGlobalView();
    CTVector::resetFrameStack();
    auto d = std::make_unique<CDraw>();
    d->setpixel(screen.client.Width(), screen.client.Height());
    d->initVect();
    d->VinitVect();
    return d;
}

// imported: the lines added as one action, as an import of a DXF file adds them (one
// undo record holds them all); else the drawing's own, with no history.
std::unique_ptr<CDraw> drawingOf(const Screen& screen, int n, bool imported = false)
{
    auto d = emptyDrawing(screen);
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

// The view's paint after an input: the drawing drawn again when the input asked for
// it (a window's release draws the marks of what it selected itself).
void shown(CDraw& d, Screen& screen)
{
    d.grid(&screen.mem, &screen.mem, CSize(screen.client.Width(), -screen.client.Height()));
}

// A selection window dragged from one corner to the other and released, then the
// paint (regenerate: the whole drawing drawn again, else the view's paint).
void selectWindow(CDraw& d, Screen& screen, CVector from, CVector to, bool regenerate = true)
{
    d.Create(&screen.mem, "select", from);
    d.add("select", false, &screen.mem, from);
    d.add("select", false, &screen.mem, to);
    d.finaladd(&screen.mem, "select", to, "");
    if (regenerate)
        paint(d, screen);
    else
        shown(d, screen);
}

// A selection window over the whole view.
void selectWindow(CDraw& d, Screen& screen)
{
    // The lines lie about the origin, within half the client's width and height of it.
    const double w = screen.client.Width() / 2.0, h = screen.client.Height() / 2.0;
    selectWindow(d, screen, CVector(-w, h, 0, 1), CVector(w, -h, 0, 1));
}

// A press and release of the selection tool at a point with no figure near, then the
// view's paint: the click on empty paper that lets the selection go.
void clickPaper(CDraw& d, Screen& screen, CVector at)
{
    if (!d.select(false, 0, at, &screen.mem))
        d.Create(&screen.mem, "select", at);
    d.finaladd(&screen.mem, "select", at, "");
    shown(d, screen);
}

// The drawing of block placements as a user opens it (an import into a new drawing)
// and fits it to the view.
std::unique_ptr<CDraw> placementsDrawing(const Screen& screen)
{
    auto d = emptyDrawing(screen);
    inserts::importInserts(*d);
    double zoom = 0;
    d->setfitzoom(zoom);
    return d;
}

// The corners of the box of every figure, widened by a tenth, and a point as far
// outside it: a window over the whole drawing and a place of empty paper.
struct AllOf {
    CVector from, to, paper;
    explicit AllOf(CDraw& d)
    {
        CAABB b;
        b.empty();
        for (CFigure* f : d.fig)
            b.add(f->getbox(nullptr));
        const CVector margin = (b.max - b.min) * 0.1;
        from = CVector(b.min.x - margin.x, b.max.y + margin.y, 0, 1);
        to = CVector(b.max.x + margin.x, b.min.y - margin.y, 0, 1);
        paper = CVector(b.max.x + margin.x / 2, b.max.y + margin.y / 2, 0, 1);
    }
};

constexpr double kMiB = 1024.0 * 1024.0;

// The window selection of the whole drawing until drawn (second argument 0), or the
// click on empty paper after it (1), each followed by the view's paint as the program
// runs it; held_MiB: the resident memory the drawing holds
// after the click beyond what it held before the selection.
template <class Make>
void selectAndLetGo(benchmark::State& state, Make make)
{
    const bool release = state.range(1) != 0;
    Screen screen;
    std::size_t selected = 0, left = 0;
    double held = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto d = make(screen);
        paint(*d, screen);
        const AllOf all(*d);
        releaseFreedHeap();
        const double before = residentBytes();
        if (!release)
            state.ResumeTiming();
        selectWindow(*d, screen, all.from, all.to, false);
        selected = d->vs.size();
        if (!release)
            state.PauseTiming();
        else
            state.ResumeTiming();
        clickPaper(*d, screen, all.paper);
        if (release)
            state.PauseTiming();
        left = d->vs.size();
        releaseFreedHeap();
        held = (residentBytes() - before) / kMiB;
        d.reset();
        state.ResumeTiming();
    }
    state.counters["selected"] = double(selected);
    state.counters["left"] = double(left);
    state.counters["held_MiB"] = held;
}

void BM_SelectPlacements(benchmark::State& state)
{
    selectAndLetGo(state, [](const Screen& screen) { return placementsDrawing(screen); });
}

void BM_SelectLines(benchmark::State& state)
{
    const int n = int(state.range(0));
    selectAndLetGo(state, [n](const Screen& screen) { return drawingOf(screen, n); });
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

// The same count of objects selected as plainly as can be: a flag set on each and its
// pointer kept in a vector, then every flag cleared and the vector let go.
void BM_SelectFlagsReference(benchmark::State& state)
{
    struct Object {
        bool selected = false;
        double x = 0, y = 0;
    };
    const std::size_t n = std::size_t(state.range(0));
    std::vector<std::unique_ptr<Object>> owned(n);
    for (auto& p : owned)
        p = std::make_unique<Object>();
    for (auto _ : state) {
        std::vector<Object*> selection;
        for (auto& p : owned) {
            p->selected = true;
            selection.push_back(p.get());
        }
        benchmark::DoNotOptimize(selection.data());
        for (Object* o : selection)
            o->selected = false;
        selection = {};
        benchmark::ClobberMemory();
    }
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

// A line of a drawing of n spread lines, in point mode, with its end pressed: what a
// drag of that end starts from. The line lies over the others' middle.
struct NodeDrag {
    NodeDrag(Screen& screen, int n) : d(drawingOf(screen, n))
    {
        const CVector b(-100, 0, 0, 1), e(100, 0, 0, 1);
        line = new CLine(b, e);
        d->create(line);
        d->vs = {line};
        d->setVmode(&screen.mem);
        paint(*d, screen);
        d->select(true, 0, e, &screen.mem);
        at = e;
    }
    // One move of the pointer with the button held: the end moved by a few units.
    CVector step(int i) const { return CVector(100 + 3.0 * (i % 40), 2.0 * (i % 40), 0, 1); }
    std::unique_ptr<CDraw> d;
    CLine* line = nullptr;
    CVector at;
};

// One step of the drag of a node in point mode as the view runs it: the node moved,
// then the picture painted again where the figure was and is (second argument 0), or
// the whole picture painted again as each step did before (1). painted: the figures
// the step's paint drew.
void BM_NodeDragStep(benchmark::State& state)
{
    Screen screen;
    NodeDrag drag(screen, int(state.range(0)));
    const bool whole = state.range(1) != 0;
    const CSize size(screen.client.Width(), -screen.client.Height());
    int i = 0;
    for (auto _ : state) {
        const CVector to = drag.step(++i);
        const CRect before = drag.d->selectionArea(&screen.mem);
        drag.line->translate(nullptr, &screen.mem, drag.at, to);
        drag.at = to;
        if (whole) {
            drag.d->candraw = true;
            drag.d->grid(&screen.mem, &screen.mem, size);
        } else {
            CRect area = drag.d->selectionArea(&screen.mem);
            area.UnionRect(area, before);
            drag.d->regenerate(&screen.mem, &screen.mem, size, area);
        }
        benchmark::ClobberMemory();
    }
    state.counters["painted"] = double(drag.d->paintedFigures());
}

// The same step as plainly as QPainter paints it: the part of the picture filled white,
// the drawing's lines that meet it, the dragged line and its two node discs drawn in it.
void BM_NodeDragStepQPainterReference(benchmark::State& state)
{
    const int n = int(state.range(0));
    Screen screen;
    const auto device = [&screen](const CVector& v) {
        POINT p = CPoint(v);
        screen.mem.LPtoDP(&p, 1);
        return QPoint(p.x, p.y);
    };
    std::vector<QLine> lines;
    for (int i = 0; i < n; ++i) {
        CVector b, e;
        spreadLine(screen.client, i, n, b, e);
        lines.emplace_back(device(b), device(e));
    }
    const QPoint a = device(CVector(-100, 0, 0, 1));
    QImage img(kPaintWidth, kPaintHeight, QImage::Format_RGB32);
    img.fill(Qt::white);
    int i = 0, painted = 0;
    for (auto _ : state) {
        ++i;
        const QPoint b = device(CVector(100 + 3.0 * (i % 40), 2.0 * (i % 40), 0, 1));
        const QRect area = QRect(a, b).normalized().adjusted(-64, -64, 64, 64);
        QPainter p(&img);
        p.setClipRect(area);
        p.fillRect(area, Qt::white);
        p.setPen(QPen(Qt::black, 0));
        painted = 0;
        for (const QLine& l : lines)
            if (area.contains(l.p1()) || area.contains(l.p2())) {
                p.drawLine(l);
                ++painted;
            }
        p.drawLine(a, b);
        p.setPen(QPen(QColor(219, 15, 15), 5));
        p.setBrush(QColor(42, 112, 219));
        p.drawEllipse(a, 6, 6);
        p.drawEllipse(b, 6, 6);
        p.end();
        benchmark::ClobberMemory();
    }
    state.counters["painted"] = double(painted);
}

}  // namespace

BENCHMARK(BM_WindowSelect)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument 1: the lines imported (see drawingOf).
BENCHMARK(BM_DeleteSelection)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoDelete)->ArgsProduct({{10000, 100000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_UndoArray)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond)->Iterations(3);
// Second argument 0: the window selection; 1: the click on empty paper after it.
BENCHMARK(BM_SelectPlacements)
    ->ArgsProduct({{inserts::kPlacements}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_SelectLines)->ArgsProduct({{200000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectFlagsReference)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_VectorEraseReference)->Arg(10000)->Arg(100000)->Arg(500000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionPaintQPainterReference)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
// Second argument 0: the part painted again; 1: the whole picture.
BENCHMARK(BM_NodeDragStep)->ArgsProduct({{100000}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NodeDragStepQPainterReference)->Arg(100000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    return runGuiBenchmarks(argc, argv);
}

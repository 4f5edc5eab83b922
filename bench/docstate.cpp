// The document's modified test on a drawing of 100,000 lines: what one mouse release
// in the view costs on an unmodified drawing (the title's mark), what the exact
// question before discarding the drawing costs (one streamed digest), and beside them
// the reference of writing the drawing out once into memory and comparing it with a
// held copy, which is what every release cost when the saved state was a full copy.
// The counters give the bytes the document holds for its saved state.
#include "BenchMain.h"
#include "LineLattice.h"

#include "app/zarDoc.h"
#include "platform/MemFile.h"

#include <QApplication>

#include <cstdlib>

namespace {

constexpr int kLines = 100000;

struct Fixture {
    CZarDoc doc;
    Fixture()
    {
        delete doc.m_objects;
        doc.m_objects = lineDrawing(kLines).release();
        doc.markClean();
    }
};

Fixture& fixture()
{
    static Fixture f;
    return f;
}

void BM_MouseReleaseModifiedMark(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc.seemsModified());
    state.counters["held_bytes"] = double(sizeof(CContentDigest));
}
BENCHMARK(BM_MouseReleaseModifiedMark);

void BM_ExactModifiedQuestion(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state)
        benchmark::DoNotOptimize(f.doc.IsModified());
    state.SetLabel("one streamed 128-bit digest");
}
BENCHMARK(BM_ExactModifiedQuestion)->Unit(benchmark::kMillisecond);

// Reference: the drawing written once into memory and compared with a held copy.
void BM_ReferenceWriteOnceAndCompare(benchmark::State& state)
{
    Fixture& f = fixture();
    CMemFile held;
    f.doc.writeContent(held);
    for (auto _ : state) {
        CMemFile m;
        f.doc.writeContent(m);
        benchmark::DoNotOptimize(m.bytes() == held.bytes());
    }
    state.counters["held_bytes"] = double(held.bytes().capacity());
    state.SetLabel("reference: full copy per release");
}
BENCHMARK(BM_ReferenceWriteOnceAndCompare)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tuneHeap();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

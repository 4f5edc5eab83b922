// The document's modified test on a drawing of 100,000 lines: what one mouse release
// in the view costs on an unmodified drawing (the title's mark), what the exact
// question before discarding the drawing costs (one streamed digest), and beside them
// two references from the same run: writing the drawing out once into memory and
// comparing it with a held copy, which is what every release cost when the saved state
// was a full copy, and a plain memcpy of the same bytes, the memory's own speed. Between
// them, the records written into a sink that drops them (the cost of the writing alone)
// and the digest of the held bytes in one write (the hash alone).
// The counters give the bytes the document holds for its saved state.
#include "BenchMain.h"
#include "LineLattice.h"

#include "app/DigestFile.h"
#include "app/zarDoc.h"
#include "platform/MemFile.h"

#include <QApplication>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kLines = 100000;

struct Fixture {
    CZarDoc doc;
    std::vector<uint8_t> bytes;  // the drawing's contents as the question streams them: the held copy
    Fixture()
    {
        delete doc.m_objects;
        doc.m_objects = lineDrawing(kLines).release();
        doc.markClean();
        CMemFile m;
        doc.writeContent(m);
        bytes = m.takeBytes();
    }
};

// A sink that counts the writes and drops their bytes.
class CCountingFile final : public CFile {
public:
    void Write(const void*, UINT count) override
    {
        ++writes;
        length += count;
    }
    uint64_t GetPosition() const override { return length; }
    uint64_t GetLength() const override { return length; }
    bool IsOpen() const override { return true; }
    uint64_t writes = 0, length = 0;
};

void setBytesProcessed(benchmark::State& state, std::size_t bytes)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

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
    setBytesProcessed(state, f.bytes.size());
    state.SetLabel("ours: one streamed 128-bit digest");
}
BENCHMARK(BM_ExactModifiedQuestion)->Unit(benchmark::kMillisecond);

// Reference: the drawing written once into memory and compared with a held copy.
void BM_ReferenceWriteOnceAndCompare(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        CMemFile m;
        f.doc.writeContent(m);
        benchmark::DoNotOptimize(m.bytes() == f.bytes);
    }
    state.counters["held_bytes"] = double(f.bytes.capacity());
    setBytesProcessed(state, f.bytes.size());
    state.SetLabel("reference: full copy per release");
}
BENCHMARK(BM_ReferenceWriteOnceAndCompare)->Unit(benchmark::kMillisecond);

// Reference: the same bytes copied once with memcpy into a buffer touched before.
void BM_ReferenceMemcpyOfTheBytes(benchmark::State& state)
{
    Fixture& f = fixture();
    std::vector<uint8_t> to(f.bytes.size(), 1);
    for (auto _ : state) {
        std::memcpy(to.data(), f.bytes.data(), f.bytes.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    setBytesProcessed(state, f.bytes.size());
    state.SetLabel("reference: memcpy of the same bytes");
}
BENCHMARK(BM_ReferenceMemcpyOfTheBytes)->Unit(benchmark::kMillisecond);

// The records written into a sink that keeps nothing: the part of the question that is
// the figures' own writing, whatever the sink does with the bytes.
void BM_RecordsIntoNothing(benchmark::State& state)
{
    Fixture& f = fixture();
    CCountingFile sink;
    for (auto _ : state) {
        sink.writes = sink.length = 0;
        f.doc.writeContent(sink);
        benchmark::DoNotOptimize(sink.length);
    }
    state.counters["writes"] = double(sink.writes);
    state.counters["bytes"] = double(sink.length);
    setBytesProcessed(state, f.bytes.size());
}
BENCHMARK(BM_RecordsIntoNothing)->Unit(benchmark::kMillisecond);

// The hash alone: the held bytes digested in one write.
void BM_DigestOfTheBytesInOneWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        CDigestFile d;
        d.Write(f.bytes.data(), UINT(f.bytes.size()));
        benchmark::DoNotOptimize(d.digest());
    }
    setBytesProcessed(state, f.bytes.size());
}
BENCHMARK(BM_DigestOfTheBytesInOneWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tuneHeap();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}

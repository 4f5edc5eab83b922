// Fuzz target: any text imported as a DXF file into a drawing, in import mode when its
// length is even and in block mode when it is odd (one byte more or less reads the same
// text the other way). Every input is read, in part or not at all, and answered with a
// summary; nothing may crash, hang or be left for the next input.
//
// Made for many inputs a second: each input is read once, in one mode; inputs are at
// most kMaxInput bytes (the fuzzer is told so at start, unless -max_len says
// otherwise); the two drawings, one per mode, which take
// longer to build than most inputs take to read, are built once and emptied after each
// input as File > New empties a drawing (emptied within the input, as the reader gives
// back what it held at the end of each file, so that the fuzzer sees every allocation
// freed and does not search the heap for a leak after each input); the
// file goes to memory-backed /dev/shm where there is one; nothing is drawn, the reader
// has no view.
#include "FuzzSupport.h"

#include "document/Draw.h"
#include "dxf/ParserDXF.h"
#include "figures/LibS.h"
#include "platform/StdioFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A hundred records or so: every section, table and entity form fits, and under the
// sanitizers making many figures is the figures' cost, not the reader's. Runs of the
// same length reach as far at 2 KiB as at 4 KiB, twice as fast.
constexpr size_t kMaxInput = 2 * 1024;

// Empties d for the next input: its figures and history as a new drawing, and what a
// new drawing keeps (the handle log, the camera history, the text styles, the blocks a
// block-mode read placed in it), so that one input cannot change how the next is read.
void empty(CDraw& d)
{
    d.Init();
    d.vhan.clear();
    d.undocList.clear();
    d.redocList.clear();
    d.vecstyle.clear();
    d.current_block = nullptr;
    for (CLibS* b : d.vblocks)
        delete b;
    d.vblocks.clear();
}

}  // namespace

// A small quarantine: freed blocks come back while still in the cache instead of fresh
// pages at every input. Use after free is still caught within the last 16 MiB freed,
// which is more than one input allocates.
extern "C" const char* __asan_default_options()
{
    return "quarantine_size_mb=16";
}

// The fuzzer reads its flags after this call: it is given the input cap.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    zarfuzz::defaultMaxLen(argc, argv, kMaxInput);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Longer inputs (a replayed file, a run with its own -max_len) are read up to the cap.
    size = std::min(size, kMaxInput);
    zarfuzz::startApplication();
    zarfuzz::resetState();
    // Arrays stay small: a few inserts may otherwise ask for many thousand copies,
    // which is slow but not a fault.
    dxfMaxArrayCopies = 64;
    // Nested inserts stay as few as the figure count of earlier runs let them be: a
    // quarter of the machine's memory is slow to fill, not a fault.
    dxfMaxBytes = 500000 * kLineBytes;
    static const std::string path = std::string(::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") +
                                    "/zar_fuzz_dxf_" + std::to_string(::getpid()) + ".dxf";
    // The file goes with the process (every job of a -fork run is one), not left behind.
    static const bool removedAtExit = [] { return std::atexit([] { std::remove(path.c_str()); }) == 0; }();
    (void)removedAtExit;
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    static CDraw* drawings[2] = {new CDraw(), new CDraw()};
    const bool block = (size & 1) != 0;
    CDraw& d = *drawings[block];
    {
        CStdioFile file(path.c_str(), CFile::modeRead | CFile::typeText);
        CParserDxf reader;
        CString out;
        const DxfImportResult r = reader.executeFile(d, nullptr, file, out, block);
        if (r.summary.empty())
            std::abort();
    }
    empty(d);
    return 0;
}
